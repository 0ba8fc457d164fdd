#include "app/SingleInstance.h"

#include "store/StoreInstance.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr char kShowRequest[] = "show\n";
constexpr const char* kLockName = kStoreLockName;
constexpr char kSocketName[] = "socket";
constexpr int kRetryMs = 100;
constexpr int kSendWaitMs = 1000;
// Later copies arrive one at a time; more than this at once is not one of them.
constexpr size_t kMaxPeers = 16;
// The only request is a short line: a peer that sends more without a line end is dropped.
constexpr qsizetype kMaxLine = 64;

std::string ErrnoText(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// An AF_UNIX address for `path`; false when it does not fit.
bool SocketAddress(const QString& path, sockaddr_un& address) {
    const QByteArray encoded = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    if (encoded.size() >= static_cast<qsizetype>(sizeof(address.sun_path))) {
        return false;
    }
    std::memcpy(address.sun_path, encoded.constData(), static_cast<size_t>(encoded.size()));
    return true;
}

// Waits until `fd` is ready for `events`; false on timeout or error.
bool WaitFor(int fd, short events, int timeoutMs) {
    pollfd entry{fd, events, 0};
    int result = 0;
    do {
        result = ::poll(&entry, 1, timeoutMs);
    } while (result < 0 && errno == EINTR);
    return result > 0 && (entry.revents & events) != 0;
}

// Creates the missing folders above `folder` the way the store does (0700).
void MakeParents(const std::filesystem::path& folder) {
    std::error_code error;
    if (folder.empty() || std::filesystem::exists(folder, error)) {
        return;
    }
    MakeParents(folder.parent_path());
    ::mkdir(folder.c_str(), 0700);
}

} // namespace

SingleInstance::SingleInstance(const std::string& storePath, QObject* parent)
    : QObject(parent),
      m_folder(QFile::decodeName(QByteArray::fromStdString(StoreInstanceFolder(storePath)))) {}

SingleInstance::~SingleInstance() {
    Release();
    if (m_folderFd >= 0) {
        ::close(m_folderFd);
    }
}

QString SingleInstance::LockPath() const {
    return m_folder + QLatin1Char('/') + QLatin1String(kLockName);
}

QString SingleInstance::SocketPath() const {
    const QString plain = m_folder + QLatin1Char('/') + QLatin1String(kSocketName);
    if (m_folderFd < 0 ||
        QFile::encodeName(plain).size() < static_cast<qsizetype>(sizeof(sockaddr_un::sun_path))) {
        return plain;
    }
    // A socket address holds about a hundred bytes; a deep store folder is
    // reached through our open handle of it instead.
    return QStringLiteral("/proc/self/fd/%1/%2").arg(m_folderFd).arg(QLatin1String(kSocketName));
}

bool SingleInstance::OpenFolder() {
    if (m_folderFd >= 0) {
        return true;
    }
    const std::string folder = QFile::encodeName(m_folder).toStdString();
    MakeParents(std::filesystem::path(folder).parent_path());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        m_error = ErrnoText("cannot create the lock folder", folder);
        return false;
    }
    // Never through a link: the folder must be the one beside the store.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        m_error = ErrnoText("cannot open the lock folder", folder);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_uid != ::getuid()) {
        ::close(fd);
        m_error = "the lock folder " + folder + " belongs to another user";
        return false;
    }
    // Nobody else may place or replace anything in it.
    if ((info.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0) {
        m_error = ErrnoText("cannot restrict the lock folder", folder);
        ::close(fd);
        return false;
    }
    m_folderFd = fd;
    return true;
}

SingleInstance::Result SingleInstance::Acquire(int waitMs) {
    m_error.clear();
    if (!OpenFolder()) {
        return Result::Failed;
    }
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (TryLock()) {
            // Without a socket later copies cannot reach us, but the lock still keeps them out.
            Listen();
            return Result::Primary;
        }
        if (!m_error.empty()) {
            return Result::Failed;
        }
        if (SendShow()) {
            return Result::Forwarded;
        }
        if (timer.elapsed() >= waitMs) {
            return Result::Failed;
        }
        QThread::msleep(kRetryMs);
    }
}

