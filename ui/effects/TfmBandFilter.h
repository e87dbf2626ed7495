#pragma once

#include "ui/effects/TfmFilter.h"

namespace tq::ui {

// "Band-pass filter", "Band-stop filter": a lower and an upper cut-off; the lower never
// passes the upper.
class TfmBandFilter : public TfmFilter {
    Q_OBJECT
public:
    TfmBandFilter(const TEffectKind& kind, TRangeEffect& effect, TIniFile& ini, TPreviewPlayer* player,
                  int sampleRate, QWidget* parent = nullptr);

private:
    void KeepOrder(bool lowerMoved);
};

} // namespace tq::ui
