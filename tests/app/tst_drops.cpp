// Files dropped on the program: a roster file dropped on screen ③'s roster box is read as
// 名簿ファイルを開く reads it, with the same checks, and a roster already there goes only
// when the teacher says so.
#include "app/ProgramWindows.h"
#include "classsheet/FrmHiper.h"
#include "classsheet/Rfiles.h"
#include "classsheet/SheetWidgets.h"
#include "shell/Workbench.h"
#include "tests/support/Controls.h"
#include "tests/support/Doubles.h"

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;
using namespace kotopal;
using kotopal::test::control;

namespace {
// Drags `files` over `target` and drops them: whether the drag was taken, and whether the
// drop was.
std::pair<bool, bool> dropFiles(QWidget *target, const QStringList &files)
{
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString &f : files)
        urls.append(QUrl::fromLocalFile(f));
    mime.setUrls(urls);
    const QPoint at(10, 10);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return {false, false};
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return {true, drop.isAccepted()};
}
} // namespace

class TestDrops : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rosterFileOnTheRosterBox_data();
    void rosterFileOnTheRosterBox();
    void severalFilesAreNotTaken();
    void markerFileOpensTheLoadDialogOnItsSet_data();
    void markerFileOpensTheLoadDialogOnItsSet();
};

void TestDrops::rosterFileOnTheRosterBox_data()
{
    QTest::addColumn<QString>("before");  // the roster box's text before the drop
    QTest::addColumn<QByteArray>("file"); // the dropped file's bytes
    QTest::addColumn<int>("answer");      // -1 no question expected, else the answer
    QTest::addColumn<QString>("after");   // the roster's first line after the drop
    QTest::addColumn<QString>("message"); // a message's text must hold this, or empty

    const QByteArray roster = test::sjis(u"山田 太郎\r\n佐藤 花子\r\n"_s);
    QTest::newRow("into an empty box") << QString() << roster << -1 << u"山田 太郎"_s << QString();
    QTest::newRow("over a roster, the teacher says no")
        << u"鈴木 一郎"_s << roster << 0 << u"鈴木 一郎"_s << QString();
    QTest::newRow("over a roster, the teacher says yes")
        << u"鈴木 一郎"_s << roster << 1 << u"山田 太郎"_s << QString();
    // What 名簿ファイルを開く refuses, the drop refuses too, and the roster stays.
    QTest::newRow("no text") << u"鈴木 一郎"_s << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                             << 1 << u"鈴木 一郎"_s << u"クラス名簿は変わっていません。"_s;
}

void TestDrops::rosterFileOnTheRosterBox()
{
    QFETCH(QString, before);
    QFETCH(QByteArray, file);
    QFETCH(int, answer);
    QFETCH(QString, after);
    QFETCH(QString, message);
    test::TestEnv env;
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    auto &f3 = static_cast<FrmHiper &>(bench.frmHiper());
    control<RosterBox>(&f3, u"Text8")->setPlainText(before);
    const QString path = env.folder.file(u"名簿 3年1組.txt"_s);
    QVERIFY(env.folder.write(u"名簿 3年1組.txt"_s, file));
    if (answer >= 0)
        env.dialogs.answers.enqueue(answer == 1);
    env.dialogs.clear();

    const auto [taken, dropped] = dropFiles(control<RosterBox>(&f3, u"Text8")->viewport(), {path});
    QVERIFY(taken);
    QVERIFY(dropped);
    QCOMPARE(f3.rosterNames().first(), after);
    const QList<test::DialogCall> &calls = env.dialogs.calls;
    const qsizetype questions =
        std::count_if(calls.begin(), calls.end(),
                      [](const test::DialogCall &c) { return c.kind == test::DialogCall::YesNo; });
    QCOMPARE(questions, answer >= 0 ? 1 : 0);
    if (answer >= 0) {
        QVERIFY(calls.first().defaultNo);
        QVERIFY(calls.first().text.contains(u"名簿 3年1組.txt"_s));
    }
    if (message.isEmpty()) {
        QCOMPARE(calls.size(), questions);
    } else {
        QVERIFY(env.dialogs.last());
        QCOMPARE(env.dialogs.last()->kind, test::DialogCall::Inform);
        QVERIFY2(env.dialogs.last()->text.contains(message), qPrintable(env.dialogs.last()->text));
        QVERIFY(env.dialogs.last()->text.contains(u"名簿 3年1組.txt"_s));
    }
    if (after == u"山田 太郎"_s)
        QCOMPARE(f3.rosterNames().at(1), u"佐藤 花子"_s);
}

