// Where the complete characters of a block of bytes end.
#include "editor/core/CharacterBoundaries.h"

#include "editor/core/CodePages.h"

#include <QChar>

namespace kotopal::detail {

namespace {

// A byte below 0x40 is never the second byte of a Shift-JIS character (nor below 0x80 of an
// EUC-JP one), so a character starts right after it: the walks start at the last such byte
// instead of at the start of the block.
qsizetype syncPoint(const uchar *s, qsizetype n, uchar below)
{
    for (qsizetype j = n - 1; j >= 0; --j) {
        if (s[j] < below)
            return j + 1;
    }
    return 0;
}

} // namespace

qsizetype sjisCompletePrefix(const uchar *s, qsizetype n)
{
    qsizetype i = syncPoint(s, n, 0x40);
    while (i < n) {
        const uchar b = s[i];
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        if (lead) {
            if (i + 1 >= n)
                return i;
            i += 2;
        } else {
            ++i;
        }
    }
    return n;
}

qsizetype eucCompletePrefix(const uchar *s, qsizetype n)
{
    qsizetype i = syncPoint(s, n, 0x80);
    while (i < n) {
        const uchar b = s[i];
        qsizetype len = 1;
        if (b == 0x8E || (b >= 0xA1 && b <= 0xFE))
            len = 2;
        else if (b == 0x8F)
            len = 3;
        if (i + len > n)
            return i;
        i += len;
    }
    return n;
}

qsizetype utf8CompletePrefix(const uchar *s, qsizetype n)
{
    for (qsizetype j = n - 1; j >= 0 && j >= n - 4; --j) {
        const uchar b = s[j];
        if (b >= 0x80 && b <= 0xBF)
            continue;
        qsizetype need = 1;
        if (b >= 0xC2 && b <= 0xDF)
            need = 2;
        else if (b >= 0xE0 && b <= 0xEF)
            need = 3;
        else if (b >= 0xF0 && b <= 0xF4)
            need = 4;
        return j + need > n ? j : n;
    }
    return n;
}

qsizetype utf16CompletePrefix(const uchar *s, qsizetype n, bool bigEndian)
{
    qsizetype k = n & ~qsizetype(1);
    if (k >= 2) {
        const char16_t last =
            bigEndian ? char16_t((s[k - 2] << 8) | s[k - 1]) : char16_t((s[k - 1] << 8) | s[k - 2]);
        if (QChar::isHighSurrogate(last))
            k -= 2;
    }
    return k;
}

qsizetype jisCompletePrefix(const uchar *s, qsizetype n, JisScanState &state)
{
    qsizetype i = 0;
    while (i < n) {
        const uchar b = s[i];
        if (b == 0x1B) {
            qsizetype j = i + 1;
            while (j < n && s[j] >= 0x20 && s[j] <= 0x2F)
                ++j;
            if (j >= n)
                return i; // the escape sequence goes on in the next block
            if (s[j] >= 0x30 && s[j] <= 0x7E) {
                const qsizetype inter = j - (i + 1);
                if (inter >= 1 && s[i + 1] == '$')
                    state.doubleByte = true;
                else if (inter >= 1 && s[i + 1] == '(')
                    state.doubleByte = false;
                if (inter == 0 && (s[j] == 'N' || s[j] == 'O')) {
                    // single shift: the next byte belongs to the sequence
                    if (j + 1 >= n)
                        return i;
                    ++j;
                }
            }
            i = j + 1;
        } else if (b == 0x0E) {
            state.shiftOut = true;
            ++i;
        } else if (b == 0x0F) {
            state.shiftOut = false;
            ++i;
        } else if (b == 0x0A || b == 0x0D) {
            // ICU's decoder returns to ASCII at a line end
            state.doubleByte = false;
            state.shiftOut = false;
            ++i;
        } else if (state.doubleByte && !state.shiftOut && b >= 0x21 && b <= 0x7E) {
            if (i + 1 >= n)
                return i;
            i += 2;
        } else {
            ++i;
        }
    }
    return n;
}

qsizetype completePrefix(int codePage, const uchar *s, qsizetype n, JisScanState *jis)
{
    switch (codePage) {
    case CodePage::ShiftJis: return sjisCompletePrefix(s, n);
    case CodePage::Euc: return eucCompletePrefix(s, n);
    case CodePage::Utf8: return utf8CompletePrefix(s, n);
    case CodePage::Utf16Le: return utf16CompletePrefix(s, n, false);
    case CodePage::Utf16Be: return utf16CompletePrefix(s, n, true);
    case CodePage::Jis: {
        JisScanState scratch;
        return jisCompletePrefix(s, n, jis ? *jis : scratch);
    }
    default: return n;
    }
}

} // namespace kotopal::detail
