// Single-instance lock and the channel to the running copy.
#include "platform/core/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#ifdef Q_OS_WIN
#include <QLocalServer>
#include <QLocalSocket>
#else
#include <QSocketNotifier>
#include <QTemporaryDir>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <list>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {
constexpr char kShowRequest[] = "show\n";
// A request is one short line; anything longer is not ours and is dropped.
constexpr qint64 kLongestRequest = 64;

// The channel's name for a lock file. On Unix it is a socket file beside the lock. On Windows
// a local server is a named pipe (\\.\pipe\<name>), which lives in the system's pipe
// namespace rather than in a folder and ends with the last copy that holds it open (no file
// is left behind by a crash); a pipe name holds no backslash and at most 256 characters,
// which a path under the user's folder need not keep to. The name
// is made from the lock's full path, case folded as Windows compares paths, so that each lock
// folder has its own channel.
QString channelNameFor(const QString &lockPath)
{
#ifdef Q_OS_WIN
    const QString full = QDir::cleanPath(QFileInfo(lockPath).absoluteFilePath()).toCaseFolded();
    const QByteArray digest =
        QCryptographicHash::hash(full.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return u"kotopal-"_s + QString::fromLatin1(digest);
#else
    return lockPath + u".socket"_s;
#endif
}
} // namespace

#ifdef Q_OS_WIN

// The channel on Windows: Qt's local server, a named pipe.
class SingleInstance::Channel final : public QObject {
public:
    explicit Channel(SingleInstance &owner) : owner_(owner) {}

    bool open(const QString &name)
    {
        server_ = new QLocalServer(this);
        // Only this user's own programs may ask.
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        if (!server_->listen(name)) {
            QLocalServer::removeServer(name);
            if (!server_->listen(name))
                return false;
        }
        connect(server_, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket *socket = server_->nextPendingConnection()) {
                connect(socket, &QLocalSocket::readyRead, this,
                        [this, socket] { readRequest(socket); });
                connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
                    readRequest(socket);
                    socket->deleteLater();
                });
                readRequest(socket);
            }
        });
        return true;
    }

    qsizetype openConnections() const { return findChildren<QLocalSocket *>().size(); }

    static bool ask(const QString &name, int timeoutMs)
    {
        QLocalSocket socket;
        QElapsedTimer waited;
        waited.start();
        // The running copy opens its channel only once its start window is up: a start in the
        // milliseconds before finds no pipe yet and tries again.
        for (;;) {
            socket.connectToServer(name);
            if (socket.waitForConnected(int(qMax<qint64>(0, timeoutMs - waited.elapsed()))))
                break;
            socket.abort();
            if (waited.elapsed() >= timeoutMs)
                return false;
            QThread::msleep(20);
        }
        socket.write(kShowRequest);
        const bool sent = socket.waitForBytesWritten(timeoutMs) || socket.bytesToWrite() == 0;
        socket.disconnectFromServer();
        if (socket.state() != QLocalSocket::UnconnectedState)
            socket.waitForDisconnected(timeoutMs);
        return sent;
    }

private:
    void readRequest(QLocalSocket *socket)
    {
        if (socket->property("kotopalAnswered").toBool())
            return;
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > kLongestRequest)
                socket->abort();
            return;
        }
        const QByteArray line = socket->readLine(kLongestRequest);
        socket->setProperty("kotopalAnswered", true);
        if (line == kShowRequest)
            Q_EMIT owner_.showRequested();
        socket->disconnectFromServer();
    }

    SingleInstance &owner_;
    QLocalServer *server_ = nullptr;
};

#else

namespace {

// The socket address of `path`; false when the path is too long for one.
bool socketAddress(const QString &path, sockaddr_un *address)
{
    const QByteArray name = QFile::encodeName(path);
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    if (name.isEmpty() || size_t(name.size()) >= sizeof address->sun_path)
        return false;
    std::memcpy(address->sun_path, name.constData(), size_t(name.size()));
    return true;
}

void closeDescriptor(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

// A stream socket of the Unix domain, not inherited by programs this one starts.
int newSocket(bool nonBlocking)
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
}

} // namespace

// The channel on Unix: a Unix domain socket at the channel's path, readable by this user
// alone, watched by the event loop. Every connection may say one short line; the copy closes
// it once the line has come, when more than a request comes, or when the other end has gone.
class SingleInstance::Channel final : public QObject {
public:
    explicit Channel(SingleInstance &owner) : owner_(owner) {}
    ~Channel() override
    {
        for (Connection &c : connections_)
            closeDescriptor(c.fd);
        if (listening_ >= 0) {
            closeDescriptor(listening_);
            // The socket file would only make a later start try it in vain.
            ::unlink(QFile::encodeName(path_).constData());
        }
    }

