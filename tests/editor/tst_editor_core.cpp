// Tests of the editor's logic without a window: the encoding converter, the recognition of
// Japanese encodings, block-wise loading and chunk-wise saving.
#include "editor/core/CodePages.h"
#include "editor/core/Converter.h"
#include "editor/core/Recognition.h"
#include "editor/core/TextLoader.h"
#include "editor/core/TextSaver.h"
#include "platform/core/Cp932.h"
#include "platform/core/TextFile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <iconv.h>

using namespace Qt::StringLiterals;
using namespace kotopal;

namespace {

QByteArray hex(const char *h)
{
    return QByteArray::fromHex(QByteArray(h));
}

QString ucs(std::initializer_list<char32_t> cps)
{
    QString s;
    for (char32_t cp : cps)
        s += QString::fromUcs4(&cp, 1);
    return s;
}

// Feeds `bytes` to a loader cut at the given positions; the last piece is the last block.
QStringList feedPieces(TextLoader &loader, const QByteArray &bytes, QList<qsizetype> cuts)
{
    QStringList texts;
    qsizetype start = 0;
    cuts.append(bytes.size());
    for (qsizetype i = 0; i < cuts.size(); ++i) {
        const qsizetype end = cuts[i];
        texts.append(loader.feed(QByteArrayView(bytes).sliced(start, end - start),
                                 i + 1 == cuts.size()));
        start = end;
    }
    return texts;
}

QString feedInBlocks(int codePage, const QByteArray &bytes, qsizetype blockSize)
{
    TextLoader loader(codePage);
    QList<qsizetype> cuts;
    for (qsizetype p = blockSize; p < bytes.size(); p += blockSize)
        cuts.append(p);
    return feedPieces(loader, bytes, cuts).join(QString());
}

QByteArray saveAll(TextSaver &saver)
{
    QByteArray all;
    while (!saver.atEnd())
        all += saver.encodeNextChunk();
    return all;
}

QString lines(int count, const QString &line)
{
    QString out;
    for (int i = 0; i < count; ++i)
        out += line + QString::number(i) + u"\r\n"_s;
    return out;
}

// A source that hands out `text` in pieces of the given sizes (the last size repeated),
// counting how much it has handed out.
struct PieceSource {
    QString text;
    QList<qsizetype> sizes;
    qsizetype handedOut = 0;
    int calls = 0;
    bool operator()(QString &into)
    {
        if (handedOut >= text.size())
            return false;
        const qsizetype n = qMin(sizes.value(calls, sizes.last()), text.size() - handedOut);
        into += QStringView(text).sliced(handedOut, n);
        handedOut += n;
        ++calls;
        return true;
    }
};

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

class TestEditorCore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void codePageTable();

    void roundTrip_data();
    void roundTrip();
    void everyCharacterComesBackOrIsReported_data();
    void everyCharacterComesBackOrIsReported();
    void shiftJisAsThePlatformWritesIt();
    void eucJpMsAgreesWithSystemIconv();
    void unmappableReport_data();
    void unmappableReport();
    void substitutesWritten_data();
    void substitutesWritten();
    void invalidBytes_data();
    void invalidBytes();

    void recognition_data();
    void recognition();
    void recognitionWaitsForTellingBytes_data();
    void recognitionWaitsForTellingBytes();

    void blockBoundaries_data();
    void blockBoundaries();
    void crLfAcrossBlocks_data();
    void crLfAcrossBlocks();
    void wholeEqualsBlocks_data();
    void wholeEqualsBlocks();
    void byteOrderMarkRemovedOnLoad_data();
    void byteOrderMarkRemovedOnLoad();
    void destinationTooSmallKeepsTheState_data();
    void destinationTooSmallKeepsTheState();

    void fileOpening();
    void unreadableFile();
    void cancelAfterFirstBlock_data();
    void cancelAfterFirstBlock();

    void byteOrderMarkWrittenOnSave_data();
    void byteOrderMarkWrittenOnSave();
    void chunking_data();
    void chunking();
    void textFromASource_data();
    void textFromASource();
    void sourceIsReadALittleAhead();
    void saveReplacesTheFileOnlyWhenComplete();
    void saveRefusesWhatItCannotWrite();
};

void TestEditorCore::codePageTable()
{
    const QList<CodePageInfo> &pages = editorCodePages();
    const QList<int> numbers = {50932, 932, 50220, 51932, 1200, 1201, 65001, 65000};
    const QStringList captions = {u"自動判別(日本語)，Shift-JISで書き込み"_s, u"Shift-JIS"_s,
                                  u"JIS"_s, u"EUC"_s, u"Unicode"_s, u"Unicode (Big-Endian)"_s,
                                  u"UTF-8"_s, u"UTF-7"_s};
    QCOMPARE(pages.size(), 8);
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(pages[i].codePage, numbers[i]);
        QCOMPARE(pages[i].menuCaption, captions[i]);
        QVERIFY2(isConvertAvailable(numbers[i]), qPrintable(QString::number(numbers[i])));
    }
    QCOMPARE(availableEditorCodePages().size(), 8);
    QVERIFY(!isConvertAvailable(1252));
    QVERIFY(!isConvertAvailable(0));
    QCOMPARE(codePageCaption(50220), u"JIS"_s);
    QVERIFY(codePageCaption(437).isEmpty());

    ConverterMode mode;
    qsizetype src = 1, dst = 4;
    char16_t out[4];
    QCOMPARE(convertToUnicode(mode, 1252, "a", src, out, dst), ConvertResult::Unsupported);
    src = -1;
    QCOMPARE(convertToUnicode(mode, 932, "a", src, out, dst), ConvertResult::InvalidInput);
}

