// Updating the teacher's copy of the example library edition by edition.
#include "platform/core/LibraryUpdate.h"

#include "platform/core/BoundedRead.h"
#include "platform/core/DisplayPath.h"

#include "platform/core/TextFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The delivered and the teacher's example files are small; a pipe or a device in their place
// is refused, not read.
constexpr qint64 kLibraryFileLimit = 16 * 1024 * 1024;

Result<QByteArray> readAll(const QString &path)
{
    return readRegularFile(path, kLibraryFileLimit);
}

// A missing, unreadable or non-numeric mark counts as edition 0. Manifest editions start at 1, so
// the update then runs.
int recordedEdition(const QString &userData)
{
    const Result<QByteArray> bytes =
        readRegularFile(userData + u'/' + QString::fromUtf16(kLibraryEditionMark), 64);
    if (!bytes)
        return 0;
    bool ok = false;
    const int n = QString::fromLatin1(*bytes).trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

Result<LibraryManifest> readLibraryManifest(const QString &path)
{
    const Result<QByteArray> bytes = readAll(path);
    if (!bytes)
        return bytes.error();
    static const QRegularExpression hex(u"^[0-9a-f]{64}$"_s);
    QMap<int, LibraryEdition> editions;
    const QStringList lines = QString::fromUtf8(*bytes).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Trimming also drops the \r of a file with CRLF line ends, which would otherwise stay in
        // the hash field.
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        bool numbered = false;
        // value() gives an empty string for a field that is not there, so a short line gets as far
        // as the check below, where fields.size() is tested before fields[2] is used.
        const int edition = fields.value(0).toInt(&numbered);
        const QString file = fields.value(1);
        // The name is later joined to both Data folders, so absolute names, backslashes and ".."
        // parts are refused; "extra/a.dat" passes, "../a.dat" does not.
        const bool safeName = !file.isEmpty() && !file.startsWith(u'/') && !file.contains(u'\\')
                              && !file.split(u'/').contains(u".."_s);
        if (fields.size() != 3 || !numbered || edition < 1 || !safeName
            || !hex.match(fields[2]).hasMatch())
            return Error{ErrorCode::InvalidContent, path,
                         u"%1行目が「版、ファイル名、SHA-256」の形になっていません。"_s.arg(i + 1)};
        // The first line of an edition creates its entry, so the lines of one edition need not
        // stand together. If a file is named twice in an edition, the later hash wins.
        LibraryEdition &e = editions[edition];
        e.number = edition;
        e.files.insert(file, fields[2].toLatin1());
    }
    if (editions.isEmpty())
        return Error{ErrorCode::InvalidContent, path, u"版の記録がありません。"_s};
    // The map iterates by ascending number, whatever the order of the lines; updateLibrary()
    // relies on this when it takes last() as the current edition.
    return LibraryManifest(editions.begin(), editions.end());
}

bool isSaveBox(const QString &relative)
{
    static const QRegularExpression box(u"^z(4[1-9]|50)\\.dat$"_s,
                                        QRegularExpression::CaseInsensitiveOption);
    return box.match(relative).hasMatch();
}

QString newEditionName(const QString &relative)
{
    const qsizetype dot = relative.lastIndexOf(u'.');
    const qsizetype slash = relative.lastIndexOf(u'/');
    // True when the last part of the path has no dot, or only a leading one: "a.b/file" has dot 1
    // and slash 3 and becomes "a.b/file.new".
    if (dot <= slash + 1)
        return relative + u".new"_s;
    return relative.left(dot) + u".new"_s + relative.mid(dot);
}

