// Block-wise loading without a window: characters and line ends cut by a block boundary,
// byte order marks, opening files and stopping after the first block.
#include "editor/core/CodePages.h"
#include "editor/core/Converter.h"
#include "editor/core/Recognition.h"
#include "editor/core/TextLoader.h"
#include "editor/core/TextSaver.h"
#include "platform/core/Cp932.h"
#include "platform/core/TextFile.h"
#include "tests/editor/CoreRig.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kotopal;
using namespace kotopal::test;

class TestEditorLoader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void blockBoundaries_data();
    void blockBoundaries();
    void crLfAcrossBlocks_data();
    void crLfAcrossBlocks();
    void wholeEqualsBlocks_data();
    void wholeEqualsBlocks();
    void byteOrderMarkRemovedOnLoad_data();
    void byteOrderMarkRemovedOnLoad();
    void fileOpening();
    void unreadableFile();
    void cancelAfterFirstBlock_data();
    void cancelAfterFirstBlock();
};

// Characters cut by a block boundary come out whole; what waits for the next block is the
// carry, and the text of the first block stops before it.
void TestEditorLoader::blockBoundaries_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("cut");
    QTest::addColumn<QByteArray>("carry");
    QTest::addColumn<QString>("firstText");
    QTest::addColumn<QString>("text");

    const qsizetype B = TextLoader::kBlockSize;
    const QByteArray as(B - 1, 'a');
    const QString aText(B - 1, u'a');

    // Shift-JIS: the first byte of 漢 (0x8ABF) is byte 32768 of the file.
    QTest::newRow("932 double-byte first byte at 32768")
        << 932 << as + hex("8abf62") << B << hex("8a") << aText << aText + u"漢b"_s;
    // ... its second byte is byte 32768: the block ends on a whole character.
    QTest::newRow("932 double-byte completed at 32768")
        << 932 << QByteArray(B - 2, 'a') + hex("8abf62") << B << QByteArray()
        << QString(B - 2, u'a') + u"漢"_s << QString(B - 2, u'a') + u"漢b"_s;
    // ... a single-byte character there is carried too, as the editor always did.
    QTest::newRow("932 single byte at 32768")
        << 932 << as + "xy" << B << QByteArray("x") << aText << aText + u"xy"_s;
    // ... a trail byte that looks like ASCII ("ア" is 0x8341) belongs to its character.
    QTest::newRow("932 trail byte like ASCII at 32768")
        << 932 << QByteArray(B - 2, 'a') + hex("834162") << B << QByteArray()
        << QString(B - 2, u'a') + u"ア"_s << QString(B - 2, u'a') + u"アb"_s;
    // UTF-8: 日 (E6 97 A5) cut after its first and after its second byte.
    QTest::newRow("65001 three bytes cut after one")
        << 65001 << as + hex("e697a5") << B << hex("e6") << aText << aText + u"日"_s;
    QTest::newRow("65001 three bytes cut after two")
        << 65001 << QByteArray(B - 2, 'a') + hex("e697a5") << B << hex("e697")
        << QString(B - 2, u'a') << QString(B - 2, u'a') + u"日"_s;
    QTest::newRow("65001 four bytes cut after three")
        << 65001 << QByteArray(B - 3, 'a') + hex("f09f9880") << B << hex("f09f98")
        << QString(B - 3, u'a') << QString(B - 3, u'a') + ucs({0x1F600});
    // EUC-JP: a JIS X 0212 character (three bytes) cut after two.
    QTest::newRow("51932 three bytes cut")
        << 51932 << QByteArray(B - 2, 'a') + hex("8fb0a1") << B << hex("8fb0")
        << QString(B - 2, u'a') << QString(B - 2, u'a') + u"丂"_s;
    // UTF-16: odd cut, and a surrogate pair cut between its halves.
    QTest::newRow("1200 odd cut") << 1200 << hex("6100e565") << qsizetype(3) << hex("e5") << u"a"_s
                                  << u"a日"_s;
    QTest::newRow("1201 surrogate pair cut") << 1201 << hex("0061d83dde00") << qsizetype(4)
                                             << hex("d83d") << u"a"_s << u"a"_s + ucs({0x1F600});
    // ISO-2022-JP: the shift into JIS X 0208 is in the first block; the second block has
    // no escape of its own and is still read as kanji. Cut inside a character ...
    QTest::newRow("50220 shift state, cut inside a character")
        << 50220 << hex("1b2442467c4b5c38") + hex("6c1b2842") << qsizetype(8) << hex("38")
        << u"日本"_s << u"日本語"_s;
    // ... on a character boundary ...
    QTest::newRow("50220 shift state, cut between characters")
        << 50220 << hex("1b2442467c4b5c") + hex("386c1b2842") << qsizetype(7) << QByteArray()
        << u"日本"_s << u"日本語"_s;
    // ... and inside the escape sequence itself.
    QTest::newRow("50220 escape sequence cut") << 50220 << hex("611b24") + hex("42467c1b2842")
                                               << qsizetype(3) << hex("1b24") << u"a"_s << u"a日"_s;
    // UTF-7 keeps a cut base64 run in the mode.
    QTest::newRow("65000 base64 run cut") << 65000 << QByteArray("a+ZeVnLA-b") << qsizetype(4)
                                          << QByteArray() << u"a"_s << u"a日本b"_s;
}

