// The recognition of Japanese encodings (code page 50932): on whole files, as the roster
// import asks it, and in the stream of blocks the editor's loader feeds it.
#include "editor/core/Converter.h"
#include "editor/core/Recognition.h"
#include "editor/core/TextLoader.h"
#include "tests/editor/CoreRig.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace kotopal;
using namespace kotopal::test;

class TestEditorRecognition : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void recognition_data();
    void recognition();
    void recognitionWaitsForTellingBytes_data();
    void recognitionWaitsForTellingBytes();
    void edgeCasesInTheLoader_data();
    void edgeCasesInTheLoader();
    void wholeFiles_data();
    void wholeFiles();
};

namespace {

const QString kJapanese = u"所見を書きました。ありがとうございます。\r\n"_s;

QByteArray encoded(int codePage, const QString &text)
{
    return encodeAll(codePage, text).bytes;
}

} // namespace

// Files that 50932 used to read in the wrong encoding, loaded as the editor loads them (in
// blocks of 32768 bytes).
void TestEditorRecognition::edgeCasesInTheLoader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("text");

    // An ESC that is not a JIS escape tells nothing: the decision waits for telling bytes,
    // even when a whole first block holds none.
    const QString ansiLine = u"\x1B[31mERROR\x1B[0m disk check\r\n"_s;
    const QString ansi = ansiLine.repeated(1500);
    QTest::newRow("colour codes, then EUC-JP")
        << ansi.toLatin1() + encoded(51932, kJapanese) << 51932 << ansi + kJapanese;
    QTest::newRow("colour codes, then UTF-8")
        << ansi.toLatin1() + encoded(65001, kJapanese) << 65001 << ansi + kJapanese;
    // A redundant ESC ( B on ASCII lines is JIS text's own: it does not show.
    const QByteArray asciiLines = QByteArray("line\x1B(B\r\n").repeated(4000);
    QTest::newRow("redundant ESC ( B, then JIS") << asciiLines + encoded(50220, kJapanese) << 50220
                                                 << u"line\r\n"_s.repeated(4000) + kJapanese;
    // A JIS escape cut by the end of the first block is judged whole.
    QTest::newRow("JIS escape cut by the block end")
        << QByteArray(TextLoader::kBlockSize - 1, 'x') + encoded(50220, kJapanese) << 50220
        << QString(TextLoader::kBlockSize - 1, u'x') + kJapanese;
    QTest::newRow("JIS escape cut after ESC $")
        << QByteArray(TextLoader::kBlockSize - 2, 'x') + encoded(50220, kJapanese) << 50220
        << QString(TextLoader::kBlockSize - 2, u'x') + kJapanese;
    // A short file ending in half-width katakana: the unfinished character that UTF-8 or
    // EUC-JP would need at the end of the file is invalid, not waiting for more.
    QTest::newRow("ﾃｽﾄ") << hex("c3bdc4") << 932 << u"ﾃｽﾄ"_s;
    QTest::newRow("ﾀﾛｳ") << hex("c0dbb3") << 932 << u"ﾀﾛｳ"_s;
    QTest::newRow("ﾊﾅｺ") << hex("cac5ba") << 932 << u"ﾊﾅｺ"_s;
    QTest::newRow("ｱｲｳｴｵ") << hex("b1b2b3b4b5") << 932 << u"ｱｲｳｴｵ"_s;
    // One EUC-JP kanji whose two bytes are also one UTF-8 character.
    QTest::newRow("谷") << hex("c3ab") << 51932 << u"谷"_s;
    QTest::newRow("名") << hex("ccbe") << 51932 << u"名"_s;
    QTest::newRow("転") << hex("c5be") << 51932 << u"転"_s;
    QTest::newRow("認") << hex("c7a7") << 51932 << u"認"_s;
    // SO and SI before the decision are JIS7 half-width katakana once JIS is recognised.
    QTest::newRow("SO 1 SI, then JIS a block later")
        << hex("0e310f") + QByteArray("\r\n") + QByteArray(40000, 'b') + encoded(50220, kJapanese)
        << 50220 << u"ｱ\r\n"_s + QString(40000, u'b') + kJapanese;
    QTest::newRow("SO 1 SI after ASCII, then JIS in the next block")
        << QByteArray(TextLoader::kBlockSize - 8, 'a') + hex("0e310f") + QByteArray(100, 'b')
               + encoded(50220, kJapanese)
        << 50220
        << QString(TextLoader::kBlockSize - 8, u'a') + u"ｱ"_s + QString(100, u'b') + kJapanese;
    // UTF-16 without a byte order mark (its line ends give it away).
    QTest::newRow("UTF-16LE without a mark")
        << encoded(1200, kJapanese.repeated(1000)) << 1200 << kJapanese.repeated(1000);
}