    bool open(const QString &path)
    {
        sockaddr_un address{};
        if (!socketAddress(path, &address))
            return false;
        // Bound in a folder only this user may enter, made readable and writable by this user
        // alone, then moved to its place: no other user can connect in between. The rename
        // replaces a socket file a crashed copy left (this copy holds the lock, so nobody
        // listens on it).
        QTemporaryDir staging(path + u"-XXXXXX"_s);
        if (!staging.isValid())
            return false;
        const QString stagedPath = staging.filePath(u"s"_s);
        sockaddr_un staged{};
        if (!socketAddress(stagedPath, &staged))
            return false;
        const int fd = newSocket(true);
        if (fd < 0)
            return false;
        const QByteArray stagedName = QFile::encodeName(stagedPath);
        if (::bind(fd, reinterpret_cast<const sockaddr *>(&staged), sizeof staged) != 0
            || ::chmod(stagedName.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 8) != 0
            || ::rename(stagedName.constData(), QFile::encodeName(path).constData()) != 0) {
            closeDescriptor(fd);
            return false;
        }
        listening_ = fd;
        path_ = path;
        auto *notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this] { acceptAll(); });
        return true;
    }

    qsizetype openConnections() const { return qsizetype(connections_.size()); }

    static bool ask(const QString &path, int timeoutMs)
    {
        sockaddr_un address{};
        if (!socketAddress(path, &address))
            return false;
        QElapsedTimer waited;
        waited.start();
        int fd = -1;
        // The running copy opens its channel only once its start window is up: a start in the
        // milliseconds before finds no socket yet and tries again.
        for (;;) {
            fd = newSocket(false);
            if (fd < 0)
                return false;
            int rc;
            do {
                rc = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
            } while (rc != 0 && errno == EINTR);
            if (rc == 0)
                break;
            closeDescriptor(fd);
            if (waited.elapsed() >= timeoutMs)
                return false;
            QThread::msleep(20);
        }
        const qsizetype length = qsizetype(std::strlen(kShowRequest));
        qsizetype written = 0;
        while (written < length) {
            const ssize_t n =
                ::send(fd, kShowRequest + written, size_t(length - written), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            written += n;
        }
        const bool sent = written == length;
        // Until the running copy has taken the request and closed its end (or the time is up).
        if (sent) {
            ::shutdown(fd, SHUT_WR);
            for (;;) {
                const qint64 left = timeoutMs - waited.elapsed();
                if (left <= 0)
                    break;
                pollfd p{fd, POLLIN, 0};
                const int ready = ::poll(&p, 1, int(left));
                if (ready < 0 && errno == EINTR)
                    continue;
                if (ready <= 0)
                    break;
                char drained[64];
                const ssize_t n = ::read(fd, drained, sizeof drained);
                if (n <= 0 && !(n < 0 && errno == EINTR))
                    break;
            }
        }
        closeDescriptor(fd);
        return sent;
    }

private:
    struct Connection {
        int fd = -1;
        QSocketNotifier *notifier = nullptr;
        QByteArray received;
    };

    void acceptAll()
    {
        for (;;) {
            const int fd = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0) {
                if (errno == EINTR)
                    continue;
                return; // EAGAIN: none waiting (or an error the next connection may not have)
            }
            connections_.push_back(
                {fd, new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this), {}});
            const auto it = std::prev(connections_.end());
            connect(it->notifier, &QSocketNotifier::activated, this, [this, it] { readFrom(it); });
            readFrom(it);
        }
    }

    void readFrom(std::list<Connection>::iterator it)
    {
        bool ended = false;
        char buffer[kLongestRequest + 1];
        for (;;) {
            const ssize_t n = ::read(it->fd, buffer, sizeof buffer);
            if (n > 0) {
                it->received.append(buffer, n);
                if (it->received.contains('\n') || it->received.size() > kLongestRequest)
                    break;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            ended = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
            break;
        }
        const qsizetype newline = it->received.indexOf('\n');
        if (newline < 0 && it->received.size() <= kLongestRequest && !ended)
            return; // more to come
        const bool show = newline >= 0 && it->received.left(newline + 1) == kShowRequest;
        // Closed before anything is said: the signal's receivers may take their time.
        it->notifier->setEnabled(false);
        it->notifier->deleteLater();
        closeDescriptor(it->fd);
        connections_.erase(it);
        if (show)
            Q_EMIT owner_.showRequested();
    }

    SingleInstance &owner_;
    int listening_ = -1;
    QString path_;
    std::list<Connection> connections_;
};

#endif

SingleInstance::SingleInstance(QString lockPath, QObject *parent)
    : QObject(parent), lock_(std::make_unique<QLockFile>(lockPath)),
      channelPath_(channelNameFor(lockPath))
{
    // A lock whose process is gone is stale at once; QLockFile checks the process id.
    lock_->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire(Listen when)
{
    if (lock_->isLocked()) {
        if (when == Listen::Now)
            listen();
        return true;
    }
    if (lock_->tryLock(0)) {
        if (when == Listen::Now)
            listen();
        return true;
    }
    if (lock_->error() == QLockFile::LockFailedError) {
        // Held by a live process (a crashed copy's lock is removed by tryLock already).
        return false;
    }
    // The lock could not even be created (folder not writable): do not stop the teacher.
    return true;
}

void SingleInstance::listen()
{
    if (channel_ || !lock_->isLocked())
        return;
    auto channel = std::make_unique<Channel>(*this);
    // Without the channel a second start still gets its message; it only cannot raise this
    // copy.
    if (channel->open(channelPath_))
        channel_ = std::move(channel);
}

qsizetype SingleInstance::openConnections() const
{
    return channel_ ? channel_->openConnections() : 0;
}

bool SingleInstance::askRunningCopyToShow(int timeoutMs)
{
    return Channel::ask(channelPath_, timeoutMs);
}

QString SingleInstance::defaultLockPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return QDir(dir).filePath(u"kotopal.lock"_s);
}

} // namespace kotopal
