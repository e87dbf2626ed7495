// FathomixV22's editor window in a private X server, driven through the library's VST 2
// entry the way a host drives it.
#include "TestHost.h"
#include "plugin/dsp/Parameters.h"
#include "plugin/editor/FormLayout.h"
#include "plugin/editor/FormPalette.h"

#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace fathomix {
namespace {

using testing::TTestHost;
using testing::TWindowId;
using testing::TXvfb;

unsigned long Rgb(TColour colour) {
    return (static_cast<unsigned long>(colour.Red) << 16) | (colour.Green << 8) | colour.Blue;
}

struct TPixelAt {
    int X;
    int Y;
};

TPixelAt PixelOf(TPoint point) {
    return {static_cast<int>(std::floor(point.X)), static_cast<int>(std::floor(point.Y))};
}

TPixelAt Led(TControl led) {
    return PixelOf(LedCentre(led));
}

// A point on the knob's pointer when the knob shows `value`.
TPixelAt Pointer(TControl knob, float value) {
    return PixelOf(KnobPoint(knob, value, kKnobRadius * 0.6));
}

class TEditorWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { xvfb_ = new TXvfb; }
    static void TearDownTestSuite() {
        delete xvfb_;
        xvfb_ = nullptr;
    }

    void SetUp() override {
        host_ = std::make_unique<TTestHost>(FATHOMIX_LIBRARY);
        parent_ = host_->NewParent();
        window_ = host_->OpenEditor(parent_);
        ASSERT_NE(window_, 0u);
        // Painted once the default bass-mode LED shows lit.
        ASSERT_EQ(Seen(Led(kLedBassMode), kLedOnColour), Rgb(kLedOnColour));
    }
    void TearDown() override {
        if (host_)
            host_->Dispatch(vst2::kEffEditClose);
    }

    unsigned long Seen(TPixelAt at, TColour expected) { return Seen(window_, at, expected); }
    unsigned long Seen(TWindowId window, TPixelAt at, TColour expected) {
        return host_->IdleUntilPixel(window, at.X, at.Y, Rgb(expected));
    }
    void ExpectLeds(const std::vector<std::pair<TControl, bool>>& leds) {
        for (const auto& [led, on] : leds) {
            const TColour colour = on ? kLedOnColour : kLedOffColour;
            EXPECT_EQ(Seen(Led(led), colour), Rgb(colour)) << "LED " << led;
        }
    }
    // The knob's pointer shows `value`, and the body elsewhere has the knob's colour.
    void ExpectKnob(TControl knob, float value, bool enabled) {
        const TColour pointer = enabled ? kPointerColour : kPointerGreyedColour;
        const TColour body = enabled ? kKnobColour : kKnobGreyedColour;
        EXPECT_EQ(Seen(Pointer(knob, value), pointer), Rgb(pointer)) << "knob " << knob;
        const float elsewhere = value < 0.5f ? value + 0.5f : value - 0.5f;
        EXPECT_EQ(Seen(Pointer(knob, elsewhere), body), Rgb(body)) << "knob " << knob;
    }
    void Click(TPixelAt at) {
        host_->SendButton(window_, true, 1, at.X, at.Y);
        host_->SendButton(window_, false, 1, at.X, at.Y);
        IdleAFew();
    }
    void IdleAFew() {
        for (int round = 0; round < 5; ++round)
            host_->Idle();
    }

    static TXvfb* xvfb_;
    std::unique_ptr<TTestHost> host_;
    TWindowId parent_ = 0;
    TWindowId window_ = 0;
};

TXvfb* TEditorWindowTest::xvfb_ = nullptr;

TEST_F(TEditorWindowTest, FaceShowsTheHostsParameterValues) {
    const struct {
        std::vector<std::pair<int, float>> Parameters;
        std::vector<std::pair<TControl, bool>> Leds;
        std::vector<std::tuple<TControl, float, bool>> Knobs; // knob, value shown, enabled
    } cases[] = {
        {{{kBassMode, 1}, {kAntiAlias, 1}, {kStereoMode, 0.34f}, {kMix, 0}, {kWidth, 1}},
         {{kLedBassMode, true},
          {kLedLoFi, false},
          {kLedMono, false},
          {kLedStereo, true},
          {kLedDual, false},
          {kLedHaas, false}},
         {{kKnobMix, 0.0f, true}, {kKnobDepth, 1.0f, true}, {kKnobCutoff, 0.25f, true}}},
        {{{kBassMode, 0}, {kAntiAlias, 0}, {kStereoMode, 1}, {kFeedback, 0.2f}},
         {{kLedBassMode, false}, {kLedLoFi, true}, {kLedStereo, false}, {kLedHaas, true}},
         {{kKnobCutoff, 0.25f, false},
          {kKnobFeedback, 0.2f, false},
          {kKnobMix, 0.0f, false},
          {kKnobRate, 0.5f, true}}},
    };
    for (const auto& c : cases) {
        for (const auto& [index, value] : c.Parameters)
            host_->SetParameter(index, value);
        ExpectLeds(c.Leds);
        for (const auto& [knob, value, enabled] : c.Knobs)
            ExpectKnob(knob, value, enabled);
    }
}

