#pragma once

#include "engine/document/DocumentState.h"
#include "engine/tools/Generators.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tq {

// What the generator dialogs (and the command line) hand to the document: the kind as
// the dialog's list index and the values of its fields; Amplitude is position / 100.
struct TToneSettings {
    int Kind = 0; // "Sine", "Absolute Sine", "Square", "Saw", "Triangle"
    float Frequency = 1000;
    float Duration = 1;
    float Amplitude = 0.1f;
};

struct TNoiseSettings {
    int Kind = 0; // "White", "Pink", "Brownian"
    float Duration = 1;
    float Amplitude = 0.1f;
    std::optional<uint64_t> Seed;
};

struct TDtmfSettings {
    std::string Sequence = "01234,56789*#ABCD";
    float ToneLength = 0.2f;
    float BreakLength = 0.1f;
    float PauseLength = 0.2f;
    float Amplitude = 0.1f;
};

inline constexpr int kToneKinds = 5;
inline constexpr int kNoiseKinds = 3;

// The generator of the settings, its parameters set, for the document's cursor.
std::unique_ptr<TGenerator> MakeTone(const TDocumentState& document, const TToneSettings& settings);
std::unique_ptr<TGenerator> MakeNoise(const TDocumentState& document, const TNoiseSettings& settings);
std::unique_ptr<TGenerator> MakeDtmf(const TDocumentState& document, const TDtmfSettings& settings);

// The document's generator commands: the generator inserts its block at the cursor as a
// history step with the after-insert routine. Each returns whether the step was recorded;
// a refusal (a value out of range, a block the disk cannot hold) reaches the document's
// listener as a message.
bool ToneCommand(TDocumentState& document, const TToneSettings& settings);
bool NoiseCommand(TDocumentState& document, const TNoiseSettings& settings);
bool DtmfCommand(TDocumentState& document, const TDtmfSettings& settings);

} // namespace tq
