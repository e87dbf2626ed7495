#pragma once

#include <QWidget>

class QTreeWidget;

namespace tq {
class THistory;
}

namespace tq::ui {

// "History - <caption>": the rows of a document's history (time and action), the
// current row selected. It renders the engine's history; it owns nothing.
class TfmHistory : public QWidget {
    Q_OBJECT
public:
    TfmHistory(const THistory& history, QWidget* parent = nullptr);

    void SetCaption(const QString& documentCaption);
    void Refresh();
    QTreeWidget* List() const { return lstUndo_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    const THistory& history_;
    QTreeWidget* lstUndo_ = nullptr;
};

} // namespace tq::ui
