// Names and numbers of the example library files.
#pragma once

#include <QString>

namespace kotopal {

// N = 10 x (group index + 1) + (item index + 1).
constexpr int exampleFileNumber(int groupIndex, int itemIndex)
{
    return 10 * (groupIndex + 1) + (itemIndex + 1);
}

// Absolute path of example file N of screen ① ('x') or ② ('z') under the application folder.
QString exampleFilePath(const QString &appFolder, QChar letter, int number);

} // namespace kotopal
