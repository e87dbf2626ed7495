/*
 * Lets the user pick a directory from a tree over the whole file system. Choose builds the dialog,
 * preselects the start folder with SelectFolder, runs it through Prompts, and returns
 * SelectedFolder only when it is accepted; otherwise it returns an empty QString. SelectFolder has
 * to be called before the dialog is shown, and SelectedFolder read after it closes.
 */
#include "ui/shell/TfmSelectFolder.h"

#include "ui/shell/Prompts.h"

#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>
#include <QVBoxLayout>

namespace tq::ui {

TfmSelectFolder::TfmSelectFolder(QWidget* parent) : QDialog(parent) {
    setObjectName("fmSelectFolder");
    setWindowTitle("Select folder");
    auto* layout = new QVBoxLayout(this);
    model_ = new QFileSystemModel(this);
    // Only directories are listed, without the "." and ".." entries.
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    // The root path is set to "/" so the model covers the whole tree and index(folder) can resolve
    // absolute paths below it.
    model_->setRootPath("/");
    // The tree is created without a parent; adding it to the layout makes the dialog its parent.
    tree_ = new QTreeView;
    tree_->setModel(model_);
    // Column 0 holds the name. The model's other columns are hidden, leaving a plain folder tree.
    for (int column = 1; column < model_->columnCount(); ++column)
        tree_->hideColumn(column);
    tree_->header()->hide();
    layout->addWidget(tree_);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton("Ok", QDialogButtonBox::AcceptRole);
    buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(360, 420);
    tree_->setFocus();
}

void TfmSelectFolder::SelectFolder(const QString& folder) {
    // A path the model cannot resolve gives an invalid index, and so no folder is made current.
    const QModelIndex index = model_->index(folder);
    tree_->setCurrentIndex(index);
    tree_->scrollTo(index);
}

QString TfmSelectFolder::SelectedFolder() const { return model_->filePath(tree_->currentIndex()); }

QString TfmSelectFolder::Choose(QWidget* parent, const QString& start) {
    TfmSelectFolder dialog(parent);
    dialog.SelectFolder(start);
    return Prompts().Run(dialog) == QDialog::Accepted ? dialog.SelectedFolder() : QString();
}

} // namespace tq::ui
