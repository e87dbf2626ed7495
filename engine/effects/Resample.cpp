/*
 * Changes the document's sample rate with libsoxr. Execute checks both rates, saves the whole
 * store to the undo file, writes the resampled frames to the "R" undo file and then calls Redo.
 * Replace copies such a file into the store. SetPositions takes the new rate, and Save/Load keep
 * it along with the old rate, their ratio and the view at creation.
 */
#include "engine/effects/Resample.h"

#include "engine/document/TqStreams.h"
#include "engine/shell/Errors.h"

#include <memory>
#include <soxr.h>

namespace tq {

namespace {

// Lets unique_ptr free the resampler on every exit from Resample, its throws included.
struct TSoxrDeleter {
    void operator()(soxr_t resampler) const { soxr_delete(resampler); }
};

// Sets both the unit of progress steps and the spare room in the output buffer.
constexpr int64_t kResampleBlockFrames = 2048;

} // namespace

TResample::TResample(const TDocumentState& document)
    : TRangeEffect(document, "Resample"), view_{document.ViewStart(), document.ViewEnd(),
                                                document.ZoomLevel()},
      oldRate_(document.GetData().SampleRate), newRate_(oldRate_) {}

void TResample::SetPositions(const std::vector<int>& positions) {
    newRate_ = positions.at(0);
    // Old rate over new rate: going from 44100 to 22050 gives 2.0.
    rateFactor_ = static_cast<float>(oldRate_) / static_cast<float>(newRate_);
}

void TResample::Execute(const TtqAudiodata& data) {
    // Checked before any undo file is reserved or written.
    if (oldRate_ < 1 || newRate_ < 1)
        throw TError(TErrorKind::Unsupported, "Sampling rate has not been set");
    ReserveUndoFiles({"", "R"});
    SaveRangeToFile(data, UndoFileName, 0, data.Store->Size() / FrameBytes(data));
    {
        // The inner scope destroys result, closing the file, before Redo runs.
        THandleStream result(UndoFile(UndoBase, "R"), fmCreate);
        Resample(data, result);
    }
    Redo(data);
}

// Feeds the whole store through the resampler a chunk at a time and writes what comes
// out; a null input at the end flushes what the resampler still holds.
void TResample::Resample(const TtqAudiodata& data, TStream& result) {
    const int channels = Channels(data);
    const int f = FrameBytes(data);
    soxr_error_t error = nullptr;
    // Interleaved 16-bit samples in and out, matching the store's frame layout.
    soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
    // Dither would be seeded differently on every run: the same input must give the same bytes.
    io.flags |= SOXR_NO_DITHER;
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    std::unique_ptr<soxr, TSoxrDeleter> resampler(
        soxr_create(oldRate_, newRate_, static_cast<unsigned>(channels), &error, &io, &quality, nullptr));
    if (error)
        throw TError(TErrorKind::Unsupported, std::string("Cannot resample: ") + error);

    const int64_t frames = data.Store->Size() / f;
    TBlockProgress progress(Progress, frames / kResampleBlockFrames, 1023);
    std::vector<int16_t> input(static_cast<size_t>(kChunkFrames * channels));
    // Room for one chunk's output at the rate ratio plus 2048 frames; doubling from 22050 to 44100
    // gives 2 × kChunkFrames + 2048.
    const auto outputFrames =
        static_cast<size_t>(static_cast<double>(kChunkFrames) * newRate_ / oldRate_) + kResampleBlockFrames;
    std::vector<int16_t> output(outputFrames * static_cast<size_t>(channels));
    // soxr may take only part of the input per call, so the loop repeats until the chunk is used
    // up. With a null input it is flushing, and it repeats until a call produces nothing. Each
    // call's output is written at once.
    auto feed = [&](const int16_t* values, size_t count) {
        for (;;) {
            size_t used = 0;
            size_t produced = 0;
            error =
                soxr_process(resampler.get(), values, count, &used, output.data(), outputFrames, &produced);
            if (error)
                throw TError(TErrorKind::Unsupported, std::string("Cannot resample: ") + error);
            result.Write(output.data(), static_cast<int64_t>(produced) * f);
            if (values) {
                values += used * static_cast<size_t>(channels);
                count -= used;
                if (count == 0)
                    return;
            } else if (produced == 0) {
                return;
            }
        }
    };
    for (int64_t position = 0; position < frames; position += kChunkFrames) {
        const int64_t count = std::min(kChunkFrames, frames - position);
        data.Store->Seek(position * f, TSeekOrigin::Begin);
        data.Store->ReadBuffer(input.data(), count * f);
        // Progress advances by count / 2048 per chunk, matching the step total set above.
        progress.Steps(count / kResampleBlockFrames);
        feed(input.data(), static_cast<size_t>(count));
    }
    // Drains whatever the resampler still holds after the last chunk.
    feed(nullptr, 0);
}

void TResample::Replace(const TtqAudiodata& data, const std::filesystem::path& file) {
    THandleStream source(file, fmOpenRead | fmShareDenyNone);
    // Copies the file's frames over the store, then calls Done().
    ReplaceStore(*data.Store, source);
    Done();
}

void TResample::Save(TStepRecord& record) const {
    TRangeEffect::Save(record);
    record.SetView("SavedView.", view_);
    record.SetInt("OldRate", oldRate_);
    record.SetInt("NewRate", newRate_);
    // Kept as a double in the record; Load narrows it back to float.
    record.SetDouble("RateFactor", rateFactor_);
}

void TResample::Load(const TStepRecord& record) {
    TRangeEffect::Load(record);
    view_ = record.View("SavedView.");
    oldRate_ = static_cast<int32_t>(record.Int("OldRate"));
    newRate_ = static_cast<int32_t>(record.Int("NewRate"));
    rateFactor_ = static_cast<float>(record.Double("RateFactor"));
}

} // namespace tq
