#pragma once

#include "engine/document/Audiodata.h"
#include "engine/document/DocumentState.h"
#include "engine/document/TtqFileStream.h"
#include "support/TempDir.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tq::test {

// A sparse stereo store of frames frames (past 2 GiB for the tests that use it): only its
// last kTailFrames frames hold data (1, 2, 3… in sample order), and [TailStart + 1000,
// TailStart + 2000) of them is selected in a document over it.
struct TSparseDocument {
    static constexpr int64_t kTailFrames = 3000;

    explicit TSparseDocument(int64_t frames)
        : Frames(frames), TailStart(frames - kTailFrames), Tail(kTailFrames * 2),
          Store(CreateEmptyStore(dir / "File9.wfc")) {
        Store->SetSize(Frames * 4);
        for (size_t i = 0; i < Tail.size(); ++i)
            Tail[i] = static_cast<int16_t>(i + 1);
        Store->Seek(TailStart * 4, TSeekOrigin::Begin);
        Store->Write(Tail.data(), static_cast<int64_t>(Tail.size() * 2));

        TtqAudiodata data;
        data.Store = Store.get();
        data.ChannelMode = 1;
        State.AttachData(data);
        TSelRegion selection;
        selection.Exists = selection.Complete = true;
        selection.Start = TailStart + 1000;
        selection.End = TailStart + 2000;
        State.SetSelection(selection);
    }

    TTempDir dir;
    const int64_t Frames;
    const int64_t TailStart;
    std::vector<int16_t> Tail;
    std::unique_ptr<TtqFileStream> Store;
    TDocumentState State;
};

} // namespace tq::test
