// The class data sets last loaded or saved, first in the load dialog.
#include "classsheet/core/RecentSets.h"
#include "tests/support/core/MemorySettings.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace kotopal;

// Checks the order in which class data sets are offered and how the recent ones are remembered.
// The data rows pass through the ordering function as marker files plus recent set names, while
// the last test writes names to in-memory settings and reads them back.
class TestRecentSets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void recentSetsFirst_data();
    void recentSetsFirst();
    void rememberedNewestFirst();
};

void TestRecentSets::recentSetsFirst_data()
{
    QTest::addColumn<QStringList>("markers");
    QTest::addColumn<QStringList>("recent");
    QTest::addColumn<QStringList>("listed");
    const QStringList markers{u"1組.dta"_s, u"2組.dta"_s, u"3組.dta"_s, u"4組.dta"_s};
    QTest::newRow("none recent") << markers << QStringList() << markers;
    QTest::newRow("recent first, most recent first")
        << markers << QStringList{u"3組"_s, u"1組"_s}
        << QStringList{u"3組.dta"_s, u"1組.dta"_s, u"2組.dta"_s, u"4組.dta"_s};
    // 9組 has no marker, so it adds no entry; 4組 still moves to the front and the rest keep their
    // order.
    QTest::newRow("a recent set whose marker has gone")
        << markers << QStringList{u"9組"_s, u"4組"_s}
        << QStringList{u"4組.dta"_s, u"1組.dta"_s, u"2組.dta"_s, u"3組.dta"_s};
    // Recent names carry no extension, so "a" has to match a.DTA, and the list returns the
    // marker's spelling unchanged.
    QTest::newRow("the folder's own spelling")
        << QStringList{u"a.DTA"_s, u"b.dta"_s} << QStringList{u"a"_s}
        << QStringList{u"a.DTA"_s, u"b.dta"_s};
    QTest::newRow("a name that only begins like a set")
        << QStringList{u"1組.dta"_s, u"1組2.dta"_s} << QStringList{u"1組2"_s}
        << QStringList{u"1組2.dta"_s, u"1組.dta"_s};
}

void TestRecentSets::recentSetsFirst()
{
    QFETCH(QStringList, markers);
    QFETCH(QStringList, recent);
    QFETCH(QStringList, listed);
    // The qualification is needed: unqualified, the name finds this slot, which takes no
    // arguments.
    QCOMPARE(kotopal::recentSetsFirst(markers, recent), listed);
}

void TestRecentSets::rememberedNewestFirst()
{
    test::MemorySettings settings;
    for (const QString &set :
         {u"1組"_s, u"2組"_s, u"1組"_s, u"3組"_s, u"4組"_s, u"5組"_s, u"6組"_s})
        rememberRecentSet(settings, set);
    // The second 1組 moves the name up instead of duplicating it, so 2組 is the oldest and drops out
    // when 6組 arrives.
    QCOMPARE(readRecentSets(settings),
             (QStringList{u"6組"_s, u"5組"_s, u"4組"_s, u"3組"_s, u"1組"_s}));
    // Neither an empty name nor one with a line break may enter the list or displace 6組.
    rememberRecentSet(settings, QString());
    rememberRecentSet(settings, u"a\nb"_s);
    QCOMPARE(readRecentSets(settings).size(), kRecentSetsKept);
    QCOMPARE(readRecentSets(settings).first(), u"6組"_s);
}

QTEST_GUILESS_MAIN(TestRecentSets)
#include "tst_recentsets_core.moc"
