#include "cli/Commands.h"

namespace tq::cli {

const std::vector<TCommand>& Commands() {
    static const std::vector<TCommand> commands = {
    };
    return commands;
}

} // namespace tq::cli
