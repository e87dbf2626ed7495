/*
 * Draws the whole editor face with cairo from a TFathomixEditForm, reading only its public state:
 * PaintForm paints back to front, first the brushed metal and the panel, then each knob with its
 * ticks and labels, then each LED button. The knob faces and LED captions are tables indexed by a
 * control's offset from the first knob or the first LED. The helpers change the context's source,
 * line width and font, and PaintForm's save and restore give the caller its own state back.
 */
#include "plugin/editor/FormPainter.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

namespace fathomix {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr const char* kFont = "DejaVu Sans";

struct TKnobFace {
    std::string_view Name;
    std::array<std::string_view, 5> TickLabels; // all of them for Cutoff, else first and last
    int Ticks;
};

// In knob order; Cutoff's five labels match CrossOverFrequency at 0, 0.25, 0.5, 0.75 and 1, e.g.
// 50·2^(4·0.75) = 400.
constexpr std::array<TKnobFace, kKnobCount> kKnobFaces = {{
    {"Cutoff", {"50", "100", "200", "400", "800"}, 5},
    {"Delay", {"Flanger", "Chorus"}, 11},
    {"Depth", {"Min", "Max"}, 11},
    {"Rate", {"Min", "Max"}, 11},
    {"Feedback", {"Min", "Max"}, 11},
    {"Mix", {"Dry", "Wet"}, 11},
}};

constexpr std::array<std::string_view, kControlCount - kKnobCount> kLedCaptions = {"Bass",   "Lo-fi", "Mono",
                                                                                   "Stereo", "Dual",  "Haas"};

// TColour channels run 0..255, cairo's 0..1.
void SetColour(cairo_t* cr, TColour colour, double alpha = 1.0) {
    cairo_set_source_rgba(cr, colour.Red / 255.0, colour.Green / 255.0, colour.Blue / 255.0, alpha);
}

void SetGrey(cairo_t* cr, double level, double alpha = 1.0) {
    cairo_set_source_rgba(cr, level, level, level, alpha);
}

// Four quarter arcs clockwise from the top right; the new sub-path keeps it from joining the
// current point, and the caller fills or strokes it.
void RoundedBox(cairo_t* cr, TBox box, double radius) {
    const double right = box.Left + box.Width;
    const double bottom = box.Top + box.Height;
    cairo_new_sub_path(cr);
    cairo_arc(cr, right - radius, box.Top + radius, radius, -kPi / 2, 0);
    cairo_arc(cr, right - radius, bottom - radius, radius, 0, kPi / 2);
    cairo_arc(cr, box.Left + radius, bottom - radius, radius, kPi / 2, kPi);
    cairo_arc(cr, box.Left + radius, box.Top + radius, radius, kPi, 1.5 * kPi);
    cairo_close_path(cr);
}

enum class TAlign { Left, Centre };

constexpr double kTickLabelSize = 9;

double TextWidth(cairo_t* cr, std::string_view text, double size,
                 cairo_font_weight_t weight = CAIRO_FONT_WEIGHT_NORMAL) {
    // cairo wants a NUL-terminated string, which a string_view need not be.
    const std::string owned(text);
    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, weight);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, owned.c_str(), &extents);
    // The advance is the pen's movement, which Text uses to centre or place the string.
    return extents.x_advance;
}

void Text(cairo_t* cr, std::string_view text, double x, double baseline, double size,
          TAlign align = TAlign::Centre, cairo_font_weight_t weight = CAIRO_FONT_WEIGHT_NORMAL) {
    const double width = TextWidth(cr, text, size, weight); // also selects the font
    cairo_move_to(cr, align == TAlign::Centre ? x - width / 2 : x, baseline);
    cairo_show_text(cr, std::string(text).c_str());
}

// Brushed metal: a soft vertical gradient crossed by faint horizontal strokes whose
// brightness follows a fixed pseudo-random sequence, so every paint looks the same.
void PaintMetal(cairo_t* cr) {
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, kFormHeight);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 0.80, 0.81, 0.82);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0.64, 0.65, 0.67);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);
    uint32_t seed = 12345;
    cairo_set_line_width(cr, 1);
    for (int y = 0; y < kFormHeight; ++y) {
        // A linear congruential step; the top 8 bits give a shade in 0..1, above 0.5 a white
        // stroke and below a black one, with alpha at most 0.06 × 0.5 = 0.03.
        seed = seed * 1664525u + 1013904223u;
        const double shade = (seed >> 24) / 255.0;
        SetGrey(cr, shade > 0.5 ? 1.0 : 0.0, 0.06 * std::abs(shade - 0.5));
        // The half-pixel offset centres the 1-pixel line on a pixel row so it covers that row
        // alone.
        cairo_move_to(cr, 0, y + 0.5);
        cairo_line_to(cr, kFormWidth, y + 0.5);
        cairo_stroke(cr);
    }
}

