#include "engine/tools/Spectrum.h"

#include "engine/tools/SpectrumTransform.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <cstdio>

namespace tq {
namespace {

// Level of a bin: magnitudes below 1 count as 1.
float Level(double magnitude) {
    return static_cast<float>(20 * std::log10(std::max(magnitude, 1.0)) - 150);
}

TChannelSpectrum AnalyseChannel(const std::vector<int16_t>& frames, int channels, int channel,
                                const TSpectrum& spectrum) {
    const auto size = static_cast<size_t>(spectrum.Block.Frames);
    std::vector<std::complex<double>> values(size);
    for (size_t i = 0; i < size; ++i)
        values[i] = frames[i * static_cast<size_t>(channels) + static_cast<size_t>(channel)];
    TChannelSpectrum result;
    if (!Radix2Transform(values))
        return result;
    result.Levels.reserve(size / 2);
    double largest = 0;
    for (size_t k = 1; k < size / 2; ++k) {
        const double magnitude = std::sqrt(std::norm(values[k]));
        if (magnitude > largest) {
            largest = magnitude;
            result.PeakFrequency = static_cast<float>(k) * spectrum.FrequencyStep;
        }
        result.Levels.push_back(Level(magnitude));
    }
    return result;
}

} // namespace

TSpectrumBlock ChooseSpectrumBlock(const TSelRegion& selection, int64_t cursor, int64_t length) {
    if (!selection.Exists)
        return {cursor, length};
    const int64_t start = std::min(selection.Start, selection.End);
    const auto span = static_cast<uint64_t>(std::max<int64_t>(std::abs(selection.End - selection.Start), 1));
    return {start, std::min(static_cast<int64_t>(std::bit_floor(span)), kMaxSelectionBlock)};
}

TSpectrum AnalyseFrames(const std::vector<int16_t>& frames, int channels, int sampleRate,
                        TSpectrumBlock block) {
    TSpectrum spectrum;
    spectrum.Block = block;
    spectrum.FrequencyStep = static_cast<float>(sampleRate) / static_cast<float>(block.Frames);
    for (int channel = 0; channel < channels; ++channel)
        spectrum.Channels.push_back(AnalyseChannel(frames, channels, channel, spectrum));
    return spectrum;
}

std::string RangeReadout(const TSpectrumBlock& block) {
    return std::to_string(block.Start) + " to " + std::to_string(block.Start + block.Frames);
}

std::string PeakReadout(float frequency) {
    // Five significant digits first, then shown with one decimal.
    const int digits = frequency >= 1 ? static_cast<int>(std::floor(std::log10(frequency))) + 1 : 1;
    const double unit = std::pow(10.0, digits - 5);
    char text[48];
    std::snprintf(text, sizeof text, "Max: %.1f", std::round(frequency / unit) * unit);
    return text;
}

std::string PointerFrequencyReadout(double frequency) {
    return "Freq: " + std::to_string(std::lround(frequency));
}

std::string PointerLevelReadout(double level) {
    return "db: " + std::to_string(std::lround(level));
}

} // namespace tq
