/*
 * Declares the pitch scaler: per-channel pitch and oversampling settings, an FFT and windows
 * shared by all channels, and per-channel queues and phases that carry the signal from block to
 * block.
 */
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

    TDCFFTSize FFTSize() const { return fft_.FFTSize(); }
    // Also clears every channel's queues and phases.
    void SetFFTSize(TDCFFTSize size);
    void ClearState() override;
    uint16_t Pitch(int channel) const { return pitch_.Get(channel); }
    // Pitch is in thousandths of the frequency ratio: 1000 leaves it unchanged and 2000 doubles
    // every bin's frequency.
    void SetPitch(int channel, uint16_t value) { pitch_.Set(channel, value); }
    uint8_t Oversampling(int channel) const { return oversampling_.Get(channel); }
    // The number of hops per FFT length. A value of 0, or one above N, leaves the channel
    // unprocessed.
    void SetOversampling(int channel, uint8_t value) { oversampling_.Set(channel, value); }

private:
    friend TDCRateProcessor;

    struct TChannel {
        // Sized for kMaxFFTPoints whatever the current FFT size.
        std::vector<double> inputQueue = std::vector<double>(kMaxFFTPoints, 0.0);
        std::vector<double> outputQueue = std::vector<double>(kMaxFFTPoints, 0.0);
        std::vector<double> lastPhase = std::vector<double>(kMaxFFTPoints / 2 + 1, 0.0);
        std::vector<double> sumPhase = std::vector<double>(kMaxFFTPoints / 2 + 1, 0.0);
        // Twice the largest size, so copying N values that start one hop in stays inside the
        // vector.
        std::vector<double> accumulator = std::vector<double>(2 * kMaxFFTPoints, 0.0);
        // Next queue slot, running from the latency up to N.
        int32_t position = 0;
    };
    struct TFrameSettings {
        double pitch;
        int oversampling;
        double binHertz;
        // Phase advance per hop of a bin-centred wave, per bin index.
        double expected;
    };

    void Transform(TChannel& channel, double* samples, int32_t count, const TFrameSettings& settings);
    void ProcessFrame(TChannel& channel, const TFrameSettings& settings);
    void Analyse(TChannel& channel, const TFrameSettings& settings);
    void Shift(const TFrameSettings& settings);
    void Synthesise(TChannel& channel, const TFrameSettings& settings);
    template <class L> void ProcessBlock(uint8_t* data, int32_t frames, int32_t sampleRate, int channels);

    TDCFFT fft_;
    TChannelSetting<uint16_t> pitch_{1000};
    TChannelSetting<uint8_t> oversampling_{8};
    std::vector<double> analysisWindow_;
    std::vector<double> synthesisWindow_;
    // Shared by every channel and valid only within one frame's processing.
    std::vector<double> analysisMagnitude_ = std::vector<double>(kMaxFFTPoints / 2 + 1);
    std::vector<double> analysisFrequency_ = std::vector<double>(kMaxFFTPoints / 2 + 1);
    std::vector<double> synthesisMagnitude_ = std::vector<double>(kMaxFFTPoints / 2 + 1);
    std::vector<double> synthesisFrequency_ = std::vector<double>(kMaxFFTPoints / 2 + 1);
    std::vector<double> work_;
    std::array<TChannel, kChannelSlots> channels_;
};

extern template class TDCRateProcessor<TDCPitchScale>;

} // namespace tq
