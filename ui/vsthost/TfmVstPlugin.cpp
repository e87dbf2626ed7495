/*
 * Hosts a VST plug-in's editor in a dialog, between an empty top panel and a bottom bar with
 * Preview, Apply and Cancel. On first show it embeds the plug-in's own editor in vstPanel_ when
 * the plug-in uses one and Qt runs on X11; otherwise it builds a generic editor. Either way, FitTo
 * sizes the dialog around the editor. A timer calls EditIdle only while an own editor is open.
 * done and the destructor stop the preview, and the destructor also closes whichever editor was
 * opened.
 */
#include "ui/vsthost/TfmVstPlugin.h"

#include "engine/effects/VSTplugin.h"
#include "engine/shell/IniFile.h"
#include "engine/vsthost/VstPlugIn.h"
#include "ui/effects/PreviewControl.h"
#include "ui/shell/DialogButtons.h"
#include "ui/vsthost/GenericEditors.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace tq::ui {
namespace {

constexpr const char* kSection = "VstForm";

QWidget* Panel(const QString& name, int height) {
    auto* panel = new QWidget;
    panel->setObjectName(name);
    panel->setFixedHeight(height);
    return panel;
}

// Plug-in editors are X11 windows: they can be embedded only where Qt's windows are.
bool CanEmbedX11() { return QGuiApplication::platformName() == "xcb"; }

} // namespace

TfmVstPlugin::TfmVstPlugin(TVstPlugIn& plugIn, TVSTplugin& effect, TIniFile& ini, TPreviewPlayer* player,
                           QWidget* parent)
    : QDialog(parent), plugIn_(plugIn), effect_(effect), ini_(ini) {
    setObjectName("fmVstPlugin");
    setMinimumWidth(kMinimumWidth);
    vstPanel_ = new QWidget;
    vstPanel_->setObjectName("vstPanel");
    QWidget* bottom = Panel("pnlBottom", kBottomPanelHeight);
    btnPreview_ = DialogButton("btnPreview", "Preview");
    btnApply_ = DialogButton("btnApply", "Apply");
    btnCancel_ = DialogButton("btnCancel", "Cancel");
    preview_ = std::make_unique<TPreviewControl>(*btnPreview_, player, &effect_, *this);
    // The Preview button is hidden when the preview control reports that it is unavailable.
    btnPreview_->setVisible(preview_->Available());
    auto* buttons = new QHBoxLayout(bottom);
    buttons->addWidget(btnPreview_);
    buttons->addStretch();
    buttons->addWidget(btnApply_);
    buttons->addWidget(btnCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel("pnlTop", kTopPanelHeight));
    layout->addWidget(vstPanel_, 1);
    layout->addWidget(bottom);
    connect(btnPreview_, &QPushButton::clicked, preview_.get(), &TPreviewControl::Toggle);
    // Apply stops any preview before accepting.
    connect(btnApply_, &QPushButton::clicked, this, [this] {
        StopPreview();
        accept();
    });
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    // The timer is started only in ShowEditor, and only for an own editor.
    editorIdle_.setInterval(kEditorIdleMilliseconds);
    connect(&editorIdle_, &QTimer::timeout, this, [this] { plugIn_.EditIdle(); });
    // Only the position is restored; the size follows the editor.
    move(static_cast<int>(ini_.ReadInteger(kSection, "Left", 300)),
         static_cast<int>(ini_.ReadInteger(kSection, "Top", 200)));
}

TfmVstPlugin::~TfmVstPlugin() {
    StopPreview();
    CloseEditor();
}

void TfmVstPlugin::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // editorShown_ limits opening to once per dialog.
    if (!editorShown_)
        ShowEditor();
}

// The plug-in's own editor where it has one and it can be embedded; its rectangle sizes
// the dialog, a null one means the generic editor's size. Otherwise the generic editor
// of the plug-in's style.
void TfmVstPlugin::ShowEditor() {
    editorShown_ = true;
    if (plugIn_.UsesOwnEditor() && CanEmbedX11()) {
        // A native window is needed so that winId gives a real window handle to hand to the
        // plug-in.
        vstPanel_->setAttribute(Qt::WA_NativeWindow);
        const auto window = static_cast<uintptr_t>(vstPanel_->winId());
        ownEditor_ = plugIn_.OpenEditor(reinterpret_cast<void*>(window));
        if (ownEditor_) {
            const vst2::TRect rect = plugIn_.EditGetRect();
            const int width = rect.Right - rect.Left;
            const int height = rect.Bottom - rect.Top;
            // Empty sides fall back to generic sizes: a rectangle of 0,0,0,0 gives kGenericWidth
            // by GenericListHeight(numParams).
            FitTo(width > 0 ? width : kGenericWidth, height > 0 ? height : GenericListHeight(plugIn_.numParams));
            editorIdle_.start();
            return;
        }
    }
    // Both generic builders read the parent's width, so the panel is set to kGenericWidth first.
    vstPanel_->resize(kGenericWidth, vstPanel_->height());
    const QSize size =
        plugIn_.GUIStyle() == gsOld ? ShowOldEditor(plugIn_, vstPanel_) : ShowListEditor(plugIn_, vstPanel_);
    plugIn_.EditVisible = true;
    // The plug-in can ask for a resize through this callback. CloseEditor clears it so the plug-in
    // no longer calls into the dialog.
    plugIn_.ResizeEditorParent = [this](int32_t width, int32_t height) { FitTo(width, height); };
    FitTo(size.width(), size.height());
}

void TfmVstPlugin::FitTo(int width, int height) {
    vstPanel_->setMinimumSize(width, height);
    // The dialog's height is the editor's plus both panels. Its width is the editor's, but at
    // least kMinimumWidth.
    resize(std::max(width, kMinimumWidth), height + kTopPanelHeight + kBottomPanelHeight);
}

void TfmVstPlugin::CloseEditor() {
    editorIdle_.stop();
    plugIn_.ResizeEditorParent = nullptr;
    // An own editor is closed by the plug-in; otherwise the generic controls are freed.
    if (ownEditor_)
        return plugIn_.CloseEditor();
    FreeGenericEditor(vstPanel_);
    plugIn_.EditVisible = false;
}

bool TfmVstPlugin::Previewing() const { return preview_->Playing(); }

void TfmVstPlugin::StopPreview() { preview_->Stop(); }

void TfmVstPlugin::keyPressEvent(QKeyEvent* event) {
    if (!PlainEscape(*event))
        return QDialog::keyPressEvent(event);
    // Escape stops a running preview through the Preview button's toggle, and otherwise cancels.
    if (Previewing())
        btnPreview_->click();
    else
        btnCancel_->click();
}

void TfmVstPlugin::done(int result) {
    StopPreview();
    // Only the position is saved, before QDialog::done hides the dialog.
    TIniFile::TBatch batch(ini_);
    ini_.WriteInteger(kSection, "Top", y());
    ini_.WriteInteger(kSection, "Left", x());
    QDialog::done(result);
}

} // namespace tq::ui
