/*
 * Generates a dialling tone sequence. Segments turns Sequence into a list of tones, gaps and
 * pauses measured in frames, and CountFrames sums their lengths. Begin stores that list for the
 * given rate and resets the read position, so it must come before Next. Next then renders the
 * frames in order, carrying on from where the previous call stopped. Save and Load add the tone
 * settings to the generator's own record.
 */
#include "engine/tools/Generators.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tq {
namespace {

struct TDtmfKey {
    char Key;
    int Low;
    int High;
};

// These are the standard DTMF pairs of the keypad in hertz: the row frequency is Low and the
// column frequency is High.
constexpr TDtmfKey kKeys[] = {
    {'1', 697, 1209}, {'2', 697, 1336}, {'3', 697, 1477}, {'A', 697, 1633},
    {'4', 770, 1209}, {'5', 770, 1336}, {'6', 770, 1477}, {'B', 770, 1633},
    {'7', 852, 1209}, {'8', 852, 1336}, {'9', 852, 1477}, {'C', 852, 1633},
    {'*', 941, 1209}, {'0', 941, 1336}, {'#', 941, 1477}, {'D', 941, 1633},
};

const TDtmfKey* FindKey(char character) {
    // Lower-case a to d map to A to D; digits, '*' and '#' pass through unchanged. A character not
    // in the table gives nullptr.
    const char upper =
        character >= 'a' && character <= 'd' ? static_cast<char>(character - 'a' + 'A') : character;
    const auto* key =
        std::find_if(std::begin(kKeys), std::end(kKeys), [&](const TDtmfKey& k) { return k.Key == upper; });
    return key == std::end(kKeys) ? nullptr : key;
}

} // namespace

std::vector<TDtmfTone::TSegment> TDtmfTone::Segments(int32_t rate) const {
    const int64_t tone = SecondsToFrames(ToneLength, rate);
    const int64_t gap = SecondsToFrames(BreakLength, rate);
    const int64_t pause = SecondsToFrames(PauseLength, rate);
    std::vector<TSegment> segments;
    // Every character after the first is preceded by a gap, commas included. Example: "1,2" gives
    // tone(697, 1209), gap, pause, gap, tone(697, 1336).
    for (size_t i = 0; i < Sequence.size(); ++i) {
        if (i > 0)
            segments.push_back({gap, 0, 0});
        const TDtmfKey* key = FindKey(Sequence[i]);
        if (Sequence[i] == ',')
            segments.push_back({pause, 0, 0});
        else
            segments.push_back({tone, key ? key->Low : 0, key ? key->High : 0});
    }
    return segments;
}

int64_t TDtmfTone::CountFrames(int32_t rate) const {
    int64_t total = 0;
    for (const TSegment& segment : Segments(rate))
        total += segment.Frames;
    return total;
}

void TDtmfTone::Begin(int32_t rate) {
    segments_ = Segments(rate);
    segment_ = 0;
    inSegment_ = 0;
    rate_ = rate;
}

void TDtmfTone::Next(int16_t* values, int64_t count) {
    // Each sine reaches at most 1, so their sum reaches 2; halving keeps the result within ±32767
    // × Amplitude.
    const double scale = 32767.0 * Amplitude / 2;
    for (int64_t i = 0; i < count; ++i, ++inSegment_) {
        // A while loop rather than an if, so that segments of zero frames, such as a BreakLength
        // of 0, are passed over.
        while (inSegment_ == segments_[segment_].Frames) {
            ++segment_;
            inSegment_ = 0;
        }
        const TSegment& segment = segments_[segment_];
        // Low 0 marks silence: gaps, pauses and characters not in the table.
        if (segment.Low == 0) {
            values[i] = 0;
            continue;
        }
        // The phase is counted from the start of the segment, so each tone begins at zero phase.
        const double angle = 2 * std::numbers::pi * static_cast<double>(inSegment_);
        const auto low = static_cast<float>(std::sin(angle * segment.Low / rate_));
        const auto high = static_cast<float>(std::sin(angle * segment.High / rate_));
        values[i] = static_cast<int16_t>(RoundToInt((static_cast<double>(low) + high) * scale));
    }
}

void TDtmfTone::Save(TStepRecord& record) const {
    TGenerator::Save(record);
    record.SetDouble("ToneLength", ToneLength);
    record.SetDouble("BreakLength", BreakLength);
    record.SetDouble("PauseLength", PauseLength);
    record.Set("Sequence", Sequence);
}

void TDtmfTone::Load(const TStepRecord& record) {
    TGenerator::Load(record);
    ToneLength = static_cast<float>(record.Double("ToneLength"));
    BreakLength = static_cast<float>(record.Double("BreakLength"));
    PauseLength = static_cast<float>(record.Double("PauseLength"));
    Sequence = record.Text("Sequence");
}

} // namespace tq
