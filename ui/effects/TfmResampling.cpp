/*
 * Resampling dialog without preview. The rate bar is hidden and edited through a spin box that
 * starts at the document's rate. A combo of common rates writes into the spin box.
 */
#include "ui/effects/TfmResampling.h"

#include "ui/effects/LabelledTrackBar.h"

#include <QComboBox>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tq::ui {

TfmResampling::TfmResampling(const TEffectKind& kind, TRangeEffect& effect, TIniFile& ini, int sampleRate,
                             QWidget* parent)
    : TfmEffect(kind, effect, ini, nullptr, parent) {
    setWindowTitle("Resampling");
    TLabelledTrackBar* rate = TrackBar(0);
    rate->hide();
    edtSRate_ = new QSpinBox;
    edtSRate_->setObjectName("edtSRate");
    edtSRate_->setRange(rate->Minimum(), rate->Maximum());
    connect(edtSRate_, &QSpinBox::valueChanged, rate, &TLabelledTrackBar::SetPosition);
    // A rate outside the bar's range is clamped by the spin box before it reaches the bar.
    edtSRate_->setValue(sampleRate);
    rate->SetPosition(edtSRate_->value()); // also when the value was the edit's first
    cbPreset_ = new QComboBox;
    cbPreset_->setObjectName("cbPreset");
    cbPreset_->addItems({"Select", "8000", "11025", "16000", "22050", "32000", "44100", "48000", "88200", "96000"});
    connect(cbPreset_, &QComboBox::activated, this, [this](int index) {
        // Index 0 is the "Select" prompt and sets nothing.
        if (index > 0)
            edtSRate_->setValue(cbPreset_->itemText(index).toInt());
    });
    Body()->addWidget(edtSRate_);
    Body()->addWidget(cbPreset_);
}

} // namespace tq::ui
