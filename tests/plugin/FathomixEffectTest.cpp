/*
 * Tests the effect that the library's VST 2 entry creates: the fields of the record it returns,
 * what each dispatcher opcode answers, parameter texts and values, the program name, sample-rate
 * and block-size changes, and both processing entries. The fixture creates one effect per test
 * with a host callback that reports version 2400, and closes it through the dispatcher afterwards.
 * Tests that need more instances create them the same way and swap them into effect_ so the
 * fixture's helpers act on them, then swap back so teardown closes the original. Other tests load
 * the built library with dlopen to check its exported entries, and check that floating-point traps
 * the host enables stay as they were.
 */
#include "plugin/vst2/Fathomix.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <vector>

namespace fathomix {
namespace {

using vst2::TEffect;
using vst2::TIntPtr;

// Answers `version` to the host-version query and 0 to every other opcode, so each callback below
// stands for a host that differs only in the version it reports.
TIntPtr HostAnswering(TIntPtr version, int32_t opcode) { return opcode == vst2::kHostVersion ? version : 0; }
TIntPtr Host2400(TEffect*, int32_t opcode, int32_t, TIntPtr, void*, float) { return HostAnswering(2400, opcode); }
TIntPtr HostVersion1(TEffect*, int32_t opcode, int32_t, TIntPtr, void*, float) { return HostAnswering(1, opcode); }
TIntPtr HostVersion0(TEffect*, int32_t opcode, int32_t, TIntPtr, void*, float) { return HostAnswering(0, opcode); }

// One effect created through the library's entry and closed through its dispatcher.
class TEffectFixture : public ::testing::Test {
protected:
    void SetUp() override { effect_ = CreateFathomix(Host2400); }
    // SetUp does not assert creation; the null check lets a test that failed on a null effect end
    // without dispatching through it.
    void TearDown() override {
        if (effect_)
            Dispatch(vst2::kEffClose);
    }

    TIntPtr Dispatch(int32_t opcode, int32_t index = 0, TIntPtr value = 0, void* ptr = nullptr, float opt = 0) {
        return effect_->Dispatcher(effect_, opcode, index, value, ptr, opt);
    }
    // Prefilling with 'x' means an expected empty string matches only if the dispatcher itself
    // writes the terminating zero at the start of the buffer.
    std::string Text(int32_t opcode, int32_t index) {
        char buffer[256];
        std::memset(buffer, 'x', sizeof buffer);
        Dispatch(opcode, index, 0, buffer);
        return buffer;
    }
    TFathomix& Object() { return *static_cast<TFathomix*>(effect_->Object); }
    // One sine wave feeds both inputs, and both outputs start at `prefill`, so an entry that adds
    // to its outputs differs from one that overwrites them. Returns left followed by right, e.g.
    // 512 samples for the default 256 frames.
    std::vector<float> ProcessBlock(vst2::TProcessProc entry, float prefill, int frames = 256) {
        std::vector<float> in(frames), left(frames, prefill), right(frames, prefill);
        for (int n = 0; n < frames; ++n)
            in[n] = std::sin(n * 0.05f);
        float* inputs[2] = {in.data(), in.data()};
        float* outputs[2] = {left.data(), right.data()};
        entry(effect_, inputs, outputs, frames);
        left.insert(left.end(), right.begin(), right.end());
        return left;
    }

