/*
 * Phaser dialog whose feedback caption maps position p to 2p − 100 percent: 0 reads -100 %, 50
 * reads 0 %, 100 reads 100 %.
 */
#include "ui/effects/TfmPhaser.h"

#include "ui/effects/LabelledTrackBar.h"

namespace tq::ui {

TfmPhaser::TfmPhaser(const TEffectKind& kind, TRangeEffect& effect, TIniFile& ini, TPreviewPlayer* player,
                     QWidget* parent)
    : TfmEffect(kind, effect, ini, player, parent) {
    TrackBar(3)->SetCaptionRule([](int position) { return QString("Feedback: %1%").arg(2 * position - 100); });
}

} // namespace tq::ui
