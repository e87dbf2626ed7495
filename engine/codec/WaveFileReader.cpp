/*
 * Reads WAVE, WAVE-extensible and RF64 files through libsndfile as interleaved doubles scaled to
 * ±1.0, but first refuses WAVE files holding MPEG Layer 3. Open checks the file with the RIFF
 * reader, opens it with libsndfile, and rejects other containers, channel counts and rates. Read
 * adds the frames it gets to a position, and Size reports the frame total held in info_.
 * FormatName builds a label from the container and sample subtype that libsndfile reported.
 */
#include "engine/codec/WaveFileReader.h"

#include "engine/codec/Encoding.h"
#include "engine/codec/RiffStreams.h"

#include <sndfile.h>

namespace tq {
namespace {

// MPEG audio in WAVE is the conversion chain's alone. What the chain refused is not
// decodable at the header's rate; libsndfile would follow the stream's rate instead,
// and its mpg123 prints its notes on the terminal while it looks at the data.
bool HoldsMpegAudio(const std::filesystem::path& fileName) {
    try {
        THandleStream file(fileName, fmOpenRead | fmShareDenyNone);
        // Only the format record is consulted; an extensible record gives its sub-format's tag.
        return TdeRIFFAudioReader(file).Format().EncodingTag() == kTagMpegLayer3;
    } catch (const std::exception&) {
        // A file the RIFF reader cannot parse does not count as MPEG here, so libsndfile still
        // gets its try.
        return false;
    }
}

class TWaveFileReader final : public TSourceReader {
public:
    ~TWaveFileReader() override {
        // Set by sf_open; it is closed here even when Open returned false after a successful open.
        if (file_)
            sf_close(file_);
    }

    bool Open(const std::filesystem::path& fileName) override {
        if (HoldsMpegAudio(fileName))
            return false;
        file_ = sf_open(fileName.c_str(), SFM_READ, &info_);
        if (!file_)
            return false;
        const int major = info_.format & SF_FORMAT_TYPEMASK;
        // Accepts only the three WAVE containers, 1 to kMaxChannels channels, and rates from
        // kMinRate to kMaxRate inclusive.
        if ((major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX && major != SF_FORMAT_RF64) || info_.channels < 1 ||
            info_.channels > kMaxChannels || info_.samplerate < static_cast<int>(kMinRate) ||
            info_.samplerate > static_cast<int>(kMaxRate))
            return false;
        // Asks for doubles scaled to ±1.0 whatever the stored sample type.
        sf_command(file_, SFC_SET_NORM_DOUBLE, nullptr, SF_TRUE);
        return true;
    }
    int Channels() const override { return info_.channels; }
    uint32_t SampleRate() const override { return static_cast<uint32_t>(info_.samplerate); }
    size_t Read(double* samples, size_t count) override {
        // count is in frames, so samples must have room for count × channels values.
        const sf_count_t frames = sf_readf_double(file_, samples, static_cast<sf_count_t>(count));
        position_ += frames;
        // A negative result from libsndfile is reported as no frames.
        return frames > 0 ? static_cast<size_t>(frames) : 0;
    }
    int64_t Position() const override { return position_; }
    int64_t Size() const override { return info_.frames > 0 ? info_.frames : 0; }

    // "(WAVE) " and the kind of wave the reader found.
    std::string FormatName() const override {
        const int major = info_.format & SF_FORMAT_TYPEMASK;
        const int subtype = info_.format & SF_FORMAT_SUBMASK;
        const bool extensible = major == SF_FORMAT_WAVEX;
        switch (subtype) {
        case SF_FORMAT_PCM_U8:
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_16:
        case SF_FORMAT_PCM_24:
        case SF_FORMAT_PCM_32:
            return extensible ? "(WAVE) ExtPCM" : "(WAVE) PCM";
        case SF_FORMAT_FLOAT:
        case SF_FORMAT_DOUBLE:
            return extensible ? "(WAVE) ExtIEEEFloat" : "(WAVE) IEEEFloat";
        case SF_FORMAT_IMA_ADPCM:
            return "(WAVE) DVIADPCM";
        case SF_FORMAT_MS_ADPCM:
            return "(WAVE) MSADPCM";
        // For any other subtype a plain record is labelled ACM and an extensible one Unsupported.
        default:
            return extensible ? "(WAVE) Unsupported" : "(WAVE) ACM";
        }
    }

private:
    SNDFILE* file_ = nullptr;
    SF_INFO info_{};
    int64_t position_ = 0;
};

} // namespace

std::unique_ptr<TSourceReader> MakeWaveFileReader() { return std::make_unique<TWaveFileReader>(); }

} // namespace tq
