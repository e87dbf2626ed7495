/*
 * Reads Musepack files through libmpcdec as interleaved double samples. Open builds the stdio
 * reader, then the demuxer on top of it, and checks the stream info. Read hands out what remains
 * of the last decoded frame and calls DecodeFrame only once that is used up. pending_, taken_ and
 * position_ track the buffer fill, the values consumed and the frames delivered.
 */
#include "engine/codec/SourceReaders.h"

#include <algorithm>
#include <mpc/mpcdec.h>
#include <vector>

namespace tq {
namespace {

// Musepack (stream versions 7 and 8) through libmpcdec, which delivers floats at ±1.0.
class TMusepackFileReader final : public TSourceReader {
public:
    // The demuxer is released before the reader it was built on.
    ~TMusepackFileReader() override {
        if (demux_)
            mpc_demux_exit(demux_);
        if (readerOpen_)
            mpc_reader_exit_stdio(&reader_);
    }

    bool Open(const std::filesystem::path& fileName) override {
        // Set before any later check, so the destructor releases the reader even when Open fails
        // further on.
        readerOpen_ = mpc_reader_init_stdio(&reader_, fileName.c_str()) == MPC_STATUS_OK;
        if (!readerOpen_)
            return false;
        demux_ = mpc_demux_init(&reader_);
        if (!demux_)
            return false;
        mpc_demux_get_info(demux_, &info_);
        if (info_.channels < 1 || info_.channels > 2 || info_.sample_freq == 0)
            return false;
        const mpc_int64_t length = mpc_streaminfo_get_length_samples(&info_);
        size_ = length > 0 ? length : 0;
        return true;
    }
    int Channels() const override { return static_cast<int>(info_.channels); }
    uint32_t SampleRate() const override { return info_.sample_freq; }

    // Returns at most the frames left in the current decoded frame. For example, with stereo, 2304
    // values pending and a count of 1000, the first call gives 1000 frames and the next call only
    // 152.
    size_t Read(double* samples, size_t count) override {
        if (pending_ == taken_ && !DecodeFrame())
            return 0;
        const size_t channels = info_.channels;
        const size_t frames = std::min(count, (pending_ - taken_) / channels);
        for (size_t i = 0; i < frames * channels; ++i)
            samples[i] = buffer_[taken_ + i];
        taken_ += frames * channels;
        position_ += static_cast<int64_t>(frames);
        return frames;
    }
    int64_t Position() const override { return position_; }
    int64_t Size() const override { return size_; }
    std::string FormatName() const override { return "Musepack"; }

private:
    // Decodes the next frame that holds samples; false at the end of the stream.
    bool DecodeFrame() {
        buffer_.resize(MPC_DECODER_BUFFER_LENGTH);
        mpc_frame_info frame{};
        frame.buffer = buffer_.data();
        // Frames that hold no samples are skipped, and a bits value of -1 marks the end of the
        // stream.
        do {
            if (mpc_demux_decode(demux_, &frame) != MPC_STATUS_OK)
                ThrowDecodeError("damaged Musepack stream");
            if (frame.bits == -1)
                return false;
        } while (frame.samples == 0);
        pending_ = frame.samples * info_.channels;
        taken_ = 0;
        return true;
    }

    mpc_reader reader_{};
    bool readerOpen_ = false;
    mpc_demux* demux_ = nullptr;
    mpc_streaminfo info_{};
    std::vector<MPC_SAMPLE_FORMAT> buffer_;
    size_t pending_ = 0;
    size_t taken_ = 0;
    int64_t size_ = 0;
    int64_t position_ = 0;
};

} // namespace

std::unique_ptr<TSourceReader> MakeMusepackFileReader() {
    return std::make_unique<TMusepackFileReader>();
}

} // namespace tq
