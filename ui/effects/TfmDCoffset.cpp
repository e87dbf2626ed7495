/*
 * DC Offset dialog without preview. Parameter 0 becomes the Auto/Manual radio pair and parameter 1
 * the check box. The hidden offset bar is edited through a spin box over the same range.
 */
#include "ui/effects/TfmDCoffset.h"

#include "ui/effects/LabelledTrackBar.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tq::ui {

TfmDCoffset::TfmDCoffset(const TEffectKind& kind, TRangeEffect& effect, TIniFile& ini, QWidget* parent)
    : TfmEffect(kind, effect, ini, nullptr, parent) {
    auto* automatic = new QRadioButton("Automatically adjust DC Offset");
    automatic->setObjectName("rbAuto");
    auto* manual = new QRadioButton("Adjust DC Offset by (-32768 to 32767)");
    manual->setObjectName("rbManual");
    auto* leading = new QCheckBox("Use first 3 seconds of singal");
    leading->setObjectName("chkUse");
    // Parameter 0 at 1 checks "automatic" and at 0 checks "manual"; the check box has no off
    // button.
    ShowAsChoice(0, automatic, manual);
    ShowAsChoice(1, leading);

    TLabelledTrackBar* offset = TrackBar(2);
    offset->hide();
    seDCoffset_ = new QSpinBox;
    seDCoffset_->setObjectName("seDCoffset");
    // Range and value are copied from the bar before the connection is made, so this first
    // setValue does not write back to the bar.
    seDCoffset_->setRange(offset->Minimum(), offset->Maximum());
    seDCoffset_->setValue(offset->Position());
    connect(seDCoffset_, &QSpinBox::valueChanged, offset, &TLabelledTrackBar::SetPosition);

    for (QWidget* control : std::initializer_list<QWidget*>{automatic, leading, manual, seDCoffset_})
        Body()->addWidget(control);
}

} // namespace tq::ui
