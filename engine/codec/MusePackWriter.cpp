#include "engine/codec/ExternalEncoder.h"
#include "engine/codec/Writers.h"

#include <charconv>

namespace tq {

std::string MusePackRefusal(const TEncoderSettings&, int, uint32_t rate) {
    if (rate < 32000 || rate > 48000)
        return "MusePack codec can not handle this sampling rate.\n32kz <= Allowable rates <= 48khz";
    return {};
}

// No Musepack encoder library is packaged: the document goes through a channel to
// mpcenc as a WAVE stream, and its output file is copied into the target.
void EncodeMusePack(TEncodeJob& job) {
    char quality[16];
    const auto end = std::to_chars(quality, quality + sizeof quality, job.Settings.MusePack.Quality,
                                   std::chars_format::fixed, 2)
                         .ptr;
    TScratchFile output(job, ".mpc");
    TEncoderProcess process({"mpcenc", "--silent", "--quality", std::string(quality, end), "-", "-"}, true,
                            output.Path());
    WriteWaveStream(job.Source, [&](const void* data, size_t size) { process.Feed(data, size); });
    process.Finish(job.Progress);
    CopyOutput(output.Path(), "mpcenc", job.Output);
}

} // namespace tq