// The painted panel behind the knobs, with the face's title and version label.
void PaintPanel(cairo_t* cr) {
    // A 540 × 160 panel from x 10 to 550; fill_preserve keeps the path for the outline stroke.
    RoundedBox(cr, {10, 36, kFormWidth - 20, 160}, 8);
    cairo_set_source_rgb(cr, 0.22, 0.26, 0.33);
    cairo_fill_preserve(cr);
    SetGrey(cr, 0.1, 0.6);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    SetGrey(cr, 0.18);
    Text(cr, "Fathomix", 14, 26, 20, TAlign::Left, CAIRO_FONT_WEIGHT_BOLD);
    // A light copy one pixel down and right, under the dark one, gives the version text an
    // embossed edge.
    SetGrey(cr, 1.0, 0.8);
    Text(cr, kVersionText, 516, 27, 13, TAlign::Left, CAIRO_FONT_WEIGHT_BOLD);
    SetGrey(cr, 0.2);
    Text(cr, kVersionText, 515, 26, 13, TAlign::Left, CAIRO_FONT_WEIGHT_BOLD);
    SetGrey(cr, 0.2);
    // Centred over the four mode buttons, from Mono's left edge 201 to Haas's right edge 536, i.e.
    // x = 368.5, just above their tops at 218.
    Text(cr, "Stereo mode",
         (LedButtonBox(kLedMono).Left + LedButtonBox(kLedHaas).Left + LedButtonBox(kLedHaas).Width) / 2, 212,
         10);
}

void PaintTicks(cairo_t* cr, TControl knob, const TKnobFace& face, bool enabled) {
    const double textLevel = enabled ? 0.92 : 0.55;
    cairo_set_line_width(cr, 1.5);
    for (int tick = 0; tick < face.Ticks; ++tick) {
        // Ticks - 1 steps across the range: 11 ticks give values 0, 0.1, ... 1, each a stroke from
        // 28 to 32 pixels out.
        const float value = static_cast<float>(tick) / (face.Ticks - 1);
        const TPoint inner = KnobPoint(knob, value, kKnobRadius + 4);
        const TPoint outer = KnobPoint(knob, value, kKnobRadius + 8);
        SetGrey(cr, textLevel);
        cairo_move_to(cr, inner.X, inner.Y);
        cairo_line_to(cr, outer.X, outer.Y);
        cairo_stroke(cr);
    }
    // Only Cutoff has a label per tick; the others label their first and last tick with entries 0
    // and 1.
    const bool everyTick = face.Ticks == static_cast<int>(face.TickLabels.size());
    for (int tick = 0; tick < face.Ticks; ++tick) {
        const bool last = tick == face.Ticks - 1;
        if (!everyTick && tick != 0 && !last)
            continue;
        const std::string_view label = everyTick ? face.TickLabels[tick] : face.TickLabels[last ? 1 : 0];
        const float value = static_cast<float>(tick) / (face.Ticks - 1);
        const TPoint at = KnobPoint(knob, value, kKnobRadius + 17);
        // Labels beside the upper half lean outwards so that none covers a tick; those at
        // the ends stay centred below theirs, clear of the next knob's.
        const double angle = KnobAngle(value);
        // Cutoff's 100 sits at 0.25, angle −0.375π, so sin ≈ −0.92 moves it left by 0.92 of half
        // its width; at 0 and 1 the angle is ±0.75π, the cosine negative, and there is no lean.
        const double lean =
            std::cos(angle) > 0 ? std::sin(angle) * TextWidth(cr, label, kTickLabelSize) / 2 : 0;
        Text(cr, label, at.X + lean, at.Y + 4, kTickLabelSize);
    }
}

