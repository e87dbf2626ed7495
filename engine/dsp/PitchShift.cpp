/*
 * Resamples interleaved audio in place by repeating or skipping whole frames: output frame j
 * copies input frame floor(j × factor), held at the last frame, where factor is Pitch / 1000. The
 * input goes to copy_ first, so the output may grow past and overwrite it. The buffer is grown,
 * never shrunk, and the returned size marks the valid bytes.
 */
#include "engine/dsp/PitchShift.h"

#include <cmath>
#include <cstring>

namespace tq {

int32_t TDCPitchShift::Process(std::vector<uint8_t>& buffer, int32_t size, uint8_t bits, uint8_t channels,
                               bool /*isFloat*/) {
    size = std::clamp<int32_t>(size, 0, int32_t(std::min<size_t>(buffer.size(), INT32_MAX)));
    if (!Enabled() || pitch_ == 10000 || bits < 8 || channels < 1)
        return size;
    const float factor = pitch_ == 0 ? 0.001f : float(pitch_) / 1000;
    if (factor == 1.0f)
        return size;
    const size_t frameBytes = size_t(bits / 8) * channels;
    const auto frames = int64_t(size / frameBytes);
    if (frames == 0)
        return size;
    copy_.assign(buffer.begin(), buffer.begin() + size);
    // Output length in frames: 1000 frames at Pitch 2000 (factor 2) give 500, and at Pitch 500
    // give 2000, with each source frame used twice.
    const int64_t result = std::lrint(double(frames) / factor);
    if (size_t(result) * frameBytes > size_t(INT32_MAX))
        return size;
    buffer.resize(std::max(buffer.size(), size_t(result) * frameBytes));
    // Every channel steps through the same positions, so whole frames are copied at once.
    // The position never passes the last input frame.
    float position = 0;
    for (int64_t j = 0; j < result; ++j) {
        const int64_t source = std::min<int64_t>(int64_t(position), frames - 1);
        std::memcpy(buffer.data() + j * frameBytes, copy_.data() + source * frameBytes, frameBytes);
        position += factor;
        if (SampleSize() > 0 && j % SampleSize() == 0)
            PumpMessages();
    }
    return int32_t(result * frameBytes);
}

} // namespace tq