void TestEditorLoader::blockBoundaries()
{
    QFETCH(int, codePage);
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, cut);
    QFETCH(QByteArray, carry);
    QFETCH(QString, firstText);
    QFETCH(QString, text);

    TextLoader loader(codePage);
    const QString first = loader.feed(QByteArrayView(bytes).first(cut), false);
    QCOMPARE(first, firstText);
    QCOMPARE(loader.carry().toHex(), carry.toHex());
    const QString second = loader.feed(QByteArrayView(bytes).sliced(cut), true);
    QCOMPARE(first + second, text);
    QCOMPARE(loader.invalidSequences(), 0);
    QVERIFY(loader.carry().isEmpty());
}

// A CR LF that a block boundary cuts in two is one line break: no block's text ends in CR,
// so each can be turned into widget line ends on its own.
void TestEditorLoader::crLfAcrossBlocks_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QString>("text");

    QTest::newRow("932") << 932 << QByteArray("line1\r") << QByteArray("\nline2\r\n")
                         << u"line1\r\nline2\r\n"_s;
    QTest::newRow("65001") << 65001 << QByteArray("line1\r") << QByteArray("\nline2")
                           << u"line1\r\nline2"_s;
    QTest::newRow("1200") << 1200 << hex("61000d00") << hex("0a006200") << u"a\r\nb"_s;
    QTest::newRow("50220") << 50220 << hex("1b2442467c1b28420d") << hex("0a61") << u"日\r\na"_s;
    QTest::newRow("lone CR at the end of the file stays")
        << 65001 << QByteArray("a\r") << QByteArray("b\r") << u"a\rb\r"_s;
}

void TestEditorLoader::crLfAcrossBlocks()
{
    QFETCH(int, codePage);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(QString, text);

    TextLoader loader(codePage);
    const QString a = loader.feed(first, false);
    const QString b = loader.feed(second, true);
    QVERIFY(!a.endsWith(u'\r'));
    QCOMPARE(a + b, text);
    QCOMPARE(toWidgetText(a) + toWidgetText(b), toWidgetText(text));
}

// Valid text cut into blocks at random places reads as the whole text does.
void TestEditorLoader::wholeEqualsBlocks_data()
{
    QTest::addColumn<int>("codePage");
    for (const CodePageInfo &info : editorCodePages())
        QTest::addRow("%d", info.codePage) << info.codePage;
}

