#include "engine/codec/AcmErrors.h"
#include "engine/codec/BackEnd.h"
#include "engine/codec/Codec.h"
#include "engine/codec/DocumentModel.h"
#include "engine/codec/RiffStreams.h"
#include "engine/diagnostics/Capture.h"

#include <vector>

namespace tq {
namespace {

// Linear and companded encodings hold one frame per block, so the data chunk's length
// tells the frames; compressed blocks have to be decoded to tell them.
bool OneFramePerBlock(const TdeWaveFormat& format) {
    return format.BitsPerSample() > 0 && format.BlockAlign() * 8 == format.BitsPerSample() * format.Channels();
}

// Leaves the read converter idle however the count ends.
struct TConverterReset {
    TdeAudioConvertor& Converter;
    ~TConverterReset() {
        Converter.SetActive(false);
        Converter.OnAudioConverted = nullptr;
    }
};

} // namespace

int64_t Tcodec::ConvertedFrames(TdeRIFFAudioReader& reader, TProgressSink& progress) {
    const TdeWaveFormat& source = reader.Format();
    if (OneFramePerBlock(source))
        return reader.DataSize() / source.BlockAlign();
    int64_t bytes = 0;
    TdeSubStream& data = reader.GetDataStream(0);
    readConverter.OnAudioConverted = [&](const uint8_t*, size_t size, bool& abort) {
        bytes += static_cast<int64_t>(size);
        progress.Step(data.Position(), data.Size());
        progress.ProcessMessages();
        abort = progress.Cancelled();
    };
    const TConverterReset reset{readConverter};
    readConverter.Activate();
    readConverter.Convert(data);
    if (progress.Cancelled())
        return -1;
    return FramesWithinFact(source, reader.FactFrames(), bytes / (2 * DocumentChannels(source.Channels())));
}

int64_t Tcodec::ReaderFrames(TProgressSink& progress) {
    if (reader_->Size() > 0)
        return reader_->Size();
    // A stream that does not state its length is counted by decoding it.
    constexpr size_t kBlockFrames = 4096;
    std::vector<double> block(kBlockFrames * static_cast<size_t>(reader_->Channels()));
    int64_t frames = 0;
    while (const size_t got = reader_->Read(block.data(), kBlockFrames)) {
        frames += static_cast<int64_t>(got);
        progress.ProcessMessages();
        if (progress.Cancelled())
            return -1;
    }
    return frames;
}

int64_t Tcodec::ProbeFile(TProgressSink& progress) {
    const TFileFormat* format = FindFileFormat(FileName);
    if (!format)
        return -1;
    TCaptureSuspension suspension;
    if (format->ConversionChainFirst) {
        try {
            THandleStream file(FileName, fmOpenRead | fmShareDenyNone);
            TdeRIFFAudioReader reader(file);
            if (!FormatUsable(reader.Format()))
                throw EACMAudioReadError(kInvalidFileFormat);
            AdoptConversionSource(reader.Format());
            CodecType = TCodecType::ctWaveZovure;
            return ConvertedFrames(reader, progress);
        } catch (const std::exception&) {
            // As when decoding: the generic reader gets its turn.
        }
    }
    if (!PrepareInput()) {
        ReportDecodeFailure();
        return -1;
    }
    AdoptReaderSource();
    CodecType = fileFormat_->ReaderType;
    try {
        const int64_t frames = ReaderFrames(progress);
        reader_.reset();
        return frames;
    } catch (const std::exception&) {
        reader_.reset();
        ReportDecodeFailure();
        return -1;
    }
}

} // namespace tq
