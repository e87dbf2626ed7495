#pragma once

#include "engine/dsp/DMOBaseFilter.h"

namespace tq {

struct TGargleParameters {
    uint32_t RateHz = 20;   // 1..1000
    uint32_t WaveShape = 0; // 0 triangle, 1 square
};

// An amplitude modulation at RateHz.
class TDCDMOGargle : public TDCDMOBaseFilter {
public:
    TDCDMOGargle() : TDCDMOBaseFilter("Gargle") {}

    const TGargleParameters& AllParameters() const { return parameters_; }
    void SetAllParameters(const TGargleParameters& parameters);
    uint32_t RateHz() const { return parameters_.RateHz; }
    void SetRateHz(uint32_t value) { Update(&TGargleParameters::RateHz, value); }
    uint32_t WaveShape() const { return parameters_.WaveShape; }
    void SetWaveShape(uint32_t value) { Update(&TGargleParameters::WaveShape, value); }

protected:
    void Prepare(int32_t sampleRate, int channels) override;
    void ProcessFrames(float* samples, int32_t frames) override;

private:
    template <class T> void Update(T TGargleParameters::*field, T value) {
        TGargleParameters p = parameters_;
        p.*field = value;
        SetAllParameters(p);
    }

    TGargleParameters parameters_;
    int32_t sampleRate_ = 44100;
    int channels_ = 0;
    double phase_ = 0; // in cycles
};

} // namespace tq
