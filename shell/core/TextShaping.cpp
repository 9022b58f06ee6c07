// Whether a text needs the font's shaping rules to look right.
#include "shell/core/TextShaping.h"

#include <QChar>

namespace kotopal {

bool needsShaping(QStringView text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t unit = text[i].unicode();
        // Everything below the combining marks, the kana and the CJK ideographs of a remark
        // is settled by one comparison.
        if (unit < 0x0300)
            continue;
        char32_t cp = unit;
        if (QChar::isHighSurrogate(unit) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(unit, text[i + 1].unicode());
            ++i;
        }
        if (QChar::isMark(cp))
            return true;
        if (cp == 0x200C || cp == 0x200D) // zero-width non-joiner and joiner
            return true;
        if (cp >= 0x1F1E6 && cp <= 0x1F1FF) // regional indicators: flags
            return true;
        if (cp >= 0x1F3FB && cp <= 0x1F3FF) // emoji skin tones
            return true;
        if (cp >= 0xE0020 && cp <= 0xE007F) // tag characters
            return true;
    }
    return false;
}

} // namespace kotopal
