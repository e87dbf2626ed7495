/*
 * Decodes WavPack files through libwavpack into interleaved doubles for the engine's source reader
 * interface. Open opens the file with its correction file if one is present and DSD turned into
 * PCM, then works out the integer scale. Read unpacks frames into a reused int32 buffer, converts
 * them, and advances the frame position that Position and Size are measured in. Every accessor
 * uses the one library context opened in Open, and the destructor closes it.
 */
#include "engine/codec/SourceReaders.h"

#include <cstring>
#include <vector>
#include <wavpack/wavpack.h>

namespace tq {
namespace {

// WavPack (with its correction file when one lies beside it) through libwavpack. Integer
// samples come right-justified in their byte width, floats normalised to ±1.0.
class TWavPackFileReader final : public TSourceReader {
public:
    ~TWavPackFileReader() override {
        // The context is null only when WavpackOpenFileInput failed; one left open by a later
        // failing check in Open is still closed here.
        if (context_)
            WavpackCloseFile(context_);
    }

    bool Open(const std::filesystem::path& fileName) override {
        char error[80] = {};
        context_ =
            WavpackOpenFileInput(fileName.c_str(), error, OPEN_WVC | OPEN_NORMALIZE | OPEN_DSD_AS_PCM, 0);
        if (!context_)
            return false;
        channels_ = WavpackGetNumChannels(context_);
        const int bytes = WavpackGetBytesPerSample(context_);
        isFloat_ = (WavpackGetMode(context_) & MODE_FLOAT) != 0;
        // A width outside 1 to 4 bytes would overflow the shift below or not fit the int32 buffer.
        if (channels_ < 1 || bytes < 1 || bytes > 4 || WavpackGetSampleRate(context_) == 0)
            return false;
        // Full scale for the byte width: 2 bytes give 1/32768 and 3 bytes give 1/8388608, so
        // integer samples map into [-1, 1).
        scale_ = 1.0 / static_cast<double>(int64_t{1} << (8 * bytes - 1));
        const int64_t total = WavpackGetNumSamples64(context_);
        // A negative total is kept as 0, which also turns off the early-end check in Read.
        size_ = total > 0 ? total : 0;
        return true;
    }
    int Channels() const override { return channels_; }
    uint32_t SampleRate() const override { return WavpackGetSampleRate(context_); }
    uint32_t ChannelMask() const override { return static_cast<uint32_t>(WavpackGetChannelMask(context_)); }
    int BitsPerSample() const override { return WavpackGetBitsPerSample(context_); }

    size_t Read(double* samples, size_t count) override {
        // count is in frames, so the buffer holds count × channels interleaved int32 values.
        buffer_.resize(count * static_cast<size_t>(channels_));
        const uint32_t frames = WavpackUnpackSamples(context_, buffer_.data(), static_cast<uint32_t>(count));
        if (WavpackGetNumErrors(context_) > 0)
            ThrowDecodeError("damaged WavPack stream");
        const size_t values = frames * static_cast<size_t>(channels_);
        for (size_t i = 0; i < values; ++i)
            samples[i] = isFloat_ ? AsFloat(buffer_[i]) : buffer_[i] * scale_;
        position_ += frames;
        // Zero frames before the known end means the file is cut short; with a size of 0 a zero
        // read is simply the end.
        if (frames == 0 && size_ > 0 && position_ < size_)
            ThrowDecodeError("WavPack stream ends early");
        return frames;
    }
    int64_t Position() const override { return position_; }
    int64_t Size() const override { return size_; }
    std::string FormatName() const override { return "WavPack"; }
    void SuggestDefaults(TSourceDefaults& defaults) const override {
        defaults.WavPackHybrid = (WavpackGetMode(context_) & MODE_HYBRID) != 0;
    }

private:
    // Float files put the IEEE bit pattern in each int32, so the bits are reinterpreted rather
    // than scaled.
    static double AsFloat(int32_t bits) {
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    WavpackContext* context_ = nullptr;
    int channels_ = 0;
    bool isFloat_ = false;
    double scale_ = 1.0;
    int64_t size_ = 0;
    int64_t position_ = 0;
    std::vector<int32_t> buffer_;
};

} // namespace

std::unique_ptr<TSourceReader> MakeWavPackFileReader() {
    return std::make_unique<TWavPackFileReader>();
}

} // namespace tq
