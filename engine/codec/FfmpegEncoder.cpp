/*
 * Encodes the job's 16-bit PCM source with a libavcodec encoder chosen by name. TAvWriter opens
 * the codec and then one of two outputs. The first is a libavformat muxer whose custom I/O writes
 * into the job's output stream through WritePacket and SeekOutput. The second is a caller's
 * TPacketContainer that receives the raw packets. Run pulls blocks from the source, cuts them into
 * frames of the encoder's frame size, converts each frame with FillFrame, and drains packets after
 * every frame and after the final flush. Errors thrown by the stream inside libavformat callbacks
 * are kept in TAvOutput, and Check rethrows them once the library has returned.
 */
#include "engine/codec/FfmpegEncoder.h"

#include "engine/shell/Errors.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <exception>
#include <vector>

namespace tq {
namespace {

// Size of the buffer libavformat fills before it calls WritePacket.
constexpr int kIoBufferSize = 1 << 16;
// Frames per send for encoders that take any frame size or report none.
constexpr int kVariableFrameSize = 4096;

std::string AvText(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

// The target as libavformat's output sees it; an error of the stream is kept and
// raised once the library has returned.
struct TAvOutput {
    TStream& Stream;
    std::exception_ptr Error;
};

// Exceptions must not cross the C library, so a stream failure is kept and reported to libavformat
// as EIO.
int WritePacket(void* opaque, uint8_t* buffer, int size) {
    auto* output = static_cast<TAvOutput*>(opaque);
    try {
        output->Stream.WriteBuffer(buffer, size);
        return size;
    } catch (...) {
        output->Error = std::current_exception();
        return AVERROR(EIO);
    }
}

int64_t SeekOutput(void* opaque, int64_t offset, int whence) {
    auto* output = static_cast<TAvOutput*>(opaque);
    try {
        // AVSEEK_SIZE asks for the stream's total size rather than a move.
        if (whence == AVSEEK_SIZE)
            return output->Stream.Size();
        const TSeekOrigin origins[] = {TSeekOrigin::Begin, TSeekOrigin::Current, TSeekOrigin::End};
        // whence carries SEEK_SET, SEEK_CUR or SEEK_END (0, 1 or 2) in its low bits; the mask
        // drops libavformat's flag bits such as AVSEEK_FORCE.
        return output->Stream.Seek(offset, origins[whence & 3]);
    } catch (...) {
        output->Error = std::current_exception();
        return AVERROR(EIO);
    }
}

// Interleaved 16-bit frames into a frame of the encoder's sample format.
void FillFrame(AVFrame* frame, const int16_t* samples, int channels) {
    // Total interleaved samples; for example, 1024 frames of stereo give 2048.
    const size_t count = static_cast<size_t>(frame->nb_samples) * static_cast<size_t>(channels);
    // One plane per pass over the interleaved frames: no division per sample.
    const auto planar = [&](auto plane, auto convert) {
        const auto frames = static_cast<size_t>(frame->nb_samples);
        const auto stride = static_cast<size_t>(channels);
        // Channel c's i-th sample sits at samples[c + i * channels], so in walks the buffer in
        // steps of stride.
        for (size_t c = 0; c < stride; ++c) {
            auto* out = plane(c);
            const int16_t* in = samples + c;
            for (size_t i = 0; i < frames; ++i)
                out[i] = convert(in[i * stride]);
        }
    };
    switch (frame->format) {
    case AV_SAMPLE_FMT_S16:
        std::copy(samples, samples + count, reinterpret_cast<int16_t*>(frame->data[0]));
        break;
    case AV_SAMPLE_FMT_S32:
        // Multiplying by 65536 puts the 16-bit value in the top half; for example, 1 becomes 65536
        // and -32768 becomes the 32-bit minimum.
        std::transform(samples, samples + count, reinterpret_cast<int32_t*>(frame->data[0]),
                       [](int16_t value) { return value * 65536; });
        break;
    case AV_SAMPLE_FMT_S16P:
        planar([&](size_t c) { return reinterpret_cast<int16_t*>(frame->data[c]); },
               [](int16_t value) { return value; });
        break;
    case AV_SAMPLE_FMT_FLTP:
        planar([&](size_t c) { return reinterpret_cast<float*>(frame->data[c]); },
               // A power of two: the product is the quotient exactly.
               [](int16_t value) { return static_cast<float>(value) * (1.0f / 32768.0f); });
        break;
    // A codec offering none of the four formats reaches this case on its first frame, through
    // SampleFormatFor's fallback.
    default:
        throw TError(TErrorKind::Unsupported, "The encoder takes no 16-bit or float samples");
    }
}

// The encoder's sample format that keeps 16-bit samples whole, the one FillFrame writes.
AVSampleFormat SampleFormatFor(const AVCodec* codec) {
    // A codec that lists no formats is assumed to take packed 16-bit samples.
    if (!codec->sample_fmts)
        return AV_SAMPLE_FMT_S16;
    // The outer loop sets the preference, so the first wanted format the codec offers wins,
    // whatever order the codec lists its formats in.
    for (const AVSampleFormat wanted : {AV_SAMPLE_FMT_S16, AV_SAMPLE_FMT_S16P, AV_SAMPLE_FMT_S32, AV_SAMPLE_FMT_FLTP})
        for (const AVSampleFormat* offered = codec->sample_fmts; *offered != AV_SAMPLE_FMT_NONE; ++offered)
            if (*offered == wanted)
                return wanted;
    return codec->sample_fmts[0];
}

// One encoder stream in one container, written to a TStream.
class TAvWriter {
public:
    // Into muxer's container, or with no muxer into container.
    TAvWriter(TEncodeJob& job, const char* codecName, int64_t bitRate, const char* muxer,
              TPacketContainer* container = nullptr)
        : job_(job), output_{job.Output, nullptr}, container_(container) {
        const AVCodec* codec = avcodec_find_encoder_by_name(codecName);
        if (!codec)
            throw TError(TErrorKind::Unsupported, std::string("No ") + codecName + " encoder is installed");
        OpenCodec(codec, bitRate);
        // A caller's container needs no libavformat context, stream or I/O.
        if (!container_)
            OpenContainer(muxer);
        frame_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        if (!frame_ || !packet_)
            throw std::bad_alloc();
    }
    ~TAvWriter() {
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&codec_);
        if (io_)
            av_freep(&io_->buffer);
        avio_context_free(&io_);
        avformat_free_context(format_);
    }
    TAvWriter(const TAvWriter&) = delete;
    TAvWriter& operator=(const TAvWriter&) = delete;

    void Run() {
        const int channels = job_.Source.Channels();
        const bool variable = codec_->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE;
        // Encoders with variable frame size, and those reporting no frame size, get
        // kVariableFrameSize frames per send.
        const int frameSize = codec_->frame_size > 0 && !variable ? codec_->frame_size : kVariableFrameSize;
        if (container_)
            container_->Start(frameSize);
        else
            Check(avformat_write_header(format_, nullptr));
        for (auto block = job_.Source.Next(); !block.empty(); block = job_.Source.Next()) {
            pending_.insert(pending_.end(), block.begin(), block.end());
            size_t used = 0;
            // Whole frames are cut from pending_ and the rest waits for the next block. For
            // example, with 1024-frame stereo frames (2048 samples), a 3000-sample block sends one
            // frame and keeps 952 samples.
            for (; pending_.size() - used >= static_cast<size_t>(frameSize * channels); used += frameSize * channels)
                SendFrame(pending_.data() + used, frameSize);
            pending_.erase(pending_.begin(), pending_.begin() + static_cast<ptrdiff_t>(used));
        }
        // The leftover samples become one shorter last frame.
        if (!pending_.empty())
            SendFrame(pending_.data(), static_cast<int>(pending_.size()) / channels);
        // A null frame flushes the encoder, and WritePackets then collects its delayed packets.
        Check(avcodec_send_frame(codec_, nullptr));
        WritePackets();
        if (container_) {
            container_->Finish();
            return;
        }
        Check(av_write_trailer(format_));
        // Flushing can call WritePacket again, and Check(0) rethrows any error that call kept.
        avio_flush(io_);
        Check(0);
    }

private:
    void OpenCodec(const AVCodec* codec, int64_t bitRate) {
        codec_ = avcodec_alloc_context3(codec);
        if (!codec_)
            throw std::bad_alloc();
        codec_->sample_rate = static_cast<int>(job_.Source.Rate());
        // The default layout for the channel count; for example, 2 channels give stereo.
        av_channel_layout_default(&codec_->ch_layout, job_.Source.Channels());
        codec_->sample_fmt = SampleFormatFor(codec);
        // With a time base of one sample, a frame's pts is the index of its first sample.
        codec_->time_base = {1, codec_->sample_rate};
        codec_->bit_rate = bitRate;
        Check(avcodec_open2(codec_, codec, nullptr));
    }

    void OpenContainer(const char* muxer) {
        Check(avformat_alloc_output_context2(&format_, nullptr, muxer, nullptr));
        stream_ = avformat_new_stream(format_, nullptr);
        auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
        // A write flag of 1 makes the context writable, and the opaque &output_ lets both
        // callbacks reach the job's stream.
        io_ = buffer ? avio_alloc_context(buffer, kIoBufferSize, 1, &output_, nullptr, WritePacket, SeekOutput)
                     : nullptr;
        if (!stream_ || !io_) {
            // Once io_ exists it owns buffer, and the destructor frees both; only a buffer without
            // a context is freed here.
            av_free(io_ ? nullptr : buffer);
            throw std::bad_alloc();
        }
        format_->pb = io_;
        // Marks pb as the caller's own, so libavformat does not close it.
        format_->flags |= AVFMT_FLAG_CUSTOM_IO;
        // This comes after avcodec_open2, so the stream receives the opened codec's parameters.
        Check(avcodec_parameters_from_context(stream_->codecpar, codec_));
        stream_->time_base = codec_->time_base;
    }

    void SendFrame(const int16_t* samples, int frames) {
        // frame_ is reused: unref drops the previous buffer before a fresh one for frames samples
        // is allocated.
        av_frame_unref(frame_);
        frame_->nb_samples = frames;
        frame_->format = codec_->sample_fmt;
        frame_->sample_rate = codec_->sample_rate;
        Check(av_channel_layout_copy(&frame_->ch_layout, &codec_->ch_layout));
        Check(av_frame_get_buffer(frame_, 0));
        FillFrame(frame_, samples, job_.Source.Channels());
        // pts counts the frames already sent; for example, the third 1024-frame send gets pts
        // 2048.
        frame_->pts = sent_;
        sent_ += frames;
        Check(avcodec_send_frame(codec_, frame_));
        WritePackets();
    }

    void WritePackets() {
        int result;
        while ((result = avcodec_receive_packet(codec_, packet_)) == 0) {
            if (container_) {
                // No muxer takes over the packet on this path, so it is released by hand.
                container_->Write(packet_->data, static_cast<size_t>(packet_->size));
                av_packet_unref(packet_);
                continue;
            }
            // Codec time stamps are rescaled to the stream's time base, which
            // avformat_write_header may have changed.
            av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
            packet_->stream_index = stream_->index;
            Check(av_interleaved_write_frame(format_, packet_));
        }
        // EAGAIN means the encoder wants more input, and EOF means the flush is complete; any
        // other result is an error.
        if (result != AVERROR(EAGAIN) && result != AVERROR_EOF)
            Check(result);
    }

    void Check(int result) {
        // A kept stream error comes first, since FFmpeg's own result would only say EIO.
        if (output_.Error)
            std::rethrow_exception(output_.Error);
        if (result < 0)
            throw TError(TErrorKind::Io, "The " + std::string(codec_ ? codec_->codec->long_name : "FFmpeg") +
                                             " encoder failed: " + AvText(result));
    }

    TEncodeJob& job_;
    TAvOutput output_;
    AVCodecContext* codec_ = nullptr;
    AVFormatContext* format_ = nullptr;
    AVStream* stream_ = nullptr;
    AVIOContext* io_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    TPacketContainer* container_;
    std::vector<int16_t> pending_;
    int64_t sent_ = 0;
};

} // namespace

void EncodeWithFfmpeg(TEncodeJob& job, const char* codec, const char* muxer, int64_t bitRate) {
    // A temporary writer, so every FFmpeg object is freed when the statement ends, even after a
    // throw.
    TAvWriter(job, codec, bitRate, muxer).Run();
}

void EncodeWithFfmpeg(TEncodeJob& job, const char* codec, TPacketContainer& container) {
    // A bit rate of 0 leaves the choice to the encoder.
    TAvWriter(job, codec, 0, nullptr, &container).Run();
}

} // namespace tq
