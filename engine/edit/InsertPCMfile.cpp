/*
 * Inserts a decoded sound file at the cursor as a history step. Decode reads the file with
 * libsndfile block by block, maps its channels to the document's count, and resamples through soxr
 * when the rates differ. It writes the result as raw 16-bit samples to the undo file. Redo inserts
 * that file's whole frames into the store, and Undo removes them, keeping the file for the next
 * redo.
 */
#include "engine/edit/Operations.h"

#include "engine/document/TqStreams.h"
#include "engine/shell/Errors.h"

#include <sndfile.h>
#include <soxr.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace tq {
namespace {

struct TSndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
struct TSoxrDeleter {
    void operator()(soxr_t resampler) const { soxr_delete(resampler); }
};

// Frames of the file's layout to the document's channel count.
void ToDocumentChannels(const std::vector<int16_t>& in, int inChannels, int64_t frames, int outChannels,
                        std::vector<int16_t>& out) {
    out.resize(static_cast<size_t>(frames * outChannels));
    for (int64_t i = 0; i < frames; ++i) {
        const int16_t left = in[static_cast<size_t>(i * inChannels)];
        // A mono file feeds its one sample to both sides; channels past the second are ignored.
        const int16_t right = inChannels > 1 ? in[static_cast<size_t>(i * inChannels + 1)] : left;
        if (outChannels == 1)
            out[static_cast<size_t>(i)] = static_cast<int16_t>(MeanRoundedToEven(left, right));
        else {
            out[static_cast<size_t>(2 * i)] = left;
            out[static_cast<size_t>(2 * i + 1)] = right;
        }
    }
}

} // namespace

TInsertPCMfile::TInsertPCMfile(const TDocumentState& document, std::filesystem::path waveFile)
    : TOperation(document, "PCM Insert"), waveFile_(std::move(waveFile)) {}

void TInsertPCMfile::Decode(const TtqAudiodata& data) {
    SF_INFO info{};
    std::unique_ptr<SNDFILE, TSndfileCloser> in(sf_open(waveFile_.c_str(), SFM_READ, &info));
    if (!in)
        throw TError(TErrorKind::Io, FormatMessage("Cannot open file \"%s\". %s", {waveFile_.string(), sf_strerror(nullptr)}));
    const int channels = Channels(data);
    std::unique_ptr<soxr, TSoxrDeleter> resampler;
    // No resampler is made when the rates agree or the document has no rate; samples then pass
    // straight to the file.
    if (info.samplerate != data.SampleRate && data.SampleRate > 0) {
        soxr_error_t error = nullptr;
        const soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
        // soxr's quick quality preset, with no extra flags.
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_QQ, 0);
        resampler.reset(soxr_create(info.samplerate, data.SampleRate, static_cast<unsigned>(channels), &error, &io,
                                    &quality, nullptr));
        if (error)
            throw TError(TErrorKind::Unsupported, std::string("Cannot resample the speech: ") + error);
    }
    THandleStream out(UndoFileName, fmCreate);
    // block holds each read in the file's own channel layout; frames holds the same frames in the
    // document's layout.
    std::vector<int16_t> block(static_cast<size_t>(kBlockFrames * info.channels));
    std::vector<int16_t> frames;
    // The output buffer holds 16 times a block of the document's frames; a call that consumes only
    // part of its input is repeated with the rest.
    std::vector<int16_t> resampled(static_cast<size_t>(kBlockFrames * 16 * channels));
    TBlockProgress progress(Progress, info.frames / kBlockFrames, -1);
    auto write = [&](const int16_t* values, size_t count) {
        if (!resampler) {
            // Without resampling, count frames times channels times two bytes are written as they
            // are.
            out.Write(values, static_cast<int64_t>(count * channels * 2));
            return;
        }
        // A null input flushes what the resampler still holds.
        for (;;) {
            size_t used = 0;
            size_t produced = 0;
            soxr_process(resampler.get(), values, count, &used, resampled.data(), resampled.size() / channels,
                         &produced);
            out.Write(resampled.data(), static_cast<int64_t>(produced * channels * 2));
            // Input advances by the frames soxr consumed until none is left; a flush call repeats
            // until soxr produces nothing.
            if (values) {
                values += used * channels;
                count -= used;
                if (count == 0)
                    break;
            } else if (produced == 0) {
                break;
            }
        }
    };
    for (;;) {
        // The file's samples are read as 16-bit values whatever their stored format; a count of
        // zero or less ends the read.
        const sf_count_t n = sf_readf_short(in.get(), block.data(), kBlockFrames);
        if (n <= 0)
            break;
        progress.Step();
        ToDocumentChannels(block, info.channels, n, channels, frames);
        write(frames.data(), static_cast<size_t>(n));
    }
    if (resampler)
        write(nullptr, 0);
}

void TInsertPCMfile::Execute(const TtqAudiodata& data) {
    ReserveUndoFiles();
    Decode(data);
    Redo(data);
}

void TInsertPCMfile::Redo(const TtqAudiodata& data) {
    THandleStream samples(UndoFileName, fmOpenRead | fmShareDenyNone);
    const int f = FrameBytes(data);
    // Only whole frames are inserted: a 1001-byte file in a stereo document gives 1000 bytes, 250
    // frames.
    InsertedBytes = samples.Size() - samples.Size() % f;
    InsertFromStream(*data.Store, samples, InsertedBytes, CursorPos * f);
    Done();
}

void TInsertPCMfile::Undo(const TtqAudiodata& data) {
    // InsertedBytes, taken on the last redo, sets how much is removed at the cursor.
    DeleteSavedBytes(*data.Store, InsertedBytes, CursorPos * FrameBytes(data), UndoFileName);
    Done();
}

void TInsertPCMfile::Save(TStepRecord& record) const {
    TOperation::Save(record);
    record.SetInt("InsertedBytes", InsertedBytes);
    record.SetPath("WaveFile", waveFile_);
}

void TInsertPCMfile::Load(const TStepRecord& record) {
    TOperation::Load(record);
    InsertedBytes = record.Int("InsertedBytes");
    waveFile_ = record.Path("WaveFile");
}

} // namespace tq
