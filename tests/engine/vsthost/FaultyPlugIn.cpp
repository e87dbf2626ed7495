// A plug-in that misbehaves in the way FAULT_KIND names (see FaultyPlugIn.h).

#include "FaultyPlugIn.h"
#include "vst2/Vst2.h"

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <unistd.h>
#include <vector>
#include <stdexcept>
#include <string>

namespace {

using vst2::TEffect;
using vst2::TIntPtr;

// The channel count on each side when FAULT_KIND is kWideIo.
constexpr int kWideChannels = 64;

// One record per loaded library; Create resets it along with the globals below, which the exported
// functions hand to tests.
TEffect record{};
vst2::THostCallback hostCallback = nullptr;
// Filled only for kQuirky, during Create.
TCreationAnswers answers{};
// Counts the sub-plug-in names handed out so far; ShellCount exports it.
int shellCount = 0;
TRequestLog requestLog{};
const TFixtureShellPlugIn* shellPlugIn = nullptr; // the shell's sub-plug-in this record is
int32_t program = 0;
// One line per channel; Create fills each with kFixtureDelay zeros.
std::vector<float> delayLine[2];

void Note(int32_t opcode, TIntPtr value, float option) {
    // Once kMaxRequests entries are logged, later requests go unrecorded.
    if (requestLog.Count < kMaxRequests)
        requestLog.Requests[requestLog.Count++] = {opcode, value, option};
}

// What the scan's own faults do on open.
void MisbehaveOnOpen() {
    if (FAULT_KIND == kCrashOnOpen)
        std::raise(SIGSEGV);
    if (FAULT_KIND == kAbortOnOpen)
        std::abort();
    if (FAULT_KIND == kHangOnOpen)
        for (;;)
            ::pause();
}

bool IsTextRequest(int32_t opcode) {
    return opcode == vst2::kEffGetParamName || opcode == vst2::kEffGetParamLabel ||
           opcode == vst2::kEffGetParamDisplay || opcode == vst2::kEffGetEffectName ||
           opcode == vst2::kEffGetVendorString || opcode == vst2::kEffGetProductString ||
           opcode == vst2::kEffGetProgramName;
}

// Names the next sub-plug-in into text and returns its ID, 0 when there is none.
TIntPtr NameShellPlugIn(char* text) {
    // kShell hands out kShellPlugIns in order, then 0. Other kinds always return 1: kShellEndless
    // with a new name each time ("Sub0", "Sub1", …), any other kind with "Same". The host must end
    // the scan itself in those cases.
    if (FAULT_KIND == kShell) {
        if (shellCount >= static_cast<int>(std::size(kShellPlugIns)))
            return 0;
        const TFixtureShellPlugIn& next = kShellPlugIns[shellCount++];
        std::strcpy(text, next.Name);
        return next.Id;
    }
    const std::string name = FAULT_KIND == kShellEndless ? "Sub" + std::to_string(shellCount++) : "Same";
    std::strcpy(text, name.c_str());
    return 1;
}

TIntPtr Dispatcher(TEffect*, int32_t opcode, int32_t index, TIntPtr value, void* ptr, float opt) {
    // With the wrong magic, any call to the dispatcher ends the process.
    if (FAULT_KIND == kNoMagic)
        std::abort(); // nothing may call a record without its magic
    // Close alone is spared, so the host can still close the plug-in.
    if (FAULT_KIND == kThrowing && opcode != vst2::kEffClose)
        throw std::runtime_error("plug-in failure");
    // Every request is logged before it is handled, including ones that return early.
    if (FAULT_KIND == kRecording)
        Note(opcode, value, opt);
    if (opcode == vst2::kEffOpen)
        MisbehaveOnOpen();
    if (FAULT_KIND == kLongTexts && IsTextRequest(opcode)) {
        // The reply ignores the buffer size, so the host's buffer must hold kLongTextBytes bytes.
        std::memset(ptr, 'L', kLongTextBytes - 1);
        static_cast<char*>(ptr)[kLongTextBytes - 1] = '\0';
        return 1;
    }
    if (FAULT_KIND == kRecording && opcode == vst2::kEffSetProgram)
        program = static_cast<int32_t>(value);
    if (FAULT_KIND == kRecording && opcode == vst2::kEffGetProgram)
        return program;
    if (opcode == vst2::kEffShellGetNextPlugin)
        return NameShellPlugIn(static_cast<char*>(ptr));
    if (FAULT_KIND == kShell && opcode == vst2::kEffGetVendorString) {
        std::strcpy(static_cast<char*>(ptr), kShellVendor);
        return 1;
    }
    if (FAULT_KIND == kQuirky && opcode == vst2::kEffEditGetRect) {
        *static_cast<vst2::TRect**>(ptr) = nullptr;
        return 1;
    }
    if (FAULT_KIND == kQuirky && opcode == vst2::kEffGetVendorString) {
        std::strcpy(static_cast<char*>(ptr), "Made by WuSiK");
        return 1;
    }
    if (FAULT_KIND == kQuirky && opcode == vst2::kEffGetParamName) {
        // Each parameter fills the buffer with its own letter, 'A' plus its index.
        std::memset(ptr, 'A' + index, 256); // fills the whole buffer, no terminating zero
        return 0;
    }
    return 0;
}

// Output channel c is input channel c plus every input beyond the second, so silent extra
// inputs leave the first two channels as they came.
void ProcessWide(float** inputs, float** outputs, int32_t frames, bool add) {
    // With four inputs, output 0 is in0 + in2 + in3 at each frame. Output c reads input c, so this
    // relies on NumOutputs not exceeding NumInputs, which Create keeps.
    for (int32_t n = 0; n < frames; ++n) {
        float extra = 0;
        for (int c = 2; c < record.NumInputs; ++c)
            extra += inputs[c][n];
        for (int c = 0; c < record.NumOutputs; ++c) {
            // For kAccumulateOnly the own channel is doubled, so a result that matches shows the
            // host used this accumulating path.
            const float value = inputs[c][n] * (FAULT_KIND == kAccumulateOnly ? 2.0f : 1.0f) + extra;
            outputs[c][n] = add ? outputs[c][n] + value : value;
        }
    }
}

void Process(TEffect*, float** inputs, float** outputs, int32_t frames) {
    if (FAULT_KIND == kThrowing)
        throw std::runtime_error("process failure");
    // The accumulating entry adds to what the outputs already hold.
    ProcessWide(inputs, outputs, frames, true);
}

// Output c is input c kFixtureDelay frames earlier.
void ProcessDelayed(float** inputs, float** outputs, int32_t frames) {
    for (int c = 0; c < 2; ++c)
        for (int32_t n = 0; n < frames; ++n) {
            // Push, read the front, then drop it: the line keeps its length, so each output is the
            // input kFixtureDelay frames earlier, and the first kFixtureDelay outputs are zero.
            delayLine[c].push_back(inputs[c][n]);
            outputs[c][n] = delayLine[c].front();
            delayLine[c].erase(delayLine[c].begin());
        }
}

void ProcessNonFinite(float** inputs, float** outputs, int32_t frames) {
    const float odd[] = {NAN, INFINITY, -INFINITY};
    for (int c = 0; c < 2; ++c)
        for (int32_t n = 0; n < frames; ++n)
            outputs[c][n] = n % 2 == 0 ? inputs[c][n] : odd[(n / 2) % 3];
}

void ProcessReplacing(TEffect*, float** inputs, float** outputs, int32_t frames) {
    if (FAULT_KIND == kThrowing)
        throw std::runtime_error("process failure");
    if (FAULT_KIND == kDelayed)
        return ProcessDelayed(inputs, outputs, frames);
    if (FAULT_KIND == kNonFinite)
        return ProcessNonFinite(inputs, outputs, frames);
    if (FAULT_KIND == kMonoOut) {
        for (int32_t n = 0; n < frames; ++n)
            outputs[0][n] = inputs[0][n] * 0.5f;
        return;
    }
    if (FAULT_KIND == kShell) {
        for (int c = 0; c < 2; ++c)
            for (int32_t n = 0; n < frames; ++n)
                outputs[c][n] = inputs[c][n] * (shellPlugIn ? shellPlugIn->Gain : 1.0f);
        return;
    }
    if (FAULT_KIND == kMixing) {
        for (int32_t n = 0; n < frames; ++n) {
            // Left becomes the half-sum and right the half-difference of the two inputs.
            outputs[0][n] = (inputs[0][n] + inputs[1][n]) * 0.5f;
            outputs[1][n] = (inputs[0][n] - inputs[1][n]) * 0.5f;
        }
        return;
    }
    if (FAULT_KIND == kRecording) {
        for (int c = 0; c < 2; ++c)
            for (int32_t n = 0; n < frames; ++n)
                outputs[c][n] = inputs[c][n] * (program == 1 ? 0.5f : 1.0f);
        return;
    }
    ProcessWide(inputs, outputs, frames, false);
}

void SetParameter(TEffect*, int32_t, float) {
    if (FAULT_KIND == kThrowing)
        throw std::runtime_error("parameter failure");
}

float GetParameter(TEffect*, int32_t) {
    if (FAULT_KIND == kThrowing)
        throw std::runtime_error("parameter failure");
    // Each parameter reads 0.5.
    return 0.5f;
}

void AskHostWhileCreating() {
    auto ask = [](int32_t opcode, int32_t index = 0, void* ptr = nullptr) {
        // Each question passes value 0 and option 0.
        return hostCallback(&record, opcode, index, 0, ptr, 0.0f);
    };
    char sendEvents[] = "sendVstEvents";
    answers.Version = ask(vst2::kHostVersion);
    answers.SampleRate = ask(vst2::kHostGetSampleRate);
    answers.BlockSize = ask(vst2::kHostGetBlockSize);
    answers.CanDoNull = ask(vst2::kHostCanDo);
    answers.CanDoSendEvents = ask(vst2::kHostCanDo, 0, sendEvents);
    answers.PinConnected = ask(vst2::kHostPinConnected);
    answers.ProcessLevel = ask(vst2::kHostGetCurrentProcessLevel);
    // The answers stay in answers for CreationAnswers to export.
    answers.UnknownOpcode = ask(5);
}

// The shell itself for current ID 0, else the sub-plug-in of that ID.
void MakeShellPlugIn() {
    const auto wanted = static_cast<int32_t>(hostCallback(nullptr, vst2::kHostCurrentId, 0, 0, nullptr, 0.0f));
    shellPlugIn = nullptr;
    for (int i = 0; i < static_cast<int>(std::size(kShellPlugIns)); ++i)
        if (kShellPlugIns[i].Id == wanted) {
            shellPlugIn = &kShellPlugIns[i];
            // NumParams becomes the sub-plug-in's position plus one, so a test can tell which one
            // was made.
            record.NumParams = i + 1;
        }
    record.UniqueId = shellPlugIn ? wanted : 0;
}

// Used only when FAULT_EXPORTS_ENTRY compiles the entry point below.
[[maybe_unused]] TEffect* Create(vst2::THostCallback host) {
    hostCallback = host;
    shellCount = 0;
    requestLog.Count = 0;
    program = 0;
    // Resetting here lets several creations in one process start from the same state.
    for (auto& line : delayLine)
        line.assign(kFixtureDelay, 0.0f);
    record = TEffect{};
    record.Magic = FAULT_KIND == kNoMagic ? vst2::FourChars('N', 'o', 'p', 'e') : vst2::kEffectMagic;
    record.Dispatcher = Dispatcher;
    record.Process = Process;
    record.SetParameter = SetParameter;
    record.GetParameter = GetParameter;
    record.NumParams = 2;
    record.NumInputs = FAULT_KIND == kWideIo ? kWideChannels : 2;
    record.NumOutputs = FAULT_KIND == kWideIo ? kWideChannels : FAULT_KIND == kMonoOut ? 1 : 2;
    record.NumPrograms = FAULT_KIND == kRecording ? 2 : 0;
    record.InitialDelay = FAULT_KIND == kDelayed ? kFixtureDelay : 0;
    // Neither the replacing flag nor the function is set, so the host must use Process.
    record.Flags = FAULT_KIND == kAccumulateOnly ? 0 : vst2::kFlagCanReplacing;
    record.ProcessReplacing = FAULT_KIND == kAccumulateOnly ? nullptr : ProcessReplacing;
    // The repeating and endless shells report ID 0.
    record.UniqueId = (FAULT_KIND == kShellRepeating || FAULT_KIND == kShellEndless) ? 0 : 42;
    if (FAULT_KIND == kShell)
        MakeShellPlugIn();
    if (FAULT_KIND == kQuirky)
        AskHostWhileCreating();
    return &record;
}

} // namespace

#if FAULT_EXPORTS_ENTRY
// Without FAULT_EXPORTS_ENTRY, the library lacks this entry point.
extern "C" __attribute__((visibility("default"))) TEffect* VSTPluginMain(vst2::THostCallback host) {
    return Create(host);
}
#endif

// Tests read the recorded host answers through this.
extern "C" __attribute__((visibility("default"))) const TCreationAnswers* CreationAnswers() { return &answers; }

extern "C" __attribute__((visibility("default"))) int ShellCount() { return shellCount; }

// Tests read the logged requests through this.
extern "C" __attribute__((visibility("default"))) const TRequestLog* RequestLog() { return &requestLog; }
