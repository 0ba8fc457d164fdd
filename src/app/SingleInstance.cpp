#include "SingleInstance.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr char kShowRequest[] = "show\n";
constexpr char kFolderSuffix[] = ".instance";
constexpr char kLockName[] = "lock";
constexpr char kSocketName[] = "socket";
constexpr int kRetryMs = 100;
// As the kernel allows when following links.
constexpr int kMaxLinkHops = 40;

std::string ErrnoText(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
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

std::string CSingleInstance::ResolvedStorePath(const std::string& storePath) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path path = fs::absolute(storePath, error);
    if (error) {
        path = storePath;
    }
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        fs::path folder = fs::weakly_canonical(path.parent_path(), error);
        if (error) {
            folder = path.parent_path().lexically_normal();
        }
        const fs::path file = folder / path.filename();
        // The store file itself may be a link (even a dangling one SQLite would create through).
        if (!fs::is_symlink(file, error)) {
            return file.string();
        }
        const fs::path target = fs::read_symlink(file, error);
        if (error) {
            return file.string();
        }
        path = target.is_absolute() ? target : folder / target;
    }
    return path.lexically_normal().string();
}

CSingleInstance::CSingleInstance(const std::string& storePath, QObject* parent)
    : QObject(parent),
      m_folder(QFile::decodeName(QByteArray::fromStdString(ResolvedStorePath(storePath) + kFolderSuffix))) {}

CSingleInstance::~CSingleInstance() {
    Release();
    if (m_folderFd >= 0) {
        ::close(m_folderFd);
    }
}

QString CSingleInstance::LockPath() const {
    return m_folder + QLatin1Char('/') + QLatin1String(kLockName);
}

QString CSingleInstance::SocketPath() const {
    const QString plain = m_folder + QLatin1Char('/') + QLatin1String(kSocketName);
    if (m_folderFd < 0 ||
        QFile::encodeName(plain).size() < static_cast<qsizetype>(sizeof(sockaddr_un::sun_path))) {
        return plain;
    }
    // A socket address holds about a hundred bytes; a deep store folder is
    // reached through our open handle of it instead.
    return QStringLiteral("/proc/self/fd/%1/%2").arg(m_folderFd).arg(QLatin1String(kSocketName));
}

bool CSingleInstance::OpenFolder() {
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

CSingleInstance::Result CSingleInstance::Acquire(int waitMs) {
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

bool CSingleInstance::TryLock() {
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

bool CSingleInstance::Listen() {
    // Holding the lock, a socket left behind belongs to a copy that died.
    ::unlinkat(m_folderFd, kSocketName, 0);
    m_server = std::make_unique<QLocalServer>();
    if (!m_server->listen(SocketPath())) {
        m_server.reset();
        return false;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, &CSingleInstance::OnNewConnection);
    return true;
}

bool CSingleInstance::SendShow() const {
    QLocalSocket socket;
    socket.connectToServer(SocketPath());
    if (!socket.waitForConnected(500)) {
        return false;
    }
    socket.write(kShowRequest);
    const bool sent = socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    return sent;
}

void CSingleInstance::OnNewConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto readRequests = [this, socket] {
            while (socket->canReadLine()) {
                if (socket->readLine() == kShowRequest && m_onShow) {
                    m_onShow();
                }
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, readRequests);
        // The request may have arrived with the connection itself.
        readRequests();
    }
}

void CSingleInstance::Release() {
    if (m_server) {
        m_server->close();
        m_server.reset();
        ::unlinkat(m_folderFd, kSocketName, 0);
    }
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
}
