/*
 * Edits the FLAC part of the encoder settings. Show copies the settings into a compression bar,
 * two checkboxes, three more bars and a block size list, and Write copies them back and always
 * succeeds. The minimum and maximum residual partition bars are tied together. Moving either one
 * passes both positions, and which bar moved, to PulledResidualOrders, and both bars are then set
 * to its result.
 */
#include "ui/codec/TfmOptionsFlac.h"

#include "engine/codec/EncoderSettings.h"
#include "engine/codec/OptionRules.h"
#include "ui/effects/LabelledTrackBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace tq::ui {
namespace {

// The block size entries are the numbers of kFlacBlockSizes as text, so Show and Write match them
// by text, not by index.
QStringList BlockSizeItems() {
    QStringList items;
    for (const int size : kFlacBlockSizes)
        items << QString::number(size);
    return items;
}

} // namespace

TfmOptionsFlac::TfmOptionsFlac(QWidget* parent) : TfmEncoderOptions("FLAC Options", 1085, parent) {
    setObjectName("fmOptionsFlac");
    tbarCompression_ = new TLabelledTrackBar("tbarCompression", "Compression level: <pos>", 0, 8, 1, Qt::Horizontal, this);
    chkSearchBestModel_ = Check("chkSearchBestModel", "Search best model", this);
    chkMidSideStereo_ = Check("chkMidSideStereo", "Mid side stereo", this);
    tbarMaxLPC_ = new TLabelledTrackBar("tbarMaxLPC", "Max LPC order: <pos>", 0, 32, 1, Qt::Horizontal, this);
    tbarMinRes_ = new TLabelledTrackBar("tbarMinRes", "Min residual partition: <pos>", 0, 16, 1, Qt::Horizontal, this);
    tBarMaxRes_ = new TLabelledTrackBar("tBarMaxRes", "Max residual partition: <pos>", 0, 16, 1, Qt::Horizontal, this);
    cbBlockSize_ = IndexList("cbBlockSize", BlockSizeItems(), this);
    for (QWidget* control : std::initializer_list<QWidget*>{tbarCompression_, chkSearchBestModel_, chkMidSideStereo_,
                                                             tbarMaxLPC_, tbarMinRes_, tBarMaxRes_})
        Body()->addWidget(control);
    auto* blockRow = new QFormLayout;
    blockRow->addRow("Block size", cbBlockSize_);
    Body()->addLayout(blockRow);
    // Each connection says which bar moved, so the rule can adjust the other bar.
    connect(tbarMinRes_->Slider(), &QSlider::valueChanged, this, [this] { PullResidualOrders(true); });
    connect(tBarMaxRes_->Slider(), &QSlider::valueChanged, this, [this] { PullResidualOrders(false); });
}

void TfmOptionsFlac::PullResidualOrders(bool minimumMoved) {
    const auto [minimum, maximum] = PulledResidualOrders(tbarMinRes_->Position(), tBarMaxRes_->Position(), minimumMoved);
    tbarMinRes_->SetPosition(minimum);
    tBarMaxRes_->SetPosition(maximum);
}

void TfmOptionsFlac::Show(const TEncoderSettings& settings) {
    const TFlacSettings& flac = settings.Flac;
    // A negative compression level is shown as 0.
    tbarCompression_->SetPosition(std::max(flac.CompressionLevel, 0));
    chkSearchBestModel_->setChecked(flac.BestModelSearch);
    chkMidSideStereo_->setChecked(flac.MidSideStereo);
    tbarMaxLPC_->SetPosition(flac.MaxLPCOrder);
    // The maximum first, so that showing the minimum pulls nothing.
    tBarMaxRes_->SetPosition(flac.MaxResidualPartitionOrder);
    tbarMinRes_->SetPosition(flac.MinResidualPartitionOrder);
    // findText gives -1 for a block size not in the list, and then the list keeps its current
    // entry.
    if (const int index = cbBlockSize_->findText(QString::number(flac.BlockSize)); index >= 0)
        cbBlockSize_->setCurrentIndex(index);
}

bool TfmOptionsFlac::Write(TEncoderSettings& settings) {
    TFlacSettings& flac = settings.Flac;
    flac.CompressionLevel = tbarCompression_->Position();
    flac.BestModelSearch = chkSearchBestModel_->isChecked();
    flac.MidSideStereo = chkMidSideStereo_->isChecked();
    flac.MaxLPCOrder = tbarMaxLPC_->Position();
    flac.MinResidualPartitionOrder = tbarMinRes_->Position();
    flac.MaxResidualPartitionOrder = tBarMaxRes_->Position();
    // The chosen text is turned back into the block size number.
    flac.BlockSize = cbBlockSize_->currentText().toInt();
    return true;
}

} // namespace tq::ui
