#pragma once

#include "engine/dsp/ParameterModule.h"
#include "engine/dsp/fReeverbFilter.h"

#include <array>
#include <functional>

namespace tq {

// The internal stereo reverb: eight damped combs in parallel and four all-passes in
// series per channel, the right channel's lines 23 samples longer than the left's.
class TfReeverbVST : public TParameterModule {
public:
    enum TParameterIndex { kDry, kWet, kWidth, kRoomSize, kFreeZe, kStretch, kDamp, kNumAllPasses, kNumCombs };
    static constexpr int kCombs = 8;
    static constexpr int kAllpasses = 4;
    static constexpr int kStereoSpread = 23;
    static constexpr const char* kEffectName = "fReeverb";
    static constexpr const char* kUniqueId = "fRee";
    static constexpr const char* kVersion = "1.0";

    TfReeverbVST();

    // Draws the all-pass feedbacks on each RoomSize change: uniform in [0, 1).
    void SetRandomSource(std::function<float()> source) { random_ = std::move(source); }

    // Silences every line, keeping every parameter and the drawn feedbacks: the next
    // block sounds as after a fresh start with the same settings.
    void ClearState();
    void ProcessReplacing(const float* const inputs[2], float* const outputs[2], int32_t frames);
    // The same, adding to what the outputs hold.
    void Process(const float* const inputs[2], float* const outputs[2], int32_t frames);

    float Wet1() const { return wet1_; }
    float Wet2() const { return wet2_; }
    const TComb& CombLeft(int index) const { return combLeft_[size_t(index)]; }
    const TAllpass& AllpassLeft(int index) const { return allpassLeft_[size_t(index)]; }
    const TAllpass& AllpassRight(int index) const { return allpassRight_[size_t(index)]; }

protected:
    void SampleRateChanged() override { ResizeLines(); }

private:
    void AddParameters();
    void Update();
    void UpdateWetGains();
    void ResizeLines();
    void DrawAllpassFeedbacks();
    void ProcessFrames(const float* const inputs[2], float* const outputs[2], int32_t frames, bool accumulate);

    float gain_ = 0;
    float room_ = 0.84f;
    float roomInUse_ = 0;
    float damp_ = 0.2f;
    float dampInUse_ = 0;
    float wet_ = 1;
    float wet1_ = 0;
    float wet2_ = 0;
    float dry_ = 1;
    float width_ = 1;
    float mode_ = 0;
    float stretch_ = 1;
    std::array<TComb, kCombs> combLeft_;
    std::array<TComb, kCombs> combRight_;
    std::array<TAllpass, kAllpasses> allpassLeft_;
    std::array<TAllpass, kAllpasses> allpassRight_;
    std::function<float()> random_;
};

} // namespace tq
