// Reading the wording list.
#include "remarkcheck/core/Wording.h"

#include "platform/core/BoundedRead.h"
#include "platform/core/FileErrors.h"
#include "remarkcheck/core/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {
// A teacher's list is a few kilobytes; anything this large is not the list.
constexpr qint64 kMaxWordingBytes = 1 << 20;
} // namespace

QString wordingFilePath(const QString &appFolder)
{
    return QDir(appFolder).filePath(QString::fromUtf16(kWordingFileName));
}

QList<WordingEntry> parseWordingText(const QString &text)
{
    QList<WordingEntry> entries;
    // "\r\n" stands first so that a Windows line end is one break, not two.
    const QStringList lines = text.split(QRegularExpression(u"\r\n|\r|\n"_s));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // The tab is looked for in `raw`, because trimming would eat a leading one: "\tやさしく" would
        // then become a word, whereas here its first column is empty and the line is dropped
        // below.
        const qsizetype tab = raw.indexOf(u'\t');
        WordingEntry e;
        if (tab < 0) {
            e.word = line;
        } else {
            const QStringList columns = raw.split(u'\t');
            e.word = columns[0].trimmed();
            // value() gives an empty string for a column that is not there, so
            // "word<TAB>suggestion" simply ends up without exceptions.
            e.suggestion = columns.value(1).trimmed();
            static const QRegularExpression separators(u"[、,]"_s);
            for (const QString &x : columns.value(2).split(separators, Qt::SkipEmptyParts)) {
                if (!x.trimmed().isEmpty())
                    e.exceptions.append(x.trimmed());
            }
        }
        // A line with a suggestion but no word has nothing to look for and is left out.
        if (!e.word.isEmpty())
            entries.append(e);
    }
    return entries;
}

WordingList readWordingList(const QString &path)
{
    WordingList list;
    const QString name = QFileInfo(path).fileName();
    const Result<QByteArray> read = readRegularFile(path, kMaxWordingBytes);
    if (!read) {
        // The reason is told to the teacher by kind; in each case `entries` stays empty.
        switch (read.error().code) {
        case ErrorCode::NotFound:
        case ErrorCode::NotRegularFile:
            list.problem = messages::remarkcheck::wordingListMissing(name);
            break;
        case ErrorCode::TooLarge:
            list.problem = messages::remarkcheck::wordingListTooLarge(name);
            break;
        default:
            list.problem = messages::remarkcheck::wordingListUnreadable(
                name, japaneseFileReason(read.error().reason));
            break;
        }
        return list;
    }
    const QByteArray &bytes = read.value();
    QStringDecoder utf8(QStringDecoder::Utf8);
    // decode() converts only when its result becomes a QString, so hasError() can be asked only
    // after this line.
    const QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        // One bad byte sequence gives up the whole list, so that no half-garbled words are
        // searched for.
        list.problem = messages::remarkcheck::wordingListNotUtf8(name);
        return list;
    }
    list.entries = parseWordingText(text);
    return list;
}

} // namespace kotopal
