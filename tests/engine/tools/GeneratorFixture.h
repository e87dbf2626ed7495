#pragma once

#include "engine/edit/EditFixture.h"

#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <vector>

namespace tq::test {

// A document of frames frames at rate: the fixture of the edit tests at another rate.
class TGeneratorDocument : public TEditDocument {
public:
    TGeneratorDocument(int64_t frames, bool stereo, int32_t rate = 44100) : TEditDocument(frames, stereo) {
        TtqAudiodata data = State().GetData();
        data.SampleRate = rate;
        State().AttachData(data);
    }

    // The values of the frames [start, start + count) of one channel.
    std::vector<int16_t> Channel(int64_t start, int64_t count, int channel = 0) {
        const auto values = Values();
        const int channels = State().IsStereo() ? 2 : 1;
        std::vector<int16_t> result;
        for (int64_t i = start; i < start + count; ++i)
            result.push_back(values[static_cast<size_t>(i * channels + channel)]);
        return result;
    }
};

// The power of frequency in values (Goertzel), normalised to the square of the mean
// amplitude.
inline double GoertzelPower(const std::vector<int16_t>& values, double frequency, int32_t rate) {
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * frequency / rate);
    double previous = 0;
    double beforePrevious = 0;
    for (int16_t value : values) {
        const double current = value + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    const double power =
        previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    const double n = static_cast<double>(values.size());
    return power / (n * n / 4);
}

} // namespace tq::test
