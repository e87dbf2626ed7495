#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

namespace tq::ui {

// One editor per graphical session: the first start listens on a local socket of the
// session; a later start hands its file arguments to it and ends.
class TSingleInstance : public QObject {
    Q_OBJECT
public:
    explicit TSingleInstance(const QString& name, QObject* parent = nullptr);

    // The session's socket (after QApplication exists: the display depends on the platform).
    static QString DefaultName();
    // Sends the files to a running instance; false when none answers.
    static bool HandOver(const QString& name, const QStringList& files);
    // Starts listening; false when another instance listens already.
    bool Listen();

signals:
    // A later start asked to be shown, with the files it was given (absolute paths).
    void FilesReceived(const QStringList& files);

private:
    QString name_;
    QLocalServer* server_ = nullptr;
};

} // namespace tq::ui
