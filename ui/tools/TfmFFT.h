#pragma once

#include "engine/shell/IniFile.h"
#include "engine/tools/FftSettings.h"
#include "engine/tools/SpectrumAnalyser.h"

#include <QDockWidget>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace tq::ui {

class TfmAudio;
class TSpectrumChart;

// "Frequency Analysis": the spectrum of the active document's selection or of a block at
// its cursor, left channel above right, docked in the main window's bottom area or
// floating. While "Auto Refresh" is ticked it follows every edit, undo, redo, cursor
// move and selection of the attached document; it never changes the document.
class TfmFFT : public QDockWidget {
    Q_OBJECT
public:
    TfmFFT(TIniFile& ini, QWidget* parent = nullptr);

    // Nothing happens without a document.
    void AttachDocument(TfmAudio* document);
    TfmAudio* Document() const { return document_; }
    void Analyse();
    // The main window's timer: while showing, a new active document is attached and
    // analysed; without documents the window closes.
    void FollowActiveDocument(TfmAudio* active, bool anyDocument);
    // Docked into the bottom area at the stored height, or floating where it was; then shown.
    void ShowPlaced();

    bool AutoRefresh() const { return settings_.AutoRefresh; }
    TSpectrumChart* Chart(int channel) const { return channel == 0 ? left_ : right_; }
    QString RangeText() const;
    QString NotesText(int channel) const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* BuildChartRow(TSpectrumChart*& chart, QLabel*& notes);
    QWidget* BuildBottomBar();
    void ConnectDocument();
    void DocumentChanged();
    void LayOutCharts();
    void ApplySettings();
    void SetShowNotes(bool show);
    void ShowPointer(int channel, double frequency, double level);
    void ShowSpectrum(const TSpectrum& spectrum);
    void SaveSettings();

    TIniFile& ini_;
    TFftSettings settings_;
    TSpectrumAnalyser analyser_;
    QPointer<TfmAudio> document_;
    QList<QMetaObject::Connection> documentConnections_;
    TSpectrumChart* left_ = nullptr;
    TSpectrumChart* right_ = nullptr;
    QWidget* rightRow_ = nullptr;
    QLabel* notes_[2] = {};
    QString peakLines_[2];
    QString pointerLines_[2];
    QComboBox* cbNumSamples_ = nullptr;
    QComboBox* cbBotAxis_ = nullptr;
    QComboBox* cbGraphStyle_ = nullptr;
    QCheckBox* chkAutoRefresh_ = nullptr;
    QPushButton* btnRefresh_ = nullptr;
    QLabel* range_ = nullptr;
};

} // namespace tq::ui
