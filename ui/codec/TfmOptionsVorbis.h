#pragma once

#include "ui/codec/TfmEncoderOptions.h"

namespace tq::ui {
class TLabelledTrackBar;
}

namespace tq::ui {

// Vorbis Options: managed bit rates, or a quality while the nominal rate is automatic.
class TfmOptionsVorbis : public TfmEncoderOptions {
    Q_OBJECT
public:
    explicit TfmOptionsVorbis(QWidget* parent = nullptr);

private:
    void Show(const TEncoderSettings& settings) override;
    bool Write(TEncoderSettings& settings) override;
    void EnableQuality();
    QComboBox* cbVBRnominal_;
    QComboBox* cbVBRmin_;
    QComboBox* cbVBRmax_;
    TLabelledTrackBar* tbarQuality_;
};

} // namespace tq::ui
