#pragma once

#include "engine/shell/Settings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSlider;
class QStackedWidget;
class QTreeWidget;

namespace tq::ui {

// "Preferences": a tree of pages over Tcfg. Ok writes the settings (SaveSettings),
// Cancel reads them back from the file (LoadSettings).
class TfmConfig : public QDialog {
    Q_OBJECT
public:
    TfmConfig(TIniFile& ini, TSettingsContext context, QWidget* parent = nullptr);

    // Shows the dialog modally on a page ("General", "Toolbars"...).
    int Execute(const QString& page = "General");
    void FillFromConfig();
    void SelectPage(const QString& page);
    // Device lists as the sound system enumerates them, refreshed on every show.
    void SetDevices(std::vector<std::string> outputs, std::vector<std::string> captures);

    QCheckBox* ZoomAtCursor() const { return chkZoomAtCursor_; }
    QCheckBox* ConfirmOnExit() const { return chkConfirmOnExit_; }
    QComboBox* DisplayAccuracy() const { return cbAccuracy_; }
    QLineEdit* TempFolder() const { return edtTemp_; }
    QLineEdit* PluginFolder() const { return edtPlugins_; }
    QCheckBox* ToolbarBox(int index) const { return chkToolbars_.at(index); }
    QComboBox* CaptureDevice() const { return cbCapture_; }
    QComboBox* OutputDevice() const { return cbOutput_; }
    QSlider* Latency() const { return tbarLatency_; }
    QCheckBox* LogEvents() const { return chkLogEvents_; }
    QCheckBox* StrictLogging() const { return chkStrict_; }

public slots:
    void accept() override;
    void reject() override;

private:
    QWidget* GeneralPage();
    QWidget* DirectoriesPage();
    QWidget* ToolbarsPage();
    QWidget* AudioPage();
    QWidget* ExtraPage();
    QWidget* Page(const QString& title, QWidget* content);
    void Browse(QLineEdit* edit, const QString& secondChoice);

    TIniFile& ini_;
    TSettingsContext context_;
    QTreeWidget* tree_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QCheckBox* chkZoomAtCursor_ = nullptr;
    QCheckBox* chkConfirmOnExit_ = nullptr;
    QComboBox* cbAccuracy_ = nullptr;
    QLineEdit* edtTemp_ = nullptr;
    QLineEdit* edtPlugins_ = nullptr;
    QList<QCheckBox*> chkToolbars_;
    QComboBox* cbCapture_ = nullptr;
    QComboBox* cbOutput_ = nullptr;
    QSlider* tbarLatency_ = nullptr;
    QCheckBox* chkLogEvents_ = nullptr;
    QCheckBox* chkStrict_ = nullptr;
};

} // namespace tq::ui
