/*
 * Implements the MPEG Layer-3 WAVE encoding. TMpegLayer3Encoding validates and builds formats, and
 * opens TMp3Decoder, which runs mpg123 in feed mode, or TMp3Encoder, which runs LAME at a constant
 * bit rate. The bit rate travels in AvgBytesPerSec and is read back by BitRateOf. Both converters
 * drop and reopen their library state when a conversion starts over. Library reports and refusals
 * go to the event log, and Refuse throws EACMCodecError.
 */
#include "engine/codec/AcmErrors.h"
#include "engine/codec/Encodings.h"
#include "engine/diagnostics/EventLog.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <lame/lame.h>
#include <mpg123.h>

namespace tq {
namespace {

// MPEG Layer-3 inside WAVE: mpg123 decodes, LAME encodes, constant bit rate.
constexpr uint32_t kRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
// Allowed bit rates in kbit/s: the first list for MPEG-1 rates (32 kHz and up), the second for
// lower rates.
constexpr int kMpeg1Rates[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr int kMpeg2Rates[] = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
constexpr uint16_t kExtraSize = 12;
constexpr uint16_t kCodecDelay = 1393;

// Of the rates in kRates, 32000, 44100 and 48000 count as MPEG-1; the rest use the second bit-rate
// list.
bool IsMpeg1(uint32_t rate) { return rate >= 32000; }

bool BitRateFits(uint32_t rate, int kbps) {
    const auto* begin = IsMpeg1(rate) ? std::begin(kMpeg1Rates) : std::begin(kMpeg2Rates);
    const auto* end = IsMpeg1(rate) ? std::end(kMpeg1Rates) : std::end(kMpeg2Rates);
    return std::find(begin, end, kbps) != end;
}

// Example: 44100 gives 128, 22050 gives 64, and 11025 gives 32.
int DefaultBitRate(uint32_t rate) { return IsMpeg1(rate) ? 128 : rate >= 16000 ? 64 : 32; }

// Bytes per second times 8, divided by 1000, truncated. Example: 16000 bytes/s is 128 kbit/s.
int BitRateOf(const TdeWaveFormat& format) { return static_cast<int>(format.AvgBytesPerSec() * 8 / 1000); }

// Libraries' own diagnostics go to the event log, never to the terminal.
void LogDiagnostic(const std::string& text) { AddLine("MPEG Layer-3: " + text); }

// Formats into a fixed 512-byte buffer, where vsnprintf truncates longer reports. Trailing line
// breaks are trimmed so each report is one log line, and blank reports are dropped.
void LogLameReport(const char* format, va_list arguments) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    std::string line(text);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    if (!line.empty())
        LogDiagnostic(line);
}

[[noreturn]] void Refuse(const std::string& reason) {
    LogDiagnostic(reason);
    throw EACMCodecError("MPEG Layer-3: " + reason + "\n" + AcmErrorText(kAcmNotPossible));
}

// Decodes at the header's rate or not at all: the document's rate is the header's,
// and the chain never resamples. Every rate is offered to mpg123 so that it reports
// the stream's own rate instead of converting it (or printing its complaint).
class TMp3Decoder final : public TBlockConverter {
public:
    explicit TMp3Decoder(const TdeWaveFormat& format) : format_(format) { Open(); }
    ~TMp3Decoder() override { Close(); }