bool SingleInstance::TryLock() {
    if (m_lockFd >= 0) {
        return true;
    }
    const int fd = ::openat(m_folderFd, kLockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_error = ErrnoText("cannot open the lock file", QFile::encodeName(LockPath()).toStdString());
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_lockFd = fd;
    return true;
}

bool SingleInstance::Listen() {
    // Holding the lock, a socket left behind belongs to a copy that died.
    ::unlinkat(m_folderFd, kSocketName, 0);
    sockaddr_un address{};
    if (!SocketAddress(SocketPath(), address)) {
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return false;
    }
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, static_cast<int>(kMaxPeers)) != 0) {
        ::close(fd);
        return false;
    }
    m_listenFd = fd;
    m_listenNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_listenNotifier, &QSocketNotifier::activated, this, &SingleInstance::OnNewConnection);
    return true;
}

bool SingleInstance::SendShow() const {
    sockaddr_un address{};
    if (!SocketAddress(SocketPath(), address)) {
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return false;
    }
    // Nobody listening, or a queue full of others (EAGAIN): Acquire tries again.
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    size_t sent = 0;
    const size_t length = sizeof kShowRequest - 1;
    while (connected && sent < length) {
        const ssize_t written = ::send(fd, kShowRequest + sent, length - sent, MSG_NOSIGNAL);
        if (written > 0) {
            sent += static_cast<size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && errno == EAGAIN && WaitFor(fd, POLLOUT, kSendWaitMs)) {
            continue;
        } else {
            break;
        }
    }
    ::close(fd);
    return sent == length;
}

void SingleInstance::OnNewConnection() {
    for (;;) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR) {
                continue;
            }
            return; // EAGAIN: all taken; anything else: nothing we can do for that peer
        }
        if (m_peers.size() >= kMaxPeers) {
            ::close(fd);
            continue;
        }
        Peer& peer = m_peers[fd];
        peer.notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(peer.notifier, &QSocketNotifier::activated, this, [this, fd] { OnPeerReadable(fd); });
        // The request may have arrived with the connection itself.
        OnPeerReadable(fd);
    }
}

void SingleInstance::OnPeerReadable(int fd) {
    const auto found = m_peers.find(fd);
    if (found == m_peers.end()) {
        return;
    }
    QByteArray& pending = found->second.pending;
    int shows = 0;
    bool done = false;
    for (;;) {
        char buffer[256];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            // Closed or broken; EAGAIN: all read for now.
            done = got == 0 || errno != EAGAIN;
            break;
        }
        pending.append(buffer, got);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            if (pending.first(end + 1) == kShowRequest) {
                ++shows;
            }
            pending.remove(0, end + 1);
        }
        if (pending.size() > kMaxLine) {
            done = true;
            break;
        }
    }
    if (done) {
        ClosePeer(fd);
    }
    // Last: showing the window may run an event loop of its own, which may
    // take further connections and requests meanwhile.
    for (int i = 0; i < shows && m_onShow; ++i) {
        m_onShow();
    }
}

void SingleInstance::ClosePeer(int fd) {
    const auto found = m_peers.find(fd);
    if (found == m_peers.end()) {
        return;
    }
    // Its notifier may be the one whose signal is being handled right now.
    found->second.notifier->setEnabled(false);
    found->second.notifier->deleteLater();
    m_peers.erase(found);
    ::close(fd);
}

void SingleInstance::Release() {
    while (!m_peers.empty()) {
        ClosePeer(m_peers.begin()->first);
    }
    if (m_listenFd >= 0) {
        delete m_listenNotifier;
        m_listenNotifier = nullptr;
        ::close(m_listenFd);
        m_listenFd = -1;
        ::unlinkat(m_folderFd, kSocketName, 0);
    }
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
}
