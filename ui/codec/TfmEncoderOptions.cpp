/*
 * Base for the encoder options dialogs. It lays out a body the subclass fills, above "Ok",
 * "Cancel" and "Help". SetCodec fills the controls through Show. "Ok" accepts only once Write has
 * put the controls back into the codec's encoder settings.
 */
#include "ui/codec/TfmEncoderOptions.h"

#include "engine/codec/Codec.h"
#include "engine/shell/Errors.h"
#include "ui/shell/Help.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace tq::ui {

TfmEncoderOptions::TfmEncoderOptions(const QString& caption, int helpTopic, QWidget* parent)
    : QDialog(parent), body_(new QVBoxLayout) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body_);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton("Ok", QDialogButtonBox::AcceptRole)->setObjectName("btnOk");
    buttons->addButton("Cancel", QDialogButtonBox::RejectRole)->setObjectName("btnCancel");
    buttons->addButton("Help", QDialogButtonBox::HelpRole)->setObjectName("btnHelp");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [helpTopic] { OpenHelp(helpTopic); });
    layout->addWidget(buttons);
    // With a fixed size constraint, the dialog's size follows whatever the subclass puts in the
    // body.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Passing null clears the module and leaves the controls as they are.
void TfmEncoderOptions::SetCodec(Tcodec* codec) {
    codec_ = codec;
    if (codec_)
        Show(codec_->Encoders);
}

int TfmEncoderOptions::exec() {
    if (!codec_)
        throw TError(TErrorKind::Unsupported, "Codec has not been set");
    return QDialog::exec();
}

// With no codec set, or when Write returns false, "Ok" leaves the dialog open.
void TfmEncoderOptions::accept() {
    if (codec_ && Write(codec_->Encoders))
        QDialog::accept();
}

// Each helper's widget is owned by parent, and its object name lets tests find it.
QComboBox* TfmEncoderOptions::IndexList(const QString& name, const QStringList& items, QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->addItems(items);
    return list;
}

QRadioButton* TfmEncoderOptions::Radio(const QString& name, const QString& text, QWidget* parent) {
    auto* button = new QRadioButton(text, parent);
    button->setObjectName(name);
    return button;
}

QCheckBox* TfmEncoderOptions::Check(const QString& name, const QString& text, QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    return box;
}

} // namespace tq::ui
