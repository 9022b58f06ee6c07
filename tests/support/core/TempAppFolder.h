// A temporary application folder with Data/ and syoken/, and small file helpers for tests.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace kotopal::test {

class TempAppFolder {
public:
    TempAppFolder();
    QString path() const { return dir_.path(); }
    QString file(const QString &relative) const;
    // Writes raw bytes (creating folders); returns false on failure.
    bool write(const QString &relative, const QByteArray &bytes) const;
    QByteArray read(const QString &relative) const;
    bool exists(const QString &relative) const;

private:
    QTemporaryDir dir_;
};

// Bytes of `text` (UTF-16) in code page 932, for fixtures written in readable form.
QByteArray sjis(const QString &text);

// Writes raw bytes to an absolute path, creating its folders; false on failure.
bool writeBytes(const QString &path, const QByteArray &bytes);
// A file's bytes, or "<missing>" when it cannot be read.
QByteArray readBytes(const QString &path);

} // namespace kotopal::test
