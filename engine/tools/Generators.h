#pragma once

#include "engine/tools/Generator.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tq {

// The generators. Each kind lives in its own source file.

// A periodic tone of Frequency Hz, Duration seconds long, at Amplitude (0.01 to 1).
class TTone : public TGenerator {
public:
    int64_t CountFrames(int32_t rate) const override { return SecondsToFrames(Duration, rate); }
    // Refuses a frequency outside the tone dialog's range for rate; the tones then need no
    // further guard against a period of no frames.
    void Begin(int32_t rate) override;
    void Save(TStepRecord& record) const override;
    void Load(const TStepRecord& record) override;

    float Frequency = 1000;
    float Duration = 0.5f;

protected:
    using TGenerator::TGenerator;
    // Round(rate / Frequency): the period in frames.
    int64_t PeriodFrames() const;
    // Round(Amplitude × 32767).
    int32_t Peak() const;
    int32_t rate_ = 0;
    int64_t position_ = 0;
};

class TSineTone final : public TTone {
public:
    explicit TSineTone(const TDocumentState& document) : TTone(document, "Sine") {}
    const char* ClassName() const override { return "TSineTone"; }
    void Next(int16_t* values, int64_t count) override;
};

class TAbsSineTone final : public TTone {
public:
    explicit TAbsSineTone(const TDocumentState& document) : TTone(document, "Absolute Sine") {}
    const char* ClassName() const override { return "TAbsSineTone"; }
    void Next(int16_t* values, int64_t count) override;
};

class TSquareTone final : public TTone {
public:
    explicit TSquareTone(const TDocumentState& document) : TTone(document, "Square") {}
    const char* ClassName() const override { return "TSquareTone"; }
    void Next(int16_t* values, int64_t count) override;
};

class TSawTone final : public TTone {
public:
    explicit TSawTone(const TDocumentState& document) : TTone(document, "Saw") {}
    const char* ClassName() const override { return "TSawTone"; }
    void Next(int16_t* values, int64_t count) override;
};

class TTriangleTone final : public TTone {
public:
    explicit TTriangleTone(const TDocumentState& document) : TTone(document, "Triangle") {}
    const char* ClassName() const override { return "TTriangleTone"; }
    void Next(int16_t* values, int64_t count) override;
};

// Noise of Duration seconds at Amplitude. Each new block seeds the generator from the
// clock unless Seed is set (tests and the command line ask for the same noise again).
class TNoise : public TGenerator {
public:
    int64_t CountFrames(int32_t rate) const override { return SecondsToFrames(Duration, rate); }
    void Begin(int32_t rate) override;
    void Restart(int32_t rate) override;
    void Save(TStepRecord& record) const override;
    void Load(const TStepRecord& record) override;

    float Duration = 0.5f;
    std::optional<uint64_t> Seed;

protected:
    using TGenerator::TGenerator;
    // Uniform in [-1, 1).
    double NextRandom() { return static_cast<double>(random_() >> 11) * 0x1p-52 - 1.0; }
    // Resets what the kind keeps from frame to frame.
    virtual void ResetWalk() {}

private:
    uint64_t blockSeed_ = 0;
    std::mt19937_64 random_;
};

class TWhiteNoise final : public TNoise {
public:
    explicit TWhiteNoise(const TDocumentState& document) : TNoise(document, "White Noise") {}
    const char* ClassName() const override { return "TWhiteNoise"; }
    void Next(int16_t* values, int64_t count) override;
};

// White noise through a filter of -3 dB per octave: the sum of sources that hold their
// random value for 1, 2, 4... frames (each octave's source changes half as often).
class TPinkNoise final : public TNoise {
public:
    explicit TPinkNoise(const TDocumentState& document) : TNoise(document, "Pink Noise") {}
    const char* ClassName() const override { return "TPinkNoise"; }
    void Next(int16_t* values, int64_t count) override;
    static constexpr int kOctaves = 16;

private:
    void ResetWalk() override;
    double rows_[kOctaves] = {};
    double rowSum_ = 0;
    uint64_t position_ = 0;
};

// A random walk whose step leaving ±32767 is taken the other way, then scaled.
class TBrownianNoise final : public TNoise {
public:
    explicit TBrownianNoise(const TDocumentState& document) : TNoise(document, "Brownian Noise") {}
    const char* ClassName() const override { return "TBrownianNoise"; }
    void Next(int16_t* values, int64_t count) override;

private:
    void ResetWalk() override;
    int32_t level_ = 0;
    bool first_ = true;
};

// Dialled keys: ToneLength seconds of each key's two tones, BreakLength seconds of silence
// between characters and PauseLength seconds of silence for each ",".
class TDtmfTone final : public TGenerator {
public:
    explicit TDtmfTone(const TDocumentState& document) : TGenerator(document, "DTMF") {}
    const char* ClassName() const override { return "TDtmfTone"; }
    int64_t CountFrames(int32_t rate) const override;
    void Begin(int32_t rate) override;
    void Next(int16_t* values, int64_t count) override;
    void Save(TStepRecord& record) const override;
    void Load(const TStepRecord& record) override;

    float ToneLength = 0;
    float BreakLength = 0;
    float PauseLength = 0;
    std::string Sequence;

    // A stretch of the block: frames of the two tones, or of silence when Low is 0.
    struct TSegment {
        int64_t Frames;
        int Low;
        int High;
    };
    // The sequence as stretches. A character that is no key sounds as silence of a key's
    // length, so the keys after it keep their places.
    std::vector<TSegment> Segments(int32_t rate) const;

private:
    std::vector<TSegment> segments_;
    size_t segment_ = 0;
    int64_t inSegment_ = 0;
    int32_t rate_ = 0;
};

} // namespace tq