// Byte-exact fixtures: the bytes decode to the text and the text encodes to the same bytes.
void TestEditorCore::roundTrip_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // 日本 ｱ ① 髙 (IBM row) ～ (0x8160, U+FF5E as Windows reads it) CR LF \ ~
    QTest::newRow("932") << 932 << hex("93fa967bb18740fbfc81600d0a5c7e")
                         << u"日本ｱ①髙～\r\n\\~"_s;
    // Windows' meaning of the control bytes that ICU's windows-31j swaps.
    QTest::newRow("932 control bytes") << 932 << hex("611a1c7f62") << u"a\x1a\x1c\x7f" "b"_s;
    QTest::newRow("932 NUL inside") << 932 << hex("61006293fa") << QStringView(u"a\0b日", 4).toString();
    // JIS: kanji, half-width katakana (ESC ( I), JIS-Roman yen, back to ASCII before CR LF.
    QTest::newRow("50220") << 50220
                           << hex("1b2442467c4b5c1b284931321b284a5c1b28420d0a611b24422d211b2842")
                           << u"日本ｱｲ¥\r\na①"_s;
    // The NEC-selected IBM rows, as Windows writes the IBM extension kanji in JIS.
    QTest::newRow("50220 IBM kanji") << 50220 << hex("1b24427c6221411b2842") << u"髙～"_s;
    // EUC: eucJP-ms codes of 髙 﨑 ⅰ (0x8FF4FB 0x8FF4BD 0x8FF3F3), a JIS X 0212 IBM kanji
    // 纊 (0x8FD4E3), ￤ (0x8FA2C3), row 13 ①, half-width ｱ, and a JIS X 0212 kanji 丂.
    QTest::newRow("51932 eucJP-ms")
        << 51932 << hex("c6fccbdc8ff4fb8ff4bd8ff3f38fd4e38fa2c3ada18eb18fb0a1a1c10d0a")
        << u"日本髙﨑ⅰ纊￤①ｱ丂～\r\n"_s;
    QTest::newRow("1200") << 1200 << hex("e5652c6771ff3dd800de0d000a00")
                          << u"日本ｱ"_s + ucs({0x1F600}) + u"\r\n"_s;
    QTest::newRow("1201") << 1201 << hex("65e5672cff71d83dde00000d000a")
                          << u"日本ｱ"_s + ucs({0x1F600}) + u"\r\n"_s;
    QTest::newRow("65001") << 65001 << hex("e697a5e69cacefbdb1f09f9880f0a0aeb70d0a")
                           << u"日本ｱ"_s + ucs({0x1F600, 0x20BB7}) + u"\r\n"_s;
    QTest::newRow("65000") << 65000 << QByteArray("a+ZeVnLA-b") << u"a日本b"_s;
    QTest::newRow("50932 writes Shift-JIS") << 50932 << hex("93fa967bb18740fbfc0d0a")
                                            << u"日本ｱ①髙\r\n"_s;
}

void TestEditorCore::roundTrip()
{
    QFETCH(int, codePage);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    const DecodedText decoded = decodeAll(codePage, bytes);
    QCOMPARE(decoded.text, text);
    QCOMPARE(decoded.invalidSequences, 0);
    const EncodedText encoded = encodeAll(codePage, text);
    QCOMPARE(encoded.bytes.toHex(' '), bytes.toHex(' '));
    QVERIFY(encoded.unmappable.isEmpty());

    // And through the loader and the saver, in blocks of a few bytes.
    QCOMPARE(feedInBlocks(codePage, bytes, 3), text);
    TextSaver saver(codePage, text);
    const QByteArray saved = saveAll(saver);
    if (TextSaver::needsByteOrderMark(codePage))
        QCOMPARE(decodeAll(codePage, saved).text, QChar(0xFEFF) + text);
    else
        QCOMPARE(saved.toHex(' '), bytes.toHex(' '));
}

// Every character of the Basic Multilingual Plane either comes back as it was, or is in the
// list of characters that the code page cannot hold; never silently something else.
void TestEditorCore::everyCharacterComesBackOrIsReported_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<int>("minimumHeld");
    QTest::newRow("932") << 932 << 7000;
    QTest::newRow("50932") << 50932 << 7000;
    QTest::newRow("50220") << 50220 << 6900;
    QTest::newRow("51932") << 51932 << 12000;
    QTest::newRow("1200") << 1200 << 63000;
    QTest::newRow("1201") << 1201 << 63000;
    QTest::newRow("65001") << 65001 << 63000;
    QTest::newRow("65000") << 65000 << 63000;
}

