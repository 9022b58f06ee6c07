// The editor's encoding converter without a window: the code pages, byte-exact round trips,
// what a code page cannot hold and what is written instead, invalid bytes, and the call
// protocol when the destination is too small.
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

#ifndef _WIN32
#include <iconv.h>
#endif

using namespace Qt::StringLiterals;
using namespace kotopal;
using namespace kotopal::test;

class TestEditorConverter : public QObject {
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
    void unmappableInTextOrderOverCalls_data();
    void unmappableInTextOrderOverCalls();
    void substitutesWritten_data();
    void substitutesWritten();
    void invalidBytes_data();
    void invalidBytes();
    void destinationTooSmallKeepsTheState_data();
    void destinationTooSmallKeepsTheState();
};

void TestEditorConverter::codePageTable()
{
    const QList<CodePageInfo> &pages = editorCodePages();
    const QList<int> numbers = {50932, 932, 50220, 51932, 1200, 1201, 65001, 65000};
    const QStringList captions = {u"自動判別(日本語)，Shift-JISで書き込み"_s,
                                  u"Shift-JIS"_s,
                                  u"JIS"_s,
                                  u"EUC"_s,
                                  u"Unicode"_s,
                                  u"Unicode (Big-Endian)"_s,
                                  u"UTF-8"_s,
                                  u"UTF-7"_s};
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
void TestEditorConverter::roundTrip_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // 日本 ｱ ① 髙 (IBM row) ～ (0x8160, U+FF5E as Windows reads it) CR LF \ ~
    QTest::newRow("932") << 932 << hex("93fa967bb18740fbfc81600d0a5c7e") << u"日本ｱ①髙～\r\n\\~"_s;
    // Windows' meaning of the control bytes that ICU's windows-31j swaps.
    QTest::newRow("932 control bytes") << 932 << hex("611a1c7f62")
                                       << u"a\x1a\x1c\x7f"
                                          "b"_s;
    QTest::newRow("932 NUL inside")
        << 932 << hex("61006293fa") << QStringView(u"a\0b日", 4).toString();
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
    QTest::newRow("50932 writes Shift-JIS")
        << 50932 << hex("93fa967bb18740fbfc0d0a") << u"日本ｱ①髙\r\n"_s;
}

void TestEditorConverter::roundTrip()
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
void TestEditorConverter::everyCharacterComesBackOrIsReported_data()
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

void TestEditorConverter::everyCharacterComesBackOrIsReported()
{
    QFETCH(int, codePage);
    QFETCH(int, minimumHeld);

    // Each character on a line of its own, so that a substitute cannot shift the others.
    QString text;
    QList<char16_t> chars;
    for (char32_t c = 0x20; c < 0x10000; ++c) {
        if ((c >= 0xD800 && c <= 0xDFFF) || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0xFEFF)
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
                     qPrintable(
                         u"U+%1 came back as %2"_s.arg(uint(c), 4, 16, QChar(u'0')).arg(lines[i])));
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
void TestEditorConverter::shiftJisAsThePlatformWritesIt()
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
void TestEditorConverter::eucJpMsAgreesWithSystemIconv()
{
#ifdef _WIN32
    QSKIP("glibc's iconv, the second opinion on eucJP-ms, is Linux's");
#else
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
#endif
}

void TestEditorConverter::unmappableReport_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // the unmappable characters, in order

    // ICU drops the first five silently and refuses the next six without fallbacks.
    const QString awkward = u"a\u200Bb\uFEFFc\u00ADd\uFE00e\uFE0Ff〜g−h‖i¢j£k¬l"_s;
    const QString awkwardChars = u"\u200B\uFEFF\u00AD\uFE00\uFE0F〜−‖¢£¬"_s;
    for (int cp : {932, 50932, 50220, 51932}) {
        QTest::addRow("%d awkward", cp) << cp << awkward << awkwardChars;
        QTest::addRow("%d emoji twice", cp)
            << cp << u"え"_s + ucs({0x1F600}) + u"お"_s + ucs({0x1F600}) << ucs({0x1F600});
    }
    QTest::newRow("50220 JIS X 0212 kanji") << 50220 << u"丂日"_s << u"丂"_s;
    QTest::newRow("51932 JIS X 0212 kanji") << 51932 << u"丂日"_s << QString();
    QTest::newRow("50220 half-width kana") << 50220 << u"ｱｲｳ"_s << QString();
    QTest::newRow("50220 ESC in the text") << 50220
                                           << u"a\x1b"
                                              "b"_s
                                           << u"\x1b"_s;
    // A C1 control has no place in 7-bit ISO-2022-JP (written raw, it was taken for half of
    // a JIS X 0208 pair with the character after it).
    QTest::newRow("50220 C1 control") << 50220 << u"a\u0085い"_s << u"\u0085"_s;
    // ICU writes this private-use character as № although it reads № back as U+2116.
    QTest::newRow("932 private-use fallback") << 932 << u"a\uF86Fb"_s << u"\uF86F"_s;
    QTest::newRow("932 lone surrogate")
        << 932 << QString(QChar(0xD800)) + u"a"_s << QString(QChar(0xD800));
    for (int cp : {1200, 1201, 65001, 65000})
        QTest::addRow("%d holds all", cp) << cp << awkward + ucs({0x1F600}) << QString();
}

