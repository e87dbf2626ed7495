// GSM 6.10 blocks as stored in WAVE files.
#include "FuzzSupport.h"

#include "engine/codec/FormatChooser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const tq::TdeWaveFormat format = *tq::FindWritableFormat("gsm610")->Build(1, 8000);
    tq::fuzz::DecodeAll(format, data, size);
    return 0;
}