    // out is cleared on every call, so it holds only what this call decoded. The input is fed
    // first, then read until mpg123 needs more data or is done, appending every chunk.
    // kConvertStart replaces the handle, so nothing carries over from an earlier stream. At
    // kConvertEnd the call refuses if nothing has been decoded since the last open.
    void Convert(const uint8_t* data, size_t size, uint32_t flags, std::vector<uint8_t>& out) override {
        out.clear();
        if (flags & kConvertStart) {
            Close();
            Open();
        }
        // With no input, feeding is skipped, but the read loop still drains whatever mpg123 holds.
        if (size > 0 && mpg123_feed(handle_, data, size) != MPG123_OK)
            Refuse(mpg123_strerror(handle_));
        uint8_t buffer[16384];
        for (;;) {
            size_t done = 0;
            const int result = mpg123_read(handle_, buffer, sizeof buffer, &done);
            out.insert(out.end(), buffer, buffer + done);
            decoded_ = decoded_ || done > 0;
            if (result == MPG123_NEED_MORE || result == MPG123_DONE)
                break;
            // A format change must keep the header's rate; the channel layout was already fixed in
            // Open.
            if (result == MPG123_NEW_FORMAT)
                CheckStreamRate();
            else if (result != MPG123_OK)
                Refuse(mpg123_strerror(handle_));
        }
        if ((flags & kConvertEnd) && !decoded_)
            Refuse("no audio frame in the data");
    }

private:
    void Open() {
        int error = 0;
        handle_ = mpg123_new(nullptr, &error);
        if (!handle_)
            CheckAcm(7, mpg123_plain_strerror(error));
        const int channels = format_.Channels();
        // MONO_MIX folds a stereo stream for a mono header, and FORCE_STEREO doubles a mono stream
        // for a stereo header, so the output always matches the header's channel count.
        mpg123_param(handle_, MPG123_FLAGS, MPG123_QUIET | (channels == 1 ? MPG123_MONO_MIX : MPG123_FORCE_STEREO), 0);
        mpg123_format_none(handle_);
        const int layout = channels == 1 ? MPG123_MONO : MPG123_STEREO;
        const long* rates = nullptr;
        size_t count = 0;
        mpg123_rates(&rates, &count);
        for (size_t i = 0; i < count; ++i)
            mpg123_format(handle_, rates[i], layout, MPG123_ENC_SIGNED_16);
        if (mpg123_open_feed(handle_) != MPG123_OK)
            Refuse(mpg123_strerror(handle_));
        // Reset with each new handle, so the end-of-stream check covers only the current stream.
        decoded_ = false;
    }
    void Close() {
        if (handle_)
            mpg123_delete(handle_);
        handle_ = nullptr;
    }
    // Reads the current output format and refuses unless its rate equals the header's rate.
    void CheckStreamRate() {
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        mpg123_getformat(handle_, &rate, &channels, &encoding);
        if (rate != static_cast<long>(format_.SamplesPerSec()))
            Refuse("the stream is at " + std::to_string(rate) + " Hz, its header says " +
                   std::to_string(format_.SamplesPerSec()) + " Hz");
    }

    TdeWaveFormat format_;
    mpg123_handle* handle_ = nullptr;
    bool decoded_ = false;
};

class TMp3Encoder final : public TFramedConverter {
public:
    // The base class gets channels * 2 bytes as its frame size, because input is interleaved
    // 16-bit PCM.
    explicit TMp3Encoder(const TdeWaveFormat& format)
        : TFramedConverter(static_cast<size_t>(format.Channels()) * 2), format_(format) {
        Open();
    }
    ~TMp3Encoder() override { lame_close(flags_); }

protected:
    // A fresh LAME state also clears encoded_, so Finish leaves a stream empty if it received no
    // frames after the restart.
    void Restart() override {
        lame_close(flags_);
        Open();
    }
    // Samples are copied into an int16 vector so LAME gets aligned shorts through a non-const
    // pointer. out is grown past its existing contents by a bound on LAME's output, then cut back
    // to what was written.
    void ConvertBlocks(const uint8_t* data, size_t count, std::vector<uint8_t>& out) override {
        encoded_ = true;
        samples_.resize(count * static_cast<size_t>(format_.Channels()));
        std::memcpy(samples_.data(), data, samples_.size() * 2);
        const size_t start = out.size();
        out.resize(start + count * 5 / 4 + 7200);
        const int frames = static_cast<int>(count);
        const int size = static_cast<int>(out.size() - start);
        const int written =
            format_.Channels() == 2
                ? lame_encode_buffer_interleaved(flags_, samples_.data(), frames, out.data() + start, size)
                : lame_encode_buffer(flags_, samples_.data(), samples_.data(), frames, out.data() + start, size);
        Check(written);
        out.resize(start + static_cast<size_t>(written));
    }
    // A partial frame is dropped.
    void ConvertTail(const uint8_t*, size_t, std::vector<uint8_t>&) override {}
    // An empty stream stays empty: LAME would pad it into frames of silence.
    void Finish(std::vector<uint8_t>& out) override {
        if (!encoded_)
            return;
        const size_t start = out.size();
        out.resize(start + 7200);
        // Flushes LAME's buffered frames into a fixed-size space appended to out.
        const int written = lame_encode_flush(flags_, out.data() + start, 7200);
        Check(written);
        out.resize(start + static_cast<size_t>(written));
    }

private:
    // Input and output rates are both the format's rate, so LAME never resamples. No VBR tag frame
    // is written, so the stream holds only audio frames.
    void Open() {
        flags_ = lame_init();
        if (!flags_)
            CheckAcm(7);
        encoded_ = false;
        lame_set_errorf(flags_, LogLameReport);
        lame_set_debugf(flags_, LogLameReport);
        lame_set_msgf(flags_, LogLameReport);
        lame_set_in_samplerate(flags_, static_cast<int>(format_.SamplesPerSec()));
        lame_set_out_samplerate(flags_, static_cast<int>(format_.SamplesPerSec()));
        lame_set_num_channels(flags_, format_.Channels());
        lame_set_mode(flags_, format_.Channels() == 1 ? MONO : JOINT_STEREO);
        // The bit rate comes from AvgBytesPerSec. OpenEncoder checks it against the rate's list
        // before this encoder is built.
        lame_set_brate(flags_, BitRateOf(format_));
        lame_set_VBR(flags_, vbr_off);
        lame_set_bWriteVbrTag(flags_, 0);
        if (lame_init_params(flags_) < 0)
            CheckAcm(kAcmFormatUnsupported, "MPEG Layer-3");
    }
    static void Check(int written) {
        if (written < 0)
            CheckAcm(kAcmNotPossible, "MPEG Layer-3");
    }

