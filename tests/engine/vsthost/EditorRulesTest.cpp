/*
 * Tests the generic editor's value text and list height, and the translation between a VST2
 * file-select record and the host. ReadFileSelector turns the record into a request with a title,
 * an initial path and filters. StoreChosenFiles writes the chosen paths either into the plug-in's
 * buffer or into memory the host allocates, and ReleaseChosenFiles frees only the host's memory.
 */
#include "engine/vsthost/FileSelector.h"
#include "engine/vsthost/GenericEditor.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tq {
namespace {

TEST(GenericEditorTest, ValueTextShortensLongValues) {
    struct TCase {
        const char* Display;
        const char* Label;
        const char* Text;
    };
    // The value and label are joined by a space. Past 8 characters, trailing zeros after the point
    // go; if the text is still past 9, the label goes. "123456.50 ms" first becomes "123456.5 ms",
    // which is 11 characters, so it ends as "123456.5".
    const TCase cases[] = {
        {"0.5", "dB", "0.5 dB"},
        {"-12.5", "", "-12.5"},
        {"1.500000", "dB", "1.5 dB"},    // past 8: zeros after the point go
        {"1200.000", "Hz", "1200. Hz"},
        {"123456.50", "ms", "123456.5"}, // still past 9: the label goes
        {"12345678", "", "12345678"},
        {"123456789", "x", "123456789"}, // no point: nothing to take off
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ParamValueText(c.Display, c.Label), c.Text) << c.Display << "|" << c.Label;
    EXPECT_EQ(GenericListHeight(3), 52);
}

vst2::TFileType Type(const char* name, const char* unixType, const char* dosType) {
    vst2::TFileType type{};
    std::strcpy(type.Name, name);
    std::strcpy(type.UnixType, unixType);
    std::strcpy(type.DosType, dosType);
    return type;
}

TEST(FileSelectorTest, RequestFiltersAndChosenPaths) {
    vst2::TFileType types[] = {Type("Wave", "wav", "WAV"), Type("Preset", "", "fxp")};
    vst2::TFileSelect record{};
    record.Command = vst2::kFileLoad;
    record.NumFileTypes = 2;
    record.FileTypes = types;
    // The title has no terminator; the reader must stop at the array's 1024 bytes.
    std::memset(record.Title, 'T', sizeof record.Title); // no terminating zero
    char initial[] = "/home";
    record.InitialPath = initial;
    const TFileSelectorRequest request = ReadFileSelector(record);
    EXPECT_EQ(request.Kind, TFileSelectorRequest::Load);
    EXPECT_EQ(request.Title, std::string(1024, 'T'));
    EXPECT_EQ(request.InitialPath, "/home");
    // A type with an empty UnixType takes its DosType as the extension, as "Preset" does.
    EXPECT_EQ(request.Filters, (std::vector<std::string>{"Wave (*.wav)|*.wav", "Preset (*.fxp)|*.fxp"}));

    // Into the plug-in's buffer, cut to its size.
    char buffer[8];
    record.ReturnPath = buffer;
    record.SizeReturnPath = sizeof buffer;
    // An 8-byte buffer holds 7 characters and the terminator.
    EXPECT_EQ(StoreChosenFiles(record, {"/tmp/long-name.wav"}), 1);
    EXPECT_STREQ(buffer, "/tmp/lo");
    ReleaseChosenFiles(record);
    // Releasing leaves the plug-in's own buffer in place.
    EXPECT_EQ(record.ReturnPath, buffer);

    // Without one, into the host's until the close request.
    record.ReturnPath = nullptr;
    record.SizeReturnPath = 0;
    EXPECT_EQ(StoreChosenFiles(record, {"/tmp/a.wav"}), 1);
    EXPECT_STREQ(record.ReturnPath, "/tmp/a.wav");
    ReleaseChosenFiles(record);
    // Host-allocated paths are freed and the pointer is set to null.
    EXPECT_EQ(record.ReturnPath, nullptr);

    record.Command = vst2::kMultipleFilesLoad;
    EXPECT_EQ(StoreChosenFiles(record, {"/a", "/b"}), 1);
    ASSERT_EQ(record.NumReturnPaths, 2);
    EXPECT_STREQ(record.ReturnMultiplePaths[1], "/b");
    ReleaseChosenFiles(record);
    EXPECT_EQ(record.ReturnMultiplePaths, nullptr);

    EXPECT_EQ(StoreChosenFiles(record, {}), 0);
    // An empty choice returns 0 and sets the path count to zero.
    EXPECT_EQ(record.NumReturnPaths, 0);
}

} // namespace
} // namespace tq
