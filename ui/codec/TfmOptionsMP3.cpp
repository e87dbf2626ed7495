/*
 * Edits the MP3 part of the encoder settings. Every bit rate list holds "Auto" followed by the
 * entries of kMp3BitRates from index 1, so a list index is the value stored in the settings. Show
 * loads the settings, Write stores them, and EnableLists switches between the constant and
 * variable rate lists whenever the CBR button toggles.
 */
#include "ui/codec/TfmOptionsMP3.h"

#include "engine/codec/EncoderSettings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tq::ui {
namespace {

QStringList BitRateItems() {
    QStringList items{"Auto"};
    // Index 0 is "Auto", so item i shows kMp3BitRates[i].
    for (size_t step = 1; step < std::size(kMp3BitRates); ++step)
        items << QString::number(kMp3BitRates[step]);
    return items;
}

} // namespace

TfmOptionsMP3::TfmOptionsMP3(QWidget* parent) : TfmEncoderOptions("MP3 Options", 1082, parent) {
    setObjectName("fmOptionsMP3");
    rbCBR_ = Radio("rbCBR", "Select Constant Bitrate (CBR)", this);
    cbCBRbitrate_ = IndexList("cbCBRbitrate", BitRateItems(), this);
    rbVBR_ = Radio("rbVBR", "Select Variable Bitrate (VBR)", this);
    cbVBRmin_ = IndexList("cbVBRmin", BitRateItems(), this);
    cbVBRmax_ = IndexList("cbVBRmax", BitRateItems(), this);
    cbVBRav_ = IndexList("cbVBRav", BitRateItems(), this);
    // The quality index 0..9 is stored directly as VbrQuality.
    cbVBRqual_ = IndexList("cbVBRqual", {"0 (Highest)", "1", "2", "3", "4", "5", "6", "7", "8", "9 (Lowest)"}, this);
    auto* rates = new QFormLayout;
    rates->addRow(rbCBR_);
    rates->addRow("Bitrate (kbps)", cbCBRbitrate_);
    rates->addRow(rbVBR_);
    rates->addRow("Minimum Bitrate (kbps)", cbVBRmin_);
    rates->addRow("Maximum Bitrate (kbps)", cbVBRmax_);
    rates->addRow("Average Bitrate (kbps)", cbVBRav_);
    rates->addRow("Quality", cbVBRqual_);
    Body()->addLayout(rates);

    auto* modes = new QGroupBox(this);
    auto* modeLayout = new QHBoxLayout(modes);
    rbStereo_ = Radio("rbStereo", "Stereo ", modes);
    rbJoint_ = Radio("rbJoint", "Joint Stereo", modes);
    rbMono_ = Radio("rbMono", "Mono", modes);
    modes_ = new QButtonGroup(this);
    for (auto* button : {rbStereo_, rbJoint_, rbMono_}) {
        modeLayout->addWidget(button);
        modes_->addButton(button);
    }
    Body()->addWidget(modes);
    chkCrc_ = Check("chkCrc", "Enable CRC", this);
    chkCopyright_ = Check("chkCopyright", "Copyright", this);
    chkOriginal_ = Check("chkOriginal", "Ogininal", this);
    for (auto* box : {chkCrc_, chkCopyright_, chkOriginal_})
        Body()->addWidget(box);
    // Only rbCBR's toggle is watched; EnableLists reads rbVBR's state itself.
    connect(rbCBR_, &QRadioButton::toggled, this, &TfmOptionsMP3::EnableLists);
}

void TfmOptionsMP3::EnableLists() {
    const bool vbr = rbVBR_->isChecked();
    cbCBRbitrate_->setEnabled(!vbr);
    for (auto* list : {cbVBRmin_, cbVBRmax_, cbVBRav_, cbVBRqual_})
        list->setEnabled(vbr);
}

void TfmOptionsMP3::Show(const TEncoderSettings& settings) {
    const TMp3Settings& mp3 = settings.Mp3;
    (mp3.Vbr ? rbVBR_ : rbCBR_)->setChecked(true);
    // The CBR rate and the VBR minimum both show BitRate, which Write fills from whichever list is
    // in use.
    cbCBRbitrate_->setCurrentIndex(mp3.BitRate);
    cbVBRmin_->setCurrentIndex(mp3.BitRate);
    cbVBRmax_->setCurrentIndex(mp3.MaxBitRate);
    cbVBRav_->setCurrentIndex(mp3.AverageBitRate);
    cbVBRqual_->setCurrentIndex(mp3.VbrQuality);
    // Dual channel checks none of the three.
    modes_->setExclusive(false);
    // With exclusivity off, a button still checked from an earlier Show can be cleared; an
    // exclusive group keeps its checked button.
    rbStereo_->setChecked(mp3.ChannelMode == TMp3ChannelMode::Stereo);
    rbJoint_->setChecked(mp3.ChannelMode == TMp3ChannelMode::JointStereo);
    rbMono_->setChecked(mp3.ChannelMode == TMp3ChannelMode::Mono);
    modes_->setExclusive(true);
    chkCrc_->setChecked(mp3.Crc);
    chkCopyright_->setChecked(false);
    chkOriginal_->setChecked(true);
    // This is called directly because setChecked on a button that is already checked emits no
    // toggled.
    EnableLists();
}

bool TfmOptionsMP3::Write(TEncoderSettings& settings) {
    TMp3Settings& mp3 = settings.Mp3;
    mp3.Vbr = rbVBR_->isChecked();
    // In VBR the minimum goes into BitRate. In CBR only BitRate changes, and the VBR fields keep
    // their earlier values.
    if (mp3.Vbr) {
        mp3.BitRate = cbVBRmin_->currentIndex();
        mp3.MaxBitRate = cbVBRmax_->currentIndex();
        mp3.AverageBitRate = cbVBRav_->currentIndex();
        mp3.VbrQuality = cbVBRqual_->currentIndex();
    } else {
        mp3.BitRate = cbCBRbitrate_->currentIndex();
    }
    // If none of the three is checked (dual channel as shown), ChannelMode keeps its earlier
    // value.
    if (rbStereo_->isChecked())
        mp3.ChannelMode = TMp3ChannelMode::Stereo;
    else if (rbJoint_->isChecked())
        mp3.ChannelMode = TMp3ChannelMode::JointStereo;
    else if (rbMono_->isChecked())
        mp3.ChannelMode = TMp3ChannelMode::Mono;
    mp3.Crc = chkCrc_->isChecked();
    mp3.Copyright = chkCopyright_->isChecked();
    mp3.Original = chkOriginal_->isChecked();
    return true;
}

} // namespace tq::ui
