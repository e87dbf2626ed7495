/*
 * Implements the info command. A codec job probes the named file for its frame count without
 * decoding it into a store. The command then prints the codec's document data, its source channel
 * count and codec type, and the tags read through the shared tag helpers. For a WAVE file read
 * through the conversion chain, the bit depth and bit rate come from the read converter's input
 * format. Duration is derived from the probed frames and the document's sample rate.
 */
#include "cli/InfoCommand.h"

#include "cli/CodecJob.h"
#include "cli/Commands.h"
#include "cli/TagsCommand.h"
#include "engine/codec/BackEnd.h"
#include "engine/codec/Tags.h"

#include <cstdio>

namespace tq::cli {
namespace {

// "hh:mm:ss.mmm"
std::string DurationText(int64_t frames, int32_t rate) {
    // A zero or negative rate gives 0 ms instead of a division by zero. For example, 132300 frames
    // at 44100 Hz are 3000 ms, printed as 00:00:03.000.
    const int64_t millis = rate > 0 ? frames * 1000 / rate : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%.2d:%.2d:%.2d.%.3d", static_cast<int>(millis / 3600000),
                  static_cast<int>(millis / 60000 % 60), static_cast<int>(millis / 1000 % 60),
                  static_cast<int>(millis % 1000));
    return text;
}

// What the source format states beyond channels and rate, for a WAVE file read through
// the conversion chain.
void PrintSourceFormat(const TdeWaveFormat& source) {
    if (source.BitsPerSample() > 0)
        std::printf("Bits per sample: %d\n", source.BitsPerSample());
    // Bytes per second times 8 gives bits, and adding 500 rounds to the nearest kbit. For example,
    // 176400 B/s is 1411200 bit/s, printed as 1411 kbit/s.
    std::printf("Bit rate: %llu kbit/s\n", (static_cast<unsigned long long>(source.AvgBytesPerSec()) * 8 + 500) / 1000);
}

} // namespace

// tonequill-cli info FILE: what the editor makes of a file, read without decoding it
// into a store.
int RunInfo(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        PrintError("usage: tonequill-cli info FILE");
        return kExitFailed;
    }
    TCodecJob job;
    auto codec = job.MakeCodec();
    int64_t frames = 0;
    // A failed probe returns its own exit code, and nothing is printed to stdout.
    if (const int code = job.Probe(*codec, args[0], frames); code != kExitOk)
        return code;
    const TtqAudiodata& data = codec->DocData;
    std::printf("File: %s\n", args[0].c_str());
    std::printf("Format: %s\n", data.FormatName.c_str());
    if (codec->CodecType == TCodecType::ctWaveZovure)
        PrintSourceFormat(codec->readConverter.FormatIn);
    std::printf("Codec type: %s\n", CodecTypeName(codec->CodecType));
    std::printf("Channels: %d\n", codec->SourceChannels);
    std::printf("Document channels: %d\n", Channels(data));
    std::printf("Sample rate: %d\n", data.SampleRate);
    std::printf("Frames: %lld\n", static_cast<long long>(frames));
    std::printf("Duration: %s\n", DurationText(frames, data.SampleRate).c_str());
    ReadTags(*codec);
    PrintTags(*codec);
    return kExitOk;
}

} // namespace tq::cli
