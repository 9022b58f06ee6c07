// Stock entries, the current-sentence search, the hint rotation and the export file,
// without any window.
#include "stock/core/Hints.h"
#include "stock/core/Messages.h"
#include "stock/core/RemarkStock.h"
#include "stock/core/StockExport.h"
#include "tests/support/core/TempAppFolder.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kotopal;
using kotopal::test::sjis;
using kotopal::test::TempAppFolder;

// A slot whose name ends in _data fills the table for the slot it is named after, which Qt Test
// then runs once per row. A QFETCH must use the column's name and the very type it was added with.
// The tests that write files each build their own TempAppFolder, so none of them depends on what
// another left behind.
class TestStockCore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void entry_data();
    void entry();
    void search_data();
    void search();
    void rotationFollowsTheTable();
    void rotationOutsideTheTable_data();
    void rotationOutsideTheTable();
    void tipsAreTheDesignsTexts();
    void exportName_data();
    void exportName();
    void exportPathTypedByTheUser();
    void stockAfterExport_data();
    void stockAfterExport();
    void twoExportsOnOneDayAppendTwoBlocks();
    void exportKeepsQuotesAndReportsUnmappable();
    void exportIntoMissingFolderFails();
    void exportLeavesReadOnlyFileAlone();
};

void TestStockCore::entry_data()
{
    QTest::addColumn<qint64>("counter");
    QTest::addColumn<QString>("remark");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one line") << qint64(1) << u"よく頑張りました。"_s
                              << u"1-よく頑張りました。\r\n\r\n"_s;
    // The remark's own last line break is kept and the entry's two are added after it, so three CR
    // LF follow 二行目.
    QTest::newRow("widget line breaks become CR LF")
        << qint64(2) << u"一行目\n二行目\n"_s << u"2-一行目\r\n二行目\r\n\r\n\r\n"_s;
    // A plain replacement of "\n" by "\r\n" would turn this into "\r\r\n".
    QTest::newRow("CR LF kept as it is") << qint64(3) << u"A\r\nB"_s << u"3-A\r\nB\r\n\r\n"_s;
    // 32768 is one more than a signed 16-bit counter can hold; wrapped, the entry would begin with
    // -32768.
    QTest::newRow("past 16 bits, no wrap") << qint64(32768) << u"C"_s << u"32768-C\r\n\r\n"_s;
    // The leading space is the ideographic one, which QString::trimmed() would remove too, so the
    // remark must not be trimmed on its way into the entry.
    QTest::newRow("leading spaces of the remark kept")
        << qint64(10) << u"　全角で始まる"_s << u"10-　全角で始まる\r\n\r\n"_s;
}

void TestStockCore::entry()
{
    QFETCH(qint64, counter);
    QFETCH(QString, remark);
    QFETCH(QString, expected);
    QCOMPARE(stockEntry(counter, remark), expected);
}

void TestStockCore::search_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("buffer");
    QTest::addColumn<qsizetype>("position");
    QTest::newRow("first of two occurrences")
        << u"元気です。明るく元気です。"_s << u"元気です。"_s << qsizetype(0);
    // Positions count from 0 in QChar units: 明, る, く and 、 take 0 to 3, so 元 is at 4.
    QTest::newRow("in the middle") << u"明るく、元気です。"_s << u"元気"_s << qsizetype(4);
    QTest::newRow("edited by hand")
        << u"明るく、元気でした。"_s << u"元気です。"_s << qsizetype(-1);
    // An empty buffer counts as found at 0, so a result of 0 alone does not prove that a sentence
    // was there.
    QTest::newRow("empty buffer at the start") << u"明るい。"_s << QString() << qsizetype(0);
    // Full-width and ASCII letters are different characters, and the search does not fold one into
    // the other.
    QTest::newRow("width-sensitive") << u"ＡＢＣの学習"_s << u"ABC"_s << qsizetype(-1);
    QTest::newRow("case-sensitive") << u"abc and ABC"_s << u"ABC"_s << qsizetype(8);
    QTest::newRow("across a line break") << u"前の文\n次の文"_s << u"文\n次"_s << qsizetype(2);
    // 40000 does not fit a signed 16-bit position; it would come out as -25536 and look like a
    // miss.
    QTest::newRow("beyond 16-bit positions")
        << QString(40000, u'あ') + u"目印"_s << u"目印"_s << qsizetype(40000);
}

void TestStockCore::search()
{
    QFETCH(QString, box);
    QFETCH(QString, buffer);
    QFETCH(qsizetype, position);
    QCOMPARE(findCurrentSentence(box, buffer), position);
}

