#pragma once

#include <cstdint>
#include <string>

namespace tq {

// What a range check made of a field's text: the value to use and, when the text was out
// of range or no number, the message to show (the value is then the bound).
struct TRangeResult {
    double Value = 0;
    std::string Message;
    bool InRange() const { return Message.empty(); }
};

// The bounds of a generator dialog's field and the message shown outside them. The
// dialogs check a field when it loses the focus and every field again on OK or Enter;
// the command line checks its values the same way.
struct TFieldRange {
    double Low;
    double High;
    std::string Message;
    TRangeResult Check(double value) const;
    // Text that is no number counts as below the range.
    TRangeResult Check(const std::string& text) const;
};

// "Frequency (0.01-<R div 4>) Hz": the tone dialog's label for a document at rate.
std::string ToneFrequencyLabel(int32_t rate);
// 0.01 to R div 4: every tone period then spans at least four frames.
TFieldRange ToneFrequencyRange(int32_t rate);
// Tone and noise durations, 0.005 to 600 seconds.
TFieldRange DurationRange();
// The DTMF tone, break and pause lengths, 0.1 to 2 seconds.
TFieldRange DtmfLengthRange();

} // namespace tq
