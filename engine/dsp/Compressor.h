#pragma once

#include "engine/dsp/Processor.h"

#include <vector>

namespace tq {

// A feed-forward compressor: a 2 ms RMS detector shared by all channels (in buffer
// order), threshold and ratio, attack and decay smoothing, make-up gain.
class TDCCompressor : public TDCProcessor {
public:
    float AttackTime() const { return attackTime_; }
    void SetAttackTime(float seconds) { attackTime_ = seconds; }
    float DecayTime() const { return decayTime_; }
    void SetDecayTime(float seconds) { decayTime_ = seconds; }
    float ThresholdDB() const { return thresholdDB_; }
    void SetThresholdDB(float value) { thresholdDB_ = value; }
    float Ratio() const { return ratio_; }
    void SetRatio(float value) { ratio_ = value; }
    float GainDB() const { return gainDB_; }
    void SetGainDB(float value) { gainDB_ = value; }
    bool AboveThrs() const { return aboveThrs_; }
    float InputLevel() const { return inputLevel_; }
    float GainReduction() const { return gainReduction_; }

    void ClearState() override;
    void Process(uint8_t* buffer, int32_t size, int32_t sampleRate, uint8_t bits, uint8_t channels,
                 bool isFloat);

private:
    // What runs on from sample to sample, taken into a local for a block so that it can
    // stay in registers while the samples are written.
    struct TRunning {
        int32_t position;
        double sum;
        double gain;
        float level;
        bool above;
        float reduction;
    };

    void PrepareFor(int32_t sampleRate);
    double Step(TRunning& r, double x, double exponent) const;
    template <class L> void ProcessBlock(uint8_t* data, int32_t samples);

    float attackTime_ = 0.05f;
    float decayTime_ = 0.5f;
    float thresholdDB_ = -12;
    float ratio_ = 2;
    float gainDB_ = 0;
    bool aboveThrs_ = false;
    float inputLevel_ = 0;
    float gainReduction_ = 1;

    mutable std::vector<double> squares_ = std::vector<double>(2, 0.0);
    int32_t position_ = 0;
    double sum_ = 0;
    double threshold_ = 0;
    double makeUp_ = 1;
    double attack_ = 0;
    double decay_ = 0;
    double gain_ = 1;
};

} // namespace tq
