#pragma once

#include <QDialog>

class QTreeView;
class QFileSystemModel;

namespace tq::ui {

// "Select folder": a folder tree with the focus; Ok returns the chosen folder, Cancel an
// empty text.
class TfmSelectFolder : public QDialog {
    Q_OBJECT
public:
    explicit TfmSelectFolder(QWidget* parent = nullptr);

    // Shows the chooser at start; the chosen folder or an empty text.
    static QString Choose(QWidget* parent, const QString& start);
    QString SelectedFolder() const;
    void SelectFolder(const QString& folder);

private:
    QTreeView* tree_ = nullptr;
    QFileSystemModel* model_ = nullptr;
};

} // namespace tq::ui
