/*
 * Drives the shared processor's flanger. Positions in thousandths set its frequency, delay and
 * phase invert, each with first argument 0. Blocks pass through its Process. Before each run it is
 * initialised again for the block's channels and the rate, with a 0.1-second longest delay, and
 * its state is cleared.
 */
#include "engine/effects/Flanger.h"

namespace tq {

namespace {

constexpr float kLongestDelaySeconds = 0.1f;

} // namespace

TFlanger::TFlanger(const TDocumentState& document, Tdsp& dsp) : TProcessorEffect(document, "Flanger", dsp) {
    // The constructor runs the same initialisation as every run, so the flanger is set up before
    // SetPositions is first called.
    ClearRunningState();
}

void TFlanger::SetPositions(const std::vector<int>& positions) {
    // Example: a position of 500 gives 0.5.
    Dsp.Flanger.SetFrequency(0, static_cast<float>(positions.at(0)) / 1000);
    Dsp.Flanger.SetDelay(0, static_cast<float>(positions.at(1)) / 1000);
    Dsp.Flanger.SetPhaseInvert(0, positions.at(2) != 0);
}

void TFlanger::ProcessBlock(int16_t* samples, int64_t frames, int channels) {
    Dsp.Flanger.Process(BlockBytes(samples), BlockSize(frames, channels), 16, false);
}

void TFlanger::ClearRunningState() {
    Dsp.Flanger.Init(BlockChannels(), SampleRate(), kLongestDelaySeconds);
    Dsp.Flanger.ClearState();
}

} // namespace tq
