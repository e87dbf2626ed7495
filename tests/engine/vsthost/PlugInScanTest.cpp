/*
 * Tests the plug-in scan, where ScanPlugIns examines each library through the Helper program with
 * a timeout, reports crashes, timeouts and exit codes as errors and caches the records by file,
 * and FillPlugInList turns the usable records into host items. Smaller tests cover the folders
 * searched, the libraries listed in them, the menu caption of a record and the text form of
 * records. The fixture copies fixture libraries under chosen names into a temporary folder and
 * keeps the cache file there too, so each test scans with a cache of its own.
 */
#include "FaultyPlugIn.h"
#include "engine/diagnostics/EventLog.h"
#include "engine/vsthost/PlugInScan.h"
#include "engine/vsthost/VstHost.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tq {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path Faulty(const std::string& kind) { return fs::path(FAULTY_FOLDER) / (kind + ".so"); }

// A plug-in folder holding copies of fixture libraries under the names given.
class PlugInScanTest : public ::testing::Test {
protected:
    // Creates the subfolder below the temporary folder when needed, overwrites an earlier copy and
    // returns the copy's path.
    fs::path Add(const fs::path& library, const std::string& name, const fs::path& sub = {}) {
        const fs::path folder = dir_.Path() / sub;
        fs::create_directories(folder);
        fs::copy_file(library, folder / name, fs::copy_options::overwrite_existing);
        return folder / name;
    }
    // The hanging fixture's error is expected to quote this 1500 ms timeout; the cache file starts
    // absent, as its folder is new.
    TPlugInScanOptions Options(const fs::path& helper = SCAN_HELPER) const {
        TPlugInScanOptions options;
        options.Helper = helper;
        options.Timeout = 1500ms;
        options.CacheFile = dir_.Path() / "cache" / "VstPlugins.cache";
        return options;
    }

    test::TTempDir dir_;
};

TEST_F(PlugInScanTest, PlugInsThatCrashHangOrAbortAreSkippedAndTheRestListed) {
    const std::vector<fs::path> libraries = {
        Add(Faulty("CrashOnOpen"), "a-crash.so"), Add(Faulty("Recording"), "b-good.so"),
        Add(Faulty("HangOnOpen"), "c-hang.so"),   Add(Faulty("AbortOnOpen"), "d-abort.so"),
        Add(Faulty("NoMagic"), "e-nomagic.so"),   Add(FATHOMIX_LIBRARY, "f-fathomix.so"),
    };
    // One record comes back per library, in input order, failures included.
    const std::vector<TVstScanRecord> records = ScanPlugIns(libraries, Options());
    ASSERT_EQ(records.size(), libraries.size());
    const std::vector<std::pair<bool, std::string>> expected = {
        {false, "signal 11"}, {true, ""}, {false, "no answer within 1500 ms"},
        {false, "signal 6"},  {false, "no magic"}, {true, ""},
    };
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].Path, libraries[i]);
        EXPECT_EQ(records[i].Usable, expected[i].first) << libraries[i] << ": " << records[i].Error;
        // Errors are matched as substrings, and an empty expected text matches any error.
        EXPECT_NE(records[i].Error.find(expected[i].second), std::string::npos) << records[i].Error;
    }
    EXPECT_EQ(records[5].NumParams, 9);
    EXPECT_EQ(records[5].UniqueId, vst2::FourChars('F', 't', 'h', 'm'));

    TVstHost host;
    // Only the two usable records become items, in record order.
    ASSERT_EQ(FillPlugInList(host, records), 2u);
    EXPECT_EQ(host.VstPlugIns()[0]->DLLFileName, libraries[1]);
    EXPECT_EQ(host.VstPlugIns()[1]->DLLFileName, libraries[5]);
    // The entry at tag 1 opens the library the menu names, not the failed one before it.
    TVstPlugIn& fathomix = *host.VstPlugIns()[1];
    EXPECT_EQ(fathomix.DisplayName, "f-fathomix");
    fathomix.Open();
    EXPECT_EQ(fathomix.uID, "Fthm");
}

TEST_F(PlugInScanTest, TheCacheAnswersForUnchangedFilesAndAChangedOneIsScannedAgain) {
    const fs::path first = Add(Faulty("Recording"), "first.so");
    const fs::path second = Add(FATHOMIX_LIBRARY, "second.so");
    ASSERT_EQ(ScanPlugIns({first, second}, Options()).size(), 2u);

    // Without a helper nothing can be scanned: what is usable now comes from the cache.
    const fs::path noHelper = dir_.Path() / "no-such-helper";
    // The helper path does not exist, so usable records can only come from the cache of the first
    // scan.
    auto records = ScanPlugIns({first, second}, Options(noHelper));
    EXPECT_TRUE(records[0].Usable);
    EXPECT_TRUE(records[1].Usable);
    EXPECT_EQ(records[1].NumParams, 9);

    // Moving the second file's write time by one second makes its cached record stale, so it is
    // scanned again, the helper start fails with exit code 127 and only the first file stays
    // usable.
    fs::last_write_time(second, fs::last_write_time(second) + 1s);
    records = ScanPlugIns({first, second}, Options(noHelper));
    EXPECT_TRUE(records[0].Usable);
    EXPECT_FALSE(records[1].Usable);
    EXPECT_NE(records[1].Error.find("exit code 127"), std::string::npos) << records[1].Error;
}

