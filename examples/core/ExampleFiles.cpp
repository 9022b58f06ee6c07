// Example library files.
#include "examples/core/ExampleFiles.h"

#include "platform/core/Cp932.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace kotopal {

QString exampleFilePath(const QString &appFolder, QChar letter, int number)
{
    return QDir(appFolder).filePath(u"Data/"_s + letter + QString::number(number) + u".dat"_s);
}

ExampleText readExampleFile(const QString &path)
{
    ExampleText out;
    const ReadTextResult r = readJoinedText(path);
    out.ok = r.ok;
    out.error = r.error;
    out.invalidSequences = r.invalidSequences;
    if (r.ok)
        out.text = toWidgetText(r.text);
    return out;
}

bool isHeadingLine(QStringView line)
{
    const QStringView t = line.trimmed();
    if (t.size() < 3 || t.front() != u'【' || t.back() != u'】')
        return false;
    const QStringView inner = t.sliced(1, t.size() - 2);
    return !inner.contains(u'【') && !inner.contains(u'】') && !inner.trimmed().isEmpty();
}

QList<char32_t> exampleUnmappable(const QString &paneText)
{
    return cp932Unmappable(toFileText(paneText));
}

WriteResult writeExampleFile(const QString &path, const QString &paneText)
{
    return writeCp932Text(path, toFileText(paneText));
}

} // namespace kotopal
