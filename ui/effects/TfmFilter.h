#pragma once

#include "ui/effects/TfmEffect.h"

namespace tq::ui {

// "High-pass filter", "Low-pass filter", "Notch filter": the cut-off in hertz ranges over
// 0 .. half the document's sample rate, set when the dialog is made for a document.
class TfmFilter : public TfmEffect {
    Q_OBJECT
public:
    TfmFilter(const TEffectKind& kind, TRangeEffect& effect, TIniFile& ini, TPreviewPlayer* player, int sampleRate,
              QWidget* parent = nullptr);
};

} // namespace tq::ui
