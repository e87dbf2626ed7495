#include "engine/codec/AcmErrors.h"
#include "engine/codec/BackEnd.h"
#include "engine/codec/Codec.h"
#include "engine/codec/DocumentModel.h"
#include "engine/codec/RiffStreams.h"
#include "engine/diagnostics/Capture.h"
#include "engine/diagnostics/EventLog.h"

namespace tq {
namespace {

// The reader way moves this much decoded audio per step.
constexpr size_t kPumpBytes = 2048;

// An encoding that pads its last block decodes the padding too; a "fact" count no
// larger than what was decoded gives the true length (0 is a count never filled in).
void DropBlockPadding(TStream& store, const TdeRIFFAudioReader& reader, int channels) {
    const auto fact = reader.FactFrames();
    if (!fact || *fact == 0 || !NeedsFactLength(reader.Format()))
        return;
    const int64_t size = static_cast<int64_t>(*fact) * 2 * channels;
    if (size < store.Size())
        store.SetSize(size);
}

} // namespace

int Tcodec::DecodeViaACM(TProgressSink& progress) {
    TCaptureSuspension suspension;
    int result = kDecodeOk;
    try {
        THandleStream file(FileName, fmOpenRead | fmShareDenyNone);
        TdeRIFFAudioReader reader(file);
        const TdeWaveFormat& source = reader.Format();
        if (!FormatUsable(source))
            throw EACMAudioReadError(kInvalidFileFormat);
        const int channels = DocumentChannels(source.Channels());
        readConverter.FormatIn = source;
        SetPCMTarget(channels, source.SamplesPerSec());
        // A later WAVE save writes the source's format unless the user picks another.
        writeConverter.FormatOut = source;
        SourceChannels = source.Channels();
        DocData.ChannelMode = channels == 2 ? 1 : 0;
        DocData.SampleRate = static_cast<int32_t>(source.SamplesPerSec());
        DocData.BitsPerSample = 16;
        DocData.FormatName = "(WAVE) " + EncodingName(source);
        CreateStore();
        TdeSubStream& data = reader.GetDataStream(0);
        readConverter.OutputStream = store_.get();
        readConverter.OnAudioConverted = [&](const uint8_t*, size_t, bool& abort) {
            progress.Step(data.Position(), data.Size());
            progress.ProcessMessages();
            if (progress.Cancelled())
                abort = true;
        };
        readConverter.Activate();
        readConverter.Convert(data);
        DropBlockPadding(*store_, reader, channels);
        if (progress.Cancelled())
            result = kDecodeCancelled;
    } catch (const std::exception&) {
        result = kDecodeFailed;
    }
    readConverter.SetActive(false);
    readConverter.OutputStream = nullptr;
    readConverter.OnAudioConverted = nullptr;
    if (result != kDecodeOk) {
        DeleteStore();
        return result;
    }
    CodecType = TCodecType::ctWaveZovure;
    AddLine(std::string("codec type: ") + CodecTypeName(CodecType));
    return result;
}

int Tcodec::DecodeWithReader(TProgressSink& progress) {
    if (!PrepareInput())
        return kDecodeFailed;
    TCaptureSuspension suspension;
    try {
        const int channels = DocumentChannels(reader_->Channels());
        SetPCMTarget(channels, reader_->SampleRate());
        SourceChannels = reader_->Channels();
        DocData.ChannelMode = channels == 2 ? 1 : 0;
        DocData.SampleRate = static_cast<int32_t>(reader_->SampleRate());
        DocData.BitsPerSample = 16;
        DocData.FormatName = reader_->FormatName();
        CreateStore();
        const int result = PumpToStore(progress);
        if (result == kDecodeOk) {
            CodecType = fileFormat_->ReaderType;
            AddLine(std::string("codec type: ") + CodecTypeName(CodecType));
        }
        reader_.reset();
        return result;
    } catch (const std::exception&) {
        reader_.reset();
        DeleteStore();
        return kDecodeFailed;
    }
}

int Tcodec::PumpToStore(TProgressSink& progress) {
    const int inChannels = reader_->Channels();
    const int outChannels = DocumentChannels(inChannels);
    const TChannelMix mix(inChannels, outChannels, reader_->ChannelMask());
    const size_t frames = kPumpBytes / (2 * static_cast<size_t>(outChannels));
    std::vector<double> in(frames * static_cast<size_t>(inChannels));
    std::vector<double> mixed(static_cast<size_t>(outChannels));
    std::vector<uint8_t> out;
    out.reserve(kPumpBytes);
    for (;;) {
        const size_t got = reader_->Read(in.data(), frames);
        if (got == 0)
            break;
        out.clear();
        for (size_t frame = 0; frame < got; ++frame) {
            mix.Mix(in.data() + frame * static_cast<size_t>(inChannels), mixed.data());
            for (double sample : mixed)
                Append16(out, ToInt16(sample));
        }
        store_->WriteBuffer(out.data(), static_cast<int64_t>(out.size()));
        // Progress only when the decoder knows its size.
        if (reader_->Size() > 0)
            progress.Step(reader_->Position(), reader_->Size());
        progress.ProcessMessages();
        if (progress.Cancelled()) {
            DeleteStore();
            return kDecodeCancelled;
        }
    }
    return kDecodeOk;
}

} // namespace tq
