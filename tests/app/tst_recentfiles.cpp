// 最近使ったファイル in the editor: a file opened or saved is offered again, in the next
// session too, opens from the menu, and one that has gone is said and taken off the list.
#include "app/ProgramWindows.h"
#include "classsheet/FrmHiper.h"
#include "classsheet/Rfiles.h"
#include "editor/WndMain.h"
#include "shell/Workbench.h"
#include "tests/support/Controls.h"
#include "tests/support/Doubles.h"

#include <QMenu>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kotopal;
using kotopal::test::control;

namespace {
QList<QAction *> recentItems(WndMain &w)
{
    Q_EMIT control<QMenu>(&w, u"mnuFileRecent")->aboutToShow();
    QList<QAction *> items;
    for (QAction *a : control<QMenu>(&w, u"mnuFileRecent")->actions()) {
        if (a->objectName() == u"mnuFileRecentItem"_s)
            items.append(a);
    }
    return items;
}
} // namespace

class TestRecentFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void offeredAgainAndOpened();
    void loadDialogListsTheLastSetsFirst();
};

void TestRecentFiles::offeredAgainAndOpened()
{
    test::TestEnv env;
    QVERIFY(env.folder.write(u"所見 1組.txt"_s, test::sjis(u"よく頑張りました。\r\n"_s)));
    QVERIFY(env.folder.write(u"b.txt"_s, test::sjis(u"二つ目\r\n"_s)));
    const QString first = env.folder.file(u"所見 1組.txt"_s);
    const QString second = env.folder.file(u"b.txt"_s);
    {
        WndMain w(env.services);
        QCOMPARE(recentItems(w).size(), 0);
        QVERIFY(w.OpenTextFile(first, false));
        QVERIFY(w.SaveTextFile(second, false));
        const QList<QAction *> items = recentItems(w);
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0]->data().toString(), QFileInfo(second).absoluteFilePath());
        QCOMPARE(items[1]->data().toString(), QFileInfo(first).absoluteFilePath());
        QVERIFY(items[1]->text().startsWith(u"&2 所見 1組.txt"_s));
    }
    // The next session: the list is still there, and its item opens the file.
    WndMain w(env.services);
    QList<QAction *> items = recentItems(w);
    QCOMPARE(items.size(), 2);
    items[1]->trigger();
    QCOMPARE(QFileInfo(w.CurrentPath()).absoluteFilePath(), QFileInfo(first).absoluteFilePath());
    QVERIFY(
        control<EditorTextArea>(&w, u"rtfEdit")->toPlainText().startsWith(u"よく頑張りました。"_s));
    QCOMPARE(recentItems(w)[0]->data().toString(), QFileInfo(first).absoluteFilePath());

    // A file that has gone: said, and off the list.
    QVERIFY(QFile::remove(second));
    env.dialogs.clear();
    items = recentItems(w);
    QCOMPARE(items.size(), 2);
    items[1]->trigger();
    QVERIFY(env.dialogs.last());
    QVERIFY(env.dialogs.last()->text.contains(u"b.txt"_s));
    QCOMPARE(recentItems(w).size(), 1);
}

// 作成データの読み込み lists the sets last loaded or saved first, the others by name after them.
void TestRecentFiles::loadDialogListsTheLastSetsFirst()
{
    test::TestEnv env;
    for (const QString &set : {u"1組"_s, u"2組"_s, u"3組"_s})
        QVERIFY(env.folder.write(set + u".dta"_s, test::sjis(set + u"\r\n"_s)));
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    auto &f3 = static_cast<FrmHiper &>(bench.frmHiper());
    const auto listed = [&f3] {
        f3.Command6_Click();
        QStringList names;
        for (int i = 0; i < control<QListWidget>(f3.loadDialog(), u"File1")->count(); ++i)
            names.append(control<QListWidget>(f3.loadDialog(), u"File1")->item(i)->text());
        f3.loadDialog()->Command2_Click();
        return names;
    };
    QCOMPARE(listed(), (QStringList{u"1組.dta"_s, u"2組.dta"_s, u"3組.dta"_s}));
    f3.showLoadedSet(u"3組"_s, SheetContent{});
    QCOMPARE(listed(), (QStringList{u"3組.dta"_s, u"1組.dta"_s, u"2組.dta"_s}));
    f3.sheetSavedAs(u"2組"_s, f3.classContent());
    QCOMPARE(listed(), (QStringList{u"2組.dta"_s, u"3組.dta"_s, u"1組.dta"_s}));
}

QTEST_MAIN(TestRecentFiles)
#include "tst_recentfiles.moc"