void TestEditorCore::everyCharacterComesBackOrIsReported()
{
    QFETCH(int, codePage);
    QFETCH(int, minimumHeld);

    // Each character on a line of its own, so that a substitute cannot shift the others.
    QString text;
    QList<char16_t> chars;
    for (char32_t c = 0x20; c < 0x10000; ++c) {
        if ((c >= 0xD800 && c <= 0xDFFF) || c == 0x7F || (c >= 0x80 && c < 0xA0)
            || c == 0xFEFF)
            continue;
        chars.append(char16_t(c));
        text += QChar(char16_t(c));
        text += u'\n';
    }
    const EncodedText encoded = encodeAll(codePage, text);
    const int readAs = codePage == 50932 ? 932 : codePage;
    const QStringList lines = decodeAll(readAs, encoded.bytes).text.split(u'\n');
    QCOMPARE(lines.size(), chars.size() + 1);
    const QSet<char32_t> unmappable(encoded.unmappable.cbegin(), encoded.unmappable.cend());
    QCOMPARE(unmappable.size(), encoded.unmappable.size()); // each listed once
    int held = 0;
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const char16_t c = chars[i];
        const bool reported = unmappable.contains(char32_t(c));
        if (!reported) {
            QVERIFY2(lines[i] == QString(QChar(c)),
                     qPrintable(u"U+%1 came back as %2"_s.arg(uint(c), 4, 16, QChar(u'0'))
                                    .arg(lines[i])));
            ++held;
        } else {
            QVERIFY2(lines[i] != QString(QChar(c)),
                     qPrintable(u"U+%1 reported but kept"_s.arg(uint(c), 4, 16, QChar(u'0'))));
        }
    }
    QVERIFY2(held >= minimumHeld, qPrintable(QString::number(held)));
}

// The editor's Shift-JIS is the program's own code page 932 (platform/core/Cp932): the same
// bytes for every character, and the same text for every byte pair.
void TestEditorCore::shiftJisAsThePlatformWritesIt()
{
    QString text;
    for (char32_t c = 1; c < 0x10000; ++c) {
        if ((c >= 0xD800 && c <= 0xDFFF) || c == 0xF86F) // F86F: see unmappableReport
            continue;
        text += QChar(char16_t(c));
    }
    const Cp932Encoded platform = encodeCp932(text);
    const EncodedText ours = encodeAll(932, text);
    QCOMPARE(ours.bytes.size(), platform.bytes.size());
    QVERIFY(ours.bytes == platform.bytes);
    QCOMPARE(QSet<char32_t>(ours.unmappable.cbegin(), ours.unmappable.cend()),
             QSet<char32_t>(platform.unmappable.cbegin(), platform.unmappable.cend()));

    QByteArray pairs;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead > 0x9F && lead < 0xE0)
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            pairs.append(char(lead));
            pairs.append(char(trail));
        }
    }
    for (int b = 0; b < 0x100; ++b) {
        if (!((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)))
            pairs.append(char(b));
    }
    const Cp932Decoded platformText = decodeCp932(pairs);
    const DecodedText ourText = decodeAll(932, pairs);
    QVERIFY(ourText.text == platformText.text);
    QCOMPARE(ourText.invalidSequences, platformText.invalidSequences);
}

// The eucJP-ms files of Japanese Linux tools: every code page 932 character is written at the
// code glibc's EUC-JP-MS writes, and glibc's bytes read back as the character.
void TestEditorCore::eucJpMsAgreesWithSystemIconv()
{
    iconv_t toMs = iconv_open("EUC-JP-MS", "UTF-16LE");
    if (toMs == iconv_t(-1))
        QSKIP("the system's iconv has no EUC-JP-MS");
    QString all;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead > 0x9F && lead < 0xE0)
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F)
                continue;
            const char b[2] = {char(lead), char(trail)};
            const DecodedText d = decodeAll(932, QByteArrayView(b, 2));
            if (d.invalidSequences == 0 && d.text.size() == 1
                && !(d.text[0].unicode() >= 0xE000 && d.text[0].unicode() < 0xF900)
                && !all.contains(d.text))
                all += d.text;
        }
    }
    QVERIFY(all.size() > 7000);
    int compared = 0;
    for (const QChar c : std::as_const(all)) {
        char out[16];
        char *in = const_cast<char *>(reinterpret_cast<const char *>(&c));
        size_t inLeft = 2, outLeft = sizeof out;
        char *o = out;
        iconv(toMs, nullptr, nullptr, nullptr, nullptr);
        if (iconv(toMs, &in, &inLeft, &o, &outLeft) == size_t(-1))
            continue;
        const QByteArray ms(out, qsizetype(sizeof out - outLeft));
        const EncodedText ours = encodeAll(51932, QString(c));
        QVERIFY2(ours.bytes == ms, qPrintable(u"U+%1: ours %2, eucJP-ms %3"_s
                                                   .arg(uint(c.unicode()), 4, 16, QChar(u'0'))
                                                   .arg(QString::fromLatin1(ours.bytes.toHex()),
                                                        QString::fromLatin1(ms.toHex()))));
        QCOMPARE(decodeAll(51932, ms).text, QString(c));
        ++compared;
    }
    iconv_close(toMs);
    QVERIFY(compared > 7000);
    // Windows' EUC-JP writes the IBM extension kanji in the NEC-selected rows; they read too.
    QCOMPARE(decodeAll(51932, hex("f9a1fcee")).text, u"纊黑"_s);
}

