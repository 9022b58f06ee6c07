// Character set membership through ICU.
#include "remarkcheck/core/CharacterSets.h"

#include "platform/core/Cp932.h"
#include "platform/core/IcuConverter.h"

#include <QSet>

#include <unicode/ucnv.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

// ICU's ISO-2022-JP (version 0: ASCII, JIS X 0201 Roman, JIS X 0208).
constexpr const char *kIso2022JpName = "ISO_2022,locale=ja,version=0";

// ICU reads seven positions of row 1 and 2 as Windows does (～ for the wave dash, － for the
// minus sign…); the standard's table names the character beside it. Both are the one
// character of that position: {position's Windows form, the standard's form}.
struct TwoForms {
    char16_t windows;
    char16_t standard;
};
constexpr TwoForms kTwoForms[] = {
    {0xFF5E, 0x301C}, // 1-33 ～ 〜 WAVE DASH
    {0x2225, 0x2016}, // 1-34 ∥ ‖ DOUBLE VERTICAL LINE
    {0xFF0D, 0x2212}, // 1-61 － − MINUS SIGN
    {0xFFE0, 0x00A2}, // 1-81 ￠ ¢
    {0xFFE1, 0x00A3}, // 1-82 ￡ £
    {0xFFE2, 0x00AC}, // 2-44 ￢ ¬
    {0x2015, 0x2014}, // 1-29 ― — the full-width dash
};

bool isJisRow(int row)
{
    return (row >= 1 && row <= 8) || (row >= 16 && row <= 84);
}

// Every position of rows 1–8 and 16–84, read through ICU, with the standard's forms beside
// the Windows ones: BMP code point → row * 100 + cell, or -1.
using JisTable = std::vector<qint16>;

JisTable buildJisTable()
{
    JisTable table(0x10000, qint16(-1));
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr conv(ucnv_open(kIso2022JpName, &status));
    if (U_FAILURE(status) || !conv)
        return table;
    status = U_ZERO_ERROR;
    ucnv_setToUCallBack(conv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    for (int row = 1; row <= 94; ++row) {
        if (!isJisRow(row))
            continue;
        for (int cell = 1; cell <= 94; ++cell) {
            const char bytes[8] = {0x1B, '$', 'B', char(0x20 + row), char(0x20 + cell),
                                   0x1B, '(', 'B'};
            UChar out[4];
            status = U_ZERO_ERROR;
            ucnv_resetToUnicode(conv.get());
            const int32_t n = ucnv_toUChars(conv.get(), out, 4, bytes, 8, &status);
            if (U_FAILURE(status) || n != 1 || out[0] == 0xFFFD || out[0] == 0x1A)
                continue;
            table[out[0]] = qint16(row * 100 + cell);
        }
    }
    for (const TwoForms &f : kTwoForms)
        table[f.standard] = table[f.windows];
    return table;
}

const JisTable &jisTable()
{
    static const JisTable table = buildJisTable();
    return table;
}

// The standard's form of a position whose Windows form code page 932 holds.
bool isStandardFormOfCp932(char32_t cp)
{
    return std::any_of(std::begin(kTwoForms), std::end(kTwoForms),
                       [&](const TwoForms &f) { return f.standard == cp; });
}

bool isControl(char32_t cp)
{
    return cp < 0x20 || cp == 0x7F;
}

} // namespace

int jisX0208Position(char32_t cp)
{
    return cp > 0xFFFF ? -1 : jisTable()[cp]; // JIS X 0208 lies wholly in the BMP
}

int jisX0208Size()
{
    QSet<int> positions;
    for (qint16 p : jisTable()) {
        if (p >= 0)
            positions.insert(p);
    }
    return int(positions.size());
}

bool inJisX0208(char32_t cp)
{
    return jisX0208Position(cp) >= 0;
}

bool targetHolds(CharacterTarget target, char32_t cp)
{
    if (isControl(cp))
        return true;
    switch (target) {
    case CharacterTarget::Unrestricted: return true;
    case CharacterTarget::Cp932: return cp932Holds(cp) || isStandardFormOfCp932(cp);
    case CharacterTarget::JisLevels12: return cp < 0x7F || inJisX0208(cp);
    }
    return true;
}

QList<ForeignCharacter> foreignCharacters(QStringView text, CharacterTarget target)
{
    QList<ForeignCharacter> found;
    if (target == CharacterTarget::Unrestricted)
        return found;
    QSet<char32_t> seen;
    for (qsizetype i = 0; i < text.size();) {
        char32_t cp = text[i].unicode();
        qsizetype len = 1;
        if (QChar::isHighSurrogate(cp) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text[i], text[i + 1]);
            len = 2;
        }
        if (!targetHolds(target, cp) && !seen.contains(cp)) {
            seen.insert(cp);
            found.append({cp, i, len});
        }
        i += len;
    }
    return found;
}

QString codePointName(char32_t cp)
{
    return u"U+"_s + QString::number(uint(cp), 16).toUpper().rightJustified(4, u'0');
}

} // namespace kotopal
