// Example file names.
#include "examples/core/ExampleFiles.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace kotopal {

QString exampleFilePath(const QString &appFolder, QChar letter, int number)
{
    return QDir(appFolder).filePath(u"Data/"_s + letter + QString::number(number) + u".dat"_s);
}

} // namespace kotopal
