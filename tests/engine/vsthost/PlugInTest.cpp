/*
 * Drives the plug-in library named by FATHOMIX_LIBRARY through TVstHost and checks what one hosted
 * item reads and answers. The fixture adds a single TVstPlugIn to its host for each test and
 * points it at the library. Each test opens the item, then reads its record, parameters and
 * programs, feeds a block through ProcessReplacing, closes and unloads it, or calls the host's
 * callback as the plug-in itself would. TBlock holds the sample vectors and the pointer arrays
 * that processing takes.
 */
#include "engine/vsthost/VstHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tq {
namespace {

using vst2::TIntPtr;

// Two input channels carry fixed, nonzero waveforms and two output channels start filled with
// prefill, so any output sample the processing leaves unwritten keeps that value and fails the
// checks.
struct TBlock {
    explicit TBlock(int32_t frames, float prefill = 0.0f)
        : In0(frames), In1(frames), Out0(frames, prefill), Out1(frames, prefill) {
        for (int32_t n = 0; n < frames; ++n) {
            In0[n] = 0.5f * std::sin(0.01f * n + 0.3f); // never 0: silence comes out as 1e-20
            In1[n] = 0.25f * std::cos(0.02f * n);
        }
    }
    // Refills the pointer array on each call so the pointers follow the vectors' current data;
    // pass the result straight to processing.
    float** Inputs() {
        inputs_[0] = In0.data();
        inputs_[1] = In1.data();
        return inputs_;
    }
    float** Outputs() {
        outputs_[0] = Out0.data();
        outputs_[1] = Out1.data();
        return outputs_;
    }
    int32_t Frames() const { return static_cast<int32_t>(In0.size()); }

    std::vector<float> In0, In1, Out0, Out1;

private:
    // Pointer storage handed out by Inputs() and Outputs(); it lives as long as the block does.
    float* inputs_[2];
    float* outputs_[2];
};

class FathomixHostTest : public ::testing::Test {
protected:
    void SetUp() override { item_.DLLFileName = FATHOMIX_LIBRARY; }
    // Calls the host's static callback with this item's effect, as the plug-in would; the host
    // must find the item from that effect for the item's handlers and fields to be reached.
    TIntPtr AskAsPlugIn(int32_t opcode, int32_t index = 0, TIntPtr value = 0, void* ptr = nullptr, float opt = 0) {
        return TVstHost::Callback()(item_.Effect(), opcode, index, value, ptr, opt);
    }

