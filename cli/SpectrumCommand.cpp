#include "cli/SpectrumCommand.h"

#include "cli/CodecJob.h"
#include "cli/Commands.h"
#include "engine/tools/Spectrum.h"
#include "engine/tools/SpectrumAnalyser.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace tq::cli {
namespace {

constexpr const char* kUsage =
    "usage: tonequill-cli spectrum IN [--at SECONDS | --start SECONDS --end SECONDS]";

struct TSpectrumRequest {
    std::string File;
    std::optional<double> At;
    std::optional<double> Start;
    std::optional<double> End;
};

std::optional<TSpectrumRequest> ParseRequest(const std::vector<std::string>& args) {
    TSpectrumRequest request;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg != "--at" && arg != "--start" && arg != "--end") {
            if (!request.File.empty() || arg.starts_with("--"))
                return std::nullopt;
            request.File = arg;
            continue;
        }
        const std::string value = i + 1 < args.size() ? args[++i] : "";
        const auto seconds = ParseSeconds(value);
        if (!seconds) {
            PrintError(arg + " takes seconds (0 or more), not \"" + value + "\"");
            return std::nullopt;
        }
        (arg == "--at" ? request.At : arg == "--start" ? request.Start : request.End) = seconds;
    }
    const bool range = request.Start || request.End;
    if (request.File.empty() || (request.At && range) || (range && !(request.Start && request.End)))
        return std::nullopt;
    return request;
}

int64_t Frame(double seconds, const TDocumentState& document) {
    return std::min<int64_t>(std::llround(seconds * document.GetData().SampleRate), document.SampleCount());
}

// Where the editor's analyser would look: the selection from --start to --end, else the
// cursor at --at (0 without it).
void Place(TDocumentState& document, const TSpectrumRequest& request) {
    if (request.Start) {
        TSelRegion selection;
        selection.Exists = true;
        selection.Start = std::min(Frame(*request.Start, document), Frame(*request.End, document));
        selection.End = std::max(Frame(*request.Start, document), Frame(*request.End, document));
        document.SetSelection(selection);
    } else {
        document.SetCursor(Frame(request.At.value_or(0), document));
    }
}

void PrintCsv(const TSpectrum& spectrum) {
    std::printf(spectrum.Channels.size() == 2 ? "frequency_hz,left_db,right_db\n" : "frequency_hz,db\n");
    const size_t bins = spectrum.Channels.front().Levels.size();
    for (size_t i = 0; i < bins; ++i) {
        std::printf("%.3f", spectrum.Frequency(i));
        for (const TChannelSpectrum& channel : spectrum.Channels)
            std::printf(",%.2f", channel.Levels[i]);
        std::printf("\n");
    }
}

} // namespace

// tonequill-cli spectrum IN [--at S | --start S --end E]: the analyser's levels of IN at a
// time or over a range, as CSV, with the block length the editor's analyser starts with.
int RunSpectrum(const std::vector<std::string>& args) {
    const auto request = ParseRequest(args);
    if (!request) {
        PrintError(kUsage);
        return kExitFailed;
    }
    TCodecJob job;
    auto codec = job.MakeCodec();
    TtqAudiodata data;
    if (const int code = job.Open(*codec, request->File, data); code != kExitOk)
        return code;
    TDocumentState document;
    document.AttachData(data);
    Place(document, *request);
    TSpectrumAnalyser analyser;
    analyser.Attach(&document);
    const auto spectrum = analyser.Analyse(kSpectrumLengths[kDefaultSpectrumLength]);
    // Before the table, so the line never lands inside a row when both streams are joined.
    std::fprintf(stderr, "Samples: %s\n", RangeReadout(spectrum->Block).c_str());
    PrintCsv(*spectrum);
    return kExitOk;
}

} // namespace tq::cli
