/*
 * Parses the effect words of an apply call and runs them. TakeEffect starts a TEffectCall with one
 * empty slot per parameter, and TakeParameter fills a slot from KEY=VALUE after checking the
 * kind's own range. Once the document is open, ApplyEffects checks given values against
 * rate-dependent ranges, fills empty slots with defaults and runs each effect in order. Every
 * refusal is printed on stderr before false or an exit code is returned.
 */
#include "cli/EffectCalls.h"

#include "cli/Commands.h"
#include "engine/effects/EffectKinds.h"

#include <charconv>
#include <cstdio>
#include <optional>

namespace tq::cli {
namespace {

std::optional<int> WholeNumber(const std::string& text) {
    int value = 0;
    // The whole text must be consumed: "12" gives 12, while "12.5", "+3", " 3" and values past
    // int's range give nothing.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string Range(const TEffectParameter& parameter) {
    return std::to_string(parameter.Minimum) + ".." + std::to_string(parameter.Maximum);
}

std::string ParameterKeys(const TEffectKind& kind) {
    std::string keys;
    for (const auto& parameter : kind.Parameters)
        keys += (keys.empty() ? "" : ", ") + std::string(parameter.Key);
    // A kind without parameters lists "none".
    return keys.empty() ? "none" : keys;
}

bool InRange(const TEffectKind& kind, const TEffectParameter& parameter, std::optional<int> value,
             const std::string& text) {
    // A missing value fails this test too, so text that is not a number gets the same range
    // message.
    if (value && *value >= parameter.Minimum && *value <= parameter.Maximum)
        return true;
    PrintError(std::string(kind.CliName) + ": " + parameter.Key + " takes a whole number in " + Range(parameter) +
               ", not \"" + text + "\"");
    return false;
}

// The call's positions on this document; nullopt (after saying why) when one given is
// outside the document's range.
std::optional<std::vector<int>> PositionsFor(const TEffectCall& call, const TDocumentState& document) {
    // Bounds here depend on the document's sample rate and are read at the same index as Given.
    const auto parameters = ParametersFor(*call.Kind, document.GetData().SampleRate);
    std::vector<int> positions;
    for (size_t i = 0; i < parameters.size(); ++i) {
        const auto& given = call.Given[i];
        // A value TakeParameter accepted can still fail here when the rate narrows the bound; the
        // message shows the number itself.
        if (given && !InRange(*call.Kind, parameters[i], given, std::to_string(*given)))
            return std::nullopt;
        positions.push_back(given.value_or(parameters[i].Default));
    }
    return positions;
}

} // namespace

bool TakeEffect(std::vector<TEffectCall>& calls, const std::string& name) {
    const TEffectKind* kind = FindEffectKind(name);
    if (!kind) {
        PrintError("Unknown effect \"" + name + "\" (tonequill-cli apply --list names them)");
        return false;
    }
    // One empty slot per parameter, meaning the default until a NAME=VALUE fills it.
    calls.push_back({kind, std::vector<std::optional<int>>(kind->Parameters.size())});
    return true;
}

bool TakeParameter(TEffectCall& call, const std::string& assignment) {
    // Without '=', find gives npos and both substr calls return the whole word, so "gain" is taken
    // as name "gain" with text "gain".
    const size_t equals = assignment.find('=');
    const std::string name = assignment.substr(0, equals);
    const std::string text = assignment.substr(equals + 1);
    const auto& parameters = call.Kind->Parameters;
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (name != parameters[i].Key)
            continue;
        const auto value = WholeNumber(text);
        if (!InRange(*call.Kind, parameters[i], value, text))
            return false;
        // The first parameter whose key matches takes the value; a repeated NAME=VALUE overwrites
        // the earlier one.
        call.Given[i] = *value;
        return true;
    }
    PrintError(std::string(call.Kind->CliName) + " has no parameter \"" + name +
               "\"; its parameters: " + ParameterKeys(*call.Kind));
    return false;
}

void ListEffects() {
    for (const auto& kind : EffectKinds()) {
        std::printf("%s  (%s)\n", kind.CliName, kind.CommandCaption);
        for (const auto& parameter : kind.Parameters) {
            std::printf("  %s=%d  %s  \"%s\"", parameter.Key, parameter.Default, Range(parameter).c_str(),
                        parameter.Caption);
            if (parameter.Divisor != 1)
                std::printf(", <pos> shown divided by %d", parameter.Divisor);
            std::printf("\n");
        }
    }
}

int ApplyEffects(TDocumentState& document, const std::vector<TEffectCall>& calls,
                 const TProgressSink& progress) {
    Tdsp dsp;
    for (const auto& call : calls) {
        // Each refusal is tested on the document as left by the calls before it.
        if (const std::string refusal = call.Kind->Refusal(document); !refusal.empty()) {
            PrintError(std::string(call.Kind->CliName) + ": " + refusal);
            return kExitFailed;
        }
        const auto positions = PositionsFor(call, document);
        if (!positions)
            return kExitFailed;
        const bool done = RunEffect(document, CreateEffect(*call.Kind, document, dsp, *positions));
        // Cancellation is checked before the result, so an effect stopped by a signal ends with
        // the cancelled code rather than a failure.
        if (progress.Cancelled())
            return kExitCancelled;
        if (!done)
            return kExitFailed;
    }
    return kExitOk;
}

} // namespace tq::cli
