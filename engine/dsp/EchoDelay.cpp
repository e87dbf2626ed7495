/*
 * Echo processor: each block is copied into copy_ and optionally high-passed. Then up to NumDelays
 * taps, at most kMaxTaps, add delayed samples from their own circular lines onto the block and
 * store the copy in those lines. Init must run before Process does anything. Without the full-size
 * flag, each block forces one main-killed tap at full amplitude.
 */
#include "engine/dsp/EchoDelay.h"

#include <cstring>

namespace tq {

TDCEchoDelay::TDCEchoDelay() {
    ownHighpass_.SetCutoff(0, 500);
    ownHighpass_.SetSeperate(false);
    ownHighpass_.SetEnabled(true);
}

void TDCEchoDelay::Init(int32_t frames, uint8_t bits, bool fullSize, uint8_t channels) {
    fullSize_ = fullSize;
    // This is only the initial size; ProcessBlock grows copy_ when a larger block arrives.
    copy_.assign(size_t(std::max(frames, 0)) * (bits / 8) * channels, 0);
    ClearState();
    initialised_ = true;
}

void TDCEchoDelay::ClearState() {
    for (TLine& line : lines_)
        line = TLine{};
    ownHighpass_.ClearState();
}

// Each tap owns a line of D × (tap + 1) frames (at least one frame, so a delay of 0
// repeats the previous frame). A line grows when the delay grows and keeps its content.
template <class L>
void TDCEchoDelay::RunTap(int tap, uint8_t* data, int32_t frames, int channels, int32_t delayFrames) {
    TLine& line = lines_[tap];
    const int32_t length = std::max<int32_t>(delayFrames * (tap + 1), 1);
    if (line.values.size() < size_t(length) * channels)
        line.values.resize(size_t(length) * channels, 0.0);
    // After a shrink, a position past the new length restarts at 0.
    if (line.position >= length)
        line.position = 0;
    const double amp = delayAmp_ / 10000.0;
    const int stride = channels * L::kBytes;
    int32_t t = line.position;
    for (int c = 0; c < channels; ++c) {
        t = line.position;
        uint8_t* p = data + c * L::kBytes;
        const uint8_t* input = copy_.data() + c * L::kBytes;
        for (int32_t k = 0; k < frames; ++k, p += stride, input += stride) {
            double& slot = line.values[size_t(t) * channels + c];
            const double s = slot;
            // With killMain_ only the delayed sample is output. Otherwise it is added to p, which
            // already holds earlier taps' output, scaled by (numDelays − tap) / numDelays: with 3
            // taps that is 1, 2/3 and 1/3 of amp.
            const double out = killMain_ ? s * delayAmp_ / 10000.0
                                         : L::ReadRaw(p) + s * amp / numDelays_ * (numDelays_ - tap);
            // The line stores the (possibly high-passed) input copy, not the output, so echoes do
            // not feed back.
            slot = L::ReadRaw(input);
            L::WriteRaw(p, out);
            t = t + 1 >= length ? 0 : t + 1;
        }
    }
    // Every channel starts from the same position and walks the same number of frames, so one
    // final t serves all.
    line.position = t;
}

template <class L>
void TDCEchoDelay::ProcessBlock(uint8_t* data, int32_t frames, int32_t sampleRate, int channels) {
    if (!fullSize_) {
        killMain_ = true;
        numDelays_ = 1;
        highpass_ = false;
        delayAmp_ = 10000;
    }
    // delay_ is in ten-thousandths of a second: 5000 at 44100 Hz gives 22050 frames.
    const int32_t delayFrames = int32_t(std::lrint(double(delay_) * sampleRate / 10000));
    const size_t bytes = size_t(frames) * channels * L::kBytes;
    copy_.resize(std::max(copy_.size(), bytes));
    std::memcpy(copy_.data(), data, bytes);
    if (highpass_)
        ownHighpass_.Process(copy_.data(), int32_t(bytes), sampleRate, L::kBytes * 8, uint8_t(channels), L::kIsFloat);
    const int taps = std::min<int>(numDelays_, kMaxTaps);
    for (int tap = 0; tap < taps; ++tap) {
        RunTap<L>(tap, data, frames, channels, delayFrames);
        // With killMain_, only the first tap runs.
        if (killMain_)
            break;
    }
}

void TDCEchoDelay::Process(uint8_t* buffer, int32_t size, int32_t sampleRate, uint8_t bits, uint8_t channels,
                           bool isFloat) {
    // Before Init, or with a sample rate below 1, the buffer is left unchanged.
    if (!initialised_ || sampleRate < 1)
        return;
    CutIntoLayoutBlocks(buffer, size, bits, channels, isFloat, [&]<class L>(L, uint8_t* data, int32_t frames) {
        ProcessBlock<L>(data, frames, sampleRate, channels);
    });
}

} // namespace tq
