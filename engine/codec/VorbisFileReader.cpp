#include "engine/codec/SourceReaders.h"

#include <array>
#include <vorbis/vorbisfile.h>

namespace tq {
namespace {

// Vorbis orders surround channels its own way; the document model reads WAVE order.
// Rows are the channel counts 3 to 8: for each WAVE position, the Vorbis channel.
constexpr std::array<std::array<int, 8>, 6> kWaveOrder = {{
    {0, 2, 1},                // FL FR FC
    {0, 1, 2, 3},             // FL FR BL BR
    {0, 2, 1, 3, 4},          // FL FR FC BL BR
    {0, 2, 1, 5, 3, 4},       // FL FR FC LFE BL BR
    {0, 2, 1, 6, 5, 3, 4},    // FL FR FC LFE BC SL SR
    {0, 2, 1, 7, 5, 6, 3, 4}, // FL FR FC LFE BL BR SL SR
}};

class TVorbisFileReader final : public TSourceReader {
public:
    ~TVorbisFileReader() override {
        if (open_)
            ov_clear(&file_);
    }

    bool Open(const std::filesystem::path& fileName) override {
        open_ = ov_fopen(fileName.c_str(), &file_) == 0;
        if (!open_)
            return false;
        info_ = ov_info(&file_, -1);
        if (!info_ || info_->channels < 1 || info_->rate <= 0)
            return false;
        const ogg_int64_t total = ov_pcm_total(&file_, -1);
        size_ = total > 0 ? total : 0;
        return true;
    }
    int Channels() const override { return info_->channels; }
    uint32_t SampleRate() const override { return static_cast<uint32_t>(info_->rate); }

    size_t Read(double* samples, size_t count) override {
        float** pcm = nullptr;
        int section = 0;
        const long frames = ov_read_float(&file_, &pcm, static_cast<int>(count), &section);
        if (frames < 0)
            ThrowDecodeError("damaged Vorbis stream");
        // A chained stream whose next link has another layout cannot continue this document.
        const vorbis_info* link = ov_info(&file_, section);
        if (frames > 0 && (!link || link->channels != info_->channels || link->rate != info_->rate))
            ThrowDecodeError("Vorbis stream changes its format");
        const int channels = info_->channels;
        for (long frame = 0; frame < frames; ++frame)
            for (int c = 0; c < channels; ++c)
                samples[frame * channels + c] = pcm[SourceChannel(c)][frame];
        position_ += frames;
        return static_cast<size_t>(frames);
    }
    int64_t Position() const override { return position_; }
    int64_t Size() const override { return size_; }
    std::string FormatName() const override { return "Vorbis"; }
    void SuggestDefaults(TSourceDefaults& defaults) const override {
        defaults.VorbisNominal =
            static_cast<int32_t>(info_->bitrate_nominal > 0 ? info_->bitrate_nominal : 0);
        defaults.VorbisMinimum = static_cast<int32_t>(info_->bitrate_lower > 0 ? info_->bitrate_lower : 0);
        defaults.VorbisMaximum = static_cast<int32_t>(info_->bitrate_upper > 0 ? info_->bitrate_upper : 0);
    }

private:
    int SourceChannel(int waveChannel) const {
        const int channels = info_->channels;
        return channels >= 3 && channels <= 8
                   ? kWaveOrder[static_cast<size_t>(channels - 3)][static_cast<size_t>(waveChannel)]
                   : waveChannel;
    }

    OggVorbis_File file_{};
    bool open_ = false;
    vorbis_info* info_ = nullptr;
    int64_t size_ = 0;
    int64_t position_ = 0;
};

} // namespace

std::unique_ptr<TSourceReader> MakeVorbisFileReader() {
    return std::make_unique<TVorbisFileReader>();
}

} // namespace tq
