/*
 * Fills the document's sample store from FileName in one of two ways. A RIFF WAVE file goes
 * through the read converter (DecodeViaACM). Any other source goes through reader_, whose frames
 * are mixed to the document's channels and written as 16-bit samples (DecodeWithReader and
 * PumpToStore). Each way first copies the source's format into DocData, SourceDefaults and the
 * converters, then fills the store while polling progress for a cancel. A failed or cancelled
 * decode deletes the store, and every store write passes through OnStore so that a store error is
 * kept apart from the input's own failure.
 */
#include "engine/codec/AcmErrors.h"
#include "engine/codec/BackEnd.h"
#include "engine/codec/Codec.h"
#include "engine/codec/DocumentModel.h"
#include "engine/codec/RiffStreams.h"
#include "engine/diagnostics/Capture.h"
#include "engine/diagnostics/EventLog.h"
#include "engine/shell/Errors.h"

#include <algorithm>
#include <vector>

namespace tq {
namespace {

// The reader way moves this much decoded audio per step.
constexpr size_t kPumpBytes = 2048;
// The store is written in batches of this much: one system call per step would
// cost more than the decoding of some formats.
constexpr size_t kStoreBatchBytes = 64 * 1024;

// An encoding that pads its last block decodes the padding too; "fact" tells what is real.
void DropBlockPadding(TStream& store, const TdeRIFFAudioReader& reader, int channels) {
    // The store holds 16-bit samples, so a frame is two bytes a channel; for stereo a 4000-byte
    // store is 1000 frames, and if the fact count allows only 990 the store is cut to 3960 bytes,
    // while a count of 1000 or more leaves it whole.
    const int64_t frameBytes = 2 * channels;
    const int64_t size = FramesWithinFact(reader.Format(), reader.FactFrames(), store.Size() / frameBytes) * frameBytes;
    if (size < store.Size())
        store.SetSize(size);
}

} // namespace

// The store's errors (a full temp disk, a file-size limit) say nothing about the input:
// they are kept, to be reported instead of the cannot-decode message.
template <typename TWork> void Tcodec::OnStore(TWork&& work) {
    // Only a TError is recorded; the exception is rethrown either way, so the decode's own catch
    // still ends it as a failure.
    try {
        work();
    } catch (const TError& error) {
        storeError_ = error.what();
        throw;
    }
}

void Tcodec::AdoptConversionSource(const TdeWaveFormat& source) {
    const int channels = DocumentChannels(source.Channels());
    readConverter.FormatIn = source;
    SetPCMTarget(channels, source.SamplesPerSec());
    // A later WAVE save writes the source's format unless the user picks another.
    writeConverter.FormatOut = source;
    SourceChannels = source.Channels();
    SourceDefaults = {};
    SourceDefaults.Channels = channels;
    SourceDefaults.SampleRate = source.SamplesPerSec();
    // A nominal rate from the stated sample width: 44100 Hz stereo at 16 bits gives 1411200.
    SourceDefaults.BitRate = source.SamplesPerSec() * source.Channels() * source.BitsPerSample();
    DocData.ChannelMode = channels == 2 ? 1 : 0;
    DocData.SampleRate = static_cast<int32_t>(source.SamplesPerSec());
    DocData.BitsPerSample = 16;
    DocData.FormatName = "(WAVE) " + EncodingName(source);
}

void Tcodec::AdoptReaderSource() {
    const int channels = DocumentChannels(reader_->Channels());
    SetPCMTarget(channels, reader_->SampleRate());
    SourceChannels = reader_->Channels();
    SourceDefaults = {};
    SourceDefaults.Channels = channels;
    SourceDefaults.SampleRate = reader_->SampleRate();
    SourceDefaults.BitRate =
        reader_->SampleRate() * static_cast<uint32_t>(reader_->Channels() * reader_->BitsPerSample());
    // Called after the generic values are set, so the reader may override them.
    reader_->SuggestDefaults(SourceDefaults);
    DocData.ChannelMode = channels == 2 ? 1 : 0;
    DocData.SampleRate = static_cast<int32_t>(reader_->SampleRate());
    DocData.BitsPerSample = 16;
    DocData.FormatName = reader_->FormatName();
}

void Tcodec::ConvertData(const THandleStream& file, TdeSubStream& data, int64_t dataStart, TProgressSink& progress) {
    // Equal formats need no conversion: the data chunk's bytes go to the store piece by piece,
    // each piece found in the file at dataStart plus its offset.
    if (readConverter.FormatIn == readConverter.FormatOut)
        return CopyInPieces(data.Size(), progress, [&](int64_t offset, int64_t count) {
            OnStore([&] { store_->CopyRangeFrom(file, dataStart + offset, count); });
        });
    // The callback refers to locals of this call, so DecodeViaACM clears it once conversion ends;
    // a cancel sets abort, and a store error throws out of the callback.
    readConverter.OnAudioConverted = [&](const uint8_t* block, size_t size, bool& abort) {
        OnStore([&] { store_->WriteBuffer(block, static_cast<int64_t>(size)); });
        progress.Step(data.Position(), data.Size());
        progress.ProcessMessages();
        if (progress.Cancelled())
            abort = true;
    };
    readConverter.Activate();
    readConverter.Convert(data);
}

bool Tcodec::ReadWhereTheyLie(const THandleStream& file, TdeRIFFAudioReader& reader, int channels) {
    if (!ReadInPlace || readConverter.FormatIn != readConverter.FormatOut)
        return false;
    // The frames a store would keep: whole ones, within the "fact" count.
    const int64_t frameBytes = 2 * channels;
    const int64_t frames =
        FramesWithinFact(reader.Format(), reader.FactFrames(), reader.GetDataStream(0).Size() / frameBytes);
    const TFileWindow samples{reader.DataStart(), frames * frameBytes};
    // A data chunk that claims more than the file holds falls back to a copied store.
    if (samples.Start + samples.Length > file.Size())
        return false;
    store_ = std::make_unique<TtqFileStream>(FileName, samples);
    DocData.Store = store_.get();
    return true;
}

int Tcodec::DecodeViaACM(TProgressSink& progress) {
    TCaptureSuspension suspension;
    int result = kDecodeOk;
    try {
        THandleStream file(FileName, fmOpenRead | fmShareDenyNone);
        TdeRIFFAudioReader reader(file);
        const TdeWaveFormat& source = reader.Format();
        if (!FormatUsable(source))
            throw EACMAudioReadError(kInvalidFileFormat);
        AdoptConversionSource(source);
        if (!ReadWhereTheyLie(file, reader, DocumentChannels(source.Channels()))) {
            OnStore([this] { CreateStore(); });
            ConvertData(file, reader.GetDataStream(0), reader.DataStart(), progress);
            // Trimming follows the conversion, which decodes a padded last block in full.
            OnStore([&] { DropBlockPadding(*store_, reader, DocumentChannels(source.Channels())); });
        }
        if (progress.Cancelled())
            result = kDecodeCancelled;
    } catch (const std::exception&) {
        result = kDecodeFailed;
    }
    // Reset on every outcome, so the converter does not keep a callback that refers to this call's
    // locals.
    readConverter.SetActive(false);
    readConverter.OnAudioConverted = nullptr;
    // A failed or cancelled decode, including one stopped midway, leaves no store file.
    if (result != kDecodeOk) {
        DeleteStore();
        return result;
    }
    CodecType = TCodecType::ctWaveZovure;
    AddLine(std::string("codec type: ") + CodecTypeName(CodecType));
    return result;
}

int Tcodec::DecodeWithReader(TProgressSink& progress) {
    // reader_ and fileFormat_ are used below on the premise that a successful PrepareInput has set
    // them.
    if (!PrepareInput())
        return kDecodeFailed;
    TCaptureSuspension suspension;
    try {
        AdoptReaderSource();
        OnStore([this] { CreateStore(); });
        // On a cancel PumpToStore has already deleted the store, and CodecType stays unchanged.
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
    // Frames per step, so one step's output fits kPumpBytes: stereo gives 2048 / 4 = 512 frames,
    // three channels 2048 / 6 = 341.
    const size_t frames = kPumpBytes / (2 * static_cast<size_t>(outChannels));
    std::vector<double> in(frames * static_cast<size_t>(inChannels));
    std::vector<double> mixed(frames * static_cast<size_t>(outChannels));
    // Room for a full batch plus one step: filled stays below 32768 samples until a flush, and a
    // step adds at most 1024, so 33792 samples suffice.
    std::vector<int16_t> out((kStoreBatchBytes + kPumpBytes) / 2);
    size_t filled = 0;
    const auto flush = [&] {
        OnStore([&] { store_->WriteBuffer(out.data(), static_cast<int64_t>(filled * 2)); });
        filled = 0;
    };
    for (;;) {
        // Equal channel counts go to the store as the reader delivers them.
        const size_t got = inChannels == outChannels ? reader_->ReadInt16(out.data() + filled, frames)
                                                     : reader_->Read(in.data(), frames);
        if (got == 0)
            break;
        const size_t count = got * static_cast<size_t>(outChannels);
        // Otherwise the reader's samples are mixed in doubles and converted to 16 bits straight
        // into the batch, after what is already filled.
        if (inChannels != outChannels) {
            mix.Mix(in.data(), mixed.data(), got);
            std::transform(mixed.begin(), mixed.begin() + static_cast<std::ptrdiff_t>(count),
                           out.begin() + static_cast<std::ptrdiff_t>(filled), ToInt16);
        }
        filled += count;
        if (filled * 2 >= kStoreBatchBytes)
            flush();
        // Progress only when the decoder knows its size.
        if (reader_->Size() > 0)
            progress.Step(reader_->Position(), reader_->Size());
        progress.ProcessMessages();
        // Samples still waiting in the batch are dropped along with the store.
        if (progress.Cancelled()) {
            DeleteStore();
            return kDecodeCancelled;
        }
    }
    flush();
    return kDecodeOk;
}

} // namespace tq