void TestStockCore::rotationFollowsTheTable()
{
    for (int topic = 0; topic < kHintTopics; ++topic) {
        int step = 0;
        QStringList shown;
        // The caller holds the step: each tick's nextStep goes into the next call. Two rounds from
        // step 0 also cover the return from the last step to the first.
        for (int tick = 0; tick < 2 * kHintSteps; ++tick) {
            const HintTick t = hintTick(topic, step);
            QVERIFY(t.show);
            QVERIFY(!t.text.isEmpty());
            shown.append(t.text);
            step = t.nextStep;
        }
        // Six different tips, then the same six again.
        QCOMPARE(QSet<QString>(shown.begin(), shown.begin() + kHintSteps).size(), kHintSteps);
        QCOMPARE(shown.mid(kHintSteps), shown.mid(0, kHintSteps));
        // A tick shows the tip of the step it is given, not of the one it moves to.
        QCOMPARE(shown.first(), hintText(topic, 0));
    }
}

void TestStockCore::rotationOutsideTheTable_data()
{
    QTest::addColumn<int>("topic");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("nextStep");
    QTest::newRow("topic below") << -1 << 2 << 2;
    // Topics run from 0 to 9 and steps from 0 to 5, so 10 here and 6 in the next row are each the
    // first value past the end.
    QTest::newRow("topic above") << 10 << 5 << 5;
    QTest::newRow("step above") << 3 << 6 << 6;
    QTest::newRow("step below") << 3 << -1 << -1;
}

void TestStockCore::rotationOutsideTheTable()
{
    QFETCH(int, topic);
    QFETCH(int, step);
    QFETCH(int, nextStep);
    const HintTick t = hintTick(topic, step);
    QVERIFY(!t.show);
    QVERIFY(t.text.isEmpty());
    // A step outside the table comes back as it was, neither clamped nor reset: 6 stays 6.
    QCOMPARE(t.nextStep, nextStep);
}

void TestStockCore::tipsAreTheDesignsTexts()
{
    // The rotation test asks only that tips are filled and differ, so the wording itself is
    // compared here.
    QCOMPARE(
        hintText(0, 0),
        u"音読はがんばって練習していませんでしたか。すらすら読めなくても努力している子は褒めてあげたいですね。"_s);
    // Half-width punctuation and the trailing space belong to the text.
    QCOMPARE(
        hintText(4, 1),
        u"落ち葉や木の実など身近にある自然物などを使って遊ぶ物を作ったり , 遊び方を工夫したりしていませんでしたか｡ "_s);
    // Topic 9, step 5 is the last cell of the table, as 0, 0 above is the first; together they pin
    // both ends.
    QCOMPARE(
        hintText(9, 5),
        u"素直な性格で、友達とけんかすることもなく、何事にも意欲的に取り組みませんでしたか。"_s);
    QCOMPARE(
        hintText(8, 5),
        u"バスケットやサッカーなどのボール運動でよくボールを持っている（ゲームでの中心的存在）子はいませんでしたか。"_s);
}

void TestStockCore::exportName_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("name");
    QTest::newRow("no leading zeros") << QDate(2008, 8, 18) << u"所見2008年8月18日"_s;
    QTest::newRow("single digits") << QDate(2009, 3, 5) << u"所見2009年3月5日"_s;
    QTest::newRow("two-digit month") << QDate(2010, 12, 1) << u"所見2010年12月1日"_s;
}

void TestStockCore::exportName()
{
    QFETCH(QDate, date);
    QFETCH(QString, name);
    QCOMPARE(exportBaseName(date), name);
    // The proposed path may carry the platform's own separators, so it is brought to "/" before
    // the comparison.
    const QString path = QDir::fromNativeSeparators(proposedExportPath(u"/apps/kotopal"_s, date));
    QCOMPARE(path, u"/apps/kotopal/"_s + name + u".txt"_s);
}

void TestStockCore::exportPathTypedByTheUser()
{
    QCOMPARE(resolveExportPath(u"/apps/kotopal"_s, u"メモ.txt"_s), u"/apps/kotopal/メモ.txt"_s);
    QCOMPARE(resolveExportPath(u"/apps/kotopal"_s, u"/home/t/所見.txt"_s), u"/home/t/所見.txt"_s);
    // Nothing typed stays an empty path; joined to the folder it would name the folder itself.
    QCOMPARE(resolveExportPath(u"/apps/kotopal"_s, QString()), QString());
}

void TestStockCore::stockAfterExport_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("exported");
    QTest::addColumn<QString>("kept");
    // These entries end in "\n", as the widget gives them, not in the CR LF that stockEntry
    // writes.
    const QString e1 = u"1-A\n\n"_s, e2 = u"2-B\n二行目\n\n"_s, e3 = u"3-C\n\n"_s;
    QTest::newRow("unchanged since the dialog opened") << e1 + e2 << e1 + e2 << QString();
    QTest::newRow("copied while the dialog stood open") << e1 + e2 + e3 << e1 + e2 << e3;
    // The two texts need not start alike: the expected values fit removing the longest end of the
    // exported text with which the current stock begins. Here that is e2, in the next row e2 again
    // with e3 left over, and in the row after that nothing, so e3 stays whole.
    QTest::newRow("other stock held only the last entries") << e2 << e1 + e2 << QString();
    QTest::newRow("other stock, last entries and a new one") << e2 + e3 << e1 + e2 << e3;
    QTest::newRow("emptied meanwhile, then a new entry") << e3 << e1 + e2 << e3;
    QTest::newRow("empty stock") << QString() << e1 << QString();
    // A blank line also ends an entry, so cutting the stock at blank lines would split this remark
    // and could leave "B" behind.
    QTest::newRow("remark with a blank line inside")
        << u"1-A\n\nB\n\n2-C\n\n"_s << u"1-A\n\nB\n\n"_s << u"2-C\n\n"_s;
}