void TestEditorRecognition::edgeCasesInTheLoader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, expected);
    QFETCH(QString, text);

    TextLoader loader(50932);
    const QString loaded =
        feedPieces(loader, bytes, blockCuts(bytes.size(), TextLoader::kBlockSize)).join(QString());
    QCOMPARE(loader.recognisedCodePage(), expected);
    QCOMPARE(loaded, text);
    QCOMPARE(loader.invalidSequences(), 0);
}

void TestEditorRecognition::wholeFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("sure");

    const QString roster = u"青木　さくら\r\n石川　大輝\r\n上田　美咲\r\n江藤　翔太\r\n"_s;
    for (int cp : {932, 51932, 65001, 50220})
        QTest::addRow("roster in %d", cp) << encoded(cp, roster) << cp << true;
    QTest::newRow("UTF-16LE with its mark") << hex("fffe") + encoded(1200, roster) << 1200 << true;
    QTest::newRow("UTF-16BE with its mark") << hex("feff") + encoded(1201, roster) << 1201 << true;
    QTest::newRow("UTF-16LE without a mark") << encoded(1200, roster) << 1200 << true;
    QTest::newRow("UTF-16BE without a mark") << encoded(1201, roster) << 1201 << true;
    QTest::newRow("ASCII") << QByteArray("Aoki Sakura\r\nIshikawa Daiki\r\n") << 932 << true;
    QTest::newRow("one half-width katakana word") << hex("c3bdc4") << 932 << true;
    // Bytes that no candidate reads: a Latin-1 é at the end, a binary header (what comes
    // nearest does not matter then: 0 below).
    QTest::newRow("Latin-1") << QByteArray("caf\xE9") << 0 << false;
    QByteArray binary;
    for (int i = 0; i < 512; ++i)
        binary.append(char((i * 167 + 13) & 0xFF));
    QTest::newRow("binary") << binary << 0 << false;
    // Two kanji that Shift-JIS and EUC-JP both read, each as kanji: a close call.
    QTest::newRow("two bytes both read as a kanji") << hex("e9ee") << 932 << false;
}

void TestEditorRecognition::wholeFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, expected);
    QFETCH(bool, sure);

    const RecognizedEncoding r = recognizeJapaneseEncoding(bytes);
    if (expected)
        QCOMPARE(r.codePage, expected);
    QCOMPARE(r.sure, sure);
}

