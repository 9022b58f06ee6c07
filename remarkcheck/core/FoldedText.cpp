// NFKC folding with a map back to the original, through ICU's normalizer.
#include "remarkcheck/core/FoldedText.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace kotopal {

namespace {

// Folds a text chunk by chunk to NFKC and notes, for each unit it keeps, the original range of the
// chunk that unit came from. The text and the two position lists run in parallel, so whatever
// adds, removes or copies units does so in all three. Positions found in the folded text, such as
// those from findDateStamps, go through originalStart and originalEnd to become a selection in the
// original. If ICU gives no normalizer, the text passes through unfolded, still without its
// spaces.
const icu::Normalizer2 *nfkc()
{
    static const icu::Normalizer2 *n = [] {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2 *p = icu::Normalizer2::getNFKCInstance(status);
        return U_SUCCESS(status) ? p : nullptr;
    }();
    return n;
}

// An unpaired surrogate comes back as itself with length 1, so the caller's loop moves forward
// even on broken text. `i` must be inside `s`.
char32_t codePointAt(QStringView s, qsizetype i, qsizetype *len)
{
    if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
        *len = 2;
        return QChar::surrogateToUcs4(s[i], s[i + 1]);
    }
    *len = 1;
    return s[i].unicode();
}

// Dropping the carriage return turns "\r\n" into a plain "\n". The ideographic and no-break spaces
// are listed in their own form because text also arrives here unfolded when normalisation is
// unavailable or fails.
bool isDroppedSpace(char16_t u)
{
    return u == u' ' || u == u'\t' || u == 0x3000 || u == 0x00A0 || u == u'\r';
}

} // namespace

FoldedText::FoldedText(QStringView original, bool keepLineBreaks) : originalSize_(original.size())
{
    const icu::Normalizer2 *n = nfkc();
    text_.reserve(original.size());
    start_.reserve(original.size());
    end_.reserve(original.size());
    auto append = [&](char16_t u, qsizetype from, qsizetype to) {
        if (isDroppedSpace(u) || (u == u'\n' && !keepLineBreaks))
            return;
        text_.append(QChar(u));
        start_.append(from);
        end_.append(to);
    };
    qsizetype i = 0;
    while (i < original.size()) {
        // A chunk runs to the next character that normalisation cannot join to what is
        // before it; each chunk normalises on its own.
        qsizetype len = 0;
        const char32_t first = codePointAt(original, i, &len);
        qsizetype j = i + len;
        while (j < original.size()) {
            qsizetype l = 0;
            const char32_t cp = codePointAt(original, j, &l);
            if (!n || n->hasBoundaryBefore(UChar32(cp)))
                break;
            j += l;
        }
        // A lone inert character needs no normalising. Both halves of a surrogate pair get the
        // range of the whole pair, so a selection cannot split it.
        if (n && j == i + len && n->isInert(UChar32(first))) {
            for (qsizetype k = i; k < j; ++k)
                append(original[k].unicode(), i, j);
        } else if (n) {
            UErrorCode status = U_ZERO_ERROR;
            // The first argument, false, says the buffer is not null-terminated; the string only
            // refers to the original's memory and copies nothing.
            const icu::UnicodeString src(
                false, reinterpret_cast<const UChar *>(original.data() + i), int32_t(j - i));
            const icu::UnicodeString out = n->normalize(src, status);
            if (U_SUCCESS(status)) {
                // Units and originals need not match one to one: "㈱" gives "(株)", three units that
                // all point to one character, and half-width "ｶﾞ" gives one "ガ" that points to
                // both.
                for (int32_t k = 0; k < out.length(); ++k)
                    append(out.charAt(k), i, j);
            } else {
                for (qsizetype k = i; k < j; ++k)
                    append(original[k].unicode(), i, j);
            }
        } else {
            for (qsizetype k = i; k < j; ++k)
                append(original[k].unicode(), k, k + 1);
        }
        i = j;
    }
}

qsizetype FoldedText::originalStart(qsizetype from) const
{
    // A position at or past the end maps to the end of the original, which also covers text whose
    // last units were erased.
    if (from >= start_.size())
        return originalSize_;
    return start_[from];
}

qsizetype FoldedText::originalEnd(qsizetype from, qsizetype length) const
{
    if (length <= 0)
        return originalStart(from);
    const qsizetype last = from + length - 1;
    if (last >= end_.size())
        return originalSize_;
    return end_[last];
}

void FoldedText::erase(qsizetype from, qsizetype length)
{
    text_.remove(from, length);
    start_.remove(from, length);
    end_.remove(from, length);
}

FoldedText FoldedText::mid(qsizetype from, qsizetype length) const
{
    FoldedText f;
    f.text_ = text_.mid(from, length);
    f.start_ = start_.mid(from, length);
    f.end_ = end_.mid(from, length);
    // The part keeps the full original's size because its positions still refer to the whole
    // original, not to the part.
    f.originalSize_ = originalSize_;
    return f;
}

FoldedText FoldedText::withoutLineBreaks() const
{
    FoldedText f;
    f.originalSize_ = originalSize_;
    for (qsizetype i = 0; i < text_.size(); ++i) {
        if (text_[i] == u'\n')
            continue;
        f.text_.append(text_[i]);
        f.start_.append(start_[i]);
        f.end_.append(end_[i]);
    }
    return f;
}

QList<TextSpan> findDateStamps(QStringView s)
{
    // "(" d d "/" d d "/" d d ")": ten units; folding made full-width forms ASCII.
    QList<TextSpan> found;
    auto digit = [&](qsizetype k) { return s[k] >= u'0' && s[k] <= u'9'; };
    // In "(24/04/01)" the brackets stand at 0 and 9 and the slashes at 3 and 6. Only the shape is
    // tested, so "(99/99/99)" is found too.
    for (qsizetype i = 0; i + 10 <= s.size(); ++i) {
        if (s[i] != u'(' || s[i + 9] != u')' || s[i + 3] != u'/' || s[i + 6] != u'/')
            continue;
        if (digit(i + 1) && digit(i + 2) && digit(i + 4) && digit(i + 5) && digit(i + 7)
            && digit(i + 8)) {
            found.append({i, 10});
            // Nine here and one from the loop step over all ten units.
            i += 9;
        }
    }
    return found;
}

} // namespace kotopal
