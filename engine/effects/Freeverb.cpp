/*
 * Runs the reverb module on this object's own instance. Each slot holds a parameter's value and
 * the value last sent. SetPositions only stores values; ClearRunningState sends the changed ones
 * and clears the module before each run. ProcessBlock converts samples to floats on two inputs,
 * processes them, then rounds and clips the results back.
 */
#include "engine/effects/Freeverb.h"

#include "engine/document/TqStreams.h"

#include <cmath>
#include <random>

namespace tq {

TFreeverb::TFreeverb(const TDocumentState& document)
    : TEffectPreview(document, "Reverb"), module_(std::make_unique<TfReeverbVST>()),
      slots_{{{TfReeverbVST::kDry, 100, -1},
              {TfReeverbVST::kWet, 100, -1},
              {TfReeverbVST::kWidth, 100, -1},
              {TfReeverbVST::kRoomSize, 1, -1},
              {TfReeverbVST::kStretch, 0.0023f, -1},
              {TfReeverbVST::kDamp, 100, -1}}} {
    // A generator with a fixed seed is built for each object, so every instance feeds the module
    // the same sequence of values in [0, 1).
    module_->SetRandomSource([engine = std::mt19937(kFeedbackSeed),
                              distribution = std::uniform_real_distribution<float>(0.0f, 1.0f)]() mutable {
        return distribution(engine);
    });
    module_->SetSampleRate(static_cast<float>(Data.SampleRate));
}

void TFreeverb::SetPositions(const std::vector<int>& positions) {
    slots_[0].value = static_cast<float>(positions.at(0));
    slots_[1].value = static_cast<float>(positions.at(1));
    slots_[2].value = static_cast<float>(positions.at(2));
    // A room-size position of 100 becomes 1.
    slots_[3].value = static_cast<float>(positions.at(3)) / 100;
    // A stretch position of 0 becomes 0.005, and 20 becomes 1.005.
    slots_[4].value = static_cast<float>(positions.at(4)) / 20 + 0.005f;
    slots_[5].value = static_cast<float>(positions.at(5));
}

void TFreeverb::SendParameters() {
    // sent starts at -1, which differs from every initial value in the slot list, so the first run
    // sends all six parameters.
    for (TSlot& slot : slots_)
        if (slot.value != slot.sent) {
            module_->SetParameter(slot.index, slot.value);
            slot.sent = slot.value;
        }
}

void TFreeverb::ClearRunningState() {
    SendParameters();
    module_->ClearState();
}

void TFreeverb::ProcessBlock(int16_t* samples, int64_t frames, int channels) {
    for (int c = 0; c < 2; ++c) {
        // Both inputs are reset to zeros each block, so for mono input 1 stays silent, and outputs
        // are sized to the block.
        inputs_[c].assign(static_cast<size_t>(frames), 0.0f);
        outputs_[c].resize(static_cast<size_t>(frames));
    }
    for (int64_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            inputs_[c][static_cast<size_t>(i)] = samples[i * channels + c];
    const float* const in[2] = {inputs_[0].data(), inputs_[1].data()};
    float* const out[2] = {outputs_[0].data(), outputs_[1].data()};
    module_->ProcessReplacing(in, out, static_cast<int32_t>(frames));
    // Only the first channels outputs are written back, so for mono output 1 is discarded.
    for (int64_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[i * channels + c] =
                ClipSample(static_cast<int32_t>(std::lround(outputs_[c][static_cast<size_t>(i)])));
}

} // namespace tq
