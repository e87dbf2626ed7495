/*
 * Shared plumbing for the commands that open or save audio: stderr messages, seconds and --format
 * parsing, a stderr progress bar that also turns SIGINT, SIGTERM and SIGHUP into cancellation, and
 * TCodecJob, which owns that progress sink and a job folder. A command builds a TCodecJob, takes a
 * Tcodec from MakeCodec, then calls Open or Probe and Save; each returns an exit code. A failed
 * load or save counts as cancelled when a signal arrived meanwhile. The signal flag is one global
 * that each TTextProgress constructor resets.
 */
#include "cli/CodecJob.h"

#include "cli/Commands.h"
#include "engine/codec/Writers.h"
#include "engine/shell/Folders.h"
#include "engine/shell/InputFiles.h"

#include <csignal>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace tq::cli {
namespace {

// Written only by the signal handler and read by Cancelled; volatile sig_atomic_t is the type a
// handler may write.
volatile std::sig_atomic_t interrupted = 0;

// The handler only raises the flag; the running job polls Cancelled and unwinds itself.
void OnInterrupt(int) { interrupted = 1; }

// Signals that end a job the way Ctrl+C does.
constexpr int kCancelSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Two formats give "A, B"; the separator is skipped before the first name.
std::string FormatNames() {
    std::string names;
    for (const auto& format : WritableFormats())
        names += (names.empty() ? "" : ", ") + format.Name;
    return names;
}

// The editor's temp folder, made if need be, without what killed jobs left in it.
std::filesystem::path PreparedTempFolder() {
    const TFolders folders = LocateFolders();
    // Folders are created before abandoned jobs are removed, so the removal always has a folder to
    // scan.
    CreateFolders(folders);
    RemoveAbandonedJobs(folders.DefaultTempFolder);
    return folders.DefaultTempFolder;
}

} // namespace

void PrintError(const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); }

std::optional<double> ParseSeconds(const std::string& text) {
    try {
        size_t used = 0;
        // std::stod accepts a prefix such as "2x" and skips leading blanks; requiring used to
        // cover the whole text refuses that, and isfinite refuses inf and nan. "1.5" gives 1.5,
        // "-1" gives nothing, and "" throws and gives nothing.
        const double value = std::stod(text, &used);
        if (used == text.size() && std::isfinite(value) && value >= 0)
            return value;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

bool TakeFormatOption(const std::vector<std::string>& args, size_t& i, const TWritableFormat*& chosen) {
    // When --format is the last argument nothing is read; otherwise ++i moves onto the name before
    // the lookup, so i advances even when the name is unknown.
    if (i + 1 == args.size() || !(chosen = FindWritableFormat(args[++i]))) {
        PrintError("--format takes one of: " + FormatNames());
        return false;
    }
    return true;
}

bool CanEncode(const std::filesystem::path& fileName) {
    if (WriterFormatOfFile(fileName))
        return true;
    PrintError("No encoder for the file \"" + fileName.string() + "\"");
    return false;
}

TTextProgress::TTextProgress() : terminal_(::isatty(STDERR_FILENO) != 0) {
    // Clears a flag left by an earlier progress object before installing the handlers.
    interrupted = 0;
    for (const int signal : kCancelSignals)
        std::signal(signal, OnInterrupt);
}

TTextProgress::~TTextProgress() {
    // Default dispositions come back, so a later Ctrl+C ends the process normally; the newline is
    // written only if a bar was drawn.
    for (const int signal : kCancelSignals)
        std::signal(signal, SIG_DFL);
    if (terminal_ && shown_ >= 0)
        std::fputc('\n', stderr);
}

void TTextProgress::Step(int64_t position, int64_t total) {
    if (!terminal_ || total <= 0)
        return;
    constexpr int kWidth = 40;
    // Integer percent, clamped: 150 of 400 gives 37, and a position past total gives 100.
    const int percent = static_cast<int>(std::clamp<int64_t>(position * 100 / total, 0, 100));
    // Redraws only when the percent changes, so at most 101 times.
    if (percent == shown_)
        return;
    shown_ = percent;
    // 37 percent of 40 cells fills 14.
    const int filled = percent * kWidth / 100;
    // The carriage return lets each redraw overwrite the bar on the same line.
    std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(static_cast<size_t>(filled), '#').c_str(),
                 std::string(static_cast<size_t>(kWidth - filled), ' ').c_str(), percent);
    std::fflush(stderr);
}

bool TTextProgress::Cancelled() const { return interrupted != 0; }

TCodecJob::TCodecJob() : job_(PreparedTempFolder()) {}

std::unique_ptr<Tcodec> TCodecJob::MakeCodec() {
    auto codec = std::make_unique<Tcodec>(job_);
    codec->ShowMessage = PrintError;
    return codec;
}

bool TCodecJob::CanDecode(const std::filesystem::path& fileName) const {
    if (const std::string problem = InputFileProblem(fileName); !problem.empty()) {
        PrintError(problem);
        return false;
    }
    if (!FindFileFormat(fileName)) {
        PrintError("No decoder for the file \"" + fileName.string() + "\"");
        return false;
    }
    return true;
}

// A load or save that fails after a signal reports the cancelled code instead of a plain failure.
int TCodecJob::FailureCode() const { return Cancelled() ? kExitCancelled : kExitFailed; }

int TCodecJob::Open(Tcodec& codec, const std::filesystem::path& fileName, TtqAudiodata& data) {
    if (!CanDecode(fileName))
        return kExitFailed;
    codec.FileName = fileName;
    codec.LoadFile(progress_, data);
    // Success is judged only by whether LoadFile left a store in data.
    return data.Store ? kExitOk : FailureCode();
}

int TCodecJob::Probe(Tcodec& codec, const std::filesystem::path& fileName, int64_t& frames) {
    if (!CanDecode(fileName))
        return kExitFailed;
    codec.FileName = fileName;
    frames = codec.ProbeFile(progress_);
    return frames >= 0 ? kExitOk : FailureCode();
}

int TCodecJob::Save(Tcodec& codec, TtqAudiodata& data, const TWritableFormat* chosen,
                    const std::filesystem::path& fileName, std::optional<TCodecType> type) {
    if (chosen) {
        // A null result means the chosen encoding cannot take this channel count and rate.
        const auto format = chosen->Build(Channels(data), static_cast<uint32_t>(data.SampleRate));
        if (!format) {
            PrintError("The format " + chosen->Name + " cannot take " + std::to_string(Channels(data)) +
                       " channel(s) at " + std::to_string(data.SampleRate) + " Hz");
            return kExitFailed;
        }
        codec.ChooseWaveFormat(*format);
    }
    codec.FileName = fileName;
    // Without a type, fileName must have a writer format, which CanEncode checks beforehand.
    codec.CodecType = type ? *type : WriterFormatOfFile(fileName)->Type;
    if (codec.SaveFile(data, progress_))
        return kExitOk;
    return FailureCode();
}

} // namespace tq::cli
