#include "ui/shell/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

namespace nivora {

namespace {

QString runtimeFolder()
{
    // Private to the user on Linux (XDG_RUNTIME_DIR, or a 0700 folder Qt makes); the user's
    // own temporary folder on Windows.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QDir::tempPath() : folder;
}

QString nameFor(const QString& dataFolder)
{
    const QByteArray key = QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath()).toUtf8();
    return QStringLiteral("nivora-outline-")
        + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16));
}

QByteArray message(const QStringList& files)
{
    QJsonArray list;
    for (const QString& file : files) list.append(QFileInfo(file).absoluteFilePath());
    return QJsonDocument(list).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace

SingleInstance::SingleInstance(const QString& dataFolder, QObject* parent) : QObject(parent)
{
    const QString name = nameFor(dataFolder);
#ifdef Q_OS_WIN
    m_serverName = name; // a named pipe
#else
    m_serverName = QDir(runtimeFolder()).filePath(name + QStringLiteral(".socket"));
#endif
    m_lockPath = QDir(runtimeFolder()).filePath(name + QStringLiteral(".lock"));
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Role SingleInstance::claim(const QStringList& files, int timeoutMs)
{
    QDir().mkpath(QFileInfo(m_lockPath).absolutePath());
    auto lock = std::make_unique<QLockFile>(m_lockPath);
    // A lock is stale only when its process is gone, never because it is old.
    lock->setStaleLockTime(0);
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (lock->tryLock(0)) {
            // Holding the lock, any socket left under the name is a crashed instance's.
            QLocalServer::removeServer(m_serverName);
            if (!m_server.listen(m_serverName)) return Role::Unreachable;
            m_lock = std::move(lock);
            return Role::Running;
        }
        QLocalSocket socket;
        socket.connectToServer(m_serverName);
        if (socket.waitForConnected(200)) {
            socket.write(message(files));
            if (socket.waitForBytesWritten(1000)) {
                // The running instance closes the connection once it has read the files.
                socket.waitForDisconnected(std::max<qint64>(deadline.remainingTime(), 0));
                return Role::HandedOver;
            }
        }
        if (deadline.hasExpired()) return Role::Unreachable;
        // The running instance may still be starting up.
        QThread::msleep(50);
    }
}

void SingleInstance::accept()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) return;
            const QJsonDocument document = QJsonDocument::fromJson(socket->readLine());
            QStringList files;
            for (const QJsonValue& file : document.array())
                if (file.isString()) files.append(file.toString());
            socket->disconnectFromServer();
            emit filesReceived(files);
        });
    }
}

} // namespace nivora
