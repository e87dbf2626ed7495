/*
 * Volume dialog: the percentage bar steps by 5 and a preset combo sets it. Choosing "150", for
 * instance, moves the bar to 150, which reaches the effect through the bar's handler.
 */
#include "ui/effects/TfmVolume.h"

#include "ui/effects/LabelledTrackBar.h"

#include <QComboBox>
#include <QVBoxLayout>

namespace tq::ui {

TfmVolume::TfmVolume(const TEffectKind& kind, TRangeEffect& effect, TIniFile& ini, TPreviewPlayer* player,
                     QWidget* parent)
    : TfmEffect(kind, effect, ini, player, parent) {
    TLabelledTrackBar* volume = TrackBar(0);
    volume->SetStep(5);
    cbPresets_ = new QComboBox;
    cbPresets_->setObjectName("cbPresets");
    cbPresets_->addItems({"Select preset", "400", "200", "150", "125", "75", "50", "25", "10", "5"});
    connect(cbPresets_, &QComboBox::activated, this, [this, volume](int index) {
        // Index 0 is the prompt entry and changes nothing.
        if (index > 0)
            volume->SetPosition(cbPresets_->itemText(index).toInt());
    });
    Body()->addWidget(cbPresets_);
}

} // namespace tq::ui
