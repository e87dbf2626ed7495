/*
 * Reads a FLAC file through libFLAC's stream decoder and hands out interleaved samples as doubles,
 * without the MD5 check. Open creates the decoder and registers three static callbacks with this
 * object as client data. It then reads the metadata, and the stream info callback fills the
 * channel count, rate, depth and length. Read decodes one FLAC frame at a time: the write callback
 * appends scaled samples to decoded_, and Read drains that buffer, with taken_ marking how far.
 * Any callback can set failed_, which Open and Read check after each library call, so the other
 * members rely on Open having succeeded.
 */
#include "engine/codec/SourceReaders.h"

#include <FLAC/stream_decoder.h>
#include <algorithm>
#include <vector>

namespace tq {
namespace {

// Native FLAC through libFLAC's stream decoder, without the MD5 check; samples of any
// width are scaled to ±1.0.
class TFlacFileReader final : public TSourceReader {
public:
    ~TFlacFileReader() override {
        if (decoder_)
            FLAC__stream_decoder_delete(decoder_);
    }

    bool Open(const std::filesystem::path& fileName) override {
        decoder_ = FLAC__stream_decoder_new();
        if (!decoder_)
            return false;
        FLAC__stream_decoder_set_md5_checking(decoder_, false);
        if (FLAC__stream_decoder_init_file(decoder_, fileName.c_str(), WriteCallback, MetadataCallback,
                                           ErrorCallback, this) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
            return false;
        // Only MetadataCallback sets channels_, so zero here means no stream info block was seen.
        if (!FLAC__stream_decoder_process_until_end_of_metadata(decoder_) || failed_ || channels_ == 0)
            return false;
        // Depth is held to 4–32 bits because WriteCallback shifts by bits_ - 1 to build its scale.
        return bits_ >= 4 && bits_ <= 32 && rate_ > 0;
    }
    int Channels() const override { return channels_; }
    uint32_t SampleRate() const override { return rate_; }
    int BitsPerSample() const override { return bits_; }

    size_t Read(double* samples, size_t count) override {
        // Refills only once every buffered value has been handed out. It loops because one process
        // call can yield no audio. At end of stream with nothing buffered, frames comes out 0 and
        // Read returns 0.
        while (taken_ == decoded_.size() && !EndOfStream()) {
            decoded_.clear();
            taken_ = 0;
            if (!FLAC__stream_decoder_process_single(decoder_) || failed_)
                ThrowDecodeError("damaged FLAC stream");
        }
        const size_t channels = static_cast<size_t>(channels_);
        // count is in frames, not values: with 8192 stereo values buffered and count 1000, 2000
        // values are copied and taken_ becomes 2000.
        const size_t frames = std::min(count, (decoded_.size() - taken_) / channels);
        std::copy_n(decoded_.begin() + static_cast<std::ptrdiff_t>(taken_), frames * channels, samples);
        taken_ += frames * channels;
        position_ += static_cast<int64_t>(frames);
        return frames;
    }
    int64_t Position() const override { return position_; }
    int64_t Size() const override { return size_; }
    std::string FormatName() const override { return "FLAC"; }

private:
    bool EndOfStream() const {
        return FLAC__stream_decoder_get_state(decoder_) == FLAC__STREAM_DECODER_END_OF_STREAM;
    }

    static FLAC__StreamDecoderWriteStatus WriteCallback(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                        const FLAC__int32* const buffer[], void* client) {
        auto& self = *static_cast<TFlacFileReader*>(client);
        const unsigned channels = frame->header.channels;
        // The buffer layout and scale come from the stream info, so a frame that disagrees on
        // channels or depth stops decoding.
        if (static_cast<int>(channels) != self.channels_ ||
            frame->header.bits_per_sample != static_cast<unsigned>(self.bits_)) {
            self.failed_ = true;
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        }
        // At 16 bits the scale is 1/32768, so -32768 maps to -1.0 and 32767 to about 0.99997.
        const double scale = 1.0 / static_cast<double>(int64_t{1} << (self.bits_ - 1));
        // libFLAC gives one array per channel; pushing sample by sample across channels
        // interleaves them.
        for (unsigned i = 0; i < frame->header.blocksize; ++i)
            for (unsigned c = 0; c < channels; ++c)
                self.decoded_.push_back(buffer[c][i] * scale);
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }
    static void MetadataCallback(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata,
                                 void* client) {
        auto& self = *static_cast<TFlacFileReader*>(client);
        if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO)
            return;
        const auto& info = metadata->data.stream_info;
        self.channels_ = static_cast<int>(info.channels);
        self.rate_ = info.sample_rate;
        self.bits_ = static_cast<int>(info.bits_per_sample);
        // total_samples counts frames (samples per channel), matching Position's unit.
        self.size_ = static_cast<int64_t>(info.total_samples);
    }
    // Lost sync, a bad header or a CRC mismatch: the stream is damaged.
    static void ErrorCallback(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* client) {
        static_cast<TFlacFileReader*>(client)->failed_ = true;
    }

    FLAC__StreamDecoder* decoder_ = nullptr;
    int channels_ = 0;
    uint32_t rate_ = 0;
    int bits_ = 0;
    int64_t size_ = 0;
    int64_t position_ = 0;
    bool failed_ = false;
    std::vector<double> decoded_;
    // Index into decoded_ of the next value Read hands out.
    size_t taken_ = 0;
};

} // namespace

// The reader comes back unopened; Open must succeed before any other call.
std::unique_ptr<TSourceReader> MakeFlacFileReader() {
    return std::make_unique<TFlacFileReader>();
}

} // namespace tq
