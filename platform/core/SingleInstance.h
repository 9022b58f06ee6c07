// One copy of the program at a time: a lock file that a crashed copy does not leave stuck, and
// a local socket beside it through which a second start asks the running copy to come forward.
// On Unix the socket is the system's own (a Unix domain socket watched by the event loop), so
// that no start loads Qt Network and the libraries it brings; on Windows it is Qt's local
// server, a named pipe.
#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

namespace kotopal {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `lockPath` defaults to a file in the user's runtime (or temporary) folder; the channel is
    // a socket of the same name with ".socket" added (on Windows a named pipe whose name is
    // made from the lock's path).
    explicit SingleInstance(QString lockPath = defaultLockPath(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this copy is the only one running (and now holds the lock). With
    // Listen::Now it listens on the channel at once; with Listen::Later it does from listen(),
    // which the program calls once its first window is on the screen (opening the channel is
    // a few milliseconds a start does not have to wait for).
    enum class Listen { Now, Later };
    bool acquire(Listen when = Listen::Now);
    // Opens the channel of a copy that holds the lock (nothing otherwise, or when open).
    void listen();
    // From a copy that did not get the lock: asks the running copy to show its window, trying
    // again for up to `timeoutMs` while the running copy has not opened its channel yet. True
    // when the request was handed to the running copy's channel. It waits until the running
    // copy has taken the request (a named pipe's write may complete only then), so the
    // running copy must be another process or thread.
    bool askRunningCopyToShow(int timeoutMs = 2000);

    QString channelPath() const { return channelPath_; }
    // How many connections to the channel are open now (each closes once it has said its
    // line, or said too much, or gone).
    qsizetype openConnections() const;
    static QString defaultLockPath();

Q_SIGNALS:
    // Another start of the program asked this copy to bring its current window forward.
    void showRequested();

private:
    class Channel; // the listening end, once open

    std::unique_ptr<QLockFile> lock_;
    QString channelPath_;
    std::unique_ptr<Channel> channel_;
};

} // namespace kotopal
