// IMA ADPCM blocks: channels, block align and the extra samples-per-block field come
// from the input, then the data.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tq;
    if (size < 1)
        return 0;
    TdeWaveFormat format;
    format.SetFormatTag(kTagImaAdpcm);
    format.SetChannels(data[0] % 9);
    ++data;
    --size;
    format.SetBlockAlign(fuzz::Take16(data, size));
    format.SetSamplesPerSec(8000);
    format.SetAvgBytesPerSec(4000);
    format.SetBitsPerSample(4);
    format.SetExtraSize(2);
    format.SetExtra16(0, fuzz::Take16(data, size));
    fuzz::DecodeAll(format, data, size);
    return 0;
}
