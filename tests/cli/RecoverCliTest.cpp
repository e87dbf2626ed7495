/*
 * Builds in a temp folder what a killed editor leaves after a mute, then runs the command-line
 * recover against it: listing, writing the document to a wave file, and asking for a number that
 * is not listed. LeaveKilledEditorsDocument mutes through the edit commands and copies the journal
 * aside as "kept", and the test renames that copy back to File1.tqj before any CLI run.
 * WaveSamples reads the written file back so it can be compared with the muted values.
 */
#include "cli/CliRun.h"
#include "engine/edit/EditCommands.h"
#include "engine/recovery/DocumentJournal.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sndfile.h>

namespace tq::test {
namespace {

// Reads every frame as interleaved 16-bit samples; a file that cannot be opened gives an empty
// vector, so a comparison with expected samples fails instead of crashing.
std::vector<int16_t> WaveSamples(const std::filesystem::path& file) {
    SF_INFO info{};
    SNDFILE* in = sf_open(file.c_str(), SFM_READ, &info);
    if (!in)
        return {};
    std::vector<int16_t> samples(static_cast<size_t>(info.frames * info.channels));
    sf_read_short(in, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(in);
    return samples;
}

// The temp folder an editor that was killed after a mute leaves: the store, the mute's
// undo file and the journal naming an owner that is gone. Returns the store's samples.
std::vector<int16_t> LeaveKilledEditorsDocument(const std::filesystem::path& folder) {
    auto store = CreateEmptyStore(folder / "File1.wfc");
    std::vector<int16_t> values(4000);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<int16_t>(i * 7 + 1);
    // Write takes bytes: 4000 samples of two bytes each are 8000 bytes.
    store->Write(values.data(), static_cast<int64_t>(values.size() * 2));
    TDocumentState document;
    TtqAudiodata data;
    data.Store = store.get();
    document.AttachData(data);
    // The header's title and source path are what recover --list prints for this document.
    TDocumentJournal journal(document, folder / "File1.tqj", [] {
        return TJournalHeader{"Instance1.lock", "File1.wfc", "/music/song.wav", "song.wav", 1, "(WAVE) PCM", 16};
    });
    TSelRegion selection;
    selection.Exists = selection.Complete = true;
    selection.Start = 100;
    selection.End = 300;
    document.SetSelection(selection);
    EXPECT_TRUE(MuteCommand(document));
    // Step 1 is the mute; keeping its files leaves the undo file in the folder, as a killed editor
    // would.
    document.History().StepAt(1)->KeepFiles();
    // The copy holds the journal as it stands right after the mute, before the local document and
    // journal go out of scope.
    std::filesystem::copy_file(folder / "File1.tqj", folder / "kept");
    // The mute clears samples 100 to 299.
    std::fill(values.begin() + 100, values.begin() + 300, 0);
    return values;
}

TEST(RecoverCli, ListsAndWritesADeadEditorsDocumentAndLeavesItOffered) {
    TTempDir home;
    TTempDir temp;
    const auto expected = LeaveKilledEditorsDocument(temp.Path());
    std::filesystem::rename(temp / "kept", temp / "File1.tqj");

    const auto list = RunCli(home.Path(), "recover --list --temp " + Q(temp.Path()));
    EXPECT_EQ(list.Status, 0) << list.Output;
    // One line per document: its number, title, source path, and its undo steps with the current
    // one.
    EXPECT_EQ(list.Output, "1\tsong.wav\t/music/song.wav\t1 step, at 1\n");

    const auto out = home / "out.wav";
    const auto saved = RunCli(home.Path(), "recover 1 " + Q(out) + " --temp " + Q(temp.Path()));
    EXPECT_EQ(saved.Status, 0) << saved.Output;
    EXPECT_EQ(WaveSamples(out), expected);
    // Writing leaves File1_1.wfc beside the store, and an unchanged second listing shows the
    // document is still offered.
    EXPECT_TRUE(std::filesystem::exists(temp / "File1_1.wfc"));
    EXPECT_EQ(RunCli(home.Path(), "recover --list --temp " + Q(temp.Path())).Output, list.Output);

    // Only document 1 exists.
    const auto missing = RunCli(home.Path(), "recover 2 " + Q(out) + " --temp " + Q(temp.Path()));
    EXPECT_EQ(missing.Status, 1);
    EXPECT_NE(missing.Output.find("No document 2"), std::string::npos) << missing.Output;
}

} // namespace
} // namespace tq::test