void TestEditorLoader::wholeEqualsBlocks()
{
    QFETCH(int, codePage);
    const QString line =
        u"所見：漢字をｺﾂｺﾂ練習し、①髙﨑ⅰ～ABC\\~\r\n"_s
        + (codePage == 1200 || codePage == 1201 || codePage >= 65000 ? ucs({0x1F600, 0x20BB7})
                                                                     : QString());
    const QString text = line.repeated(40);
    const int writeAs = codePage == 50932 ? 932 : codePage;
    const QByteArray bytes = encodeAll(writeAs, text).bytes;
    QCOMPARE(decodeAll(codePage, bytes).text, text);
    QRandomGenerator rng{quint32(codePage)};
    for (int round = 0; round < 50; ++round) {
        QList<qsizetype> cuts;
        qsizetype p = 0;
        for (;;) {
            p += 1 + rng.bounded(round < 25 ? 7 : 200);
            if (p >= bytes.size())
                break;
            cuts.append(p);
        }
        TextLoader loader(codePage);
        const QString loaded = feedPieces(loader, bytes, cuts).join(QString());
        QVERIFY2(loaded == text, qPrintable(u"round %1"_s.arg(round)));
        QCOMPARE(loader.invalidSequences(), 0);
    }
}

void TestEditorLoader::byteOrderMarkRemovedOnLoad_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("1200 FF FE") << 1200 << hex("fffe6100") << u"a"_s;
    QTest::newRow("1201 FE FF") << 1201 << hex("feff0061") << u"a"_s;
    QTest::newRow("65001 EF BB BF") << 65001 << hex("efbbbf61") << u"a"_s;
    QTest::newRow("65000 +/v8-") << 65000 << QByteArray("+/v8-a") << u"a"_s;
    QTest::newRow("50932 UTF-8 BOM") << 50932 << hex("efbbbfe697a5") << u"日"_s;
    QTest::newRow("50932 UTF-16LE BOM") << 50932 << hex("fffee565") << u"日"_s;
    QTest::newRow("50932 UTF-16BE BOM") << 50932 << hex("feff65e5") << u"日"_s;
    // Only the very first character is a byte order mark.
    QTest::newRow("65001 U+FEFF later stays") << 65001 << hex("61efbbbf62") << u"a\uFEFFb"_s;
    QTest::newRow("65001 two BOMs") << 65001 << hex("efbbbfefbbbf61") << u"\uFEFFa"_s;
}

void TestEditorLoader::byteOrderMarkRemovedOnLoad()
{
    QFETCH(int, codePage);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    TextLoader whole(codePage);
    QCOMPARE(whole.feed(bytes, true), text);
    // The mark cut by the first block boundary is removed as well.
    QCOMPARE(feedInBlocks(codePage, bytes, 1), text);
}

void TestEditorLoader::fileOpening()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(u"なし.txt"_s);
    TextLoader loader(932);
    QCOMPARE(loader.open(missing).error().code, ErrorCode::NotFound);
    QVERIFY(loader.atEnd());
    QCOMPARE(loader.open(QString()).error().code, ErrorCode::NotFound);
    QCOMPARE(loader.open(dir.path()).error().code, ErrorCode::NotFound);

    const QString empty = dir.filePath(u"empty.txt"_s);
    QFile(empty).open(QIODevice::WriteOnly);
    QCOMPARE(loader.open(empty).value(), TextLoader::OpenStatus::Empty);
    QVERIFY(loader.atEnd());

    // Sizes at the limit: sparse files, never read.
    const QString big = dir.filePath(u"big.txt"_s);
    {
        QFile f(big);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(TextLoader::kSizeLimit));
    }
    const Result<TextLoader::OpenStatus> tooLarge = loader.open(big);
    QCOMPARE(tooLarge.error().code, ErrorCode::TooLarge);
    QCOMPARE(tooLarge.error().reason, u"2ギガバイト超なので開けません"_s);
    QVERIFY(QFile::resize(big, TextLoader::kSizeLimit - 1));
    QCOMPARE(loader.open(big).value(), TextLoader::OpenStatus::Ready);
    QCOMPARE(loader.blockCount(), 65536);
    loader.cancel();
    QFile::remove(big);

    // Block counts: 32768 bytes are one block, 32769 two, 65536 two.
    const QList<QPair<qint64, int>> sizes = {{1, 1}, {32768, 1}, {32769, 2}, {65536, 2}};
    for (const auto &[size, blocks] : sizes) {
        const QString path = dir.filePath(u"f%1.txt"_s.arg(size));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'z'));
        f.close();
        TextLoader l(932);
        QCOMPARE(l.open(path).value(), TextLoader::OpenStatus::Ready);
        QCOMPARE(l.blockCount(), blocks);
        QString all;
        int read = 0;
        while (!l.atEnd()) {
            all += l.readBlock();
            ++read;
        }
        QCOMPARE(read, blocks);
        QCOMPARE(all, QString(size, u'z'));
    }
}

