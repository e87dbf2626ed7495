/*
 * Encodes a PCM source to MP3 with LAME. OpenLame maps the MP3 settings onto a LAME handle owned
 * by TLame, which calls lame_close on every exit path, including thrown errors. EncodeMp3 then
 * feeds the source block by block and flushes. Last, it seeks back to where its output began and
 * writes LAME's final Info frame there, so the output stream must support SetPosition.
 */
#include "engine/codec/Writers.h"

#include "engine/shell/Errors.h"

#include <lame/lame.h>

#include <cstdarg>
#include <memory>
#include <utility>

namespace tq {
namespace {

struct TLameClose {
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
};
using TLame = std::unique_ptr<lame_global_flags, TLameClose>;

// LAME's console reports; its failures come back as return codes.
void Quiet(const char*, va_list) {}

// A one-channel source is always MONO, whatever mode is chosen. Stereo, and any value the switch
// does not list, give STEREO.
MPEG_mode ModeOf(TMp3ChannelMode mode, int channels) {
    if (channels == 1)
        return MONO;
    switch (mode) {
    case TMp3ChannelMode::JointStereo:
        return JOINT_STEREO;
    case TMp3ChannelMode::DualChannel:
        return DUAL_CHANNEL;
    case TMp3ChannelMode::Mono:
        return MONO;
    case TMp3ChannelMode::Stereo:
        break;
    }
    return STEREO;
}

// VBR limits given the wrong way round are put in order rather than refused.
std::pair<int, int> OrderedVbrLimits(const TMp3Settings& settings) {
    // The settings hold indexes into kMp3BitRates. A zero table value counts as unset and is kept
    // out of the swap, so one set limit is never moved to the other side.
    int low = kMp3BitRates[settings.BitRate];
    int high = kMp3BitRates[settings.MaxBitRate];
    if (low != 0 && high != 0 && low > high)
        std::swap(low, high);
    return {low, high};
}

void ConfigureBitRate(lame_global_flags* flags, const TMp3Settings& settings) {
    if (!settings.Vbr) {
        // In CBR, a zero index leaves LAME at its own default bit rate.
        lame_set_VBR(flags, vbr_off);
        if (settings.BitRate != 0)
            lame_set_brate(flags, kMp3BitRates[settings.BitRate]);
        return;
    }
    lame_set_VBR(flags, vbr_default);
    // Each VBR limit and the mean are set only when nonzero, so unset ones keep LAME's defaults.
    lame_set_VBR_q(flags, settings.VbrQuality);
    const auto [low, high] = OrderedVbrLimits(settings);
    if (low != 0)
        lame_set_VBR_min_bitrate_kbps(flags, low);
    if (high != 0)
        lame_set_VBR_max_bitrate_kbps(flags, high);
    if (settings.AverageBitRate != 0)
        lame_set_VBR_mean_bitrate_kbps(flags, kMp3BitRates[settings.AverageBitRate]);
}

// Throws std::bad_alloc when lame_init fails. Throws TError Unsupported when lame_init_params
// rejects the combination of settings. All three report callbacks are silenced before any setting
// is applied.
TLame OpenLame(const TMp3Settings& settings, const TPcmSource& source) {
    TLame flags(lame_init());
    if (!flags)
        throw std::bad_alloc();
    lame_set_errorf(flags.get(), Quiet);
    lame_set_debugf(flags.get(), Quiet);
    lame_set_msgf(flags.get(), Quiet);
    lame_set_in_samplerate(flags.get(), static_cast<int>(source.Rate()));
    lame_set_num_channels(flags.get(), source.Channels());
    lame_set_mode(flags.get(), ModeOf(settings.ChannelMode, source.Channels()));
    ConfigureBitRate(flags.get(), settings);
    lame_set_error_protection(flags.get(), settings.Crc);
    lame_set_disable_reservoir(flags.get(), !settings.BitReservoir);
    lame_set_strict_ISO(flags.get(), settings.StrictIso);
    lame_set_original(flags.get(), settings.Original);
    lame_set_copyright(flags.get(), settings.Copyright);
    // The Info frame tells decoders the exact length.
    lame_set_bWriteVbrTag(flags.get(), 1);
    if (lame_init_params(flags.get()) < 0)
        throw TError(TErrorKind::Unsupported, "The MP3 encoder does not take these settings");
    return flags;
}

void CheckEncoded(int written) {
    if (written < 0)
        throw TError(TErrorKind::Io, "MP3 encoder error " + std::to_string(written));
}

} // namespace

void EncodeMp3(TEncodeJob& job) {
    TLame flags = OpenLame(job.Settings.Mp3, job.Source);
    const int64_t start = job.Output.Position();
    std::vector<unsigned char> out;
    for (auto block = job.Source.Next(); !block.empty(); block = job.Source.Next()) {
        // Each block holds interleaved shorts, so the frame count is the sample count divided by
        // the channel count.
        const int frames = static_cast<int>(block.size()) / job.Source.Channels();
        // The output buffer is sized from the frame count plus a fixed margin, and its int size is
        // passed to LAME as the limit.
        out.resize(static_cast<size_t>(frames) * 5 / 4 + 7200);
        // LAME's entry points take non-const pointers, so the const is cast away.
        auto* pcm = const_cast<short*>(block.data());
        const int written =
            job.Source.Channels() == 2
                ? lame_encode_buffer_interleaved(flags.get(), pcm, frames, out.data(), static_cast<int>(out.size()))
                : lame_encode_buffer(flags.get(), pcm, pcm, frames, out.data(), static_cast<int>(out.size()));
        CheckEncoded(written);
        job.Output.WriteBuffer(out.data(), written);
    }
    out.resize(7200);
    const int written = lame_encode_flush(flags.get(), out.data(), static_cast<int>(out.size()));
    CheckEncoded(written);
    job.Output.WriteBuffer(out.data(), written);
    // With the VBR tag enabled, LAME's first frame is only provisional until the end. The final
    // frame is written over it at start. A size of 0, or one larger than the buffer, leaves the
    // output as it is.
    unsigned char tag[2880];
    if (const size_t size = lame_get_lametag_frame(flags.get(), tag, sizeof tag); size > 0 && size <= sizeof tag) {
        job.Output.SetPosition(start);
        job.Output.WriteBuffer(tag, static_cast<int64_t>(size));
    }
}

} // namespace tq
