/*
 * Shows the spectrum of the attached audio document in a dock widget, with one chart per channel
 * and a notes label beside each that combines a peak readout with a pointer readout. Settings are
 * read from the ini file at construction, copied into the bottom-bar controls by ApplySettings,
 * changed by those controls' handlers and written back on close. AttachDocument replaces the
 * document connections, so cursor, selection, channel and busy changes reach DocumentChanged,
 * which reanalyses only while Auto Refresh is on and the dock is visible. Analyse looks up a block
 * length from the sample-count index, runs the analyser and passes the result to ShowSpectrum.
 */
#include "ui/tools/TfmFFT.h"

#include "engine/shell/Errors.h"
#include "ui/document/TfmAudio.h"
#include "ui/shell/Prompts.h"
#include "ui/tools/SpectrumChart.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace tq::ui {

TfmFFT::TfmFFT(TIniFile& ini, QWidget* parent)
    : QDockWidget("Frequency Analysis", parent), ini_(ini), settings_(ReadFftSettings(ini)) {
    setObjectName("TfmFFT");
    setAllowedAreas(Qt::BottomDockWidgetArea);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    // BuildChartRow assigns left_ and notes_[0] through its reference parameters, which Chart(0)
    // and NotesText rely on. The right row is kept in rightRow_ so LayOutCharts can hide it for
    // mono documents.
    layout->addWidget(BuildChartRow(left_, notes_[0]), 1);
    rightRow_ = BuildChartRow(right_, notes_[1]);
    layout->addWidget(rightRow_, 1);
    layout->addWidget(BuildBottomBar());
    setWidget(body);
    // Starting texts give each notes label its peak line and two pointer lines before any analysis
    // has run.
    peakLines_[0] = peakLines_[1] = "Max: ";
    pointerLines_[0] = pointerLines_[1] = "Freq:\ndb:";
    for (int channel : {0, 1}) {
        TSpectrumChart* chart = Chart(channel);
        // The lambda captures the channel, so pointer readouts from each chart go to that chart's
        // own notes label.
        connect(chart, &TSpectrumChart::PointerMoved, this,
                [this, channel](double frequency, double level) { ShowPointer(channel, frequency, level); });
        // Toggling either chart's notes action calls SetShowNotes, which keeps both charts and
        // both labels in step.
        connect(chart->ShowNotesAction(), &QAction::toggled, this, &TfmFFT::SetShowNotes);
        notes_[channel]->setText(NotesText(channel));
    }
    ApplySettings();
    // No document is attached yet, so this hides the right row.
    LayOutCharts();
}

QWidget* TfmFFT::BuildChartRow(TSpectrumChart*& chart, QLabel*& notes) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    chart = new TSpectrumChart;
    layout->addWidget(chart, 1);
    notes = new QLabel;
    notes->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // The minimum width is measured from a sample readout, so the notes column keeps its width as
    // the numbers change.
    notes->setMinimumWidth(notes->fontMetrics().horizontalAdvance("Max: 00000.0 "));
    layout->addWidget(notes);
    return row;
}

QWidget* TfmFFT::BuildBottomBar() {
    auto* bar = new QWidget;
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* samples = new QVBoxLayout;
    samples->addWidget(new QLabel("Samples:"));
    range_ = new QLabel;
    samples->addWidget(range_);
    layout->addLayout(samples);
    cbNumSamples_ = new QComboBox;
    cbNumSamples_->setObjectName("cbNumSamples");
    // The item index equals the index into kSpectrumLengths. settings_.NumSamples stores that
    // index, not the length, and Analyse looks the length up.
    for (int64_t length : kSpectrumLengths)
        cbNumSamples_->addItem(QString::number(length));
    cbBotAxis_ = new QComboBox;
    cbBotAxis_->setObjectName("cbBotAxis");
    cbBotAxis_->addItems({"Linear", "Logarithmic"});
    cbGraphStyle_ = new QComboBox;
    cbGraphStyle_->setObjectName("cbGraphStyle");
    cbGraphStyle_->addItems({"Lines", "Filled graph", "Bars"});
    chkAutoRefresh_ = new QCheckBox("Auto Refresh");
    chkAutoRefresh_->setObjectName("chkAutoRefresh");
    btnRefresh_ = new QPushButton("Refresh");
    btnRefresh_->setObjectName("btnRefresh");
    for (QWidget* control : std::initializer_list<QWidget*>{cbNumSamples_, cbBotAxis_, cbGraphStyle_,
                                                            chkAutoRefresh_, btnRefresh_})
        layout->addWidget(control);
    layout->addStretch(1);

    connect(btnRefresh_, &QPushButton::clicked, this, &TfmFFT::Analyse);
    // activated is emitted only on a user choice, not on the setCurrentIndex calls in
    // ApplySettings, so applying settings starts no analysis.
    connect(cbNumSamples_, &QComboBox::activated, this, [this](int index) {
        settings_.NumSamples = index;
        Analyse();
    });
    connect(cbBotAxis_, &QComboBox::activated, this, [this](int index) {
        // The cast relies on the item order matching TSpectrumAxis; ApplySettings casts back the
        // same way.
        settings_.BotAxis = static_cast<TSpectrumAxis>(index);
        for (int channel : {0, 1})
            Chart(channel)->SetLogarithmic(settings_.BotAxis == TSpectrumAxis::Logarithmic);
        Analyse();
    });
    connect(cbGraphStyle_, &QComboBox::activated, this, [this](int index) {
        settings_.GraphStyle = static_cast<TSpectrumStyle>(index);
        for (int channel : {0, 1}) {
            Chart(channel)->Clear();
            Chart(channel)->SetStyle(settings_.GraphStyle);
        }
        Analyse();
    });
    connect(chkAutoRefresh_, &QCheckBox::toggled, this, [this](bool on) {
        // toggled is also emitted by setChecked in ApplySettings, which writes back the same
        // value. The Refresh button is disabled while refreshing is automatic.
        settings_.AutoRefresh = on;
        btnRefresh_->setEnabled(!on);
    });
    return bar;
}

