#include "cli/ConvertCommand.h"

#include "cli/CodecJob.h"
#include "cli/Commands.h"

namespace tq::cli {

// tonequill-cli convert IN OUT [--format NAME]: opens IN as the editor does and saves
// OUT through the same save path, in a writable format of the chooser's list.
int RunConvert(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    const TWritableFormat* chosen = nullptr;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--format")
            files.push_back(args[i]);
        else if (!TakeFormatOption(args, i, chosen))
            return kExitFailed;
    }
    if (files.size() != 2) {
        PrintError("usage: tonequill-cli convert IN OUT [--format NAME]");
        return kExitFailed;
    }
    if (!CanEncode(files[1]))
        return kExitFailed;
    TCodecJob job;
    auto codec = job.MakeCodec();
    TtqAudiodata data;
    if (const int code = job.Open(*codec, files[0], data); code != kExitOk)
        return code;
    return job.Save(*codec, data, chosen, files[1]);
}

} // namespace tq::cli
