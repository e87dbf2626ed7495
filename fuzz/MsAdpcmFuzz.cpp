// MS ADPCM blocks: channels, block align, samples per block and the coefficient table
// come from the input, then the data.
#include "FuzzSupport.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tq;
    if (size < 1)
        return 0;
    TdeWaveFormat format;
    format.SetFormatTag(kTagMsAdpcm);
    format.SetChannels(data[0] % 4);
    ++data;
    --size;
    format.SetBlockAlign(fuzz::Take16(data, size));
    format.SetSamplesPerSec(8000);
    format.SetAvgBytesPerSec(4000);
    format.SetBitsPerSample(4);
    format.SetExtra16(0, fuzz::Take16(data, size));
    const uint16_t count = fuzz::Take16(data, size);
    format.SetExtra16(2, count);
    const size_t pairs = std::min<size_t>(count % 128, (TdeWaveFormat::kMaxExtraSize - 4) / 4);
    for (size_t i = 0; i < pairs; ++i) {
        format.SetExtra16(4 + 4 * i, fuzz::Take16(data, size));
        format.SetExtra16(6 + 4 * i, fuzz::Take16(data, size));
    }
    format.SetExtraSize(static_cast<uint16_t>(4 + 4 * pairs));
    fuzz::DecodeAll(format, data, size);
    return 0;
}
