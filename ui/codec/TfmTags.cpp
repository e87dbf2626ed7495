/*
 * Tag editor dialog. Each row of kEditors names a tag field, and its editor starts with the
 * codec's text for that field: a line edit for most fields, an editable combo box for Genre and a
 * plain text edit for Comment. Ok writes every editor back into the codec and sets TagsModified.
 * Any close, Ok or Cancel, saves the window position to the "Tags" section of the settings, which
 * the constructor reads.
 */
#include "ui/codec/TfmTags.h"

#include "engine/codec/Codec.h"
#include "engine/codec/Tags.h"
#include "engine/shell/IniFile.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>

namespace tq::ui {
namespace {

constexpr const char* kSection = "Tags";
constexpr int kDefaultLeft = 300;
constexpr int kDefaultTop = 150;
// The genre drop-down shows up to 16 rows before it scrolls.
constexpr int kGenreRows = 16;

// Each field's editor and caption, in the dialog's order.
struct TTagEditor {
    const char* Field;
    const char* ObjectName;
    const char* Caption;
};

// The order here is the form's row order. Field must be a name FindTagField knows, and ObjectName
// is the name Edit looks up.
constexpr TTagEditor kEditors[] = {
    {"Title", "edtTitle", "Title:"},          {"Album", "edtAlbum", "Album:"},
    {"Artist", "edtArtist", "Artist:"},       {"Genre", "cbGenre", "Genre: "},
    {"Track", "edtTrack", "Track:"},          {"Year", "edtYear", "Year:"},
    {"Composer", "edtComposer", "Composer:"}, {"Copyright", "edtCopywrite", "Copywrite:"},
    {"Language", "edtLanguage", "Language:"}, {"Link", "edtLink", "Link:"},
    {"Comment", "memComment", "Comment:"},
};

// Follows the member pointer that FindTagField returns for the field name into this codec's
// string, so callers can read it or assign to it.
std::string& TagText(Tcodec& codec, const char* field) {
    return codec.*FindTagField(field)->Text;
}

} // namespace

TfmTags::TfmTags(Tcodec& codec, TIniFile& ini, QWidget* parent) : QDialog(parent), codec_(codec), ini_(ini) {
    setObjectName("fmTags");
    setWindowTitle("Tags");
    auto* form = new QFormLayout;
    for (const TTagEditor& editor : kEditors)
        form->addRow(editor.Caption, AddEditor(editor.Field, editor.ObjectName));

    auto* ok = new QPushButton("Ok");
    ok->setObjectName("btnOk");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel");
    cancel->setObjectName("btnCancel");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The dialog is fixed at the size its layout asks for.
    setFixedSize(sizeHint());
    // The saved position is used, or (300, 150) when none is stored.
    move(static_cast<int>(ini_.ReadInteger(kSection, "Left", kDefaultLeft)),
         static_cast<int>(ini_.ReadInteger(kSection, "Top", kDefaultTop)));
}

QWidget* TfmTags::AddEditor(const char* field, const char* objectName) {
    const QString text = QString::fromStdString(TagText(codec_, field));
    QWidget* editor = nullptr;
    if (std::strcmp(field, "Genre") == 0) {
        cbGenre_ = new QComboBox;
        cbGenre_->setEditable(true);
        cbGenre_->setMaxVisibleItems(kGenreRows);
        for (const char* genre : GenreNames())
            cbGenre_->addItem(genre);
        // The first genre is selected, then the document's text (any text) replaces it.
        cbGenre_->setCurrentIndex(0);
        cbGenre_->setEditText(text);
        editor = cbGenre_;
    } else if (std::strcmp(field, "Comment") == 0) {
        memComment_ = new QPlainTextEdit(text);
        memComment_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        editor = memComment_;
    } else {
        editor = new QLineEdit(text);
    }
    editor->setObjectName(objectName);
    return editor;
}

QLineEdit* TfmTags::Edit(const char* field) const {
    for (const TTagEditor& editor : kEditors)
        if (std::strcmp(editor.Field, field) == 0)
            return findChild<QLineEdit*>(editor.ObjectName);
    return nullptr;
}

QString TfmTags::Text(const char* field) const {
    if (std::strcmp(field, "Genre") == 0)
        return cbGenre_->currentText();
    if (std::strcmp(field, "Comment") == 0)
        return memComment_->toPlainText();
    // Every other field is a line edit, found by its object name.
    return Edit(field)->text();
}

void TfmTags::accept() {
    for (const TTagEditor& editor : kEditors)
        TagText(codec_, editor.Field) = Text(editor.Field).toStdString();
    // TagsModified is set even when no text changed.
    codec_.TagsModified = true;
    QDialog::accept();
}

// done runs for both Ok and Cancel, so the position is saved either way.
void TfmTags::done(int result) {
    // The batch object lives until done returns, so both writes fall within it.
    TIniFile::TBatch batch(ini_);
    ini_.WriteInteger(kSection, "Top", y());
    ini_.WriteInteger(kSection, "Left", x());
    QDialog::done(result);
}

} // namespace tq::ui