void PaintKnob(cairo_t* cr, const TFathomixEditForm& form, TControl knob) {
    const bool enabled = form.Enabled(knob);
    const TKnobFace& face = kKnobFaces[knob - kKnobCutoff];
    const TPoint centre = KnobCentre(knob);
    SetGrey(cr, enabled ? 0.95 : 0.6);
    Text(cr, face.Name, centre.X, 56, 12, TAlign::Centre, CAIRO_FONT_WEIGHT_BOLD);
    PaintTicks(cr, knob, face, enabled);

    // Shadow offset by (2, 3) and one pixel wider, then a rim of radius 24 and a face of radius 21
    // over it.
    SetGrey(cr, 0.0, 0.35); // shadow
    cairo_arc(cr, centre.X + 2, centre.Y + 3, kKnobRadius + 1, 0, 2 * kPi);
    cairo_fill(cr);
    SetGrey(cr, enabled ? 0.62 : 0.72); // rim
    cairo_arc(cr, centre.X, centre.Y, kKnobRadius, 0, 2 * kPi);
    cairo_fill(cr);
    SetColour(cr, enabled ? kKnobColour : kKnobGreyedColour);
    cairo_arc(cr, centre.X, centre.Y, kKnobRadius - 3, 0, 2 * kPi);
    cairo_fill(cr);

    const float value = form.KnobValue(knob);
    const TPoint from = KnobPoint(knob, value, kKnobRadius * kPointerStart);
    const TPoint to = KnobPoint(knob, value, kKnobRadius * kPointerEnd);
    SetColour(cr, enabled ? kPointerColour : kPointerGreyedColour);
    cairo_set_line_width(cr, 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, from.X, from.Y);
    cairo_line_to(cr, to.X, to.Y);
    cairo_stroke(cr);
    // Back to butt caps, so the next knob's tick strokes keep square ends.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

void PaintLedButton(cairo_t* cr, const TFathomixEditForm& form, TControl led) {
    const TLedState state = form.LedState(led);
    const bool down = state == TLedState::DownOff || state == TLedState::DownOn;
    const bool on = state == TLedState::UpOn || state == TLedState::DownOn;
    const TBox box = LedButtonBox(led);
    // A pushed button keeps its box still but shows a darker top in its gradient and moves its LED
    // and caption one pixel down and right.
    const double shift = down ? 1 : 0;

    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, box.Top, 0, box.Top + box.Height);
    cairo_pattern_add_color_stop_rgb(gradient, 0, down ? 0.66 : 0.90, down ? 0.66 : 0.90, down ? 0.68 : 0.91);
    cairo_pattern_add_color_stop_rgb(gradient, 1, down ? 0.78 : 0.70, down ? 0.78 : 0.70, down ? 0.80 : 0.72);
    RoundedBox(cr, box, 5);
    cairo_set_source(cr, gradient);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(gradient);
    SetGrey(cr, 0.25);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);

    const TPoint centre = LedCentre(led);
    if (on) {
        // The glow fades from alpha 0.6 at the LED's edge to 0 five pixels out, drawn before the
        // LED, which then covers its middle.
        cairo_pattern_t* glow =
            cairo_pattern_create_radial(centre.X + shift, centre.Y + shift, kLedRadius, centre.X + shift,
                                        centre.Y + shift, kLedRadius + 5);
        cairo_pattern_add_color_stop_rgba(glow, 0, 1.0, 0.3, 0.2, 0.6);
        cairo_pattern_add_color_stop_rgba(glow, 1, 1.0, 0.3, 0.2, 0.0);
        cairo_set_source(cr, glow);
        cairo_arc(cr, centre.X + shift, centre.Y + shift, kLedRadius + 5, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_pattern_destroy(glow);
    }
    cairo_arc(cr, centre.X + shift, centre.Y + shift, kLedRadius, 0, 2 * kPi);
    SetColour(cr, on ? kLedOnColour : kLedOffColour);
    cairo_fill_preserve(cr);
    // The outline uses the 1-pixel width set for the box.
    SetGrey(cr, 0.1);
    cairo_stroke(cr);

    SetGrey(cr, 0.12);
    // The caption starts 6 pixels right of the LED's edge, with its baseline 4 below the box
    // centre.
    Text(cr, kLedCaptions[led - kLedBassMode], centre.X + kLedRadius + 6 + shift, box.Centre().Y + 4 + shift,
         11, TAlign::Left);
}

} // namespace

void PaintForm(cairo_t* cr, const TFathomixEditForm& form) {
    cairo_save(cr);
    PaintMetal(cr);
    PaintPanel(cr);
    // Each later layer covers the earlier ones, so the metal and panel must come before the knobs
    // on them.
    for (int knob = kKnobCutoff; knob <= kKnobMix; ++knob)
        PaintKnob(cr, form, TControl(knob));
    for (int led = kLedBassMode; led <= kLedHaas; ++led)
        PaintLedButton(cr, form, TControl(led));
    cairo_restore(cr);
}

} // namespace fathomix
