#pragma once

#include "ui/codec/TfmEncoderOptions.h"

namespace tq::ui {
class TLabelledTrackBar;
}

namespace tq::ui {

// Monkeys Audio Options: the compression level, 1 to 5 (levels 1000 to 5000).
class TfmOptionsMonkeys : public TfmEncoderOptions {
    Q_OBJECT
public:
    explicit TfmOptionsMonkeys(QWidget* parent = nullptr);

private:
    void Show(const TEncoderSettings& settings) override;
    bool Write(TEncoderSettings& settings) override;

    TLabelledTrackBar* tbarCompression_;
};

} // namespace tq::ui
