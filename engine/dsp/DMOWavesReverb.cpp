#include "engine/dsp/DMOWavesReverb.h"

#include <algorithm>
#include <cmath>

namespace tq {
namespace {

// Mutually prime lengths at 44100 Hz, so the echoes do not pile up.
constexpr std::array<int, TDCDMOWavesReverb::kLines> kTunings{1433, 1601, 1867, 2053};
constexpr double kWetLevel = 0.25;
constexpr double kMaxDamping = 0.7;

double DecibelsToGain(double decibels) { return std::pow(10.0, decibels / 20); }

} // namespace

TWavesReverbParameters TDCDMOWavesReverb::Clamped(const TWavesReverbParameters& p) const {
    return TWavesReverbParameters{std::clamp(p.InGain, -96.0f, 0.0f), std::clamp(p.ReverbMix, -96.0f, 0.0f),
                                  std::clamp(p.ReverbTime, 0.001f, 3000.0f),
                                  std::clamp(p.HighFreqRTRatio, 0.001f, 0.999f)};
}

void TDCDMOWavesReverb::Prepare(int32_t sampleRate, int /*channels*/) {
    for (size_t i = 0; i < lines_.size(); ++i) {
        const auto length = std::max<long>(std::lrint(kTunings[i] * (sampleRate / 44100.0)), 1);
        lines_[i] = TLine{};
        lines_[i].values.assign(size_t(length), 0.0f);
    }
}

// Per line: the gain that loses 60 dB over the reverb time, and a one-pole low-pass in the
// loop that damps the high frequencies the more, the smaller their time ratio is. The pole
// stays well below 1, so even the lowest ratio leaves a tail.
void TDCDMOWavesReverb::UpdateDecay() {
    const double seconds = AllParameters().ReverbTime / 1000.0;
    const double pole = kMaxDamping * (1 - AllParameters().HighFreqRTRatio);
    for (TLine& line : lines_) {
        const double delaySeconds = double(line.values.size()) / SampleRate();
        line.pole = pole;
        line.gain = std::pow(10.0, -3 * delaySeconds / seconds) * (1 - pole);
    }
}

void TDCDMOWavesReverb::ProcessFrames(float* samples, int32_t frames) {
    UpdateDecay();
    const double inGain = DecibelsToGain(AllParameters().InGain);
    const double mix = DecibelsToGain(AllParameters().ReverbMix) * kWetLevel;
    const int channels = Channels();
    for (int32_t f = 0; f < frames; ++f) {
        float* frame = samples + size_t(f) * channels;
        const double left = frame[0] * inGain;
        const double right = (channels == 2 ? frame[1] : frame[0]) * inGain;
        std::array<double, kLines> out;
        for (size_t i = 0; i < lines_.size(); ++i) {
            TLine& line = lines_[i];
            line.lowpass = float(line.gain * line.values[size_t(line.position)] + line.pole * line.lowpass);
            out[i] = line.lowpass;
        }
        // Householder feedback: each line gets its output minus half the sum of all.
        const double half = (out[0] + out[1] + out[2] + out[3]) * 0.5;
        for (size_t i = 0; i < lines_.size(); ++i) {
            TLine& line = lines_[i];
            line.values[size_t(line.position)] = float(out[i] - half + (i % 2 == 0 ? left : right));
            line.position = line.position + 1 >= int32_t(line.values.size()) ? 0 : line.position + 1;
        }
        const double wetLeft = out[0] + out[2];
        const double wetRight = out[1] + out[3];
        if (channels == 2) {
            frame[0] = float(left + mix * wetLeft);
            frame[1] = float(right + mix * wetRight);
        } else {
            frame[0] = float(left + mix * (wetLeft + wetRight) * 0.5);
        }
    }
}

} // namespace tq