LibraryUpdateReport updateLibrary(const QString &deliveredData, const QString &userData)
{
    LibraryUpdateReport report;
    report.folder = QDir::cleanPath(userData);
    // cleanPath() removes a trailing slash; without that, absolutePath() of "/x/Data/" would be
    // "/x/Data" instead of "/x".
    const QString manifestPath = QFileInfo(QDir::cleanPath(deliveredData)).absolutePath() + u'/'
                                 + QString::fromUtf16(kLibraryManifestName);
    if (!QFileInfo::exists(manifestPath))
        return report; // a library without editions: the missing files are seeded, no more
    const Result<LibraryManifest> manifest = readLibraryManifest(manifestPath);
    if (!manifest) {
        report.failures.append(manifest.error());
        return report;
    }
    const LibraryEdition &current = manifest->last();
    report.edition = current.number;
    if (recordedEdition(userData) >= current.number)
        return report;

    QDir().mkpath(userData);
    for (auto it = current.files.cbegin(); it != current.files.cend(); ++it) {
        const QString &relative = it.key();
        // Only the last part of the name is tested, so a save box in a subfolder is skipped too.
        if (isSaveBox(QFileInfo(relative).fileName()))
            continue;
        const QString source = QDir(deliveredData).filePath(relative);
        const Result<QByteArray> delivered = readAll(source);
        if (!delivered) {
            report.failures.append(delivered.error());
            continue;
        }
        // Checked before the teacher's folder is touched, so a damaged delivery never replaces a
        // good file.
        if (sha256(*delivered) != it.value()) {
            report.failures.append({ErrorCode::InvalidContent, source,
                                    u"配布された例文ファイルが版の記録と一致しません。"_s});
            continue;
        }
        const QString target = QDir(userData).filePath(relative);
        const QFileInfo info(target);
        QString writeTo = target;
        QStringList *listed = &report.added;
        // exists() follows links and is false for one that leads nowhere, hence the separate
        // isSymLink() test.
        if (info.exists() || info.isSymLink()) {
            if (!info.isFile() || info.isSymLink()) {
                report.failures.append({ErrorCode::NotRegularFile, target,
                                        u"例文ファイルの場所に別のものがあります。"_s});
                continue;
            }
            const Result<QByteArray> own = readAll(target);
            if (!own) {
                report.failures.append(own.error());
                continue;
            }
            const QByteArray hash = sha256(*own);
            if (hash == it.value())
                continue;
            bool earlierEdition = false;
            // An edition without this file yields an empty value, which never equals a 64-digit
            // hash. The current edition was ruled out just above.
            for (const LibraryEdition &e : *manifest)
                earlierEdition = earlierEdition || e.files.value(relative) == hash;
            if (earlierEdition) {
                listed = &report.updated;
            } else {
                writeTo = QDir(userData).filePath(newEditionName(relative));
                listed = &report.kept;
            }
        }
        // Comes before mkpath(), so a refused path leaves no new folders behind.
        if (std::optional<Error> linked =
                linkedFolderProblem(QFileInfo(userData).absolutePath(), writeTo)) {
            report.failures.append(*linked);
            continue;
        }
        QDir().mkpath(QFileInfo(writeTo).absolutePath());
        const Result<> w = writeFileAtomically(writeTo, *delivered);
        if (!w) {
            report.failures.append(w.error());
            continue;
        }
        listed->append(relative);
    }
    // Recorded only when everything went through: what failed is tried again next time.
    if (report.failures.isEmpty()) {
        // After a failed run the mark stays old and the next run goes through all files again:
        // those already brought up to date match the current hash and are skipped, while kept ones
        // get their .new file written and listed once more.
        const QString mark = userData + u'/' + QString::fromUtf16(kLibraryEditionMark);
        const Result<> w = writeFileAtomically(mark, QByteArray::number(current.number) + '\n');
        if (!w)
            report.failures.append(w.error());
    }
    return report;
}

QString libraryUpdateTitle()
{
    return u"例文ライブラリの更新"_s;
}

QString libraryUpdateMessage(const LibraryUpdateReport &report)
{
    // Added and updated files alone give no message.
    if (report.kept.isEmpty() && report.failures.isEmpty())
        return QString();
    QStringList parts;
    if (!report.kept.isEmpty()) {
        QStringList text = {u"例文ライブラリが新しい版になりました。"_s, QString(),
                            u"次の例文ファイルは先生が手を加えたものなので、そのまま残しました。"_s,
                            u"新しい版の例文は、同じフォルダーに別の名前で置いてあります。"_s,
                            u"その分類を開くと、先生のファイルにない新しい版の例文が例文の下に"_s
                            u"表示され、「選んだ例文を加える」「すべて加える」で取り込めます。"_s};
        for (const QString &name : report.kept)
            text.append(u"　%1（新しい版：%2）"_s.arg(name, newEditionName(name)));
        text.append(u"フォルダー：%1"_s.arg(displayPath(report.folder)));
        parts.append(text.join(u"\r\n"_s));
    }
    if (!report.failures.isEmpty()) {
        QStringList text = {u"例文ライブラリの更新で、次のことができませんでした。"_s
                            u"ファイルは前のままです。次の起動でもう一度更新します。"_s};
        for (const Error &e : report.failures)
            text.append(errorMessage(e));
        parts.append(text.join(u"\r\n"_s));
    }
    return parts.join(u"\r\n\r\n"_s);
}

} // namespace kotopal
