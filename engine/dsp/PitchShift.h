#pragma once

#include "engine/dsp/Processor.h"

#include <vector>

namespace tq {

// Changes pitch and length together by picking the nearest earlier input frame.
class TDCPitchShift : public TDCProcessor {
public:
    uint32_t Pitch() const { return pitch_; }
    void SetPitch(uint32_t value) { pitch_ = value; }

    // Resamples the first size bytes of buffer in place, growing buffer when the result is
    // longer, and returns the new size in bytes. Samples are copied, never recomputed, so
    // every layout is handled alike and the float flag is not needed.
    int32_t Process(std::vector<uint8_t>& buffer, int32_t size, uint8_t bits, uint8_t channels, bool isFloat);

private:
    uint32_t pitch_ = 1000;
    std::vector<uint8_t> copy_;
};

} // namespace tq
