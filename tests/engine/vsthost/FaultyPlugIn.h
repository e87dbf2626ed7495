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