TEST_F(TEditorWindowTest, DragWheelAndClicksReachTheHost) {
    const TPoint delay = KnobCentre(kKnobDelay);
    host_->SendButton(window_, true, 1, int(delay.X), int(delay.Y));
    host_->SendMotion(window_, int(delay.X) + 3, int(delay.Y) - 20);
    host_->SendMotion(window_, int(delay.X) + 5, int(delay.Y) - 40);
    host_->SendButton(window_, false, 1, int(delay.X) + 5, int(delay.Y) - 40);
    IdleAFew();
    EXPECT_NEAR(host_->GetParameter(kDelay), 0.76f, 1e-5f);
    ExpectKnob(kKnobDelay, 0.76f, true);
    const auto automations = host_->Automations();
    ASSERT_EQ(automations.size(), 2u); // one per motion, for the Delay parameter only
    EXPECT_EQ(automations.back().Index, kDelay);
    EXPECT_NEAR(automations.back().Value, 0.76f, 1e-5f);

    const TPoint rate = KnobCentre(kKnobRate);
    host_->SendButton(window_, true, 5, int(rate.X), int(rate.Y));
    IdleAFew();
    EXPECT_NEAR(host_->GetParameter(kRate), 0.49f, 1e-5f);

    Click(Led(kLedHaas));
    EXPECT_FLOAT_EQ(host_->GetParameter(kStereoMode), 1.0f);
    ExpectLeds({{kLedDual, false}, {kLedHaas, true}});
    ExpectKnob(kKnobFeedback, 0.25f, false);
    ExpectKnob(kKnobMix, 1.0f, false);

    Click(Led(kLedStereo));
    EXPECT_FLOAT_EQ(host_->GetParameter(kStereoMode), 1.0f / 3.0f);
    ExpectKnob(kKnobFeedback, 0.25f, true);
    ExpectKnob(kKnobMix, 1.0f, true);

    Click(Led(kLedLoFi));
    EXPECT_FLOAT_EQ(host_->GetParameter(kAntiAlias), 0.0f);
    EXPECT_EQ(host_->Automations().back().Index, kAntiAlias);
}

// A host recording automation hears each gesture as begin edit, the values, end edit: a
// drag from press to release, a wheel notch on its own, a drag the closing window cuts
// short ended by the close; a greyed knob starts none.
TEST_F(TEditorWindowTest, KnobGesturesAreBracketedByBeginAndEndEdit) {
    using testing::TParameterCall;
    constexpr int32_t kBegin = vst2::kHostBeginEdit, kAutomate = vst2::kHostAutomate, kEnd = vst2::kHostEndEdit;
    const TPoint delay = KnobCentre(kKnobDelay);
    host_->SendButton(window_, true, 1, int(delay.X), int(delay.Y));
    host_->SendMotion(window_, int(delay.X), int(delay.Y) - 20);
    host_->SendMotion(window_, int(delay.X), int(delay.Y) - 40);
    host_->SendButton(window_, false, 1, int(delay.X), int(delay.Y) - 40);
    const TPoint rate = KnobCentre(kKnobRate);
    host_->SendButton(window_, true, 4, int(rate.X), int(rate.Y));
    host_->SetParameter(kBassMode, 0.0f); // greys Cutoff
    IdleAFew();
    const TPoint cutoff = KnobCentre(kKnobCutoff);
    host_->SendButton(window_, true, 1, int(cutoff.X), int(cutoff.Y));
    host_->SendButton(window_, false, 1, int(cutoff.X), int(cutoff.Y));
    host_->SendButton(window_, true, 1, int(delay.X), int(delay.Y));
    IdleAFew();
    host_->Dispatch(vst2::kEffEditClose);
    const std::vector<TParameterCall> expected = {
        {kBegin, kDelay}, {kAutomate, kDelay}, {kAutomate, kDelay}, {kEnd, kDelay},
        {kBegin, kRate},  {kAutomate, kRate},  {kEnd, kRate},
        {kBegin, kDelay}, {kEnd, kDelay},
    };
    EXPECT_EQ(host_->ParameterCalls(), expected);
}

// Hosts destroy the parent window before closing the editor, or without idling in
// between; every later open must still show the face in its new parent.
TEST_F(TEditorWindowTest, ReopensAfterTheHostDestroysTheParentFirst) {
    for (int round = 0; round < 4; ++round) {
        host_->DestroyWindow(parent_);
        if (round % 2 == 1)
            host_->Idle();
        host_->Dispatch(vst2::kEffEditClose);
        parent_ = host_->NewParent();
        window_ = host_->OpenEditor(parent_);
        ASSERT_NE(window_, 0u) << round;
        host_->SetParameter(kBassMode, round % 2 == 0 ? 0.0f : 1.0f);
        EXPECT_EQ(Seen(Led(kLedBassMode), round % 2 == 0 ? kLedOffColour : kLedOnColour),
                  Rgb(round % 2 == 0 ? kLedOffColour : kLedOnColour))
            << round;
    }
    // A plain close destroys the window; the parent stays empty.
    host_->Dispatch(vst2::kEffEditClose);
    EXPECT_EQ(host_->ChildCount(parent_), 0u);
    EXPECT_EQ(host_->Dispatch(vst2::kEffEditOpen, 0, 0, nullptr), 0);
    // A parent that no longer exists gets no editor, and the process goes on.
    const TWindowId gone = host_->NewParent();
    host_->DestroyWindow(gone);
    EXPECT_EQ(host_->Dispatch(vst2::kEffEditOpen, 0, 0, reinterpret_cast<void*>(gone)), 0);
    host_->Idle();
}

// Hosts set parameters from their audio thread while the editor draws on its own.
TEST_F(TEditorWindowTest, SetParameterFromAnotherThreadWhileDrawing) {
    std::atomic<bool> done{false};
    std::thread automation([&] {
        for (int step = 0; step < 20000; ++step)
            host_->SetParameter(kMix, (step % 100) / 100.0f);
        host_->SetParameter(kMix, 0.0f);
        done = true;
    });
    while (!done)
        host_->Idle();
    automation.join();
    ExpectKnob(kKnobMix, 0.0f, true);
    EXPECT_FLOAT_EQ(host_->GetParameter(kMix), 0.0f);
}

} // namespace
} // namespace fathomix
