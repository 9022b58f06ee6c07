// Character set membership through ICU.
#include "remarkcheck/core/CharacterSets.h"

#include "platform/core/Cp932.h"
#include "platform/core/IcuConverter.h"

#include <QHash>
#include <QSet>

#include <unicode/ucnv.h>

#include <array>
#include <memory>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

// ICU's ISO-2022-JP (version 0: ASCII, JIS X 0201 Roman, JIS X 0208).
constexpr const char *kIso2022JpName = "ISO_2022,locale=ja,version=0";

bool askIso2022Jp(char32_t cp)
{
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr conv(ucnv_open(kIso2022JpName, &status));
    if (U_FAILURE(status) || !conv)
        return false;
    ucnv_setFallback(conv.get(), false);
    status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(conv.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                          &status);
    const QString one = QString::fromUcs4(&cp, 1);
    char bytes[16];
    status = U_ZERO_ERROR;
    const int32_t n = ucnv_fromUChars(conv.get(), bytes, sizeof bytes,
                                      reinterpret_cast<const UChar *>(one.constData()),
                                      int32_t(one.size()), &status);
    // A JIS X 0208 character is written as ESC $ B, two bytes, ESC ( B.
    if (U_FAILURE(status) || n != 8 || bytes[0] != 0x1B || bytes[1] != '$' || bytes[2] != 'B')
        return false;
    const int row = (unsigned char)bytes[3] - 0x20;
    const int cell = (unsigned char)bytes[4] - 0x20;
    if (cell < 1 || cell > 94 || !((row >= 1 && row <= 8) || (row >= 16 && row <= 84)))
        return false;
    // Only what reads back as itself: a fallback mapping would change the text.
    UChar back[4];
    status = U_ZERO_ERROR;
    ucnv_resetToUnicode(conv.get());
    const int32_t m = ucnv_toUChars(conv.get(), back, 4, bytes, n, &status);
    return U_SUCCESS(status) && QStringView(back, m) == one;
}

bool isControl(char32_t cp)
{
    return cp < 0x20 || cp == 0x7F;
}

} // namespace

bool inJisX0208(char32_t cp)
{
    if (cp > 0xFFFF)
        return false; // JIS X 0208 lies wholly in the BMP
    // One answer per character for the life of the program; 0 unknown, 1 in, 2 out.
    thread_local std::array<unsigned char, 0x10000> known{};
    unsigned char &k = known[cp];
    if (k == 0)
        k = askIso2022Jp(cp) ? 1 : 2;
    return k == 1;
}

bool targetHolds(CharacterTarget target, char32_t cp)
{
    if (isControl(cp))
        return true;
    switch (target) {
    case CharacterTarget::Unrestricted: return true;
    case CharacterTarget::Cp932: return cp932Holds(cp);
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
