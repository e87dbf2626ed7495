#include "engine/codec/BackEnd.h"
#include "engine/codec/Codec.h"
#include "engine/codec/Encoder.h"
#include "engine/codec/PendingFile.h"
#include "engine/codec/RiffStreams.h"
#include "engine/codec/Tags.h"
#include "engine/codec/Writers.h"
#include "engine/diagnostics/Capture.h"
#include "engine/diagnostics/EventLog.h"
#include "engine/diagnostics/Trace.h"
#include "engine/shell/Errors.h"

#include <algorithm>
#include <optional>

namespace tq {
namespace {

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

template <typename TWork> bool Tcodec::ReportingSaveErrors(TWork&& work) {
    try {
        work();
        AddLine("File " + FileName.string() + " saved");
        return true;
    } catch (const TError& error) {
        if (error.Kind() != TErrorKind::Cancelled)
            Show(error.what());
    } catch (const std::exception& error) {
        Show(error.what());
    }
    return false;
}

bool Tcodec::SaveFile(const TtqAudiodata& data, TProgressSink& progress) {
    Trace("Tcodec.SaveFile");
    SaveData = data;
    if (IsWave(CodecType))
        return SaveWave(data, progress);
    const TWriterFormat* writer = FindWriterFormat(CodecType);
    if (!writer || !writer->Encode) {
        Show("No encoder for this format is available.");
        return false;
    }
    return SaveEncoded(*writer, data, progress);
}

// Refusals come first; the encoder then writes a pending file beside the target, which
// replaces the target only once it is complete.
bool Tcodec::SaveEncoded(const TWriterFormat& writer, const TtqAudiodata& data, TProgressSink& progress) {
    const int channels = Channels(data);
    const auto rate = static_cast<uint32_t>(data.SampleRate);
    if (const std::string refusal = writer.Refusal(Encoders, channels, rate); !refusal.empty()) {
        Show(refusal);
        return false;
    }
    TCaptureSuspension suspension;
    return ReportingSaveErrors([&] {
        TPendingFile pending(FileName, job_);
        TPcmSource source(data.Store ? data.Store->FileName() : StorePath(),
                          data.Store ? data.Store->Window() : TFileWindow{}, channels, rate, progress);
        TEncodeJob job{source, pending.Stream(), Encoders, progress, tempFolder_, TempName + ".encoder"};
        writer.Encode(job);
        // The encoded file is complete here and not yet the target.
        WriteTags(*this, pending.Path());
        pending.Commit();
    });
}

void Tcodec::ConvertStoreData(TStream& store, TdeRIFFAudioWriter& writer, TProgressSink& progress) {
    writeConverter.OnAudioConverted = [&](const uint8_t* block, size_t size, bool& abort) {
        writer.WriteData(block, static_cast<int64_t>(size));
        progress.Step(store.Position(), store.Size());
        progress.ProcessMessages();
        abort = progress.Cancelled();
    };
    store.SetPosition(0);
    writeConverter.Convert(store);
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
    const bool saved = ReportingSaveErrors([&] {
        TPendingFile pending(FileName, job_);
        {
            TdeRIFFAudioWriter writer(pending.Stream());
            writer.Format = writeConverter.FormatOut;
            TMemoryStream noStore;
            TStream& store = data.Store ? static_cast<TStream&>(*data.Store) : noStore;
            writer.FactFrames = FactFramesOf(writer.Format, store, channels);
            const auto* storeFile = dynamic_cast<const THandleStream*>(&store);
            // The store's samples in the file's own format go as they are.
            if (storeFile && writeConverter.FormatIn == writeConverter.FormatOut)
                CopyInPieces(storeFile->Size(), progress, [&](int64_t offset, int64_t count) {
                    writer.CopyData(*storeFile, offset, count);
                });
            else
                ConvertStoreData(store, writer, progress);
            if (progress.Cancelled())
                throw TError(TErrorKind::Cancelled, "Cancelled");
            writer.Complete();
        }
        pending.Commit();
    });
    writeConverter.OnAudioConverted = nullptr;
    writeConverter.SetActive(false);
    return saved;
}

} // namespace tq
