// The editor's list of recently used files: newest first, each file once, eight at most, and
// what the settings store keeps.
#include "editor/core/RecentFiles.h"
#include "tests/support/core/MemorySettings.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace kotopal;

class TestRecentFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void withRecentFile_data();
    void withRecentFile();
    void keptInTheSettings();
};

void TestRecentFiles::withRecentFile_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QStringList>("after");
    const QStringList eight{u"/d/1.txt"_s, u"/d/2.txt"_s, u"/d/3.txt"_s, u"/d/4.txt"_s,
                            u"/d/5.txt"_s, u"/d/6.txt"_s, u"/d/7.txt"_s, u"/d/8.txt"_s};
    QTest::newRow("first") << QStringList() << u"/d/所見 1.txt"_s
                           << QStringList{u"/d/所見 1.txt"_s};
    QTest::newRow("newest first") << QStringList{u"/d/a.txt"_s} << u"/d/b.txt"_s
                                  << QStringList{u"/d/b.txt"_s, u"/d/a.txt"_s};
    QTest::newRow("again: moves to the front, once")
        << QStringList{u"/d/a.txt"_s, u"/d/b.txt"_s, u"/d/c.txt"_s} << u"/d/c.txt"_s
        << QStringList{u"/d/c.txt"_s, u"/d/a.txt"_s, u"/d/b.txt"_s};
    QTest::newRow("the same file spelt otherwise")
        << QStringList{u"/d/a.txt"_s, u"/d/b.txt"_s} << u"/d/x/../b.txt"_s
        << QStringList{u"/d/b.txt"_s, u"/d/a.txt"_s};
    QTest::newRow("the ninth pushes out the oldest")
        << eight << u"/d/9.txt"_s << (QStringList{u"/d/9.txt"_s} + eight.first(7));
    QTest::newRow("a name with a line break is not kept")
        << QStringList{u"/d/a.txt"_s} << u"/d/a\nb.txt"_s << QStringList{u"/d/a.txt"_s};
    QTest::newRow("nothing") << QStringList{u"/d/a.txt"_s} << QString()
                             << QStringList{u"/d/a.txt"_s};
}

void TestRecentFiles::withRecentFile()
{
    QFETCH(QStringList, before);
    QFETCH(QString, opened);
    QFETCH(QStringList, after);
    QCOMPARE(kotopal::withRecentFile(before, opened), after);
}

void TestRecentFiles::keptInTheSettings()
{
    test::MemorySettings settings;
    QCOMPARE(readRecentFiles(settings), QStringList());
    const QStringList list{u"/home/先生/所見 3年1組.txt"_s, u"/tmp/b.txt"_s};
    writeRecentFiles(settings, list);
    QCOMPARE(settings.value(u"Kotopal"_s, u"editor"_s, u"recent"_s),
             std::optional<QString>(u"/home/先生/所見 3年1組.txt\n/tmp/b.txt"_s));
    QCOMPARE(readRecentFiles(settings), list);
    // A value edited by hand: relative names, repeats and blank lines are left out.
    settings.setValue(u"Kotopal"_s, u"editor"_s, u"recent"_s,
                      u"/a.txt\n\nrelative.txt\n/a.txt\n/b.txt\n"_s);
    QCOMPARE(readRecentFiles(settings), (QStringList{u"/a.txt"_s, u"/b.txt"_s}));
}

QTEST_GUILESS_MAIN(TestRecentFiles)
#include "tst_recentfiles_core.moc"
