/*
 * Copies frames between stores for the program clipboard and for new documents. CopyFrames reads a
 * range chunk by chunk and, for one channel of a stereo store, packs only that channel's samples.
 * TCopy2cb::Execute writes a selection through it into a part file and renames that over its
 * single clipboard file. PasteToNew and DragToNew fill a fresh store through the same routine.
 */
#include "engine/edit/Copy2cb.h"

#include "engine/diagnostics/EventLog.h"
#include "engine/document/TtqFileStream.h"
#include "engine/edit/Operation.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <vector>

namespace tq {

void CopyFrames(TStream& store, bool stereo, int64_t start, int64_t end, uint8_t channel, TStream& out) {
    const int f = stereo ? 4 : 2;
    // A mono store ignores the channel argument: each frame is copied whole.
    const bool oneChannel = stereo && channel != kChannelBoth;
    // The right sample is the second half of a stereo frame; left, and both, start at offset 0.
    const size_t offsetInFrame = channel == kChannelRight ? 2 : 0;
    const int64_t chunkFrames = kChunkFrames;
    std::vector<uint8_t> block(static_cast<size_t>(chunkFrames * f));
    int64_t written = 0;
    for (int64_t frame = start; frame < end; frame += chunkFrames) {
        const int64_t n = std::min(chunkFrames, end - frame);
        store.Seek(frame * f, TSeekOrigin::Begin);
        store.ReadBuffer(block.data(), n * f);
        int64_t bytes = n * f;
        if (oneChannel) {
            // Packing in place never overwrites unread data: sample i goes to byte 2i, which is
            // never past its source 4i+offset. For example, frame 3's right sample moves from byte
            // 14 to byte 6.
            for (int64_t i = 0; i < n; ++i)
                std::memmove(block.data() + i * 2, block.data() + i * 4 + offsetInFrame, 2);
            bytes = n * 2;
        }
        // out is written from its start whatever its position; written counts output bytes, which
        // are half the bytes read when one channel is packed.
        out.Seek(written, TSeekOrigin::Begin);
        out.Write(block.data(), bytes);
        written += bytes;
    }
}

TCopy2cb::TCopy2cb(std::filesystem::path tempFolder) : tempFolder_(std::move(tempFolder)) {}

TCopy2cb::~TCopy2cb() {
    // Removal errors are swallowed so the destructor does not throw.
    std::error_code ignored;
    if (!fileName_.empty())
        std::filesystem::remove(fileName_, ignored);
}

void TCopy2cb::Execute(const TSelRegion& selection, const TtqAudiodata& data, int64_t cursor) {
    TCb cb;
    cb.Selection = selection;
    cb.ChannelMode = data.ChannelMode;
    cb.SampleRate = data.SampleRate;
    cb.BitsPerSample = data.BitsPerSample;
    // The clipboard's name is taken once, by creating the file: a name another program
    // holds is left to it. Each copy is written beside it under a free name and renamed
    // over it, so a copy that fails (a full disk) leaves the clipboard as it was.
    if (fileName_.empty())
        fileName_ = CreateFreeFile(tempFolder_, "Clipboard", ".wfc");
    cb.FileName = fileName_;
    const std::filesystem::path part = CreateFreeFile(tempFolder_, "Clipboard", ".part");
    try {
        THandleStream out(part, fmOpenReadWrite);
        // The end is clamped to the store's frame count, so a selection running past the end
        // copies only the frames that exist.
        const int64_t end = std::min(selection.End, SampleCount(data));
        CopyFrames(*data.Store, data.ChannelMode == 1, selection.Start, end, selection.Channel, out);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
        throw;
    }
    std::filesystem::rename(part, cb.FileName);
    // cb_ and the has-data flag change only once the file is in place; OnDone runs last.
    cb_ = cb;
    hasData_ = true;
    CursorPos = cursor;
    if (OnDone)
        OnDone();
}

TNewDocument PasteToNew(const TCopy2cb& clipboard, const std::filesystem::path& storeFile) {
    const TCb& cb = clipboard.Descriptor();
    TNewDocument document;
    document.Store = CreateEmptyStore(storeFile);
    document.Data.Store = document.Store.get();
    document.Data.ChannelMode = cb.StereoFrames() ? 1 : 0;
    document.Data.FormatName = "(WAVE) PCM";
    document.Data.BitsPerSample = cb.BitsPerSample;
    document.Data.SampleRate = cb.SampleRate;
    THandleStream clip(cb.FileName, fmOpenRead | fmShareDenyNone);
    // A trailing partial frame is dropped: 10 bytes of stereo frames give 8 bytes, two frames.
    const int64_t bytes = clip.Size() - clip.Size() % cb.FrameBytes();
    // The clipboard file already holds only the copied channel, so it is copied whole in its own
    // frame size.
    CopyFrames(clip, cb.StereoFrames(), 0, bytes / cb.FrameBytes(), kChannelBoth, *document.Store);
    AddLine("New from clipboard");
    return document;
}

TNewDocument DragToNew(const TtqAudiodata& source, const TSelRegion& selection, const std::filesystem::path& storeFile) {
    const bool oneChannel = source.ChannelMode == 1 && selection.Channel != kChannelBoth;
    TNewDocument document;
    document.Store = CreateEmptyStore(storeFile);
    // Rate, bits and format come from the source, then the record is pointed at the new store.
    document.Data = source;
    document.Data.Store = document.Store.get();
    document.Data.ChannelMode = oneChannel ? 0 : source.ChannelMode;
    const int64_t end = std::min(selection.End, SampleCount(source));
    CopyFrames(*source.Store, source.ChannelMode == 1, selection.Start, end, selection.Channel, *document.Store);
    return document;
}

} // namespace tq
