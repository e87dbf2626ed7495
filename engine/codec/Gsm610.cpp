/*
 * Implements GSM 6.10 in its WAVE form through libgsm. TGsmCodec keeps a libgsm handle inside a
 * TState behind a unique_ptr and sets the WAV49 packing, so each 65-byte block holds two
 * 160-sample frames. TGsmDecoder and TGsmEncoder plug that codec into the framed-converter and
 * block-encoder bases. TGsm610Encoding gives the tag, checks and builds mono format records and
 * opens converters, and Gsm610Encoding returns one shared instance.
 */
#include "engine/codec/Gsm610.h"

#include "engine/codec/AcmErrors.h"
#include "engine/codec/Encodings.h"

#include <algorithm>
#include <gsm.h>

namespace tq {

struct TGsmCodec::TState {
    gsm Handle = nullptr;
    ~TState() {
        if (Handle)
            gsm_destroy(Handle);
    }
};

// The first handle is made by Restart, so a new codec is ready to use.
TGsmCodec::TGsmCodec() : state_(std::make_unique<TState>()) { Restart(); }

TGsmCodec::~TGsmCodec() = default;

// libgsm keeps state from frame to frame, so a new stream gets a fresh handle, not the old one.
void TGsmCodec::Restart() {
    if (state_->Handle)
        gsm_destroy(state_->Handle);
    state_->Handle = gsm_create();
    if (!state_->Handle)
        CheckAcm(7);
    int wav49 = 1;
    // The option is set again on each new handle; without it libgsm uses its plain 33-byte frames,
    // not the 65-byte pair.
    gsm_option(state_->Handle, GSM_OPT_WAV49, &wav49);
}

// The WAVE packing takes the two frames of a block as 33 and then 32 bytes when
// decoding, and produces 32 and then 33 bytes when encoding.
void TGsmCodec::DecodeBlock(const uint8_t* block, int16_t* samples) {
    // libgsm's decode takes a non-const pointer, but the block is only read.
    auto* frame = const_cast<gsm_byte*>(block);
    gsm_decode(state_->Handle, frame, samples);
    // The second frame begins at byte 33 and fills samples 160–319.
    gsm_decode(state_->Handle, frame + 33, samples + 160);
}

void TGsmCodec::EncodeBlock(const int16_t* samples, uint8_t* block) {
    auto* input = const_cast<gsm_signal*>(samples);
    gsm_encode(state_->Handle, input, block);
    // The second frame goes at byte 32, and its 33 bytes end the block at 65.
    gsm_encode(state_->Handle, input + 160, block + 32);
}

namespace {

class TGsmDecoder final : public TFramedConverter {
public:
    TGsmDecoder() : TFramedConverter(kGsmBlockAlign) {}

protected:
    void Restart() override { codec_.Restart(); }
    void ConvertBlocks(const uint8_t* data, size_t count, std::vector<uint8_t>& out) override {
        int16_t samples[kGsmSamplesPerBlock];
        // Only whole blocks reach here: 3 blocks append 960 samples.
        for (size_t i = 0; i < count; ++i, data += kGsmBlockAlign) {
            codec_.DecodeBlock(data, samples);
            AppendSamples(out, samples, kGsmSamplesPerBlock);
        }
    }
    // A partial block cannot be decoded: its frames are incomplete.
    void ConvertTail(const uint8_t*, size_t, std::vector<uint8_t>&) override {}

private:
    TGsmCodec codec_;
};

class TGsmEncoder final : public TBlockEncoder {
public:
    TGsmEncoder() : TBlockEncoder(kGsmSamplesPerBlock, kGsmBlockAlign) {}

protected:
    void Restart() override { codec_.Restart(); }
    void EncodeBlock(const int16_t* samples, uint8_t* block) override { codec_.EncodeBlock(samples, block); }

private:
    TGsmCodec codec_;
};

class TGsm610Encoding final : public TEncoding {
public:
    uint16_t Tag() const override { return kTagGsm610; }
    const char* TagName() const override { return "GSM 6.10"; }
    // The encoder consumes only full 320-sample blocks, so the final one is padded.
    bool PadsLastBlock() const override { return true; }

    bool Valid(const TdeWaveFormat& format) const override {
        if (format.Channels() != 1 || format.BlockAlign() != kGsmBlockAlign)
            return false;
        // The samples-per-block field is checked only if a non-extensible record carries it; a
        // shorter extra area passes.
        return format.IsExtensible() || format.ExtraSize() < 2 || format.Extra16(0) == kGsmSamplesPerBlock;
    }
    std::unique_ptr<TBlockConverter> OpenDecoder(const TdeWaveFormat&) const override {
        return std::make_unique<TGsmDecoder>();
    }
    std::unique_ptr<TBlockConverter> OpenEncoder(const TdeWaveFormat&) const override {
        return std::make_unique<TGsmEncoder>();
    }
    std::optional<TdeWaveFormat> Make(const TdeWaveFormat&, int channels, uint32_t rate) const override {
        if (channels != 1)
            return std::nullopt;
        TdeWaveFormat format;
        format.SetFormatTag(kTagGsm610);
        format.SetChannels(1);
        format.SetSamplesPerSec(rate);
        format.SetBlockAlign(kGsmBlockAlign);
        format.SetBitsPerSample(0);
        format.SetAvgBytesPerSec(
            std::max<uint32_t>(1, static_cast<uint32_t>(static_cast<uint64_t>(rate) * kGsmBlockAlign / kGsmSamplesPerBlock)));
        format.SetExtraSize(2);
        format.SetExtra16(0, kGsmSamplesPerBlock);
        return format;
    }
};

} // namespace

// One shared, stateless instance; converters come from OpenDecoder and OpenEncoder.
const TEncoding& Gsm610Encoding() {
    static const TGsm610Encoding encoding;
    return encoding;
}

} // namespace tq
