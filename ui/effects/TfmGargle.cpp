/*
 * Gargle dialog: parameter 1 is shown as a Square/Triangle radio pair in a Waveform box, with
 * Square checked for 1 and Triangle for 0.
 */
#include "ui/effects/TfmGargle.h"

#include "ui/effects/WaveFormChoice.h"

#include <QVBoxLayout>

namespace tq::ui {

TfmGargle::TfmGargle(const TEffectKind& kind, TRangeEffect& effect, TIniFile& ini, TPreviewPlayer* player,
                     QWidget* parent)
    : TfmEffect(kind, effect, ini, player, parent) {
    const TWaveFormChoice choice("rbSquare", "Square", "rbTriangle", "Triangle");
    ShowAsChoice(1, choice.First, choice.Second);
    Body()->addWidget(choice.Group);
}

} // namespace tq::ui
