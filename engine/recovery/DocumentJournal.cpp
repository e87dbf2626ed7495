/*
 * Mirrors a document's history into its journal file. It writes the whole journal once, then
 * observes the history, so each later change arrives as StepStarting or HistoryChanged and becomes
 * a small append through one O_APPEND handle. A per-row cache of step pointers and block texts
 * lets HistoryChanged find the first changed row and lets Rewrite reuse finished blocks. A failed
 * write, or appends grown past twice the last full write plus kSlackBytes, falls back to Rewrite,
 * which replaces the file and reopens the handle.
 */
#include "engine/recovery/DocumentJournal.h"

#include "engine/diagnostics/EventLog.h"
#include "engine/shell/Errors.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tq {
namespace {

// Appends past twice the last full write and this make the next change write it anew.
constexpr int64_t kSlackBytes = 64 * 1024;

TStepRecord RecordOf(const TStep& step) {
    TStepRecord record;
    step.Save(record);
    return record;
}

} // namespace

TDocumentJournal::TDocumentJournal(TDocumentState& document, std::filesystem::path file,
                                   std::function<TJournalHeader()> header)
    : document_(document), file_(std::move(file)), header_(std::move(header)) {
    // The full write comes first, since it fills the cache and the handle that later appends and
    // HistoryChanged rely on.
    Rewrite();
    document_.SetHistoryObserver(this);
}

TDocumentJournal::~TDocumentJournal() {
    document_.SetHistoryObserver(nullptr);
    if (fd_ >= 0)
        ::close(fd_);
    std::error_code ignored;
    // Removing the file here means a journal outlives the editor only when this destructor never
    // runs.
    std::filesystem::remove(file_, ignored);
}

TJournalPosition TDocumentJournal::Position() const {
    const TtqAudiodata data = document_.GetData();
    return {document_.History().HistoryRow(), data.ChannelMode, data.SampleRate};
}

const std::string& TDocumentJournal::RecordText(int row) {
    const TStep* step = document_.History().StepAt(row);
    const auto index = static_cast<size_t>(row);
    // A cached block is reused only while the row still holds the same step object; otherwise the
    // cache is cut at this row, because every later block is stale too.
    if (index < written_.size() && written_[index] == step)
        return texts_[index];
    written_.resize(index);
    texts_.resize(index);
    written_.push_back(step);
    // A row without a step gets an empty record.
    texts_.push_back(RowText(row, step ? RecordOf(*step) : TStepRecord{}));
    return texts_.back();
}

void TDocumentJournal::Rewrite() {
    try {
        const THistory& history = document_.History();
        // Index 0 stands for the Original row, which has no block, so cache indexes match history
        // rows.
        if (written_.empty()) {
            written_.push_back(nullptr);
            texts_.emplace_back();
        }
        std::string text = HeaderText(header_());
        for (int row = 1; row < history.HistoryCount(); ++row)
            text += RecordText(row);
        // Drops cache entries for rows the history no longer has.
        written_.resize(static_cast<size_t>(history.HistoryCount()));
        texts_.resize(written_.size());
        position_ = Position();
        text += PositionText(position_);
        // The handle must be closed before the rename; kept open, it would go on appending to the
        // file that was replaced.
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        ReplaceFile(file_, text);
        // If this open fails, fd_ stays -1 and the next Append becomes another full write.
        fd_ = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        fullBytes_ = static_cast<int64_t>(text.size());
        appendedBytes_ = 0;
    } catch (const std::exception& error) {
        AddLine(error.what());
    }
}

void TDocumentJournal::Append(const std::string& text) {
    // Without a handle the text is dropped and a full write stands in; that write carries the
    // header, the rows and the position but no running block.
    if (fd_ < 0)
        return Rewrite();
    // One write for the whole text: a kill between two steps never leaves half a block,
    // and a block cut off by anything worse is ignored by the reader.
    const ssize_t written = ::write(fd_, text.data(), text.size());
    // A short write can leave a cut block at the end; the full write replaces the file, cut block
    // and all.
    if (written != static_cast<ssize_t>(text.size())) {
        AddLine("Can not write " + file_.string() + ": " + SystemText(errno));
        return Rewrite();
    }
    appendedBytes_ += written;
}

void TDocumentJournal::StepStarting(const TStep& step, int row) { Append(RunningText(row, RecordOf(step))); }

void TDocumentJournal::HistoryChanged() {
    const THistory& history = document_.History();
    const int count = history.HistoryCount();
    const int writtenCount = static_cast<int>(written_.size());
    // Row 0 is never compared; same stops at the first row whose step differs from the file's.
    int same = 1;
    while (same < count && same < writtenCount && history.StepAt(same) == written_[static_cast<size_t>(same)])
        ++same;
    // Rows gone without a new step in their place: only a full write can say so.
    if ((same < writtenCount && same >= count) || appendedBytes_ > 2 * fullBytes_ + kSlackBytes)
        return Rewrite();
    // Example: the file has rows 1 to 4 and the history is now 1, 2, X. Then same is 3, one row 3
    // block goes out, and the reader drops the old row 4 because of it. For an undo or redo, same
    // equals count and only the current line is written.
    std::string text;
    for (int row = same; row < count; ++row)
        text += RecordText(row);
    position_ = Position();
    text += PositionText(position_);
    Append(text);
}

} // namespace tq
