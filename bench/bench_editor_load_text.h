// The text both editor load benchmarks open: the delivered example library, code page 932 with
// CR LF, repeated to 64 MiB and cut after the last whole line.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace kotopal::bench {

inline constexpr qint64 kLoadTextTarget = 64ll * 1024 * 1024;

inline QByteArray libraryBytes()
{
    const QDir data(QStringLiteral(KOTOPAL_SOURCE_DIR) + QStringLiteral("/data/Data"));
    QByteArray all;
    for (const QString &name : data.entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name)) {
        QFile f(data.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            all += f.readAll();
    }
    return all;
}

inline QByteArray sixtyFourMiB(const QByteArray &library)
{
    QByteArray out;
    out.reserve(kLoadTextTarget + library.size());
    while (out.size() < kLoadTextTarget)
        out += library;
    // Cut after the last whole line within the size.
    const qsizetype cut = out.lastIndexOf("\r\n", kLoadTextTarget - 2);
    out.truncate(cut + 2);
    return out;
}

} // namespace kotopal::bench
