// Every window of the program, opened as the teacher opens it, for the tests that look at all
// of them (contrast, text size).
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QWidget;

namespace kotopal {
class Workbench;
}

namespace kotopal::test {

struct TestEnv;

// The names openProgramWindow knows: the start window, the three screens, their usage
// windows, About, the remark check, the library search, the save, load, roster import and
// export dialogs, both stock exports, both pickers and the editor.
QStringList programWindowNames();

// Opens the window `name` of `bench`'s program as the teacher would, with some text in it
// where it starts empty (other windows of the program are hidden or left as they are). A
// window that is not the program's own is kept alive in `owned`. Null when it did not open.
QWidget *openProgramWindow(const QString &name, Workbench &bench, TestEnv &env,
                           std::vector<std::unique_ptr<QObject>> &owned);

} // namespace kotopal::test
