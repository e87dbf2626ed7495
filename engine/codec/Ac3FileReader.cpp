#include "engine/codec/SourceReaders.h"

#include <cstdint>
#include <cstdio>
extern "C" {
#include <a52dec/a52.h>
}

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

namespace tq {
namespace {

constexpr int kBlocksPerFrame = 6;
constexpr int kBlockFrames = 256;
constexpr size_t kHeaderBytes = 7;
constexpr size_t kMaxFrameBytes = 3840;
// A stream may start after some junk, but not far after.
constexpr long kSyncSearchBytes = 4096;

// WAVE speaker bits.
constexpr uint32_t kFL = 0x1, kFR = 0x2, kFC = 0x4, kLFE = 0x8, kBC = 0x100, kSL = 0x200, kSR = 0x400;

// The speakers of each channel as liba52 delivers them, LFE first when present.
std::vector<uint32_t> Speakers(int flags) {
    static const std::array<std::vector<uint32_t>, 11> byMode = {{
        {kFL, kFR},                // two independent channels
        {kFC},                     // mono
        {kFL, kFR},                // stereo
        {kFL, kFC, kFR},           // 3F
        {kFL, kFR, kBC},           // 2F1R
        {kFL, kFC, kFR, kBC},      // 3F1R
        {kFL, kFR, kSL, kSR},      // 2F2R
        {kFL, kFC, kFR, kSL, kSR}, // 3F2R
        {kFC},                     // first channel of two
        {kFC},                     // second channel of two
        {kFL, kFR},                // Dolby surround
    }};
    std::vector<uint32_t> speakers = byMode[static_cast<size_t>(flags & A52_CHANNEL_MASK)];
    if (flags & A52_LFE)
        speakers.insert(speakers.begin(), kLFE);
    return speakers;
}

// AC-3 elementary streams through liba52, asked for 5.1; the channels are handed on in
// WAVE order, without dynamic range compression.
class TAc3FileReader final : public TSourceReader {
public:
    ~TAc3FileReader() override {
        if (state_)
            a52_free(state_);
        if (file_)
            std::fclose(file_);
    }

    bool Open(const std::filesystem::path& fileName) override {
        file_ = std::fopen(fileName.c_str(), "rb");
        state_ = a52_init(0);
        if (!file_ || !state_ || !FindFirstFrame())
            return false;
        a52_dynrng(state_, nullptr, nullptr);
        flags_ = A52_3F2R | A52_LFE;
        if (!DecodeFrameHeader())
            return false;
        LayOutChannels();
        std::fseek(file_, 0, SEEK_END);
        size_ =
            (std::ftell(file_) - start_) / static_cast<long>(frameBytes_) * kBlocksPerFrame * kBlockFrames;
        std::fseek(file_, start_ + static_cast<long>(frameBytes_), SEEK_SET);
        return true;
    }
    int Channels() const override { return static_cast<int>(order_.size()); }
    uint32_t SampleRate() const override { return static_cast<uint32_t>(rate_); }
    uint32_t ChannelMask() const override { return Channels() > 2 ? mask_ : 0; }

    size_t Read(double* samples, size_t count) override {
        const size_t channels = order_.size();
        size_t frames = 0;
        while (frames < count) {
            if (block_ == kBlocksPerFrame * kBlockFrames && !NextFrame())
                break;
            if (block_ % kBlockFrames == 0 && a52_block(state_) != 0)
                ThrowDecodeError("damaged AC-3 block");
            const sample_t* decoded = a52_samples(state_);
            const int inBlock = block_ % kBlockFrames;
            const size_t n = std::min(count - frames, static_cast<size_t>(kBlockFrames - inBlock));
            for (size_t i = 0; i < n; ++i)
                for (size_t c = 0; c < channels; ++c)
                    samples[(frames + i) * channels + c] =
                        decoded[static_cast<size_t>(order_[c]) * kBlockFrames + inBlock + i];
            block_ += static_cast<int>(n);
            frames += n;
        }
        position_ += static_cast<int64_t>(frames);
        return frames;
    }
    int64_t Position() const override { return position_; }
    // Known from the file's length: every frame of a stream has the same length.
    int64_t Size() const override { return size_; }
    std::string FormatName() const override { return "AC3"; }

private:
    // The first frame and the one right after it must both carry a valid header.
    bool FindFirstFrame() {
        for (start_ = 0; start_ < kSyncSearchBytes; ++start_) {
            std::fseek(file_, start_, SEEK_SET);
            if (ReadFrame() && std::fread(next_.data(), 1, kHeaderBytes, file_) == kHeaderBytes &&
                SyncInfo(next_.data()) > 0)
                return true;
        }
        return false;
    }
    int SyncInfo(uint8_t* header) {
        int flags = 0, rate = 0, bitRate = 0;
        const int bytes = a52_syncinfo(header, &flags, &rate, &bitRate);
        if (bytes > 0)
            rate_ = rate;
        return bytes;
    }
    // Reads one whole frame at the file position into frame_; false when there is none.
    bool ReadFrame() {
        if (std::fread(frame_.data(), 1, kHeaderBytes, file_) != kHeaderBytes)
            return false;
        const int bytes = SyncInfo(frame_.data());
        if (bytes <= 0)
            return false;
        frameBytes_ = static_cast<size_t>(bytes);
        const size_t rest = frameBytes_ - kHeaderBytes;
        return std::fread(frame_.data() + kHeaderBytes, 1, rest, file_) == rest;
    }
    bool DecodeFrameHeader() {
        sample_t level = 1;
        if (a52_frame(state_, frame_.data(), &flags_, &level, 0) != 0)
            return false;
        block_ = 0;
        return true;
    }
    void LayOutChannels() {
        const std::vector<uint32_t> speakers = Speakers(flags_);
        order_.resize(speakers.size());
        std::iota(order_.begin(), order_.end(), 0);
        std::sort(order_.begin(), order_.end(), [&](int a, int b) { return speakers[a] < speakers[b]; });
        mask_ = std::accumulate(speakers.begin(), speakers.end(), 0u,
                                [](uint32_t m, uint32_t s) { return m | s; });
        modeFlags_ = flags_;
    }
    // The next frame; false at the end of the file. A frame cut short or a lost header
    // means a damaged stream.
    bool NextFrame() {
        const int first = std::fgetc(file_);
        if (first == EOF)
            return false;
        std::ungetc(first, file_);
        if (!ReadFrame())
            ThrowDecodeError("damaged AC-3 frame");
        flags_ = modeFlags_;
        if (!DecodeFrameHeader() || flags_ != modeFlags_)
            ThrowDecodeError("damaged AC-3 frame");
        return true;
    }

    FILE* file_ = nullptr;
    a52_state_t* state_ = nullptr;
    std::array<uint8_t, kMaxFrameBytes> frame_{};
    std::array<uint8_t, kHeaderBytes> next_{};
    long start_ = 0;
    size_t frameBytes_ = 0;
    int rate_ = 0;
    int flags_ = 0;
    int modeFlags_ = 0;
    std::vector<int> order_;
    uint32_t mask_ = 0;
    int block_ = kBlocksPerFrame * kBlockFrames;
    int64_t size_ = 0;
    int64_t position_ = 0;
};

} // namespace

std::unique_ptr<TSourceReader> MakeAc3FileReader() {
    return std::make_unique<TAc3FileReader>();
}

} // namespace tq
