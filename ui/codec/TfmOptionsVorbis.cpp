/*
 * Edits the Vorbis settings: three bit rate lists whose indexes are the stored values, and a
 * quality bar from -1 to 10 that stores a tenth of its position as Compression. The bar is enabled
 * only when VorbisQualityApplies accepts the nominal list's index. This is checked on each change
 * of that list and again after Show.
 */
#include "ui/codec/TfmOptionsVorbis.h"

#include "engine/codec/EncoderSettings.h"
#include "engine/codec/OptionRules.h"
#include "ui/effects/LabelledTrackBar.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include <cmath>

namespace tq::ui {
namespace {

QStringList BitRateItems() {
    QStringList items{"AutoSelect"};
    // Index 0 is "AutoSelect", so item i shows kVorbisBitRates[i].
    for (size_t step = 1; step < std::size(kVorbisBitRates); ++step)
        items << QString::number(kVorbisBitRates[step]);
    return items;
}

} // namespace

TfmOptionsVorbis::TfmOptionsVorbis(QWidget* parent) : TfmEncoderOptions("Vorbis Options", 1083, parent) {
    setObjectName("fmOptionsVorbis");
    cbVBRnominal_ = IndexList("cbVBRnominal", BitRateItems(), this);
    cbVBRmin_ = IndexList("cbVBRmin", BitRateItems(), this);
    cbVBRmax_ = IndexList("cbVBRmax", BitRateItems(), this);
    auto* rates = new QFormLayout;
    rates->addRow("Nominal Bitrate (kbps)", cbVBRnominal_);
    rates->addRow("Minimum Bitrate (kbps)", cbVBRmin_);
    rates->addRow("Maximum Bitrate (kbps)", cbVBRmax_);
    Body()->addLayout(rates);
    auto* quality = new QGroupBox("Quality", this);
    auto* qualityLayout = new QVBoxLayout(quality);
    tbarQuality_ = new TLabelledTrackBar("tbarQuality", "", -1, 10, 1, Qt::Horizontal, quality);
    // The caption rule returns empty text, so the bar shows no number.
    tbarQuality_->SetCaptionRule([](int) { return QString(); });
    tbarQuality_->setToolTip("Left: Max (Maximum compression\nlowest quality); right: Min (Minimum compression\nhighest "
                             "quality)");
    qualityLayout->addWidget(tbarQuality_);
    Body()->addWidget(quality);
    connect(cbVBRnominal_, &QComboBox::currentIndexChanged, this, &TfmOptionsVorbis::EnableQuality);
}

void TfmOptionsVorbis::EnableQuality() { tbarQuality_->setEnabled(VorbisQualityApplies(cbVBRnominal_->currentIndex())); }

void TfmOptionsVorbis::Show(const TEncoderSettings& settings) {
    cbVBRnominal_->setCurrentIndex(settings.Vorbis.NominalBitRate);
    cbVBRmin_->setCurrentIndex(settings.Vorbis.MinimumBitRate);
    cbVBRmax_->setCurrentIndex(settings.Vorbis.MaximumBitRate);
    // Compression is shown in tenths: 0.35 becomes 3.5, lround gives 4, and Write stores 0.4. The
    // bar's range covers -0.1 to 1.0.
    tbarQuality_->SetPosition(static_cast<int>(std::lround(settings.Vorbis.Compression * 10)));
    // This is called directly because setCurrentIndex to the index already current emits no
    // currentIndexChanged.
    EnableQuality();
}

bool TfmOptionsVorbis::Write(TEncoderSettings& settings) {
    settings.Vorbis.NominalBitRate = cbVBRnominal_->currentIndex();
    settings.Vorbis.MinimumBitRate = cbVBRmin_->currentIndex();
    settings.Vorbis.MaximumBitRate = cbVBRmax_->currentIndex();
    settings.Vorbis.Compression = tbarQuality_->Position() / 10.0;
    return true;
}

} // namespace tq::ui
