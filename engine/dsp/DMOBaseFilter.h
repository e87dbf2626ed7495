#pragma once

#include "engine/dsp/Processor.h"

#include <string>
#include <vector>

namespace tq {

// The 18-byte wave format record a media-object effect is set up with.
#pragma pack(push, 1)
struct TWaveFormatEx {
    uint16_t FormatTag = 0; // 1 PCM, 3 IEEE float
    uint16_t Channels = 0;
    uint32_t SamplesPerSec = 0;
    uint32_t AvgBytesPerSec = 0;
    uint16_t BlockAlign = 0;
    uint16_t BitsPerSample = 0;
    uint16_t ExtraSize = 0;
};
#pragma pack(pop)
static_assert(sizeof(TWaveFormatEx) == 18);

// Result codes of the format setup, with the media-object values.
inline constexpr int32_t kDmoOk = 0;
inline constexpr int32_t kDmoTypeNotAccepted = int32_t(0x80040204u);

// The base of the chorus, gargle and reverb effects: a format setup that says whether the
// effect can take the format, and block-wise processing in place once it has. The effect
// itself works on interleaved float frames on the scale ±1.
class TDCDMOBaseFilter : public TDCProcessor {
public:
    static constexpr int32_t kHighestRate = 384000;

    const std::string& Name() const { return name_; }
    bool Ready() const { return ready_; }
    const TWaveFormatEx& Format() const { return format_; }

    // Accepts 8- and 16-bit PCM and 32-bit float, mono or stereo; returns kDmoOk or
    // kDmoTypeNotAccepted, which leaves the effect not ready.
    int32_t Init(int32_t sampleRate, uint8_t bits, bool isFloat, uint8_t channels);
    // Does nothing unless enabled and ready.
    void Process(uint8_t* buffer, int32_t size);
    // Prepares the effect again for the format it has.
    void ClearState() override {
        if (ready_)
            Prepare(SampleRate(), Channels());
    }

protected:
    explicit TDCDMOBaseFilter(std::string name) : name_(std::move(name)) {}

    // A new format: the effect sizes and silences its state.
    virtual void Prepare(int32_t sampleRate, int channels) = 0;
    virtual void ProcessFrames(float* samples, int32_t frames) = 0;
    int32_t SampleRate() const { return int32_t(format_.SamplesPerSec); }
    int Channels() const { return format_.Channels; }

private:
    template <class L> void ProcessBlock(uint8_t* data, int32_t frames);

    std::string name_;
    bool ready_ = false;
    TWaveFormatEx format_;
    std::vector<float> work_;
};

// An effect with its parameter record: a whole record or a single field, every change
// passes through the effect's clamping.
template <class TParameters> class TDCDMOEffect : public TDCDMOBaseFilter {
public:
    const TParameters& AllParameters() const { return parameters_; }
    // Each field is clamped to its range.
    void SetAllParameters(const TParameters& parameters) { parameters_ = Clamped(parameters); }

protected:
    using TDCDMOBaseFilter::TDCDMOBaseFilter;

    virtual TParameters Clamped(const TParameters& parameters) const = 0;
    template <class T> void Update(T TParameters::*field, T value) {
        TParameters changed = parameters_;
        changed.*field = value;
        SetAllParameters(changed);
    }

private:
    TParameters parameters_;
};

} // namespace tq
