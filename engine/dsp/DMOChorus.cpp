#include "engine/dsp/DMOChorus.h"

#include <cmath>
#include <numbers>

namespace tq {

TChorusParameters TDCDMOChorus::Clamped(const TChorusParameters& p) const {
    return TChorusParameters{std::clamp(p.WetDryMix, 0.0f, 100.0f), std::clamp(p.Depth, 0.0f, 100.0f),
                             std::clamp(p.Feedback, -99.0f, 99.0f),  std::clamp(p.Frequency, 0.0f, 10.0f),
                             std::clamp(p.Waveform, 0, 1),           std::clamp(p.Delay, 0.0f, 20.0f),
                             std::clamp(p.Phase, 0, 4)};
}

void TDCDMOChorus::Prepare(int32_t sampleRate, int /*channels*/) {
    // The longest delay plus the full swing, and a frame for the interpolation.
    const auto length = size_t(std::ceil((20 + kSwingMs) * sampleRate / 1000.0)) + 2;
    for (std::vector<float>& line : lines_)
        line.assign(length, 0.0f);
    writePosition_ = 0;
    phase_ = 0;
}

namespace {

// One cycle of a sine, read with linear interpolation: the oscillator runs for every
// channel of every frame, where a library sine would dominate the cost.
constexpr int kSineTableSize = 1024;
using TSineTable = std::array<float, kSineTableSize + 1>;

const TSineTable& SineTable() {
    static const auto table = [] {
        TSineTable values{};
        for (int i = 0; i <= kSineTableSize; ++i)
            values[size_t(i)] = float(std::sin(2 * std::numbers::pi * i / kSineTableSize));
        return values;
    }();
    return table;
}

// Inline in the frame loop, where a call per channel and frame would show.
inline double OscillatorAt(const TSineTable& table, double cycles, int32_t waveform) {
    cycles -= std::floor(cycles);
    if (waveform == 0)
        return 1 - 4 * std::fabs(cycles - 0.5);
    const double position = cycles * kSineTableSize;
    const auto whole = int(position);
    const double fraction = position - whole;
    // Just below a whole number of cycles the subtraction above can round up to 1: that
    // is the table's start again, not a place past its end.
    const auto index = size_t(whole) & (kSineTableSize - 1);
    return table[index] + (table[index + 1] - table[index]) * fraction;
}

} // namespace

double ChorusOscillator(double cycles, int32_t waveform) { return OscillatorAt(SineTable(), cycles, waveform); }

template <int kChannels> void TDCDMOChorus::ProcessFramesOf(float* samples, int32_t frames) {
    const TChorusParameters& parameters = AllParameters();
    const int32_t sampleRate = SampleRate();
    const double wet = parameters.WetDryMix / 100.0;
    const double feedback = parameters.Feedback / 100.0;
    const double framesPerMs = sampleRate / 1000.0;
    const double swing = parameters.Depth / 100.0 * kSwingMs * framesPerMs;
    const double base = parameters.Delay * framesPerMs;
    const double step = parameters.Frequency / sampleRate;
    const double offsets[2] = {0, (parameters.Phase - 2) * 0.25};
    const int32_t waveform = parameters.Waveform;
    const auto length = int32_t(lines_[0].size());
    float* lines[2] = {lines_[0].data(), lines_[1].data()};
    const TSineTable& table = SineTable();
    // The channel count is a constant here, so the channels' steps are laid side by side.
    double phase = phase_;
    int32_t writePosition = writePosition_;
    for (int32_t f = 0; f < frames; ++f) {
        for (int c = 0; c < kChannels; ++c) {
            float& sample = samples[size_t(f) * kChannels + c];
            const double lfo = OscillatorAt(table, phase + offsets[c], waveform);
            // At least one frame back, so the read never meets the write.
            const double delay = std::max(1.0, base + swing * (lfo + 1) / 2);
            double read = writePosition - delay;
            if (read < 0)
                read += length;
            const auto whole = int32_t(read);
            const double fraction = read - whole;
            const float* line = lines[c];
            const double delayed = line[whole] * (1 - fraction) + line[whole + 1 >= length ? 0 : whole + 1] * fraction;
            lines[c][writePosition] = float(sample + delayed * feedback);
            sample = float(sample * (1 - wet) + delayed * wet);
        }
        writePosition = writePosition + 1 >= length ? 0 : writePosition + 1;
        phase += step;
        if (phase >= 1)
            phase -= 1;
    }
    phase_ = phase;
    writePosition_ = writePosition;
}

void TDCDMOChorus::ProcessFrames(float* samples, int32_t frames) {
    if (Channels() == 2)
        ProcessFramesOf<2>(samples, frames);
    else
        ProcessFramesOf<1>(samples, frames);
}

} // namespace tq
