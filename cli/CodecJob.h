#pragma once

#include "cli/Commands.h"
#include "engine/codec/Codec.h"
#include "engine/codec/FormatChooser.h"
#include "engine/shell/JobFolder.h"
#include "engine/shell/ProgressSink.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tq::cli {

// A text progress bar on stderr (only when it is a terminal). Ctrl+C, SIGTERM and SIGHUP
// cancel: the job cleans up and ends with the cancelled exit code.
class TTextProgress final : public TProgressSink {
public:
    TTextProgress();
    ~TTextProgress() override;
    void Step(int64_t position, int64_t total) override;
    bool Cancelled() const override;

private:
    bool terminal_;
    int shown_ = -1;
};

// What the commands that open files share: a folder of their own in the editor's temp
// folder (first clearing what killed jobs left there), messages on stderr, and opening a
// file exactly as the editor does.
class TCodecJob {
public:
    TCodecJob();

    TTextProgress& Progress() { return progress_; }
    // The job's own folder in the temp folder, removed with what it holds.
    const std::filesystem::path& Folder() const { return job_.Path(); }
    bool Cancelled() const { return progress_.Cancelled(); }
    // Opens fileName into codec; returns an exit code (0 when data holds a store).
    int Open(Tcodec& codec, const std::filesystem::path& fileName, TtqAudiodata& data);
    // Reads what codec makes of fileName without a store (Tcodec::ProbeFile); returns an
    // exit code, and frames when it is 0.
    int Probe(Tcodec& codec, const std::filesystem::path& fileName, int64_t& frames);
    std::unique_ptr<Tcodec> MakeCodec();
    // Saves data as fileName through the editor's save path, as type (by default the
    // writer of fileName's extension, which CanEncode has accepted); a WAVE file in
    // chosen (nothing: the format it was opened in). Returns an exit code.
    int Save(Tcodec& codec, TtqAudiodata& data, const TWritableFormat* chosen, const std::filesystem::path& fileName,
             std::optional<TCodecType> type = std::nullopt);

    // Prints why fileName cannot be opened; false then.
    bool CanDecode(const std::filesystem::path& fileName) const;

private:
    int FailureCode() const;

    // First, so that a signal is caught from the moment the job folder exists.
    TTextProgress progress_;
    TJobFolder job_;
};

// "--format NAME" with args[i] the option: sets chosen and moves i onto NAME; prints the
// formats and returns false when NAME is missing or unknown.
bool TakeFormatOption(const std::vector<std::string>& args, size_t& i, const TWritableFormat*& chosen);
// Prints the refusal and returns false when no encoder writes fileName.
bool CanEncode(const std::filesystem::path& fileName);

} // namespace tq::cli