void TestEditorLoader::unreadableFile()
{
    // A file that cannot be opened says so and names itself.
    QTemporaryDir dir;
    TextLoader loader(932);
    const QString locked = dir.filePath(u"locked.txt"_s);
    {
        QFile f(locked);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    QFile::setPermissions(locked, QFileDevice::Permissions());
    QFile probe(locked);
    if (probe.open(QIODevice::ReadOnly)) {
        probe.close();
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QSKIP("running with rights that read any file");
    }
    const Result<TextLoader::OpenStatus> unreadable = loader.open(locked);
    QCOMPARE(unreadable.error().code, ErrorCode::ReadFailed);
    QVERIFY(unreadable.message().contains(locked));
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A cancel seen after the first block of a 100000-byte Shift-JIS file: the document is the
// text of the first block, without the byte carried for the second.
void TestEditorLoader::cancelAfterFirstBlock_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    const qsizetype B = TextLoader::kBlockSize;
    QByteArray tail;
    while (tail.size() < 100000)
        tail += encodeAll(932, u"所見を書きました。\r\n"_s).bytes;

    // Byte 32768 starts 漢: the block's text ends before it.
    QByteArray a = QByteArray(B - 1, 'a') + hex("8abf");
    a += tail.first(100000 - a.size());
    QTest::newRow("double-byte character cut") << a << QString(B - 1, u'a');
    // Byte 32768 ends 漢: nothing is carried.
    QByteArray b = QByteArray(B - 2, 'b') + hex("8abf");
    b += tail.first(100000 - b.size());
    QTest::newRow("double-byte character whole") << b << QString(B - 2, u'b') + u"漢"_s;
    // Byte 32768 is a single-byte character: carried, so not yet shown.
    QByteArray c = QByteArray(B - 1, 'c') + "d";
    c += tail.first(100000 - c.size());
    QTest::newRow("single-byte character") << c << QString(B - 1, u'c');
}

void TestEditorLoader::cancelAfterFirstBlock()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(bytes.size(), 100000);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"所見.txt"_s);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();

    TextLoader loader(932);
    QCOMPARE(loader.open(path).value(), TextLoader::OpenStatus::Ready);
    QCOMPARE(loader.blockCount(), 4);
    const QString first = loader.readBlock();
    loader.cancel();
    QVERIFY(loader.atEnd());
    QVERIFY(loader.cancelled());
    QCOMPARE(loader.readBlock(), QString());
    QCOMPARE(loader.blocksRead(), 1);
    QCOMPARE(first, expected);

    // Without the cancel the whole file comes out.
    TextLoader full(932);
    QCOMPARE(full.open(path).value(), TextLoader::OpenStatus::Ready);
    QString all;
    while (!full.atEnd())
        all += full.readBlock();
    QCOMPARE(all, decodeAll(932, bytes).text);
}

QTEST_GUILESS_MAIN(TestEditorLoader)
#include "tst_editor_loader_core.moc"
