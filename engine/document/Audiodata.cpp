/*
 * Derives sample counts, the zoom range and the scroll scale from a document's store. It also
 * creates and saves store files, decides whether a document counts as modified, and picks its
 * Untitled caption.
 */
#include "engine/document/Audiodata.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace tq {

int64_t SampleCount(const TtqAudiodata& data) {
    // Only whole frames count: a stereo store of 4,000,001 bytes holds 1,000,000 frames.
    return data.Store ? data.Store->Size() / FrameBytes(data) : 0;
}

int MaxZoomLevel(int64_t sampleCount) {
    if (sampleCount <= 0)
        return 0;
    // The result is floor(log2 n) - 1, never below 0: 1,000,000 samples give 19 - 1 = 18.
    return std::max(0, static_cast<int>(std::floor(std::log(static_cast<double>(sampleCount)) / std::log(2.0))) - 1);
}

double ScrollScale(int64_t sampleCount) {
    return sampleCount > 0 ? 1000.0 / static_cast<double>(sampleCount) : 0.0;
}

std::unique_ptr<TtqFileStream> CreateEmptyStore(const std::filesystem::path& fileName) {
    // The temporary creates or empties the file and is closed at the end of this statement, before
    // the read-write reopen.
    TtqFileStream(fileName, fmCreate);
    return std::make_unique<TtqFileStream>(fileName, fmOpenReadWrite | fmShareDenyNone);
}

void SaveRangeToFile(const TtqAudiodata& data, const std::filesystem::path& fileName, int64_t start, int64_t end) {
    // The output is created before the checks, so an empty or invalid range still leaves an empty
    // file.
    THandleStream out(fileName, fmCreate);
    end = std::min(end, SampleCount(data));
    if (!data.Store || start < 0 || end <= start)
        return;
    const int frame = FrameBytes(data);
    // A store on disk is copied by the kernel.
    if (const auto* store = dynamic_cast<const THandleStream*>(data.Store)) {
        out.CopyRangeFrom(*store, start * frame, (end - start) * frame);
        return;
    }
    data.Store->Seek(start * frame, TSeekOrigin::Begin);
    out.CopyFrom(*data.Store, (end - start) * frame);
}

bool IsModified(int historyRow, const TtqAudiodata& data, const std::string& caption) {
    if (historyRow != 0)
        return true;
    if (!data.Store || data.Store->Size() == 0)
        return false;
    // At the Original row, a non-empty store counts as modified only when the caption holds
    // "Untitled ".
    return caption.find("Untitled ") != std::string::npos;
}

std::string NextUntitledCaption(const std::vector<std::string>& openCaptions) {
    const std::set<std::string> used(openCaptions.begin(), openCaptions.end());
    // With Untitled 1 and Untitled 3 open, the loop returns Untitled 2.
    for (int n = 1;; ++n) {
        std::string caption = "Untitled " + std::to_string(n);
        if (!used.count(caption))
            return caption;
    }
}

} // namespace tq
