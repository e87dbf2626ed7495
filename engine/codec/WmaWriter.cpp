/*
 * Lists the WMA encoders and the bit rates they offer, checks a document before saving, and
 * encodes it through FFmpeg into an ASF container. The codec and format indexes the user picks
 * select entries of the parallel tables below. Every choice is a constant bit rate, so requests
 * for VBR or lossless get no formats.
 */
#include "engine/codec/FfmpegEncoder.h"
#include "engine/codec/WmaFormats.h"
#include "engine/codec/Writers.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <iterator>

namespace tq {
namespace {

// Format index 0 is 192 kbps and index 7 is 32 kbps.
constexpr int kWmaBitRates[] = {192000, 160000, 128000, 96000, 80000, 64000, 48000, 32000};
// Parallel to the captions: index 0 names "wmav1" and its caption.
constexpr const char* kWmaCodecNames[] = {"wmav1", "wmav2"};
constexpr const char* kWmaCodecCaptions[] = {"Windows Media Audio 1", "Windows Media Audio 2"};

bool WmaEncoderExists() {
    // Both encoders must be present; if either is missing the whole codec list is empty.
    return std::all_of(std::begin(kWmaCodecNames), std::end(kWmaCodecNames),
                       [](const char* name) { return avcodec_find_encoder_by_name(name) != nullptr; });
}

} // namespace

std::vector<std::string> WmaCodecs() {
    if (!WmaEncoderExists())
        return {};
    return {std::begin(kWmaCodecCaptions), std::end(kWmaCodecCaptions)};
}

// FFmpeg's WMA encoders are constant bit rate and lossy only.
std::vector<std::string> WmaFormats(int codec, bool vbr, bool lossless) {
    std::vector<std::string> formats;
    if (vbr || lossless || codec < 0 || codec >= static_cast<int>(WmaCodecs().size()))
        return formats;
    for (const int bitRate : kWmaBitRates)
        formats.push_back(std::to_string(bitRate / 1000) + " kbps CBR");
    return formats;
}

int WmaFormatBitRate(int format) {
    // Out-of-range indexes are clamped; a negative one becomes a huge size_t and lands on 32000.
    return kWmaBitRates[std::clamp<size_t>(static_cast<size_t>(format), 0, std::size(kWmaBitRates) - 1)];
}

const char* WmaCodecName(int codec) {
    return kWmaCodecNames[std::clamp<size_t>(static_cast<size_t>(codec), 0, std::size(kWmaCodecNames) - 1)];
}

std::string WmaRefusal(const TEncoderSettings& settings, int channels, uint32_t rate) {
    if (!WmaEncoderExists())
        return "Error with Windows Media Audio driver. Operation aborted.";
    const auto& wma = settings.Wma;
    // An empty format list refuses every index, 0 included.
    if (wma.FormatIndex >= static_cast<int>(WmaFormats(wma.CodecIndex, wma.Vbr, wma.Lossless).size()))
        return "Format has not been selected";
    if (channels > 2 || rate > 48000)
        return "Windows Media Audio takes at most two channels at up to 48000 Hz";
    return {};
}

void EncodeWma(TEncodeJob& job) {
    const auto& wma = job.Settings.Wma;
    EncodeWithFfmpeg(job, WmaCodecName(wma.CodecIndex), "asf", WmaFormatBitRate(wma.FormatIndex));
}

} // namespace tq
