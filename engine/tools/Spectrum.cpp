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

// Levels and peak of bins 1 to N/2 - 1 from their magnitudes.
TChannelSpectrum FromMagnitudes(const std::vector<double>& magnitudes, float frequencyStep) {
    TChannelSpectrum result;
    result.Levels.reserve(magnitudes.size());
    double largest = 0;
    for (size_t i = 0; i < magnitudes.size(); ++i) {
        if (magnitudes[i] > largest) {
            largest = magnitudes[i];
            result.PeakFrequency = static_cast<float>(i + 1) * frequencyStep;
        }
        result.Levels.push_back(Level(magnitudes[i]));
    }
    return result;
}

// Both channels of a stereo block go through one transform, the left as the real part and
// the right as the imaginary part, and are told apart by symmetry: for real signals
// L(k) = (Z(k) + conj Z(N-k)) / 2 and R(k) = (Z(k) - conj Z(N-k)) / 2i.
std::vector<std::vector<double>> Magnitudes(const std::vector<int16_t>& frames, int channels, size_t size) {
    std::vector<std::complex<double>> values(size);
    const auto stride = static_cast<size_t>(channels);
    for (size_t i = 0; i < size; ++i)
        values[i] = {static_cast<double>(frames[i * stride]), channels == 2 ? frames[i * stride + 1] : 0.0};
    std::vector<std::vector<double>> magnitudes(stride);
    if (!Radix2Transform(values))
        return magnitudes;
    for (size_t k = 1; k < size / 2; ++k) {
        if (channels == 1) {
            magnitudes[0].push_back(std::sqrt(std::norm(values[k])));
            continue;
        }
        const std::complex<double> mirrored = std::conj(values[size - k]);
        magnitudes[0].push_back(std::sqrt(std::norm(values[k] + mirrored)) / 2);
        magnitudes[1].push_back(std::sqrt(std::norm(values[k] - mirrored)) / 2);
    }
    return magnitudes;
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
    for (const std::vector<double>& magnitudes :
         Magnitudes(frames, channels, static_cast<size_t>(block.Frames)))
        spectrum.Channels.push_back(FromMagnitudes(magnitudes, spectrum.FrequencyStep));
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
