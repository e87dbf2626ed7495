#pragma once

#include "engine/dsp/DCFFT.h"
#include "engine/dsp/Processor.h"

#include <array>
#include <vector>

namespace tq {

// A phase-vocoder pitch scaler: changes pitch without changing length. The output lags
// the input by N - N / Oversampling frames.
class TDCPitchScale : public TDCRateProcessor<TDCPitchScale> {
public:
    TDCPitchScale();

    TDCFFTSize FFTSize() const { return scratch_[0].fft.FFTSize(); }
    // Also clears every channel's queues and phases.
    void SetFFTSize(TDCFFTSize size);
    void ClearState() override;
    uint16_t Pitch(int channel) const { return pitch_.Get(channel); }
    void SetPitch(int channel, uint16_t value) { pitch_.Set(channel, value); }
    uint8_t Oversampling(int channel) const { return oversampling_.Get(channel); }
    void SetOversampling(int channel, uint8_t value) { oversampling_.Set(channel, value); }

private:
    friend TDCRateProcessor;

    struct TChannel {
        std::vector<double> inputQueue = std::vector<double>(kMaxFFTPoints, 0.0);
        std::vector<double> outputQueue = std::vector<double>(kMaxFFTPoints, 0.0);
        std::vector<double> lastPhase = std::vector<double>(kMaxFFTPoints / 2 + 1, 0.0);
        std::vector<double> sumPhase = std::vector<double>(kMaxFFTPoints / 2 + 1, 0.0);
        std::vector<double> accumulator = std::vector<double>(2 * kMaxFFTPoints, 0.0);
        int32_t position = 0;
    };
    struct TFrameSettings {
        double pitch;
        int oversampling;
        double binHertz;
        double expected;
    };

    // What one channel's transform works in: one set per thread, so that two channels
    // run at the same time.
    struct TScratch {
        TDCFFT fft;
        std::vector<double> analysisMagnitude = std::vector<double>(kMaxFFTPoints / 2 + 1);
        std::vector<double> analysisFrequency = std::vector<double>(kMaxFFTPoints / 2 + 1);
        std::vector<double> synthesisMagnitude = std::vector<double>(kMaxFFTPoints / 2 + 1);
        std::vector<double> synthesisFrequency = std::vector<double>(kMaxFFTPoints / 2 + 1);
        std::vector<double> work;
    };

    void Transform(TScratch& x, TChannel& channel, double* samples, int32_t count, const TFrameSettings& settings);
    void ProcessFrame(TScratch& x, TChannel& channel, const TFrameSettings& settings);
    void Analyse(TScratch& x, TChannel& channel, const TFrameSettings& settings);
    static void Shift(TScratch& x, const TFrameSettings& settings);
    void Synthesise(TScratch& x, TChannel& channel, const TFrameSettings& settings);
    template <class L>
    void ProcessChannel(TScratch& x, uint8_t* data, int32_t frames, int32_t sampleRate, int channels, int c);
    template <class L> void ProcessBlock(uint8_t* data, int32_t frames, int32_t sampleRate, int channels);

    TChannelSetting<uint16_t> pitch_{1000};
    TChannelSetting<uint8_t> oversampling_{8};
    std::vector<double> analysisWindow_;
    std::vector<double> synthesisWindow_;
    std::array<TScratch, 2> scratch_;
    std::array<TChannel, kChannelSlots> channels_;
};

extern template class TDCRateProcessor<TDCPitchScale>;

} // namespace tq
