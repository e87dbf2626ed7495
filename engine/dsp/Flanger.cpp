/*
 * Runs a flanger over interleaved samples. Each channel writes its input into a circular line and
 * reads it back at a position that a sweep moves back and forth, interpolating linearly between
 * two neighbouring frames, then averages that with the input. Samples are taken into the flanger's
 * integer scale and written back from it. Delay settings fix each line's length through
 * ResetDelayLength, and Init sizes the lines for the longest delay. Advance moves the write
 * position and sweep. With Seperate off, channel 0's TChannel drives every channel's positions.
 */
#include "engine/dsp/Flanger.h"

#include <cmath>

namespace tq {
namespace {

// The flanger's own integer scale: 16-bit values, 8- and 24-bit samples taken as they are.
template <class L> int64_t ReadFlangerInput(const uint8_t* p) {
    // Floats are scaled by 32768 and rounded, 32-bit integers are divided by 32768 with
    // truncation, and 8- and 24-bit raw values pass unchanged.
    if constexpr (L::kIsFloat)
        return std::lrint(double(ReadFloat(p)) * 32768);
    else if constexpr (L::kBytes == 4)
        return Read32(p) / 32768;
    else
        return int64_t(L::ReadRaw(p));
}

template <class L> void WriteFlangerOutput(uint8_t* p, int64_t out) {
    if constexpr (L::kIsFloat)
        WriteFloat(p, float(double(out) / 32768));
    else if constexpr (L::kBytes == 4)
        Write32(p, ClipInt32(out * 32768));
    else
        L::WriteRaw(p, double(out));
}

// Modulo that stays in 0..length-1 for negative indices: index -3 with length 100 gives 97.
int32_t Wrap(int64_t index, int32_t length) {
    const int64_t r = index % length;
    return int32_t(r < 0 ? r + length : r);
}

} // namespace

TDCFlanger::TDCFlanger() {
    for (TChannel& channel : state_)
        channel.speed = frequency_.Get(0);
}

void TDCFlanger::SetFrequency(int channel, float value) {
    if (channel < 0 || channel >= kChannelSlots)
        return;
    frequency_.Set(channel, value);
    // Keeps the sweep's current direction: a rising sweep takes the new value, and any other takes
    // its negative.
    state_[channel].speed = state_[channel].speed > 0 ? value : -value;
}

// A delay of 0 would make a line of no frames; one frame is the shortest line.
void TDCFlanger::ResetDelayLength(int channel) {
    TChannel& state = state_[channel];
    // At 44100 Hz a delay of 0.005 gives 220.5, which lrint rounds to 220 frames.
    state.delayLength = std::max<int32_t>(int32_t(std::lrint(double(sampleRate_) * delay_.Get(channel))), 1);
    state.writePosition = state.delayLength / 2;
    // The line only grows here, so shortening the delay keeps the older frames past the new
    // length.
    if (state.line.size() < size_t(state.delayLength))
        state.line.resize(size_t(state.delayLength), 0.0f);
}

void TDCFlanger::SetDelay(int channel, float value) {
    if (channel < 0 || channel >= kChannelSlots)
        return;
    delay_.Set(channel, value);
    ResetDelayLength(channel);
}

void TDCFlanger::Init(uint8_t channels, int32_t sampleRate, float longestDelay) {
    sampleRate_ = sampleRate;
    // At most kChannelSlots - 1 channels are processed, and only those get new lines.
    channels_ = std::min<int>(channels, kChannelSlots - 1);
    // A negative longest delay gives an empty line, which ResetDelayLength then grows to the
    // delay's length.
    const auto capacity = size_t(std::max<long>(std::lrint(double(longestDelay) * sampleRate), 0));
    for (int c = 0; c < channels_; ++c) {
        state_[c].line.assign(capacity, 0.0f);
        ResetDelayLength(c);
    }
}

void TDCFlanger::ClearState() {
    for (int c = 0; c < kChannelSlots; ++c) {
        TChannel& channel = state_[c];
        std::fill(channel.line.begin(), channel.line.end(), 0.0f);
        channel.sweep = 0;
        channel.speed = frequency_.Get(c);
        channel.writePosition = channel.delayLength / 2;
    }
}

void TDCFlanger::Advance(TChannel& channel, double sweepStep) const {
    channel.writePosition = channel.writePosition + 1 >= channel.delayLength ? 0 : channel.writePosition + 1;
    channel.sweep = float(double(channel.sweep) + sweepStep);
    // Leaving 0..delayLength in either direction reverses the speed. Only the upper end is
    // clamped, so a sweep below 0 moves back up from there.
    if (channel.sweep < 0 || channel.sweep > float(channel.delayLength))
        channel.speed = -channel.speed;
    if (channel.sweep > float(channel.delayLength))
        channel.sweep = float(channel.delayLength);
}

template <class L> void TDCFlanger::ProcessBlock(uint8_t* data, int32_t frames) {
    const bool separate = Seperate();
    // Without Seperate every channel follows channel 0's positions in its own line.
    for (int c = 0; c < channels_; ++c) {
        // Every line must be at least as long as the delay length whose positions index it.
        const size_t needed = size_t(state_[separate ? c : 0].delayLength);
        if (state_[c].line.size() < needed)
            state_[c].line.resize(needed, 0.0f);
    }
    uint8_t* p = data;
    for (int32_t f = 0; f < frames; ++f) {
        for (int c = 0; c < channels_; ++c, p += L::kBytes) {
            TChannel& shared = state_[separate ? c : 0];
            std::vector<float>& line = state_[c].line;
            const int64_t h = ReadFlangerInput<L>(p);
            const float whole = std::trunc(shared.sweep);
            // Example: writePosition 10, sweep 2.25 and delayLength 100 give u 12, next 13 and
            // fraction 0.25, so delayed is 0.75 * line[12] + 0.25 * line[13].
            const int32_t u = Wrap(int64_t(shared.writePosition) + int64_t(whole), shared.delayLength);
            const double fraction = double(shared.sweep) - whole;
            const int32_t next = u + 1 >= shared.delayLength ? 0 : u + 1;
            const auto delayed = int64_t((1 - fraction) * line[u] + fraction * line[next]);
            const int64_t sign = phaseInvert_.For(c, separate) ? -1 : 1;
            // Integer division truncates toward zero: h 5 and delayed 2 give 3.
            const int64_t out = (h + delayed * sign) / 2;
            // The write comes after the read, so a sweep of 0 reads the frame stored delayLength
            // frames earlier.
            line[shared.writePosition] = float(h);
            WriteFlangerOutput<L>(p, out);
            // Separate channels each step by speed / 100 after their own sample. Shared positions
            // step once per frame by speed times channel 0's delay.
            if (separate)
                Advance(shared, double(shared.speed) / 100);
        }
        if (!separate)
            Advance(state_[0], double(state_[0].speed) * delay_.Get(0));
    }
}

void TDCFlanger::Process(uint8_t* buffer, int32_t size, uint8_t bits, bool isFloat) {
    CutIntoLayoutBlocks(buffer, size, bits, channels_, isFloat,
                        [&]<class L>(L, uint8_t* data, int32_t frames) { ProcessBlock<L>(data, frames); });
}

} // namespace tq
