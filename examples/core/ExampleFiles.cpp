// Example library files.
#include "examples/core/ExampleFiles.h"

#include "examples/core/Messages.h"
#include "platform/core/BoundedRead.h"
#include "platform/core/Cp932.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace kotopal {

// Locates the example library files and moves their text between disk and the pane. Reading
// decodes code page 932 and converts to widget text; writing goes back through toFileText, which
// exampleUnmappable applies too, so the check sees the text that would be stored. No state is
// shared, and writeExampleFile does not run that check, so a caller that wants to ask about
// unstorable characters calls exampleUnmappable first.
QString exampleFilePath(const QString &appFolder, QChar letter, int number)
{
    // Letter 'x' and number 11 give Data/x11.dat under appFolder; the result is absolute only if
    // appFolder is.
    return QDir(appFolder).filePath(u"Data/"_s + letter + QString::number(number) + u".dat"_s);
}

Result<ExampleText> readExampleFile(const QString &path)
{
    Result<QByteArray> bytes = readRegularFile(path, kMaxExampleFileBytes);
    if (!bytes) {
        Error e = bytes.error();
        // Said as the example screens say it.
        if (e.code == ErrorCode::NotRegularFile)
            e.reason = messages::examples::notAnExampleFile();
        else if (e.code == ErrorCode::TooLarge)
            e.reason = messages::examples::exampleFileTooLarge(kMaxExampleFileBytes / 1024);
        return e;
    }
    const Cp932Decoded d = decodeCp932(bytes.value());
    return ExampleText{toWidgetText(splitLines(d.text).join(u"\r\n"_s)), d.invalidSequences};
}

bool isHeadingLine(QStringView line)
{
    const QStringView t = line.trimmed();
    if (t.size() < 3 || t.front() != u'【' || t.back() != u'】')
        return false;
    // Rejects two headings on one line: 【低学年】【中学年】 passes the end tests but has brackets inside.
    const QStringView inner = t.sliced(1, t.size() - 2);
    return !inner.contains(u'【') && !inner.contains(u'】') && !inner.trimmed().isEmpty();
}

QList<char32_t> exampleUnmappable(const QString &paneText)
{
    return cp932Unmappable(toFileText(paneText));
}

Result<> writeExampleFile(const QString &path, const QString &paneText)
{
    // Data/ (or Data/extra/) itself may not be a link either.
    const QString dataParent = QFileInfo(QFileInfo(path).absolutePath()).absolutePath();
    // For Data/x11.dat the parent passed is the application folder, for Data/extra/a.txt it is
    // Data; a problem returns before anything is written.
    if (std::optional<Error> linked = linkedFolderProblem(dataParent, path))
        return *linked;
    return writeCp932Text(path, toFileText(paneText));
}

QList<ExtraCategory> extraCategories(const QString &appFolder)
{
    QList<ExtraCategory> out;
    const QFileInfoList files = QDir(QDir(appFolder).filePath(u"Data/extra"_s))
                                    .entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &f : files) {
        const QString suffix = f.suffix().toLower();
        // The .new.dat test is separate because suffix() yields just "dat" for such a name.
        if (f.fileName().startsWith(u'.')
            || f.fileName().endsWith(u".new.dat"_s, Qt::CaseInsensitive)
            || (suffix != u"dat"_s && suffix != u"txt"_s))
            continue;
        out.append({f.completeBaseName(), f.absoluteFilePath()});
    }
    return out;
}

} // namespace kotopal
