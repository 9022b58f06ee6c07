// Makes a folder unwritable for the test's lifetime: by its permissions, and where those do
// not stop this process (tests running as root) by the immutable attribute. `ok` says
// whether writing into the folder now really fails.
#pragma once

#include <QFile>
#include <QProcess>
#include <QString>

namespace kotopal::test {

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(QString path) : path_(std::move(path))
    {
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                         | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        ok = !canWrite();
        if (!ok
            && QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path_}) == 0) {
            immutable_ = true;
            ok = !canWrite();
        }
    }
    ~ReadOnlyFolder()
    {
        if (immutable_)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path_});
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    bool ok = false;

private:
    bool canWrite() const
    {
        QFile probe(path_ + QStringLiteral("/.probe"));
        if (!probe.open(QIODevice::WriteOnly))
            return false;
        probe.close();
        probe.remove();
        return true;
    }

    QString path_;
    bool immutable_ = false;
};

} // namespace kotopal::test
