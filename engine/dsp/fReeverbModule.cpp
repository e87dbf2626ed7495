/*
 * A stereo reverb in which each side runs kCombs parallel damped combs into kAllpasses allpass
 * lines in series, with the right side's lines longer by kStereoSpread samples. Parameter setters
 * turn user values into internal settings and push them on. Update sets comb feedback and damping,
 * UpdateWetGains the output mix, DrawAllpassFeedbacks the allpass feedback, and ResizeLines the
 * lengths. ProcessFrames feeds each frame's scaled mono sum to every comb, chains the allpasses,
 * and mixes wet and dry into the outputs.
 */
#include "engine/dsp/fReeverbModule.h"

#include <cmath>
#include <random>

namespace tq {
namespace {

// Line lengths of the left channel at 44100 Hz and stretch 1.
constexpr std::array<int32_t, TfReeverbVST::kCombs> kCombTunings{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<int32_t, TfReeverbVST::kAllpasses> kAllpassTunings{556, 441, 341, 225};
constexpr float kFixedGain = 0.015f;

// Builds the array by pack expansion because the lines have no default constructor; each line's
// length is its tuning plus spread.
template <class Line, size_t N>
std::array<Line, N> MakeLines(const std::array<int32_t, N>& tunings, int32_t spread) {
    return [&]<size_t... I>(std::index_sequence<I...>) {
        return std::array<Line, N>{Line(tunings[I] + spread)...};
    }(std::make_index_sequence<N>{});
}

// Uniform floats in [0, 1) from a Mersenne Twister seeded once by random_device; the lambda owns
// the engine and advances it on each call.
std::function<float()> DefaultRandomSource() {
    return [engine = std::mt19937(std::random_device{}()),
            distribution = std::uniform_real_distribution<float>(0.0f, 1.0f)]() mutable {
        return distribution(engine);
    };
}

} // namespace

TfReeverbVST::TfReeverbVST()
    : TParameterModule(44100), combLeft_(MakeLines<TComb>(kCombTunings, 0)),
      combRight_(MakeLines<TComb>(kCombTunings, kStereoSpread)),
      allpassLeft_(MakeLines<TAllpass>(kAllpassTunings, 0)),
      allpassRight_(MakeLines<TAllpass>(kAllpassTunings, kStereoSpread)), random_(DefaultRandomSource()) {
    // Settings come first, then the lines are silenced; allpass feedback stays at 0.5 until
    // RoomSize is set, since only that setter draws it.
    AddParameters();
    Update();
    UpdateWetGains();
    for (auto* combs : {&combLeft_, &combRight_})
        for (TComb& comb : *combs)
            comb.Clear();
    for (auto* allpasses : {&allpassLeft_, &allpassRight_})
        for (TAllpass& allpass : *allpasses)
            allpass.Clear();
}

void TfReeverbVST::AddParameters() {
    AddParameter({"Dry", "%", 0, 100, 100, [this](float v) { dry_ = v * 0.01f; }});
    AddParameter({"Wet", "%", 0, 100, 100, [this](float v) {
                      wet_ = v * 0.01f;
                      UpdateWetGains();
                  }});
    AddParameter({"Width", "%", 0, 100, 100, [this](float v) {
                      width_ = v * 0.01f;
                      UpdateWetGains();
                  }});
    AddParameter({"RoomSize", "", 0, 1, 0.5f, [this](float v) {
                      // Maps 0..1 onto comb feedback 0.7..0.98 and draws new random allpass
                      // feedbacks each time.
                      room_ = v * 0.28f + 0.7f;
                      Update();
                      DrawAllpassFeedbacks();
                  }});
    AddParameter({"FreeZe", "", 0, 1, 0, [this](float v) {
                      mode_ = v;
                      Update();
                  }});
    AddParameter({"Stretch", "", 0, 20, 1, [this](float v) {
                      stretch_ = v;
                      ResizeLines();
                  }});
    AddParameter({"Damp", "%", 0, 100, 50, [this](float v) {
                      // Maps 0..100 % onto damping 0..0.4.
                      damp_ = v / 100 * 0.4f;
                      Update();
                  }});
    // These have empty setters, so their values change nothing in this module.
    AddParameter({"NumAllPasses", "", 1, 16, kAllpasses, {}});
    AddParameter({"NumCombs", "", 1, 16, kCombs, {}});
}

// Frozen (mode at least 0.5): the combs circulate at full feedback, undamped, without input.
void TfReeverbVST::Update() {
    // When frozen, feedback 1 and damping 0 keep the combs' content circulating, and gain 0 stops
    // new input reaching them.
    const bool frozen = mode_ >= 0.5f;
    roomInUse_ = frozen ? 1.0f : room_;
    dampInUse_ = frozen ? 0.0f : damp_;
    gain_ = frozen ? 0.0f : kFixedGain;
    for (auto* combs : {&combLeft_, &combRight_})
        for (TComb& comb : *combs) {
            comb.SetFeedback(roomInUse_);
            comb.SetDamp(dampInUse_);
        }
}

void TfReeverbVST::UpdateWetGains() {
    // Width 1 keeps each side's wet signal to itself, width 0 gives both sides half of each, and
    // width 0.5 gives 0.75 own and 0.25 crossed.
    wet1_ = wet_ * (width_ / 2 + 0.5f);
    wet2_ = wet_ * ((1 - width_) / 2);
}

void TfReeverbVST::DrawAllpassFeedbacks() {
    for (auto* allpasses : {&allpassLeft_, &allpassRight_})
        for (TAllpass& allpass : *allpasses)
            allpass.SetFeedback(random_() * 0.4f + 0.5f);
}

// Silences every line; lengths and settings stay.
void TfReeverbVST::ClearState() {
    for (auto* combs : {&combLeft_, &combRight_})
        for (TComb& comb : *combs)
            comb.Clear();
    for (auto* allpasses : {&allpassLeft_, &allpassRight_})
        for (TAllpass& allpass : *allpasses)
            allpass.Clear();
}

void TfReeverbVST::ResizeLines() {
    // At 44100 Hz and stretch 2 the first comb becomes 2232 samples; stretch 0 gives length 0,
    // which Resize raises to one sample while keeping what fits and restarting the position.
    const float scale = SampleRate() / 44100 * stretch_;
    const auto length = [scale](int32_t tuning) { return int32_t(std::lrint(scale * float(tuning))); };
    for (int i = 0; i < kCombs; ++i) {
        combLeft_[size_t(i)].Resize(length(kCombTunings[size_t(i)]));
        combRight_[size_t(i)].Resize(length(kCombTunings[size_t(i)] + kStereoSpread));
    }
    for (int i = 0; i < kAllpasses; ++i) {
        allpassLeft_[size_t(i)].Resize(length(kAllpassTunings[size_t(i)]));
        allpassRight_[size_t(i)].Resize(length(kAllpassTunings[size_t(i)] + kStereoSpread));
    }
}

void TfReeverbVST::ProcessFrames(const float* const inputs[2], float* const outputs[2], int32_t frames,
                                 bool accumulate) {
    for (int32_t f = 0; f < frames; ++f) {
        const float l = inputs[0][f];
        const float r = inputs[1][f];
        // The comb input is the mono sum scaled by gain_, which is 0.015 normally and 0 when
        // frozen.
        const float in = (l + r) * gain_;
        float left = accumulate ? l : 0.0f;
        float right = accumulate ? r : 0.0f;
        for (int i = 0; i < kCombs; ++i) {
            left += combLeft_[size_t(i)].Process(in);
            right += combRight_[size_t(i)].Process(in);
        }
        for (int i = 0; i < kAllpasses; ++i) {
            left = allpassLeft_[size_t(i)].Process(left);
            right = allpassRight_[size_t(i)].Process(right);
        }
        // wet1_ weights each side's own reverb, wet2_ the other side's, and dry_ the unprocessed
        // input.
        const float outLeft = left * wet1_ + right * wet2_ + l * dry_;
        const float outRight = right * wet1_ + left * wet2_ + r * dry_;
        // With accumulate the mix is added to what the outputs hold; otherwise it replaces it.
        outputs[0][f] = accumulate ? outputs[0][f] + outLeft : outLeft;
        outputs[1][f] = accumulate ? outputs[1][f] + outRight : outRight;
    }
}

// Overwrites the outputs with the mix.
void TfReeverbVST::ProcessReplacing(const float* const inputs[2], float* const outputs[2], int32_t frames) {
    ProcessFrames(inputs, outputs, frames, false);
}

// Adds the mix onto the outputs.
void TfReeverbVST::Process(const float* const inputs[2], float* const outputs[2], int32_t frames) {
    ProcessFrames(inputs, outputs, frames, true);
}

} // namespace tq
