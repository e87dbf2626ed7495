/*
 * Calls the host's static callback directly, as a plug-in would, and checks each answer against
 * the state of a live TVstHost. Most requests go through Ask with a null effect, the case of a
 * plug-in still being created, so only host-wide answers apply and item requests answer zero. Each
 * test builds its own host; the last test shows the callback answers 0 when no host exists at all.
 * One test calls from a second thread to check that window requests are deferred to the UI thread
 * through PostToUiThread.
 */
#include "engine/diagnostics/Capture.h"
#include "engine/diagnostics/EventLog.h"
#include "engine/vsthost/VstHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace tq {
namespace {

using vst2::TIntPtr;

// Requests as a plug-in that the host does not know (one still being created) makes them.
TIntPtr Ask(int32_t opcode, int32_t index = 0, TIntPtr value = 0, void* ptr = nullptr, float opt = 0) {
    return TVstHost::Callback()(nullptr, opcode, index, value, ptr, opt);
}

// Fixed answers come from the host's defaults, while block size, output latency, quantization and
// directory follow the host's fields as soon as they are set.
TEST(HostCallbackTest, HostWideAnswers) {
    TVstHost host;
    EXPECT_EQ(Ask(vst2::kHostVersion), 2300);
    EXPECT_EQ(Ask(vst2::kHostGetSampleRate), 44100);
    EXPECT_EQ(Ask(vst2::kHostGetBlockSize), 1024);
    host.SetBlockSize(8192);
    EXPECT_EQ(Ask(vst2::kHostGetBlockSize), 8192);
    // Tempo is answered in beats per minute times 10000, so the default 120 bpm gives 1200000.
    EXPECT_EQ(Ask(vst2::kHostTempoAt), 1200000);
    EXPECT_EQ(Ask(vst2::kHostGetLanguage), kVstLangEnglish);
    host.LatencyOutput = 512;
    EXPECT_EQ(Ask(vst2::kHostGetOutputLatency), 512);
    host.ParameterQuantization = 7;
    // Quantization is answered only for index -1; a request for a specific parameter index gets 0.
    EXPECT_EQ(Ask(vst2::kHostGetParameterQuantization, -1), 7);
    EXPECT_EQ(Ask(vst2::kHostGetParameterQuantization, 3), 0);
    host.PlugInDir = "/opt/plugins";
    EXPECT_STREQ(reinterpret_cast<const char*>(Ask(vst2::kHostGetDirectory)), "/opt/plugins");
    // None of these request numbers is handled by the host, so each must answer 0.
    for (int32_t opcode : {9, 20, 21, 31, 36, 40, 47, 48, 45, 46, 39})
        EXPECT_EQ(Ask(opcode), 0) << opcode;
}

TEST(HostCallbackTest, TimeRecordFollowsTheHost) {
    TVstHost host;
    // The callback hands out a pointer to the host's own time record, so later sample-rate changes
    // show through it without asking again.
    auto* time = reinterpret_cast<vst2::TTimeInfo*>(Ask(vst2::kHostGetTime));
    ASSERT_EQ(time, &host.VstTimeInfo());
    EXPECT_EQ(time->SampleRate, 44100.0);
    EXPECT_EQ(time->Tempo, 120.0);
    EXPECT_EQ(time->TimeSigNumerator, 4);
    EXPECT_EQ(time->TimeSigDenominator, 4);
    EXPECT_EQ(time->Flags, 0xFF00);
    host.SetSampleRate(48000.0f);
    EXPECT_EQ(time->SampleRate, 48000.0);
    EXPECT_EQ(Ask(vst2::kHostGetSampleRate), 48000);
    // The rate travels in the float argument: a positive one replaces the host's rate, while -1 is
    // ignored and 96000 stays.
    Ask(vst2::kHostSetOutputSampleRate, 0, 0, nullptr, 96000.0f);
    EXPECT_EQ(Ask(vst2::kHostGetSampleRate), 96000);
    Ask(vst2::kHostSetOutputSampleRate, 0, 0, nullptr, -1.0f);
    EXPECT_EQ(Ask(vst2::kHostGetSampleRate), 96000);
}

// Only exact, case-sensitive matches of supported texts answer 1: an uppercase or trailing-space
// variant, an empty text and unsupported texts answer 0.
TEST(HostCallbackTest, CanDoAnswersExactTextsOfTheSet) {
    TVstHost host;
    const struct {
        const char* Text;
        TIntPtr Answer;
    } cases[] = {
        {"sendVstEvents", 1}, {"supplyIdle", 1},   {"startStopProcess", 1}, {"sizeWindow", 1},
        {"supportShell", 0},  {"editFile", 0},     {"SENDVSTEVENTS", 0},    {"sendVstEvents ", 0},
        {"", 0},              {"bypass", 0},
    };
    for (const auto& c : cases) {
        // A writable copy is passed because the callback's ptr argument is not const.
        std::string text = c.Text;
        EXPECT_EQ(Ask(vst2::kHostCanDo, 0, 0, text.data()), c.Answer) << c.Text;
    }
    EXPECT_EQ(Ask(vst2::kHostCanDo), 0); // null text
    // Clearing a flag in CanDos turns that text's answer to 0 although the text itself is
    // supported.
    host.CanDos.reset(hcdSendVstEvents);
    char text[] = "sendVstEvents";
    EXPECT_EQ(Ask(vst2::kHostCanDo, 0, 0, text), 0);
}

TEST(HostCallbackTest, VendorAndProductTextsAreCopiedWithinTheirLimit) {
    TVstHost host;
    host.VendorString = "Tonequill makers";
    host.ProductString = std::string(100, 'p');
    host.VendorVersion = 3;
    char buffer[128];
    // Filling the buffer with 'x' first shows the copies write their own terminator.
    std::memset(buffer, 'x', sizeof buffer);
    Ask(vst2::kHostGetVendorString, 0, 0, buffer);
    EXPECT_STREQ(buffer, "Tonequill makers");
    Ask(vst2::kHostGetProductString, 0, 0, buffer);
    // The 100-byte product text comes back as 63 bytes and a terminator, while a null buffer
    // answers 0 instead of being written.
    EXPECT_EQ(std::string(buffer), std::string(63, 'p'));
    EXPECT_EQ(Ask(vst2::kHostGetProductString), 0);
    EXPECT_EQ(Ask(vst2::kHostGetVendorVersion), 3);
}

// With a null effect no item can be found, so every one of these item requests must answer 0.
TEST(HostCallbackTest, ItemRequestsWithoutAnItemAnswerZero) {
    TVstHost host;
    for (int32_t opcode : {0, 2, 3, 4, 6, 8, 13, 14, 15, 22, 23, 24, 25, 29, 35, 42, 43, 44})
        EXPECT_EQ(Ask(opcode, 1, 1), 0) << opcode;
}

TEST(HostCallbackTest, UnknownRequestsAnswerZeroWithALogLineAndNoErrorReport) {
    TVstHost host;
    bool captured = false;
    SetCaptureNotifier([&](std::exception_ptr) { captured = true; });
    EventLog().SetEnabled(true);
    EventLog().Clear();
    // An unknown request answers 0 and logs one line of opcode, index, value and option, without
    // reaching the capture notifier that receives error reports.
    EXPECT_EQ(Ask(5, 1, 2, nullptr, 0.5f), 0);
    EXPECT_EQ(Ask(4711), 0);
    EXPECT_EQ(EventLog().Lines(), (std::vector<std::string>{"Check: 5 - 1 - 2 - 0.5", "Check: 4711 - 0 - 0 - 0"}));
    EXPECT_FALSE(captured);
    // Logging and the notifier are switched back off, as both are reached through free functions
    // and stay set beyond this host.
    EventLog().SetEnabled(false);
    SetCaptureNotifier(nullptr);
}

// A plug-in asking from another thread (its own, or the audio thread during a preview):
// the resize is done later on the UI thread, the file selector refused at once.
TEST(HostCallbackTest, WindowRequestsFromAnotherThreadRunOnTheUiThread) {
    TVstHost host;
    TVstPlugIn& item = host.AddPlugIn();
    item.DLLFileName = FATHOMIX_LIBRARY;
    item.Open();
    std::vector<std::function<void()>> posted;
    // PostToUiThread only queues the work, so the test decides when and on which thread it runs.
    host.PostToUiThread = [&](std::function<void()> work) { posted.push_back(std::move(work)); };
    std::vector<std::thread::id> resizedOn;
    item.ResizeEditorParent = [&](int32_t, int32_t) { resizedOn.push_back(std::this_thread::get_id()); };
    int selectors = 0;
    host.OnFileSelector = [&](bool, void*) { return ++selectors, TIntPtr{1}; };

    TIntPtr sizeAnswer = 0;
    TIntPtr selectorAnswer = 1;
    std::thread plugInThread([&] {
        vst2::TEffect* effect = item.Effect();
        sizeAnswer = TVstHost::Callback()(effect, vst2::kHostSizeWindow, 300, 200, nullptr, 0);
        selectorAnswer = TVstHost::Callback()(effect, vst2::kHostOpenFileSelector, 0, 0, nullptr, 0);
    });
    plugInThread.join();
    // The resize is accepted at once but not yet done, and the file selector is refused without
    // calling OnFileSelector.
    EXPECT_EQ(sizeAnswer, 1);
    EXPECT_EQ(selectorAnswer, 0);
    EXPECT_EQ(selectors, 0);
    EXPECT_TRUE(resizedOn.empty());
    ASSERT_EQ(posted.size(), 1u);
    // Running the queued work on the test thread performs the single resize there.
    posted.front()();
    EXPECT_EQ(resizedOn, std::vector<std::thread::id>{std::this_thread::get_id()});
}

// Without any TVstHost alive even the version request answers 0.
TEST(HostCallbackTest, NoHostAnswersNothing) { EXPECT_EQ(Ask(vst2::kHostVersion), 0); }

} // namespace
} // namespace tq
