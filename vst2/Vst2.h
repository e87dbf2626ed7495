#pragma once

// The VST 2 binary interface as this project uses it: the effect record a plug-in hands
// to its host, the dispatcher and host-callback opcode numbers, the time record and the
// editor rectangle. Written from the interface's published facts; layouts must match the
// binary interface exactly, so the sizes are checked below.
//
// Calling convention: on x86-64 Linux every entry uses the platform's only C calling
// convention (System V), so no attribute is needed; entries have C linkage.

#include <cstddef>
#include <cstdint>

namespace vst2 {

using TIntPtr = std::intptr_t;

struct TEffect;

using THostCallback = TIntPtr (*)(TEffect* effect, int32_t opcode, int32_t index, TIntPtr value, void* ptr,
                                  float opt);
using TDispatcherProc = TIntPtr (*)(TEffect* effect, int32_t opcode, int32_t index, TIntPtr value, void* ptr,
                                    float opt);
using TProcessProc = void (*)(TEffect* effect, float** inputs, float** outputs, int32_t frames);
using TProcessDoubleProc = void (*)(TEffect* effect, double** inputs, double** outputs, int32_t frames);
using TSetParameterProc = void (*)(TEffect* effect, int32_t index, float value);
using TGetParameterProc = float (*)(TEffect* effect, int32_t index);
// The library's exported entry ("main" or "VSTPluginMain").
using TEntryProc = TEffect* (*)(THostCallback host);

// Four characters packed big-endian, the first in the high byte.
constexpr int32_t FourChars(char a, char b, char c, char d) {
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8) |
                                static_cast<uint32_t>(static_cast<uint8_t>(d)));
}

inline constexpr int32_t kEffectMagic = FourChars('V', 's', 't', 'P');

// The effect record, fields in the interface's order.
struct TEffect {
    int32_t Magic;
    TDispatcherProc Dispatcher;
    TProcessProc Process; // accumulating
    TSetParameterProc SetParameter;
    TGetParameterProc GetParameter;
    int32_t NumPrograms;
    int32_t NumParams;
    int32_t NumInputs;
    int32_t NumOutputs;
    int32_t Flags;
    TIntPtr Reserved1;
    TIntPtr Reserved2;
    int32_t InitialDelay;
    int32_t RealQualities;
    int32_t OffQualities;
    float IoRatio;
    void* Object;
    void* User;
    int32_t UniqueId;
    int32_t Version;
    TProcessProc ProcessReplacing;
    TProcessDoubleProc ProcessDoubleReplacing;
    char Future[56];
};

static_assert(sizeof(void*) != 8 || sizeof(TEffect) == 192, "effect record layout");
static_assert(sizeof(void*) != 8 || offsetof(TEffect, UniqueId) == 112, "effect record layout");
static_assert(sizeof(void*) != 8 || offsetof(TEffect, ProcessReplacing) == 120, "effect record layout");

// Effect record flags.
inline constexpr int32_t kFlagHasEditor = 1;
inline constexpr int32_t kFlagHasClip = 2;
inline constexpr int32_t kFlagHasVu = 4;
inline constexpr int32_t kFlagCanMono = 8;
inline constexpr int32_t kFlagCanReplacing = 16;
inline constexpr int32_t kFlagProgramChunks = 32;
inline constexpr int32_t kFlagIsSynth = 256;
inline constexpr int32_t kFlagNoSoundInStop = 512;
inline constexpr int32_t kFlagCanDoubleReplacing = 4096;

// Requests from the host to the plug-in (the dispatcher's opcode).
enum TEffectOpcode : int32_t {
    kEffOpen = 0,
    kEffClose = 1,
    kEffSetProgram = 2,
    kEffGetProgram = 3,
    kEffSetProgramName = 4,
    kEffGetProgramName = 5,
    kEffGetParamLabel = 6,
    kEffGetParamDisplay = 7,
    kEffGetParamName = 8,
    kEffGetVu = 9,
    kEffSetSampleRate = 10,
    kEffSetBlockSize = 11,
    kEffMainsChanged = 12,
    kEffEditGetRect = 13,
    kEffEditOpen = 14,
    kEffEditClose = 15,
    kEffEditDraw = 16,
    kEffEditMouse = 17,
    kEffEditKey = 18,
    kEffEditIdle = 19,
    kEffEditTop = 20,
    kEffEditSleep = 21,
    kEffIdentify = 22,
    kEffGetChunk = 23,
    kEffSetChunk = 24,
    kEffProcessEvents = 25,
    kEffGetPlugCategory = 35,
    kEffSetBypass = 44,
    kEffGetEffectName = 45,
    kEffGetVendorString = 47,
    kEffGetProductString = 48,
    kEffGetVendorVersion = 49,
    kEffVendorSpecific = 50,
    kEffCanDo = 51,
    kEffIdle = 53,
    kEffGetVstVersion = 58,
    kEffShellGetNextPlugin = 70,
};

