// The Tools commands that insert at the cursor: the tone, noise and DTMF generators and
// text to speech.
#include "engine/edit/EditCommands.h"
#include "engine/shell/Settings.h"
#include "engine/tools/GeneratorCommands.h"
#include "ui/document/TfmAudio.h"
#include "ui/shell/Prompts.h"
#include "ui/shell/TfmQuill.h"
#include "ui/tools/TfmDtmf.h"
#include "ui/tools/TfmNoiseGenerator.h"
#include "ui/tools/TfmTTS.h"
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
        {"acTTS",
         [this](TfmAudio& document) {
             TfmTTS dialog(*ini_, Cfg().TempFolder, this);
             const TtqAudiodata& data = document.State().GetData();
             dialog.SetFormat(data.SampleRate, data.ChannelMode);
             // The insert keeps its own copy of the speech: a later use of the dialog
             // rewrites the file but never changes what redo inserts.
             if (Prompts().Run(dialog) == QDialog::Accepted)
                 InsertPCMfileCommand(document.State(), dialog.SpeechFile());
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
