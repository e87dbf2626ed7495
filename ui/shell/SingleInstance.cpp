#include "ui/shell/SingleInstance.h"

#include "engine/shell/InstanceSocket.h"

#include <QDataStream>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>

namespace tq::ui {
namespace {

constexpr int kTimeoutMs = 2000;

} // namespace

TSingleInstance::TSingleInstance(const QString& name, QObject* parent) : QObject(parent), name_(name) {}

QString TSingleInstance::DefaultName() {
    const bool wayland = QGuiApplication::platformName().startsWith("wayland");
    return QString::fromStdString(InstanceSocketPath(CurrentSession(wayland)));
}

bool TSingleInstance::HandOver(const QString& name, const QStringList& files) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kTimeoutMs))
        return false;
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << files;
    socket.write(message);
    socket.waitForBytesWritten(kTimeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kTimeoutMs);
    return true;
}

bool TSingleInstance::Listen() {
    // Someone answering on the name is a running editor; a socket file nobody answers on
    // was left by one that crashed and is taken over. (Listening with access options
    // would silently replace a live socket, so ask first.)
    QLocalSocket probe;
    probe.connectToServer(name_);
    if (probe.waitForConnected(500))
        return false;
    QLocalServer::removeServer(name_);
    server_ = new QLocalServer(this);
    // Only this user may connect.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name_))
        return false;
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readChannelFinished, this, [this, socket] {
                const QByteArray message = socket->readAll();
                // A later start's probe only asks whether we are here.
                if (message.isEmpty())
                    return;
                QDataStream in(message);
                QStringList files;
                in >> files;
                emit FilesReceived(files);
            });
        }
    });
    return true;
}

} // namespace tq::ui
