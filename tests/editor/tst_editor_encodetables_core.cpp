// The byte tables of Shift-JIS, EUC-JP and ISO-2022-JP against ICU's own converters: every
// UTF-16 code unit on its own, the same units in one running text saved chunk by chunk, and
// the characters whose bytes the code pages themselves define.
//
// The expected bytes are worked out here from ICU's converters one character at a time and
// from the rules the editor promises for each code page, not from the tables.
#include "editor/core/Converter.h"
#include "editor/core/EucMsTables.h"
#include "editor/core/TextSaver.h"
#include "platform/core/Cp932.h"
#include "platform/core/IcuConverter.h"
#include "tests/editor/CoreRig.h"

#include <unicode/ucnv.h>

#include <QHash>
#include <QSet>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace kotopal;
using namespace kotopal::test;

namespace {

// What a code page writes for one character.
struct Expected {
    QByteArray bytes;    // ISO-2022-JP: without the escape sequences
    int set = 0;         // ISO-2022-JP: 0 ASCII, 1 JIS-Roman, 2 half-width katakana, 3 JIS X 0208
    bool listed = false; // among the characters the code page cannot hold
    QString problem;     // the reference cannot tell: the test fails with this
};

const char *const kEscapes[4] = {"\x1B(B", "\x1B(J", "\x1B(I", "\x1B$B"};

// The bytes of a run of characters, ISO-2022-JP's escape sequences included.
QByteArray render(int codePage, const QList<Expected> &run)
{
    QByteArray out;
    int set = 0;
    for (const Expected &e : run) {
        if (codePage == 50220 && e.set != set) {
            out += kEscapes[e.set];
            set = e.set;
        }
        out += e.bytes;
    }
    if (set != 0)
        out += kEscapes[0];
    return out;
}

// One character as text (QString::fromUcs4 would take U+FEFF for a byte order mark).
QString character(char32_t cp)
{
    if (cp < 0x10000)
        return QString(QChar(char16_t(cp)));
    const QChar pair[2] = {QChar(QChar::highSurrogate(cp)), QChar(QChar::lowSurrogate(cp))};
    return QString(pair, 2);
}

QString codePoint(char32_t cp)
{
    return u"U+%1"_s.arg(uint(cp), 4, 16, QChar(u'0')).toUpper();
}

class Reference {
public:
    explicit Reference(int codePage) : codePage_(codePage)
    {
        UErrorCode status = U_ZERO_ERROR;
        icu_.reset(ucnv_open(codePage == 932 ? "windows-31j" : "euc-jp-2007", &status));
        status = U_ZERO_ERROR;
        ucnv_setFromUCallBack(icu_.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                              &status);
    }
    bool usable() const { return bool(icu_); }

