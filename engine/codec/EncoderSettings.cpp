/*
 * Gives every encoder setting a name and a range for the dialogs and the command line, and fills
 * in the defaults a decoded source suggests. One static table pairs each codec type and key name
 * with its range and with a getter and setter built from two member pointers. FindKey searches
 * that table, GetSetting reads through it, and SetSetting checks the range before it writes. MP3
 * and Vorbis bit rates are held as step indices into the rate tables, which Mp3BitRateStep and
 * VorbisBitRateStep find. ApplySource runs the individual default setters in a fixed order, with
 * MP3 last.
 */
#include "engine/codec/EncoderSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <type_traits>

namespace tq {
namespace {

// Converts a range-checked double to the field's type. Doubles pass through, bools are true for
// any nonzero value, and integers and enums take std::lround, which rounds halves away from zero
// (2.5 gives 3, -1.5 gives -2).
template <typename T> T FromValue(double value) {
    if constexpr (std::is_same_v<T, double>)
        return value;
    else if constexpr (std::is_same_v<T, bool>)
        return value != 0;
    else
        return static_cast<T>(std::lround(value));
}

// One key: where it lives in the settings, and its range.
struct TKeyEntry {
    TCodecType Type;
    TSettingKey Key;
    double (*Get)(const TEncoderSettings&);
    void (*Set)(TEncoderSettings&, double);
};

// Group selects one codec's settings inside TEncoderSettings and Member selects a field of it.
// settings.*Group.*Member binds left to right, so both lambdas reach the same field.
template <auto Group, auto Member> TKeyEntry Entry(TCodecType type, const char* name, double min, double max) {
    return {type, {name, min, max},
            [](const TEncoderSettings& settings) { return static_cast<double>(settings.*Group.*Member); },
            [](TEncoderSettings& settings, double value) {
                auto& field = settings.*Group.*Member;
                // decltype of the bound field names a reference type, so the reference is stripped
                // to pick the FromValue instantiation.
                field = FromValue<std::remove_reference_t<decltype(field)>>(value);
            }};
}

const std::vector<TKeyEntry>& KeyEntries() {
    using S = TEncoderSettings;
    using T = TCodecType;
    // Built once, on first use. Within one type every name occurs only once, so FindKey's first
    // match is the only one. The step keys end at the last index of their tables: 15 for the 16
    // MP3 rates and 17 for the 18 Vorbis rates.
    static const std::vector<TKeyEntry> entries = {
        Entry<&S::Mp3, &TMp3Settings::BitRate>(T::ctMP3, "BitRate", 0, 15),
        Entry<&S::Mp3, &TMp3Settings::Vbr>(T::ctMP3, "VBR", 0, 1),
        Entry<&S::Mp3, &TMp3Settings::VbrQuality>(T::ctMP3, "VBRQuality", 0, 9),
        Entry<&S::Mp3, &TMp3Settings::MaxBitRate>(T::ctMP3, "MaxBitRate", 0, 15),
        Entry<&S::Mp3, &TMp3Settings::AverageBitRate>(T::ctMP3, "AverageBitRate", 0, 15),
        Entry<&S::Mp3, &TMp3Settings::ChannelMode>(T::ctMP3, "ChannelMode", 0, 3),
        Entry<&S::Mp3, &TMp3Settings::Crc>(T::ctMP3, "CRC", 0, 1),
        Entry<&S::Mp3, &TMp3Settings::Copyright>(T::ctMP3, "Copyright", 0, 1),
        Entry<&S::Mp3, &TMp3Settings::Original>(T::ctMP3, "Original", 0, 1),
        Entry<&S::Vorbis, &TVorbisSettings::NominalBitRate>(T::ctVorbis, "NominalBitRate", 0, 17),
        Entry<&S::Vorbis, &TVorbisSettings::MinimumBitRate>(T::ctVorbis, "MinimumBitRate", 0, 17),
        Entry<&S::Vorbis, &TVorbisSettings::MaximumBitRate>(T::ctVorbis, "MaximumBitRate", 0, 17),
        Entry<&S::Vorbis, &TVorbisSettings::Compression>(T::ctVorbis, "Compression", -0.1, 1.0),
        Entry<&S::Monkeys, &TMonkeysSettings::CompressionLevel>(T::ctMonkeys, "CompressionLevel", 1000, 5000),
        Entry<&S::Flac, &TFlacSettings::CompressionLevel>(T::ctFlac, "CompressionLevel", -1, 8),
        Entry<&S::Flac, &TFlacSettings::BestModelSearch>(T::ctFlac, "BestModelSearch", 0, 1),
        Entry<&S::Flac, &TFlacSettings::MidSideStereo>(T::ctFlac, "MidSideStereo", 0, 1),
        Entry<&S::Flac, &TFlacSettings::MaxLPCOrder>(T::ctFlac, "MaxLPCOrder", 0, 32),
        Entry<&S::Flac, &TFlacSettings::MinResidualPartitionOrder>(T::ctFlac, "MinResidualPartitionOrder", 0, 16),
        Entry<&S::Flac, &TFlacSettings::MaxResidualPartitionOrder>(T::ctFlac, "MaxResidualPartitionOrder", 0, 16),
        Entry<&S::Flac, &TFlacSettings::BlockSize>(T::ctFlac, "BlockSize", 16, 65535),
        Entry<&S::Wma, &TWmaSettings::CodecIndex>(T::ctWma, "CodecIndex", 0, 99),
        Entry<&S::Wma, &TWmaSettings::FormatIndex>(T::ctWma, "FormatIndex", 0, 99),
        Entry<&S::Wma, &TWmaSettings::Vbr>(T::ctWma, "VBR", 0, 1),
        Entry<&S::Wma, &TWmaSettings::Lossless>(T::ctWma, "Lossless", 0, 1),
        Entry<&S::WavPack, &TWavPackSettings::CompressionLevel>(T::ctWavPack, "CompressionLevel", 0, 2),
        Entry<&S::WavPack, &TWavPackSettings::Hybrid>(T::ctWavPack, "Hybrid", 0, 1),
        Entry<&S::WavPack, &TWavPackSettings::JointStereo>(T::ctWavPack, "JointStereo", 0, 1),
        Entry<&S::WavPack, &TWavPackSettings::BitRate>(T::ctWavPack, "BitRate", 0, 9600000),
        Entry<&S::MusePack, &TMusePackSettings::Quality>(T::ctMusePack, "Quality", 1, 10),
    };
    return entries;
}

const TKeyEntry* FindKey(TCodecType type, const std::string& key) {
    const auto& entries = KeyEntries();
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const TKeyEntry& entry) { return entry.Type == type && key == entry.Key.Name; });
    return found == entries.end() ? nullptr : &*found;
}

