/*
 * Edits the MusePack quality with a bar from 1 to 10. Show rounds the stored quality to the
 * nearest step and Write stores the whole-number position.
 */
#include "ui/codec/TfmOptionsMusePack.h"

#include "engine/codec/EncoderSettings.h"
#include "ui/effects/LabelledTrackBar.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include <cmath>

namespace tq::ui {

TfmOptionsMusePack::TfmOptionsMusePack(QWidget* parent) : TfmEncoderOptions("MusePack Options", 1089, parent) {
    setObjectName("fmOptionsMusePack");
    auto* group = new QGroupBox("Quality", this);
    auto* layout = new QVBoxLayout(group);
    tbarQuality_ = new TLabelledTrackBar("tbarQuality", "<pos>", 1, 10, 1, Qt::Horizontal, group);
    layout->addWidget(tbarQuality_);
    Body()->addWidget(group);
}

void TfmOptionsMusePack::Show(const TEncoderSettings& settings) {
    // lround shows 4.5 as 5, so the fraction is lost on the next Write.
    tbarQuality_->SetPosition(static_cast<int>(std::lround(settings.MusePack.Quality)));
}

bool TfmOptionsMusePack::Write(TEncoderSettings& settings) {
    settings.MusePack.Quality = tbarQuality_->Position();
    return true;
}

} // namespace tq::ui
