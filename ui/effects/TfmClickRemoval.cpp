/*
 * Click Removal dialog without preview. The method parameter's bar is hidden and replaced by four
 * radio buttons whose ids are bar positions, so clicking one sets the bar and, through its
 * handler, the effect.
 */
#include "ui/effects/TfmClickRemoval.h"

#include "ui/effects/LabelledTrackBar.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tq::ui {

TfmClickRemoval::TfmClickRemoval(const TEffectKind& kind, TRangeEffect& effect, TIniFile& ini, QWidget* parent)
    : TfmEffect(kind, effect, ini, nullptr, parent) {
    TLabelledTrackBar* method = TrackBar(3);
    method->hide();
    auto* box = new QGroupBox("  Method  ");
    box->setObjectName("rgMethod");
    auto* layout = new QVBoxLayout(box);
    rgMethod_ = new QButtonGroup(this);
    int id = 0;
    for (const char* caption : {"Low-pass filter", "Zero samples", "Interpolation", "Cover with adjacent"}) {
        auto* button = new QRadioButton(caption);
        rgMethod_->addButton(button, id++);
        layout->addWidget(button);
    }
    // The stored position picks the button that starts checked; a position of 2, for example,
    // checks "Interpolation".
    rgMethod_->button(method->Position())->setChecked(true);
    connect(rgMethod_, &QButtonGroup::idClicked, method, &TLabelledTrackBar::SetPosition);
    Body()->addWidget(box);
}

} // namespace tq::ui