    Expected of(char32_t cp) const
    {
        const Expected question{"?", 0, true, {}};
        if ((cp >= 0xD800 && cp <= 0xDFFF) || isSilentlyDroppedByIcu(cp))
            return question;
        if (cp >= 0x10000) // none of the three holds a character beyond the BMP
            return substitute(cp);
        const char16_t u = char16_t(cp);
        switch (codePage_) {
        case 932: {
            if (u < 0x80) // Windows writes every ASCII and control byte as itself
                return {QByteArray(1, char(u)), 0, false, {}};
            const QByteArray b = icuBytes(u);
            // ICU writes a private-use character that code page 932 does not hold as one it
            // does (U+F86F as №): it would not come back.
            if (!b.isEmpty() && u >= 0xE000 && u <= 0xF8FF
                && decodeCp932(b).text != QString(QChar(u)))
                return question;
            return b.isEmpty() ? substitute(cp) : Expected{b, 0, false, {}};
        }
        case 51932: {
            if (u < 0x80)
                return {QByteArray(1, char(u)), 0, false, {}};
            if (u == 0x00A6) // JIS X 0212's broken bar reads back as ￤
                return {hex("8fa2c3"), 0, true, {}};
            if (const quint32 ms = detail::eucMsTables().encode(u)) {
                const char b[3] = {char(ms >> 16), char(ms >> 8), char(ms)};
                return {QByteArray(b, 3), 0, false, {}};
            }
            const QByteArray b = icuBytes(u);
            return b.isEmpty() ? substitute(cp) : Expected{b, 0, false, {}};
        }
        default: { // 50220
            if (u == 0x1B || u == 0x0E || u == 0x0F || (u >= 0x80 && u < 0xA0))
                return question; // they would change or break the meaning of the bytes
            if (u < 0x80)
                return {QByteArray(1, char(u)), 0, false, {}};
            if (u == 0x00A5 || u == 0x203E)
                return {u == 0x00A5 ? "\\" : "~", 1, false, {}};
            if (u >= 0xFF61 && u <= 0xFF9F)
                return {QByteArray(1, char(u - 0xFF40)), 2, false, {}};
            const QByteArray b = icuBytes(u);
            if (b.isEmpty())
                return substitute(cp);
            const auto in94 = [](char c) { return uchar(c) >= 0xA1 && uchar(c) <= 0xFE; };
            if (b.size() == 2 && in94(b[0]) && in94(b[1])) {
                const char jis[2] = {char(b[0] & 0x7F), char(b[1] & 0x7F)};
                return {QByteArray(jis, 2), 3, false, {}};
            }
            if (b.size() == 2 && uchar(b[0]) == 0x8E)
                return {QByteArray(1, char(b[1] & 0x7F)), 2, false, {}};
            if (b.size() == 3 && uchar(b[0]) == 0x8F) // JIS X 0212
                return question;
            return {{}, 0, false, u"EUC-JP bytes "_s + QString::fromLatin1(b.toHex())};
        }
        }
    }

private:
    // ICU's bytes for the unit without substitutes or fallbacks; empty when it refuses it.
    QByteArray icuBytes(char16_t u) const
    {
        char out[8];
        UErrorCode status = U_ZERO_ERROR;
        ucnv_resetFromUnicode(icu_.get());
        const int32_t n = ucnv_fromUChars(icu_.get(), out, sizeof out,
                                          reinterpret_cast<const UChar *>(&u), 1, &status);
        return U_SUCCESS(status) ? QByteArray(out, n) : QByteArray();
    }

    // What is written for a character the code page cannot hold: the character that code
    // page 932 writes in its place (～ for 〜) where that is another one, "?" otherwise.
    Expected substitute(char32_t cp) const
    {
        const QString s = character(cp);
        const Cp932Encoded e = encodeCp932(s);
        const QString lookAlike = decodeCp932(e.bytes).text;
        Expected r{"?", 0, true, {}};
        if (e.bytes != "?" && !lookAlike.isEmpty() && lookAlike != s
            && !lookAlike.contains(QChar(0xFFFD))) {
            if (lookAlike.size() != 1)
                return {{}, 0, true, u"look-alike "_s + lookAlike};
            const Expected held = of(lookAlike[0].unicode());
            if (held.listed || !held.problem.isEmpty())
                return {{}, 0, true, u"look-alike "_s + lookAlike + u" not held"_s};
            r.bytes = held.bytes;
            r.set = held.set;
        }
        return r;
    }

    int codePage_;
    ConverterPtr icu_;
};

// The expected writing of every BMP code unit, worked out once per code page.
const QList<Expected> &everyUnit(int codePage)
{
    static QHash<int, QList<Expected>> done;
    auto it = done.find(codePage);
    if (it == done.end()) {
        const Reference ref(codePage);
        QList<Expected> all;
        if (ref.usable()) {
            all.reserve(0x10000);
            for (char32_t c = 0; c < 0x10000; ++c)
                all.append(ref.of(c));
        }
        it = done.insert(codePage, all);
    }
    return *it;
}

} // namespace

class TestEditorEncodeTables : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyUnitAsIcuWritesIt_data();
    void everyUnitAsIcuWritesIt();
    void unitsInARunningText_data();
    void unitsInARunningText();
    void bytesTheCodePagesDefine_data();
    void bytesTheCodePagesDefine();
};

