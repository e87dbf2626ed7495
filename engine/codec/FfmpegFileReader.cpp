#include "engine/codec/SourceReaders.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <vector>

namespace tq {
namespace {

// True when FFmpeg's demuxer is one of the comma-separated names (a demuxer may itself
// carry several names, as "mov,mp4,m4a").
bool DemuxerAllowed(const char* demuxer, const std::string& allowed) {
    const std::string names = std::string(",") + demuxer + ",";
    size_t start = 0;
    while (start <= allowed.size()) {
        const size_t end = std::min(allowed.find(',', start), allowed.size());
        if (names.find("," + allowed.substr(start, end - start) + ",") != std::string::npos)
            return true;
        start = end + 1;
    }
    return false;
}

// The audio of containers FFmpeg demuxes: the best audio stream, decoded and converted
// to interleaved doubles at its own rate and channel count.
class TFfmpegReader final : public TSourceReader {
public:
    TFfmpegReader(const char* formatName, const char* demuxers)
        : formatName_(formatName), demuxers_(demuxers) {}
    ~TFfmpegReader() override {
        swr_free(&resampler_);
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&decoder_);
        avformat_close_input(&format_);
    }

    bool Open(const std::filesystem::path& fileName) override {
        av_log_set_level(AV_LOG_QUIET);
        if (avformat_open_input(&format_, fileName.c_str(), nullptr, nullptr) < 0)
            return false;
        if (!DemuxerAllowed(format_->iformat->name, demuxers_) ||
            avformat_find_stream_info(format_, nullptr) < 0)
            return false;
        const AVCodec* codec = nullptr;
        stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (stream_ < 0 || !codec)
            return false;
        return OpenDecoder(codec, format_->streams[stream_]);
    }
    int Channels() const override { return decoder_->ch_layout.nb_channels; }
    uint32_t SampleRate() const override { return static_cast<uint32_t>(decoder_->sample_rate); }
    uint32_t ChannelMask() const override {
        const AVChannelLayout& layout = decoder_->ch_layout;
        return layout.order == AV_CHANNEL_ORDER_NATIVE && Channels() > 2
                   ? static_cast<uint32_t>(layout.u.mask)
                   : 0;
    }
    int BitsPerSample() const override {
        const int bits = decoder_->bits_per_raw_sample;
        return bits > 0 ? bits : 16;
    }

    size_t Read(double* samples, size_t count) override {
        const size_t channels = static_cast<size_t>(Channels());
        size_t frames = 0;
        while (frames < count) {
            if (taken_ == converted_.size() && !DecodeNext())
                break;
            const size_t n = std::min(count - frames, (converted_.size() - taken_) / channels);
            std::copy_n(converted_.begin() + static_cast<std::ptrdiff_t>(taken_), n * channels,
                        samples + frames * channels);
            taken_ += n * channels;
            frames += n;
        }
        position_ += static_cast<int64_t>(frames);
        return frames;
    }
    int64_t Position() const override { return position_; }
    int64_t Size() const override { return size_; }
    std::string FormatName() const override { return formatName_; }

private:
    bool OpenDecoder(const AVCodec* codec, const AVStream* stream) {
        decoder_ = avcodec_alloc_context3(codec);
        if (!decoder_ || avcodec_parameters_to_context(decoder_, stream->codecpar) < 0 ||
            avcodec_open2(decoder_, codec, nullptr) < 0)
            return false;
        if (Channels() < 1 || decoder_->sample_rate <= 0)
            return false;
        AVChannelLayout layout{};
        av_channel_layout_copy(&layout, &decoder_->ch_layout);
        const int made =
            swr_alloc_set_opts2(&resampler_, &layout, AV_SAMPLE_FMT_DBL, decoder_->sample_rate, &layout,
                                decoder_->sample_fmt, decoder_->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&layout);
        if (made < 0 || swr_init(resampler_) < 0)
            return false;
        frame_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        size_ = FramesInStream(stream);
        return frame_ && packet_;
    }

    int64_t FramesInStream(const AVStream* stream) const {
        if (stream->duration > 0)
            return av_rescale_q(stream->duration, stream->time_base, AVRational{1, decoder_->sample_rate});
        if (format_->duration > 0)
            return av_rescale(format_->duration, decoder_->sample_rate, AV_TIME_BASE);
        return 0;
    }

    // Fills converted_ with the next decoded frame; false at the end of the stream.
    bool DecodeNext() {
        for (;;) {
            const int received = avcodec_receive_frame(decoder_, frame_);
            if (received == 0)
                return Convert();
            if (received == AVERROR_EOF)
                return false;
            if (received != AVERROR(EAGAIN))
                ThrowDecodeError("damaged audio stream");
            SendNextPacket();
        }
    }

    void SendNextPacket() {
        for (;;) {
            const int read = av_read_frame(format_, packet_);
            if (read == AVERROR_EOF) {
                avcodec_send_packet(decoder_, nullptr);
                return;
            }
            if (read < 0)
                ThrowDecodeError("unreadable container");
            const bool ours = packet_->stream_index == stream_;
            const int sent = ours ? avcodec_send_packet(decoder_, packet_) : 0;
            av_packet_unref(packet_);
            if (sent < 0)
                ThrowDecodeError("damaged audio stream");
            if (ours)
                return;
        }
    }

    bool Convert() {
        const size_t channels = static_cast<size_t>(Channels());
        if (frame_->ch_layout.nb_channels != Channels() || frame_->sample_rate != decoder_->sample_rate ||
            frame_->format != decoder_->sample_fmt)
            ThrowDecodeError("audio stream changes its format");
        converted_.resize(static_cast<size_t>(frame_->nb_samples) * channels);
        uint8_t* out = reinterpret_cast<uint8_t*>(converted_.data());
        const int got = swr_convert(resampler_, &out, frame_->nb_samples,
                                    const_cast<const uint8_t**>(frame_->extended_data), frame_->nb_samples);
        av_frame_unref(frame_);
        if (got < 0)
            ThrowDecodeError("audio conversion failed");
        converted_.resize(static_cast<size_t>(got) * channels);
        taken_ = 0;
        return true;
    }

    const char* formatName_;
    std::string demuxers_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* decoder_ = nullptr;
    SwrContext* resampler_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    int stream_ = -1;
    std::vector<double> converted_;
    size_t taken_ = 0;
    int64_t size_ = 0;
    int64_t position_ = 0;
};

} // namespace

std::unique_ptr<TSourceReader> MakeFfmpegReader(const char* formatName, const char* demuxers) {
    return std::make_unique<TFfmpegReader>(formatName, demuxers);
}

std::unique_ptr<TSourceReader> MakeWmaFileReader() {
    return MakeFfmpegReader("Windows Media Audio", "asf");
}
std::unique_ptr<TSourceReader> MakeTrueAudioFileReader() {
    return MakeFfmpegReader("True Audio", "tta");
}
std::unique_ptr<TSourceReader> MakeMonkeysFileReader() {
    return MakeFfmpegReader("Monkey's audio", "ape");
}
std::unique_ptr<TSourceReader> MakeAviFileReader() {
    return MakeFfmpegReader("AVI", "avi");
}

} // namespace tq