void TfmFFT::ApplySettings() {
    cbNumSamples_->setCurrentIndex(settings_.NumSamples);
    cbBotAxis_->setCurrentIndex(static_cast<int>(settings_.BotAxis));
    cbGraphStyle_->setCurrentIndex(static_cast<int>(settings_.GraphStyle));
    chkAutoRefresh_->setChecked(settings_.AutoRefresh);
    btnRefresh_->setEnabled(!settings_.AutoRefresh);
    for (int channel : {0, 1}) {
        Chart(channel)->SetStyle(settings_.GraphStyle);
        Chart(channel)->SetLogarithmic(settings_.BotAxis == TSpectrumAxis::Logarithmic);
    }
    SetShowNotes(settings_.ShowNotes);
}

void TfmFFT::AttachDocument(TfmAudio* document) {
    // A null document is ignored and the current one stays attached.
    if (!document)
        return;
    // The old connections are dropped first, so the previous document no longer triggers analysis.
    for (const auto& connection : documentConnections_)
        disconnect(connection);
    documentConnections_.clear();
    document_ = document;
    analyser_.Attach(&document->State());
    ConnectDocument();
    // Resets any zoom left over from the previous document.
    for (int channel : {0, 1})
        Chart(channel)->ZoomOutFull();
    LayOutCharts();
}

void TfmFFT::ConnectDocument() {
    // One lambda serves the cursor and selection signals.
    const auto changed = [this] { DocumentChanged(); };
    documentConnections_ << connect(document_, &TfmAudio::CursorMovedSignal, this, changed)
                         << connect(document_, &TfmAudio::SelectionMadeSignal, this, changed)
                         << connect(document_, &TfmAudio::SelectionClearedSignal, this, changed)
                         << connect(document_, &TfmAudio::ChannelsChangedSignal, this,
                                    [this] {
                                        LayOutCharts();
                                        DocumentChanged();
                                    })
                         << connect(document_, &TfmAudio::BusyChangedSignal, this,
                                    [this](bool busy) {
                                        // Busy changes that turn busy on are ignored; analysis
                                        // runs once the operation ends.
                                        if (!busy)
                                            DocumentChanged();
                                    })
                         << connect(document_, &QObject::destroyed, this, [this] { analyser_.Detach(); });
}

void TfmFFT::DocumentChanged() {
    // A hidden dock does no work; showEvent analyses again when it appears.
    if (settings_.AutoRefresh && isVisible())
        Analyse();
}

void TfmFFT::FollowActiveDocument(TfmAudio* active, bool anyDocument) {
    // A hidden dock ignores the timer, even when no documents are left.
    if (!isVisible())
        return;
    if (!anyDocument) {
        close();
        return;
    }
    // The same document is not re-attached. A null active document with documents still open keeps
    // the current one.
    if (active && active != document_) {
        AttachDocument(active);
        Analyse();
    }
}

void TfmFFT::ShowPlaced() {
    auto* main = qobject_cast<QMainWindow*>(parentWidget());
    // Without a main window the dock cannot go into the bottom area, so it is only unfloated and
    // shown.
    if (settings_.Docked || !main) {
        setFloating(false);
        if (main)
            main->resizeDocks({this}, {settings_.Placement.Height}, Qt::Vertical);
    } else {
        setFloating(true);
        // A stored width of 0 means no floating geometry was saved, so Qt's default placement is
        // kept.
        if (settings_.Placement.Width > 0)
            setGeometry(settings_.Placement.Left, settings_.Placement.Top, settings_.Placement.Width,
                        settings_.Placement.Height);
    }
    show();
}