static void codePageRows()
{
    QTest::addColumn<int>("codePage");
    QTest::newRow("Shift-JIS") << 932;
    QTest::newRow("EUC-JP") << 51932;
    QTest::newRow("ISO-2022-JP") << 50220;
}

void TestEditorEncodeTables::everyUnitAsIcuWritesIt_data()
{
    codePageRows();
}

// Each unit alone, lone surrogates included, as one whole text.
void TestEditorEncodeTables::everyUnitAsIcuWritesIt()
{
    QFETCH(int, codePage);
    const QList<Expected> &expected = everyUnit(codePage);
    QCOMPARE(expected.size(), 0x10000);

    ConverterMode mode;
    mode.setEndOfInput(true);
    QStringList wrong;
    int held = 0;
    for (char32_t c = 0; c < 0x10000; ++c) {
        const Expected &want = expected[c];
        const char16_t unit = char16_t(c);
        QList<char32_t> listed;
        char out[64];
        qsizetype srcCount = 1, dstCount = sizeof out;
        const ConvertResult r =
            convertFromUnicode(mode, codePage, &unit, srcCount, out, dstCount, &listed);
        const QByteArray got(out, r == ConvertResult::Ok ? dstCount : 0);
        const QByteArray bytes = render(codePage, {want});
        const QList<char32_t> wantListed = want.listed ? QList<char32_t>{c} : QList<char32_t>{};
        if (!want.problem.isEmpty())
            wrong.append(codePoint(c) + u": "_s + want.problem);
        else if (r != ConvertResult::Ok || srcCount != 1 || got != bytes || listed != wantListed)
            wrong.append(u"%1: wrote %2%3, expected %4%5"_s.arg(
                codePoint(c), QString::fromLatin1(got.toHex(' ')),
                listed.isEmpty() ? QString() : u" (listed)"_s,
                QString::fromLatin1(bytes.toHex(' ')), want.listed ? u" (listed)"_s : QString()));
        held += want.listed ? 0 : 1;
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(u"%1 units differ, first: %2"_s.arg(wrong.size())
                                             .arg(QStringList(wrong.mid(0, 8)).join(u"; "_s))));
    QVERIFY2(held > 7000, qPrintable(QString::number(held))); // the reference is no stub
}

void TestEditorEncodeTables::unitsInARunningText_data()
{
    codePageRows();
}

// Every unit again in one text saved in chunks: context changes nothing, the ISO-2022-JP
// character set carries over from chunk to chunk, a surrogate pair cut by a chunk's end is
// one character, and the characters that cannot be held are listed in the order they come.
void TestEditorEncodeTables::unitsInARunningText()
{
    QFETCH(int, codePage);
    const QList<Expected> &expected = everyUnit(codePage);
    QCOMPARE(expected.size(), 0x10000);
    const Reference ref(codePage);

    QString text;
    QList<Expected> want;
    QList<char32_t> wantListed;
    QSet<char32_t> seen;
    auto add = [&](char32_t cp, const Expected &e) {
        text += character(cp);
        want.append(e);
        if (e.listed && !seen.contains(cp)) {
            seen.insert(cp);
            wantListed.append(cp);
        }
    };
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        // A pair across the first chunk's end; characters beyond the BMP, one dropped by ICU
        if (text.size() == TextSaver::kChunkSize - 1 || c == 0x3000 || c == 0x9000) {
            for (char32_t beyond : {0x1F600u, 0x20BB7u, 0xE0100u})
                add(beyond, ref.of(beyond));
        }
        add(c, expected[c]);
        if (c == 0x4000) { // lone surrogates, away from any partner
            for (char16_t lone : {char16_t(0xDC00), char16_t(0xD800)}) {
                text += QChar(lone);
                want.append(expected[lone]);
                wantListed.append(lone);
                add(u'x', expected[u'x']);
            }
        }
    }
    QVERIFY(text.size() > 3 * TextSaver::kChunkSize);

    TextSaver saver(codePage, text);
    const QByteArray got = saveAll(saver);
    const QByteArray bytes = render(codePage, want);
    qsizetype at = 0;
    while (at < got.size() && at < bytes.size() && got[at] == bytes[at])
        ++at;
    QVERIFY2(got == bytes,
             qPrintable(u"differs at byte %1 of %2: wrote %3, expected %4"_s.arg(at)
                            .arg(bytes.size())
                            .arg(QString::fromLatin1(got.mid(qMax(at - 4, 0), 12).toHex(' ')),
                                 QString::fromLatin1(bytes.mid(qMax(at - 4, 0), 12).toHex(' ')))));
    QCOMPARE(saver.substitutedCharacters().size(), wantListed.size());
    QVERIFY(saver.substitutedCharacters() == wantListed);
}

