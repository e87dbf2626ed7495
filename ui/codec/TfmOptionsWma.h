#pragma once

#include "ui/codec/TfmEncoderOptions.h"

class QListWidget;

namespace tq::ui {

// Winodws Media Audio Options: the installed WMA codecs and the formats each offers for
// the VBR and lossless choice.
class TfmOptionsWma : public TfmEncoderOptions {
    Q_OBJECT
public:
    explicit TfmOptionsWma(QWidget* parent = nullptr);

private:
    void Show(const TEncoderSettings& settings) override;
    bool Write(TEncoderSettings& settings) override;
    void FillFormats();
    void LosslessClicked();

    QListWidget* lbCodecs_;
    QListWidget* lbFormats_;
    QCheckBox* chkLossless_;
    QRadioButton* rbCBR_;
    QRadioButton* rbVBR_;
};

} // namespace tq::ui
