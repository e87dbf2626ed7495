#pragma once

#include <QDialog>
#include <QTimer>

#include <memory>

class QPushButton;

namespace tq {
class TIniFile;
class TPreviewPlayer;
class TVSTplugin;
class TVstPlugIn;
} // namespace tq

namespace tq::ui {

class TPreviewControl;

// The dialog of a VST plug-in command: the plug-in's own editor embedded in vstPanel
// (an X11 child window; only under Qt's xcb platform) or the host's generic editor,
// Preview/Stop, Apply and Cancel. Its owner stops the preview and closes the editor
// (CloseEditor) before it closes the plug-in and frees the dialog: the plug-in's windows
// live inside the dialog's.
class TfmVstPlugin : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTopPanelHeight = 17;
    static constexpr int kBottomPanelHeight = 41;
    static constexpr int kMinimumWidth = 260;
    // The width the generic editors get.
    static constexpr int kGenericWidth = 420;
    static constexpr int kEditorIdleMilliseconds = 40;

    // player may be null: the dialog then has no Preview.
    TfmVstPlugin(TVstPlugIn& plugIn, TVSTplugin& effect, TIniFile& ini, TPreviewPlayer* player,
                 QWidget* parent = nullptr);
    ~TfmVstPlugin() override;

    QWidget* VstPanel() const { return vstPanel_; }
    QPushButton* PreviewButton() const { return btnPreview_; }
    QPushButton* ApplyButton() const { return btnApply_; }
    QPushButton* CancelButton() const { return btnCancel_; }
    bool Previewing() const;
    // Stops a playing preview; the player is idle when it returns.
    void StopPreview();
    // The plug-in's editor closed, or the generic controls freed.
    void CloseEditor();

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowEditor();
    void FitTo(int width, int height);

    TVstPlugIn& plugIn_;
    TVSTplugin& effect_;
    TIniFile& ini_;
    QWidget* vstPanel_ = nullptr;
    QPushButton* btnPreview_ = nullptr;
    QPushButton* btnApply_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
    std::unique_ptr<TPreviewControl> preview_;
    QTimer editorIdle_;
    bool editorShown_ = false;
    bool ownEditor_ = false;
};

} // namespace tq::ui
