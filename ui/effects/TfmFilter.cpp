#include "ui/effects/TfmFilter.h"

#include "engine/effects/EffectKinds.h"
#include "engine/effects/FilterCutoff.h"
#include "ui/effects/LabelledTrackBar.h"

namespace tq::ui {

TfmFilter::TfmFilter(const TEffectKind& kind, TRangeEffect& effect, TIniFile& ini, TPreviewPlayer* player,
                     int sampleRate, QWidget* parent)
    : TfmEffect(kind, effect, ini, player, parent) {
    // Without a rate the command refuses before a dialog is made; the range stays as built.
    const TFilterCutoff cutoff(sampleRate);
    if (!cutoff.HasRange())
        return;
    for (size_t i = 0; i < kind.Parameters.size(); ++i)
        TrackBar(static_cast<int>(i))->SetRange(0, cutoff.MaximumHertz());
}

} // namespace tq::ui