    TEffect* effect_ = nullptr;
};

TEST_F(TEffectFixture, RecordValues) {
    ASSERT_NE(effect_, nullptr);
    EXPECT_EQ(effect_->Magic, vst2::FourChars('V', 's', 't', 'P'));
    EXPECT_EQ(effect_->NumPrograms, 1);
    EXPECT_EQ(effect_->NumParams, 9);
    EXPECT_EQ(effect_->NumInputs, 2);
    EXPECT_EQ(effect_->NumOutputs, 2);
    EXPECT_EQ(effect_->Flags, 17);
    EXPECT_EQ(effect_->Reserved1, 0);
    EXPECT_EQ(effect_->Reserved2, 0);
    EXPECT_EQ(effect_->InitialDelay, 0);
    EXPECT_EQ(effect_->RealQualities, 0);
    EXPECT_EQ(effect_->OffQualities, 0);
    EXPECT_EQ(effect_->IoRatio, 1.0f);
    EXPECT_EQ(effect_->User, nullptr);
    EXPECT_EQ(effect_->UniqueId, 0x4674686D); // "Fthm"
    EXPECT_EQ(effect_->Version, 1);
    EXPECT_NE(effect_->Process, nullptr);
    EXPECT_NE(effect_->ProcessReplacing, nullptr);
    EXPECT_EQ(effect_->ProcessDoubleReplacing, nullptr);
    // Building the string with an explicit length compares every byte of Future, zeros included,
    // instead of stopping at the first zero.
    EXPECT_EQ(std::string(effect_->Future, sizeof effect_->Future), std::string(sizeof effect_->Future, '\0'));
}

// Creation depends on the host's version answer: 0, or no callback at all, yields no effect, while
// 1 is enough. Closing answers 1.
TEST(FathomixEntryTest, HostVersionDecidesCreation) {
    EXPECT_EQ(CreateFathomix(HostVersion0), nullptr);
    EXPECT_EQ(CreateFathomix(nullptr), nullptr);
    TEffect* effect = CreateFathomix(HostVersion1);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->Dispatcher(effect, vst2::kEffClose, 0, 0, nullptr, 0), 1);
}

// Every opcode in this table answers 0 except kEffIdentify, and so do the unknown opcodes -1 and
// 1000.
TEST_F(TEffectFixture, OpcodeResults) {
    const struct {
        int32_t Opcode;
        TIntPtr Result;
    } cases[] = {
        {vst2::kEffOpen, 0},        {vst2::kEffGetProgram, 0}, {vst2::kEffGetVu, 0},
        {vst2::kEffIdentify, vst2::FourChars('N', 'v', 'E', 'f')},
        {vst2::kEffMainsChanged, 0}, {vst2::kEffEditOpen, 0},  {vst2::kEffEditClose, 0},
        {vst2::kEffEditDraw, 0},    {vst2::kEffEditMouse, 0},  {vst2::kEffEditKey, 0},
        {vst2::kEffEditTop, 0},     {vst2::kEffEditSleep, 0},  {vst2::kEffGetChunk, 0},
        {vst2::kEffGetPlugCategory, 0}, {vst2::kEffGetVendorString, 0}, {vst2::kEffCanDo, 0},
        {vst2::kEffGetVstVersion, 0}, {vst2::kEffShellGetNextPlugin, 0}, {-1, 0}, {1000, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Dispatch(c.Opcode), c.Result) << c.Opcode;
}

// Hosts only record automation of parameters the plug-in says can be automated.
TEST_F(TEffectFixture, TheNineParametersCanBeAutomated) {
    // Indices 0 to 8 answer 1 and everything outside them answers 0, matching the nine parameters
    // in the record.
    constexpr int32_t kCanBeAutomated = 26;
    const struct {
        int32_t Index;
        TIntPtr Answer;
    } cases[] = {{-1, 0}, {0, 1}, {4, 1}, {8, 1}, {9, 0}, {1000, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Dispatch(kCanBeAutomated, c.Index), c.Answer) << c.Index;
}

// The dispatcher answers by writing the address of its own rectangle into the TRect* the test
// passes, here 560 wide and 285 high; with no pointer it answers 0.
TEST_F(TEffectFixture, EditorRectangle) {
    vst2::TRect* rect = nullptr;
    Dispatch(vst2::kEffEditGetRect, 0, 0, &rect);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->Top, 0);
    EXPECT_EQ(rect->Left, 0);
    EXPECT_EQ(rect->Bottom, 285);
    EXPECT_EQ(rect->Right, 560);
    EXPECT_EQ(Dispatch(vst2::kEffEditGetRect), 0); // no pointer: nothing written
}

// With a single program, any program number set, including -1, leaves the current program at 0.
TEST_F(TEffectFixture, ProgramAndItsName) {
    for (TIntPtr program : {0, 1, 5, -1}) {
        Dispatch(vst2::kEffSetProgram, 0, program);
        EXPECT_EQ(Dispatch(vst2::kEffGetProgram), 0) << program;
    }
    EXPECT_EQ(Text(vst2::kEffGetProgramName, 0), "Default");
    char longName[] = "A program name longer than twenty-four";
    Dispatch(vst2::kEffSetProgramName, 0, 0, longName);
    // The stored name keeps only the first 24 characters.
    EXPECT_EQ(Text(vst2::kEffGetProgramName, 0), "A program name longer th");
    // Null pointers to the set and get opcodes are ignored, and the stored name survives them.
    Dispatch(vst2::kEffSetProgramName, 0, 0, nullptr);
    Dispatch(vst2::kEffGetProgramName, 0, 0, nullptr);
    EXPECT_EQ(Text(vst2::kEffGetProgramName, 0), "A program name longer th");
}

// Displays and labels come back padded to eight characters. Index 2's default of 0.56 shows as
// "11.19999", the same text ParametersTest expects for Delay at 0.56.
TEST_F(TEffectFixture, ParameterTextsThroughTheDispatcher) {
    EXPECT_EQ(Text(vst2::kEffGetParamName, 6), "Stereo Mode");
    EXPECT_EQ(Text(vst2::kEffGetParamDisplay, 6), "Dual    ");
    EXPECT_EQ(Text(vst2::kEffGetParamLabel, 6), "        ");
    EXPECT_EQ(Text(vst2::kEffGetParamDisplay, 1), "100");
    EXPECT_EQ(Text(vst2::kEffGetParamDisplay, 2), "11.19999");
    for (int32_t index : {9, -1}) {
        EXPECT_EQ(Text(vst2::kEffGetParamName, index), "");
        EXPECT_EQ(Text(vst2::kEffGetParamDisplay, index), "");
        EXPECT_EQ(Text(vst2::kEffGetParamLabel, index), "");
    }
    for (int32_t opcode : {vst2::kEffGetParamName, vst2::kEffGetParamDisplay, vst2::kEffGetParamLabel})
        EXPECT_EQ(Dispatch(opcode, 0, 0, nullptr), 0);
}

// Reading index 9 gives 0. Setting 1.2 clamps to 1.0, which shows Haas, and NaN falls to Mono. The
// writes at -1 and 9 are dropped, leaving the neighbouring indices 0 and 8 at 1.0.
TEST_F(TEffectFixture, ParametersThroughTheRecord) {
    EXPECT_FLOAT_EQ(effect_->GetParameter(effect_, 2), 0.56f);
    EXPECT_FLOAT_EQ(effect_->GetParameter(effect_, 9), 0.0f);
    effect_->SetParameter(effect_, 6, 1.2f);
    EXPECT_FLOAT_EQ(effect_->GetParameter(effect_, 6), 1.0f);
    EXPECT_EQ(Text(vst2::kEffGetParamDisplay, 6), "Haas    ");
    effect_->SetParameter(effect_, 6, NAN);
    EXPECT_EQ(Text(vst2::kEffGetParamDisplay, 6), "Mono    ");
    effect_->SetParameter(effect_, -1, 0.3f);
    effect_->SetParameter(effect_, 9, 0.3f);
    EXPECT_FLOAT_EQ(effect_->GetParameter(effect_, 8), 1.0f);
    EXPECT_FLOAT_EQ(effect_->GetParameter(effect_, 0), 1.0f);
}

// Set parameter comes from the host's audio thread: the editor is only told to refresh,
// and its idle on the editor's thread takes the update.
TEST_F(TEffectFixture, SetParameterMarksTheEditorForAnUpdate) {
    // The editor exists before any kEffEditOpen. Setting a parameter only raises its pending flag,
    // and the next kEffEditIdle clears it.
    TEffEditor* editor = Object().Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->UpdatePending());
    effect_->SetParameter(effect_, 3, 0.9f);
    EXPECT_TRUE(editor->UpdatePending());
    Dispatch(vst2::kEffEditIdle);
    EXPECT_FALSE(editor->UpdatePending());
}

// A valid rate reaches the chorus's derived values at once. Zero, negative and NaN rates are
// ignored, so both the stored rate and BaseDelay keep what 48000 gave.
TEST_F(TEffectFixture, NewSampleRateAppliesAtOnce) {
    Dispatch(vst2::kEffSetSampleRate, 0, 0, nullptr, 48000.0f);
    EXPECT_EQ(Object().Chorus().Derived().BaseDelay, 539);
    EXPECT_FLOAT_EQ(Object().SampleRate(), 48000.0f);
    for (float bad : {0.0f, -1.0f, NAN}) {
        Dispatch(vst2::kEffSetSampleRate, 0, 0, nullptr, bad);
        EXPECT_FLOAT_EQ(Object().SampleRate(), 48000.0f);
        EXPECT_EQ(Object().Chorus().Derived().BaseDelay, 539);
    }
    Dispatch(vst2::kEffSetBlockSize, 0, 4096);
    EXPECT_EQ(Object().BlockSize(), 4096);
}

// Two fresh instances get the same input, so their state can't differ. The replacing entry
// overwrites the prefilled 3.0, while the accumulating entry adds to it, so each accumulated
// sample must equal the replaced one plus 3 within 1e-5.
TEST_F(TEffectFixture, ReplacingAndAccumulatingEntries) {
    const auto replaced = ProcessBlock(effect_->ProcessReplacing, 3.0f);
    TEffect* other = CreateFathomix(Host2400);
    ASSERT_NE(other, nullptr);
    std::swap(effect_, other);
    const auto accumulated = ProcessBlock(effect_->Process, 3.0f);
    std::swap(effect_, other);
    other->Dispatcher(other, vst2::kEffClose, 0, 0, nullptr, 0);
    for (size_t n = 0; n < replaced.size(); ++n)
        ASSERT_NEAR(accumulated[n], replaced[n] + 3.0f, 1e-5f) << n;
}

// Orders real hosts use: queries before open, mains off without on, new rate and block
// size while resumed, a second instance that is never opened or closed by the host.
TEST_F(TEffectFixture, HostOrdersOfTheirOwn) {
    // The second instance comes from a version-1 host and is never opened, resumed or given a new
    // rate.
    TEffect* second = CreateFathomix(HostVersion1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Dispatch(vst2::kEffGetPlugCategory), 0);
    EXPECT_EQ(Dispatch(vst2::kEffGetVendorString, 0, 0, nullptr), 0);
    EXPECT_EQ(Dispatch(vst2::kEffMainsChanged, 0, 0), 0);
    Dispatch(vst2::kEffOpen);
    Dispatch(vst2::kEffMainsChanged, 0, 1);
    ProcessBlock(effect_->ProcessReplacing, 0.0f);
    // Rate and block size change while resumed; the output must stay finite, and the chorus Period
    // must follow the new rate.
    Dispatch(vst2::kEffSetSampleRate, 0, 0, nullptr, 96000.0f);
    Dispatch(vst2::kEffSetBlockSize, 0, 64);
    const auto out = ProcessBlock(effect_->ProcessReplacing, 0.0f, 64);
    for (float sample : out)
        ASSERT_TRUE(std::isfinite(sample));
    EXPECT_EQ(Object().Chorus().Derived().Period, 96000);

    // The second instance and a fresh third one must produce identical output from the same input.
    // This shows that the first instance's rate change and processing reach neither of them.
    const auto fromSecond = [&] {
        std::swap(effect_, second);
        auto result = ProcessBlock(effect_->ProcessReplacing, 0.0f);
        std::swap(effect_, second);
        return result;
    }();
    TEffect* third = CreateFathomix(Host2400);
    std::swap(effect_, third);
    EXPECT_EQ(ProcessBlock(effect_->ProcessReplacing, 0.0f), fromSecond);
    std::swap(effect_, third);
    third->Dispatcher(third, vst2::kEffClose, 0, 0, nullptr, 0);
    second->Dispatcher(second, vst2::kEffClose, 0, 0, nullptr, 0);
}

// A host may run with floating-point traps on; nothing the plug-in computes may raise one,
// and the host's own setting must come back unchanged.
TEST_F(TEffectFixture, FloatingPointExceptionsStayMasked) {
    // feenableexcept and fegetexcept are glibc extensions. With these traps on, an invalid
    // operation, division by zero or overflow in the plug-in would stop the test with SIGFPE. The
    // input mixes infinities and NaN, and a sample rate of 1 is set before the second block.
    feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    std::vector<float> in(512, INFINITY), left(512), right(512);
    in[1] = -INFINITY;
    in[2] = NAN;
    float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {left.data(), right.data()};
    effect_->ProcessReplacing(effect_, inputs, outputs, 512);
    effect_->SetParameter(effect_, 4, 1.0f);
    Dispatch(vst2::kEffSetSampleRate, 0, 0, nullptr, 1.0f);
    effect_->ProcessReplacing(effect_, inputs, outputs, 512);
    const int traps = fegetexcept();
    // Traps are switched off before the expectation, so later tests run without them even when
    // this one fails.
    fedisableexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(traps, FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
}

// Both exported names must resolve to a working entry. RTLD_LOCAL keeps the library's symbols out
// of the global scope, and CreateFathomix must not be exported at all.
TEST(FathomixLibraryTest, ExportsBothEntries) {
    void* library = dlopen(FATHOMIX_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char* name : {"main", "VSTPluginMain"}) {
        auto entry = reinterpret_cast<vst2::TEntryProc>(dlsym(library, name));
        ASSERT_NE(entry, nullptr) << name;
        TEffect* effect = entry(Host2400);
        ASSERT_NE(effect, nullptr) << name;
        EXPECT_EQ(effect->UniqueId, vst2::FourChars('F', 't', 'h', 'm'));
        EXPECT_EQ(effect->Dispatcher(effect, vst2::kEffClose, 0, 0, nullptr, 0), 1);
    }
    EXPECT_EQ(dlsym(library, "CreateFathomix"), nullptr);
    dlclose(library);
}

} // namespace
} // namespace fathomix
