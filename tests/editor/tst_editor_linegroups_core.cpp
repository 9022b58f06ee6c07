// Lines grouped into paragraphs for the editor's document: which line ends part lines within
// a paragraph, which end it, and line ends cut between two pieces of text.
#include "editor/core/LineGroups.h"

#include <QStringList>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kotopal;

// Feeds pieces of text through a LineGrouper and compares the result with texts in which U+2028
// marks a line end inside a paragraph and \n one that ends it. A data row gives the pieces, the
// number of lines per paragraph and the expected text. One grouper takes all pieces of a row in
// order, so the rows also check what it remembers from one piece to the next. A separate test
// checks which characters holdsLineSeparator reports.
class TestLineGroups : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void grouped_data();
    void grouped();
    void ownLineSeparator();
};

namespace {
// The expected texts are written with "|" for U+2028.
QString joined(QString s)
{
    return s.replace(u'|', kJoinedLineBreak);
}
} // namespace

void TestLineGroups::grouped_data()
{
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<int>("perParagraph");
    QTest::addColumn<QString>("expected");
    QTest::newRow("CR LF, LF and lone CR alike")
        << QStringList{u"a\r\nb\nc\rd"_s} << 64 << joined(u"a|b|c|d"_s);
    QTest::newRow("every third ends the paragraph")
        << QStringList{u"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7"_s} << 3 << joined(u"1|2|3\n4|5|6\n7"_s);
    QTest::newRow("one line a paragraph") << QStringList{u"1\r\n2\r\n"_s} << 1 << u"1\n2\n"_s;
    QTest::newRow("the count goes on across pieces")
        << QStringList{u"1\r\n2\r\n"_s, u"3\r\n4\r\n"_s} << 3 << joined(u"1|2|3\n4|"_s);
    QTest::newRow("CR LF cut between two pieces")
        << QStringList{u"a\r"_s, u"\nb"_s} << 64 << joined(u"a|b"_s);
    QTest::newRow("CR at the end, then no LF")
        << QStringList{u"a\r"_s, u"b\r"_s, u""_s, u"c"_s} << 64 << joined(u"a|b|c"_s);
    QTest::newRow("empty lines") << QStringList{u"\r\n\r\n\n"_s} << 2 << joined(u"|\n|"_s);
    // The count starts again after U+2029, so the ends after 3 and 4 are the first and second of a
    // new paragraph and stay inside it. A count carried on would have put \n after one of them.
    QTest::newRow("a paragraph separator ends the paragraph and the count")
        << QStringList{u"1\r\n2\u20293\r\n4\r\n5"_s} << 3 << joined(u"1|2\n3|4|5"_s);
    QTest::newRow("no line end") << QStringList{u"所見の例文"_s} << 64 << u"所見の例文"_s;
    QTest::newRow("characters below CR stay") << QStringList{u"a\tb\x0B\x0C"
                                                             u"c\x01\r\nd"_s}
                                              << 64
                                              << joined(u"a\tb\x0B\x0C"
                                                        u"c\x01|d"_s);
}

void TestLineGroups::grouped()
{
    QFETCH(QStringList, pieces);
    QFETCH(int, perParagraph);
    QFETCH(QString, expected);
    LineGrouper grouper(perParagraph);
    QString out;
    for (const QString &piece : pieces)
        grouper.append(piece, out);
    QCOMPARE(out, expected);
}

void TestLineGroups::ownLineSeparator()
{
    // A U+2028 already in the text could not be told from a line end the grouper joined, while CR
    // LF and U+2029 do not have that problem.
    QVERIFY(holdsLineSeparator(u"所見\u2028例文"_s));
    QVERIFY(!holdsLineSeparator(u"所見\r\n例文\u2029"_s));
}

QTEST_APPLESS_MAIN(TestLineGroups)
#include "tst_editor_linegroups_core.moc"
