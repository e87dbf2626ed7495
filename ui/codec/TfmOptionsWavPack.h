#pragma once

#include "ui/codec/TfmEncoderOptions.h"

namespace tq::ui {

// WavPack Options: compression, hybrid mode and joint stereo.
class TfmOptionsWavPack : public TfmEncoderOptions {
    Q_OBJECT
public:
    explicit TfmOptionsWavPack(QWidget* parent = nullptr);

private:
    void Show(const TEncoderSettings& settings) override;
    bool Write(TEncoderSettings& settings) override;

    QRadioButton* rbFast_;
    QRadioButton* rbHigh_;
    QRadioButton* rbVHigh_;
    QCheckBox* chkHybrid_;
    QCheckBox* chkJointStereo_;
};

} // namespace tq::ui
