#pragma once

#include <cstdint>

namespace tq {

struct TPeaks {
    uint16_t Left = 0;
    uint16_t Right = 0;
};

// The get-data stage's measurement of one block of 16-bit frames: the largest sample
// value starting from 0 (negative excursions do not count), per channel, then masked by
// the channel focus (0 left, 1 right, 2 both). A mono block's peak is the left one.
TPeaks MeasurePeaks(const int16_t* samples, int64_t frames, int channels, uint8_t focus);

// Gains of the stereo balance stage: 0 plays only the left channel, 1 only the right,
// 0.5 both at full level.
struct TBalanceGains {
    float Left = 1.0f;
    float Right = 1.0f;
};
TBalanceGains BalanceGains(float balance);
float BalanceForFocus(uint8_t focus);

// Volume in hundredths of a decibel (0 full, -5000 is -50 dB) as a linear gain.
float VolumeGain(int hundredthsDb);

// Scales interleaved frames in place by the volume and, in stereo, the balance gains.
void ApplyGains(int16_t* samples, int64_t frames, int channels, TBalanceGains gains, float volume);

} // namespace tq
