/*
 * Builds a document state over a new store file of silent frames in a temporary folder, with a
 * given wave width and a 44100 Hz rate.
 */
#pragma once

#include "engine/document/DocumentState.h"
#include "support/TempDir.h"

#include <memory>
#include <vector>

namespace tq::test {

// A document state over a store of silent frames.
class TStateDocument {
public:
    explicit TStateDocument(int64_t frames, bool stereo = false, int width = 1000)
        : store_(CreateEmptyStore(dir_ / "File1.wfc")) {
        // A stereo frame takes four bytes and a mono frame two.
        store_->SetSize(frames * (stereo ? 4 : 2));
        TtqAudiodata data;
        data.Store = store_.get();
        data.ChannelMode = stereo ? 1 : 0;
        data.SampleRate = 44100;
        state.SetWaveWidth(width);
        state.AttachData(data);
    }

    TDocumentState state;

private:
    TTempDir dir_;
    std::unique_ptr<TtqFileStream> store_;
};

} // namespace tq::test
