/*
 * Declares the gargle effect: its parameter record, and an effect whose getters read the record
 * and whose setters route through Update; its own state is the oscillator phase.
 */
#pragma once

#include "engine/dsp/DMOBaseFilter.h"

namespace tq {

// Fields are held as given; the effect's Clamped keeps them in the stated ranges.
struct TGargleParameters {
    uint32_t RateHz = 20;   // 1..1000
    uint32_t WaveShape = 0; // 0 triangle, 1 square
};

// An amplitude modulation at RateHz.
class TDCDMOGargle : public TDCDMOEffect<TGargleParameters> {
public:
    TDCDMOGargle() : TDCDMOEffect("Gargle") {}

    uint32_t RateHz() const { return AllParameters().RateHz; }
    void SetRateHz(uint32_t value) { Update(&TGargleParameters::RateHz, value); }
    uint32_t WaveShape() const { return AllParameters().WaveShape; }
    void SetWaveShape(uint32_t value) { Update(&TGargleParameters::WaveShape, value); }

protected:
    TGargleParameters Clamped(const TGargleParameters& parameters) const override;
    void Prepare(int32_t sampleRate, int channels) override;
    void ProcessFrames(float* samples, int32_t frames) override;

private:
    double phase_ = 0; // in cycles
};

} // namespace tq
