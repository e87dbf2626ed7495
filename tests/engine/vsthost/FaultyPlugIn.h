#pragma once

#include <cstdint>

// Misbehaving plug-ins built from FaultyPlugIn.cpp, one library per kind.
enum TFaultKind {
    kThrowing = 1,      // every request and entry throws a C++ exception
    kNoMagic,           // the record's magic is wrong; calling it aborts
    kNoEntry,           // exports neither entry
    kWideIo,            // 64 inputs and 64 outputs
    kAccumulateOnly,    // no replacing flag, no replacing entry
    kQuirky,            // asks the host while being created, hands back null and unterminated texts
    kShellRepeating,    // a shell that names the same sub-plug-in forever
    kShellEndless,      // a shell that never stops naming new ones
    kCrashOnOpen,       // dies of SIGSEGV when opened
    kHangOnOpen,        // never returns from open
    kAbortOnOpen,       // aborts when opened
    kLongTexts,         // writes 4000-byte names into every text request
    kDelayed,           // reports an initial delay of kFixtureDelay frames and delays by that much
    kMonoOut,           // two inputs, one output: the left input halved
    kNonFinite,         // outputs NaN and infinities in turns with its input
    kRecording,         // notes every request; programs 0 and 1 scale by 1 and 0.5
    kMixing,            // output 0 is half the inputs' sum, output 1 half their difference
    kShell,             // a shell of the kShellPlugIns, whose entry makes the one of the current ID
};

// The shell's sub-plug-ins: sub-plug-in i has i + 1 parameters and scales its input by Gain.
struct TFixtureShellPlugIn {
    int32_t Id;
    const char* Name;
    float Gain;
};
inline constexpr TFixtureShellPlugIn kShellPlugIns[] = {
    {0x53684131, "Alpha Halver", 0.5f},
    {0x53684232, "Beta Inverter", -1.0f},
};
inline constexpr const char* kShellVendor = "Shellmaker";

inline constexpr int kFixtureDelay = 300;
inline constexpr int kLongTextBytes = 4000;

// A request the recording plug-in received.
struct TRequest {
    int32_t Opcode;
    intptr_t Value;
    float Option;
};
inline constexpr int kMaxRequests = 4096;
struct TRequestLog {
    int Count;
    TRequest Requests[kMaxRequests];
};

// What the quirky plug-in's entry was answered, read by the tests through dlsym.
struct TCreationAnswers {
    intptr_t Version;
    intptr_t SampleRate;
    intptr_t BlockSize;
    intptr_t CanDoNull;
    intptr_t CanDoSendEvents;
    intptr_t PinConnected;
    intptr_t ProcessLevel;
    intptr_t UnknownOpcode;
};
