#pragma once

#include "engine/codec/Codec.h"
#include "engine/codec/RiffStreams.h"
#include "engine/document/Stream.h"
#include "support/Shell.h"
#include "support/TempDir.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace tq::test {

// Runs a shell command; returns its exit status and what it printed on stdout.
// A reference tool's standard output and exit code; what it says on stderr is dropped.
inline TRunResult RunCommand(const std::string& command) { return RunShell(command + " 2>/dev/null"); }

// The test signal: a 440 Hz tone on the left, 660 Hz on the right, at -6 dB, with a
// little deterministic noise so that codecs have something to get wrong.
inline std::vector<int16_t> TestSignal(int channels, size_t frames, uint32_t rate = 44100) {
    std::vector<int16_t> samples(frames * static_cast<size_t>(channels));
    uint32_t noise = 12345;
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            noise = noise * 1664525u + 1013904223u;
            const double tone = std::sin(2 * M_PI * (440.0 + 220.0 * c) * static_cast<double>(i) / rate);
            samples[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
                static_cast<int16_t>(16000 * tone + static_cast<int>(noise >> 24) - 128);
        }
    return samples;
}

// Writes a RIFF WAVE file of any format with our own writer.
inline void WriteWave(const std::filesystem::path& file, const TdeWaveFormat& format, const void* data,
                      size_t size) {
    THandleStream stream(file, fmCreate);
    TdeRIFFAudioWriter writer(stream);
    writer.Format = format;
    if (size > 0)
        writer.WriteData(data, static_cast<int64_t>(size));
    writer.Complete();
}

inline void WritePcm16(const std::filesystem::path& file, int channels, uint32_t rate,
                       const std::vector<int16_t>& samples) {
    WriteWave(file, PcmFormat(channels, rate, 16), samples.data(), samples.size() * 2);
}

inline std::vector<int16_t> ReadRaw16(const std::filesystem::path& file) {
    const auto bytes = ReadAll(file);
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// What a reference tool decodes a file to: raw 16-bit samples, no dither.
inline std::vector<int16_t> SoxDecode(const std::filesystem::path& file, const std::filesystem::path& raw) {
    RunCommand("sox -D " + Quoted(file) + " -t raw -e signed -b 16 " + Quoted(raw));
    return ReadRaw16(raw);
}
inline std::vector<int16_t> FfmpegDecode(const std::filesystem::path& file, const std::filesystem::path& raw) {
    RunCommand("ffmpeg -v quiet -y -i " + Quoted(file) + " -f s16le -acodec pcm_s16le " + Quoted(raw));
    return ReadRaw16(raw);
}

inline std::vector<int16_t> StoreSamples(const TtqAudiodata& data) {
    std::vector<int16_t> samples(static_cast<size_t>(data.Store->Size() / 2));
    data.Store->SetPosition(0);
    data.Store->ReadBuffer(samples.data(), static_cast<int64_t>(samples.size() * 2));
    return samples;
}

// Records progress calls; cancels after a given number of steps when asked to.
class TRecordingProgress final : public TProgressSink {
public:
    explicit TRecordingProgress(int cancelAfter = -1) : cancelAfter_(cancelAfter) {}
    void Step(int64_t position, int64_t total) override {
        ++Steps;
        LastPosition = position;
        LastTotal = total;
    }
    bool Cancelled() const override { return cancelAfter_ >= 0 && Steps >= cancelAfter_; }

    int Steps = 0;
    int64_t LastPosition = 0;
    int64_t LastTotal = 0;

private:
    int cancelAfter_;
};

// Files with the store extension left in a folder.
inline int StoreFilesIn(const std::filesystem::path& folder) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        count += entry.path().extension() == ".wfc";
    return count;
}

// A codec module that collects its messages.
struct TOpened {
    explicit TOpened(const std::filesystem::path& tempFolder) : Codec(tempFolder) {
        Codec.ShowMessage = [this](const std::string& message) { Messages.push_back(message); };
    }
    void Load(const std::filesystem::path& file, TProgressSink& progress) {
        Codec.FileName = file;
        Codec.LoadFile(progress, Data);
    }
    void Load(const std::filesystem::path& file) {
        TNoProgress none;
        Load(file, none);
    }
    Tcodec Codec;
    TtqAudiodata Data;
    std::vector<std::string> Messages;
};

} // namespace tq::test