void TfmFFT::LayOutCharts() {
    // With no document (document_ is a null QPointer) the layout is mono.
    const bool stereo = document_ && document_->State().IsStereo();
    rightRow_->setVisible(stereo);
}

void TfmFFT::Analyse() {
    // Without a document or data, the charts keep whatever they last showed.
    if (!document_ || !document_->HasData())
        return;
    const int64_t length = kSpectrumLengths[static_cast<size_t>(settings_.NumSamples)];
    // The block is computed here only to decide on the wait cursor; the analyser computes the
    // spectrum itself from the length.
    const TSpectrumBlock block =
        ChooseSpectrumBlock(document_->State().Selection(), document_->State().Cursor(), length);
    const bool hourglass = block.Frames > kBusyBlock;
    if (hourglass)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    // A TError is shown as a warning and not rethrown, so the wait cursor below is still restored.
    try {
        // An empty result leaves the charts as they were.
        if (const auto spectrum = analyser_.Analyse(length))
            ShowSpectrum(*spectrum);
    } catch (const TError& error) {
        Warn(this, QString::fromStdString(error.what()));
    }
    if (hourglass)
        QApplication::restoreOverrideCursor();
}

void TfmFFT::ShowSpectrum(const TSpectrum& spectrum) {
    for (size_t channel = 0; channel < 2; ++channel) {
        TSpectrumChart* chart = Chart(static_cast<int>(channel));
        // For a mono spectrum the second chart is cleared.
        if (channel < spectrum.Channels.size()) {
            chart->SetChannel(spectrum.Channels[channel], spectrum.FrequencyStep);
            peakLines_[channel] =
                QString::fromStdString(PeakReadout(spectrum.Channels[channel].PeakFrequency));
        } else {
            chart->Clear();
        }
        notes_[channel]->setText(NotesText(static_cast<int>(channel)));
    }
    range_->setText(QString::fromStdString(RangeReadout(spectrum.Block)));
    // Redone because the channel count may have changed since the last layout.
    LayOutCharts();
}

void TfmFFT::ShowPointer(int channel, double frequency, double level) {
    // Produces two lines, frequency then level, matching the initial "Freq:\ndb:" text.
    pointerLines_[channel] = QString::fromStdString(PointerFrequencyReadout(frequency)) + "\n" +
                             QString::fromStdString(PointerLevelReadout(level));
    notes_[channel]->setText(NotesText(channel));
}

QString TfmFFT::RangeText() const {
    return range_->text();
}

QString TfmFFT::NotesText(int channel) const {
    return peakLines_[channel] + "\n" + pointerLines_[channel];
}

void TfmFFT::SetShowNotes(bool show) {
    settings_.ShowNotes = show;
    for (int channel : {0, 1}) {
        // The blocker stops setChecked from emitting toggled, which is connected back to
        // SetShowNotes.
        const QSignalBlocker blocker(Chart(channel)->ShowNotesAction());
        Chart(channel)->ShowNotesAction()->setChecked(show);
        notes_[channel]->setVisible(show);
    }
}

void TfmFFT::showEvent(QShowEvent* event) {
    QDockWidget::showEvent(event);
    // Every show clears the charts and reanalyses; without a document they stay empty.
    for (int channel : {0, 1})
        Chart(channel)->Clear();
    Analyse();
}

void TfmFFT::closeEvent(QCloseEvent* event) {
    // Settings are saved first, while the geometry is still that of the open dock.
    SaveSettings();
    for (const auto& connection : documentConnections_)
        disconnect(connection);
    documentConnections_.clear();
    // After closing, nothing is attached. FollowActiveDocument acts only while the dock is
    // visible, so the next document has to come through AttachDocument.
    document_ = nullptr;
    analyser_.Detach();
    QDockWidget::closeEvent(event);
}

void TfmFFT::SaveSettings() {
    // A floating dock stores its full rectangle. A docked one updates only the height and keeps
    // the last floating rectangle.
    settings_.Docked = !isFloating();
    if (isFloating())
        settings_.Placement = {geometry().left(), geometry().top(), geometry().width(), geometry().height()};
    else
        settings_.Placement.Height = height();
    try {
        // A failed write is shown as a warning, and closing continues.
        WriteFftSettings(ini_, settings_);
    } catch (const TError& error) {
        Warn(this, QString::fromStdString(error.what()));
    }
}

} // namespace tq::ui
