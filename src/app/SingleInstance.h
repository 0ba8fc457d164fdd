#pragma once
// One running copy per store: the copy that holds the lock file listens on a
// Unix socket watched by the event loop; a later copy asks it to show its
// main window and ends. Two
// copies would otherwise each rewrite the same day from memory.
//
// Lock and socket live in a folder of their own beside the store file
// ("<store>.instance", mode 0700, ours alone), found from the store's resolved
// path: every spelling of the path and every environment finds the same one.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>

class QSocketNotifier;

class SingleInstance : public QObject {
public:
    enum class Result { Primary, Forwarded, Failed };

    explicit SingleInstance(const std::string& storePath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Becomes the running copy, or hands "show" to the running one. While the
    // lock is held by a copy that no longer listens (it is ending), tries again
    // until `waitMs` has passed.
    Result Acquire(int waitMs);
    // Stops listening and lets go of the lock (before a restart starts the next copy).
    void Release();

    // Called when another copy asks for the main window.
    void SetShowHandler(std::function<void()> handler) { m_onShow = std::move(handler); }

    // Why Acquire failed, when the reason is not a copy that does not answer.
    const std::string& Error() const { return m_error; }

    QString Folder() const { return m_folder; }
    QString LockPath() const;
    QString SocketPath() const;

private:
    bool OpenFolder();
    bool TryLock();
    bool Listen();
    bool SendShow() const;
    void OnNewConnection();
    void OnPeerReadable(int fd);
    void ClosePeer(int fd);

    // A later copy's connection: what it sent so far, up to the line end.
    struct Peer {
        QSocketNotifier* notifier = nullptr;
        QByteArray pending;
    };

    QString m_folder;
    int m_folderFd = -1;
    int m_lockFd = -1;
    int m_listenFd = -1;
    QSocketNotifier* m_listenNotifier = nullptr;
    std::map<int, Peer> m_peers;
    std::function<void()> m_onShow;
    std::string m_error;
};
