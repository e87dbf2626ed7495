/*
 * Flanger dialog: the modulation bar's caption is computed from its position, and the phase-invert
 * parameter becomes a check box.
 */
#include "ui/effects/TfmFlanger.h"

#include "ui/effects/LabelledTrackBar.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace tq::ui {

TfmFlanger::TfmFlanger(const TEffectKind& kind, TRangeEffect& effect, TIniFile& ini, TPreviewPlayer* player,
                       QWidget* parent)
    : TfmEffect(kind, effect, ini, player, parent) {
    TrackBar(0)->SetCaptionRule(
        [](int position) { return "Modulation: " + TLabelledTrackBar::ShownValue(2000, position); });
    auto* invert = new QCheckBox("Phase Invert");
    invert->setObjectName("chkPhaseInvertBox");
    ShowAsChoice(2, invert);
    Body()->addWidget(invert);
}

} // namespace tq::ui
