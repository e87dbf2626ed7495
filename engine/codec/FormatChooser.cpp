/*
 * Builds, on first use, the fixed table of formats the writer can produce. Each entry pairs a
 * command-line name and a caption with a template record and the rates and channel counts it is
 * offered at. Linear entries take their template from LinearFormat, compressed ones from the
 * encoding's own Make. Build adapts a template to the chosen channels and rate through
 * AdaptFormat, and FindWritableFormat looks an entry up by name.
 */
#include "engine/codec/FormatChooser.h"

#include "engine/codec/BackEnd.h"
#include "engine/codec/Encodings.h"

namespace tq {
namespace {

const std::vector<uint32_t> kCommonRates = {8000, 11025, 16000, 22050, 32000, 44100, 48000};
const std::vector<uint32_t> kLinearRates = {8000, 11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000};
const std::vector<uint32_t> kMpegRates = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
const std::vector<int> kMonoStereo = {1, 2};

// The optional is dereferenced unchecked, so every encoding used here must accept one channel at
// 44100 Hz.
TdeWaveFormat Made(const TEncoding& encoding) { return *encoding.Make(TdeWaveFormat(), 1, 44100); }

TdeWaveFormat Extensible(TdeWaveFormat format) {
    format.MakeExtensible(0);
    return format;
}

} // namespace

std::optional<TdeWaveFormat> TWritableFormat::Build(int channels, uint32_t rate) const {
    return AdaptFormat(Template, channels, rate);
}

const std::vector<TWritableFormat>& WritableFormats() {
    // A function-local static, so the table is built once, on the first call.
    static const std::vector<TWritableFormat> formats = [] {
        return std::vector<TWritableFormat>{
            {"pcm8", "PCM 8 bit", LinearFormat(1, 8000, 8), kLinearRates, kMonoStereo},
            {"pcm16", "PCM 16 bit", LinearFormat(1, 8000, 16), kLinearRates, kMonoStereo},
            {"pcm24", "PCM 24 bit", LinearFormat(1, 8000, 24), kLinearRates, kMonoStereo},
            {"pcm32", "PCM 32 bit", LinearFormat(1, 8000, 32), kLinearRates, kMonoStereo},
            {"float32", "IEEE Float 32 bit", LinearFormat(1, 8000, 32, true), kLinearRates, kMonoStereo},
            {"float64", "IEEE Float 64 bit", LinearFormat(1, 8000, 64, true), kLinearRates, kMonoStereo},
            {"pcm24-ext", "PCM 24 bit (extensible)", Extensible(LinearFormat(1, 8000, 24)), kLinearRates,
             kMonoStereo},
            {"float32-ext", "IEEE Float 32 bit (extensible)", Extensible(LinearFormat(1, 8000, 32, true)),
             kLinearRates, kMonoStereo},
            {"alaw", "CCITT A-Law", Made(AlawEncoding()), kCommonRates, kMonoStereo},
            {"mulaw", "CCITT u-Law", Made(MulawEncoding()), kCommonRates, kMonoStereo},
            {"ima-adpcm", "IMA ADPCM", Made(ImaAdpcmEncoding()), kCommonRates, kMonoStereo},
            {"ms-adpcm", "Microsoft ADPCM", Made(MsAdpcmEncoding()), kCommonRates, kMonoStereo},
            {"gsm610", "GSM 6.10", Made(Gsm610Encoding()), {8000}, {1}},
            {"mp3", "MPEG Layer-3", Made(MpegLayer3Encoding()), kMpegRates, kMonoStereo},
        };
    }();
    // The table lives until program exit, so the pointers FindWritableFormat returns stay valid.
    return formats;
}

// Exact, case-sensitive match on Name; the first match wins, and nullptr means the name is
// unknown.
const TWritableFormat* FindWritableFormat(const std::string& name) {
    for (const auto& format : WritableFormats())
        if (format.Name == name)
            return &format;
    return nullptr;
}

} // namespace tq
