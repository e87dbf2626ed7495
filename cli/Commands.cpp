#include "cli/Commands.h"
#include "cli/ConvertCommand.h"
#include "cli/InfoCommand.h"
#include "cli/VstInfoCommand.h"

namespace tq::cli {

const std::vector<TCommand>& Commands() {
    static const std::vector<TCommand> commands = {
        {"info", "FILE", RunInfo},
        {"convert", "IN OUT [--format NAME]", RunConvert},
        {"vst-info", "PLUGIN.so", RunVstInfo},
    };
    return commands;
}

} // namespace tq::cli
