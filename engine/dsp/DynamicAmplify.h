/*
 * Declares the automatic gain processor. Its settings are integers, and MaxAmplification is in
 * thousandths, so 10000 means a gain of 10. The running gain and hold counter are updated by
 * Process block by block.
 */
#pragma once

#include "engine/dsp/Processor.h"

namespace tq {

// Block-wise automatic gain: raises quiet passages slowly up to a maximum and drops at
// once when a block would clip.
class TDCDynamicAmplify : public TDCProcessor {
public:
    uint32_t AttackTime() const { return attackTime_; }
    void SetAttackTime(uint32_t value) { attackTime_ = value; }
    uint32_t ReleaseTime() const { return releaseTime_; }
    // In milliseconds: the time a target gain must stay at or above the current one before rising
    // starts.
    void SetReleaseTime(uint32_t milliseconds) { releaseTime_ = milliseconds; }
    uint32_t MaxAmplification() const { return maxAmplification_; }
    void SetMaxAmplification(uint32_t value) { maxAmplification_ = value; }
    float CurrentAmplification() const { return currentAmplification_; }

    // Returns to unity gain with no hold in progress.
    void ClearState() override {
        currentAmplification_ = 1.0f;
        heldBytes_ = 0;
    }
    void Process(uint8_t* buffer, int32_t size, int32_t sampleRate, uint8_t bits, uint8_t channels,
                 bool isFloat);

private:
    template <class L> void ProcessBlock(uint8_t* data, int32_t frames, int32_t sampleRate, int channels);
    void AdvanceAmplification(double wanted, int64_t blockBytes, int32_t sampleRate, int channels, int bytes);

    // Thousandths of gain per second of audio added while rising.
    uint32_t attackTime_ = 1000;
    uint32_t releaseTime_ = 3000;
    uint32_t maxAmplification_ = 10000;
    float currentAmplification_ = 1.0f;
    // Bytes counted since the last drop.
    int64_t heldBytes_ = 0;
};

} // namespace tq
