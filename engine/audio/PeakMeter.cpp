/*
 * Per-block sample arithmetic for playback: a peak meter over interleaved 16-bit frames, stereo
 * balance gains derived from the channel focus, and a volume gain given in hundredths of a
 * decibel, applied in place.
 */
#include "engine/audio/PeakMeter.h"

#include <algorithm>
#include <cmath>

namespace tq {

TPeaks MeasurePeaks(const int16_t* samples, int64_t frames, int channels, uint8_t focus) {
    int16_t left = 0;
    int16_t right = 0;
    for (int64_t i = 0; i < frames; ++i) {
        // Only the first channel, and in stereo the second, are measured; starting from 0 keeps
        // the peaks non-negative, so the casts below lose nothing.
        left = std::max(left, samples[i * channels]);
        if (channels == 2)
            right = std::max(right, samples[i * 2 + 1]);
    }
    TPeaks peaks{static_cast<uint16_t>(left), static_cast<uint16_t>(right)};
    if (channels == 2 && focus == 0)
        peaks.Right = 0;
    if (channels == 2 && focus == 1)
        peaks.Left = 0;
    return peaks;
}

TBalanceGains BalanceGains(float balance) {
    balance = std::clamp(balance, 0.0f, 1.0f);
    // Balance 0.25 gives Left min(1, 1.5) = 1 and Right 0.5.
    return {std::min(1.0f, 2.0f * (1.0f - balance)), std::min(1.0f, 2.0f * balance)};
}

float BalanceForFocus(uint8_t focus) {
    switch (focus) {
    case 0:
        return 0.0f;
    case 1:
        return 1.0f;
    default:
        return 0.5f;
    }
}

float VolumeGain(int hundredthsDb) {
    // -600 gives 10^-0.3, about 0.5; positive values stay at 1, with no boost.
    return hundredthsDb >= 0 ? 1.0f : static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

void ApplyGains(int16_t* samples, int64_t frames, int channels, TBalanceGains gains, float volume) {
    for (int64_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            int16_t& sample = samples[i * channels + c];
            // Every channel after the first takes the Right gain.
            const float gain = volume * (c == 0 ? gains.Left : gains.Right);
            // Clamping before the cast keeps a loud sample times the gain inside the 16-bit range.
            sample = static_cast<int16_t>(std::clamp(sample * gain, -32768.0f, 32767.0f));
        }
}

} // namespace tq
