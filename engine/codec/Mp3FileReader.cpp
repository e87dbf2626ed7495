/*
 * Decodes MPEG audio files with mpg123 into interleaved doubles, turning 16-bit samples into
 * values in [-1, 1). Open creates the handle, limits output to signed 16-bit at every rate mpg123
 * lists, opens the file, and fixes the rate and channel count from the first format. Read must
 * follow a successful Open and throws if the stream later moves to a different rate or channel
 * count. Only the MP3 factory's reader reports a constant bit rate as a default for encoding.
 */
#include "engine/codec/SourceReaders.h"

#include <mpg123.h>
#include <vector>

namespace tq {
namespace {

// MPEG audio layers 1 to 3 through mpg123, as 16-bit mono or stereo.
class TMpg123Reader final : public TSourceReader {
public:
    TMpg123Reader(const char* formatName, bool mp3Source) : formatName_(formatName), mp3Source_(mp3Source) {}
    // The handle is released only if Open got as far as creating it.
    ~TMpg123Reader() override {
        if (handle_) {
            mpg123_close(handle_);
            mpg123_delete(handle_);
        }
    }

    bool Open(const std::filesystem::path& fileName) override {
        handle_ = mpg123_new(nullptr, nullptr);
        if (!handle_)
            return false;
        mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
        AcceptOnly16Bit();
        if (mpg123_open(handle_, fileName.c_str()) != MPG123_OK)
            return false;
        long rate = 0;
        int encoding = 0;
        // A zero or negative rate counts as failure, so rate_ is positive after any successful
        // Open.
        if (mpg123_getformat(handle_, &rate, &channels_, &encoding) != MPG123_OK || rate <= 0)
            return false;
        rate_ = static_cast<uint32_t>(rate);
        mpg123_frameinfo info{};
        // mpg123 reports the bit rate in kbit/s, so multiplying by 1000 gives bits per second. VBR
        // and ABR streams leave bitRate_ at 0.
        if (mp3Source_ && mpg123_info(handle_, &info) == MPG123_OK && info.vbr == MPG123_CBR)
            bitRate_ = info.bitrate * 1000;
        const off_t length = mpg123_length(handle_);
        // A negative length, meaning the length is unknown, is reported as size 0.
        size_ = length > 0 ? length : 0;
        return true;
    }
    int Channels() const override { return channels_; }
    uint32_t SampleRate() const override { return rate_; }

    size_t Read(double* samples, size_t count) override {
        // count is in frames. buffer_ holds count * channels int16 values, so its byte size,
        // passed below, is twice its element count.
        buffer_.resize(count * static_cast<size_t>(channels_));
        size_t bytes = 0;
        int result = MPG123_OK;
        // A format notice that brings no data is simply read again. One that arrives with data is
        // checked against the opened format once that data is in hand.
        do
            result = mpg123_read(handle_, reinterpret_cast<unsigned char*>(buffer_.data()),
                                 buffer_.size() * 2, &bytes);
        while (result == MPG123_NEW_FORMAT && bytes == 0);
        if (result != MPG123_OK && result != MPG123_DONE && result != MPG123_NEW_FORMAT)
            ThrowDecodeError(mpg123_strerror(handle_));
        if (result == MPG123_NEW_FORMAT && !SameFormat())
            ThrowDecodeError("MPEG audio stream changes its format");
        // Example: 4096 bytes in stereo are 2048 values and 1024 frames. MPG123_DONE with no bytes
        // returns 0 frames, which marks the end.
        const size_t values = bytes / 2;
        for (size_t i = 0; i < values; ++i)
            samples[i] = buffer_[i] / 32768.0;
        const size_t frames = values / static_cast<size_t>(channels_);
        position_ += static_cast<int64_t>(frames);
        return frames;
    }
    int64_t Position() const override { return position_; }
    int64_t Size() const override { return size_; }
    std::string FormatName() const override { return formatName_; }
    void SuggestDefaults(TSourceDefaults& defaults) const override { defaults.Mp3BitRate = bitRate_; }

private:
    // The encoding is not compared, because AcceptOnly16Bit leaves signed 16-bit as the only one
    // allowed.
    bool SameFormat() const {
        long rate = 0;
        int channels = 0, encoding = 0;
        return mpg123_getformat(handle_, &rate, &channels, &encoding) == MPG123_OK &&
               static_cast<uint32_t>(rate) == rate_ && channels == channels_;
    }
    // Clears mpg123's default format list, then allows mono and stereo signed 16-bit at each
    // supported rate. mpg123 therefore never converts to another encoding, and the file's rate is
    // kept.
    void AcceptOnly16Bit() {
        mpg123_format_none(handle_);
        const long* rates = nullptr;
        size_t count = 0;
        mpg123_rates(&rates, &count);
        for (size_t i = 0; i < count; ++i)
            mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }

    const char* formatName_;
    // Only an MP3 source suggests its bit rate to the MP3 encoder.
    bool mp3Source_;
    mpg123_handle* handle_ = nullptr;
    int channels_ = 0;
    uint32_t rate_ = 0;
    int32_t bitRate_ = 0;
    int64_t size_ = 0;
    int64_t position_ = 0;
    std::vector<int16_t> buffer_;
};

} // namespace

std::unique_ptr<TSourceReader> MakeMpg123Reader(const char* formatName) {
    return std::make_unique<TMpg123Reader>(formatName, false);
}

std::unique_ptr<TSourceReader> MakeMp3FileReader() {
    return std::make_unique<TMpg123Reader>("MP3", true);
}

} // namespace tq
