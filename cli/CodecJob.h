#pragma once

#include "engine/codec/Codec.h"
#include "engine/shell/ProgressSink.h"

#include <filesystem>
#include <memory>
#include <string>

namespace tq::cli {

// A text progress bar on stderr (only when it is a terminal); Ctrl+C cancels.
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

// What the commands that open files share: the editor's temp folder, messages on
// stderr, and opening a file into a store exactly as the editor does.
class TCodecJob {
public:
    TCodecJob();

    TTextProgress& Progress() { return progress_; }
    // Opens fileName into codec; returns an exit code (0 when data holds a store).
    int Open(Tcodec& codec, const std::filesystem::path& fileName, TtqAudiodata& data);
    std::unique_ptr<Tcodec> MakeCodec() const;

private:
    std::filesystem::path tempFolder_;
    TTextProgress progress_;
};

void PrintError(const std::string& message);

} // namespace tq::cli
