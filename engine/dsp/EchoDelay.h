#pragma once

#include "engine/dsp/Highpass.h"
#include "engine/dsp/Processor.h"

#include <array>
#include <vector>

namespace tq {

// One to ten echo taps, tap i repeating the input D × (i + 1) frames later with a gain
// falling by tap. Works on the samples' own values, without the 16-bit scaling.
class TDCEchoDelay : public TDCChannelProcessor {
public:
    static constexpr int kMaxTaps = 10;

    TDCEchoDelay();

    bool KillMain() const { return killMain_; }
    void SetKillMain(bool value) { killMain_ = value; }
    uint8_t NumDelays() const { return numDelays_; }
    void SetNumDelays(uint8_t value) { numDelays_ = value; }
    bool Highpass() const { return highpass_; }
    void SetHighpass(bool value) { highpass_ = value; }
    uint16_t DelayAmp() const { return delayAmp_; }
    void SetDelayAmp(uint16_t value) { delayAmp_ = value; }
    uint16_t Delay() const { return delay_; }
    void SetDelay(uint16_t value) { delay_ = value; }
    // The high-pass that filters the signal fed into the lines (Cutoff 500 on channel 0).
    TDCHighpass& OwnHighpass() { return ownHighpass_; }

    // Silences the lines. Without the full-size flag the echo is a plain delay.
    void Init(int32_t frames, uint8_t bits, bool fullSize, uint8_t channels);
    void ClearState() override;
    void Process(uint8_t* buffer, int32_t size, int32_t sampleRate, uint8_t bits, uint8_t channels,
                 bool isFloat);

private:
    struct TLine {
        std::vector<double> values; // interleaved frames
        int32_t position = 0;
    };

    template <class L> void ProcessBlock(uint8_t* data, int32_t frames, int32_t sampleRate, int channels);
    template <class L>
    void RunTap(int tap, uint8_t* data, int32_t frames, int channels, int32_t delayFrames);

    bool killMain_ = false;
    uint8_t numDelays_ = 1;
    bool highpass_ = false;
    uint16_t delayAmp_ = 0;
    uint16_t delay_ = 0;
    bool initialised_ = false;
    bool fullSize_ = false;
    TDCHighpass ownHighpass_;
    std::vector<uint8_t> copy_;
    std::array<TLine, kMaxTaps> lines_;
};

} // namespace tq
