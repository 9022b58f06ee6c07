// The editor's list of recently used files: newest first, each file once, eight at most, and
// what the settings store keeps.
#include "editor/core/RecentFiles.h"
#include "tests/support/core/MemorySettings.h"

#include <QDir>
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
    // A folder at the root of the system's drive: "/d/" here, "C:/d/" on Windows, where a path
    // without its drive is not one the editor is ever given.
    const QString d = QDir::rootPath() + u"d/"_s;
    const QStringList eight{d + u"1.txt"_s, d + u"2.txt"_s, d + u"3.txt"_s, d + u"4.txt"_s,
                            d + u"5.txt"_s, d + u"6.txt"_s, d + u"7.txt"_s, d + u"8.txt"_s};
    QTest::newRow("first") << QStringList() << d + u"所見 1.txt"_s
                           << QStringList{d + u"所見 1.txt"_s};
    QTest::newRow("newest first") << QStringList{d + u"a.txt"_s} << d + u"b.txt"_s
                                  << QStringList{d + u"b.txt"_s, d + u"a.txt"_s};
    QTest::newRow("again: moves to the front, once")
        << QStringList{d + u"a.txt"_s, d + u"b.txt"_s, d + u"c.txt"_s} << d + u"c.txt"_s
        << QStringList{d + u"c.txt"_s, d + u"a.txt"_s, d + u"b.txt"_s};
    QTest::newRow("the same file spelt otherwise")
        << QStringList{d + u"a.txt"_s, d + u"b.txt"_s} << d + u"x/../b.txt"_s
        << QStringList{d + u"b.txt"_s, d + u"a.txt"_s};
    QTest::newRow("the ninth pushes out the oldest")
        << eight << d + u"9.txt"_s << (QStringList{d + u"9.txt"_s} + eight.first(7));
    QTest::newRow("a name with a line break is not kept")
        << QStringList{d + u"a.txt"_s} << d + u"a\nb.txt"_s << QStringList{d + u"a.txt"_s};
    QTest::newRow("nothing") << QStringList{d + u"a.txt"_s} << QString()
                             << QStringList{d + u"a.txt"_s};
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
