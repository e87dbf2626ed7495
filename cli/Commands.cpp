#include "cli/Commands.h"
#include "cli/ApplyCommand.h"
#include "cli/ConvertCommand.h"
#include "cli/InfoCommand.h"
#include "cli/VstInfoCommand.h"

namespace tq::cli {

const std::vector<TCommand>& Commands() {
    static const std::vector<TCommand> commands = {
        {"info", "FILE", RunInfo},
        {"convert", "IN OUT [--format NAME] [SETTING=VALUE ...]", RunConvert},
        {"apply", "IN OUT EFFECT [NAME=VALUE ...]... [--start S] [--end S] [--channel left|right] [--format NAME] | --list",
         RunApply},
        {"vst-info", "PLUGIN.so", RunVstInfo},
    };
    return commands;
}

} // namespace tq::cli
