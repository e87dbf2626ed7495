/*
 * Finds journals left by editors that are gone, and brings their documents back or deletes them.
 * FindRecoverable reads each journal and keeps those whose owner's lock is free.
 * OpenRecoveredStore reopens a chosen journal's store. RestoreHistory then undoes an unfinished
 * step when it can, rebuilds the history from the rows and removes undo files no row owns.
 * DiscardDocument deletes a declined document's files, and SweepTempFolder clears the folder while
 * sparing anything a journal still claims.
 */
#include "engine/recovery/Recovery.h"

#include "engine/diagnostics/EventLog.h"
#include "engine/recovery/InstanceLock.h"
#include "engine/shell/Errors.h"
#include "engine/shell/TempFiles.h"

#include <algorithm>
#include <set>

namespace tq {
namespace {

std::string StemOf(const TJournalContent& journal) { return journal.File.stem().string(); }

// The files the rows own, as their records name them ("Files", "Part.Files").
std::set<std::filesystem::path> OwnedFiles(const std::vector<TStepRecord>& rows) {
    // Keys named Files, or ending in .Files for the parts a step is made of, list the paths a row
    // owns.
    std::set<std::filesystem::path> files;
    for (const TStepRecord& row : rows)
        for (const auto& [key, value] : row.Values())
            if (key == "Files" || key.ends_with(".Files"))
                for (const auto& file : row.Paths(key))
                    files.insert(file);
    return files;
}

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The undo files of the document that no row owns: what a step left that never finished.
void DeleteUnowned(const TJournalContent& journal, const std::vector<TStepRecord>& rows) {
    const std::set<std::filesystem::path> owned = OwnedFiles(rows);
    const std::filesystem::path store = journal.File.parent_path() / journal.Header.Store;
    for (const auto& file : DocumentFiles(journal)) {
        // The store and the journal are never deleted here. Every other file of the document goes
        // unless a kept row names it, so with the rows dropped, every undo file and any leftover
        // journal temp goes.
        if (file == store || file == journal.File || owned.count(file))
            continue;
        std::error_code ignored;
        if (std::filesystem::remove(file, ignored))
            AddLine("Deleting file: " + file.string());
    }
}

// Puts back what the step that was running had changed, from its undo file. False when
// its kind cannot, or its undo file is missing or belongs to another row.
bool UndoPartialRun(const TJournalContent& journal, const TStepContext& context) {
    // ReadStep may raise; RestoreHistory catches that and treats the step as not undone.
    std::unique_ptr<TStep> step = ReadStep(*journal.Running, context);
    if (!UndoesPartialRun(*step))
        return false;
    const std::filesystem::path undoFile = journal.Running->Path("UndoFileName");
    std::error_code ec;
    // An undo file owned by a finished row holds that row's data, not this step's, so undoing from
    // it would take back the wrong change.
    if (!std::filesystem::is_regular_file(undoFile, ec) || OwnedFiles(journal.Rows).count(undoFile))
        return false;
    TDocumentState& document = context.Document;
    step->Undo(document.GetData());
    document.RefreshDataInfo();
    return true;
}

} // namespace

std::vector<TJournalContent> FindRecoverable(const std::filesystem::path& folder) {
    std::vector<std::pair<std::filesystem::file_time_type, TJournalContent>> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!IsJournalFileName(entry.path().filename().string()))
            continue;
        try {
            TJournalContent journal = ReadJournal(entry.path());
            // A journal whose owner still holds its lock belongs to a running editor and is not
            // offered.
            if (OwnerAlive(folder, journal.Header.Owner))
                continue;
            std::error_code timeError;
            // On a time error, the error_code overload returns the minimum time, so that journal
            // sorts first.
            found.emplace_back(std::filesystem::last_write_time(entry.path(), timeError), std::move(journal));
        } catch (const std::exception& error) {
            AddLine(error.what());
        }
    }
    // std::sort is not stable, so journals with equal times come out in no set order.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TJournalContent> journals;
    for (auto& [time, journal] : found)
        journals.push_back(std::move(journal));
    return journals;
}

std::vector<std::filesystem::path> DocumentFiles(const TJournalContent& journal) {
    const std::filesystem::path folder = journal.File.parent_path();
    const std::string undoPrefix = StemOf(journal) + "_";
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // Example: for the journal Doc3.tqj, Doc3_12.wfc is an undo file, and Doc3.tqj.new, the
        // temp of an unfinished full write, is listed too.
        const bool undoFile = StartsWith(name, undoPrefix) && entry.path().extension() == ".wfc";
        if (undoFile || name == journal.Header.Store || entry.path() == journal.File ||
            name == journal.File.filename().string() + ".new")
            files.push_back(entry.path());
    }
    return files;
}

