#pragma once

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tq::test {

constexpr int kSinkRate = 44100;

bool SoundServerAnswers();

// A null sink of the test's own that never rewinds, so that what plays here is all this
// test hears, whatever else uses the sound server. A sink that rewinds re-renders the start
// of a new stream after its monitor has already passed on that stretch, so the monitor would
// miss a stream's first milliseconds. This process's streams play into it (the sound
// server's client library reads PULSE_SINK when a stream connects).
class TPrivateSink {
public:
    TPrivateSink();
    ~TPrivateSink();
    TPrivateSink(const TPrivateSink&) = delete;
    TPrivateSink& operator=(const TPrivateSink&) = delete;

    bool Loaded() const { return module_ >= 0; }
    std::string Monitor() const { return name_ + ".monitor"; }

private:
    std::string name_;
    long module_ = -1;
};

// Skips without a sound server; otherwise each test plays into a sink of its own.
class TSinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!SoundServerAnswers())
            GTEST_SKIP() << "no sound server (scripts/sound-server.sh starts one)";
        sink_ = std::make_unique<TPrivateSink>();
        ASSERT_TRUE(sink_->Loaded()) << "the sound server refused a null sink";
    }
    std::string Monitor() const { return sink_->Monitor(); }

    TTempDir dir_;
    std::unique_ptr<TPrivateSink> sink_;
};

std::vector<int16_t> ReadSamples(const std::filesystem::path& file);

// Records what reaches a sink's monitor into a raw stereo 16-bit file.
class TMonitorRecording {
public:
    TMonitorRecording(const std::string& monitor, const std::filesystem::path& file);
    // What the recorder has written so far.
    std::vector<int16_t> SoFar() const { return ReadSamples(file_); }
    // The null sink hands audio to its monitor up to two seconds after the output took it.
    std::vector<int16_t> Finish();

private:
    std::filesystem::path file_;
    pid_t pid_ = 0;
};

// A stereo signal whose every frame is unique and never silent: the left sample counts
// 1 to kCountWrap and the right one counts the wraps down from -1.
constexpr int64_t kCountWrap = 30000;
void CountingFrame(int64_t frame, int16_t* samples);
// The frames a recording of the counting signal holds, in the order heard; silence is left out.
std::vector<int64_t> CountedFrames(const std::vector<int16_t>& stereo);
std::string Describe(const std::vector<int64_t>& frames);

} // namespace tq::test
