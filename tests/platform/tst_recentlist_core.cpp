// The recent-list helper the editor's recent files and the class sheet's recent sets share:
// what the store's text becomes when it is read back.
#include "platform/core/RecentList.h"
#include "tests/support/core/MemorySettings.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace kotopal;

class TestRecentList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void read_data();
    void read();
    void writtenAndReadBack();
};

namespace {
const RecentListKey kWhere{u"Kotopal"_s, u"test"_s, u"recent"_s};
}

void TestRecentList::read_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("onlyUpperCase");
    QTest::addColumn<QStringList>("read");
    QTest::newRow("nothing stored") << QString() << false << QStringList();
    QTest::newRow("one a line") << u"a\nb\nc"_s << false << QStringList{u"a"_s, u"b"_s, u"c"_s};
    QTest::newRow("blank lines and repeats")
        << u"a\n\nb\na\n\n"_s << false << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("no more than kept")
        << u"a\nb\nc\nd\ne"_s << false << QStringList{u"a"_s, u"b"_s, u"c"_s};
    // Refused lines take no room: the three kept are the first three accepted.
    QTest::newRow("refused lines left out")
        << u"a\nB\nc\nD\nE\nF\nG"_s << true << QStringList{u"B"_s, u"D"_s, u"E"_s};
}

void TestRecentList::read()
{
    QFETCH(QString, stored);
    QFETCH(bool, onlyUpperCase);
    QFETCH(QStringList, read);
    test::MemorySettings settings;
    if (!stored.isNull())
        settings.setValue(kWhere.application, kWhere.section, kWhere.key, stored);
    const auto upper = [](const QString &line) { return line == line.toUpper(); };
    QCOMPARE(readRecentList(settings, kWhere, 3,
                            onlyUpperCase ? std::function<bool(const QString &)>(upper) : nullptr),
             read);
}

// What the newest-first insertion makes of a list survives the store unchanged.
void TestRecentList::writtenAndReadBack()
{
    test::MemorySettings settings;
    QStringList list;
    for (const QString &e : {u"a"_s, u"b"_s, u"a"_s, u"c"_s, u"d"_s})
        list = withRecentEntry(list, e, 3);
    QCOMPARE(list, (QStringList{u"d"_s, u"c"_s, u"a"_s}));
    QVERIFY(writeRecentList(settings, kWhere, list));
    QCOMPARE(settings.value(kWhere.application, kWhere.section, kWhere.key),
             std::optional<QString>(u"d\nc\na"_s));
    QCOMPARE(readRecentList(settings, kWhere, 3), list);
    // Compared case-blind, "A" replaces "a" at the front.
    const SameEntry caseBlind = [](const QString &x, const QString &y) {
        return x.compare(y, Qt::CaseInsensitive) == 0;
    };
    QCOMPARE(withRecentEntry(list, u"A"_s, 3, caseBlind), (QStringList{u"A"_s, u"d"_s, u"c"_s}));
}

QTEST_GUILESS_MAIN(TestRecentList)
#include "tst_recentlist_core.moc"