    TVstHost host_;
    // Members initialize in declaration order, so host_ already exists when this reference is
    // bound to its new item.
    TVstPlugIn& item_ = host_.AddPlugIn();
};

TEST_F(FathomixHostTest, OpenReadsTheRecordAndTheAnswers) {
    ASSERT_NO_THROW(item_.Open());
    EXPECT_TRUE(item_.Active);
    EXPECT_EQ(item_.uID, "Fthm");
    EXPECT_EQ(item_.Version, 1);
    EXPECT_EQ(item_.numInputs, 2);
    EXPECT_EQ(item_.numOutputs, 2);
    EXPECT_EQ(item_.numPrograms, 1);
    EXPECT_EQ(item_.numParams, 9);
    EXPECT_EQ(item_.EffectOptions, 17);
    EXPECT_EQ(item_.PluginVstVersion, 0);
    EXPECT_EQ(item_.PlugCategory, 0);
    EXPECT_EQ(item_.ProgramNr(), 0);
    EXPECT_EQ(item_.ProgramName(), "Default");
    EXPECT_TRUE(item_.ShellPlugIns.empty());
    // The editor size is whatever rectangle the plug-in reports, here 560 by 285.
    const vst2::TRect rect = item_.EditGetRect();
    EXPECT_EQ(rect.Right - rect.Left, 560);
    EXPECT_EQ(rect.Bottom - rect.Top, 285);
    EXPECT_FALSE(item_.OpenEditor(nullptr)); // the plug-in's window is not there yet
    EXPECT_FALSE(item_.EditVisible);
}

TEST_F(FathomixHostTest, ParameterTextsAndValues) {
    item_.Open();
    EXPECT_EQ(item_.GetParamName(6), "Stereo Mode");
    // Display and label texts are padded with spaces to eight characters, e.g. "Dual" comes back
    // as "Dual    ".
    EXPECT_EQ(item_.GetParamDisplay(6), "Dual    ");
    EXPECT_EQ(item_.GetParamLabel(6), "        ");
    EXPECT_FLOAT_EQ(item_.GetParameter(2), 0.56f);
    item_.SetParameter(6, 1.0f);
    EXPECT_EQ(item_.GetParamDisplay(6), "Haas    ");
    // An index past the parameter count gives an empty name instead of failing.
    EXPECT_EQ(item_.GetParamName(42), "");
    item_.SetProgramName("Fat bass");
    EXPECT_EQ(item_.ProgramName(), "Fat bass");
}

// Haas mode with the cross-over off keeps the left channel dry: a plain, checkable path
// through the host's processing.
TEST_F(FathomixHostTest, ProcessesABlock) {
    item_.Open();
    // Parameter 0 at 0 turns the cross-over off, and parameter 6 at 1.0 picks the mode that
    // displays as "Haas".
    item_.SetParameter(0, 0.0f);
    item_.SetParameter(6, 1.0f);
    // The 9.0 prefill lies outside the ±0.5 the inputs reach, so an unwritten right sample fails
    // the 0.51 bound and an unwritten left sample fails the equality.
    TBlock block(512, 9.0f);
    item_.ProcessReplacing(block.Inputs(), block.Outputs(), block.Frames());
    EXPECT_EQ(block.Out0, block.In0);
    for (float sample : block.Out1)
        ASSERT_LT(std::fabs(sample), 0.51f);
}

TEST_F(FathomixHostTest, CloseAndUnloadResetTheItem) {
    item_.Open();
    // Close clears what Open read: the item is inactive, has no effect and no parameters, and its
    // program is -1.
    item_.Close();
    EXPECT_FALSE(item_.Active);
    EXPECT_EQ(item_.Effect(), nullptr);
    EXPECT_EQ(item_.numParams, 0);
    EXPECT_EQ(item_.ProgramNr(), -1);
    item_.Open(); // reloads through the kept file name
    EXPECT_EQ(item_.numParams, 9);
    // Unload goes further: counts and version become -1, the id becomes empty, and parameter
    // queries answer "" and 0.
    item_.Unload();
    EXPECT_EQ(item_.numInputs, -1);
    EXPECT_EQ(item_.Version, -1);
    EXPECT_EQ(item_.uID, "");
    EXPECT_EQ(item_.GetParamName(0), "");
    EXPECT_EQ(item_.GetParameter(0), 0.0f);
}

TEST_F(FathomixHostTest, RequestsAboutTheCallingPlugIn) {
    item_.Open();
    int32_t automatedIndex = -1;
    float automatedValue = 0;
    item_.Events.OnAudioMasterAutomate = [&](int32_t index, float value) {
        automatedIndex = index;
        automatedValue = value;
    };
    // kHostAutomate passes the index and the float option to OnAudioMasterAutomate and answers 0.
    EXPECT_EQ(AskAsPlugIn(vst2::kHostAutomate, 3, 0, nullptr, 0.75f), 0);
    EXPECT_EQ(automatedIndex, 3);
    EXPECT_FLOAT_EQ(automatedValue, 0.75f);

    item_.ReplaceOrAccumulate = roa1Replace;
    item_.CurrentProcessLevel = cpl4OfflineProcessing;
    // These two requests answer with the item's fields as numbers: roa1Replace gives 1,
    // cpl4OfflineProcessing gives 4.
    EXPECT_EQ(AskAsPlugIn(vst2::kHostWillReplaceOrAccumulate), 1);
    EXPECT_EQ(AskAsPlugIn(vst2::kHostGetCurrentProcessLevel), 4);

    EXPECT_EQ(AskAsPlugIn(vst2::kHostPinConnected, 0), 0); // no handler
    item_.Events.OnAudioMasterPinConnected = [](int32_t pin, bool) { return pin < 2; };
    // The answer is the negation of the handler's result: the handler reports pin 1 as connected
    // and the answer is 0, it does not report pin 2 and the answer is 1.
    EXPECT_EQ(AskAsPlugIn(vst2::kHostPinConnected, 1), 0);
    EXPECT_EQ(AskAsPlugIn(vst2::kHostPinConnected, 2), 1);

    // Zeroing numInputs shows that kHostIoChanged rereads the counts from the plug-in, which
    // brings back 2.
    item_.numInputs = 0;
    EXPECT_EQ(AskAsPlugIn(vst2::kHostIoChanged), 0);
    EXPECT_EQ(item_.numInputs, 2);

    // kHostNeedIdle answers 0 but records that the item wants idle calls.
    EXPECT_EQ(AskAsPlugIn(vst2::kHostNeedIdle), 0);
    EXPECT_TRUE(item_.WantsIdle);
}

TEST_F(FathomixHostTest, SizeWindowNeedsARecordedParent) {
    item_.Open();
    // Without ResizeEditorParent the request is refused with 0. With it, index is the width and
    // value is the height, and the answer is 1.
    EXPECT_EQ(AskAsPlugIn(vst2::kHostSizeWindow, 300, 200), 0);
    int32_t width = 0, height = 0;
    item_.ResizeEditorParent = [&](int32_t w, int32_t h) {
        width = w;
        height = h;
    };
    EXPECT_EQ(AskAsPlugIn(vst2::kHostSizeWindow, 300, 200), 1);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 200);
}

} // namespace
} // namespace tq
