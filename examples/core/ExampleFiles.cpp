// Example library files.
#include "examples/core/ExampleFiles.h"

#include "platform/core/Cp932.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace kotopal {

// Locates, reads and writes example files, converting between code page 932 bytes and the text a
// pane holds. Reading opens the path, checks the opened descriptor, reads a bounded amount, then
// decodes it and normalises the line breaks. Writing and the unmappable check both go through
// toFileText, so the check looks at the same text that would be written.
QString exampleFilePath(const QString &appFolder, QChar letter, int number)
{
    return QDir(appFolder).filePath(u"Data/"_s + letter + QString::number(number) + u".dat"_s);
}

Result<ExampleText> readExampleFile(const QString &path)
{
    const auto failed = [&path](ErrorCode code, const QString &reason) {
        return Error{code, path, reason};
    };
    // Non-blocking, so that opening a FIFO returns at once; the type is then checked on the
    // opened file itself, so nothing can be swapped in between the check and the read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const ErrorCode code = errno == ENOENT ? ErrorCode::NotFound : ErrorCode::ReadFailed;
        return failed(code, qt_error_string(errno));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // The reason is taken before close, which may overwrite errno.
        const QString reason = qt_error_string(errno);
        ::close(fd);
        return failed(ErrorCode::ReadFailed, reason);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return failed(
            ErrorCode::NotRegularFile,
            u"例文ファイルではありません（フォルダー、パイプ、デバイスなどは読み込めません）。"_s);
    }
    const QString tooLarge = u"例文ファイルとしては大きすぎます（%1 KB まで読み込めます）。"_s.arg(
        kMaxExampleFileBytes / 1024);
    if (st.st_size > kMaxExampleFileBytes) {
        ::close(fd);
        return failed(ErrorCode::TooLarge, tooLarge);
    }
    QFile f;
    // Once this succeeds, f owns the descriptor and closes it on each later return. The explicit
    // close below belongs to the failure branch alone.
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        const QString reason = f.errorString();
        ::close(fd);
        return failed(ErrorCode::ReadFailed, reason);
    }
    // The file may grow after the check; never read more than the limit allows.
    const QByteArray bytes = f.read(kMaxExampleFileBytes + 1);
    if (f.error() != QFileDevice::NoError)
        return failed(ErrorCode::ReadFailed, f.errorString());
    // The one extra byte requested tells a file of exactly the limit, which is accepted, from a
    // longer one.
    if (bytes.size() > kMaxExampleFileBytes)
        return failed(ErrorCode::TooLarge, tooLarge);
    const Cp932Decoded d = decodeCp932(bytes);
    return ExampleText{toWidgetText(splitLines(d.text).join(u"\r\n"_s)), d.invalidSequences};
}

bool isHeadingLine(QStringView line)
{
    const QStringView t = line.trimmed();
    // Three units are the minimum: both brackets and something between them.
    if (t.size() < 3 || t.front() != u'【' || t.back() != u'】')
        return false;
    const QStringView inner = t.sliced(1, t.size() - 2);
    // Turns away 【a】【b】, whose outer ends look like one heading, and brackets around spaces alone.
    return !inner.contains(u'【') && !inner.contains(u'】') && !inner.trimmed().isEmpty();
}

QList<char32_t> exampleUnmappable(const QString &paneText)
{
    return cp932Unmappable(toFileText(paneText));
}

Result<> writeExampleFile(const QString &path, const QString &paneText)
{
    return writeCp932Text(path, toFileText(paneText));
}

} // namespace kotopal