void TestEditorCore::unmappableReport_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // the unmappable characters, in order

    // ICU drops the first five silently and refuses the next six without fallbacks.
    const QString awkward = u"a\u200Bb\uFEFFc\u00ADd\uFE00e\uFE0Ff〜g−h‖i¢j£k¬l"_s;
    const QString awkwardChars = u"\u200B\uFEFF\u00AD\uFE00\uFE0F〜−‖¢£¬"_s;
    for (int cp : {932, 50932, 50220, 51932}) {
        QTest::addRow("%d awkward", cp) << cp << awkward << awkwardChars;
        QTest::addRow("%d emoji twice", cp) << cp << u"え"_s + ucs({0x1F600}) + u"お"_s
                                                         + ucs({0x1F600})
                                            << ucs({0x1F600});
    }
    QTest::newRow("50220 JIS X 0212 kanji") << 50220 << u"丂日"_s << u"丂"_s;
    QTest::newRow("51932 JIS X 0212 kanji") << 51932 << u"丂日"_s << QString();
    QTest::newRow("50220 half-width kana") << 50220 << u"ｱｲｳ"_s << QString();
    QTest::newRow("50220 ESC in the text") << 50220 << u"a\x1b" "b"_s << u"\x1b"_s;
    // ICU writes this private-use character as № although it reads № back as U+2116.
    QTest::newRow("932 private-use fallback") << 932 << u"a\uF86Fb"_s << u"\uF86F"_s;
    QTest::newRow("932 lone surrogate") << 932 << QString(QChar(0xD800)) + u"a"_s
                                        << QString(QChar(0xD800));
    for (int cp : {1200, 1201, 65001, 65000})
        QTest::addRow("%d holds all", cp) << cp << awkward + ucs({0x1F600}) << QString();
}

void TestEditorCore::unmappableReport()
{
    QFETCH(int, codePage);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QList<char32_t> want;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const QChar c = expected[i];
        if (c.isHighSurrogate() && i + 1 < expected.size() && expected[i + 1].isLowSurrogate()) {
            want.append(QChar::surrogateToUcs4(c, expected[i + 1]));
            ++i;
        } else {
            want.append(c.unicode()); // a lone surrogate is listed as itself
        }
    }
    QCOMPARE(TextSaver::unmappableCharacters(codePage, text), want);
    const EncodedText e = encodeAll(codePage, text);
    QCOMPARE(e.unmappable, want);
    // Whatever cannot be held is written as a substitute, one for one, never dropped.
    const QString back = decodeAll(codePage == 50932 ? 932 : codePage, e.bytes).text;
    QCOMPARE(back.toUcs4().size(), text.toUcs4().size());
}

// What is written in place of a character the code page cannot hold exactly (after the
// question that lists it): the yen sign and the overline go where JIS-Roman has them, as
// Windows, iconv and nkf write them.
void TestEditorCore::substitutesWritten_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("unmappable");

    for (int cp : {932, 50932, 51932}) {
        QTest::addRow("%d yen and overline", cp) << cp << u"¥100‾"_s << hex("5c3130307e")
                                                 << u"¥‾"_s;
        QTest::addRow("%d wave dash", cp) << cp << u"〜"_s
                                          << (cp == 51932 ? hex("a1c1") : hex("8160")) << u"〜"_s;
    }
    // JIS has JIS-Roman: there they are stored exactly.
    QTest::newRow("50220 yen and overline") << 50220 << u"¥‾"_s << hex("1b284a5c7e1b2842")
                                            << QString();
}

void TestEditorCore::substitutesWritten()
{
    QFETCH(int, codePage);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, unmappable);

    const EncodedText e = encodeAll(codePage, text);
    QCOMPARE(e.bytes.toHex(' '), bytes.toHex(' '));
    QCOMPARE(QString::fromUcs4(e.unmappable.constData(), e.unmappable.size()), unmappable);
    if (codePage == 932 || codePage == 50932) {
        // The program's other writers of code page 932 write the same.
        const Cp932Encoded c = encodeCp932(text);
        QCOMPARE(c.bytes.toHex(' '), bytes.toHex(' '));
        QCOMPARE(QString::fromUcs4(c.unmappable.constData(), c.unmappable.size()), unmappable);
    }
}

// Invalid bytes become one visible U+FFFD each and are counted; NUL does not end a text.
void TestEditorCore::invalidBytes_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("invalid");

    const QString r = QString(QChar(0xFFFD));
    QTest::newRow("932 lead without trail") << 932 << hex("8120") << r + u" "_s << 1;
    QTest::newRow("932 lead at the end") << 932 << hex("6182") << u"a"_s + r << 1;
    QTest::newRow("65001 stray bytes") << 65001 << hex("61ff62c0") << u"a"_s + r + u"b"_s + r
                                       << 2;
    QTest::newRow("65001 cut at the end") << 65001 << hex("61e697") << u"a"_s + r << 1;
    QTest::newRow("1200 odd byte count") << 1200 << hex("610062") << u"a"_s + r << 1;
    QTest::newRow("1201 odd byte count") << 1201 << hex("006100") << u"a"_s + r << 1;
    QTest::newRow("1200 lone surrogate") << 1200 << hex("00d86100") << r + u"a"_s << 1;
    // eucJP-ms's private-use rows have no character: visible, not a silent PUA code.
    QTest::newRow("51932 user-defined row") << 51932 << hex("f5a1618ffefe") << r + u"a"_s + r
                                            << 2;
    QTest::newRow("50220 8-bit byte") << 50220 << hex("61b162") << u"a"_s + r + u"b"_s << 1;
    QTest::newRow("65001 NUL") << 65001 << hex("610062") << QStringView(u"a\0b", 3).toString() << 0;
    QTest::newRow("1200 NUL") << 1200 << hex("610000006200") << QStringView(u"a\0b", 3).toString() << 0;
}

