// What each command of the main window does: the engine's operation on the active
// document, a window of this program, or "Function is under construction".
#include "ui/shell/TfmQuill.h"

#include "engine/edit/EditCommands.h"
#include "engine/effects/Dsp.h"
#include "engine/effects/EffectCommands.h"
#include "ui/codec/TfmTags.h"
#include "ui/diagnostics/TfmLog.h"
#include "ui/diagnostics/TfmTrace.h"
#include "ui/document/TfmAudio.h"
#include "ui/edit/TfmSilence.h"
#include "ui/effects/EffectDialogs.h"
#include "ui/shell/CommandTable.h"
#include "ui/shell/Help.h"
#include "ui/shell/Prompts.h"
#include "ui/shell/TfmAbout.h"
#include "ui/shell/TfmConfig.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>

namespace tq::ui {

// Connects the main window's actions to what they do. Loop and scroll playback store the checked
// state both in the live configuration and in the ini file, so the choice lasts across runs; the
// rest come from a name-to-handler table.
void TfmQuill::WireCommands() {
    actions_.value("mmiLoopPlayback")->setCheckable(true);
    connect(actions_.value("mmiLoopPlayback"), &QAction::triggered, this, [this](bool on) {
        Cfg().LoopPlayback = on;
        ini_->WriteBool("General", "LoopPlayBack", on);
    });
    connect(actions_.value("mmiScrollPlayback"), &QAction::triggered, this, [this](bool on) {
        Cfg().ScrollPlayback = on;
        ini_->WriteBool("General", "ScrollPlay", on);
    });
    // Handlers that take no argument, keyed by action name; level zoom and compressor go through
    // RunCommand so they pass its busy check and availability refresh.
    const QMap<QString, std::function<void()>> plain = {
        {"mmiCloseAll", [this] { CloseAll(); }},
        {"mmiExit", [this] { close(); }},
        {"mmiCommandBar", [this] { Inform(this, kUnderConstruction); }},
        {"mmiToolbars",
         [this] {
             // The preferences dialog opens on the named page, and toolbar visibility is reapplied
             // only when the user accepts.
             if (preferences_->Execute("Toolbars") == QDialog::Accepted)
                 ApplyToolbarVisibility();
         }},
        {"mmiPreferences",
         [this] {
             if (preferences_->Execute("General") == QDialog::Accepted)
                 ApplyToolbarVisibility();
         }},
        {"mmiLevelZoomIn", [this] { RunCommand("acVerticalZoomIn"); }},
        {"mmiLevelZoomOut", [this] { RunCommand("acVerticalZoomOut"); }},
        {"mmiCompressor", [this] { RunCommand("acDynamics"); }},
        {"mmiCascade", [this] { mdi_->cascadeSubWindows(); }},
        {"mmiTileHorizontally", [this] { Tile(TTileDirection::Horizontal); }},
        {"mmiTileVertically", [this] { Tile(TTileDirection::Vertical); }},
        {"mmiMinimizeAll",
         [this] {
             for (QMdiSubWindow* window : mdi_->subWindowList())
                 window->showMinimized();
         }},
        {"mmiRestoreAll",
         [this] {
             for (QMdiSubWindow* window : mdi_->subWindowList())
                 window->showNormal();
         }},
        {"mmiHelp", [] { OpenSitePage(QString(kLanguagePath) + "/help/contents.html"); }},
        {"mmiWebsite", [] { OpenSitePage(""); }},
        {"mmiReport", [] { OpenSitePage(QString(kLanguagePath) + "/Contactus.php"); }},
        {"mmiDownloadPlugins", [] { OpenSitePage(QString(kLanguagePath) + "/PlugIns.htm"); }},
        {"mmiAbout",
         [this] {
             TfmAbout about(this);
             Prompts().Run(about);
         }},
    };
    // Each handler is copied into its connection, because the table is a local that ends with this
    // method.
    for (auto it = plain.begin(); it != plain.end(); ++it) {
        const auto handler = it.value();
        connect(actions_.value(it.key()), &QAction::triggered, this, [handler] { handler(); });
    }
}

void TfmQuill::Tile(TTileDirection direction) {
    // Minimised windows keep their row at the bottom; the others share the rest.
    QList<QMdiSubWindow*> windows;
    QSize minimum;
    int minimisedRow = 0;
    // Creation order keeps the tiles in a stable order whatever window was active last; minimised
    // windows only set the height of the reserved row, which is that of the tallest of them.
    for (QMdiSubWindow* window : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        if (window->isMinimized()) {
            minimisedRow = std::max(minimisedRow, window->height());
            continue;
        }
        windows << window;
        // One minimum size serves all tiles: the largest minimum width and height found among the
        // windows, counting both size hints and explicit minimums.
        minimum = minimum.expandedTo(window->minimumSizeHint()).expandedTo(window->minimumSize());
    }
    // For example, an 800 by 600 viewport with a 30-pixel minimised window leaves 800 by 570 to
    // share.
    const QSize area = mdi_->viewport()->size() - QSize(0, minimisedRow);
    const std::vector<TTileRect> tiles = TileWindows(static_cast<int>(windows.size()), area.width(), area.height(),
                                                     direction, minimum.width(), minimum.height());
    for (qsizetype i = 0; i < windows.size(); ++i) {
        const TTileRect& tile = tiles[static_cast<size_t>(i)];
        // A maximised window is restored first so that it becomes an ordinary tile with the given
        // geometry.
        if (windows[i]->isMaximized())
            windows[i]->showNormal();
        windows[i]->setGeometry(tile.Left, tile.Top, tile.Width, tile.Height);
    }
}

// Dispatch order matters: commands that need no document come first, then effects and generators,
// the analyser and recording, then unfinished commands, and only the rest require an active
// document.
void TfmQuill::RunCommand(const QString& name) {
    // While busy_ is above zero every command is ignored.
    if (busy_ > 0)
        return;
    if (name == "acNew")
        return FileNew();
    if (name == "acOpen")
        return FileOpen();
    if (name == "acPasteNew")
        return PasteToNew();
    if (name == "acRepeatLastAction")
        return;
    // When either one handles the name, availability is refreshed even if no document was open.
    if (RunEffectCommand(name) || RunGeneratorCommand(name))
        return ApplyAvailability();
    if (name == "acFrequencyAnalyser")
        return ShowAnalyser();
    if (name == "acRecord")
        return RecordCommand();
    if (UnderConstruction(name.toStdString()) || name == "pmiProperties") {
        Inform(this, kUnderConstruction);
        return;
    }
    // Without an active document the command is dropped and availability is left as it was.
    TfmAudio* document = ActiveDocument();
    if (!document)
        return;
    RunDocumentCommand(name, *document);
    ApplyAvailability();
}

// Returns true once the name maps to an effect, even when no document is active, so RunCommand
// stops looking; returns false for names outside the command table or without an effect kind.
bool TfmQuill::RunEffectCommand(const QString& name) {
    const auto& table = CommandTable();
    const auto command = std::find_if(table.begin(), table.end(),
                                      [&name](const TCommandInfo& info) { return name == info.Name; });
    if (command == table.end())
        return false;
    // The kind is found from the command's caption, and the result may depend on whether DMO
    // effects are available.
    const TEffectKind* kind = EffectKindForCommand(command->Caption, dsp_->DmoAvailable());
    if (!kind)
        return false;
    // The namespace qualifier calls the free function, which this member of the same name would
    // otherwise hide.
    if (TfmAudio* document = ActiveDocument())
        ui::RunEffectCommand(*kind, *document, *ini_, *dsp_, &preview_, this);
    return true;
}

// Looks the name up in a table built on each call; the handlers capture document and state by
// reference, which holds because each one runs before this method returns.
void TfmQuill::RunDocumentCommand(const QString& name, TfmAudio& document) {
    TDocumentState& state = document.State();
    const QMap<QString, std::function<void()>> commands = {
        {"acClose", [&] { CloseDocument(&document); }},
        {"acSave", [&] { FileSave(&document); }},
        {"acSaveAs", [&] { FileSaveAs(&document); }},
        {"acUndo", [&] { state.Undo(); }},
        {"acRedo", [&] { state.Redo(); }},
        {"acCopy", [&] { CopyCommand(state, *clipboard_); }},
        {"acCut", [&] { CutCommand(state, *clipboard_); }},
        {"acDelete", [&] { DeleteCommand(state); }},
        {"acPasteInsert", [&] { PasteInsertCommand(state, *clipboard_); }},
        {"acPasteMix", [&] { PasteMixCommand(state, *clipboard_); }},
        {"acPasteOverwrite", [&] { PasteOverwriteCommand(state, *clipboard_); }},
        {"acTrim", [&] { TrimCommand(state); }},
        {"acTrimtostart", [&] { TrimToStartCommand(state); }},
        {"acTrimtoend", [&] { TrimToEndCommand(state); }},
        {"acMute", [&] { MuteCommand(state); }},
        {"acInsSilence",
         [&] {
             TfmSilence dialog(*ini_, this);
             dialog.setWindowTitle("Insert Silence - " + document.Caption());
             // The length is taken as an absolute value, so an entry of -2.5 inserts 2.5 seconds;
             // nothing happens on cancel.
             if (Prompts().Run(dialog) == QDialog::Accepted)
                 InsertSilenceCommand(state, static_cast<float>(std::abs(dialog.Seconds())));
         }},
        {"acTags",
         [&] {
             // Tags are edited only for a document that has a codec.
             if (Tcodec* codec = document.Codec()) {
                 TfmTags dialog(*codec, *ini_, this);
                 Prompts().Run(dialog);
             }
         }},
        {"acConvertMono", [&] { ConvertMonoCommand(state); }},
        {"acConvertStereo", [&] { ConvertStereoCommand(state); }},
        {"acSelectall", [&] { state.SelectAll(); }},
        {"acSelecttostart", [&] { state.SelectToStart(); }},
        {"acSelecttoend", [&] { state.SelectToEnd(); }},
        {"acTimeZoomIn", [&] { state.ZoomInTime(); }},
        {"acTimeZoomOut", [&] { state.ZoomOutTime(); }},
        {"acZoomSelected", [&] { state.ZoomSelected(); }},
        {"acZoomOutFull", [&] { state.ZoomOutFull(); }},
        {"acVerticalZoomIn", [&] { state.ZoomInLevel(); }},
        {"acVerticalZoomOut", [&] { state.ZoomOutLevel(); }},
        {"acFitvertically",
         [&] {
             // The document's parent is its MDI sub-window, which is moved to the left edge and
             // widened to the viewport width less 5 pixels, keeping its top and height.
             QWidget* window = document.parentWidget();
             window->setGeometry(0, window->y(), mdi_->viewport()->width() - 5, window->height());
         }},
        {"acPlay", [&] { document.Play(); }},
        {"acPlayFromStart", [&] { document.PlayFromStart(); }},
        {"acPause", [&] { document.PauseResume(); }},
        {"acStop", [&] { document.StopPlay(); }},
        {"acGoToStart", [&] { state.GoToStart(); }},
        {"acGotoEnd", [&] { state.GoToEnd(); }},
        {"acRewind", [&] { document.Rewind(); }},
        {"acFastforward", [&] { document.FastForward(); }},
    };
    // For a name that is not in the table, value() returns an empty std::function, which tests
    // false, so nothing runs.
    if (const auto command = commands.value(name))
        command();
}

} // namespace tq::ui
