#include "engine/codec/BackEnd.h"
#include "engine/codec/Codec.h"
#include "engine/codec/RiffStreams.h"
#include "engine/diagnostics/Capture.h"
#include "engine/diagnostics/EventLog.h"
#include "engine/diagnostics/Trace.h"
#include "engine/shell/Errors.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tq {
namespace {

// A file beside the target that becomes the target only once it is complete, so an
// encoder error, a full disk or a cancel never costs the user the existing file.
class TPendingFile {
public:
    explicit TPendingFile(const std::filesystem::path& target) : target_(target) {
        const auto folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
        std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0)
            throw TError(TErrorKind::Io,
                         FormatMessage("Cannot create file \"%s\". %s", {target.string(), SystemText(errno)}));
        // The new file gets the old one's permissions, or the usual ones for a new file.
        struct stat existing {};
        const mode_t umaskValue = ::umask(0);
        ::umask(umaskValue);
        ::fchmod(fd, ::stat(target.c_str(), &existing) == 0 ? existing.st_mode & 07777 : 0666 & ~umaskValue);
        ::close(fd);
        path_ = pattern;
    }
    ~TPendingFile() {
        if (!path_.empty())
            ::unlink(path_.c_str());
    }
    TPendingFile(const TPendingFile&) = delete;
    TPendingFile& operator=(const TPendingFile&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    void Commit() {
        if (::rename(path_.c_str(), target_.c_str()) != 0)
            throw TError(TErrorKind::Io,
                         FormatMessage("Cannot create file \"%s\". %s", {target_.string(), SystemText(errno)}));
        path_.clear();
    }

private:
    std::filesystem::path target_;
    std::filesystem::path path_;
};

bool IsWave(TCodecType type) { return type == TCodecType::ctWaveZovure || type == TCodecType::ctWaveAC; }

// The document's exact length for a "fact" chunk, for encodings that pad their last
// block; a count past 32 bits cannot be written, and the data then decodes whole.
std::optional<uint32_t> FactFramesOf(const TdeWaveFormat& format, const TStream& store, int channels) {
    const int64_t frames = store.Size() / (2 * channels);
    if (!NeedsFactLength(format) || frames > UINT32_MAX)
        return std::nullopt;
    return static_cast<uint32_t>(frames);
}

} // namespace

void Tcodec::ChooseWaveFormat(const TdeWaveFormat& format) {
    writeConverter.FormatOut = format;
    formatChosen_ = true;
}

void Tcodec::RestoreSaveChoice(const TSaveChoice& choice) {
    CodecType = choice.Type;
    writeConverter.FormatOut = choice.WaveFormat;
    formatChosen_ = choice.WaveFormatChosen;
}

// The format a WAVE save writes: the chooser's pick as chosen; a kept PCM source as
// 16-bit PCM; any other kept source in its own encoding, adapted to the document's
// channels and rate (or 16-bit PCM when the encoding cannot take them).
TdeWaveFormat Tcodec::WaveTargetFormat(int channels, uint32_t rate) const {
    const TdeWaveFormat& kept = writeConverter.FormatOut;
    if (formatChosen_)
        return kept;
    if (kept.EncodingTag() == kTagPcm)
        return PcmFormat(channels, rate, 16);
    if (kept.Channels() == channels && kept.SamplesPerSec() == rate && FormatUsable(kept))
        return kept;
    const auto adapted = AdaptFormat(kept, channels, rate);
    return adapted ? *adapted : PcmFormat(channels, rate, 16);
}

bool Tcodec::SaveFile(const TtqAudiodata& data, TProgressSink& progress) {
    Trace("Tcodec.SaveFile");
    SaveData = data;
    if (!IsWave(CodecType)) {
        Show("No encoder for this format is available.");
        return false;
    }
    return SaveWave(data, progress);
}

bool Tcodec::SaveWave(const TtqAudiodata& data, TProgressSink& progress) {
    TCaptureSuspension suspension;
    const int channels = Channels(data);
    const auto rate = static_cast<uint32_t>(data.SampleRate);
    try {
        writeConverter.FormatOut = WaveTargetFormat(channels, rate);
        writeConverter.FormatIn = PcmFormat(channels, rate, 16);
        writeConverter.Activate();
    } catch (const std::exception& error) {
        Show(error.what());
        return false;
    }
    bool saved = false;
    try {
        TPendingFile pending(FileName);
        {
            THandleStream file(pending.Path(), fmOpenReadWrite);
            TdeRIFFAudioWriter writer(file);
            writer.Format = writeConverter.FormatOut;
            TMemoryStream noStore;
            TStream& store = data.Store ? static_cast<TStream&>(*data.Store) : noStore;
            writer.FactFrames = FactFramesOf(writer.Format, store, channels);
            writeConverter.OnAudioConverted = [&](const uint8_t* block, size_t size, bool& abort) {
                writer.WriteData(block, static_cast<int64_t>(size));
                progress.Step(store.Position(), store.Size());
                progress.ProcessMessages();
                abort = progress.Cancelled();
            };
            store.SetPosition(0);
            writeConverter.Convert(store);
            if (progress.Cancelled())
                throw TError(TErrorKind::Cancelled, "Cancelled");
            writer.Complete();
        }
        pending.Commit();
        AddLine("File " + FileName.string() + " saved");
        saved = true;
    } catch (const TError& error) {
        if (error.Kind() != TErrorKind::Cancelled)
            Show(error.what());
    } catch (const std::exception& error) {
        Show(error.what());
    }
    writeConverter.OnAudioConverted = nullptr;
    writeConverter.SetActive(false);
    return saved;
}

} // namespace tq
