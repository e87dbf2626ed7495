/*
 * Derives a weight matrix that mixes frames of any channel count down to mono or stereo, or passes
 * them through unchanged. Each input channel is given a speaker from the channel mask, each
 * speaker gets left and right weights, and each side's weights are scaled to sum to 1; mono takes
 * the mean of the two sides. Weights are stored one row per output channel, and Mix applies them
 * frame by frame.
 */
#include "engine/codec/DocumentModel.h"

#include "engine/codec/Encodings.h"

namespace tq {
namespace {

constexpr double kMinus3dB = 0.70710678118654752;

// Speaker bits of the channel mask.
enum : uint32_t {
    kFrontLeft = 1u << 0,
    kFrontRight = 1u << 1,
    kLowFrequency = 1u << 3,
    kBackLeft = 1u << 4,
    kBackRight = 1u << 5,
    kFrontLeftOfCentre = 1u << 6,
    kFrontRightOfCentre = 1u << 7,
    kSideLeft = 1u << 9,
    kSideRight = 1u << 10,
    kTopFrontLeft = 1u << 12,
    kTopFrontRight = 1u << 14,
    kTopBackLeft = 1u << 15,
    kTopBackRight = 1u << 17,
};

// Weights of one speaker position into left and right.
void StereoWeights(uint32_t speaker, double& left, double& right) {
    // For the 5.1 mask 0x3F, left gets front left 1, front centre and back left 0.7071 each, and
    // the low-frequency channel 0; after normalising, that is 0.414, 0.293 and 0.293.
    left = right = 0.0;
    if (speaker & (kFrontLeft | kFrontLeftOfCentre))
        left = 1.0;
    else if (speaker & (kFrontRight | kFrontRightOfCentre))
        right = 1.0;
    else if (speaker & (kBackLeft | kSideLeft | kTopFrontLeft | kTopBackLeft))
        left = kMinus3dB;
    else if (speaker & (kBackRight | kSideRight | kTopFrontRight | kTopBackRight))
        right = kMinus3dB;
    else if (!(speaker & kLowFrequency))
        left = right = kMinus3dB; // centres, and channels the mask does not place
}

// The speaker of each channel: the set bits of the mask in order, unplaced after them.
std::vector<uint32_t> Speakers(int channels, uint32_t mask) {
    std::vector<uint32_t> speakers;
    // A mask with fewer set bits than channels leaves the remaining channels as 0, which
    // StereoWeights puts at the centre.
    for (int bit = 0; bit < 32 && static_cast<int>(speakers.size()) < channels; ++bit)
        if (mask & (1u << bit))
            speakers.push_back(1u << bit);
    speakers.resize(static_cast<size_t>(channels), 0);
    return speakers;
}

void Normalise(double* row, int count) {
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += row[i];
    // A side with no weight at all, such as one fed only by a low-frequency channel, stays all
    // zero.
    if (sum > 0.0)
        for (int i = 0; i < count; ++i)
            row[i] /= sum;
}

} // namespace

uint32_t DefaultChannelMask(int channels) {
    switch (channels) {
    case 1:
        return 0x4; // front centre
    case 2:
        return 0x3;
    case 3:
        return 0x7;
    case 4:
        return 0x33; // quad
    case 5:
        return 0x37;
    case 6:
        return 0x3F; // 5.1
    case 7:
        return 0x13F; // 6.1
    case 8:
        return 0x63F; // 7.1
    // Other counts get no placement, so every channel is centred and, after normalising, shares
    // each side equally.
    default:
        return 0;
    }
}

bool TChannelMix::Supported(int inChannels, int outChannels) {
    return inChannels >= 1 && (outChannels == inChannels || outChannels == 1 || outChannels == 2);
}

TChannelMix::TChannelMix(int inChannels, int outChannels, uint32_t mask)
    : in_(inChannels), out_(outChannels), identity_(inChannels == outChannels),
      weights_(static_cast<size_t>(inChannels * outChannels), 0.0) {
    if (identity_)
        return;
    // Mono input is copied to every output.
    if (in_ == 1) {
        for (int o = 0; o < out_; ++o)
            weights_[static_cast<size_t>(o)] = 1.0;
        return;
    }
    // Stereo first, then mono as the average of the two.
    std::vector<double> left(static_cast<size_t>(in_)), right(static_cast<size_t>(in_));
    if (in_ == 2) {
        // For stereo input, a mono output averages the two channels at 0.5 each.
        left[0] = right[1] = 1.0;
    } else {
        const auto speakers = Speakers(in_, mask ? mask : DefaultChannelMask(in_));
        for (int i = 0; i < in_; ++i)
            StereoWeights(speakers[static_cast<size_t>(i)], left[static_cast<size_t>(i)],
                          right[static_cast<size_t>(i)]);
        Normalise(left.data(), in_);
        Normalise(right.data(), in_);
    }
    for (int i = 0; i < in_; ++i) {
        const auto k = static_cast<size_t>(i);
        if (out_ == 2) {
            // Row o begins at o * in_: the left weights come first, the right weights after them.
            weights_[k] = left[k];
            weights_[static_cast<size_t>(in_) + k] = right[k];
        } else {
            weights_[k] = (left[k] + right[k]) / 2.0;
        }
    }
}

void TChannelMix::Mix(const double* in, double* out) const {
    if (identity_) {
        for (int c = 0; c < in_; ++c)
            out[c] = in[c];
        return;
    }
    const double* row = weights_.data();
    for (int o = 0; o < out_; ++o, row += in_) {
        double sum = 0.0;
        for (int i = 0; i < in_; ++i)
            sum += row[i] * in[i];
        out[o] = sum;
    }
}

void TChannelMix::Mix(const double* in, double* out, size_t frames) const {
    // Frames are interleaved, so each step advances by one frame's channel count on both sides.
    for (size_t frame = 0; frame < frames; ++frame, in += in_, out += out_)
        Mix(in, out);
}

} // namespace tq
