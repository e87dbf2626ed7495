// The Tools commands that insert at the cursor: the tone, noise and DTMF generators.
#include "ui/shell/TfmQuill.h"

#include "engine/tools/GeneratorCommands.h"
#include "ui/document/TfmAudio.h"
#include "ui/shell/Prompts.h"
#include "ui/tools/TfmDtmf.h"
#include "ui/tools/TfmNoiseGenerator.h"
#include "ui/tools/TfmToneGenerator.h"

#include <functional>

namespace tq::ui {

TfmAudio* TfmQuill::DocumentOrNew() {
    if (!ActiveDocument())
        FileNew();
    return ActiveDocument();
}

bool TfmQuill::RunGeneratorCommand(const QString& name) {
    using TGeneratorRun = std::function<void(TfmAudio&)>;
    const QMap<QString, TGeneratorRun> commands = {
        {"acToneGenerator",
         [this](TfmAudio& document) {
             TfmToneGenerator dialog(*ini_, document.State().GetData().SampleRate, this);
             if (Prompts().Run(dialog) == QDialog::Accepted)
                 ToneCommand(document.State(), dialog.Settings());
         }},
        {"acNoiseGenerator",
         [this](TfmAudio& document) {
             TfmNoiseGenerator dialog(*ini_, this);
             if (Prompts().Run(dialog) == QDialog::Accepted)
                 NoiseCommand(document.State(), dialog.Settings());
         }},
        {"acDTMF",
         [this](TfmAudio& document) {
             TfmDtmf dialog(*ini_, this);
             if (Prompts().Run(dialog) == QDialog::Accepted)
                 DtmfCommand(document.State(), dialog.Settings());
         }},
    };
    const TGeneratorRun run = commands.value(name);
    if (!run)
        return false;
    if (TfmAudio* document = DocumentOrNew())
        run(*document);
    return true;
}

} // namespace tq::ui
