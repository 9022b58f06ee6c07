// The typical remark from start to finish: start, pick 国語 and 読む on screen ①, drag two
// sentences, switch to ③, copy to pupils 3 and 17, save the class, load it again on a later
// day and open the whole-class text in the editor.
#include "app/ProgramWindows.h"
#include "classsheet/Formhozon3.h"
#include "classsheet/FrmHiper.h"
#include "classsheet/Rfiles.h"
#include "classsheet/SheetWidgets.h"
#include "editor/EditorEntry.h"
#include "editor/EditorTextArea.h"
#include "editor/FilePicker.h"
#include "editor/WndMain.h"
#include "examples/Form1.h"
#include "examples/Form2.h"
#include "help/UsageWindow.h"
#include "platform/core/TextFile.h"
#include "shell/Workbench.h"
#include "stock/StockTools.h"
#include "tests/support/Controls.h"
#include "tests/support/Doubles.h"
#include "tests/support/ProgramRig.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kotopal;
using kotopal::test::control;

namespace {

using test::drag;

// Fills the test folder's Data with the .dat files from the source tree, which screen ① reads its
// examples from. Results of the copies are not looked at here; the check that x13.dat can be read
// is what notices a missing one.
void copyDeliveredExamples(const test::TempAppFolder &folder)
{
    const QDir from(QStringLiteral(KOTOPAL_SOURCE_DIR "/data/Data"));
    for (const QString &name : from.entryList({u"*.dat"_s}, QDir::Files))
        QFile::copy(from.filePath(name), folder.file(u"Data/"_s + name));
}

} // namespace

// One slot holds the whole story because each step works on what the step before left behind: the
// dragged remark, the stamped boxes, the saved files.
class TestEndToEnd : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typicalRemark();
};

