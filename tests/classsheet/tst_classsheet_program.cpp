// Screen ③ inside the whole program, as a teacher trips over it: a set merely looked at in
// the load dialog must not become the set that the next save-all offers and overwrites.
#include "app/ProgramWindows.h"
#include "classsheet/Formhozon3.h"
#include "classsheet/FrmHiper.h"
#include "classsheet/Rfiles.h"
#include "classsheet/core/ClassDataSet.h"
#include "shell/Workbench.h"
#include "tests/support/Controls.h"
#include "tests/support/Doubles.h"

#include <QApplication>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kotopal;
using kotopal::test::control;
using kotopal::test::sjis;

class TestClassSheetProgram : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lookingAtAnotherSetDoesNotRedirectTheSave();
};

void TestClassSheetProgram::lookingAtAnotherSetDoesNotRedirectTheSave()
{
    test::TestEnv env;
    const QString app = env.folder.path();
    // Two classes saved on earlier days.
    SheetContent growth{QStringList(kPupilRows, QString()), u"青木\r\n井上\r\n"_s};
    growth.remarks[1] = u"成長テストの所見"_s;
    SheetContent kumi{QStringList(kPupilRows, QString()), u"佐藤\r\n鈴木\r\n"_s};
    kumi.remarks[1] = u"組の所見"_s;
    QVERIFY(saveClassDataSet(app, u"組"_s, kumi).ok());
    QVERIFY(saveClassDataSet(app, u"成長テスト"_s, growth).ok());
    const QByteArray kumiPupil = env.folder.read(u"syoken/組1.txt"_s);
    const QByteArray kumiAll = env.folder.read(u"組main.all"_s);

    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    auto &f3 = static_cast<FrmHiper &>(bench.frmHiper());
    QVERIFY(f3.isVisible());
    env.dialogs.defaultAnswer = true;

    // Load 成長テスト.
    QTest::mouseClick(control<QPushButton>(&f3, u"Command6"), Qt::LeftButton);
    Rfiles *load = f3.loadDialog();
    QVERIFY(load && load->isVisible());
    auto choose = [](Rfiles *d, const QString &file) {
        const QList<QListWidgetItem *> items =
            control<QListWidget>(d, u"File1")->findItems(file, Qt::MatchExactly);
        if (items.isEmpty())
            return false;
        const QRect r = control<QListWidget>(d, u"File1")->visualItemRect(items.first());
        QTest::mouseClick(control<QListWidget>(d, u"File1")->viewport(), Qt::LeftButton, {},
                          r.center());
        return true;
    };
    QVERIFY(choose(load, u"成長テスト.dta"_s));
    QTest::mouseClick(control<QPushButton>(load, u"Command1"), Qt::LeftButton);
    QTRY_VERIFY(!f3.loadDialog());
    QCOMPARE(control<TextBox>(&f3, u"Text4", 1)->text(), u"成長テストの所見"_s);
    QCOMPARE(f3.windowTitle(), u"速攻 Kotopal　画面 ③   ファイル名 : 成長テスト"_s);
    QCOMPARE(env.folder.read(u"ydata.dtt"_s), sjis(u"成長テスト\r\n"_s));

    // A day's work, then a look at 組 in the load dialog and 戻る.
    control<TextBox>(&f3, u"Text4", 1)->setText(u"成長テストの所見、二学期の分。"_s);
    QTest::mouseClick(control<QPushButton>(&f3, u"Command6"), Qt::LeftButton);
    load = f3.loadDialog();
    QVERIFY(load);
    QVERIFY(choose(load, u"組.dta"_s));
    QCOMPARE(control<QLabel>(load, u"Label1")->text(), u"組"_s);
    QTest::mouseClick(control<QPushButton>(load, u"Command2"), Qt::LeftButton);
    QTRY_VERIFY(!f3.loadDialog());
    QCOMPARE(env.folder.read(u"ydata.dtt"_s), sjis(u"成長テスト\r\n"_s));
    QCOMPARE(f3.windowTitle(), u"速攻 Kotopal　画面 ③   ファイル名 : 成長テスト"_s);
    // The pupil header still names the pupils of the set on the sheet.
    QTest::mouseClick(control<TextBox>(&f3, u"Text4", 1)->viewport(), Qt::LeftButton);
    QVERIFY2(control<QLabel>(&f3, u"Label3", 2)->text().contains(u"【 井上 】"_s),
             qPrintable(control<QLabel>(&f3, u"Label3", 2)->text()));

    // 全データの保存とコピー offers the set on the sheet; Enter saves it, 組 stays whole.
    QTest::mouseClick(control<QPushButton>(&f3, u"Command4"), Qt::LeftButton);
    Formhozon3 *save = f3.saveDialog();
    QVERIFY(save && save->isVisible());
    QCOMPARE(control<QLineEdit>(save, u"Text3")->text(), u"成長テスト"_s);
    QTest::keyClick(save, Qt::Key_Return);
    QTRY_VERIFY(!f3.saveDialog());
    QCOMPARE(env.folder.read(u"syoken/成長テスト1.txt"_s),
             sjis(u"成長テストの所見、二学期の分。\r\n"_s));
    QCOMPARE(env.folder.read(u"syoken/組1.txt"_s), kumiPupil);
    QCOMPARE(env.folder.read(u"組main.all"_s), kumiAll);

    // Typing 組 on purpose: asked first, naming both, and Enter (No) writes nothing.
    QTest::mouseClick(control<QPushButton>(&f3, u"Command4"), Qt::LeftButton);
    save = f3.saveDialog();
    QVERIFY(save);
    control<QLineEdit>(save, u"Text3")->setText(u"組"_s);
    env.dialogs.clear();
    env.dialogs.answers.enqueue(false);
    QTest::keyClick(save, Qt::Key_Return);
    QCOMPARE(env.dialogs.calls.size(), 1);
    QVERIFY(env.dialogs.last()->defaultNo);
    QVERIFY(env.dialogs.last()->text.contains(u"「組」"_s));
    QVERIFY(env.dialogs.last()->text.contains(u"「成長テスト」"_s));
    QCOMPARE(env.folder.read(u"syoken/組1.txt"_s), kumiPupil);
    QVERIFY(save->isVisible());
    QTest::mouseClick(control<QPushButton>(save, u"Command2"), Qt::LeftButton);
    QTRY_VERIFY(!f3.saveDialog());

    // 新規作成: no set on the sheet, the caption shows the date, the save offers nothing.
    env.dialogs.clear();
    control<QAction>(&f3, u"mnuKESU")->trigger();
    QVERIFY(f3.windowTitle().startsWith(u"Kotopal　画面 ③  "_s));
    control<TextBox>(&f3, u"Text4", 0)->setText(u"新しいクラス"_s);
    QTest::mouseClick(control<QPushButton>(&f3, u"Command4"), Qt::LeftButton);
    save = f3.saveDialog();
    QVERIFY(save);
    QVERIFY(control<QLineEdit>(save, u"Text3")->text().isEmpty());
    QTest::mouseClick(control<QPushButton>(save, u"Command2"), Qt::LeftButton);
    QCOMPARE(env.folder.read(u"ydata.dtt"_s), sjis(u"成長テスト\r\n"_s));
}

QTEST_MAIN(TestClassSheetProgram)
#include "tst_classsheet_program.moc"
