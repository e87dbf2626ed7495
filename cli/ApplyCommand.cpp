/*
 * Runs the `apply` subcommand in a fixed order. It parses the arguments into a request, answers
 * `--list` at once and checks the output format before decoding. It then opens IN through a codec
 * job into a document that prints its messages, sets the editor-like selection, runs either the
 * effect chain or a single plug-in, and saves OUT. A failure at any step returns its exit code
 * without saving.
 */
#include "cli/ApplyCommand.h"

#include "cli/CodecJob.h"
#include "cli/Commands.h"
#include "cli/EffectCalls.h"
#include "cli/PlugInCall.h"
#include "engine/codec/Writers.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tq::cli {
namespace {

// Printed when a request names no effect, no `--plugin` and no `--list`, or when it does not end
// up with exactly two files.
constexpr const char* kUsage =
    "usage: tonequill-cli apply IN OUT EFFECT [NAME=VALUE ...] [EFFECT [NAME=VALUE ...]]... "
    "[--start SECONDS] [--end SECONDS] [--channel left|right] [--format NAME]\n"
    "       tonequill-cli apply --list\n"
    "       tonequill-cli apply IN OUT --plugin PATH [--shell NAME] [INDEX=VALUE ...] [--start SECONDS] "
    "[--end SECONDS] [--channel left|right] [--format NAME]";

// Options and words may come in any order; `ParseRequest` checks the combinations only after every
// argument is taken.
struct TApplyRequest {
    std::vector<std::string> Files;
    std::vector<TEffectCall> Effects;
    std::optional<TPlugInCall> PlugIn;
    // Kept apart from `PlugIn` so that `--shell` may come before `--plugin`; it is copied into the
    // plug-in call once parsing ends.
    std::optional<std::string> ShellPlugIn;
    std::optional<double> Start;
    std::optional<double> End;
    std::optional<uint8_t> Channel;
    const TWritableFormat* Format = nullptr;
    bool List = false;
};

// Prints the documents' messages (an effect's failure) as the editor shows them.
class TPrintingListener final : public TDocumentListener {
public:
    void ShowMessage(const std::string& text) override { PrintError(text); }
};

// The option at args[i] with its value, moving i onto the value; false with the message
// printed when it is missing or wrong.
bool TakeOption(TApplyRequest& request, const std::vector<std::string>& args, size_t& i) {
    const std::string& option = args[i];
    if (option == "--list") {
        request.List = true;
        return true;
    }
    if (option == "--format")
        return TakeFormatOption(args, i, request.Format);
    // Every option below takes the next argument as its value, even one starting with `--`; at the
    // end of the arguments the value is empty and `i` stays put.
    const std::string value = i + 1 < args.size() ? args[++i] : "";
    if (option == "--plugin") {
        // A later `--plugin` replaces an earlier one together with any values already given to it.
        request.PlugIn = TPlugInCall{value, {}, {}};
        return true;
    }
    if (option == "--shell") {
        request.ShellPlugIn = value;
        return true;
    }
    if (option == "--start" || option == "--end") {
        const auto seconds = ParseSeconds(value);
        if (!seconds) {
            PrintError(option + " takes seconds (0 or more), not \"" + value + "\"");
            return false;
        }
        (option == "--start" ? request.Start : request.End) = seconds;
        return true;
    }
    if (option == "--channel") {
        if (value != "left" && value != "right") {
            PrintError("--channel takes left or right, not \"" + value + "\"");
            return false;
        }
        request.Channel = value == "left" ? kChannelLeft : kChannelRight;
        return true;
    }
    PrintError("Unknown option \"" + option + "\"");
    return false;
}

// IN and OUT come first; after them each word names an effect and each NAME=VALUE sets a
// parameter of the effect named last.
bool TakeWord(TApplyRequest& request, const std::string& word) {
    // The first two plain words are IN and OUT wherever options fall between them, so `--start 5
    // in.wav out.wav echo` parses.
    if (request.Files.size() < 2) {
        request.Files.push_back(word);
        return true;
    }
    const bool assignment = word.find('=') != std::string::npos;
    // After `--plugin`, only INDEX=VALUE words may follow; effect names given before it are
    // rejected later, in `ParseRequest`.
    if (request.PlugIn) {
        if (assignment)
            return TakePlugInValue(*request.PlugIn, word);
        PrintError("--plugin runs a plug-in alone; \"" + word + "\" cannot follow it");
        return false;
    }
    if (!assignment)
        return TakeEffect(request.Effects, word);
    if (request.Effects.empty()) {
        PrintError("\"" + word + "\" comes before any effect");
        return false;
    }
    return TakeParameter(request.Effects.back(), word);
}

std::optional<TApplyRequest> ParseRequest(const std::vector<std::string>& args) {
    TApplyRequest request;
    for (size_t i = 0; i < args.size(); ++i) {
        // Any argument beginning with `--` is taken as an option, never as a file or effect name.
        const bool taken =
            args[i].rfind("--", 0) == 0 ? TakeOption(request, args, i) : TakeWord(request, args[i]);
        if (!taken)
            return std::nullopt;
    }
    if (request.PlugIn && !request.Effects.empty()) {
        PrintError("--plugin runs a plug-in alone, without effects");
        return std::nullopt;
    }
    if (request.ShellPlugIn) {
        if (!request.PlugIn) {
            PrintError("--shell picks a sub-plug-in of the shell library given by --plugin");
            return std::nullopt;
        }
        request.PlugIn->ShellPlugIn = *request.ShellPlugIn;
    }
    // `--list` alone passes here; the two-file check in `RunApply` comes after `--list` is
    // answered.
    if (!request.List && request.Effects.empty() && !request.PlugIn) {
        PrintError(kUsage);
        return std::nullopt;
    }
    return request;
}

// The selection the editor would have: none (the whole document, both channels) unless
// a range or a channel is asked for.
bool SelectRange(TDocumentState& document, const TApplyRequest& request, const std::string& fileName) {
    if (request.Channel && !document.IsStereo()) {
        PrintError("--channel needs a stereo file; \"" + fileName + "\" is mono");
        return false;
    }
    // With no range and no channel, the document keeps the editor's default of no selection, so
    // the effects cover the whole file.
    if (!request.Start && !request.End && !request.Channel)
        return true;
    const double rate = document.GetData().SampleRate;
    const int64_t frames = document.SampleCount();
    // Seconds are rounded to frames and clamped to the length. At 44100 Hz, `--start 1.5` gives
    // frame 66150; a start past the end clamps to the frame count and then fails the empty-range
    // test below.
    const int64_t start = std::min<int64_t>(std::llround(request.Start.value_or(0) * rate), frames);
    const int64_t end = request.End ? std::min<int64_t>(std::llround(*request.End * rate), frames) : frames;
    if (start >= end) {
        PrintError("The range from --start to --end is empty in \"" + fileName + "\"");
        return false;
    }
    TSelRegion selection;
    selection.Exists = true;
    selection.Start = start;
    selection.End = end;
    // Without `--channel`, a stereo file is selected on both channels and a mono one on its only
    // (left) channel.
    selection.Channel = request.Channel.value_or(document.IsStereo() ? kChannelBoth : kChannelLeft);
    document.SetSelection(selection);
    return true;
}

} // namespace

