// The shared rig of the window tests.
#include "tests/support/ProgramRig.h"

#include "classsheet/FrmHiper.h"
#include "examples/Form1.h"
#include "examples/Form2.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

namespace kotopal::test {

// Brings up a workbench with real screens on test services and imitates mouse selection in its
// text boxes. The rig starts the program first, then fetches the class screen, and last drops the
// dialogs recorded on the way.
ClassScreenRig::ClassScreenRig() : bench(env.services, threeScreens())
{
    bench.startFromOk();
    // The unchecked cast holds because threeScreens() builds this screen as a FrmHiper.
    hiper = static_cast<FrmHiper *>(&bench.frmHiper());
    env.dialogs.clear();
}

Workbench::Factories threeScreens()
{
    Workbench::Factories f;
    f.form1 = [](Workbench &b) -> ExampleScreen * { return new Form1(b); };
    f.form2 = [](Workbench &b) -> ExampleScreen * { return new Form2(b); };
    f.frmHiper = [](Workbench &b) -> WorkScreen * { return new FrmHiper(b); };
    return f;
}

QPoint charPoint(QPlainTextEdit *box, int pos)
{
    QTextCursor c(box->document());
    c.setPosition(pos);
    return box->cursorRect(c).center();
}

void drag(QPlainTextEdit *box, int from, int to, Qt::MouseButton button)
{
    QWidget *vp = box->viewport();
    QTest::mousePress(vp, button, {}, charPoint(box, from));
    // The stop halfway, at 5 for a drag from 2 to 9, makes the selection grow in steps.
    QTest::mouseMove(vp, charPoint(box, (from + to) / 2));
    QTest::mouseMove(vp, charPoint(box, to));
    QTest::mouseRelease(vp, button, {}, charPoint(box, to));
}

} // namespace kotopal::test
