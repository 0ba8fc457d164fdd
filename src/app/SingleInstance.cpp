#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr char kShowRequest[] = "show\n";
constexpr int kRetryMs = 100;

} // namespace

CSingleInstance::CSingleInstance(QString name, QString folder, QObject* parent)
    : QObject(parent), m_name(std::move(name)), m_folder(std::move(folder)) {}

CSingleInstance::~CSingleInstance() {
    Release();
}

QString CSingleInstance::NameForStore(const std::string& storePath) {
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromStdString(storePath), QCryptographicHash::Sha1);
    return QStringLiteral("dayledger-%1-%2").arg(getuid()).arg(QString::fromLatin1(hash.toHex().left(16)));
}

QString CSingleInstance::DefaultFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists()) {
        return runtime;
    }
    return QDir::tempPath();
}

QString CSingleInstance::LockPath() const {
    return m_folder + QLatin1Char('/') + m_name + QStringLiteral(".lock");
}

QString CSingleInstance::SocketPath() const {
    return m_folder + QLatin1Char('/') + m_name + QStringLiteral(".sock");
}

CSingleInstance::Result CSingleInstance::Acquire(int waitMs) {
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (TryLock()) {
            // Without a socket later copies cannot reach us, but the lock still keeps them out.
            Listen();
            return Result::Primary;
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
    const QByteArray path = QFile::encodeName(LockPath());
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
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
    // Holding the lock, any socket file left behind belongs to a copy that died.
    QLocalServer::removeServer(SocketPath());
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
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
        QLocalServer::removeServer(SocketPath());
    }
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
}
