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
    return keys.empty() ? "none" : keys;
}

} // namespace

bool TakeEffect(std::vector<TEffectCall>& calls, const std::string& name) {
    const TEffectKind* kind = FindEffectKind(name);
    if (!kind) {
        PrintError("Unknown effect \"" + name + "\" (tonequill-cli apply --list names them)");
        return false;
    }
    calls.push_back({kind, DefaultPositions(*kind)});
    return true;
}

bool TakeParameter(TEffectCall& call, const std::string& assignment) {
    const size_t equals = assignment.find('=');
    const std::string name = assignment.substr(0, equals);
    const std::string text = assignment.substr(equals + 1);
    const auto& parameters = call.Kind->Parameters;
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (name != parameters[i].Key)
            continue;
        const auto value = WholeNumber(text);
        if (!value || *value < parameters[i].Minimum || *value > parameters[i].Maximum) {
            PrintError(std::string(call.Kind->CliName) + ": " + name + " takes a whole number in " +
                       Range(parameters[i]) + ", not \"" + text + "\"");
            return false;
        }
        call.Positions[i] = *value;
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
        if (const std::string refusal = call.Kind->Refusal(document); !refusal.empty()) {
            PrintError(std::string(call.Kind->CliName) + ": " + refusal);
            return kExitFailed;
        }
        const bool done = RunEffect(document, CreateEffect(*call.Kind, document, dsp, call.Positions));
        if (progress.Cancelled())
            return kExitCancelled;
        if (!done)
            return kExitFailed;
    }
    return kExitOk;
}

} // namespace tq::cli
