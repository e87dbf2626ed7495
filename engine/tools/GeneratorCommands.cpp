/*
 * Turns the values of a generator dialog or the command line into a generator and records it as a
 * document step. Each Make function picks the generator kind from a table indexed by the clamped
 * Kind, then copies the settings into it unchecked; out-of-range values are refused later, when
 * the step runs. Record then attaches the after-insert callback and passes ownership to the
 * document's history.
 */
#include "engine/tools/GeneratorCommands.h"

#include <algorithm>

namespace tq {
namespace {

// One instantiation per kind gives a plain function pointer, so each kind table can be a constexpr
// array of them.
template <typename TFamily, typename TKind> std::unique_ptr<TFamily> Make(const TDocumentState& document) {
    return std::make_unique<TKind>(document);
}

// When the document is busy or has no store, the generator is dropped with its unique_ptr and
// nothing is recorded.
bool Record(TDocumentState& document, std::unique_ptr<TGenerator> generator) {
    if (document.Busy() || !document.GetData().Store)
        return false;
    // The callback holds the document by reference, so the document must outlive the recorded
    // step.
    generator->OnDone = [&document] { document.AfterInsert(); };
    return document.RecordStep(std::move(generator));
}

} // namespace

std::unique_ptr<TGenerator> MakeTone(const TDocumentState& document, const TToneSettings& settings) {
    using TMaker = std::unique_ptr<TTone> (*)(const TDocumentState&);
    static constexpr TMaker kMakers[kToneKinds] = {Make<TTone, TSineTone>, Make<TTone, TAbsSineTone>,
                                                   Make<TTone, TSquareTone>, Make<TTone, TSawTone>,
                                                   Make<TTone, TTriangleTone>};
    // The kind is the dialog's list index, and the table follows the list's order; an index
    // outside it is clamped, so Kind 7 gives the Triangle tone and -1 the Sine tone.
    auto tone = kMakers[std::clamp(settings.Kind, 0, kToneKinds - 1)](document);
    tone->Frequency = settings.Frequency;
    tone->Duration = settings.Duration;
    tone->Amplitude = settings.Amplitude;
    return tone;
}

std::unique_ptr<TGenerator> MakeNoise(const TDocumentState& document, const TNoiseSettings& settings) {
    using TMaker = std::unique_ptr<TNoise> (*)(const TDocumentState&);
    static constexpr TMaker kMakers[kNoiseKinds] = {Make<TNoise, TWhiteNoise>, Make<TNoise, TPinkNoise>,
                                                    Make<TNoise, TBrownianNoise>};
    auto noise = kMakers[std::clamp(settings.Kind, 0, kNoiseKinds - 1)](document);
    noise->Duration = settings.Duration;
    noise->Amplitude = settings.Amplitude;
    // An empty Seed leaves each Begin to seed from the clock, so a redo gives new noise.
    noise->Seed = settings.Seed;
    return noise;
}

std::unique_ptr<TGenerator> MakeDtmf(const TDocumentState& document, const TDtmfSettings& settings) {
    auto dtmf = std::make_unique<TDtmfTone>(document);
    dtmf->Sequence = settings.Sequence;
    dtmf->ToneLength = settings.ToneLength;
    dtmf->BreakLength = settings.BreakLength;
    dtmf->PauseLength = settings.PauseLength;
    dtmf->Amplitude = settings.Amplitude;
    return dtmf;
}

bool ToneCommand(TDocumentState& document, const TToneSettings& settings) {
    return Record(document, MakeTone(document, settings));
}

bool NoiseCommand(TDocumentState& document, const TNoiseSettings& settings) {
    return Record(document, MakeNoise(document, settings));
}

bool DtmfCommand(TDocumentState& document, const TDtmfSettings& settings) {
    return Record(document, MakeDtmf(document, settings));
}

} // namespace tq
