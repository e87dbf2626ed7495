/*
 * Drives TVstHost's plug-in items against the misbehaving fixture libraries described in
 * FaultyPlugIn.h and checks that each fault ends in a host error text, a zero or empty answer, a
 * cut text or a bounded list instead of a crash. Each test works on the one TVstPlugIn the fixture
 * adds to its own host: it points DLLFileName at a fixture, opens it, then probes requests,
 * processing or the host callback. Faulty maps a kind name to its library, OpenFailure turns a
 * thrown TError into its text, and Exported reads a fixture's own exports to see what the library
 * recorded or whether it is still loaded.
 */
#include "FaultyPlugIn.h"
#include "engine/shell/Errors.h"
#include "engine/vsthost/VstHost.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tq {
namespace {

// Kind names are the fixture file names, e.g. "NoEntry" becomes FAULTY_FOLDER/NoEntry.so.
std::filesystem::path Faulty(const std::string& kind) {
    return std::filesystem::path(FAULTY_FOLDER) / (kind + ".so");
}

// Returns the message of a TError thrown by Open, or an empty string when Open succeeds;
// exceptions of other types propagate and fail the test.
std::string OpenFailure(TVstPlugIn& item) {
    try {
        item.Open();
    } catch (const TError& error) {
        return error.what();
    }
    return "";
}

// With RTLD_NOLOAD dlopen returns null unless the library is already loaded, so a null symbol also
// means the host has unloaded it; the dlclose only drops the reference this lookup added, and the
// host's reference keeps the returned symbol valid.
template <typename TSymbol>
TSymbol Exported(const std::string& kind, const char* name) {
    // The host holds the library open; this lookup shares its copy.
    void* library = dlopen(Faulty(kind).c_str(), RTLD_NOW | RTLD_NOLOAD);
    TSymbol symbol = library ? reinterpret_cast<TSymbol>(dlsym(library, name)) : nullptr;
    if (library)
        dlclose(library);
    return symbol;
}

class FaultyPlugInTest : public ::testing::Test {
protected:
    // host_ is declared before item_, so it is constructed first and item_ can bind to an item it
    // holds.
    TVstHost host_;
    TVstPlugIn& item_ = host_.AddPlugIn();
};

// A missing path fails with the host's exact text, a file that is no library fails with some
// loader text, and a library without entries fails at Open with the same text thrown and kept in
// LastError, leaving no effect.
TEST_F(FaultyPlugInTest, LoadFailuresCarryTheHostsTexts) {
    const std::filesystem::path missing = "/nonexistent/Missing.so";
    EXPECT_FALSE(item_.LoadFromFile(missing));
    EXPECT_EQ(item_.LastError(), "File /nonexistent/Missing.so does not exists");

    const auto notALibrary = std::filesystem::temp_directory_path() / "tq_not_a_plugin.so";
    // The temporary ofstream writes and closes at the end of this statement, before the load reads
    // the file.
    std::ofstream(notALibrary) << "plain text";
    EXPECT_FALSE(item_.LoadFromFile(notALibrary));
    EXPECT_FALSE(item_.LastError().empty());
    std::filesystem::remove(notALibrary);

    item_.DLLFileName = Faulty("NoEntry");
    EXPECT_EQ(OpenFailure(item_), "This is not a valid Vst Plugin!");
    EXPECT_EQ(item_.LastError(), "This is not a valid Vst Plugin!");
    EXPECT_EQ(item_.Effect(), nullptr);
}

// The record of this plug-in aborts when called: Open must refuse it, unload it and
// leave an item that the next file of a scan can use.
TEST_F(FaultyPlugInTest, RecordWithoutMagicIsNeverCalled) {
    item_.DLLFileName = Faulty("NoMagic");
    EXPECT_EQ(OpenFailure(item_), "There is no magic in it... failed!");
    EXPECT_EQ(item_.Effect(), nullptr);
    EXPECT_FALSE(item_.Active);
    // The symbol lookup is null only because the library is no longer loaded, which shows Open
    // unloaded the refused library.
    EXPECT_EQ(Exported<void*>("NoMagic", "CreationAnswers"), nullptr); // library freed

    // The same item must then open a well-formed library and report its ID and nine parameters.
    item_.DLLFileName = FATHOMIX_LIBRARY;
    ASSERT_NO_THROW(item_.Open());
    EXPECT_EQ(item_.uID, "Fthm");
    EXPECT_EQ(item_.numParams, 9);
}

// Every call into a plug-in that throws must be contained: the name comes back empty, program and
// parameter come back 0, and processing, Close and Unload must return without an exception
// escaping.
TEST_F(FaultyPlugInTest, ThrowingPlugInAnswersZero) {
    item_.DLLFileName = Faulty("Throwing");
    ASSERT_NO_THROW(item_.Open());
    EXPECT_EQ(item_.GetParamName(0), "");
    EXPECT_EQ(item_.ProgramNr(), 0);
    EXPECT_EQ(item_.GetParameter(0), 0.0f);
    item_.SetParameter(0, 0.5f);
    std::vector<float> in(64, 0.5f), out0(64, 3.0f), out1(64, 3.0f);
    float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {out0.data(), out1.data()};
    item_.ProcessReplacing(inputs, outputs, 64);
    item_.Process(inputs, outputs, 64);
    item_.Close();
    item_.Unload();
}

TEST_F(FaultyPlugInTest, WideInputsAndOutputsGetTheirBuffers) {
    // The plug-in has 64 inputs and outputs but only two host buffers are passed, so the host must
    // provide the other 62 of each, at every one of the three block lengths.
    item_.DLLFileName = Faulty("WideIo");
    item_.Open();
    ASSERT_EQ(item_.numInputs, 64);
    ASSERT_EQ(item_.numOutputs, 64);
    for (int32_t frames : {256, 4096, 100}) {
        std::vector<float> in0(frames, 0.25f), in1(frames, -0.5f), out0(frames, 9.0f), out1(frames, 9.0f);
        float* inputs[2] = {in0.data(), in1.data()};
        float* outputs[2] = {out0.data(), out1.data()};
        item_.ProcessReplacing(inputs, outputs, frames);
        EXPECT_EQ(out0, in0) << frames; // the extra inputs were silent
        EXPECT_EQ(out1, in1) << frames;
    }
}

TEST_F(FaultyPlugInTest, AccumulatingOnlyPlugInRunsIntoClearedOutputs) {
    item_.DLLFileName = Faulty("AccumulateOnly");
    // Outputs start at 9.0 so that an accumulating plug-in whose outputs were not cleared first
    // would leave 9.0 plus its result; with 0.25 on both inputs each output must be exactly 0.5.
    item_.Open();
    std::vector<float> in(128, 0.25f), out0(128, 9.0f), out1(128, 9.0f);
    float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {out0.data(), out1.data()};
    item_.ProcessReplacing(inputs, outputs, 128);
    EXPECT_EQ(out0, std::vector<float>(128, 0.5f));
    EXPECT_EQ(out1, std::vector<float>(128, 0.5f));
    // A negative count used to clear the outputs from their start onwards without end.
    item_.ProcessReplacing(inputs, outputs, -1);
    item_.Process(inputs, outputs, -1);
    // The calls with -1 frames must leave both buffers exactly as the first call wrote them.
    EXPECT_EQ(out0, std::vector<float>(128, 0.5f));
    EXPECT_EQ(out1, std::vector<float>(128, 0.5f));
}

TEST_F(FaultyPlugInTest, QuirkyPlugIn) {
    item_.DLLFileName = Faulty("Quirky");
    ASSERT_NO_THROW(item_.Open());
    // Open must survive the plug-in calling back while it is being created; what the host answered
    // then is read from the fixture's CreationAnswers export.
    const auto* answers = Exported<const TCreationAnswers* (*)()>("Quirky", "CreationAnswers")();
    EXPECT_EQ(answers->Version, 2300);
    EXPECT_EQ(answers->SampleRate, 44100);
    EXPECT_EQ(answers->BlockSize, 1024);
    EXPECT_EQ(answers->CanDoNull, 0);
    EXPECT_EQ(answers->CanDoSendEvents, 1);
    EXPECT_EQ(answers->PinConnected, 0);
    EXPECT_EQ(answers->ProcessLevel, 0);
    EXPECT_EQ(answers->UnknownOpcode, 0);

    // What the plug-in hands back for its editor rectangle has to end up as a rectangle of zero
    // width and height.
    const vst2::TRect rect = item_.EditGetRect();
    EXPECT_EQ(rect.Right - rect.Left, 0);
    EXPECT_EQ(rect.Bottom - rect.Top, 0);
    // An unterminated parameter name comes back cut to 255 bytes.
    EXPECT_EQ(item_.GetParamName(1), std::string(255, 'B'));

    // A maker whose plug-ins misbehave when resized is refused.
    item_.ResizeEditorParent = [](int32_t, int32_t) { FAIL() << "resized"; };
    // The callback must answer 0 and never call ResizeEditorParent, whose FAIL would mark the test
    // failed.
    EXPECT_EQ(TVstHost::Callback()(item_.Effect(), vst2::kHostSizeWindow, 100, 100, nullptr, 0), 0);
}

// Text requests reach the plug-in with room far beyond the interface's sizes, and what
// comes back is cut to 255 bytes.
TEST_F(FaultyPlugInTest, TextsWrittenFarPastTheirLimitAreCut) {
    item_.DLLFileName = Faulty("LongTexts");
    item_.Open();
    // Every text request below, whether parameter, effect, vendor, product or program, gets the
    // same 255-byte cut of the fixture's 4000-byte answer.
    const std::string cut(255, 'L');
    EXPECT_EQ(item_.GetParamName(0), cut);
    EXPECT_EQ(item_.GetParamLabel(1), cut);
    EXPECT_EQ(item_.GetParamDisplay(0), cut);
    EXPECT_EQ(item_.GetEffectName(), cut);
    EXPECT_EQ(item_.GetVendorString(), cut);
    EXPECT_EQ(item_.GetProductString(), cut);
    EXPECT_EQ(item_.ProgramName(), cut);
}

TEST_F(FaultyPlugInTest, ShellLoopsEnd) {
    item_.DLLFileName = Faulty("ShellRepeating");
    item_.Open();
    // A shell repeating one ID ends after the first repeat, leaving a single entry.
    EXPECT_EQ(item_.ShellPlugIns, (std::vector<TShellPlugIn>{{1, "Same"}}));

    item_.DLLFileName = Faulty("ShellEndless");
    // DLLFileName is changed before Unload and Open, so Open loads the endless shell afresh
    // instead of the repeating one.
    item_.Unload();
    item_.Open();
    // The endless shell is cut at 1024 entries, the last one Sub1023, and the fixture's ShellCount
    // export also reads 1024.
    EXPECT_EQ(item_.ShellPlugIns.size(), 1024u);
    EXPECT_EQ(item_.ShellPlugIns.back().Name, "Sub1023");
    EXPECT_EQ(Exported<int (*)()>("ShellEndless", "ShellCount")(), 1024);
}

} // namespace
} // namespace tq
