#pragma once

#include "engine/document/DocumentState.h"
#include "engine/document/Stream.h"
#include "engine/tools/Spectrum.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace tq {

// The analyser's view of one document: a read-only handle of its own on the document's
// store, read once per analysis, never through the document's stream. Each analysis
// checks the document's store first, so when Save as reloads the document into a new
// store the next analysis reads the new one, not the file it replaced.
class TSpectrumAnalyser {
public:
    // Nothing happens without a document.
    void Attach(const TDocumentState* document);
    void Detach();
    const TDocumentState* Document() const { return document_; }

    // The block at the document's selection, or length frames at its cursor; frames past
    // the end of the store read as silence. Nothing without an attached document.
    std::optional<TSpectrum> Analyse(int64_t length);

private:
    void FollowStore();
    std::vector<int16_t> ReadBlock(const TSpectrumBlock& block, int frameBytes);

    const TDocumentState* document_ = nullptr;
    std::unique_ptr<THandleStream> store_;
};

} // namespace tq