void TestStockCore::stockAfterExport()
{
    QFETCH(QString, current);
    QFETCH(QString, exported);
    QFETCH(QString, kept);
    // The namespace is needed: inside the class the bare name finds this slot, which takes no
    // arguments.
    QCOMPARE(kotopal::stockAfterExport(current, exported), kept);
}

void TestStockCore::twoExportsOnOneDayAppendTwoBlocks()
{
    TempAppFolder folder;
    const QString path = proposedExportPath(folder.path(), QDate(2008, 8, 18));
    const QString stock = stockEntry(1, u"A"_s) + stockEntry(2, u"B"_s);
    QVERIFY(appendStockExport(path, stock).ok());
    // One export is one block: a quote, the entries, a quote and CR LF. The quotes enclose the
    // whole stock, not each entry.
    QCOMPARE(folder.read(u"所見2008年8月18日.txt"_s), QByteArray("\"1-A\r\n\r\n2-B\r\n\r\n\"\r\n"));
    // The stock as the widget shows it ("\n" line ends) gives the same bytes.
    QVERIFY(appendStockExport(path, u"3-国語\n二行目\n\n"_s).ok());
    // The second block follows the first directly, and the bytes already in the file stay as they
    // were.
    QCOMPARE(folder.read(u"所見2008年8月18日.txt"_s), QByteArray("\"1-A\r\n\r\n2-B\r\n\r\n\"\r\n")
                                                          + "\"3-" + sjis(u"国語"_s) + "\r\n"
                                                          + sjis(u"二行目"_s) + "\r\n\r\n\"\r\n");
}

void TestStockCore::exportKeepsQuotesAndReportsUnmappable()
{
    TempAppFolder folder;
    const QString stock = u"1-「\"引用\"」①😀\n\n"_s;
    const QList<char32_t> bad = exportUnmappable(stock);
    // The emoji takes two QChars but is reported as one code point. The circled digit is not
    // listed, as the file's encoding has it.
    QCOMPARE(bad, QList<char32_t>{U'😀'});
    const QString question =
        messages::stock::unmappableExportQuestion(folder.file(u"a.txt"_s), bad);
    QVERIFY(question.contains(u"😀"_s));
    QVERIFY(question.contains(u"a.txt"_s));
    QVERIFY(appendStockExport(folder.file(u"a.txt"_s), stock).ok());
    // Quotes inside the remark are neither doubled nor escaped, and the emoji becomes a single
    // "?", not one for each half of its surrogate pair.
    QCOMPARE(folder.read(u"a.txt"_s), "\"1-" + sjis(u"「"_s) + "\"" + sjis(u"引用"_s) + "\""
                                          + sjis(u"」①"_s) + "?\r\n\r\n\"\r\n");
}

void TestStockCore::exportIntoMissingFolderFails()
{
    TempAppFolder folder;
    // The folder ない does not exist, and the export must fail rather than create it.
    const QString path = folder.file(u"ない/所見.txt"_s);
    const Result<> r = appendStockExport(path, u"1-A\n\n"_s);
    QVERIFY(!r.ok());
    QCOMPARE(r.error().path, path);
    QVERIFY(!r.error().reason.isEmpty());
    QVERIFY(!QFile::exists(path));
    QVERIFY(!appendStockExport(QString(), u"1-A\n\n"_s).ok());
}

void TestStockCore::exportLeavesReadOnlyFileAlone()
{
    TempAppFolder folder;
    QVERIFY(folder.write(u"old.txt"_s, "\"1-X\r\n\r\n\"\r\n"));
    const QString path = folder.file(u"old.txt"_s);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser);
    const Result<> r = appendStockExport(path, u"2-Y\n\n"_s);
    // Write permission is given back before the checks, because a failing QVERIFY leaves the
    // function at once and the file would stay read-only.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QVERIFY(!r.ok());
    QVERIFY(!r.error().reason.isEmpty());
    QCOMPARE(folder.read(u"old.txt"_s), QByteArray("\"1-X\r\n\r\n\"\r\n"));
}

// The guiless main creates a QCoreApplication only, so no widget can be built in these tests.
QTEST_GUILESS_MAIN(TestStockCore)
#include "tst_stock_core.moc"
