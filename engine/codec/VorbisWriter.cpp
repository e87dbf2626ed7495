/*
 * Encodes a job's 16-bit interleaved source as an Ogg Vorbis stream through libvorbis.
 * EncodeVorbis drives one TVorbisStream in a fixed order. Configure sets up the encoder and the
 * Ogg stream, and WriteHeaders puts out the three header packets. Analyse then feeds each source
 * block and writes whatever pages are ready. Finish marks the end of input and drains the rest.
 * Pages go to the job's output as soon as libvorbis and libogg produce them.
 */
#include "engine/codec/Writers.h"

#include "engine/shell/Errors.h"

#include <vorbis/vorbisenc.h>

#include <utility>

namespace tq {
namespace {

// libvorbis's encoder state, torn down in the reverse order of its set-up.
class TVorbisStream {
public:
    TVorbisStream() {
        vorbis_info_init(&info_);
        vorbis_comment_init(&comment_);
    }
    // The dsp, block and Ogg states exist only once Configure has succeeded, so started_ guards
    // their clearing; info and comment were set up in the constructor and are always cleared.
    ~TVorbisStream() {
        if (started_) {
            ogg_stream_clear(&ogg_);
            vorbis_block_clear(&block_);
            vorbis_dsp_clear(&dsp_);
        }
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
    }
    TVorbisStream(const TVorbisStream&) = delete;
    TVorbisStream& operator=(const TVorbisStream&) = delete;

    void Configure(const TVorbisSettings& settings, int channels, uint32_t rate) {
        // A refused setting throws before started_ is set, so the destructor then clears only info
        // and comment.
        if (InitEncoder(settings, channels, static_cast<long>(rate)) != 0)
            throw TError(TErrorKind::Unsupported, "The Vorbis encoder does not take these settings");
        vorbis_analysis_init(&dsp_, &info_);
        vorbis_block_init(&dsp_, &block_);
        ogg_stream_init(&ogg_, 0);
        started_ = true;
    }

    void WriteHeaders(TStream& output) {
        ogg_packet identification, comments, codebooks;
        vorbis_analysis_headerout(&dsp_, &comment_, &identification, &comments, &codebooks);
        ogg_stream_packetin(&ogg_, &identification);
        ogg_stream_packetin(&ogg_, &comments);
        ogg_stream_packetin(&ogg_, &codebooks);
        ogg_page page;
        // Flushing forces out every pending header packet, even on a short page, so the first
        // audio packet starts on a fresh page.
        while (ogg_stream_flush(&ogg_, &page) != 0)
            WritePage(output, page);
    }

    void Analyse(std::span<const int16_t> samples, int channels, TStream& output) {
        // Integer division drops any trailing partial frame: 4411 samples over 2 channels give
        // 2205 frames.
        const int frames = static_cast<int>(samples.size()) / channels;
        float** buffer = vorbis_analysis_buffer(&dsp_, frames);
        // One channel per pass, scaled by a power of two (exact, so the same floats as a
        // division): the loop vectorises.
        constexpr float kScale = 1.0f / 32768.0f;
        // The samples are deinterleaved into libvorbis's per-channel buffers. With 2 channels,
        // channel 1 reads samples 1, 3, 5 and so on, and -32768 becomes -1.0.
        for (int c = 0; c < channels; ++c) {
            float* out = buffer[c];
            const int16_t* in = samples.data() + c;
            for (int i = 0; i < frames; ++i)
                out[i] = static_cast<float>(in[static_cast<size_t>(i) * static_cast<size_t>(channels)]) * kScale;
        }
        vorbis_analysis_wrote(&dsp_, frames);
        Drain(output);
    }

    void Finish(TStream& output) {
        // Writing zero frames tells libvorbis the input has ended, so its last blocks come out and
        // the final page is flushed.
        vorbis_analysis_wrote(&dsp_, 0);
        Drain(output);
    }

private:
    // Managed bit rates when any is set (minimum and maximum put in order), else quality.
    int InitEncoder(const TVorbisSettings& settings, int channels, long rate) {
        if (settings.NominalBitRate == 0 && settings.MinimumBitRate == 0 && settings.MaximumBitRate == 0)
            return vorbis_encode_init_vbr(&info_, channels, rate, static_cast<float>(settings.Compression));
        // Step 0 means not set and becomes -1, which vorbis_encode_init takes as no limit. If the
        // minimum step gives 192000 and the maximum gives 128000, they are swapped.
        const auto bitRate = [](int step) { return step == 0 ? -1L : static_cast<long>(kVorbisBitRates[step]); };
        long minimum = bitRate(settings.MinimumBitRate);
        long maximum = bitRate(settings.MaximumBitRate);
        if (minimum > 0 && maximum > 0 && minimum > maximum)
            std::swap(minimum, maximum);
        return vorbis_encode_init(&info_, channels, rate, maximum, bitRate(settings.NominalBitRate), minimum);
    }

    void Drain(TStream& output) {
        // Bit-rate management can hold packets back, so each ready block is flushed in a loop.
        // Only full pages are written here; the rest waits for more data or Finish.
        while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
            vorbis_analysis(&block_, nullptr);
            vorbis_bitrate_addblock(&block_);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp_, &packet) != 0) {
                ogg_stream_packetin(&ogg_, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&ogg_, &page) != 0)
                    WritePage(output, page);
            }
        }
    }

    static void WritePage(TStream& output, const ogg_page& page) {
        output.WriteBuffer(page.header, page.header_len);
        output.WriteBuffer(page.body, page.body_len);
    }

    vorbis_info info_{};
    vorbis_comment comment_{};
    vorbis_dsp_state dsp_{};
    vorbis_block block_{};
    ogg_stream_state ogg_{};
    bool started_ = false;
};

} // namespace

void EncodeVorbis(TEncodeJob& job) {
    TVorbisStream stream;
    stream.Configure(job.Settings.Vorbis, job.Source.Channels(), job.Source.Rate());
    stream.WriteHeaders(job.Output);
    // Next returns an empty block at the end of the source.
    for (auto block = job.Source.Next(); !block.empty(); block = job.Source.Next())
        stream.Analyse(block, job.Source.Channels(), job.Output);
    stream.Finish(job.Output);
}

} // namespace tq
