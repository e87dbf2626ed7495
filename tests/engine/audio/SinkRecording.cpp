/*
 * Gives the audio tests a PulseAudio null sink of their own and a recording of its monitor,
 * through the pactl and parec tools. TPrivateSink loads the sink module, keeps its index for
 * unloading, and points PULSE_SINK at the sink for streams this process opens afterwards.
 * TMonitorRecording spawns parec with its standard output sent to a file; Finish stops it and
 * reads the file back as interleaved 16-bit samples. CountingFrame and CountedFrames encode and
 * decode the frame-numbering signal.
 */
#include "SinkRecording.h"

#include "support/TempDir.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace tq::test {

using namespace std::chrono_literals;

bool SoundServerAnswers() { return std::system("pactl info >/dev/null 2>&1") == 0; }

// The process id keeps the sink name apart from other test processes sharing the sound server.
TPrivateSink::TPrivateSink() : name_("tq_player_test_" + std::to_string(getpid())) {
    const std::string load = "pactl load-module module-null-sink sink_name=" + name_ +
                             " norewinds=1 format=s16le rate=44100 channels=2";
    if (std::FILE* pipe = popen(load.c_str(), "r")) {
        char line[32] = {};
        // pactl prints the new module's index; if nothing is read, module_ stays -1 and Loaded()
        // reports false.
        if (std::fgets(line, sizeof line, pipe))
            module_ = std::strtol(line, nullptr, 10);
        pclose(pipe);
    }
    // The last argument 1 overwrites any PULSE_SINK already set; the destructor unsets it rather
    // than restoring it.
    setenv("PULSE_SINK", name_.c_str(), 1);
}

TPrivateSink::~TPrivateSink() {
    unsetenv("PULSE_SINK");
    if (module_ >= 0)
        std::system(("pactl unload-module " + std::to_string(module_)).c_str());
}

std::vector<int16_t> ReadSamples(const std::filesystem::path& file) {
    const auto bytes = ReadAll(file);
    // Halving drops an odd trailing byte left by a recording cut mid-sample.
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

TMonitorRecording::TMonitorRecording(const std::string& monitor, const std::filesystem::path& file) : file_(file) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 1 in the child opens on the file, so parec's raw output lands there.
    posix_spawn_file_actions_addopen(&actions, 1, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> args = {"parec", "-d", monitor, "--raw", "--format=s16le",
                                     "--rate=44100", "--channels=2", "--latency-msec=20"};
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawnp(&pid_, "parec", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    std::this_thread::sleep_for(300ms); // let the recorder connect before anything plays
}

std::vector<int16_t> TMonitorRecording::Finish() {
    // Covers the monitor's delay of up to two seconds, with margin, before the recorder is
    // stopped.
    std::this_thread::sleep_for(2500ms);
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    return ReadSamples(file_);
}

void CountingFrame(int64_t frame, int16_t* samples) {
    // Frame 30005 gives left 1 + 5 = 6 and right -1 - 1 = -2; CountedFrames turns that back into 6
    // - 1 + 30000 * (-1 + 2) = 30005.
    samples[0] = static_cast<int16_t>(1 + frame % kCountWrap);
    samples[1] = static_cast<int16_t>(-1 - frame / kCountWrap);
}

std::vector<int64_t> CountedFrames(const std::vector<int16_t>& stereo) {
    std::vector<int64_t> frames;
    for (size_t i = 0; i + 1 < stereo.size(); i += 2)
        if (stereo[i] != 0 || stereo[i + 1] != 0)
            frames.push_back(stereo[i] - 1 + kCountWrap * (-1 - stereo[i + 1]));
    return frames;
}

std::string Describe(const std::vector<int64_t>& frames) {
    if (frames.empty())
        return "nothing";
    int64_t breaks = 0;
    for (size_t i = 1; i < frames.size(); ++i)
        breaks += frames[i] != frames[i - 1] + 1;
    return std::to_string(frames.size()) + " frames from " + std::to_string(frames.front()) + " to " +
           std::to_string(frames.back()) + " with " + std::to_string(breaks) + " breaks";
}

} // namespace tq::test
