// Single-instance lock and the channel to the running copy.
#include "platform/core/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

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
    if (server_ || !lock_->isLocked())
        return;
    server_ = new QLocalServer(this);
    // Only this user's own programs may ask.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket file already there is a crashed copy's: nobody listens.
    // (On Windows there is no such file; removeServer() does nothing there.)
    if (!server_->listen(channelPath_)) {
        QLocalServer::removeServer(channelPath_);
        if (!server_->listen(channelPath_)) {
            // Without the channel a second start still gets its message; it only cannot
            // raise this copy.
            delete server_;
            server_ = nullptr;
            return;
        }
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
}

void SingleInstance::readRequest(QLocalSocket *socket)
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
        Q_EMIT showRequested();
    socket->disconnectFromServer();
}

bool SingleInstance::askRunningCopyToShow(int timeoutMs)
{
    QLocalSocket socket;
    QElapsedTimer waited;
    waited.start();
    // The running copy opens its channel only once its start window is up: a start in the
    // milliseconds before finds no socket yet and tries again.
    for (;;) {
        socket.connectToServer(channelPath_);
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

QString SingleInstance::defaultLockPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return QDir(dir).filePath(u"kotopal.lock"_s);
}

} // namespace kotopal
