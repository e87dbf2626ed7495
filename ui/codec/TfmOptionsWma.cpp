/*
 * Edits the WMA settings. A codec list is filled from WmaCodecs, and a format list is refilled
 * from WmaFormats for the codec row, the VBR choice and the lossless choice. A click on a codec,
 * CBR, VBR or Lossless refills the formats and selects the first one. Write refuses with a warning
 * unless both a codec and a format are selected.
 */
#include "ui/codec/TfmOptionsWma.h"

#include "engine/codec/EncoderSettings.h"
#include "engine/codec/WmaFormats.h"
#include "ui/shell/Prompts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tq::ui {
namespace {

QListWidget* NamedList(const QString& name, QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    return list;
}

} // namespace

TfmOptionsWma::TfmOptionsWma(QWidget* parent) : TfmEncoderOptions("Winodws Media Audio Options", 1086, parent) {
    setObjectName("fmOptionsWma");
    lbCodecs_ = NamedList("lbCodecs", this);
    lbFormats_ = NamedList("lbFormats", this);
    chkLossless_ = Check("chkLossless", "Lossless", this);
    auto* bitrate = new QGroupBox("Bitrate", this);
    auto* bitrateLayout = new QHBoxLayout(bitrate);
    rbCBR_ = Radio("rbCBR", "CBR", bitrate);
    rbVBR_ = Radio("rbVBR", "VBR", bitrate);
    bitrateLayout->addWidget(rbCBR_);
    bitrateLayout->addWidget(rbVBR_);
    Body()->addWidget(new QLabel("Codecs", this));
    Body()->addWidget(lbCodecs_);
    Body()->addWidget(new QLabel("Formats", this));
    Body()->addWidget(lbFormats_);
    Body()->addWidget(chkLossless_);
    Body()->addWidget(bitrate);
    connect(lbCodecs_, &QListWidget::itemClicked, this, &TfmOptionsWma::FillFormats);
    connect(rbCBR_, &QRadioButton::clicked, this, &TfmOptionsWma::FillFormats);
    connect(rbVBR_, &QRadioButton::clicked, this, &TfmOptionsWma::FillFormats);
    connect(chkLossless_, &QCheckBox::clicked, this, &TfmOptionsWma::LosslessClicked);
}

void TfmOptionsWma::FillFormats() {
    lbFormats_->clear();
    // currentRow is -1 when no codec is selected; that value is passed to WmaFormats as it is.
    for (const auto& format : WmaFormats(lbCodecs_->currentRow(), rbVBR_->isChecked(), chkLossless_->isChecked()))
        lbFormats_->addItem(QString::fromStdString(format));
    // Selecting the first format lets Write succeed without a further click.
    if (lbFormats_->count() > 0)
        lbFormats_->setCurrentRow(0);
}

void TfmOptionsWma::LosslessClicked() {
    // Lossless forces VBR and disables CBR. Unticking it enables CBR again but leaves VBR checked.
    if (chkLossless_->isChecked())
        rbVBR_->setChecked(true);
    rbCBR_->setEnabled(!chkLossless_->isChecked());
    FillFormats();
}

void TfmOptionsWma::Show(const TEncoderSettings& settings) {
    if (WmaCodecs().empty()) {
        Warn(this, "Your systems has not been set properly to encode WMA files");
        // The reject is queued, so it runs from the event loop after Show has returned.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    lbCodecs_->clear();
    for (const auto& codec : WmaCodecs())
        lbCodecs_->addItem(QString::fromStdString(codec));
    if (lbCodecs_->count() > 0)
        lbCodecs_->setCurrentRow(0);
    // The codec row is always 0 at this point, and the formats filled below belong to that codec.
    chkLossless_->setChecked(settings.Wma.Lossless);
    (settings.Wma.Vbr ? rbVBR_ : rbCBR_)->setChecked(true);
    FillFormats();
    // The stored format row is restored only when it is inside the list; otherwise row 0 stays
    // selected.
    if (settings.Wma.FormatIndex < lbFormats_->count())
        lbFormats_->setCurrentRow(settings.Wma.FormatIndex);
}

bool TfmOptionsWma::Write(TEncoderSettings& settings) {
    // The settings are left unchanged when the method returns false.
    if (lbCodecs_->currentRow() < 0 || lbFormats_->currentRow() < 0) {
        Warn(this, "Format has not been selected");
        return false;
    }
    settings.Wma.CodecIndex = lbCodecs_->currentRow();
    settings.Wma.FormatIndex = lbFormats_->currentRow();
    settings.Wma.Vbr = rbVBR_->isChecked();
    settings.Wma.Lossless = chkLossless_->isChecked();
    return true;
}

} // namespace tq::ui