// tonequill-cli apply IN OUT EFFECT [NAME=VALUE ...]...: opens IN as the editor does, runs
// the effects with the dialogs' track-bar positions over the range, saves OUT.
int RunApply(const std::vector<std::string>& args) {
    const auto request = ParseRequest(args);
    if (!request)
        return kExitFailed;
    if (request->List) {
        ListEffects();
        return kExitOk;
    }
    if (request->Files.size() != 2) {
        PrintError(kUsage);
        return kExitFailed;
    }
    // Checked before the input is decoded, so an output that cannot be written fails before any
    // long work.
    if (!CanEncode(request->Files[1]))
        return kExitFailed;
    TCodecJob job;
    auto codec = job.MakeCodec();
    TtqAudiodata data;
    if (const int code = job.Open(*codec, request->Files[0], data); code != kExitOk)
        return code;
    TPrintingListener listener;
    TDocumentState document;
    document.SetListener(&listener);
    document.SetProgress(&job.Progress());
    document.AttachData(data);
    if (!SelectRange(document, *request, request->Files[0]))
        return kExitFailed;
    // The parser ensures only one of these applies: a plug-in request carries no effects.
    const int code = request->PlugIn ? ApplyPlugIn(document, *request->PlugIn, job.Progress())
                                     : ApplyEffects(document, request->Effects, job.Progress());
    if (code != kExitOk)
        return code;
    // The data is read back from the document after the effects, which may have changed it.
    TtqAudiodata result = document.GetData();
    return job.Save(*codec, result, request->Format, request->Files[1]);
}

} // namespace tq::cli
