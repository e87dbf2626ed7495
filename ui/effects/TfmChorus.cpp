/*
 * Chorus dialog: relabels the start-phase bar and shows the wave-form parameter as a Sine/Triangle
 * radio pair instead of a bar.
 */
#include "ui/effects/TfmChorus.h"

#include "ui/effects/LabelledTrackBar.h"
#include "ui/effects/WaveFormChoice.h"

#include <QVBoxLayout>

namespace tq::ui {

TfmChorus::TfmChorus(const TEffectKind& kind, TRangeEffect& effect, TIniFile& ini, TPreviewPlayer* player,
                     QWidget* parent)
    : TfmEffect(kind, effect, ini, player, parent) {
    // Quarter turns from -180: position 0 reads -180, position 3 reads 90.
    TrackBar(4)->SetCaptionRule([](int position) { return QString("Start phase: %1").arg(90 * position - 180); });
    const TWaveFormChoice choice("rbSine", "Sine", "rbTriangle", "Triangle");
    ShowAsChoice(6, choice.First, choice.Second);
    Body()->addWidget(choice.Group);
}

} // namespace tq::ui
