#pragma once

#include "engine/codec/CodecType.h"
#include "engine/codec/SourceDefaults.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tq {

// MP3 bit rates are steps: 0 automatic, 1 = 32 … 15 = 320 kbit/s.
inline constexpr int kMp3BitRates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 192, 224, 256, 320};
// Vorbis bit rates are steps: 0 automatic, 1 = 24000 … 17 = 499000 bit/s.
inline constexpr int kVorbisBitRates[] = {0,      24000,  32000,  45000,  48000,  56000,  64000,  80000, 96000,
                                          112000, 128000, 144000, 160000, 192000, 224000, 256000, 320000, 499000};
// FLAC block sizes the options offer.
inline constexpr int kFlacBlockSizes[] = {192, 256, 512, 576, 1024, 1152, 2048, 2304, 4096, 4608, 8192, 16384};

enum class TMp3ChannelMode : int { Stereo, JointStereo, DualChannel, Mono };

struct TMp3Settings {
    int BitRate = 0; // step
    bool Crc = true;
    bool BitReservoir = false;
    bool StrictIso = false;
    bool Vbr = false;
    int VbrQuality = 5;     // 0 highest … 9 lowest
    int AverageBitRate = 0; // step
    int MaxBitRate = 0;     // step
    TMp3ChannelMode ChannelMode = TMp3ChannelMode::Stereo;
    bool Original = true;
    bool Copyright = false;
};

struct TVorbisSettings {
    double Compression = 0.2; // −0.1 … 1.0: the quality used while the nominal rate is automatic
    int NominalBitRate = 0;   // steps
    int MinimumBitRate = 0;
    int MaximumBitRate = 0;
};

struct TMonkeysSettings {
    int CompressionLevel = 2000; // 1000 … 5000
};

struct TFlacSettings {
    bool BestModelSearch = false;
    int BlockSize = 4608;
    int CompressionLevel = -1; // −1: only the explicit values below
    bool MidSideStereo = true;
    bool LooseMidSide = false;
    int MaxLPCOrder = 0;
    int MinResidualPartitionOrder = 0;
    int MaxResidualPartitionOrder = 0;
    int CoefficientPrecision = 0; // 0: the encoder's choice
    bool Verify = false;
};

struct TWmaSettings {
    int CodecIndex = 0;
    int FormatIndex = 0;
    bool Vbr = false;
    bool Lossless = false;
    int VbrQuality = 30;
    int DesiredBitRate = 0; // bit/s
};

struct TWavPackSettings {
    int CompressionLevel = 0; // 0 fast, 1 high, 2 very high
    bool Hybrid = false;
    bool JointStereo = false;
    int BitRate = 0; // bit/s of a hybrid file; 0: 256 kbit/s
};

struct TMusePackSettings {
    double Quality = 5; // 1 … 10
};

// The settings of every encoder a document may be saved with. They live as long as the
// document's codec module: the options dialogs and the command line change them, a
// decoded source suggests some of them, and every save reads them.
struct TEncoderSettings {
    TMp3Settings Mp3;
    TVorbisSettings Vorbis;
    TMonkeysSettings Monkeys;
    TFlacSettings Flac;
    TWmaSettings Wma;
    TWavPackSettings WavPack;
    TMusePackSettings MusePack;

    // The defaults a decoded source suggests.
    void SetMPCQuality(double quality);
    void SetWavPackDefaults(int bitRate, bool hybrid);
    void SetWMADefaults(int bitRate, bool vbr);
    // Bit rates in bit/s, 0 automatic; a rate that is not a step leaves that setting.
    void SetVorbisBitrates(int nominal, int minimum, int maximum);
    // Channel mode from the count (1 mono, 2 stereo, else unchanged), automatic bit
    // rate, CRC on, copyright off, VBR as given.
    void SetMP3Defaults(int channels, bool vbr);
    // An MP3 source: its bit rate's step (automatic for any other rate), CRC on,
    // copyright off, VBR off.
    void SetMP3SourceBitRate(int bitRate);
    void SetMonkeysLevel(int level);
    // All of the above from what a decoded source suggests, in the order decoding sets them.
    void ApplySource(const TSourceDefaults& source);
};

// The step of an MP3 bit rate in bit/s (0 when it is none of the steps).
int Mp3BitRateStep(int bitRate);
// The step of a Vorbis bit rate in bit/s, or nothing when it is none of the steps.
std::optional<int> VorbisBitRateStep(int bitRate);

// Settings by name, as the option dialogs name them and the command line takes them
// ("NAME=VALUE"): every key of one encoder, with its range.
struct TSettingKey {
    const char* Name;
    double Min;
    double Max;
};
// The keys of the encoder that writes type (none for WAVE and the read-only types).
std::vector<TSettingKey> SettingKeys(TCodecType type);
// The value of a key, or nothing when type's encoder has no such key.
std::optional<double> GetSetting(const TEncoderSettings& settings, TCodecType type, const std::string& key);
// Sets a key; returns the refusal ("" when set): an unknown key or a value out of range.
std::string SetSetting(TEncoderSettings& settings, TCodecType type, const std::string& key, double value);

} // namespace tq
