// Where the complete characters of a block of bytes end, for every encoding the loader reads
// in blocks: what is after that point waits for the next block.
#include "editor/core/CharacterBoundaries.h"
#include "tests/editor/CoreRig.h"

#include <QTest>

using namespace kotopal;
using kotopal::test::hex;

class TestCharacterBoundaries : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void completePrefix_data();
    void completePrefix();
    void jisStateCarriesOver();
};

void TestCharacterBoundaries::completePrefix_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("complete");

    // Shift-JIS: a lead byte at the end waits; a second byte that looks like a lead does not.
    QTest::newRow("932 whole") << 932 << hex("93fa967b") << qsizetype(4);
    QTest::newRow("932 cut lead") << 932 << hex("93fa96") << qsizetype(2);
    QTest::newRow("932 pair whose second byte is a lead byte")
        << 932 << hex("61889f") << qsizetype(3);
    QTest::newRow("932 lead-like second byte") << 932 << hex("8ae0") << qsizetype(2);
    QTest::newRow("932 half-width kana") << 932 << hex("b1b2") << qsizetype(2);
    QTest::newRow("932 ASCII resync") << 932 << hex("81815c41e0") << qsizetype(4);
    // EUC-JP: two bytes, three after 8F, two after 8E.
    QTest::newRow("51932 whole") << 51932 << hex("c6fccbdc") << qsizetype(4);
    QTest::newRow("51932 cut") << 51932 << hex("c6fccb") << qsizetype(2);
    QTest::newRow("51932 cut JIS X 0212") << 51932 << hex("618ff4") << qsizetype(1);
    QTest::newRow("51932 whole JIS X 0212") << 51932 << hex("8ff4fb") << qsizetype(3);
    QTest::newRow("51932 cut kana") << 51932 << hex("8e") << qsizetype(0);
    // UTF-8: a lead whose continuation bytes have not all come waits with them.
    QTest::newRow("65001 whole") << 65001 << hex("e697a5") << qsizetype(3);
    QTest::newRow("65001 two of three") << 65001 << hex("61e697") << qsizetype(1);
    QTest::newRow("65001 three of four") << 65001 << hex("f09f98") << qsizetype(0);
    QTest::newRow("65001 stray continuation") << 65001 << hex("6180") << qsizetype(2);
    // UTF-16: an odd byte, and a high surrogate without its low half.
    QTest::newRow("1200 odd byte") << 1200 << hex("e56500") << qsizetype(2);
    QTest::newRow("1200 high surrogate") << 1200 << hex("610000d8") << qsizetype(2);
    QTest::newRow("1200 pair") << 1200 << hex("3dd800de") << qsizetype(4);
    QTest::newRow("1201 high surrogate") << 1201 << hex("0061d83d") << qsizetype(2);
    // ISO-2022-JP: a cut escape and a cut double-byte character wait.
    QTest::newRow("50220 cut escape") << 50220 << hex("611b24") << qsizetype(1);
    QTest::newRow("50220 cut kanji") << 50220 << hex("1b2442467c4b") << qsizetype(5);
    QTest::newRow("50220 whole kanji") << 50220 << hex("1b2442467c4b5c") << qsizetype(7);
    QTest::newRow("50220 kana are single bytes") << 50220 << hex("1b284931") << qsizetype(4);
    // UTF-7: ICU keeps what it needs.
    QTest::newRow("65000") << 65000 << QByteArray("a+ZeV") << qsizetype(5);
}

void TestCharacterBoundaries::completePrefix()
{
    QFETCH(int, codePage);
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, complete);
    detail::JisScanState jis;
    const auto *u = reinterpret_cast<const uchar *>(bytes.constData());
    QCOMPARE(detail::completePrefix(codePage, u, bytes.size(), &jis), complete);
}

// The JIS state of one block carries into the next: after ESC $ B the bytes come in pairs
// until a line end or ESC ( B.
void TestCharacterBoundaries::jisStateCarriesOver()
{
    detail::JisScanState jis;
    const QByteArray first = hex("1b2442467c");
    const auto *u = reinterpret_cast<const uchar *>(first.constData());
    QCOMPARE(detail::jisCompletePrefix(u, first.size(), jis), qsizetype(5));
    QVERIFY(jis.doubleByte);
    const QByteArray second = hex("4b5c46");
    u = reinterpret_cast<const uchar *>(second.constData());
    QCOMPARE(detail::jisCompletePrefix(u, second.size(), jis), qsizetype(2));
    const QByteArray third = hex("0d0a61");
    u = reinterpret_cast<const uchar *>(third.constData());
    QCOMPARE(detail::jisCompletePrefix(u, third.size(), jis), qsizetype(3));
    QVERIFY(!jis.doubleByte);
}

QTEST_GUILESS_MAIN(TestCharacterBoundaries)
#include "tst_editor_boundaries_core.moc"
