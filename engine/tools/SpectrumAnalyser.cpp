/*
 * Reads frames for the spectrum through the analyser's own read-only handle and passes them to
 * AnalyseFrames. Attach and Analyse both call FollowStore first. It reopens the handle only when
 * the document's store has a different file name, and drops the handle when the document has no
 * store.
 */
#include "engine/tools/SpectrumAnalyser.h"

#include <algorithm>

namespace tq {

void TSpectrumAnalyser::Attach(const TDocumentState* document) {
    if (!document)
        return;
    document_ = document;
    store_.reset();
    FollowStore();
}

void TSpectrumAnalyser::Detach() {
    document_ = nullptr;
    store_.reset();
}

std::optional<TSpectrum> TSpectrumAnalyser::Analyse(int64_t length) {
    if (!document_)
        return std::nullopt;
    FollowStore();
    if (!store_)
        return std::nullopt;
    const TtqAudiodata data = document_->GetData();
    const TSpectrumBlock block = ChooseSpectrumBlock(document_->Selection(), document_->Cursor(), length);
    return AnalyseFrames(ReadBlock(block, FrameBytes(data)), Channels(data), data.SampleRate, block);
}

void TSpectrumAnalyser::FollowStore() {
    const TtqFileStream* current = document_->GetData().Store;
    if (!current) {
        store_.reset();
        return;
    }
    // The same file name keeps the open handle, so repeated analyses do not reopen the file.
    if (!store_ || store_->FileName() != current->FileName())
        store_ = std::make_unique<THandleStream>(current->FileName(), fmOpenRead | fmShareDenyNone);
}

std::vector<int16_t> TSpectrumAnalyser::ReadBlock(const TSpectrumBlock& block, int frameBytes) {
    // Counted in 16-bit values and zero-filled: 2048 frames of 4 bytes make 4096 values, and
    // whatever is not read stays silent.
    std::vector<int16_t> frames(static_cast<size_t>(block.Frames * frameBytes / 2), 0);
    const int64_t offset = block.Start * frameBytes;
    // For example, a 1000-byte store, an offset of 800 and a 400-byte block give 200 bytes to
    // read; an offset past the end gives 0.
    const int64_t available = std::clamp<int64_t>(store_->Size() - offset, 0, block.Frames * frameBytes);
    store_->SetPosition(offset);
    // Any partial frame at the end of the store is left unread, so a frame is never half-filled.
    store_->ReadBuffer(frames.data(), available - available % frameBytes);
    return frames;
}

} // namespace tq
