#pragma once

#include "engine/codec/Encoder.h"

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tq {

// A file of the encoder's own, removed when it goes out of scope.
class TScratchFile {
public:
    TScratchFile(const TEncodeJob& job, const char* extension);
    ~TScratchFile();
    TScratchFile(const TScratchFile&) = delete;
    TScratchFile& operator=(const TScratchFile&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// An encoder program, run without a shell: every argument (file names included) goes to
// it as given. Its standard output goes to outputFile when one is given; standard input
// is a channel the caller writes when feedInput is set. Killed if still running when
// it goes out of scope.
class TEncoderProcess {
public:
    TEncoderProcess(const std::vector<std::string>& arguments, bool feedInput,
                    const std::filesystem::path& outputFile = {});
    ~TEncoderProcess();
    TEncoderProcess(const TEncoderProcess&) = delete;
    TEncoderProcess& operator=(const TEncoderProcess&) = delete;

    // Writes to the program's standard input; raises TError when it stopped reading.
    void Feed(const void* data, size_t size);
    // Waits for the program while window messages run; raises TError when it fails (exit
    // status) or when the user cancels (the program is killed then).
    void Finish(TProgressSink& progress);

private:
    void CloseInput();

    std::string program_;
    pid_t pid_ = -1;
    int input_ = -1;
};

// Copies what the encoder wrote at path into output; raises TError when it left no file
// or an empty one.
void CopyOutput(const std::filesystem::path& path, const std::string& program, TStream& output);
// Writes the whole source as a 16-bit PCM WAVE stream through write.
template <typename TWrite> void WriteWaveStream(TPcmSource& source, TWrite&& write) {
    const auto header = PcmWaveHeader(source.Channels(), source.Rate(), source.Frames());
    write(header.data(), header.size());
    for (auto block = source.Next(); !block.empty(); block = source.Next())
        write(block.data(), block.size() * sizeof(int16_t));
}

} // namespace tq
