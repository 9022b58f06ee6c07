// New-edition remarks beside a teacher's category file.
#include "examples/core/NewEdition.h"

#include "examples/core/Messages.h"
#include "platform/core/LibraryUpdate.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace kotopal {

// Compares two texts line by line, by trimmed content, and merges the lines one of them lacks into
// the other. newRemarksFor reads the category file and the edition beside it and has
// missingRemarks list the differences. takeInRemarks later rereads the category file, lets
// withRemarksTakenIn place the chosen remarks and writes the result back. The two steps are tied
// together by the trimmed heading stored with each remark, which is looked up again in the file's
// own lines.
QString newEditionPath(const QString &examplePath)
{
    const QFileInfo f(examplePath);
    return QDir(f.path()).filePath(newEditionName(f.fileName()));
}

namespace {
QSet<QString> heldLines(const QString &text)
{
    QSet<QString> held;
    for (const QString &line : text.split(u'\n'))
        held.insert(line.trimmed());
    return held;
}
} // namespace

QList<NewRemark> missingRemarks(const QString &own, const QString &newer)
{
    QSet<QString> held = heldLines(own);
    QList<NewRemark> out;
    QString heading;
    const QStringList lines = newer.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        const QString t = line.trimmed();
        if (t.isEmpty())
            continue;
        if (isHeadingLine(line)) {
            // The heading is remembered even when `own` has it too, since the remarks below it may
            // still be new.
            heading = t;
            continue;
        }
        if (held.contains(t))
            continue;
        // A line that comes twice in the new edition is listed once, under the heading where it
        // stands first.
        held.insert(t);
        out.append({line, heading, i});
    }
    return out;
}

QString withRemarksTakenIn(const QString &own, const QList<NewRemark> &remarks)
{
    // Splitting an empty string gives one empty line, which would leave a stray line break after
    // the first remark taken in.
    QStringList lines = own.isEmpty() ? QStringList() : own.split(u'\n');
    QSet<QString> held = heldLines(own);
    for (const NewRemark &r : remarks) {
        // Checked again here because the file may have changed since the remarks were listed.
        if (held.contains(r.text.trimmed()))
            continue;
        held.insert(r.text.trimmed());
        qsizetype at = -1; // insert before this line
        if (r.heading.isEmpty()) {
            // A remark before any heading of its edition stands before the file's first
            // heading too, after the last line with text there (not under the last band).
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (!isHeadingLine(lines[i]))
                    continue;
                qsizetype last = -1;
                for (qsizetype j = 0; j < i; ++j) {
                    if (!lines[j].trimmed().isEmpty())
                        last = j;
                }
                // With "a", "", "【H】" the remark goes in at 1, right after "a"; with the heading
                // on the first line it goes in at 0.
                at = last + 1;
                break;
            }
        } else {
            qsizetype h = -1;
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (lines[i].trimmed() == r.heading) {
                    h = i;
                    break;
                }
            }
            if (h >= 0) {
                // After the last non-empty line before the next heading.
                qsizetype last = h;
                for (qsizetype i = h + 1; i < lines.size() && !isHeadingLine(lines[i]); ++i) {
                    if (!lines[i].trimmed().isEmpty())
                        last = i;
                }
                // An empty section gives h + 1, just below its heading. Lines are searched afresh
                // for each remark, so a second one under the same heading follows the first.
                at = last + 1;
            }
        }
        if (at < 0) {
            // At the end, after the last line with text (the file's final empty line stays).
            qsizetype end = lines.size();
            while (end > 0 && lines[end - 1].trimmed().isEmpty())
                --end;
            QStringList added;
            if (!r.heading.isEmpty())
                added.append(r.heading);
            added.append(r.text);
            for (qsizetype i = 0; i < added.size(); ++i)
                lines.insert(end + i, added[i]);
            continue;
        }
        lines.insert(at, r.text);
    }
    return lines.join(u'\n');
}

QList<NewRemark> newRemarksFor(const QString &examplePath)
{
    const QString newer = newEditionPath(examplePath);
    if (!QFileInfo(newer).isFile())
        return {};
    const Result<ExampleText> own = readExampleFile(examplePath);
    const Result<ExampleText> fresh = readExampleFile(newer);
    if (!own || !fresh)
        return {};
    return missingRemarks(own->text, fresh->text);
}

Result<> takeInRemarks(const QString &examplePath, const QList<NewRemark> &remarks)
{
    const Result<ExampleText> own = readExampleFile(examplePath);
    if (!own)
        return own.error();
    // Refused before anything is written, because saving the decoded text would replace bytes that
    // could not be decoded.
    if (own->invalidSequences > 0) {
        return Error{ErrorCode::InvalidContent, examplePath,
                     messages::examples::notTakenInUndecodable()};
    }
    return writeExampleFile(examplePath, withRemarksTakenIn(own->text, remarks));
}

} // namespace kotopal
