#pragma once
// One running copy per user and store: the copy that holds the lock file
// listens on a local socket; a later copy asks it to show its main window and
// ends. Two copies would otherwise each rewrite the same day from memory.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class QLocalServer;

class CSingleInstance : public QObject {
public:
    enum class Result { Primary, Forwarded, Failed };

    // `name` identifies the store (see NameForStore); `folder` holds the lock
    // file and the socket (the user's runtime folder by default).
    explicit CSingleInstance(QString name, QString folder = DefaultFolder(), QObject* parent = nullptr);
    ~CSingleInstance() override;

    // The user's id and a hash of the store's path.
    static QString NameForStore(const std::string& storePath);
    static QString DefaultFolder();

    // Becomes the running copy, or hands "show" to the running one. While the
    // lock is held by a copy that no longer listens (it is ending), tries again
    // until `waitMs` has passed.
    Result Acquire(int waitMs);
    // Stops listening and lets go of the lock (before a restart starts the next copy).
    void Release();

    // Called when another copy asks for the main window.
    void SetShowHandler(std::function<void()> handler) { m_onShow = std::move(handler); }

    QString LockPath() const;
    QString SocketPath() const;

private:
    bool TryLock();
    bool Listen();
    bool SendShow() const;
    void OnNewConnection();

    QString m_name;
    QString m_folder;
    int m_lockFd = -1;
    std::unique_ptr<QLocalServer> m_server;
    std::function<void()> m_onShow;
};
