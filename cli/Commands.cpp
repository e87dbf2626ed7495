/*
 * Holds the table of subcommands, each a name, a usage line and the function that runs it on the
 * remaining arguments. The vector is a function-local static, built once on first call, so every
 * caller gets the same table and no order of static initialisation across files matters. Rows
 * appear in the order they are written.
 */
#include "cli/Commands.h"
#include "cli/ApplyCommand.h"
#include "cli/ConvertCommand.h"
#include "cli/GenerateCommand.h"
#include "cli/InfoCommand.h"
#include "cli/ReportCommands.h"
#include "cli/RecoverCommand.h"
#include "cli/TagsCommand.h"
#include "cli/SpectrumCommand.h"
#include "cli/VstInfoCommand.h"
#include "cli/VstScanCommand.h"

namespace tq::cli {

const std::vector<TCommand>& Commands() {
    static const std::vector<TCommand> commands = {
        {"info", "FILE", RunInfo},
        {"convert", "IN OUT [--format NAME] [SETTING=VALUE ...]", RunConvert},
        {"apply", "IN OUT EFFECT [NAME=VALUE ...]... [--start S] [--end S] [--channel left|right] [--format NAME] | --list"
                  " | IN OUT --plugin PATH [--shell NAME] [INDEX=VALUE ...]",
         RunApply},
        {"vst-info", "PLUGIN.so", RunVstInfo},
        {"tags", "FILE [FIELD=VALUE ...]", RunTags},
        {"generate", "OUT tone|noise|dtmf|speech [NAME=VALUE ...] [--rate HZ] [--channels 1|2] [--duration S] [--format NAME]",
         RunGenerate},
        {"spectrum", "IN [--at SECONDS | --start SECONDS --end SECONDS]", RunSpectrum},
        {"vst-scan", "[--plugin-dir DIR]", RunVstScan},
        {"check-update", "[--site URL] [--ca FILE]", RunCheckUpdate},
        {"send-report", "FILE [--from ADDRESS]", RunSendReport},
        {"recover", "--list | N OUT [--temp DIR]", RunRecover},
    };
    return commands;
}

} // namespace tq::cli