// Requests from the plug-in to the host (the callback's opcode).
enum THostOpcode : int32_t {
    kHostAutomate = 0,
    kHostVersion = 1,
    kHostCurrentId = 2,
    kHostIdle = 3,
    kHostPinConnected = 4,
    kHostWantMidi = 6,
    kHostGetTime = 7,
    kHostProcessEvents = 8,
    kHostSetTime = 9,
    kHostTempoAt = 10,
    kHostGetNumAutomatableParameters = 11,
    kHostGetParameterQuantization = 12,
    kHostIoChanged = 13,
    kHostNeedIdle = 14,
    kHostSizeWindow = 15,
    kHostGetSampleRate = 16,
    kHostGetBlockSize = 17,
    kHostGetInputLatency = 18,
    kHostGetOutputLatency = 19,
    kHostGetPreviousPlug = 20,
    kHostGetNextPlug = 21,
    kHostWillReplaceOrAccumulate = 22,
    kHostGetCurrentProcessLevel = 23,
    kHostGetAutomationState = 24,
    kHostOfflineStart = 25,
    kHostOfflineRead = 26,
    kHostOfflineWrite = 27,
    kHostOfflineGetCurrentPass = 28,
    kHostOfflineGetCurrentMetaPass = 29,
    kHostSetOutputSampleRate = 30,
    kHostGetOutputSpeakerArrangement = 31,
    kHostGetVendorString = 32,
    kHostGetProductString = 33,
    kHostGetVendorVersion = 34,
    kHostVendorSpecific = 35,
    kHostSetIcon = 36,
    kHostCanDo = 37,
    kHostGetLanguage = 38,
    kHostOpenWindow = 39,
    kHostCloseWindow = 40,
    kHostGetDirectory = 41,
    kHostUpdateDisplay = 42,
    kHostBeginEdit = 43,
    kHostEndEdit = 44,
    kHostOpenFileSelector = 45,
    kHostCloseFileSelector = 46,
    kHostEditFile = 47,
    kHostGetChunkFile = 48,
};

// Plug-in categories (answer to kEffGetPlugCategory).
enum TPlugCategory : int32_t {
    kCategoryUnknown = 0,
    kCategoryEffect,
    kCategorySynth,
    kCategoryAnalysis,
    kCategoryMastering,
    kCategorySpacializer,
    kCategoryRoomFx,
    kCategorySurroundFx,
    kCategoryRestoration,
    kCategoryOfflineProcess,
    kCategoryShell,
    kCategoryGenerator,
};

// Text lengths the interface promises (characters, without the terminating zero).
inline constexpr int kMaxProgramNameLength = 24;
inline constexpr int kMaxParamTextLength = 8;
inline constexpr int kMaxVendorLength = 64;
inline constexpr int kMaxProductLength = 64;
inline constexpr int kMaxEffectNameLength = 32;

// The editor rectangle a plug-in hands back for kEffEditGetRect.
struct TRect {
    int16_t Top;
    int16_t Left;
    int16_t Bottom;
    int16_t Right;
};

// The time record a host hands back for kHostGetTime.
struct TTimeInfo {
    double SamplePos;
    double SampleRate;
    double NanoSeconds;
    double PpqPos;
    double Tempo;
    double BarStartPos;
    double CycleStartPos;
    double CycleEndPos;
    int32_t TimeSigNumerator;
    int32_t TimeSigDenominator;
    int32_t SmpteOffset;
    int32_t SmpteFrameRate;
    int32_t SamplesToNextClock;
    int32_t Flags;
};

static_assert(sizeof(TTimeInfo) == 88, "time record layout");

// TTimeInfo::Flags.
inline constexpr int32_t kTimeTransportChanged = 1;
inline constexpr int32_t kTimeTransportPlaying = 2;
inline constexpr int32_t kTimeNanosValid = 1 << 8;
inline constexpr int32_t kTimePpqPosValid = 1 << 9;
inline constexpr int32_t kTimeTempoValid = 1 << 10;
inline constexpr int32_t kTimeBarsValid = 1 << 11;
inline constexpr int32_t kTimeCyclePosValid = 1 << 12;
inline constexpr int32_t kTimeSigValid = 1 << 13;
inline constexpr int32_t kTimeSmpteValid = 1 << 14;
inline constexpr int32_t kTimeClockValid = 1 << 15;

} // namespace vst2
