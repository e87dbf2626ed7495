#include "engine/edit/Operations.h"

#include "engine/document/TqStreams.h"
#include "engine/document/TtqFileStream.h"

#include <cstring>

namespace tq {

TPasteOperation::TPasteOperation(const TDocumentState& document, const char* caption, TCopy2cb& clipboard,
                                 std::filesystem::path privateFile)
    : TRerunOperation(document, caption), privateFile_(std::move(privateFile)), clipboard_(clipboard) {
    Files.Add(privateFile_);
}

std::unique_ptr<THandleStream> TPasteOperation::TakeClipboard(bool saveUndo) {
    if (saveUndo) {
        // From here on the step replays its own copy, whatever the clipboard holds later.
        cb_ = clipboard_.Descriptor();
        std::filesystem::copy_file(cb_.FileName, privateFile_, std::filesystem::copy_options::overwrite_existing);
    }
    cb_.FileName = privateFile_;
    auto clip = std::make_unique<THandleStream>(privateFile_, fmOpenRead | fmShareDenyNone);
    ClipBytes = clip->Size() - clip->Size() % cb_.FrameBytes();
    return clip;
}

void TPasteOperation::ConvertClip(const uint8_t* clip, int64_t frames, bool stereoDocument, bool sumStereo,
                                  int16_t* out) const {
    const bool stereoClip = cb_.StereoFrames();
    if (stereoClip == stereoDocument) {
        std::memcpy(out, clip, static_cast<size_t>(frames * cb_.FrameBytes()));
        return;
    }
    for (int64_t i = 0; i < frames; ++i) {
        if (!stereoClip) {
            int16_t value;
            std::memcpy(&value, clip + i * 2, 2);
            out[2 * i] = value;
            out[2 * i + 1] = value;
            continue;
        }
        uint32_t frame;
        std::memcpy(&frame, clip + i * 4, 4);
        out[i] = sumStereo ? ClipSample(LeftOf(frame) + RightOf(frame))
                           : static_cast<int16_t>(MeanRoundedToEven(LeftOf(frame), RightOf(frame)));
    }
}

} // namespace tq