void TestEditorCore::invalidBytes()
{
    QFETCH(int, codePage);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(int, invalid);

    const DecodedText d = decodeAll(codePage, bytes);
    QCOMPARE(d.text, text);
    QCOMPARE(d.invalidSequences, invalid);

    // The loader gives the same, cut into one-byte blocks.
    TextLoader loader(codePage);
    QList<qsizetype> cuts;
    for (qsizetype i = 1; i < bytes.size(); ++i)
        cuts.append(i);
    QCOMPARE(feedPieces(loader, bytes, cuts).join(QString()), text);
    QCOMPARE(loader.invalidSequences(), invalid);
}

void TestEditorCore::recognition_data()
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

void TestEditorCore::recognition()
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
void TestEditorCore::recognitionWaitsForTellingBytes_data()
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
        QTest::addRow("%d in blocks of 5 bytes", cp) << encodeAll(cp, jp).bytes << qsizetype(5)
                                                     << cp << jp;
    }
    QTest::newRow("UTF-16LE mark in blocks of one byte")
        << hex("fffe") + encodeAll(1200, jp).bytes << qsizetype(1) << 1200 << jp;
    QTest::newRow("UTF-16BE mark in blocks of one byte")
        << hex("feff") + encodeAll(1201, jp).bytes << qsizetype(1) << 1201 << jp;
    QTest::newRow("ASCII to the end") << QByteArray("abc\r\n") << qsizetype(2) << 932
                                      << u"abc\r\n"_s;
}

void TestEditorCore::recognitionWaitsForTellingBytes()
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

// Characters cut by a block boundary come out whole; what waits for the next block is the
// carry, and the text of the first block stops before it.
void TestEditorCore::blockBoundaries_data()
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
    QTest::newRow("1200 odd cut") << 1200 << hex("6100e565") << qsizetype(3) << hex("e5")
                                  << u"a"_s << u"a日"_s;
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
                                               << qsizetype(3) << hex("1b24") << u"a"_s
                                               << u"a日"_s;
    // UTF-7 keeps a cut base64 run in the mode.
    QTest::newRow("65000 base64 run cut") << 65000 << QByteArray("a+ZeVnLA-b") << qsizetype(4)
                                          << QByteArray() << u"a"_s << u"a日本b"_s;
}

void TestEditorCore::blockBoundaries()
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
void TestEditorCore::crLfAcrossBlocks_data()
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
    QTest::newRow("50220") << 50220 << hex("1b2442467c1b28420d") << hex("0a61")
                           << u"日\r\na"_s;
    QTest::newRow("lone CR at the end of the file stays")
        << 65001 << QByteArray("a\r") << QByteArray("b\r") << u"a\rb\r"_s;
}

void TestEditorCore::crLfAcrossBlocks()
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
void TestEditorCore::wholeEqualsBlocks_data()
{
    QTest::addColumn<int>("codePage");
    for (const CodePageInfo &info : editorCodePages())
        QTest::addRow("%d", info.codePage) << info.codePage;
}

void TestEditorCore::wholeEqualsBlocks()
{
    QFETCH(int, codePage);
    const QString line = u"所見：漢字をｺﾂｺﾂ練習し、①髙﨑ⅰ～ABC\\~\r\n"_s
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

void TestEditorCore::byteOrderMarkRemovedOnLoad_data()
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
    QTest::newRow("65001 U+FEFF later stays") << 65001 << hex("61efbbbf62")
                                              << u"a\uFEFFb"_s;
    QTest::newRow("65001 two BOMs") << 65001 << hex("efbbbfefbbbf61") << u"\uFEFFa"_s;
}

void TestEditorCore::byteOrderMarkRemovedOnLoad()
{
    QFETCH(int, codePage);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    TextLoader whole(codePage);
    QCOMPARE(whole.feed(bytes, true), text);
    // The mark cut by the first block boundary is removed as well.
    QCOMPARE(feedInBlocks(codePage, bytes, 1), text);
}

// A destination too small gives back the size it needs and leaves everything as it was, so
// the design's second call with a larger buffer continues the stream correctly.
void TestEditorCore::destinationTooSmallKeepsTheState_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QString>("text");

    QTest::newRow("50220") << 50220 << hex("1b2442467c") << hex("4b5c1b2842") << u"日本"_s;
    QTest::newRow("65000") << 65000 << QByteArray("+ZeV") << QByteArray("nLA-") << u"日本"_s;
    QTest::newRow("50932 EUC") << 50932 << hex("c6fccb") << hex("dca4cf") << u"日本は"_s;
    QTest::newRow("65001") << 65001 << hex("e697a5e69c") << hex("ac") << u"日本"_s;
}

