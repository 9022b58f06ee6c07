// What the window tests of every folder build alike: the three real work screens (without
// the stock tools, the usage windows or the editor, which a test adds where it needs them),
// and the mouse as it drags over the text of a box.
#pragma once

#include "shell/Workbench.h"
#include "tests/support/Doubles.h"

#include <QPoint>
#include <Qt>

class QPlainTextEdit;

namespace kotopal {
class FrmHiper;
}

namespace kotopal::test {

// Factories of Form1, Form2 and FrmHiper.
Workbench::Factories threeScreens();

// The program after the start window's OK on a fresh application folder, screen ③ in front,
// with no message recorded yet: what the class screen's tests start from.
struct ClassScreenRig {
    ClassScreenRig();
    TestEnv env;
    Workbench bench;
    FrmHiper *hiper = nullptr;
};

// Where character `pos` of `box` is shown, in its viewport.
QPoint charPoint(QPlainTextEdit *box, int pos);
// Presses at character `from`, moves and releases at `to`: a drag as the mouse makes it.
void drag(QPlainTextEdit *box, int from, int to, Qt::MouseButton button = Qt::LeftButton);

} // namespace kotopal::test
