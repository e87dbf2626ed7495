#include "cli/Commands.h"
#include "cli/VstInfoCommand.h"

namespace tq::cli {

const std::vector<TCommand>& Commands() {
    static const std::vector<TCommand> commands = {
        {"vst-info", "PLUGIN.so", RunVstInfo},
    };
    return commands;
}

} // namespace tq::cli
