/*
 * Implements recover. The arguments are parsed into a request and the journals left in the temp
 * folder are found. Those journals are then either listed with 1-based numbers, or one of them is
 * rebuilt and encoded to an output file. Rebuilding opens the journal's recovered store, attaches
 * it to a fresh document and replays its history with a clipboard and DSP. Each history step from
 * row 1 on is marked to keep its files, so the journal stays as the editor will find it.
 */
#include "cli/RecoverCommand.h"

#include "cli/CodecJob.h"
#include "cli/Commands.h"
#include "engine/recovery/Recovery.h"
#include "engine/shell/Folders.h"

#include <cstdio>

namespace tq::cli {
namespace {

struct TRecoverRequest {
    std::filesystem::path Folder;
    bool List = false;
    size_t Number = 0; // 1-based, as --list numbers them
    std::filesystem::path Out;
};

std::optional<TRecoverRequest> ParseRequest(const std::vector<std::string>& args) {
    TRecoverRequest request;
    // Without --temp, the editor's default temp folder is searched. A --temp with no value after
    // it falls through to the positional words.
    request.Folder = LocateFolders().DefaultTempFolder;
    std::vector<std::string> words;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--temp" && i + 1 < args.size())
            request.Folder = args[++i];
        else if (args[i] == "--list")
            request.List = true;
        else
            words.push_back(args[i]);
    }
    // --list takes no other words; --list together with N OUT is a usage error.
    if (request.List && words.empty())
        return request;
    // N must be all digits, so "-1" or "2a" fail here. A number too large for unsigned long makes
    // stoul throw, and main reports that.
    if (request.List || words.size() != 2 || words[0].empty() ||
        words[0].find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    request.Number = std::stoul(words[0]);
    request.Out = words[1];
    return request;
}

void PrintList(const std::vector<TJournalContent>& journals) {
    for (size_t i = 0; i < journals.size(); ++i) {
        const TJournalHeader& header = journals[i].Header;
        const size_t steps = journals[i].Rows.size();
        // Each line holds the number, caption, source or "(not saved)", the step count, the
        // journal's row position, and a note when a step was still running.
        std::printf("%zu\t%s\t%s\t%zu %s, at %d%s\n", i + 1, header.Caption.c_str(),
                    header.Source.empty() ? "(not saved)" : header.Source.c_str(), steps, steps == 1 ? "step" : "steps",
                    journals[i].Position.Row, journals[i].Running ? ", a step did not finish" : "");
    }
}

// Writes the document as recovery makes it. Its files stay as they were found: the editor
// still offers it at its next start.
int SaveRecovered(const TJournalContent& journal, const TRecoverRequest& request) {
    TCodecJob job;
    auto codec = job.MakeCodec();
    TRecoveredStore recovered = OpenRecoveredStore(journal);
    // The PCM target takes the recovered data's channels and rate, so the output matches the
    // recovered document.
    codec->SetPCMTarget(Channels(recovered.Data), static_cast<uint32_t>(recovered.Data.SampleRate));
    TDocumentState document;
    document.SetProgress(&job.Progress());
    document.AttachData(recovered.Data);
    TCopy2cb clipboard(job.Folder());
    Tdsp dsp;
    const std::string warning = RestoreHistory(journal, {document, clipboard, dsp});
    if (!warning.empty())
        PrintError(journal.Header.Caption + ": " + warning);
    // Row 0 is skipped. Every later step keeps its files, which leaves the journal's files as
    // found.
    for (int row = 1; row < document.History().HistoryCount(); ++row)
        document.History().StepAt(row)->KeepFiles();
    TtqAudiodata data = document.GetData();
    return job.Save(*codec, data, nullptr, request.Out);
}

} // namespace

// tonequill-cli recover --list | N OUT [--temp DIR]: the documents that editors which are
// gone left in the temp folder, and one of them written to a file as the editor would
// recover it.
int RunRecover(const std::vector<std::string>& args) {
    const auto request = ParseRequest(args);
    if (!request) {
        PrintError("usage: tonequill-cli recover --list | N OUT [--temp DIR]");
        return kExitFailed;
    }
    const std::vector<TJournalContent> journals = FindRecoverable(request->Folder);
    if (request->List) {
        PrintList(journals);
        return kExitOk;
    }
    // 0 is not a number --list prints, and it is rejected with the same message as a number past
    // the end.
    if (request->Number < 1 || request->Number > journals.size()) {
        PrintError("No document " + std::to_string(request->Number) + " to recover in " + request->Folder.string());
        return kExitFailed;
    }
    // The output format is checked before the store is opened, so an unencodable OUT fails before
    // any recovery work.
    if (!CanEncode(request->Out))
        return kExitFailed;
    return SaveRecovered(journals[request->Number - 1], *request);
}

} // namespace tq::cli
