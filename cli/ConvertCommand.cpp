#include "cli/ConvertCommand.h"

#include "cli/CodecJob.h"
#include "cli/Commands.h"
#include "engine/codec/Writers.h"

#include <cstdlib>

namespace tq::cli {
namespace {

constexpr const char* kUsage = "usage: tonequill-cli convert IN OUT [--format NAME] [SETTING=VALUE ...]";

// What OUT becomes: a container, and for WAVE perhaps an encoding of the chooser.
struct TTarget {
    const TWriterFormat* Container = nullptr;
    const TWritableFormat* WaveFormat = nullptr;
};

std::string FormatNames() {
    std::string names;
    for (const auto& format : WriterFormats())
        names += (names.empty() ? "" : ", ") + std::string(format.Name);
    for (const auto& format : WritableFormats())
        names += ", " + format.Name;
    return names;
}

// --format names a container or a WAVE encoding; a name that is both ("mp3") is the
// encoding when OUT is a WAVE file. Without it OUT's extension decides.
bool ResolveTarget(const std::string& formatName, const std::filesystem::path& out, TTarget& target) {
    const TWriterFormat* byExtension = WriterFormatOfFile(out);
    if (formatName.empty()) {
        target.Container = byExtension;
        return CanEncode(out);
    }
    const TWriterFormat* wave = FindWriterFormat(TCodecType::ctWaveZovure);
    const TWritableFormat* encoding = FindWritableFormat(formatName);
    const TWriterFormat* container = FindWriterFormatByName(formatName);
    if (encoding && (byExtension == wave || !container)) {
        target = {wave, encoding};
        return true;
    }
    if (container) {
        target.Container = container;
        return true;
    }
    PrintError("--format takes one of: " + FormatNames());
    return false;
}

// SETTING=VALUE options into the encoder settings of the target's type.
bool ApplySettings(const std::vector<std::string>& settings, TCodecType type, TEncoderSettings& encoders) {
    for (const auto& setting : settings) {
        const size_t equals = setting.find('=');
        char* end = nullptr;
        const std::string valueText = setting.substr(equals + 1);
        const double value = std::strtod(valueText.c_str(), &end);
        std::string refusal = valueText.empty() || *end != '\0' ? "The setting " + setting + " takes a number" : "";
        if (refusal.empty())
            refusal = SetSetting(encoders, type, setting.substr(0, equals), value);
        if (!refusal.empty()) {
            PrintError(refusal);
            return false;
        }
    }
    return true;
}

} // namespace

// tonequill-cli convert IN OUT [--format NAME] [SETTING=VALUE ...]: opens IN as the editor
// does and saves OUT through the same save path, in the format OUT's extension or
// --format names, with the options dialogs' settings given by name.
int RunConvert(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    std::vector<std::string> settings;
    std::string formatName;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--format") {
            if (i + 1 == args.size()) {
                PrintError(kUsage);
                return kExitFailed;
            }
            formatName = args[++i];
        } else if (files.size() == 2 && args[i].find('=') != std::string::npos) {
            settings.push_back(args[i]);
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 2) {
        PrintError(kUsage);
        return kExitFailed;
    }
    TTarget target;
    if (!ResolveTarget(formatName, files[1], target))
        return kExitFailed;
    TCodecJob job;
    auto codec = job.MakeCodec();
    // Nothing edits the document between open and save: samples that need no conversion
    // go from the input to the output in one copy.
    codec->ReadInPlace = true;
    TtqAudiodata data;
    if (const int code = job.Open(*codec, files[0], data); code != kExitOk)
        return code;
    if (!ApplySettings(settings, target.Container->Type, codec->Encoders))
        return kExitFailed;
    return job.Save(*codec, data, target.WaveFormat, files[1], target.Container->Type);
}

} // namespace tq::cli