template <typename TTable> std::optional<int> StepOf(const TTable& steps, int value) {
    // Starts after index 0, so that no rate, not even 0, maps to the automatic step; 128 in
    // kMp3BitRates gives 9.
    const auto found = std::find(std::begin(steps) + 1, std::end(steps), value);
    if (found == std::end(steps))
        return std::nullopt;
    return static_cast<int>(found - std::begin(steps));
}

std::string FormatRange(const TSettingKey& key) {
    char text[64];
    // %g trims trailing zeros, so the Vorbis compression range prints as "-0.1 to 1".
    std::snprintf(text, sizeof text, "%g to %g", key.Min, key.Max);
    return text;
}

} // namespace

int Mp3BitRateStep(int bitRate) {
    // Only whole kbit/s can match: 128000 becomes 128, which is step 9, while 128500, 0 or an
    // unlisted rate give step 0.
    if (bitRate % 1000 != 0)
        return 0;
    return StepOf(kMp3BitRates, bitRate / 1000).value_or(0);
}

std::optional<int> VorbisBitRateStep(int bitRate) { return StepOf(kVorbisBitRates, bitRate); }

void TEncoderSettings::SetMPCQuality(double quality) { MusePack.Quality = quality; }

void TEncoderSettings::SetWavPackDefaults(int bitRate, bool hybrid) {
    WavPack.CompressionLevel = 0;
    WavPack.JointStereo = false;
    WavPack.Hybrid = hybrid;
    WavPack.BitRate = bitRate;
}

