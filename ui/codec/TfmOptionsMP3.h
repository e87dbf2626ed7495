/*
 * Declares the MP3 options dialog. Its Show and Write overrides of TfmEncoderOptions load and
 * store the MP3 settings, and EnableLists keeps the bit rate lists in step with the CBR or VBR
 * choice.
 */
#pragma once

#include "ui/codec/TfmEncoderOptions.h"

class QRadioButton;
class QCheckBox;
class QButtonGroup;

namespace tq::ui {

// MP3 Options: constant or variable bit rate, channel mode and the header flags.
class TfmOptionsMP3 : public TfmEncoderOptions {
    Q_OBJECT
public:
    explicit TfmOptionsMP3(QWidget* parent = nullptr);

private:
    void Show(const TEncoderSettings& settings) override;
    bool Write(TEncoderSettings& settings) override;
    void EnableLists();

    QRadioButton* rbCBR_;
    QRadioButton* rbVBR_;
    QComboBox* cbCBRbitrate_;
    QComboBox* cbVBRmin_;
    QComboBox* cbVBRmax_;
    QComboBox* cbVBRav_;
    QComboBox* cbVBRqual_;
    QRadioButton* rbStereo_;
    QRadioButton* rbJoint_;
    QRadioButton* rbMono_;
    // This group holds the three channel mode buttons; Show turns its exclusivity off while it
    // sets them.
    QButtonGroup* modes_;
    QCheckBox* chkCrc_;
    QCheckBox* chkCopyright_;
    QCheckBox* chkOriginal_;
};

} // namespace tq::ui