// Only one file is a roster; a drag of two is not taken, and a text dragged from elsewhere is
// still typed into the box as before.
void TestDrops::severalFilesAreNotTaken()
{
    test::TestEnv env;
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    auto &f3 = static_cast<FrmHiper &>(bench.frmHiper());
    QVERIFY(env.folder.write(u"a.txt"_s, test::sjis(u"山田 太郎\r\n"_s)));
    QVERIFY(env.folder.write(u"b.txt"_s, test::sjis(u"佐藤 花子\r\n"_s)));
    const auto [taken, dropped] =
        dropFiles(control<RosterBox>(&f3, u"Text8")->viewport(),
                  {env.folder.file(u"a.txt"_s), env.folder.file(u"b.txt"_s)});
    QVERIFY(!taken);
    QVERIFY(!dropped);
    QCOMPARE(control<RosterBox>(&f3, u"Text8")->toPlainText(), QString());

    QMimeData text;
    text.setText(u"田中 次郎"_s);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(control<RosterBox>(&f3, u"Text8")->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(control<RosterBox>(&f3, u"Text8")->viewport(), &drop);
    QVERIFY(control<RosterBox>(&f3, u"Text8")->toPlainText().contains(u"田中 次郎"_s));
}

void TestDrops::markerFileOpensTheLoadDialogOnItsSet_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("inAppFolder");
    QTest::newRow("on a pupil box") << u"Text4(3)"_s << true;
    QTest::newRow("on the roster") << u"Text8"_s << true;
    QTest::newRow("on the sheet's background") << u"body"_s << true;
    QTest::newRow("from another folder") << u"Text4(3)"_s << false;
}

// A class data set's marker file dropped on screen ③: the load dialog opens with that set
// chosen, and the teacher says ＯＫ (with its own question when the sheet holds data) or 戻る.
// Nothing is typed into the box it fell on.
void TestDrops::markerFileOpensTheLoadDialogOnItsSet()
{
    QFETCH(QString, target);
    QFETCH(bool, inAppFolder);
    test::TestEnv env;
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    auto &f3 = static_cast<FrmHiper &>(bench.frmHiper());
    QVERIFY(env.folder.write(u"2組.dta"_s, test::sjis(u"2組\r\n"_s)));
    QVERIFY(env.folder.write(u"3年1組.dta"_s, test::sjis(u"3年1組\r\n"_s)));
    QTemporaryDir elsewhere;
    const QString path =
        inAppFolder ? env.folder.file(u"3年1組.dta"_s) : elsewhere.filePath(u"3年1組.dta"_s);
    if (!inAppFolder) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(test::sjis(u"3年1組\r\n"_s));
    }
    QWidget *box = target == u"body"_s    ? f3.body()
                   : target == u"Text8"_s ? control<RosterBox>(&f3, u"Text8")->viewport()
                                          : control<TextBox>(&f3, u"Text4", 3)->viewport();
    env.dialogs.clear();
    const auto [taken, dropped] = dropFiles(box, {path});
    QVERIFY(taken);
    QVERIFY(dropped);
    QCoreApplication::processEvents();
    QCOMPARE(control<TextBox>(&f3, u"Text4", 3)->toPlainText(), QString());
    QCOMPARE(control<RosterBox>(&f3, u"Text8")->toPlainText(), QString());
    if (!inAppFolder) {
        QVERIFY(!f3.loadDialog() || !f3.loadDialog()->isVisible());
        QVERIFY(env.dialogs.last());
        QVERIFY(env.dialogs.last()->text.contains(u"フォルダー"_s));
        return;
    }
    Rfiles *dialog = f3.loadDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(control<QLabel>(dialog, u"Label1")->text(), u"3年1組"_s);
    QCOMPARE(control<QListWidget>(dialog, u"File1")->currentItem()->text(), u"3年1組.dta"_s);
    QVERIFY(env.dialogs.calls.isEmpty());
}

QTEST_MAIN(TestDrops)
#include "tst_drops.moc"
