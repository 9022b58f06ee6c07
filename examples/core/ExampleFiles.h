// Names, numbers, reading and writing of the example library files.
#pragma once

#include "platform/core/TextFile.h"

#include <QList>
#include <QString>

namespace kotopal {

// N = 10 x (group index + 1) + (item index + 1).
constexpr int exampleFileNumber(int groupIndex, int itemIndex)
{
    return 10 * (groupIndex + 1) + (itemIndex + 1);
}

// Absolute path of example file N of screen ① ('x') or ② ('z') under the application folder.
QString exampleFilePath(const QString &appFolder, QChar letter, int number);

// An example file holds a few kilobytes of sentences; a teacher's own additions stay far
// below this. Anything larger is not an example file and is not read into the pane.
inline constexpr qint64 kMaxExampleFileBytes = 1024 * 1024;

struct ExampleText {
    QString text;                   // as a text box holds it ("\n" line breaks)
    qsizetype invalidSequences = 0; // bytes that were not code page 932, shown as U+FFFD
};
// Reads an example file for the pane. Lines are joined, not each terminated, so that
// writing the pane back unchanged gives the file its own bytes again. Only a regular file
// of at most kMaxExampleFileBytes is read: a pipe or device would block or never end.
// Errors: NotFound (no file of that name: a save box never saved), NotRegularFile, TooLarge,
// ReadFailed; each with the path and the reason.
Result<ExampleText> readExampleFile(const QString &path);

// A line that is a heading of an example file and not a remark: 【…】 and nothing else
// (spaces around it aside), as the library's bands 【低学年】, 【中学年】 are written.
bool isHeadingLine(QStringView line);

// A category of its own beyond the subjects and items: a file of Data/extra/ (道徳, 外国語,
// the closing sentences…), named by its file name without the extension.
struct ExtraCategory {
    QString name;
    QString path;
};
// The extra categories under the application folder, by file name: every .dat or .txt of
// Data/extra/ but hidden files and an update's new edition (<name>.new.dat).
QList<ExtraCategory> extraCategories(const QString &appFolder);

// The characters of the pane's text that code page 932 cannot store.
QList<char32_t> exampleUnmappable(const QString &paneText);
// Writes the pane's text in code page 932 with CR LF, and CR LF after it, atomically.
Result<> writeExampleFile(const QString &path, const QString &paneText);

} // namespace kotopal
