/*
 * A floating tool window, kept above other windows, that lists a document's history rows (time and
 * action) and selects the current row. It rebuilds the list from the referenced history each time
 * it is shown or Refresh is called. It holds only that reference, so the history must outlive the
 * window.
 */
#include "ui/document/TfmHistory.h"

#include "engine/document/History.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tq::ui {

TfmHistory::TfmHistory(const THistory& history, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), history_(history) {
    setObjectName("fmHistory");
    lstUndo_ = new QTreeWidget;
    lstUndo_->setObjectName("lstUndo");
    lstUndo_->setColumnCount(2);
    lstUndo_->setHeaderLabels({"Time", "Action"});
    lstUndo_->setColumnWidth(0, 150);
    lstUndo_->setColumnWidth(1, 100);
    lstUndo_->setRootIsDecorated(false);
    lstUndo_->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* ok = new QPushButton("Ok");
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstUndo_);
    layout->addWidget(ok, 0, Qt::AlignRight);
    resize(300, 240);
}

void TfmHistory::SetCaption(const QString& documentCaption) { setWindowTitle("History - " + documentCaption); }

void TfmHistory::Refresh() {
    lstUndo_->clear();
    for (int row = 0; row < history_.HistoryCount(); ++row)
        lstUndo_->addTopLevelItem(new QTreeWidgetItem(
            {QString::fromStdString(history_.TimeText(row)), QString::fromStdString(history_.Row(row).Action)}));
    // topLevelItem gives null for a row outside the list, and then no row is selected.
    if (QTreeWidgetItem* current = lstUndo_->topLevelItem(history_.HistoryRow()))
        lstUndo_->setCurrentItem(current);
}

void TfmHistory::showEvent(QShowEvent*) { Refresh(); }

} // namespace tq::ui
