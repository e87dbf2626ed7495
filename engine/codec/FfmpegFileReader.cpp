#include "engine/codec/SourceReaders.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <type_traits>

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

// A decoded sample at full scale ±1.0: integers over 2^(bits-1), unsigned 8-bit about 128,
// floats as they are. Done here rather than through a resampler, which would cost more
// than decoding some of the formats.
template <typename TSample> double Scaled(TSample value) {
    if constexpr (std::is_floating_point_v<TSample>)
        return value;
    else if constexpr (std::is_same_v<TSample, uint8_t>)
        return (value - 128) * (1.0 / 128);
    else
        return static_cast<double>(value) *
               (1.0 / static_cast<double>(uint64_t{1} << (sizeof(TSample) * 8 - 1)));
}

// The sample as the reader delivers it: a double as Scaled gives it, or the 16-bit value
// ToInt16 makes of that, taken straight from 16-bit and float samples.
template <typename TOut, typename TSample> TOut Converted(TSample value) {
    if constexpr (std::is_same_v<TOut, double>)
        return Scaled(value);
    else if constexpr (std::is_same_v<TSample, int16_t>)
        return value;
    else if constexpr (std::is_same_v<TSample, float>)
        return FloatToInt16(value);
    else
        return ToInt16(Scaled(value));
}

// Planar float stereo, what FFmpeg's lossy decoders give, to interleaved 16-bit values:
// an AVX2 build where the processor has it (the same operations, so the same values).
__attribute__((target_clones("avx2", "default"))) void FloatStereoToInt16(const float* left, const float* right,
                                                                          size_t count, int16_t* out) {
    for (size_t i = 0; i < count; ++i) {
        out[2 * i] = FloatToInt16(left[i]);
        out[2 * i + 1] = FloatToInt16(right[i]);
    }
}

template <typename TSample, typename TOut>
void CopyFrames(const AVFrame& frame, bool planar, size_t first, size_t count, TOut* out) {
    const auto channels = static_cast<size_t>(frame.ch_layout.nb_channels);
    if (!planar) {
        const auto* samples = reinterpret_cast<const TSample*>(frame.extended_data[0]) + first * channels;
        std::transform(samples, samples + count * channels, out, Converted<TOut, TSample>);
        return;
    }
    const auto plane = [&](size_t c) { return reinterpret_cast<const TSample*>(frame.extended_data[c]) + first; };
    // Stereo, the usual case, interleaves in one pass, which vectorises without scattering.
    if (channels == 2) {
        const TSample* left = plane(0);
        const TSample* right = plane(1);
        if constexpr (std::is_same_v<TSample, float> && std::is_same_v<TOut, int16_t>)
            return FloatStereoToInt16(left, right, count, out);
        for (size_t i = 0; i < count; ++i) {
            out[2 * i] = Converted<TOut>(left[i]);
            out[2 * i + 1] = Converted<TOut>(right[i]);
        }
        return;
    }
    for (size_t c = 0; c < channels; ++c) {
        const TSample* samples = plane(c);
        for (size_t i = 0; i < count; ++i)
            out[i * channels + c] = Converted<TOut>(samples[i]);
    }
}

// Frames first to first + count of a decoded frame, interleaved into out.
template <typename TOut> void CopyFrames(const AVFrame& frame, size_t first, size_t count, TOut* out) {
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const bool planar = av_sample_fmt_is_planar(format);
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8:
        return CopyFrames<uint8_t>(frame, planar, first, count, out);
    case AV_SAMPLE_FMT_S16:
        return CopyFrames<int16_t>(frame, planar, first, count, out);
    case AV_SAMPLE_FMT_S32:
        return CopyFrames<int32_t>(frame, planar, first, count, out);
    case AV_SAMPLE_FMT_S64:
        return CopyFrames<int64_t>(frame, planar, first, count, out);
    case AV_SAMPLE_FMT_FLT:
        return CopyFrames<float>(frame, planar, first, count, out);
    case AV_SAMPLE_FMT_DBL:
        return CopyFrames<double>(frame, planar, first, count, out);
    default:
        ThrowDecodeError("unknown sample format");
    }
}

// The audio of containers FFmpeg demuxes: the best audio stream, decoded and converted
// to interleaved doubles at its own rate and channel count.
class TFfmpegReader final : public TSourceReader {
public:
    TFfmpegReader(const char* formatName, const char* demuxers)
        : formatName_(formatName), demuxers_(demuxers) {}
    ~TFfmpegReader() override {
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

    size_t Read(double* samples, size_t count) override { return ReadFrames(samples, count); }
    size_t ReadInt16(int16_t* samples, size_t count) override { return ReadFrames(samples, count); }
    int64_t Position() const override { return position_; }
    int64_t Size() const override { return size_; }
    std::string FormatName() const override { return formatName_; }

private:
    template <typename TOut> size_t ReadFrames(TOut* samples, size_t count) {
        const size_t channels = static_cast<size_t>(Channels());
        size_t frames = 0;
        while (frames < count) {
            if (taken_ == available_ && !DecodeNext())
                break;
            const size_t n = std::min(count - frames, available_ - taken_);
            CopyFrames(*frame_, taken_, n, samples + frames * channels);
            taken_ += n;
            frames += n;
        }
        position_ += static_cast<int64_t>(frames);
        return frames;
    }

    bool OpenDecoder(const AVCodec* codec, const AVStream* stream) {
        decoder_ = avcodec_alloc_context3(codec);
        if (!decoder_)
            return false;
        // Decoders that can (True Audio) decode several frames at once on the free cores,
        // as FFmpeg's own tool does; the samples are the same.
        decoder_->thread_count = 0;
        if (avcodec_parameters_to_context(decoder_, stream->codecpar) < 0 ||
            avcodec_open2(decoder_, codec, nullptr) < 0)
            return false;
        if (Channels() < 1 || decoder_->sample_rate <= 0)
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

    // Decodes the next frame into frame_; false at the end of the stream.
    bool DecodeNext() {
        for (;;) {
            const int received = avcodec_receive_frame(decoder_, frame_);
            if (received == 0)
                return TakeFrame();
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

    bool TakeFrame() {
        if (frame_->ch_layout.nb_channels != Channels() || frame_->sample_rate != decoder_->sample_rate ||
            frame_->format != decoder_->sample_fmt)
            ThrowDecodeError("audio stream changes its format");
        available_ = static_cast<size_t>(frame_->nb_samples);
        taken_ = 0;
        return true;
    }

    const char* formatName_;
    std::string demuxers_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* decoder_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    int stream_ = -1;
    // Frames of frame_ delivered so far, and in all.
    size_t taken_ = 0;
    size_t available_ = 0;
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
