#pragma once

#include "ui/codec/TfmEncoderOptions.h"

namespace tq::ui {

class TLabelledTrackBar;

// FLAC Options: the compression level first, then the explicit values that override it.
class TfmOptionsFlac : public TfmEncoderOptions {
    Q_OBJECT
public:
    explicit TfmOptionsFlac(QWidget* parent = nullptr);

private:
    void Show(const TEncoderSettings& settings) override;
    bool Write(TEncoderSettings& settings) override;
    void PullResidualOrders(bool minimumMoved);

    TLabelledTrackBar* tbarCompression_;
    QCheckBox* chkSearchBestModel_;
    QCheckBox* chkMidSideStereo_;
    TLabelledTrackBar* tbarMaxLPC_;
    TLabelledTrackBar* tbarMinRes_;
    TLabelledTrackBar* tBarMaxRes_;
    QComboBox* cbBlockSize_;
};

} // namespace tq::ui
