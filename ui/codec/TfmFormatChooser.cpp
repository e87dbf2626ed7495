/*
 * Lets the user pick a writable WAVE format, then one of its rate and channel pairs. Changing the
 * format refills the pair list while keeping the previous pair where it is still offered. Select
 * preselects the format that matches an existing wave format, and Chosen builds the format from
 * the current picks.
 */
#include "ui/codec/TfmFormatChooser.h"

#include "engine/codec/FormatChooser.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace tq::ui {
namespace {

// For example, 44100 and 2 give "44100 Hz, Stereo"; any count other than 1 is shown as Stereo.
QString Attributes(uint32_t rate, int channels) {
    return QString("%1 Hz, %2").arg(rate).arg(channels == 1 ? "Mono" : "Stereo");
}

} // namespace

TfmFormatChooser::TfmFormatChooser(const QString& title, QWidget* parent) : QDialog(parent) {
    setObjectName("fmFormatChooser");
    setWindowTitle(title);
    cbFormat_ = new QComboBox;
    for (const auto& format : WritableFormats())
        cbFormat_->addItem(QString::fromStdString(format.Caption));
    cbAttributes_ = new QComboBox;
    // The connection is made only after cbAttributes_ exists, since the handler uses it.
    connect(cbFormat_, &QComboBox::currentIndexChanged, this, [this] { FillAttributes(); });
    auto* form = new QFormLayout;
    form->addRow("Format:", cbFormat_);
    form->addRow("Attributes:", cbAttributes_);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton("Ok", QDialogButtonBox::AcceptRole);
    buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Fills the pairs for the first format, which is current once items are added.
    FillAttributes();
    setMinimumWidth(360);
}

void TfmFormatChooser::FillAttributes() {
    // A change of format keeps the rate and channels where the new one offers them.
    const QString kept = cbAttributes_->currentText();
    cbAttributes_->clear();
    const int index = cbFormat_->currentIndex();
    if (index < 0)
        return;
    const TWritableFormat& format = WritableFormats()[static_cast<size_t>(index)];
    // Lists every rate with every channel count: rates {44100, 48000} with channels {1, 2} give
    // four items. Each item's data is {rate, channels}.
    for (const uint32_t rate : format.Rates)
        for (const int channels : format.Channels)
            cbAttributes_->addItem(Attributes(rate, channels), QList<QVariant>{rate, channels});
    // If the kept text is not offered, the first pair stays current.
    const int same = cbAttributes_->findText(kept);
    if (same >= 0)
        cbAttributes_->setCurrentIndex(same);
}

void TfmFormatChooser::Select(const TdeWaveFormat& wanted) {
    const auto& formats = WritableFormats();
    for (size_t i = 0; i < formats.size(); ++i) {
        // A format matches when, built at the wanted channels and rate, it gives the same encoding
        // tag and bit depth. If none matches, the current picks are left unchanged.
        const auto built = formats[i].Build(wanted.Channels(), wanted.SamplesPerSec());
        if (built && built->EncodingTag() == wanted.EncodingTag() && built->BitsPerSample() == wanted.BitsPerSample()) {
            // Changing the index refills the pairs through the signal, before the wanted pair is
            // picked.
            cbFormat_->setCurrentIndex(static_cast<int>(i));
            cbAttributes_->setCurrentText(Attributes(wanted.SamplesPerSec(), wanted.Channels()));
            return;
        }
    }
}

std::optional<TdeWaveFormat> TfmFormatChooser::Chosen() const {
    const int index = cbFormat_->currentIndex();
    const QList<QVariant> attributes = cbAttributes_->currentData().toList();
    // There is no result without a format or without a {rate, channels} pair, for example when the
    // pair list is empty.
    if (index < 0 || attributes.size() != 2)
        return std::nullopt;
    // Build takes channels first and then rate, the reverse of the item data's order.
    return WritableFormats()[static_cast<size_t>(index)].Build(attributes[1].toInt(), attributes[0].toUInt());
}

} // namespace tq::ui
