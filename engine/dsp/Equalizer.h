#pragma once

#include "engine/dsp/DCFFT.h"
#include "engine/dsp/Processor.h"

#include <array>
#include <vector>

namespace tq {

// A graphic equalizer: a linear-phase FIR of N/4 + 1 taps designed by frequency sampling
// from per-bin gains, applied by overlap-add fast convolution. The output lags N/8 frames.
class TDCEqualizer : public TDCChannelProcessor {
public:
    static constexpr int kOverlapCapacity = kMaxFFTPoints / 4;

    TDCEqualizer();

    TDCFFTSize FFTSize() const { return processing_.FFTSize(); }
    void SetFFTSize(TDCFFTSize size);
    // Gain of one bin in fifths of a decibel (100 multiplies by ten); 0 leaves it flat.
    int8_t Band(int channel, int bin) const;
    void SetBand(int channel, int bin, int8_t value);
    void SetSeperate(bool value) override;
    // Switching on clears the overlap store: a new run starts without an old tail.
    void SetEnabled(bool value) override;
    void ClearState() override { std::fill(overlap_.begin(), overlap_.end(), 0.0f); }

    void Process(uint8_t* buffer, int32_t size, uint8_t bits, uint8_t channels, bool isFloat);

private:
    void Design(int slot);
    template <class L> void ProcessChannel(uint8_t* data, int32_t frames, int channels, int channel);

    TDCFFT processing_;
    std::array<TDCFFT, kChannelSlots> responses_;
    std::vector<float> band_;
    std::vector<float> overlap_;
    bool redesign_ = true;
    int32_t hop_ = 0;
    int32_t overlapLength_ = 0;
};

} // namespace tq