void TestEditorCore::destinationTooSmallKeepsTheState()
{
    QFETCH(int, codePage);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(QString, text);

    ConverterMode mode;
    char16_t buf[64];
    qsizetype src = first.size();
    qsizetype dst = 64;
    QCOMPARE(convertToUnicode(mode, codePage, first.data(), src, buf, dst), ConvertResult::Ok);
    QString out = QStringView(buf, dst).toString();
    QByteArray rest = first.sliced(src) + second;

    mode.setEndOfInput(true);
    src = rest.size();
    dst = 0;
    QCOMPARE(convertToUnicode(mode, codePage, rest.data(), src, buf, dst),
             ConvertResult::DestinationTooSmall);
    QCOMPARE(src, rest.size());
    QVERIFY(dst > 0);
    const qsizetype needed = dst;
    QCOMPARE(convertToUnicode(mode, codePage, rest.data(), src, buf, dst), ConvertResult::Ok);
    QCOMPARE(dst, needed);
    out += QStringView(buf, dst).toString();
    QCOMPARE(out, text);

    // The same for writing: JIS keeps its shift state over a refused call.
    ConverterMode enc;
    const QString jis = u"日本語"_s;
    char bytes[64];
    qsizetype s = 1, d = 64;
    QCOMPARE(convertFromUnicode(enc, 50220, reinterpret_cast<const char16_t *>(jis.utf16()), s,
                                bytes, d),
             ConvertResult::Ok);
    QByteArray written(bytes, d);
    enc.setEndOfInput(true);
    s = 2;
    d = 1;
    QCOMPARE(convertFromUnicode(enc, 50220, reinterpret_cast<const char16_t *>(jis.utf16()) + 1,
                                s, bytes, d),
             ConvertResult::DestinationTooSmall);
    QCOMPARE(convertFromUnicode(enc, 50220, reinterpret_cast<const char16_t *>(jis.utf16()) + 1,
                                s, bytes, d),
             ConvertResult::Ok);
    written += QByteArray(bytes, d);
    QCOMPARE(written.toHex(' '), encodeAll(50220, jis).bytes.toHex(' '));
}

void TestEditorCore::fileOpening()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(u"なし.txt"_s);
    TextLoader loader(932);
    QCOMPARE(loader.open(missing), TextLoader::OpenStatus::Missing);
    QVERIFY(loader.atEnd());
    QCOMPARE(loader.open(QString()), TextLoader::OpenStatus::Missing);
    QCOMPARE(loader.open(dir.path()), TextLoader::OpenStatus::Missing);

    const QString empty = dir.filePath(u"empty.txt"_s);
    QFile(empty).open(QIODevice::WriteOnly);
    QCOMPARE(loader.open(empty), TextLoader::OpenStatus::Empty);
    QVERIFY(loader.atEnd());

    // Sizes at the limit: sparse files, never read.
    const QString big = dir.filePath(u"big.txt"_s);
    {
        QFile f(big);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(TextLoader::kSizeLimit));
    }
    QCOMPARE(loader.open(big), TextLoader::OpenStatus::TooLarge);
    QCOMPARE(loader.errorMessage(), u"2ギガバイト超なので開けません"_s);
    QVERIFY(QFile::resize(big, TextLoader::kSizeLimit - 1));
    QCOMPARE(loader.open(big), TextLoader::OpenStatus::Ready);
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
        QCOMPARE(l.open(path), TextLoader::OpenStatus::Ready);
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

void TestEditorCore::unreadableFile()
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
    QCOMPARE(loader.open(locked), TextLoader::OpenStatus::Unreadable);
    QVERIFY(loader.errorMessage().contains(locked));
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A cancel seen after the first block of a 100000-byte Shift-JIS file: the document is the
// text of the first block, without the byte carried for the second.
void TestEditorCore::cancelAfterFirstBlock_data()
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

void TestEditorCore::cancelAfterFirstBlock()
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
    QCOMPARE(loader.open(path), TextLoader::OpenStatus::Ready);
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
    QCOMPARE(full.open(path), TextLoader::OpenStatus::Ready);
    QString all;
    while (!full.atEnd())
        all += full.readBlock();
    QCOMPARE(all, decodeAll(932, bytes).text);
}

void TestEditorCore::byteOrderMarkWrittenOnSave_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("start");

    QTest::newRow("50932 Shift-JIS, no mark") << 50932 << hex("93fa");
    QTest::newRow("932 no mark") << 932 << hex("93fa");
    QTest::newRow("50220 no mark") << 50220 << hex("1b2442467c");
    QTest::newRow("51932 no mark") << 51932 << hex("c6fc");
    QTest::newRow("1200 FF FE") << 1200 << hex("fffee565");
    QTest::newRow("1201 FE FF") << 1201 << hex("feff65e5");
    QTest::newRow("65001 EF BB BF") << 65001 << hex("efbbbfe697a5");
    QTest::newRow("65000 +/v") << 65000 << QByteArray("+/v");
}

void TestEditorCore::byteOrderMarkWrittenOnSave()
{
    QFETCH(int, codePage);
    QFETCH(QByteArray, start);

    TextSaver saver(codePage, u"日本\r\n"_s);
    const QByteArray bytes = saveAll(saver);
    QVERIFY2(bytes.startsWith(start), bytes.toHex(' ').constData());
    // Reading the file back in the same code page gives the text without the mark.
    TextLoader loader(codePage);
    QCOMPARE(loader.feed(bytes, true), u"日本\r\n"_s);

    // An empty text is an empty file, mark or not.
    TextSaver empty(codePage, QString());
    QCOMPARE(empty.chunkCount(), 0);
    QCOMPARE(saveAll(empty), QByteArray());

    // A text read from a file with a mark and saved again has exactly one mark.
    TextLoader withMark(codePage);
    const QString again = withMark.feed(bytes, true);
    TextSaver resave(codePage, again);
    QCOMPARE(saveAll(resave), bytes);
}

