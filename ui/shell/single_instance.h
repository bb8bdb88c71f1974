#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLockFile;

namespace nivora {

// One running program per user and data folder, so that two processes never write one outline
// file or one exit-draft store. The first start holds a lock file and listens on a local socket
// only its user can reach; a later start hands the running one its files and ends.
//
// Both live in the user's private runtime folder and are named after the data folder, so a
// portable copy with a folder of its own runs beside the installed one.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Role {
        Running, // this process is the one instance; filesReceived brings later starts' files
        HandedOver, // another instance has the files; this process should end
        Unreachable, // another instance holds the lock but does not answer
    };

    explicit SingleInstance(const QString& dataFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Becomes the running instance, or hands `files` (made absolute against this process's
    // current folder) to it. Waits at most `timeoutMs` for an instance that is still starting.
    Role claim(const QStringList& files, int timeoutMs = 3000);

    QString serverName() const { return m_serverName; }

signals:
    // Files another start was given, absolute, in its order; possibly none (a plain second start).
    void filesReceived(const QStringList& files);

private:
    void accept();

    QString m_serverName;
    QString m_lockPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
};

} // namespace nivora