// Runs the program twice on one TestEnv. The first Workbench is gone before the second is built,
// so what the second run shows came through what the environment keeps, not through living
// widgets.
void TestEndToEnd::typicalRemark()
{
    test::TestEnv env;
    copyDeliveredExamples(env.folder);
    // Declared outside the first run's block, since they are compared again after its windows are
    // destroyed.
    QString savedSheetPupil3, savedSheetPupil17, remark;
    {
        Workbench bench(env.services, programFactories());
        bench.startFromOk();
        auto &f3 = static_cast<FrmHiper &>(bench.frmHiper());
        QVERIFY(f3.isVisible());

        // Screen ①: 国語, then 読む fills the pane with x13.dat.
        control<QPushButton>(&f3, u"Command2")->click();
        auto &f1 = static_cast<Form1 &>(bench.form1());
        QVERIFY(f1.isVisible());
        QTest::mouseClick(control<PictureButton>(&f1, u"Image1", 0), Qt::LeftButton);
        QTest::mouseClick(control<PictureButton>(&f1, u"Image2", 2), Qt::LeftButton);
        const Result<JoinedText> x13 = readJoinedText(env.folder.file(u"Data/x13.dat"_s));
        QVERIFY(x13.ok());
        // The file's text goes through toWidgetText before the comparison, because the box holds
        // it in the widget's form, with lines parted by a bare newline.
        QCOMPARE(control<TextBox>(&f1, u"Text1")->text(), toWidgetText(x13->text));

        // Two drags over the first two sentences (lines) compose the remark.
        const QStringList lines = control<TextBox>(&f1, u"Text1")->text().split(u'\n');
        QVERIFY(lines.size() > 2);
        // Offsets count characters in the whole pane. With a first line of 12 characters the first
        // drag covers 0 to 12, the newline sits at 12, and the second drag starts at 13.
        const int firstEnd = int(lines[0].size());
        const int secondStart = firstEnd + 1;
        const int secondEnd = secondStart + int(lines[1].size());
        drag(control<TextBox>(&f1, u"Text1"), 0, firstEnd);
        drag(control<TextBox>(&f1, u"Text1"), secondStart, secondEnd);
        // No newline between the two sentences: it lies between the drags, so neither picks it up.
        remark = lines[0] + lines[1];
        QCOMPARE(control<TextBox>(&f1, u"Text3")->text(), remark);
        QVERIFY(control<QPushButton>(&f1, u"Command3")->isEnabled());

        // Screen ③: the remark came along; copy it to pupils 3 and 17 with the date.
        control<QPushButton>(&f1, u"Command6")->click();
        QVERIFY(f3.isVisible());
        QCOMPARE(control<TextBox>(&f3, u"Text3")->text(), remark);
        control<QCheckBox>(&f3, u"Check2")->setChecked(true);
        // Box indexes start at 0, so 2 is pupil 3 and 16 is pupil 17.
        control<QCheckBox>(&f3, u"Check1", 2)->setChecked(true);
        control<QCheckBox>(&f3, u"Check1", 16)->setChecked(true);
        env.dialogs.clear();
        f3.Command1_Click();
        // The stamp is two-digit year, month and day, put directly before the remark.
        const QString stamped = u"(09/03/05)"_s + remark;
        QCOMPARE(control<TextBox>(&f3, u"Text4", 2)->text(), stamped);
        QCOMPARE(control<TextBox>(&f3, u"Text4", 16)->text(), stamped);
        // Pupil 4 was not ticked; a copy that strayed to the neighbouring row would show here.
        QVERIFY(control<TextBox>(&f3, u"Text4", 3)->text().isEmpty());
        QCOMPARE(env.clipboard.content, stamped);
        // The copy empties the composition box on all three screens, not just on the one where the
        // button was pressed.
        for (ScreenId id : {ScreenId::Form1, ScreenId::Form2, ScreenId::FrmHiper})
            QVERIFY(control<TextBox>(&bench.screen(id), u"Text3")->text().isEmpty());
        // The timer's handler is called by hand, so the test need not wait; after five calls the
        // ticks are gone.
        for (int tick = 0; tick < 5; ++tick)
            f3.Timer1_Timer();
        QVERIFY(!control<QCheckBox>(&f3, u"Check1", 2)->isChecked());
        QVERIFY(!control<QCheckBox>(&f3, u"Check1", 16)->isChecked());

        // Save the whole class as 「3年1組」.
        control<RosterBox>(&f3, u"Text8")->setPlainText(u"青木 一郎\n井上 花子\n上田 健太"_s);
        // Set before the save starts, so a question asked on the way is answered yes.
        env.dialogs.defaultAnswer = true;
        f3.Command4_Click();
        QVERIFY(f3.saveDialog());
        // The typed name becomes the stem of the set's files, such as 3年1組.dta and 3年1組main.all.
        control<QLineEdit>(f3.saveDialog(), u"Text3")->setText(u"3年1組"_s);
        f3.saveDialog()->Command1_Click();
        QVERIFY(env.folder.exists(u"3年1組.dta"_s));
        QVERIFY(env.folder.exists(u"3年1組main.all"_s));
        QVERIFY(env.folder.exists(u"ydata.dtt"_s));
        QVERIFY(env.clipboard.content.contains(stamped));
        savedSheetPupil3 = control<TextBox>(&f3, u"Text4", 2)->text();
        savedSheetPupil17 = control<TextBox>(&f3, u"Text4", 16)->text();

        env.dialogs.defaultAnswer = true;
        // Ends by the exit command. A run that merely vanishes can be offered back from its
        // recovery file at the next start, and the sheet would then be filled without the load.
        bench.exitCommand(ScreenId::FrmHiper);
    }

    // A later day: a new run, the reminder, the load, and the whole-class text in the editor.
    env.clock.set(QDateTime(QDate(2009, 3, 9), QTime(8, 30)));
    // Drops the first run's calls, so that calls[0] below is the first dialog of the new start.
    env.dialogs.clear();
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    QVERIFY(!env.dialogs.calls.isEmpty());
    QCOMPARE(env.dialogs.calls[0].title, u"ご注意！"_s);
    auto &f3 = static_cast<FrmHiper &>(bench.frmHiper());
    // Empty before the load, which proves that the texts compared afterwards were read from the
    // saved set.
    QVERIFY(control<TextBox>(&f3, u"Text4", 2)->text().isEmpty());
    f3.Command6_Click();
    QVERIFY(f3.loadDialog());
    Rfiles *load = f3.loadDialog();
    const auto found =
        control<QListWidget>(load, u"File1")->findItems(u"3年1組.dta"_s, Qt::MatchFixedString);
    QCOMPARE(found.size(), 1);
    load->File1_Click(control<QListWidget>(load, u"File1")->row(found[0]));
    load->Command1_Click();
    QCOMPARE(bench.state().currentSetName, u"3年1組"_s);
    QCOMPARE(control<TextBox>(&f3, u"Text4", 2)->text(), savedSheetPupil3);
    QCOMPARE(control<TextBox>(&f3, u"Text4", 16)->text(), savedSheetPupil17);
    QCOMPARE(control<RosterBox>(&f3, u"Text8")->toPlainText(),
             u"青木 一郎\n井上 花子\n上田 健太"_s);
    QVERIFY(f3.windowTitle().endsWith(u"3年1組"_s));

    bench.openClassRemarkPicker();
    FilePicker *picker = nullptr;
    // The picker is looked up among the top-level windows; the visibility test passes over a
    // hidden one.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *p = qobject_cast<FilePicker *>(w); p && p->isVisible())
            picker = p;
    }
    QVERIFY(picker);
    const auto all = control<QListWidget>(picker, u"File1")
                         ->findItems(u"3年1組main.all"_s, Qt::MatchFixedString);
    QCOMPARE(all.size(), 1);
    control<QListWidget>(picker, u"File1")->setCurrentItem(all[0]);
    // Choosing the row already sets the path in the shared state, before the button is pressed.
    QCOMPARE(QFileInfo(bench.state().viewerFilePath).fileName(), u"3年1組main.all"_s);
    picker->Command1_Click();
    auto *editor = qobject_cast<WndMain *>(bench.openEditor());
    QVERIFY(editor);
    const QString shown = control<EditorTextArea>(editor, u"rtfEdit")->toPlainText();
    QVERIFY2(shown.contains(u"(09/03/05)"_s + remark), qPrintable(shown.left(300)));
    // Either the first pupil's name or pupil 3's number is enough.
    QVERIFY(shown.contains(u"青木 一郎"_s) || shown.contains(u"3番"_s));
}

// Creates the QApplication that widgets need, then runs the slots. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
