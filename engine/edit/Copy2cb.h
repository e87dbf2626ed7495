#pragma once

#include "engine/document/Audiodata.h"
#include "engine/document/SelRegion.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace tq {

// What the program clipboard holds: one raw sample file and where it came from.
struct TCb {
    std::filesystem::path FileName;
    uint8_t ChannelMode = 0;
    int32_t SampleRate = 44100;
    int32_t BitsPerSample = 16;
    TSelRegion Selection;

    // Stereo frames only when both channels of a stereo document were copied; one
    // channel of a stereo source is held as mono samples.
    bool StereoFrames() const { return ChannelMode == 1 && Selection.Channel == kChannelBoth; }
    int FrameBytes() const { return StereoFrames() ? 4 : 2; }
};

// Copies the frames [start, end) of a store to out: raw for mono or both channels, only
// the chosen channel's values for one channel of a stereo store.
void CopyFrames(TStream& store, bool stereo, int64_t start, int64_t end, uint8_t channel, TStream& out);

// The program clipboard, shared by every document: "Clipboard.wfc" in the temp folder, or
// "Clipboard-2.wfc"... when another program holds that name.
class TCopy2cb {
public:
    explicit TCopy2cb(std::filesystem::path tempFolder);
    ~TCopy2cb();
    TCopy2cb(const TCopy2cb&) = delete;
    TCopy2cb& operator=(const TCopy2cb&) = delete;

    // Replaces the clipboard by the selection of the document. Not undoable.
    void Execute(const TSelRegion& selection, const TtqAudiodata& data, int64_t cursor);
    bool HasData() const { return hasData_; }
    const TCb& Descriptor() const { return cb_; }

    std::string Caption = "Copy";
    int64_t CursorPos = 0;
    std::function<void()> OnDone;

private:
    std::filesystem::path tempFolder_;
    std::filesystem::path fileName_; // taken by the first copy
    bool hasData_ = false;
    TCb cb_;
};

// A new document's store and record, filled by Paste To New or a dropped drag.
struct TNewDocument {
    std::unique_ptr<TtqFileStream> Store;
    TtqAudiodata Data;
};

// Paste To New: a new store file with the clipboard's samples.
TNewDocument PasteToNew(const TCopy2cb& clipboard, const std::filesystem::path& storeFile);
// A selection dragged onto the main window: its range of the source in a new store; one
// channel of a stereo source becomes a mono document.
TNewDocument DragToNew(const TtqAudiodata& source, const TSelRegion& selection, const std::filesystem::path& storeFile);

} // namespace tq
