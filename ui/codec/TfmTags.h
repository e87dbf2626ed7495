#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace tq {
class TIniFile;
class Tcodec;
} // namespace tq

namespace tq::ui {

// "Tags": edits the eleven tag strings of a document's codec module. Ok copies every
// field back and sets TagsModified; Cancel changes nothing. The position is kept in the
// "Tags" section of the settings.
class TfmTags : public QDialog {
    Q_OBJECT
public:
    TfmTags(Tcodec& codec, TIniFile& ini, QWidget* parent = nullptr);

    // The editor of a tag field, by the field's name ("Title"); the genre is a combo box
    // and the comment a memo, so these give none.
    QLineEdit* Edit(const char* field) const;
    QComboBox* Genre() const { return cbGenre_; }
    QPlainTextEdit* Comment() const { return memComment_; }

public slots:
    void accept() override;
    void done(int result) override;

private:
    QWidget* AddEditor(const char* field, const char* objectName);
    QString Text(const char* field) const;

    Tcodec& codec_;
    TIniFile& ini_;
    QComboBox* cbGenre_ = nullptr;
    QPlainTextEdit* memComment_ = nullptr;
};

} // namespace tq::ui
