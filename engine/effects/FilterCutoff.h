#pragma once

#include <cstdint>

namespace tq {

// The filter dialogs work in hertz from 0 to half the sample rate; the processors take
// their cut-off in ten-thousandths of that (integer) half (CutoffUnits).
class TFilterCutoff {
public:
    explicit TFilterCutoff(int32_t sampleRate) : nyquist_(sampleRate / 2) {}

    // A rate below 2 leaves no range to choose from: the dialogs refuse with this message.
    static constexpr const char* kNoRateMessage = "Sampling rate has not been set";

    bool HasRange() const { return nyquist_ >= 1; }
    int32_t MaximumHertz() const { return nyquist_; }

private:
    int32_t nyquist_;
};

// Lower and upper cut-off of the band dialogs: the lower stays at or below the upper; a
// cut-off moved past the other one stops at the other's value.
struct TCutoffBand {
    int32_t lower = 0;
    int32_t upper = 0;

    void MoveLower(int32_t hertz);
    void MoveUpper(int32_t hertz);
};

} // namespace tq