void TEncoderSettings::SetWMADefaults(int bitRate, bool vbr) {
    Wma.DesiredBitRate = bitRate;
    Wma.Lossless = false;
    Wma.VbrQuality = 30;
    Wma.Vbr = vbr;
    Wma.FormatIndex = 0;
}

void TEncoderSettings::SetVorbisBitrates(int nominal, int minimum, int maximum) {
    // A rate of 0 forces the automatic step; VorbisBitRateStep finds no step for 0, so 0 is tested
    // here first. Any other rate that is not in kVorbisBitRates leaves the current step alone:
    // 45000 sets step 3, and 46000 changes nothing.
    const auto apply = [](int bitRate, int& step) {
        if (bitRate == 0)
            step = 0;
        else if (const auto found = VorbisBitRateStep(bitRate))
            step = *found;
    };
    apply(nominal, Vorbis.NominalBitRate);
    apply(minimum, Vorbis.MinimumBitRate);
    apply(maximum, Vorbis.MaximumBitRate);
}

void TEncoderSettings::SetMP3Defaults(int channels, bool vbr) {
    if (channels == 1)
        Mp3.ChannelMode = TMp3ChannelMode::Mono;
    else if (channels == 2)
        Mp3.ChannelMode = TMp3ChannelMode::Stereo;
    Mp3.BitRate = 0;
    Mp3.Crc = true;
    Mp3.Copyright = false;
    Mp3.Vbr = vbr;
}

void TEncoderSettings::SetMP3SourceBitRate(int bitRate) {
    Mp3.BitRate = Mp3BitRateStep(bitRate);
    Mp3.Crc = true;
    Mp3.Copyright = false;
    Mp3.Vbr = false;
}

void TEncoderSettings::SetMonkeysLevel(int level) { Monkeys.CompressionLevel = level; }

void TEncoderSettings::ApplySource(const TSourceDefaults& source) {
    constexpr double kMusePackQuality = 5;
    constexpr int kMonkeysLevel = 3000;
    const auto bitRate = static_cast<int>(source.BitRate);
    SetMPCQuality(kMusePackQuality);
    SetWavPackDefaults(bitRate, source.WavPackHybrid);
    SetWMADefaults(bitRate, source.WmaVbr);
    SetMonkeysLevel(kMonkeysLevel);
    SetVorbisBitrates(source.VorbisNominal, source.VorbisMinimum, source.VorbisMaximum);
    // A source with an MP3 bit rate takes that rate's step with VBR off. Any other source gets the
    // MP3 defaults for its channel count, also with VBR off.
    if (source.Mp3BitRate != 0)
        SetMP3SourceBitRate(source.Mp3BitRate);
    else
        SetMP3Defaults(source.Channels, false);
}

std::vector<TSettingKey> SettingKeys(TCodecType type) {
    std::vector<TSettingKey> keys;
    for (const auto& entry : KeyEntries())
        if (entry.Type == type)
            keys.push_back(entry.Key);
    return keys;
}

std::optional<double> GetSetting(const TEncoderSettings& settings, TCodecType type, const std::string& key) {
    const TKeyEntry* entry = FindKey(type, key);
    if (!entry)
        return std::nullopt;
    return entry->Get(settings);
}

std::string SetSetting(TEncoderSettings& settings, TCodecType type, const std::string& key, double value) {
    const TKeyEntry* entry = FindKey(type, key);
    if (!entry)
        return "Unknown setting " + key;
    // The range is inclusive, and the test is written negated so that NaN fails too. The check
    // comes before FromValue rounds: 14.6 for the MP3 BitRate passes and is stored as step 15,
    // while 15.4 is refused.
    if (!(value >= entry->Key.Min && value <= entry->Key.Max))
        return "The setting " + key + " takes " + FormatRange(entry->Key);
    entry->Set(settings, value);
    // An empty string means the value was stored.
    return {};
}

} // namespace tq