void TestEditorConverter::unmappableReport()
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

// The characters a save could not hold are listed in the order of the text even when a
// chunk ends with one that the converter takes up only with the next chunk (ICU's Unicode
// converters hold a lone low surrogate over).
void TestEditorConverter::unmappableInTextOrderOverCalls_data()
{
    QTest::addColumn<int>("codePage");
    for (int cp : {932, 51932, 50220, 65001, 1200, 1201})
        QTest::addRow("%d", cp) << cp;
}

void TestEditorConverter::unmappableInTextOrderOverCalls()
{
    QFETCH(int, codePage);
    const QString first = u"x"_s + QChar(0xDE81) + QChar(0xDE9C);
    const QString second = u"y"_s + QChar(0xDBD3) + u"z"_s;

    ConverterMode mode;
    QList<char32_t> listed;
    char bytes[64];
    qsizetype src = first.size(), dst = sizeof bytes;
    QCOMPARE(convertFromUnicode(mode, codePage, reinterpret_cast<const char16_t *>(first.utf16()),
                                src, bytes, dst, &listed),
             ConvertResult::Ok);
    mode.setEndOfInput(true);
    src = second.size();
    dst = sizeof bytes;
    QCOMPARE(convertFromUnicode(mode, codePage, reinterpret_cast<const char16_t *>(second.utf16()),
                                src, bytes, dst, &listed),
             ConvertResult::Ok);
    QCOMPARE(listed, (QList<char32_t>{0xDE81, 0xDE9C, 0xDBD3}));
}

// What is written in place of a character the code page cannot hold exactly (after the
// question that lists it): the yen sign and the overline go where JIS-Roman has them, as
// Windows, iconv and nkf write them.
void TestEditorConverter::substitutesWritten_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("unmappable");

    for (int cp : {932, 50932, 51932}) {
        QTest::addRow("%d yen and overline", cp)
            << cp << u"¥100‾"_s << hex("5c3130307e") << u"¥‾"_s;
        QTest::addRow("%d wave dash", cp)
            << cp << u"〜"_s << (cp == 51932 ? hex("a1c1") : hex("8160")) << u"〜"_s;
    }
    // JIS has JIS-Roman: there they are stored exactly.
    QTest::newRow("50220 yen and overline")
        << 50220 << u"¥‾"_s << hex("1b284a5c7e1b2842") << QString();
}

void TestEditorConverter::substitutesWritten()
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
void TestEditorConverter::invalidBytes_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("invalid");

    const QString r = QString(QChar(0xFFFD));
    QTest::newRow("932 lead without trail") << 932 << hex("8120") << r + u" "_s << 1;
    QTest::newRow("932 lead at the end") << 932 << hex("6182") << u"a"_s + r << 1;
    QTest::newRow("65001 stray bytes") << 65001 << hex("61ff62c0") << u"a"_s + r + u"b"_s + r << 2;
    QTest::newRow("65001 cut at the end") << 65001 << hex("61e697") << u"a"_s + r << 1;
    QTest::newRow("1200 odd byte count") << 1200 << hex("610062") << u"a"_s + r << 1;
    QTest::newRow("1201 odd byte count") << 1201 << hex("006100") << u"a"_s + r << 1;
    QTest::newRow("1200 lone surrogate") << 1200 << hex("00d86100") << r + u"a"_s << 1;
    // eucJP-ms's private-use rows have no character: visible, not a silent PUA code.
    QTest::newRow("51932 user-defined row") << 51932 << hex("f5a1618ffefe") << r + u"a"_s + r << 2;
    QTest::newRow("50220 8-bit byte") << 50220 << hex("61b162") << u"a"_s + r + u"b"_s << 1;
    QTest::newRow("65001 NUL") << 65001 << hex("610062") << QStringView(u"a\0b", 3).toString() << 0;
    QTest::newRow("1200 NUL") << 1200 << hex("610000006200") << QStringView(u"a\0b", 3).toString()
                              << 0;
}

void TestEditorConverter::invalidBytes()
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

// A destination too small gives back the size it needs and leaves everything as it was, so
// the design's second call with a larger buffer continues the stream correctly.
void TestEditorConverter::destinationTooSmallKeepsTheState_data()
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

void TestEditorConverter::destinationTooSmallKeepsTheState()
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
    QCOMPARE(convertFromUnicode(enc, 50220, reinterpret_cast<const char16_t *>(jis.utf16()) + 1, s,
                                bytes, d),
             ConvertResult::DestinationTooSmall);
    QCOMPARE(convertFromUnicode(enc, 50220, reinterpret_cast<const char16_t *>(jis.utf16()) + 1, s,
                                bytes, d),
             ConvertResult::Ok);
    written += QByteArray(bytes, d);
    QCOMPARE(written.toHex(' '), encodeAll(50220, jis).bytes.toHex(' '));
}

QTEST_GUILESS_MAIN(TestEditorConverter)
#include "tst_editor_converter_core.moc"