void TestEditorRecognition::recognition_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("text");

    const QStringList samples = {
        u"漢字は根気強く繰り返し書いていましたか。"_s,
        u"音読はがんばって練習していませんでしたか。すらすら読めなくても努力している子は褒めてあげたいですね。"_s,
        u"算数"_s,
        u"ｱｲｳｴｵ カタカナとひらがな"_s,
        u"理科の実験に進んで参加し、結果を丁寧にまとめました。\r\n"_s.repeated(300),
    };
    for (qsizetype i = 0; i < samples.size(); ++i) {
        const QString &s = samples[i];
        for (int cp : {932, 51932, 50220, 65001}) {
            QTest::addRow("%d sample %d", cp, int(i)) << encodeAll(cp, s).bytes << cp << s;
        }
    }
    const QString s = samples[0];
    QTest::newRow("BOM UTF-8") << hex("efbbbf") + encodeAll(65001, s).bytes << 65001
                               << QChar(0xFEFF) + s;
    QTest::newRow("BOM UTF-16LE") << hex("fffe") + encodeAll(1200, s).bytes << 1200
                                  << QChar(0xFEFF) + s;
    QTest::newRow("BOM UTF-16BE") << hex("feff") + encodeAll(1201, s).bytes << 1201
                                  << QChar(0xFEFF) + s;
    QTest::newRow("ASCII only") << QByteArray("plain text\r\n") << 932 << u"plain text\r\n"_s;
    QTest::newRow("eucJP-ms IBM kanji") << hex("b9e28ff4fba4b5a4f3") << 51932 << u"高髙さん"_s;
}

void TestEditorRecognition::recognition()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, expected);
    QFETCH(QString, text);

    QCOMPARE(recognizeJapaneseEncoding(bytes).codePage, expected);
    const DecodedText d = decodeAll(50932, bytes);
    QCOMPARE(d.recognisedCodePage, expected);
    QCOMPARE(d.text, text);
    QCOMPARE(d.invalidSequences, 0);

    // The loader in two blocks: a short first block waits for the rest, a long one decides.
    TextLoader loader(50932);
    QString loaded = loader.feed(QByteArrayView(bytes).first(bytes.size() / 2), false);
    loaded += loader.feed(QByteArrayView(bytes).sliced(bytes.size() / 2), true);
    QCOMPARE(loader.recognisedCodePage(), expected);
    QString withoutBom = text;
    if (withoutBom.startsWith(QChar(0xFEFF)))
        withoutBom.remove(0, 1);
    QCOMPARE(loaded, withoutBom);
}

// 50932 decides on bytes that tell the encodings apart: an ASCII start or a first block of a
// few bytes does not make it settle for Shift-JIS too early.
void TestEditorRecognition::recognitionWaitsForTellingBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("blockSize");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("text");

    const QString jp = u"所見を書きました。ありがとうございます。\r\n"_s.repeated(20);
    const QByteArray ascii(TextLoader::kBlockSize + 100, 'a');
    const QString asciiText(ascii.size(), u'a');
    for (int cp : {51932, 65001, 50220, 932}) {
        QTest::addRow("%d after an ASCII block", cp)
            << ascii + encodeAll(cp, jp).bytes << TextLoader::kBlockSize << cp << asciiText + jp;
        QTest::addRow("%d in blocks of 5 bytes", cp)
            << encodeAll(cp, jp).bytes << qsizetype(5) << cp << jp;
    }
    QTest::newRow("UTF-16LE mark in blocks of one byte")
        << hex("fffe") + encodeAll(1200, jp).bytes << qsizetype(1) << 1200 << jp;
    QTest::newRow("UTF-16BE mark in blocks of one byte")
        << hex("feff") + encodeAll(1201, jp).bytes << qsizetype(1) << 1201 << jp;
    QTest::newRow("ASCII to the end")
        << QByteArray("abc\r\n") << qsizetype(2) << 932 << u"abc\r\n"_s;
}

void TestEditorRecognition::recognitionWaitsForTellingBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, blockSize);
    QFETCH(int, expected);
    QFETCH(QString, text);

    TextLoader loader(50932);
    QList<qsizetype> cuts;
    for (qsizetype p = blockSize; p < bytes.size(); p += blockSize)
        cuts.append(p);
    QCOMPARE(feedPieces(loader, bytes, cuts).join(QString()), text);
    QCOMPARE(loader.recognisedCodePage(), expected);
    QCOMPARE(loader.invalidSequences(), 0);
}

QTEST_GUILESS_MAIN(TestEditorRecognition)
#include "tst_editor_recognition_core.moc"