// Bytes taken from the code pages' own definitions, whatever ICU says.
void TestEditorEncodeTables::bytesTheCodePagesDefine_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("listed");

    // Windows' code page 932 writes the control bytes as themselves (ICU swaps three).
    QTest::newRow("932 controls") << 932 << u"\x1a\x1c\x7f\t"_s << hex("1a1c7f09") << QString();
    QTest::newRow("932 kana and kanji") << 932 << u"ｱﾞあ漢"_s << hex("b1de82a08abf") << QString();
    QTest::newRow("932 yen and overline as JIS-Roman's")
        << 932 << u"¥‾"_s << hex("5c7e") << u"¥‾"_s;
    QTest::newRow("932 user-defined area")
        << 932 << u"\uE000\uE757"_s << hex("f040f9fc") << QString();
    QTest::newRow("932 emoji") << 932 << ucs({0x1F600}) << hex("3f") << ucs({0x1F600});
    QTest::newRow("932 lone low surrogate")
        << 932 << QString(QChar(0xDC00)) + u"a"_s << hex("3f61") << QString(QChar(0xDC00));

    QTest::newRow("51932 kana and kanji")
        << 51932 << u"ｱﾞあ漢"_s << hex("8eb18edea4a2b4c1") << QString();
    QTest::newRow("51932 JIS X 0212") << 51932 << u"丂"_s << hex("8fb0a1") << QString();
    QTest::newRow("51932 eucJP-ms IBM extension") << 51932 << u"ⅰ"_s << hex("8ff3f3") << QString();
    QTest::newRow("51932 broken bars") << 51932 << u"￤¦"_s << hex("8fa2c38fa2c3") << u"¦"_s;

    QTest::newRow("50220 kana, kanji and ASCII") << 50220 << u"ｱﾞあ漢a"_s
                                                 << hex("1b2849315e"
                                                        "1b244224223441"
                                                        "1b284261")
                                                 << QString();
    QTest::newRow("50220 yen and overline in JIS-Roman")
        << 50220 << u"a¥‾b"_s << hex("611b284a5c7e1b284262") << QString();
    QTest::newRow("50220 NEC-selected IBM extension")
        << 50220 << u"纊"_s << hex("1b244279211b2842") << QString();
    QTest::newRow("50220 JIS X 0212 and controls")
        << 50220 << u"丂\x1b\u0085\x0e"_s << hex("3f3f3f3f") << u"丂\x1b\u0085\x0e"_s;
    QTest::newRow("50220 set kept to the end") << 50220 << u"あい"_s
                                               << hex("1b244224222424"
                                                      "1b2842")
                                               << QString();
}

void TestEditorEncodeTables::bytesTheCodePagesDefine()
{
    QFETCH(int, codePage);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, listed);

    const EncodedText e = encodeAll(codePage, text);
    QCOMPARE(e.bytes.toHex(' '), bytes.toHex(' '));
    QCOMPARE(QString::fromUcs4(e.unmappable.constData(), e.unmappable.size()), listed);
}

QTEST_GUILESS_MAIN(TestEditorEncodeTables)
#include "tst_editor_encodetables_core.moc"
