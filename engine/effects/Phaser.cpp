/*
 * Maps the six dialog positions, in order, onto channel 0 of the shared phaser. Each block runs
 * through it as 16-bit samples at the document's rate, with the block's own channel count.
 */
#include "engine/effects/Phaser.h"

namespace tq {

void TPhaser::SetPositions(const std::vector<int>& positions) {
    TDCPhaser& phaser = Dsp.Phaser;
    phaser.SetDryWet(0, static_cast<uint8_t>(positions.at(0)));
    phaser.SetDepth(0, static_cast<uint8_t>(positions.at(1)));
    phaser.SetStages(0, static_cast<uint8_t>(positions.at(2)));
    phaser.SetFeedback(0, static_cast<uint8_t>(positions.at(3)));
    phaser.SetStartPhase(0, static_cast<float>(positions.at(4)));
    // Position 100 gives 1.0; the division is done in float.
    phaser.SetFrequency(0, static_cast<float>(positions.at(5)) / 100);
}

void TPhaser::ProcessBlock(int16_t* samples, int64_t frames, int channels) {
    Dsp.Phaser.Process(BlockBytes(samples), BlockSize(frames, channels), SampleRate(), 16,
                       static_cast<uint8_t>(channels), false);
}

} // namespace tq