void TestEditorCore::chunking_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("chunks");

    const QString k = QString(8192, u'字');
    QTest::newRow("932 8192 characters") << 932 << k << 1;
    QTest::newRow("65001 8192 characters and the mark") << 65001 << k << 2;
    QTest::newRow("1200 8191 characters and the mark") << 1200 << QString(8191, u'字') << 1;
    QTest::newRow("932 8193 characters") << 932 << k + u"a"_s << 2;
    QTest::newRow("50220 across chunks in kanji mode") << 50220 << k + u"漢字a"_s << 2;
    QTest::newRow("50220 kana across chunks") << 50220 << QString(8190, u'a') + u"ｱｲｳｴ"_s << 2;
    QTest::newRow("65000 across chunks") << 65000 << k + u"字"_s << 2;
    // A surrogate pair cut by the chunk boundary is written as one character.
    QTest::newRow("65001 surrogate pair at the boundary")
        << 65001 << QString(8190, u'a') + ucs({0x1F600}) + u"b"_s << 2;
    QTest::newRow("1201 surrogate pair at the boundary")
        << 1201 << QString(8190, u'a') + ucs({0x1F600}) + u"b"_s << 2;
    QTest::newRow("51932 24577 characters") << 51932 << k.repeated(3) + u"x"_s << 4;
}

void TestEditorCore::chunking()
{
    QFETCH(int, codePage);
    QFETCH(QString, text);
    QFETCH(int, chunks);

    TextSaver saver(codePage, text);
    QCOMPARE(saver.chunkCount(), chunks);
    QByteArray all;
    int written = 0;
    while (!saver.atEnd()) {
        all += saver.encodeNextChunk();
        ++written;
    }
    QCOMPARE(written, chunks);
    QCOMPARE(saver.chunksDone(), chunks);
    // The chunks together are the bytes of the whole text encoded at once.
    const QString whole = TextSaver::needsByteOrderMark(codePage) ? QChar(0xFEFF) + text : text;
    QCOMPARE(all.toHex(), encodeAll(codePage, whole).bytes.toHex());
    QVERIFY(saver.substitutedCharacters().isEmpty());
    TextLoader loader(codePage);
    QCOMPARE(feedInBlocks(codePage, all, TextLoader::kBlockSize), text);
}

// The text handed over in pieces gives the chunks and bytes of the same text given whole,
// however the pieces cut it.
void TestEditorCore::textFromASource_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qsizetype>>("pieces");

    const QString k = QString(8192, u'字');
    const QString pairAtBoundary = QString(8190, u'a') + ucs({0x1F600}) + u"b"_s;
    const QString pairAtPieceEnd = u"ab"_s + ucs({0x1F600}) + u"c\r\n"_s;
    QTest::newRow("932 one character at a time") << 932 << QString(9000, u'新') << QList<qsizetype>{1};
    QTest::newRow("932 exactly one chunk, one piece") << 932 << k << QList<qsizetype>{8192};
    QTest::newRow("932 a piece longer than two chunks") << 932 << k.repeated(3) + u"x"_s << QList<qsizetype>{20000, 1};
    QTest::newRow("65001 mark makes two chunks") << 65001 << k << QList<qsizetype>{4096};
    QTest::newRow("65001 pair cut by the chunk boundary") << 65001 << pairAtBoundary << QList<qsizetype>{8191, 1, 5};
    QTest::newRow("1201 pair cut by the chunk boundary") << 1201 << pairAtBoundary << QList<qsizetype>{3};
    QTest::newRow("65001 pair cut by a piece") << 65001 << pairAtPieceEnd << QList<qsizetype>{3, 1};
    QTest::newRow("1200 pair cut by a piece") << 1200 << pairAtPieceEnd << QList<qsizetype>{3};
    QTest::newRow("50220 kanji across chunks ends in ASCII") << 50220 << k + u"漢字"_s << QList<qsizetype>{8193, 1};
    QTest::newRow("50220 kana across pieces") << 50220 << QString(8190, u'a') + u"ｱｲｳｴ"_s << QList<qsizetype>{8191};
    QTest::newRow("65000 shift state across pieces") << 65000 << k + u"字a字"_s << QList<qsizetype>{7, 8190};
    QTest::newRow("50932 written as Shift-JIS") << 50932 << lines(2000, u"所見"_s) << QList<qsizetype>{100};
    QTest::newRow("932 substitutes listed") << 932 << k + u"花丸😀です〜"_s << QList<qsizetype>{8192, 2};
    QTest::newRow("65001 empty text") << 65001 << QString() << QList<qsizetype>{1};
    QTest::newRow("1200 empty text") << 1200 << QString() << QList<qsizetype>{1};
    QTest::newRow("932 empty text") << 932 << QString() << QList<qsizetype>{1};
}

