#pragma once

#include <QString>

#include <memory>

class QWidget;

namespace tq {
class TIniFile;
class TPreviewPlayer;
class TRangeEffect;
class Tdsp;
struct TEffectKind;
} // namespace tq

namespace tq::ui {

class TfmAudio;
class TfmEffect;

// The dialog of an effect kind with parameters: its own class where it has more than
// track bars, the common one otherwise.
std::unique_ptr<TfmEffect> MakeEffectDialog(const TEffectKind& kind, TRangeEffect& effect, TIniFile& ini,
                                            TPreviewPlayer* player, const Tdsp& dsp, int sampleRate,
                                            QWidget* parent);

// Runs an effect command on a document: the kind's dialog, captioned with the kind's
// prefix and the document's caption, then (on Ok) the effect enters the history and is
// applied; Cancel drops it. Kinds without parameters run at once.
void RunEffectCommand(const TEffectKind& kind, TfmAudio& document, TIniFile& ini, Tdsp& dsp,
                      TPreviewPlayer* player, QWidget* parent);

} // namespace tq::ui