// Each sub-plug-in of a shell is an entry of its own, from the child's scan and from the
// cache alike, and opens its own sub-plug-in.
TEST_F(PlugInScanTest, EachSubPlugInOfAShellIsAnEntryThatOpensIt) {
    const fs::path shell = Add(Faulty("Shell"), "shell.so");
    const fs::path plain = Add(Faulty("Recording"), "plain.so");
    // Without a helper nothing can be scanned: the second round comes from the cache.
    for (const fs::path& helper : {fs::path(SCAN_HELPER), dir_.Path() / "no-such-helper"}) {
        // The shell gives one record per sub-plug-in, each with the shell's path and its own ID,
        // followed by the plain library with ShellPlugInId 0.
        const auto records = ScanPlugIns({shell, plain}, Options(helper));
        ASSERT_EQ(records.size(), 3u) << helper;
        TVstHost host;
        ASSERT_EQ(FillPlugInList(host, records), 3u) << helper;
        for (size_t i = 0; i < std::size(kShellPlugIns); ++i) {
            const TFixtureShellPlugIn& expected = kShellPlugIns[i];
            EXPECT_EQ(records[i].Path, shell);
            EXPECT_EQ(records[i].ShellPlugInId, expected.Id);
            TVstPlugIn& item = *host.VstPlugIns()[i];
            EXPECT_EQ(item.DisplayName, std::string(expected.Name) + " - " + kShellVendor) << helper;
            // Opening an item selects its sub-plug-in, so it reports that sub-plug-in's ID, its i
            // + 1 parameters and no shell list of its own.
            item.Open();
            EXPECT_EQ(item.UniqueId, expected.Id);
            EXPECT_EQ(item.numParams, static_cast<int32_t>(i + 1));
            EXPECT_TRUE(item.ShellPlugIns.empty());
        }
        EXPECT_EQ(records[2].Path, plain);
        EXPECT_EQ(records[2].ShellPlugInId, 0);
    }
}

TEST_F(PlugInScanTest, LibrariesAreFoundOneSubfolderDeep) {
    const fs::path top = Add(Faulty("Recording"), "top.so");
    const fs::path inner = Add(Faulty("Recording"), "inner.so", "pack");
    Add(Faulty("Recording"), "deep.so", "pack/deeper");
    Add(Faulty("Recording"), "notes.txt");
    // Only .so files directly in the folder or one subfolder down are listed; the file two levels
    // down and the text file are left out.
    EXPECT_EQ(ListPlugInLibraries({dir_.Path()}), (std::vector<fs::path>{top, inner}));
}

TEST(PlugInFoldersTest, VstPathReplacesTheUsualFolders) {
    const char* saved = std::getenv("VST_PATH");
    // The old value is kept so the test can restore it, since setenv changes the whole process.
    const std::string keep = saved ? saved : "";
    ::setenv("VST_PATH", "/a:/b::/a", 1);
    // VST_PATH folders follow the given folder, with the empty entry and the repeated /a dropped.
    EXPECT_EQ(PlugInFolders("/plugins"), (std::vector<fs::path>{"/plugins", "/a", "/b"}));
    ::unsetenv("VST_PATH");
    const auto usual = PlugInFolders("/plugins");
    EXPECT_EQ(usual.front(), "/plugins");
    for (const char* folder : {"/usr/lib/vst", "/usr/local/lib/vst", "/usr/lib/lxvst"})
        EXPECT_NE(std::find(usual.begin(), usual.end(), folder), usual.end()) << folder;
    // VST_PATH is set again only if it was set before; otherwise it stays unset.
    if (saved)
        ::setenv("VST_PATH", keep.c_str(), 1);
}

TEST(MenuCaptionTest, ProductAndVendorOrTheFileName) {
    struct TCase {
        const char* Product;
        const char* Vendor;
        const char* Caption;
    };
    // A caption is product and vendor joined by " - " when both have text, the product alone when
    // both are equal once trimmed, and the file stem when either is blank.
    const TCase cases[] = {
        {"Reverb", "Acme", "Reverb - Acme"},
        {"Same ", " Same", "Same "},
        {"Reverb", "  ", "plate"},
        {"", "Acme", "plate"},
    };
    for (const TCase& c : cases) {
        TVstScanRecord record;
        record.Path = "/x/plate.so";
        record.Product = c.Product;
        record.Vendor = c.Vendor;
        EXPECT_EQ(MenuCaption(record), c.Caption) << c.Product << "|" << c.Vendor;
    }
}

TEST(ScanRecordsTest, RecordsSurviveTheirTextFormAndACutShortOneIsUnusable) {
    TVstScanRecord record;
    record.Path = "/x/a.so";
    record.Usable = true;
    // The newline in the product text is expected back as a space, since records are read line by
    // line.
    record.Product = "Two\nlines";
    record.UniqueId = -42;
    record.ShellPlugIns = {{7, "one"}, {-9, "two words"}};
    std::stringstream text;
    WriteScanRecord(text, record);
    // A record holding only BEGIN and usable=1 is cut short, so it must be read back as unusable
    // although it claims otherwise.
    text << "BEGIN /x/b.so\nusable=1\n";
    const auto back = ReadScanRecords(text);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(back[0].Usable);
    EXPECT_EQ(back[0].Product, "Two lines");
    EXPECT_EQ(back[0].UniqueId, -42);
    EXPECT_EQ(back[0].ShellPlugIns, record.ShellPlugIns);
    EXPECT_FALSE(back[1].Usable);
}

} // namespace
} // namespace tq
