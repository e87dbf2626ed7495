/*
 * Tests the editor's layout functions and TFathomixEditForm, which turns pointer events into
 * parameter changes. Free functions place knobs and LEDs, map knob values to angles, and map drag
 * and wheel moves to new values. The form holds a parameter set and lights LEDs from it. It also
 * enables or greys out knobs by mode and applies presses, motions, releases and wheel steps.
 * Handle answers whether an event changed anything, and the tests check that answer alongside the
 * parameters.
 */
#include "plugin/editor/EditForm.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace fathomix {
namespace {

constexpr double kPi = std::numbers::pi;

TEST(FormLayoutTest, KnobSweepsFromDownLeftThroughUpToDownRight) {
    const struct {
        float Value;
        double Angle;
    } cases[] = {
        {0.0f, -0.75 * kPi}, {0.5f, 0.0}, {1.0f, 0.75 * kPi}, {-2.0f, -0.75 * kPi}, {3.0f, 0.75 * kPi}};
    // The angle is linear in the clamped value, (v − 0.5) × 1.5π, so 0 gives −0.75π and 0.5 points
    // straight up.
    for (const auto& c : cases)
        EXPECT_NEAR(KnobAngle(c.Value), c.Angle, 1e-9) << c.Value;

    const TPoint centre = KnobCentre(kKnobRate);
    // Points lie at radius 10 from the centre. Angle 0 points straight up, so the middle point is
    // 10 pixels above the centre and the two ends sit symmetrically below it.
    const TPoint low = KnobPoint(kKnobRate, 0.0f, 10);
    const TPoint middle = KnobPoint(kKnobRate, 0.5f, 10);
    const TPoint high = KnobPoint(kKnobRate, 1.0f, 10);
    EXPECT_LT(low.X, centre.X);
    EXPECT_GT(low.Y, centre.Y); // screen y grows downwards
    EXPECT_NEAR(middle.X, centre.X, 1e-9);
    EXPECT_NEAR(middle.Y, centre.Y - 10, 1e-9);
    EXPECT_GT(high.X, centre.X);
    EXPECT_NEAR(high.Y, low.Y, 1e-9);
}

TEST(FormLayoutTest, EveryControlIsFoundAtItsPlaceAndNowhereElse) {
    for (int control = 0; control < kControlCount; ++control) {
        const TPoint at =
            IsKnob(TControl(control)) ? KnobCentre(TControl(control)) : LedCentre(TControl(control));
        // The centre of each control must hit that control and no other; knobs and LEDs have
        // separate centre functions.
        EXPECT_EQ(ControlAt(at.X, at.Y), control);
        const TBox box = HitBox(TControl(control));
        EXPECT_GE(box.Left, 0);
        EXPECT_GE(box.Top, 0);
        EXPECT_LE(box.Left + box.Width, kFormWidth);
        EXPECT_LE(box.Top + box.Height, kFormHeight);
    }
    EXPECT_EQ(ControlAt(5, 5), kNoControl);
    EXPECT_EQ(ControlAt(kFormWidth - 1, kFormHeight - 1), kNoControl);
    // Between the Cutoff and Delay knobs.
    EXPECT_EQ(
        ControlAt((KnobCentre(kKnobCutoff).X + KnobCentre(kKnobDelay).X) / 2, KnobCentre(kKnobCutoff).Y),
        kNoControl);
}

TEST(FormLayoutTest, DragAndWheelStepsStayInRange) {
    // 100 pixels up adds 0.5, so 200 pixels cover the whole range; 20 pixels down take 0.1 off,
    // and results are clamped to [0, 1].
    EXPECT_FLOAT_EQ(DraggedValue(0.2f, 150, 50), 0.7f); // 100 pixels up: half the range
    EXPECT_FLOAT_EQ(DraggedValue(0.2f, 150, 170), 0.1f);
    EXPECT_FLOAT_EQ(DraggedValue(0.2f, 150, 400), 0.0f);
    EXPECT_FLOAT_EQ(DraggedValue(0.9f, 150, 0), 1.0f);
    // Each wheel step moves the value by 0.01, clamped to [0, 1].
    EXPECT_FLOAT_EQ(WheeledValue(0.5f, 3), 0.53f);
    EXPECT_FLOAT_EQ(WheeledValue(0.5f, -1), 0.49f);
    EXPECT_FLOAT_EQ(WheeledValue(0.995f, 1), 1.0f);
    EXPECT_FLOAT_EQ(WheeledValue(0.0f, -1), 0.0f);
}

class TEditFormTest : public ::testing::Test {
protected:
    // A press and release at the centre of the control's hit box make a full click.
    void Click(TControl control) {
        const TBox box = HitBox(control);
        const TPoint at = box.Centre();
        form_.Handle({TPointerEvent::kPress, at.X, at.Y});
        form_.Handle({TPointerEvent::kRelease, at.X, at.Y});
    }
    bool Drag(TControl knob, double pixelsUp) {
        const TPoint at = KnobCentre(knob);
        form_.Handle({TPointerEvent::kPress, at.X, at.Y});
        // The move also goes 7 pixels sideways. Only the vertical distance counts, as 40 pixels up
        // turning 0.56 into 0.76 shows.
        const bool moved = form_.Handle({TPointerEvent::kMotion, at.X + 7, at.Y - pixelsUp});
        form_.Handle({TPointerEvent::kRelease, at.X + 7, at.Y - pixelsUp});
        // Whether the motion changed a parameter, as Handle reports it.
        return moved;
    }
    std::vector<TControl> LitModeLeds() const {
        // The tests expect exactly one of these to be lit at a time.
        std::vector<TControl> lit;
        for (TControl led : {kLedMono, kLedStereo, kLedDual, kLedHaas})
            if (form_.LedOn(led))
                lit.push_back(led);
        return lit;
    }

