/*
 * Keeps the band filter's two cut-off bars in order: whichever bar moves, TCutoffBand adjusts the
 * pair and both bars take its result.
 */
#include "ui/effects/TfmBandFilter.h"

#include "engine/effects/FilterCutoff.h"
#include "ui/effects/LabelledTrackBar.h"

namespace tq::ui {

TfmBandFilter::TfmBandFilter(const TEffectKind& kind, TRangeEffect& effect, TIniFile& ini, TPreviewPlayer* player,
                             int sampleRate, QWidget* parent)
    : TfmFilter(kind, effect, ini, player, sampleRate, parent) {
    connect(TrackBar(0), &TLabelledTrackBar::PositionChanged, this, [this] { KeepOrder(true); });
    connect(TrackBar(1), &TLabelledTrackBar::PositionChanged, this, [this] { KeepOrder(false); });
}

void TfmBandFilter::KeepOrder(bool lowerMoved) {
    TLabelledTrackBar* lower = TrackBar(0);
    TLabelledTrackBar* upper = TrackBar(1);
    // lowerMoved picks which end TCutoffBand treats as the one just set by the user.
    TCutoffBand band{lower->Position(), upper->Position()};
    if (lowerMoved)
        band.MoveLower(lower->Position());
    else
        band.MoveUpper(upper->Position());
    lower->SetPosition(band.lower);
    upper->SetPosition(band.upper);
}

} // namespace tq::ui
