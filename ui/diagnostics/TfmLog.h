#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace tq::ui {

// "Log": renders the engine's event log, line by line as lines arrive, with "Clear".
class TfmLog : public QWidget {
    Q_OBJECT
public:
    explicit TfmLog(QWidget* parent = nullptr);
    ~TfmLog() override;

    QString Text() const;

private slots:
    void Append(const QString& line);

private:
    QPlainTextEdit* memo_ = nullptr;
};

} // namespace tq::ui
