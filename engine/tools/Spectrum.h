#pragma once

#include "engine/document/SelRegion.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tq {

// The block lengths of the analyser's list, and the default (2048).
inline constexpr std::array<int64_t, 10> kSpectrumLengths = {128,  256,  512,   1024,  2048,
                                                             4096, 8192, 16384, 32768, 65536};
inline constexpr int kDefaultSpectrumLength = 4;
// A selection longer than this is analysed over its first this many frames.
inline constexpr int64_t kMaxSelectionBlock = 131072;
// Blocks longer than this show the hourglass while they are computed.
inline constexpr int64_t kBusyBlock = 16383;
// The fixed bottom of the level axis.
inline constexpr double kLevelAxisMinimum = -120;

// The frames analysed: from the selection's earlier end (a selection held either way
// round starts at its smaller frame), the largest power of two that fits in it up to
// kMaxSelectionBlock; without a selection, length frames from the cursor. A selection of
// fewer than two frames gives a single frame, which has no transform.
struct TSpectrumBlock {
    int64_t Start = 0;
    int64_t Frames = 0;
};
TSpectrumBlock ChooseSpectrumBlock(const TSelRegion& selection, int64_t cursor, int64_t length);

// One channel's levels in decibels for bins 1 to N/2 - 1 (the DC bin and the bin at half
// the rate are left out): 20 log10(magnitude) - 150, a full-scale sine on a bin of a
// 2048-frame block giving about +0.5. A magnitude below 1 (less than one step of one
// sample) gets the level of 1, -150, below the axis: digital silence has no finite level.
struct TChannelSpectrum {
    std::vector<float> Levels;
    float PeakFrequency = 0; // 0 when every bin shown is 0
};

struct TSpectrum {
    TSpectrumBlock Block;
    float FrequencyStep = 0; // rate / N
    std::vector<TChannelSpectrum> Channels;

    // The frequency of Levels[i].
    float Frequency(size_t i) const { return static_cast<float>(i + 1) * FrequencyStep; }
};

// Analyses Block.Frames interleaved 16-bit frames of channels channels, unwindowed. A
// block of fewer than 2 frames leaves every channel without levels and with a peak at 0.
TSpectrum AnalyseFrames(const std::vector<int16_t>& frames, int channels, int sampleRate,
                        TSpectrumBlock block);

// The read-outs: "start to end" under "Samples:", "Max: " with the peak frequency to
// one decimal (five significant digits), and the pointer's "Freq: " and "db: " values.
std::string RangeReadout(const TSpectrumBlock& block);
std::string PeakReadout(float frequency);
std::string PointerFrequencyReadout(double frequency);
std::string PointerLevelReadout(double level);

} // namespace tq
