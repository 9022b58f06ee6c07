// Every window of the program, built as main builds it, opened, given the focus and then
// destroyed with the program. The program's end is where a window's controls still signal
// while their window is half gone (a text box losing the focus repaints), so this runs in CI
// under AddressSanitizer and UndefinedBehaviorSanitizer, which stop on the first fault.
#include "app/ProgramWindows.h"
#include "classsheet/Formhozon3.h"
#include "classsheet/FrmHiper.h"
#include "classsheet/Rfiles.h"
#include "classsheet/SheetWidgets.h"
#include "classsheet/frmFO.h"
#include "editor/EditorEntry.h"
#include "editor/FilePicker.h"
#include "editor/WndMain.h"
#include "examples/Form1.h"
#include "examples/Form2.h"
#include "shell/Workbench.h"
#include "stock/StockTools.h"
#include "tests/support/Controls.h"
#include "tests/support/Doubles.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kotopal;
using kotopal::test::control;

namespace {

// Every window the program can have open at once, as the user opens them. The roster import
// is modal: while it is open no other window becomes active on a desktop, so it is opened
// only where the focus is to be in it.
struct OpenProgram {
    FrmHiper *f3 = nullptr;
    Form1 *f1 = nullptr;
    Form2 *f2 = nullptr;
    QList<QPointer<QWidget>> windows;

    void openEverything(Workbench &bench, test::TestEnv &env, bool withRosterImport)
    {
        env.dialogs.defaultAnswer = true;
        f3 = static_cast<FrmHiper *>(&bench.frmHiper());
        f1 = static_cast<Form1 *>(&bench.form1());
        f2 = static_cast<Form2 *>(&bench.form2());
        windows = {f1, f2, f3};

        for (ScreenId id : {ScreenId::Form1, ScreenId::Form2, ScreenId::FrmHiper}) {
            bench.openUsageWindow(id);
            windows.append(bench.usageWindow(id));
        }
        bench.openAbout();
        windows.append(bench.aboutBox());

        // Screen ③'s dialogs: save-all, load, roster import.
        control<TextBox>(f3, u"Text4", 0)->setPlainText(u"よく頑張りました。"_s);
        f3->Command4_Click();
        windows.append(f3->saveDialog());
        f3->Command6_Click();
        windows.append(f3->loadDialog());

        // Screen ②'s export dialog needs a stock entry.
        control<TextBox>(f2, u"Text3")->setPlainText(u"進んで発言しました。"_s);
        StockTools *tools = stockToolsOf(*f2);
        tools->Command1_Click();
        tools->Command4_Click();
        windows.append(tools->exportDialog());

        // The class remark picker and the editor it opens on a class remark file.
        env.folder.write(u"3年1組main.all"_s, test::sjis(u"1番\r\nよく頑張りました。\r\n"_s));
        bench.openClassRemarkPicker();
        FilePicker *picker = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *p = qobject_cast<FilePicker *>(w))
                picker = p;
        }
        windows.append(picker);
        if (picker && control<QListWidget>(picker, u"File1")->count() > 0) {
            control<QListWidget>(picker, u"File1")->setCurrentRow(0);
            picker->Command1_Click();
        }
        windows.append(bench.openEditor());

        // Last, over everything: the modal roster import.
        if (withRosterImport) {
            control<QAction>(f3, u"mnuMEIBO")->trigger();
            windows.append(f3->rosterDialog());
        }
    }
};

} // namespace

class TestWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyWindowIsDestroyedWithTheProgram_data();
    void everyWindowIsDestroyedWithTheProgram();
};

void TestWindows::everyWindowIsDestroyedWithTheProgram_data()
{
    // Which box has the focus when the program ends: each is a text box of another window.
    QTest::addColumn<QString>("focus");
    QTest::newRow("screen ③ roster") << u"f3.Text8"_s;
    QTest::newRow("screen ③ pupil box") << u"f3.Text4(5)"_s;
    QTest::newRow("screen ③ edit box") << u"f3.Text6"_s;
    QTest::newRow("screen ① pane") << u"f1.Text1"_s;
    QTest::newRow("screen ② selected remark") << u"f2.Text3"_s;
    QTest::newRow("editor") << u"editor"_s;
    QTest::newRow("roster import, modal") << u"frmFO.txtFileName"_s;
}

void TestWindows::everyWindowIsDestroyedWithTheProgram()
{
    QFETCH(QString, focus);
    test::TestEnv env;
    OpenProgram program;
    {
        Workbench bench(env.services, programFactories());
        bench.startFromOk();
        program.openEverything(bench, env, focus.startsWith(u"frmFO."_s));
        for (const QPointer<QWidget> &w : std::as_const(program.windows))
            QVERIFY2(w, "a window did not open");
        // On a desktop the window manager maps the windows after they are shown, and gives
        // each new one the focus as it does: the focus is put in the box once they are all
        // there. (The picker has closed itself by then, having opened the editor.)
        for (const QPointer<QWidget> &w : std::as_const(program.windows)) {
            if (w && w->isVisible())
                QVERIFY2(QTest::qWaitForWindowExposed(w), qPrintable(w->objectName()));
        }

        QWidget *box = nullptr;
        if (focus == u"f3.Text8"_s)
            box = control<RosterBox>(program.f3, u"Text8");
        else if (focus == u"f3.Text4(5)"_s)
            box = control<TextBox>(program.f3, u"Text4", 5);
        else if (focus == u"f3.Text6"_s)
            box = control<TextBox>(program.f3, u"Text6");
        else if (focus == u"f1.Text1"_s)
            box = control<TextBox>(program.f1, u"Text1");
        else if (focus == u"f2.Text3"_s)
            box = control<TextBox>(program.f2, u"Text3");
        else if (focus == u"frmFO.txtFileName"_s)
            box = control<QLineEdit>(program.f3->rosterDialog(), u"txtFileName");
        else if (auto *editor = qobject_cast<WndMain *>(bench.openEditor()))
            box = control<EditorTextArea>(editor, u"rtfEdit");
        QVERIFY(box);
        QWidget *window = box->window();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        box->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(box->hasFocus());
    }
    // The program is gone, and every window with it.
    for (const QPointer<QWidget> &w : std::as_const(program.windows))
        QVERIFY(!w);
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
