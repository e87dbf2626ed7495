/*
 * Edits WavPack compression as Fast, High or Very High (levels 0, 1 and 2), plus the hybrid mode
 * and joint stereo flags.
 */
#include "ui/codec/TfmOptionsWavPack.h"

#include "engine/codec/EncoderSettings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tq::ui {

TfmOptionsWavPack::TfmOptionsWavPack(QWidget* parent) : TfmEncoderOptions("WavPack Options", 1087, parent) {
    setObjectName("fmOptionsWavPack");
    auto* group = new QGroupBox("Compression", this);
    auto* layout = new QVBoxLayout(group);
    rbFast_ = Radio("rbFast", "Fast", group);
    rbHigh_ = Radio("rbHigh", "High", group);
    rbVHigh_ = Radio("rbVHigh", "Very High", group);
    for (auto* button : {rbFast_, rbHigh_, rbVHigh_})
        layout->addWidget(button);
    Body()->addWidget(group);
    chkHybrid_ = Check("chkHybrid", "Hybrid Mode", this);
    chkJointStereo_ = Check("chkJointStereo", "Joint Stereo", this);
    Body()->addWidget(chkHybrid_);
    Body()->addWidget(chkJointStereo_);
}

void TfmOptionsWavPack::Show(const TEncoderSettings& settings) {
    QRadioButton* const levels[] = {rbFast_, rbHigh_, rbVHigh_};
    // CompressionLevel indexes this array directly, so it must be 0, 1 or 2.
    levels[settings.WavPack.CompressionLevel]->setChecked(true);
    chkHybrid_->setChecked(settings.WavPack.Hybrid);
    chkJointStereo_->setChecked(settings.WavPack.JointStereo);
}

bool TfmOptionsWavPack::Write(TEncoderSettings& settings) {
    // Very High wins over High; if no button is checked, 0 (Fast) is written.
    settings.WavPack.CompressionLevel = rbVHigh_->isChecked() ? 2 : rbHigh_->isChecked() ? 1 : 0;
    settings.WavPack.Hybrid = chkHybrid_->isChecked();
    settings.WavPack.JointStereo = chkJointStereo_->isChecked();
    return true;
}

} // namespace tq::ui
