#pragma once

#include "engine/audio/PeakMeter.h"
#include "engine/audio/PreviewSource.h"

#include <atomic>
#include <cstdint>
#include <filesystem>

namespace tq {

// The take played back: blocks read from the take file through a handle of its own,
// from a frame set before the play (0, or where a pause left off), each measured for the
// meter as it is handed over.
class TTakeSource final : public TPreviewSource {
public:
    TTakeSource(std::filesystem::path takeFile, int channels, int sampleRate);

    void SetFile(std::filesystem::path takeFile) { file_ = std::move(takeFile); }
    void SetStartFrame(int64_t frame) { startFrame_ = frame; }
    int64_t StartFrame() const { return startFrame_; }
    TPeaks Peaks() const { return {peakLeft_, peakRight_}; }
    void ClearPeaks() { peakLeft_ = peakRight_ = 0; }

    void BeginPreview() override { nextFrame_ = startFrame_; }
    bool NextPreviewBlock(std::vector<int16_t>& block) override;
    int PreviewChannels() const override { return channels_; }
    int PreviewSampleRate() const override { return sampleRate_; }

private:
    std::filesystem::path file_;
    int channels_;
    int sampleRate_;
    int64_t startFrame_ = 0;
    int64_t nextFrame_ = 0;
    std::atomic<uint16_t> peakLeft_{0};
    std::atomic<uint16_t> peakRight_{0};
};

} // namespace tq
