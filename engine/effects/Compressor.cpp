/*
 * Maps the compressor dialog's integer positions onto the shared compressor's settings, then runs
 * each 16-bit interleaved block through that compressor.
 */
#include "engine/effects/Compressor.h"

namespace tq {

void TCompressor::SetPositions(const std::vector<int>& positions) {
    TDCCompressor& compressor = Dsp.Compressor;
    // Times are divided by 1000, so a position of 50 passes 0.05, the attack Tdsp starts with.
    compressor.SetAttackTime(static_cast<float>(positions.at(0)) / 1000);
    compressor.SetDecayTime(static_cast<float>(positions.at(1)) / 1000);
    // A threshold position of -1200 becomes -12.0 dB and a ratio position of 200 becomes 2.0.
    compressor.SetThresholdDB(static_cast<float>(positions.at(2)) / 100);
    compressor.SetRatio(static_cast<float>(positions.at(3)) / 100);
    compressor.SetGainDB(static_cast<float>(positions.at(4)) / 10);
}

void TCompressor::ProcessBlock(int16_t* samples, int64_t frames, int channels) {
    Dsp.Compressor.Process(BlockBytes(samples), BlockSize(frames, channels), SampleRate(), 16,
                           static_cast<uint8_t>(channels), false);
}

} // namespace tq
