/*
 * Base for the generator dialogs. A subclass constructor adds its ranged edits with AddField (or
 * plain rows straight to form_) and must then call Finish, which builds the amplitude bar, the
 * buttons and the layout, and restores the position. Each ranged edit is checked when it loses
 * focus through eventFilter, and all of them are checked together on "Ok". After that, FieldValue
 * reads their values. On any close, done writes the position and amplitude and calls the
 * subclass's SaveValues.
 */
#include "ui/tools/GeneratorDialog.h"

#include "engine/shell/IniFile.h"
#include "ui/effects/LabelledTrackBar.h"
#include "ui/shell/Help.h"
#include "ui/shell/Prompts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tq::ui {

TfmGeneratorDialog::TfmGeneratorDialog(TIniFile& ini, const char* section, const QString& caption,
                                       int helpTopic, QWidget* parent)
    : QDialog(parent), ini_(ini), section_(section), form_(new QFormLayout), helpTopic_(helpTopic) {
    setWindowTitle(caption);
}

QLineEdit* TfmGeneratorDialog::AddField(const QString& name, const QString& label, const TFieldRange& range,
                                        const QString& text) {
    auto* edit = new QLineEdit(text);
    edit->setObjectName(name);
    // The dialog filters each edit's events so that a focus loss triggers that field's range
    // check.
    edit->installEventFilter(this);
    fields_.push_back({edit, range});
    form_->addRow(label, edit);
    return edit;
}

void TfmGeneratorDialog::Finish(int amplitude) {
    // The amplitude bar runs from 1 to 100; its caption shows the position in place of <pos>.
    amplitude_ = new TLabelledTrackBar("tbAmplitude", "Amplitude: <pos>%", 1, 100);
    amplitude_->SetPosition(amplitude);
    ok_ = DialogButton("btnOk", "Ok");
    // Enter in an edit presses "Ok", and so runs its checks.
    ok_->setDefault(true);
    auto* cancel = DialogButton("btnCancel", "Cancel");
    auto* help = DialogButton("btnHelp", "Help");
    connect(ok_, &QPushButton::clicked, this, [this] {
        // The dialog closes only if every field passes; otherwise the corrected values stay in the
        // edits and the dialog stays open.
        if (CheckFields())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { OpenHelp(helpTopic_); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {ok_, cancel, help})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form_);
    layout->addWidget(amplitude_);
    layout->addLayout(buttons);
    // The size is fixed to what the layout asks for, so the form can't be resized.
    setFixedSize(sizeHint());
    // A section without Left or Top falls back to 300 and 200.
    move(static_cast<int>(ini_.ReadInteger(section_, "Left", 300)),
         static_cast<int>(ini_.ReadInteger(section_, "Top", 200)));
}

float TfmGeneratorDialog::Amplitude() const {
    // For example, a position of 10 gives 0.1.
    return static_cast<float>(amplitude_->Position()) / 100;
}

const TfmGeneratorDialog::TRangedField* TfmGeneratorDialog::FieldOf(const QObject* edit) const {
    const auto field =
        std::find_if(fields_.begin(), fields_.end(), [&](const auto& f) { return f.Edit == edit; });
    // Returns nullptr for any object that is not a ranged edit, such as an edit a subclass put
    // straight into form_.
    return field == fields_.end() ? nullptr : &*field;
}

double TfmGeneratorDialog::FieldValue(const QLineEdit* edit) const {
    // FieldValue runs the range check again and takes its Value. For a field that passed, that is
    // the value of its text.
    return FieldOf(edit)->Range.Check(edit->text().toStdString()).Value;
}

bool TfmGeneratorDialog::CheckField(const TRangedField& field) {
    const TRangeResult result = field.Range.Check(field.Edit->text().toStdString());
    if (result.InRange())
        return true;
    // An out-of-range text is replaced by result.Value before the message is shown, so the user
    // sees the value that will be used.
    field.Edit->setText(QString::number(result.Value));
    Inform(this, QString::fromStdString(result.Message));
    return false;
}

bool TfmGeneratorDialog::CheckFields() {
    bool allInRange = true;
    for (const TRangedField& field : fields_)
        allInRange = CheckField(field) && allInRange;
    return allInRange;
}

bool TfmGeneratorDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut)
        if (const TRangedField* field = FieldOf(watched))
            CheckField(*field);
    return QDialog::eventFilter(watched, event);
}

void TfmGeneratorDialog::keyPressEvent(QKeyEvent* event) {
    // When PlainEscape holds, the dialog is rejected. Any other Escape press is ignored rather
    // than passed to QDialog, whose handler would reject; ignoring it lets it propagate to the
    // parent instead.
    if (PlainEscape(*event))
        return reject();
    if (event->key() == Qt::Key_Escape)
        return event->ignore();
    QDialog::keyPressEvent(event);
}

void TfmGeneratorDialog::done(int result) {
    // Every write below, including the subclass's SaveValues, is made while one TIniFile::TBatch
    // on ini_ is alive.
    TIniFile::TBatch batch(ini_);
    ini_.WriteInteger(section_, "Top", y());
    ini_.WriteInteger(section_, "Left", x());
    ini_.WriteInteger(section_, "Amplitute", amplitude_->Position());
    // This runs on Cancel as well as on Ok, so the last entered values are kept either way.
    SaveValues();
    QDialog::done(result);
}

} // namespace tq::ui
