#pragma once

#include "engine/dsp/Processor.h"

namespace tq {

// Widens or narrows a stereo image by scaling the side signal by (1 + k) / 2, with
// k = Volume / 10000 × 6.5536. Buffers of other than two channels are left alone.
class TDCSound3D : public TDCProcessor {
public:
    uint16_t Volume() const { return volume_; }
    void SetVolume(uint16_t value) { volume_ = value; }

    void Process(uint8_t* buffer, int32_t size, uint8_t bits, uint8_t channels, bool isFloat);

private:
    uint16_t volume_ = 1000;
};

} // namespace tq
