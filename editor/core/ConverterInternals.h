// What the parts of the converter share among themselves (not for use outside
// editor/core): the ICU converters of each code page, the state behind a ConverterMode, the
// ISO-2022-JP writer state and the list of characters a conversion could not hold.
#pragma once

#include "editor/core/CharacterBoundaries.h"
#include "editor/core/Converter.h"
#include "platform/core/IcuConverter.h"

#include <unicode/ucnv.h>

#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

#include <memory>

namespace kotopal::detail {

inline constexpr const char *kEucIcuName = "euc-jp-2007";
inline constexpr const char *kJisDecodeIcuName = "ISO_2022,locale=ja,version=3";

using kotopal::ConverterCloser;
using kotopal::ConverterPtr;

ConverterPtr openIcu(const char *name);
// ICU's converter name for reading a code page of the editor; null for 50932 and unknown ones.
const char *icuNameFor(int codePage);
bool isEditorCodePage(int codePage);

// ISO-2022-JP writer state: the character set in G0.
enum class JisSet : quint8 { Ascii, Roman, Kana, Jis0208 };

// The distinct characters a conversion could not hold, in order of first appearance.
struct Unmappable {
    QList<char32_t> list;
    QSet<char32_t> seen;
    void add(char32_t cp)
    {
        if (!seen.contains(cp)) {
            seen.insert(cp);
            list.append(cp);
        }
    }
};

inline void noteUnmappable(Unmappable *u, char32_t cp)
{
    if (u)
        u->add(cp);
}

// The code point at `i` and how many code units it takes (a lone surrogate is one).
inline char32_t codePointAt(QStringView text, qsizetype i, qsizetype *len)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        *len = 2;
        return QChar::surrogateToUcs4(c, text[i + 1]);
    }
    *len = 1;
    return c.unicode();
}

} // namespace kotopal::detail

namespace kotopal {

class ConverterModePrivate {
public:
    int codePage = 0;  // the code page the stream was started with
    int effective = 0; // what it is converted as (for 50932 after recognition)
    bool endOfInput = false;
    bool passedThrough = false; // 50932 has let ASCII through before deciding
    qsizetype invalid = 0;
    detail::ConverterPtr toU;
    detail::ConverterPtr fromU;
    detail::JisScanState scan;
    detail::JisSet jisOut = detail::JisSet::Ascii;

    std::unique_ptr<ConverterModePrivate> clone() const;
    void restart(int cp);
    bool ensureToU();
    bool ensureFromU(const char *name);
};

} // namespace kotopal