    TdeWaveFormat format_;
    lame_global_flags* flags_ = nullptr;
    std::vector<int16_t> samples_;
    bool encoded_ = false;
};

class TMpegLayer3Encoding final : public TEncoding {
public:
    // The encoding is reached through the single static instance in MpegLayer3Encoding, so
    // mpg123_init runs once, on first use.
    TMpegLayer3Encoding() { mpg123_init(); }

    uint16_t Tag() const override { return kTagMpegLayer3; }
    const char* TagName() const override { return "MPEG Layer-3"; }

    // Checks only the channel count (at most 2) and the rate. The bit rate is checked later, in
    // OpenEncoder.
    bool Valid(const TdeWaveFormat& format) const override {
        const uint32_t rate = format.SamplesPerSec();
        return format.Channels() <= 2 && std::find(std::begin(kRates), std::end(kRates), rate) != std::end(kRates);
    }
    std::string Details(const TdeWaveFormat& format) const override {
        return std::to_string(BitRateOf(format)) + " kBit/s, " + TEncoding::Details(format);
    }
    std::unique_ptr<TBlockConverter> OpenDecoder(const TdeWaveFormat& format) const override {
        return std::make_unique<TMp3Decoder>(format);
    }
    std::unique_ptr<TBlockConverter> OpenEncoder(const TdeWaveFormat& format) const override {
        if (!BitRateFits(format.SamplesPerSec(), BitRateOf(format)))
            CheckAcm(kAcmFormatUnsupported, "MPEG Layer-3");
        return std::make_unique<TMp3Encoder>(format);
    }
    // Keeps like's bit rate when like is Layer-3 and that rate is allowed at the new sample rate;
    // otherwise DefaultBitRate applies. Example: 44100 Hz with 128 kbit/s gives AvgBytesPerSec
    // 16000.
    std::optional<TdeWaveFormat> Make(const TdeWaveFormat& like, int channels, uint32_t rate) const override {
        if (channels < 1 || channels > 2 || std::find(std::begin(kRates), std::end(kRates), rate) == std::end(kRates))
            return std::nullopt;
        const int kbps = like.EncodingTag() == kTagMpegLayer3 && BitRateFits(rate, BitRateOf(like))
                             ? BitRateOf(like)
                             : DefaultBitRate(rate);
        TdeWaveFormat format;
        format.SetFormatTag(kTagMpegLayer3);
        format.SetChannels(static_cast<uint16_t>(channels));
        format.SetSamplesPerSec(rate);
        format.SetAvgBytesPerSec(static_cast<uint32_t>(kbps * 1000 / 8));
        format.SetBlockAlign(1);
        format.SetBitsPerSample(0);
        format.SetExtraSize(kExtraSize);
        format.SetExtra16(0, 1);  // MPEG id
        format.SetExtra32(2, 0);  // ISO padding
        // Frame length in bytes without padding. For MPEG-1 it is 144000 * kbps / rate; for lower
        // rates the factor is 72000. Example: 128 kbit/s at 44100 Hz gives 18432000 / 44100 = 417.
        // At 22050 Hz and 64 kbit/s it is 208.
        format.SetExtra16(6, static_cast<uint16_t>((IsMpeg1(rate) ? 144000 : 72000) * kbps / rate));
        format.SetExtra16(8, 1);  // frames per block
        format.SetExtra16(10, kCodecDelay);
        return format;
    }
};

} // namespace

const TEncoding& MpegLayer3Encoding() {
    static const TMpegLayer3Encoding encoding;
    return encoding;
}

} // namespace tq
