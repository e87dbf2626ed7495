/*
 * Builds the common effect dialog from an effect kind. Each parameter gets a labelled track bar,
 * seeded from the kind's settings section and clamped, above a row of Preview, Reset, Ok, Cancel
 * and Help. Every bar change calls ApplyPositions, which hands all positions to the effect at
 * once. The preview is stopped before Ok applies and before done writes the place, the positions
 * and the derived settings back.
 */
#include "ui/effects/TfmEffect.h"

#include "engine/audio/PreviewSource.h"
#include "engine/effects/EffectKinds.h"
#include "engine/shell/IniFile.h"
#include "ui/effects/LabelledTrackBar.h"
#include "ui/effects/PreviewControl.h"
#include "ui/shell/DialogButtons.h"
#include "ui/shell/Help.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tq::ui {
namespace {

// How often the preview's free block is refilled: well within one 8192-frame block.
} // namespace

TfmEffect::TfmEffect(const TEffectKind& kind, TRangeEffect& effect, TIniFile& ini, TPreviewPlayer* player,
                     QWidget* parent)
    : QDialog(parent), kind_(kind), effect_(effect), ini_(ini),
      hasSource_(dynamic_cast<TPreviewSource*>(&effect) != nullptr) {
    // The class name with its first letter replaced: a name "TVolume" would give the object name
    // "fmVolume".
    setObjectName(QString(kind.ClassName).replace(0, 1, "fm"));
    setWindowTitle(QString(kind.DialogPrefix).remove(" - "));
    body_ = new QVBoxLayout;
    BuildTrackBars();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body_);
    layout->addLayout(BuildButtons());
    // Made after BuildButtons because it needs the Preview button; a null player or an effect that
    // is no preview source leaves it unavailable and the button hidden.
    preview_ = std::make_unique<TPreviewControl>(*btnPreview_, player, dynamic_cast<TPreviewSource*>(&effect),
                                                 *this);
    btnPreview_->setVisible(preview_->Available());
    move(static_cast<int>(ini_.ReadInteger(kind.Section, "Left", 300)),
         static_cast<int>(ini_.ReadInteger(kind.Section, "Top", 200)));
    // The bars were positioned before their handlers were connected, so the effect first receives
    // the stored positions here.
    ApplyPositions();
}

TfmEffect::~TfmEffect() = default;

void TfmEffect::BuildTrackBars() {
    for (const TEffectParameter& parameter : kind_.Parameters) {
        auto* bar = new TLabelledTrackBar(parameter.Key, parameter.Caption, parameter.Minimum, parameter.Maximum,
                                          parameter.Divisor);
        const long long stored = ini_.ReadInteger(kind_.Section, parameter.Key, parameter.Default);
        // A stored value out of range is pulled back: with range 0..100, a stored 250 gives 100.
        bar->SetPosition(static_cast<int>(std::clamp<long long>(stored, parameter.Minimum, parameter.Maximum)));
        connect(bar, &TLabelledTrackBar::PositionChanged, this, [this] { ApplyPositions(); });
        trackBars_ << bar;
        body_->addWidget(bar);
    }
}

QLayout* TfmEffect::BuildButtons() {
    btnPreview_ = DialogButton("btnPreview", "Preview");
    btnReset_ = DialogButton("btnReset", "Reset");
    btnOk_ = DialogButton("btnOk", "Ok");
    btnCancel_ = DialogButton("btnCancel", "Cancel");
    btnHelp_ = DialogButton("btnHelp", "Help");
    // Effects that cannot be heard first (DC Offset, Click Removal) have neither Preview
    // nor Reset.
    btnReset_->setVisible(hasSource_);
    btnHelp_->setEnabled(kind_.HelpTopic != 0);
    connect(btnPreview_, &QPushButton::clicked, this, &TfmEffect::TogglePreview);
    connect(btnReset_, &QPushButton::clicked, this, &TfmEffect::ResetControls);
    connect(btnOk_, &QPushButton::clicked, this, &TfmEffect::Ok);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp_, &QPushButton::clicked, this, [this] { OpenHelp(kind_.HelpTopic); });
    auto* row = new QHBoxLayout;
    for (QPushButton* button : {btnPreview_, btnReset_})
        row->addWidget(button);
    row->addStretch();
    for (QPushButton* button : {btnOk_, btnCancel_, btnHelp_})
        row->addWidget(button);
    return row;
}

std::vector<int> TfmEffect::Positions() const {
    std::vector<int> positions;
    for (const TLabelledTrackBar* bar : trackBars_)
        positions.push_back(bar->Position());
    return positions;
}

void TfmEffect::ApplyPositions() { effect_.SetPositions(Positions()); }

void TfmEffect::ResetControls() {
    for (qsizetype i = 0; i < trackBars_.size(); ++i)
        trackBars_[i]->SetPosition(kind_.Parameters[size_t(i)].Reset);
    ApplyPositions();
}

void TfmEffect::ShowAsChoice(int parameter, QAbstractButton* on, QAbstractButton* off) {
    TLabelledTrackBar* bar = TrackBar(parameter);
    bar->hide();
    // A nonzero position checks on; off, when given, is checked for zero.
    const auto show = [on, off](int position) {
        on->setChecked(position != 0);
        if (off)
            off->setChecked(position == 0);
    };
    show(bar->Position());
    // Links both ways: toggling on writes 1 or 0 to the hidden bar, whose handler then passes it
    // on to the effect.
    connect(bar, &TLabelledTrackBar::PositionChanged, on, show);
    connect(on, &QAbstractButton::toggled, bar, [bar](bool checked) { bar->SetPosition(checked ? 1 : 0); });
}

bool TfmEffect::Previewing() const { return preview_->Playing(); }

void TfmEffect::TogglePreview() {
    // Only a start applies first, so the preview begins with the current positions.
    if (!Previewing())
        ApplyPositions();
    preview_->Toggle();
}

void TfmEffect::Ok() {
    // Stopping first means the audio thread has left before the effect gets its final positions.
    preview_->Stop();
    ApplyPositions();
    accept();
}

void TfmEffect::keyPressEvent(QKeyEvent* event) {
    if (!PlainEscape(*event))
        return QDialog::keyPressEvent(event);
    // Escape while previewing only stops the preview; otherwise it cancels the dialog.
    if (Previewing())
        btnPreview_->click();
    else
        btnCancel_->click();
}

void TfmEffect::done(int result) {
    preview_->Stop();
    TIniFile::TBatch batch(ini_);
    ini_.WriteInteger(kind_.Section, "Top", y());
    ini_.WriteInteger(kind_.Section, "Left", x());
    for (qsizetype i = 0; i < trackBars_.size(); ++i)
        ini_.WriteInteger(kind_.Section, kind_.Parameters[size_t(i)].Key, trackBars_[i]->Position());
    WriteSettings();
    QDialog::done(result);
}

} // namespace tq::ui
