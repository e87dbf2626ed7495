/*
 * Equalizer dialog. The ten band bars stand upright in one row over their frequency labels, with
 * bands the sample rate cannot carry disabled; a preset combo with Save As and Delete sits below.
 * Presets live in a TEqPresets over the same settings file. The current bands are loaded from it
 * at open and saved to it by WriteSettings when the dialog closes.
 */
#include "ui/effects/TfmEqualizer.h"

#include "engine/effects/EqPresets.h"
#include "engine/effects/EqualizerBands.h"
#include "ui/effects/LabelledTrackBar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace tq::ui {
namespace {

// One caption per band, lowest first, placed under the matching bar by ArrangeBands.
const char* const kBandLabels[TEqualizerBands::kBandCount] = {"28",  "56",  "112",  "225",  "450",
                                                              "900", "1.8k", "3.6k", "7.2k", "15k"};

// Copies at most kBandCount positions; bands without a position stay 0 and extra positions are
// dropped.
TEqualizerBands::TPositions AsBands(const std::vector<int>& positions) {
    TEqualizerBands::TPositions bands{};
    std::copy_n(positions.begin(), std::min(positions.size(), bands.size()), bands.begin());
    return bands;
}

} // namespace

TfmEqualizer::TfmEqualizer(const TEffectKind& kind, TRangeEffect& effect, TIniFile& ini, TPreviewPlayer* player,
                           int sampleRate, QWidget* parent)
    : TfmEffect(kind, effect, ini, player, parent), presets_(std::make_unique<TEqPresets>(ini)) {
    ArrangeBands(sampleRate);
    // The bars first hold the kind's stored positions; LoadCurrent may replace them from the
    // presets' current set, and the bars are then set from the result.
    TEqualizerBands::TPositions current = AsBands(Positions());
    presets_->LoadCurrent(current);
    SetBands({current.begin(), current.end()});

    cbPreset_ = new QComboBox;
    cbPreset_->setObjectName("cbPreset");
    btnDelete_ = new QPushButton("Delete");
    btnDelete_->setObjectName("btnDelete");
    auto* saveAs = new QPushButton("Save As...");
    saveAs->setObjectName("btnSaveAs");
    connect(cbPreset_, &QComboBox::activated, this, &TfmEqualizer::LoadPreset);
    // Delete follows the selection, and TEqPresets decides which indices may be deleted.
    connect(cbPreset_, &QComboBox::currentIndexChanged, this,
            [this](int index) { btnDelete_->setEnabled(TEqPresets::CanDelete(index)); });
    connect(saveAs, &QPushButton::clicked, this, &TfmEqualizer::SavePresetAs);
    connect(btnDelete_, &QPushButton::clicked, this, &TfmEqualizer::DeletePreset);
    presets_->EnsureSection();
    ListPresets();
    auto* row = new QHBoxLayout;
    row->addWidget(cbPreset_, 1);
    row->addWidget(saveAs);
    row->addWidget(btnDelete_);
    Body()->addLayout(row);
}

TfmEqualizer::~TfmEqualizer() = default;

// The bands stand side by side, each with its frequency under it; a band the document's
// rate cannot carry is disabled.
void TfmEqualizer::ArrangeBands(int sampleRate) {
    const TEqualizerBands bands(sampleRate);
    auto* row = new QHBoxLayout;
    for (int band = 0; band < TEqualizerBands::kBandCount; ++band) {
        TLabelledTrackBar* bar = TrackBar(band);
        bar->Slider()->setOrientation(Qt::Vertical);
        bar->HideLimits();
        bar->Slider()->setMinimumHeight(120);
        bar->setEnabled(bands.Enabled(band));
        auto* column = new QVBoxLayout;
        column->addWidget(bar, 0, Qt::AlignHCenter);
        column->addWidget(new QLabel(kBandLabels[band]), 0, Qt::AlignHCenter);
        row->addLayout(column);
    }
    Body()->addWidget(new QLabel("Gain (db)"));
    Body()->addLayout(row);
}

void TfmEqualizer::SetBands(const std::vector<int>& positions) {
    // positions must hold at least kBandCount values; each caller passes ten taken from a band
    // array.
    for (int band = 0; band < TEqualizerBands::kBandCount; ++band)
        TrackBar(band)->SetPosition(positions[static_cast<size_t>(band)]);
}

void TfmEqualizer::ListPresets() {
    cbPreset_->clear();
    for (const std::string& name : presets_->Names())
        cbPreset_->addItem(QString::fromStdString(name));
    // Rechecked after the refill for whichever index ends up current.
    btnDelete_->setEnabled(TEqPresets::CanDelete(cbPreset_->currentIndex()));
}

void TfmEqualizer::LoadPreset(int index) {
    TEqualizerBands::TPositions bands = AsBands(Positions());
    // Load fills bands from the named preset, starting from the current positions.
    presets_->Load(cbPreset_->itemText(index).toStdString(), bands);
    SetBands({bands.begin(), bands.end()});
}

void TfmEqualizer::SavePresetAs() {
    bool ok = false;
    const QString name = QInputDialog::getText(this, "Save preset", "New preset name", QLineEdit::Normal, "", &ok);
    // Cancel or a blank name saves nothing; the trimmed name is used both to save and to select
    // the new entry.
    if (!ok || name.trimmed().isEmpty())
        return;
    presets_->Save(name.trimmed().toStdString(), AsBands(Positions()));
    ListPresets();
    cbPreset_->setCurrentText(name.trimmed());
}

void TfmEqualizer::DeletePreset() {
    if (!TEqPresets::CanDelete(cbPreset_->currentIndex()))
        return;
    presets_->Delete(cbPreset_->currentText().toStdString());
    ListPresets();
}

// Runs from done, so the bands the dialog closes with become the presets' current set.
void TfmEqualizer::WriteSettings() { presets_->SaveCurrent(AsBands(Positions())); }

} // namespace tq::ui
