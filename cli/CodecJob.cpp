#include "cli/CodecJob.h"

#include "cli/Commands.h"
#include "engine/shell/Folders.h"

#include <csignal>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace tq::cli {
namespace {

volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int) { interrupted = 1; }

} // namespace

void PrintError(const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); }

TTextProgress::TTextProgress() : terminal_(::isatty(STDERR_FILENO) != 0) {
    interrupted = 0;
    std::signal(SIGINT, OnInterrupt);
}

TTextProgress::~TTextProgress() {
    std::signal(SIGINT, SIG_DFL);
    if (terminal_ && shown_ >= 0)
        std::fputc('\n', stderr);
}

void TTextProgress::Step(int64_t position, int64_t total) {
    if (!terminal_ || total <= 0)
        return;
    constexpr int kWidth = 40;
    const int percent = static_cast<int>(std::clamp<int64_t>(position * 100 / total, 0, 100));
    if (percent == shown_)
        return;
    shown_ = percent;
    const int filled = percent * kWidth / 100;
    std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(static_cast<size_t>(filled), '#').c_str(),
                 std::string(static_cast<size_t>(kWidth - filled), ' ').c_str(), percent);
    std::fflush(stderr);
}

bool TTextProgress::Cancelled() const { return interrupted != 0; }

TCodecJob::TCodecJob() {
    const TFolders folders = LocateFolders();
    CreateFolders(folders);
    tempFolder_ = folders.DefaultTempFolder;
}

std::unique_ptr<Tcodec> TCodecJob::MakeCodec() const {
    auto codec = std::make_unique<Tcodec>(tempFolder_);
    codec->ShowMessage = PrintError;
    return codec;
}

int TCodecJob::Open(Tcodec& codec, const std::filesystem::path& fileName, TtqAudiodata& data) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(fileName, error)) {
        PrintError("File " + fileName.string() + " not found");
        return kExitFailed;
    }
    if (!FindFileFormat(fileName)) {
        PrintError("No decoder for the file \"" + fileName.string() + "\"");
        return kExitFailed;
    }
    codec.FileName = fileName;
    codec.LoadFile(progress_, data);
    if (data.Store)
        return kExitOk;
    return progress_.Cancelled() ? kExitCancelled : kExitFailed;
}

} // namespace tq::cli