void DiscardDocument(const TJournalContent& journal) {
    for (const auto& file : DocumentFiles(journal)) {
        std::error_code error;
        // Each file is logged whether or not its removal worked, and a failure does not stop the
        // rest.
        if (std::filesystem::remove(file, error))
            AddLine("Deleting file: " + file.string());
        else
            AddLine("CAN NOT Delete file: " + file.string());
    }
}

TRecoveredStore OpenRecoveredStore(const TJournalContent& journal) {
    const std::filesystem::path file = journal.File.parent_path() / journal.Header.Store;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        throw TError(TErrorKind::Io, "The store " + file.string() + " of " + journal.Header.Caption + " is missing");
    TRecoveredStore recovered;
    recovered.Store = std::make_unique<TtqFileStream>(file, fmOpenReadWrite | fmShareDenyNone);
    // Data.Store points into Store, so Data can be used only while the returned Store lives.
    recovered.Data.Store = recovered.Store.get();
    // Channel mode and rate come from the last current line; format and bit depth come from the
    // header.
    recovered.Data.ChannelMode = journal.Position.ChannelMode;
    recovered.Data.SampleRate = journal.Position.SampleRate;
    recovered.Data.FormatName = journal.Header.FormatName;
    recovered.Data.BitsPerSample = journal.Header.BitsPerSample;
    return recovered;
}

std::string RestoreHistory(const TJournalContent& journal, const TStepContext& context) {
    TDocumentState& document = context.Document;
    std::string warning;
    std::vector<TStepRecord> rows = journal.Rows;
    if (journal.Running) {
        const std::string caption = journal.Running->Has("Caption") ? journal.Running->Text("Caption") : "a step";
        bool undone = false;
        try {
            // Any exception from the undo is logged and counts as not undone.
            undone = UndoPartialRun(journal, context);
        } catch (const std::exception& error) {
            AddLine(error.what());
        }
        if (undone) {
            warning = "\"" + caption + "\" did not finish: the document is as it was before it.";
        } else {
            warning = "\"" + caption + "\" did not finish and can not be taken back: the document is as the " +
                      "editor left it on disk, and its history is lost.";
            // Dropping the rows leaves the history empty and lets DeleteUnowned remove every undo
            // file.
            rows.clear();
        }
    }
    THistory& history = document.History();
    try {
        for (const TStepRecord& row : rows)
            history.AddStep(ReadStep(row, context));
        // With no rows, the document stays on row 0, the Original.
        history.SetHistoryRow(rows.empty() ? 0 : journal.Position.Row);
    } catch (const std::exception& error) {
        // Rows that were read own their files: hand them over before they go, so the
        // clean-up below is the only one to decide.
        AddLine(error.what());
        for (int row = history.HistoryCount() - 1; row > 0; --row)
            history.StepAt(row)->KeepFiles();
        history.ClearHistory();
        rows.clear();
        warning += std::string(warning.empty() ? "" : " ") + "The history could not be read (" + error.what() +
                   "): the document is as it was last, without its history.";
    }
    // This runs on every path. After a partial run was undone, its undo file belongs to no row, so
    // it goes here too.
    DeleteUnowned(journal, rows);
    document.RefreshDataInfo();
    return warning;
}

bool BelongsToJournal(const std::filesystem::path& folder, const std::string& fileName) {
    const std::filesystem::path name(fileName);
    std::string stem = name.stem().string();
    // Example: Doc3_12.wfc gives the stem Doc3 and asks for Doc3.tqj; a name without "_" keeps its
    // whole stem.
    stem = stem.substr(0, stem.find('_'));
    std::error_code ec;
    return std::filesystem::exists(folder / (stem + ".tqj"), ec);
}

int SweepTempFolder(const std::filesystem::path& folder, const std::string& self) {
    // While another editor holds a lock here, nothing is deleted, not even stale locks, and 0 is
    // returned.
    if (OtherInstanceAlive(folder, self)) {
        AddLine("Another editor uses " + folder.string() + ": its files are left");
        return 0;
    }
    DeleteStaleLocks(folder);
    // Lock files removed by DeleteStaleLocks are not part of the returned count.
    return DeleteOwnTempFiles(folder, [&](const std::string& name) { return BelongsToJournal(folder, name); });
}

} // namespace tq