void TestEditorCore::textFromASource()
{
    QFETCH(int, codePage);
    QFETCH(QString, text);
    QFETCH(QList<qsizetype>, pieces);

    TextSaver whole(codePage, text);
    PieceSource source{text, pieces};
    TextSaver streamed(codePage, text.size(), std::ref(source));
    QCOMPARE(streamed.chunkCount(), whole.chunkCount());
    QCOMPARE(streamed.atEnd(), text.isEmpty());
    while (!whole.atEnd()) {
        QVERIFY(!streamed.atEnd());
        const QByteArray want = whole.encodeNextChunk();
        QCOMPARE(streamed.encodeNextChunk().toHex(' '), want.toHex(' '));
    }
    QVERIFY(streamed.atEnd());
    QCOMPARE(streamed.chunksDone(), whole.chunksDone());
    QCOMPARE(source.handedOut, text.size());
    QCOMPARE(streamed.substitutedCharacters(), TextSaver::unmappableCharacters(codePage, text));
    QCOMPARE(streamed.substitutedCharacters(), whole.substitutedCharacters());
}

// The whole point of a source: only a little of a long text is held at any time.
void TestEditorCore::sourceIsReadALittleAhead()
{
    PieceSource source{lines(20000, u"所見の例文"_s), {1000}};
    TextSaver saver(65001, source.text.size(), std::ref(source));
    const qsizetype bound = 2 * TextSaver::kChunkSize + 1000;
    QVERIFY2(source.handedOut <= bound, QByteArray::number(source.handedOut).constData());
    QByteArray all;
    while (!saver.atEnd()) {
        all += saver.encodeNextChunk();
        const qsizetype encoded = qsizetype(saver.chunksDone()) * TextSaver::kChunkSize - 1; // the mark
        QVERIFY2(source.handedOut - encoded <= bound, QByteArray::number(source.handedOut - encoded).constData());
    }
    QCOMPARE(all, hex("efbbbf") + source.text.toUtf8());

    // Written through a file, the same bytes.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"所見.txt"_s);
    PieceSource again{source.text, {777}};
    TextSaver toFile(65001, again.text.size(), std::ref(again));
    QVERIFY(toFile.open(path));
    while (!toFile.atEnd())
        QVERIFY(toFile.writeNextChunk());
    QVERIFY(toFile.commit());
    QCOMPARE(readFile(path), all);
}

void TestEditorCore::saveReplacesTheFileOnlyWhenComplete()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"所見.txt"_s);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("old content\r\n");
    f.close();
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);

    // Cancelled after the first of two chunks: the old file is untouched, nothing is left.
    {
        TextSaver saver(932, QString(8192 + 10, u'新'));
        QVERIFY(saver.open(path));
        QVERIFY(saver.writeNextChunk());
        QVERIFY(!saver.atEnd());
        saver.cancel();
    }
    QCOMPARE(readFile(path), QByteArray("old content\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);

    // A saver dropped half way (the window closed) leaves it too.
    {
        TextSaver saver(932, QString(8192 + 10, u'新'));
        QVERIFY(saver.open(path));
        QVERIFY(saver.writeNextChunk());
    }
    QCOMPARE(readFile(path), QByteArray("old content\r\n"));

    // Committing before the end is refused and keeps the old file.
    {
        TextSaver saver(932, QString(8192 + 10, u'新'));
        QVERIFY(saver.open(path));
        QVERIFY(saver.writeNextChunk());
        QVERIFY(!saver.commit());
        QVERIFY(saver.errorMessage().contains(path));
    }
    QCOMPARE(readFile(path), QByteArray("old content\r\n"));

    // Written to the end and committed: the new bytes.
    TextSaver saver(65001, u"新しい所見\r\n"_s);
    QVERIFY(saver.open(path));
    while (!saver.atEnd())
        QVERIFY(saver.writeNextChunk());
    QVERIFY(saver.commit());
    QCOMPARE(readFile(path), hex("efbbbf") + u"新しい所見\r\n"_s.toUtf8());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);

    // An empty text gives an empty file.
    TextSaver empty(1200, QString());
    QVERIFY(empty.open(path));
    QVERIFY(empty.atEnd());
    QVERIFY(empty.commit());
    QCOMPARE(QFileInfo(path).size(), 0);
}

void TestEditorCore::saveRefusesWhatItCannotWrite()
{
    QTemporaryDir dir;
    const QString readOnly = dir.filePath(u"読み取り専用.txt"_s);
    QFile f(readOnly);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("keep");
    f.close();
    QVERIFY(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadUser));

    TextSaver saver(932, u"上書き"_s);
    QVERIFY(!saver.open(readOnly));
    QVERIFY(saver.errorMessage().contains(readOnly));
    QVERIFY(saver.errorMessage().contains(u"読み取り専用"_s));
    QVERIFY(!saver.writeNextChunk());
    QVERIFY(!saver.commit());
    QCOMPARE(readFile(readOnly), QByteArray("keep"));
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const QString noFolder = dir.filePath(u"ない/所見.txt"_s);
    TextSaver other(932, u"x"_s);
    QVERIFY(!other.open(noFolder));
    QVERIFY(other.errorMessage().contains(noFolder));
    QVERIFY(!QFileInfo::exists(noFolder));

    TextSaver folder(932, u"x"_s);
    QVERIFY(!folder.open(dir.path()));
    QVERIFY(QFileInfo(dir.path()).isDir());
}

QTEST_GUILESS_MAIN(TestEditorCore)
#include "tst_editor_core.moc"