    TFathomixEditForm form_;
};

TEST_F(TEditFormTest, ParametersLoadIntoTheControls) {
    form_.LoadParameters(DefaultParameters());
    // Knobs show the loaded values unchanged.
    EXPECT_FLOAT_EQ(form_.KnobValue(kKnobCutoff), 0.25f);
    EXPECT_FLOAT_EQ(form_.KnobValue(kKnobDelay), 0.56f);
    EXPECT_FLOAT_EQ(form_.KnobValue(kKnobFeedback), 0.25f);
    EXPECT_FLOAT_EQ(form_.KnobValue(kKnobMix), 1.0f);
    EXPECT_TRUE(form_.LedOn(kLedBassMode));
    EXPECT_FALSE(form_.LedOn(kLedLoFi)); // anti-alias on
    EXPECT_EQ(LitModeLeds(), std::vector<TControl>{kLedDual});

    const struct {
        float StereoMode;
        TControl Lit;
    } modes[] = {
        {0.0f, kLedMono}, {0.16f, kLedMono}, {0.34f, kLedStereo}, {0.5f, kLedDual}, {1.0f, kLedHaas}};
    for (const auto& m : modes) {
        TParameterValues values = DefaultParameters();
        values[kStereoMode] = m.StereoMode;
        // An anti-alias value of 0.2 counts as off, so the LoFi LED lights.
        values[kAntiAlias] = 0.2f;
        form_.LoadParameters(values);
        EXPECT_EQ(LitModeLeds(), std::vector<TControl>{m.Lit}) << m.StereoMode;
        EXPECT_TRUE(form_.LedOn(kLedLoFi));
        // The chosen mode's LED is shown up and lit, not pressed.
        EXPECT_EQ(form_.LedState(m.Lit), TLedState::UpOn);
    }
}

TEST_F(TEditFormTest, ModeAndBassModeGreyOutTheirKnobs) {
    form_.LoadParameters(DefaultParameters());
    for (int control = 0; control < kControlCount; ++control)
        EXPECT_TRUE(form_.Enabled(TControl(control))) << control;
    // Haas greys out Feedback and Mix, which the chorus ignores in that mode; Rate stays enabled.
    Click(kLedHaas);
    EXPECT_FALSE(form_.Enabled(kKnobFeedback));
    EXPECT_FALSE(form_.Enabled(kKnobMix));
    EXPECT_TRUE(form_.Enabled(kKnobRate));
    Click(kLedStereo);
    EXPECT_TRUE(form_.Enabled(kKnobFeedback));
    EXPECT_TRUE(form_.Enabled(kKnobMix));
    // Bass mode off greys out the cut-off knob, and turning it back on enables the knob again.
    Click(kLedBassMode);
    EXPECT_FALSE(form_.Enabled(kKnobCutoff));
    Click(kLedBassMode);
    EXPECT_TRUE(form_.Enabled(kKnobCutoff));
}

TEST_F(TEditFormTest, ButtonsWriteTheirParameters) {
    form_.LoadParameters(DefaultParameters());
    Click(kLedDual);
    // A mode button writes that mode's exact value; Dual is 2/3.
    EXPECT_FLOAT_EQ(form_.Parameters()[kStereoMode], 2.0f / 3.0f);
    EXPECT_EQ(LitModeLeds(), std::vector<TControl>{kLedDual});
    Click(kLedMono);
    EXPECT_FLOAT_EQ(form_.Parameters()[kStereoMode], 0.0f);
    EXPECT_EQ(LitModeLeds(), std::vector<TControl>{kLedMono});
    // LoFi toggles anti-alias from on to 0, which displays as "No" padded to eight characters.
    Click(kLedLoFi);
    EXPECT_FLOAT_EQ(form_.Parameters()[kAntiAlias], 0.0f);
    EXPECT_EQ(ParameterDisplay(kAntiAlias, form_.Parameters()[kAntiAlias]), "No      ");
    Click(kLedBassMode);
    EXPECT_FLOAT_EQ(form_.Parameters()[kBassMode], 0.0f);
    // The knobs keep what was loaded.
    EXPECT_FLOAT_EQ(form_.Parameters()[kDelay], 0.56f);
    EXPECT_FLOAT_EQ(form_.Parameters()[kMix], 1.0f);
}

// A button shows its pressed look while held, and a press taken off the button before
// the release does nothing.
TEST_F(TEditFormTest, ButtonActsOnReleaseOverIt) {
    form_.LoadParameters(DefaultParameters());
    const TPoint at = LedCentre(kLedStereo);
    EXPECT_TRUE(form_.Handle({TPointerEvent::kPress, at.X, at.Y}));
    // Pressing shows DownOff; moving off the LED while still held turns it back to UpOff.
    EXPECT_EQ(form_.LedState(kLedStereo), TLedState::DownOff);
    EXPECT_TRUE(form_.Handle({TPointerEvent::kMotion, at.X, at.Y + 100}));
    EXPECT_EQ(form_.LedState(kLedStereo), TLedState::UpOff);
    // The release lands off the button, so Dual stays the lit mode.
    form_.Handle({TPointerEvent::kRelease, at.X, at.Y + 100});
    EXPECT_EQ(LitModeLeds(), std::vector<TControl>{kLedDual});

    form_.Handle({TPointerEvent::kPress, at.X, at.Y});
    form_.Handle({TPointerEvent::kRelease, at.X, at.Y});
    EXPECT_EQ(LitModeLeds(), std::vector<TControl>{kLedStereo});
    EXPECT_EQ(form_.LedState(kLedStereo), TLedState::UpOn);
}

TEST_F(TEditFormTest, DragAndWheelTurnEnabledKnobsOnly) {
    form_.LoadParameters(DefaultParameters());
    EXPECT_TRUE(Drag(kKnobDelay, 40));
    EXPECT_FLOAT_EQ(form_.Parameters()[kDelay], 0.76f);
    // Mix is already 1.0, so dragging up changes nothing and Handle answers false.
    EXPECT_FALSE(Drag(kKnobMix, 40)); // already at its end
    // 50 pixels down take 0.25 off, so 1.0 becomes 0.75.
    EXPECT_TRUE(Drag(kKnobMix, -50));
    EXPECT_FLOAT_EQ(form_.Parameters()[kMix], 0.75f);

    const TPoint rate = KnobCentre(kKnobRate);
    // Two wheel steps down on Rate turn 0.5 into 0.48.
    EXPECT_TRUE(form_.Handle({TPointerEvent::kWheel, rate.X, rate.Y, -2}));
    EXPECT_FLOAT_EQ(form_.Parameters()[kRate], 0.48f);
    // A wheel step away from every control does nothing.
    EXPECT_FALSE(form_.Handle({TPointerEvent::kWheel, 5, 5, 1}));

    Click(kLedHaas);
    const TParameterValues before = form_.Parameters();
    // In Haas mode the greyed knobs take neither drags nor wheel steps.
    EXPECT_FALSE(Drag(kKnobFeedback, 30));
    const TPoint mix = KnobCentre(kKnobMix);
    EXPECT_FALSE(form_.Handle({TPointerEvent::kWheel, mix.X, mix.Y, 1}));
    EXPECT_EQ(form_.Parameters(), before);

    // Motion without a press, and a release after a press on nothing, change nothing.
    EXPECT_FALSE(form_.Handle({TPointerEvent::kMotion, rate.X, rate.Y - 50}));
    // A press on no control starts no drag, so the motion and release that follow change nothing.
    EXPECT_FALSE(form_.Handle({TPointerEvent::kPress, 5, 5}));
    EXPECT_FALSE(form_.Handle({TPointerEvent::kMotion, 5, 100}));
    EXPECT_FALSE(form_.Handle({TPointerEvent::kRelease, 5, 100}));
    EXPECT_EQ(form_.Parameters(), before);
}

} // namespace
} // namespace fathomix
