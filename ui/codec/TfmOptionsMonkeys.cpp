/*
 * Edits the Monkey's Audio compression level with a bar from 1 to 5, stored in the settings as
 * that step times 1000.
 */
#include "ui/codec/TfmOptionsMonkeys.h"

#include "engine/codec/EncoderSettings.h"
#include "ui/effects/LabelledTrackBar.h"

#include <QVBoxLayout>

namespace tq::ui {

// One bar step is 1000 level units: level 3000 shows as 3, and position 4 writes 4000.
constexpr int kLevelUnit = 1000;

TfmOptionsMonkeys::TfmOptionsMonkeys(QWidget* parent) : TfmEncoderOptions("Monkeys Audio Options", 1084, parent) {
    setObjectName("fmOptionsMonkeys");
    tbarCompression_ = new TLabelledTrackBar("tbarCompression", "Compression: <pos>", 1, 5, 1, Qt::Horizontal, this);
    tbarCompression_->setToolTip("Left: Min (Minimum compression\nhighest quality); right: Max (Maximum "
                                 "compression\nlowest quality)");
    Body()->addWidget(tbarCompression_);
}

void TfmOptionsMonkeys::Show(const TEncoderSettings& settings) {
    // This is integer division, so a level of 2500 shows as 2.
    tbarCompression_->SetPosition(settings.Monkeys.CompressionLevel / kLevelUnit);
}

bool TfmOptionsMonkeys::Write(TEncoderSettings& settings) {
    settings.Monkeys.CompressionLevel = tbarCompression_->Position() * kLevelUnit;
    return true;
}

} // namespace tq::ui
