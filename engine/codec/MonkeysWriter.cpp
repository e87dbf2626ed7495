#include "engine/codec/ExternalEncoder.h"
#include "engine/codec/Writers.h"

#include <algorithm>
#include <string>

namespace tq {
namespace {

constexpr const char* kEncoderJar = "/usr/share/java/jmac.jar";

// The Java runtime grows its heap with the garbage of a long encode rather than collect
// it, so the encoder's peak memory grew with the length. What the encoder keeps is set by
// its level when it starts (levels 1 to 4 run in 10 MiB, 5 needs more than 18 MiB): a
// cap of about twice that keeps the peak flat without refusing a level.
std::string HeapCap(int level) { return level < 5 ? "-Xmx16m" : "-Xmx48m"; }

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
    TEncoderProcess process({"java", HeapCap(level), "-jar", kEncoderJar, "c" + std::to_string(level),
                             wave.Path().string(), output.Path().string()},
                            false);
    process.Finish(job.Progress);
    CopyOutput(output.Path(), "the Java Monkey's Audio encoder", job.Output);
}

} // namespace tq
