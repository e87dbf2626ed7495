// The main window's commands that open the analyser and the recorder.
#include "engine/edit/EditCommands.h"
#include "ui/document/TfmAudio.h"
#include "ui/recorder/TfmRecorder.h"
#include "ui/shell/TfmQuill.h"
#include "ui/tools/TfmFFT.h"

namespace tq::ui {

// Reattaches the analyser to the current document on every call, even when the analyser is already
// shown. The active document may be null.
void TfmQuill::ShowAnalyser() {
    fft_->AttachDocument(ActiveDocument());
    if (!fft_->isVisible())
        fft_->ShowPlaced();
}

// Opens a new document when none exists. The recording is inserted only if the recorder produced
// one, and the commands are refreshed either way.
void TfmQuill::RecordCommand() {
    if (!ActiveDocument())
        FileNew();
    TfmAudio* document = ActiveDocument();
    if (!document || !document->HasData())
        return;
    TfmRecorder recorder(*ini_, this);
    const TtqAudiodata data = document->State().GetData();
    recorder.RecordFor(data.SampleRate, data.ChannelMode, document->Caption());
    if (recorder.HasRecording())
        RecordingInsertCommand(document->State(), recorder.RecordingFileName());
    RefreshCommands();
}

} // namespace tq::ui
