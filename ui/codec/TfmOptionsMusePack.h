/*
 * Declares the MusePack options dialog, with one quality bar that Show loads and Write stores.
 */
#pragma once

#include "ui/codec/TfmEncoderOptions.h"

namespace tq::ui {
class TLabelledTrackBar;
}

namespace tq::ui {

// MusePack Options: the quality, 1 to 10.
class TfmOptionsMusePack : public TfmEncoderOptions {
    Q_OBJECT
public:
    explicit TfmOptionsMusePack(QWidget* parent = nullptr);

private:
    void Show(const TEncoderSettings& settings) override;
    bool Write(TEncoderSettings& settings) override;

    TLabelledTrackBar* tbarQuality_;
};

} // namespace tq::ui
