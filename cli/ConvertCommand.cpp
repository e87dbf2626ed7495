#include "cli/ConvertCommand.h"

#include "cli/CodecJob.h"
#include "cli/Commands.h"
#include "engine/codec/FormatChooser.h"

namespace tq::cli {
namespace {

std::string FormatNames() {
    std::string names;
    for (const auto& format : WritableFormats())
        names += (names.empty() ? "" : ", ") + format.Name;
    return names;
}

} // namespace

// tonequill-cli convert IN OUT [--format NAME]: opens IN as the editor does and saves
// OUT through the same save path, in a writable format of the chooser's list.
int RunConvert(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    const TWritableFormat* chosen = nullptr;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--format") {
            files.push_back(args[i]);
            continue;
        }
        if (i + 1 == args.size() || !(chosen = FindWritableFormat(args[++i]))) {
            PrintError("--format takes one of: " + FormatNames());
            return kExitFailed;
        }
    }
    if (files.size() != 2) {
        PrintError("usage: tonequill-cli convert IN OUT [--format NAME]");
        return kExitFailed;
    }
    const TFileFormat* target = FindFileFormat(files[1]);
    if (!target) {
        PrintError("No encoder for the file \"" + files[1] + "\"");
        return kExitFailed;
    }
    TCodecJob job;
    auto codec = job.MakeCodec();
    TtqAudiodata data;
    if (const int code = job.Open(*codec, files[0], data); code != kExitOk)
        return code;
    if (chosen) {
        const auto format = chosen->Build(Channels(data), static_cast<uint32_t>(data.SampleRate));
        if (!format) {
            PrintError("The format " + chosen->Name + " cannot take " + std::to_string(Channels(data)) +
                       " channel(s) at " + std::to_string(data.SampleRate) + " Hz");
            return kExitFailed;
        }
        codec->ChooseWaveFormat(*format);
    }
    codec->FileName = files[1];
    codec->CodecType = target->Type;
    if (codec->SaveFile(data, job.Progress()))
        return kExitOk;
    return job.Progress().Cancelled() ? kExitCancelled : kExitFailed;
}

} // namespace tq::cli
