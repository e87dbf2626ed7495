/*
 * Chooses and runs the dialog for an effect command. RunEffectCommand first lets the kind refuse
 * the document's state and reports any refusal. It then creates the effect at its default
 * positions. For kinds with parameters, MakeEffectDialog picks a dialog class by the kind's class
 * name, and the effect runs only if that dialog is accepted. The dialog is given the effect by
 * reference before the effect is moved into RunEffect.
 */
#include "ui/effects/EffectDialogs.h"

#include "engine/effects/EffectKinds.h"
#include "ui/document/TfmAudio.h"
#include "engine/effects/Dsp.h"
#include "ui/effects/TfmBandFilter.h"
#include "ui/effects/TfmChorus.h"
#include "ui/effects/TfmClickRemoval.h"
#include "ui/effects/TfmDCoffset.h"
#include "ui/effects/TfmDynAmp.h"
#include "ui/effects/TfmEffect.h"
#include "ui/effects/TfmEqualizer.h"
#include "ui/effects/TfmFilter.h"
#include "ui/effects/TfmFlanger.h"
#include "ui/effects/TfmGargle.h"
#include "ui/effects/TfmPhaser.h"
#include "ui/effects/TfmResampling.h"
#include "ui/effects/TfmVolume.h"
#include "ui/shell/Prompts.h"

#include <QPushButton>

#include <string_view>

namespace tq::ui {

// Dispatch is by exact string comparison of the class name. Any name not listed here, TEcho
// included, gets the common TfmEffect. Only the filter, band filter, equalizer and resampling
// dialogs receive the sample rate; the DC offset, click removal and resampling dialogs get no
// preview player.
std::unique_ptr<TfmEffect> MakeEffectDialog(const TEffectKind& kind, TRangeEffect& effect, TIniFile& ini,
                                            TPreviewPlayer* player, const Tdsp& dsp, int sampleRate,
                                            QWidget* parent) {
    const std::string_view name = kind.ClassName;
    if (name == "TVolume")
        return std::make_unique<TfmVolume>(kind, effect, ini, player, parent);
    // The three filter kinds share one class, which is told them apart by the kind it is given.
    if (name == "THighPass" || name == "TLowPass" || name == "TNotch")
        return std::make_unique<TfmFilter>(kind, effect, ini, player, sampleRate, parent);
    if (name == "TBandPass" || name == "TBandStop")
        return std::make_unique<TfmBandFilter>(kind, effect, ini, player, sampleRate, parent);
    if (name == "TDCoffset")
        return std::make_unique<TfmDCoffset>(kind, effect, ini, parent);
    if (name == "TClickRemoval")
        return std::make_unique<TfmClickRemoval>(kind, effect, ini, parent);
    if (name == "TEqualizer")
        return std::make_unique<TfmEqualizer>(kind, effect, ini, player, sampleRate, parent);
    if (name == "TResample")
        return std::make_unique<TfmResampling>(kind, effect, ini, sampleRate, parent);
    if (name == "TFlanger")
        return std::make_unique<TfmFlanger>(kind, effect, ini, player, parent);
    if (name == "TPhaser")
        return std::make_unique<TfmPhaser>(kind, effect, ini, player, parent);
    if (name == "TChorus")
        return std::make_unique<TfmChorus>(kind, effect, ini, player, parent);
    if (name == "TGargle")
        return std::make_unique<TfmGargle>(kind, effect, ini, player, parent);
    // The dynamic amplify dialog is handed the DSP's DynamicAmplify member.
    if (name == "TDynamicAmplify")
        return std::make_unique<TfmDynAmp>(kind, effect, ini, player, dsp.DynamicAmplify, parent);
    auto dialog = std::make_unique<TfmEffect>(kind, effect, ini, player, parent);
    // The echo dialog alone lets Enter click Ok.
    dialog->OkButton()->setDefault(name == "TEcho");
    return dialog;
}

void RunEffectCommand(const TEffectKind& kind, TfmAudio& document, TIniFile& ini, Tdsp& dsp,
                      TPreviewPlayer* player, QWidget* parent) {
    TDocumentState& state = document.State();
    // A non-empty refusal is shown and ends the command before any effect is created.
    if (const std::string refusal = kind.Refusal(state); !refusal.empty())
        return Inform(parent, QString::fromStdString(refusal));
    // The effect exists before its dialog so that the dialog can be bound to it.
    std::unique_ptr<TRangeEffect> effect = CreateEffect(kind, state, dsp, DefaultPositions(kind));
    if (!kind.Parameters.empty()) {
        // The dialog is owned by this block and destroyed when it ends, before RunEffect runs.
        const std::unique_ptr<TfmEffect> dialog = MakeEffectDialog(kind, *effect, ini, player, dsp, state.GetData().SampleRate, parent);
        // Resampling keeps its own caption.
        if (*kind.DialogPrefix)
            dialog->setWindowTitle(QString(kind.DialogPrefix) + document.Caption());
        // Any result other than Accepted, a Help result included, returns here, and the unapplied
        // effect is destroyed with its unique_ptr.
        if (Prompts().Run(*dialog) != QDialog::Accepted)
            return;
    }
    // While its history runs the step the document sets the application's wait cursor,
    // over the main window too.
    RunEffect(state, std::move(effect));
}

} // namespace tq::ui
