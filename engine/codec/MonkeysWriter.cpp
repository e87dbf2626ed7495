#include "engine/codec/ExternalEncoder.h"
#include "engine/codec/Writers.h"

#include <algorithm>

namespace tq {
namespace {

constexpr const char* kEncoderJar = "/usr/share/java/jmac.jar";

} // namespace

// The Java encoder works on files only: the document is written as a WAVE file beside
// its output, and the output copied into the target.
void EncodeMonkeys(TEncodeJob& job) {
    TScratchFile wave(job, ".wav");
    TScratchFile output(job, ".ape");
    {
        THandleStream file(wave.Path(), fmCreate);
        WriteWaveStream(job.Source, [&](const void* data, size_t size) {
            file.WriteBuffer(data, static_cast<int64_t>(size));
        });
        file.Close();
    }
    const int level = std::clamp(job.Settings.Monkeys.CompressionLevel / 1000, 1, 5);
    TEncoderProcess process({"java", "-jar", kEncoderJar, "c" + std::to_string(level), wave.Path().string(),
                             output.Path().string()},
                            false);
    process.Finish(job.Progress);
    CopyOutput(output.Path(), "the Java Monkey's Audio encoder", job.Output);
}

} // namespace tq
