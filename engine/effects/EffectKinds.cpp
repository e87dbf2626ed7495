#include "engine/effects/EffectKinds.h"

#include "engine/effects/Invert.h"
#include "engine/effects/ProcessorEffectKinds.h"
#include "engine/effects/Volume.h"

#include <stdexcept>

namespace tq {

namespace {

template <class TEffect> auto Maker() {
    return [](const TDocumentState& document, Tdsp&) -> std::unique_ptr<TRangeEffect> {
        return std::make_unique<TEffect>(document);
    };
}

std::vector<TEffectKind> MakeKinds() {
    std::vector<TEffectKind> kinds;
    kinds.push_back({"Volume...", "TVolume", "Volume - ", "Volume", 1044, "volume",
                     {{"Vol", "Volume (percentage): <pos>", 5, 400, 100, 100, 1}}, Maker<TVolume>()});
    kinds.push_back({"Invert", "TInvert", "", "", 0, "invert", {}, Maker<TInvert>()});
    AddProcessorEffectKinds(kinds);
    return kinds;
}

} // namespace

const std::vector<TEffectKind>& EffectKinds() {
    static const std::vector<TEffectKind> kinds = MakeKinds();
    return kinds;
}

const TEffectKind* FindEffectKind(std::string_view cliName) {
    for (const auto& kind : EffectKinds())
        if (cliName == kind.CliName)
            return &kind;
    return nullptr;
}

std::vector<int> DefaultPositions(const TEffectKind& kind) {
    std::vector<int> positions;
    for (const auto& parameter : kind.Parameters)
        positions.push_back(parameter.Default);
    return positions;
}

std::unique_ptr<TRangeEffect> CreateEffect(const TEffectKind& kind, const TDocumentState& document, Tdsp& dsp,
                                           const std::vector<int>& positions) {
    if (positions.size() != kind.Parameters.size())
        throw std::invalid_argument(std::string(kind.CliName) + " takes " + std::to_string(kind.Parameters.size()) +
                                    " parameters, not " + std::to_string(positions.size()));
    for (size_t i = 0; i < positions.size(); ++i) {
        const TEffectParameter& parameter = kind.Parameters[i];
        if (positions[i] < parameter.Minimum || positions[i] > parameter.Maximum)
            throw std::invalid_argument(std::string(parameter.Key) + "=" + std::to_string(positions[i]) +
                                        " is outside " + std::to_string(parameter.Minimum) + ".." +
                                        std::to_string(parameter.Maximum));
    }
    auto effect = kind.Create(document, dsp);
    effect->SetPositions(positions);
    return effect;
}

bool RunEffect(TDocumentState& document, std::unique_ptr<TRangeEffect> effect) {
    effect->OnDone = [&document] { document.AfterMute(); };
    return document.RecordStep(std::move(effect));
}

} // namespace tq
