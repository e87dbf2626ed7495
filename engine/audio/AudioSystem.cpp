#include "engine/audio/AudioSystem.h"

#include <portaudio.h>

#include <cstdio>
#include <unistd.h>

namespace tq {
namespace {

// Holds what the process writes to stderr while it lives. Starting the sound library
// probes every host API, and the ALSA and JACK probes print their misses ("jack server
// is not running", "Unknown PCM dmix") there on every start; the caller replays the
// text only when the start failed, so a real fault stays visible.
class TStderrCapture {
public:
    TStderrCapture() : file_(std::tmpfile()) {
        std::fflush(stderr);
        saved_ = file_ ? ::dup(STDERR_FILENO) : -1;
        if (saved_ >= 0)
            ::dup2(::fileno(file_), STDERR_FILENO);
    }
    ~TStderrCapture() {
        Restore();
        if (file_)
            std::fclose(file_);
    }
    TStderrCapture(const TStderrCapture&) = delete;
    TStderrCapture& operator=(const TStderrCapture&) = delete;

    // Puts stderr back and writes what it held there.
    void Replay() {
        Restore();
        if (!file_)
            return;
        std::rewind(file_);
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;)
            std::fwrite(buffer, 1, n, stderr);
    }

private:
    void Restore() {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
    }

    std::FILE* file_;
    int saved_ = -1;
};

} // namespace

TAudioSystem::TAudioSystem() {
    TStderrCapture probeOutput;
    const PaError error = Pa_Initialize();
    ready_ = error == paNoError;
    if (!ready_) {
        probeOutput.Replay();
        errorText_ = Pa_GetErrorText(error);
    }
}

TAudioSystem::~TAudioSystem() {
    if (ready_)
        Pa_Terminate();
}

} // namespace tq
