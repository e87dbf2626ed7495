#include "cli/Commands.h"
#include "engine/vsthost/ScanChild.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>

namespace {

void PrintUsage() {
    std::fprintf(stderr, "tonequill-cli %s\nusage:\n", TQ_VERSION);
    for (const auto& command : tq::cli::Commands())
        std::fprintf(stderr, "  tonequill-cli %s %s\n", command.Name, command.Usage);
}

} // namespace

int main(int argc, char** argv) {
    if (tq::IsScanChildCall(argc, argv))
        return tq::RunScanChild(argc, argv);
    // Past a file-size limit a write then fails with its error, which is reported and
    // cleaned up after, instead of the signal killing the tool mid-write.
    std::signal(SIGXFSZ, SIG_IGN);
    if (argc >= 2 && (std::strcmp(argv[1], "--version") == 0)) {
        std::printf("tonequill-cli %s\n", TQ_VERSION);
        return tq::cli::kExitOk;
    }
    if (argc < 2) {
        PrintUsage();
        return tq::cli::kExitFailed;
    }
    for (const auto& command : tq::cli::Commands()) {
        if (std::strcmp(argv[1], command.Name) != 0)
            continue;
        try {
            return command.Run(std::vector<std::string>(argv + 2, argv + argc));
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", error.what());
            return tq::cli::kExitFailed;
        }
    }
    std::fprintf(stderr, "unknown command \"%s\"\n", argv[1]);
    PrintUsage();
    return tq::cli::kExitFailed;
}
