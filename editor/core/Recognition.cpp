// The recognition of Japanese encodings behind code page 50932.
#include "editor/core/Recognition.h"

#include "editor/core/CharacterBoundaries.h"
#include "editor/core/Converter.h"

#include <unicode/ucsdet.h>

#include <QList>
#include <QString>

#include <limits>

namespace kotopal {

namespace detail {

namespace {

// ICU's detector looks at no more than this much of a sample.
constexpr qsizetype kDetectorSample = 65536;
// UTF-16 without a byte order mark is judged on the NUL bytes of this much of a sample.
constexpr qsizetype kNulSample = 65536;

enum class Escape { Cut, Designating, Other };

// What the escape sequence at s[i] (an ESC) is. Designating: it switches to a JIS character
// set that only ISO-2022-JP has (JIS X 0208, JIS X 0212, half-width katakana, JIS-Roman);
// ESC ( B, which returns to ASCII, and escapes of other kinds (a terminal's colours) tell
// nothing. Cut: the bytes end before it can be told.
Escape escapeAt(const uchar *s, qsizetype i, qsizetype n, qsizetype *length)
{
    *length = 1;
    if (i + 1 >= n)
        return Escape::Cut;
    const uchar a = s[i + 1];
    if (a != '$' && a != '(' && a != '&')
        return Escape::Other;
    if (i + 2 >= n)
        return Escape::Cut;
    const uchar b = s[i + 2];
    *length = 3;
    if (a == '$' && (b == '@' || b == 'B'))
        return Escape::Designating;
    if (a == '(' && (b == 'I' || b == 'J'))
        return Escape::Designating;
    if (a == '$' && b == '(') {
        if (i + 3 >= n)
            return Escape::Cut;
        *length = 4;
        const uchar c = s[i + 3];
        return c == 'D' || c == 'O' || c == 'P' || c == 'Q' ? Escape::Designating : Escape::Other;
    }
    return Escape::Other;
}

bool hasJisEscape(const uchar *s, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        qsizetype length = 1;
        if (s[i] == 0x1B && escapeAt(s, i, n, &length) == Escape::Designating)
            return true;
    }
    return false;
}

// How much a decoded sample looks like Japanese text: kana, kanji and Japanese punctuation
// count for it; private-use characters, other non-ASCII characters and half-width katakana
// (what EUC-JP read as Shift-JIS mostly gives) against it. A character that could not be
// read counts worst: half-width katakana are real text, a U+FFFD is none.
int japaneseScore(QStringView text)
{
    int score = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x3041 && u <= 0x309F)
            score += 3; // hiragana
        else if (u >= 0x30A0 && u <= 0x30FF)
            score += 2; // katakana
        else if (u >= 0x4E00 && u <= 0x9FFF)
            score += 2; // common kanji
        else if (u >= 0x3000 && u <= 0x303F)
            score += 2; // 、。「」
        else if (u >= 0xFF01 && u <= 0xFF5E)
            score += 1; // full-width ASCII
        else if (u >= 0xFF61 && u <= 0xFF9F)
            score -= 1; // half-width katakana
        else if (u == 0xFFFD)
            score -= 3;
        else if (u >= 0xE000 && u <= 0xF8FF)
            score -= 4; // private use
        else if (u >= 0x80)
            score -= 1;
    }
    return score;
}

int icuDetectorChoice(const char *s, qsizetype n, const QList<int> &candidates)
{
    UErrorCode status = U_ZERO_ERROR;
    UCharsetDetector *det = ucsdet_open(&status);
    if (U_FAILURE(status))
        return 0;
    ucsdet_setText(det, s, int32_t(qMin(n, kDetectorSample)), &status);
    int32_t count = 0;
    const UCharsetMatch **matches = ucsdet_detectAll(det, &count, &status);
    int choice = 0;
    if (U_SUCCESS(status)) {
        for (int32_t i = 0; i < count && choice == 0; ++i) {
            UErrorCode st = U_ZERO_ERROR;
            const char *name = ucsdet_getName(matches[i], &st);
            const int32_t confidence = ucsdet_getConfidence(matches[i], &st);
            if (U_FAILURE(st) || !name || confidence <= 10)
                continue;
            int cp = 0;
            if (qstrcmp(name, "Shift_JIS") == 0)
                cp = CodePage::ShiftJis;
            else if (qstrcmp(name, "EUC-JP") == 0)
                cp = CodePage::Euc;
            else if (qstrcmp(name, "UTF-8") == 0)
                cp = CodePage::Utf8;
            if (candidates.contains(cp))
                choice = cp;
        }
    }
    ucsdet_close(det);
    return choice;
}

// How much UTF-16 code units look like text: ASCII and line ends, kana, kanji and Japanese
// punctuation for it; what the same bytes give read the other way round (U+0D00 for a CR,
// U+2000 for a space, control characters) against it.
int utf16TextScore(QStringView text)
{
    int score = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x20 && u <= 0x7E) || u == 0x09 || u == 0x0A || u == 0x0D)
            score += 1;
        else if (u >= 0x3000 && u <= 0x30FF)
            score += 2;
        else if ((u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xFF01 && u <= 0xFF9F))
            score += 1;
        else if (u < 0x20 || (u >= 0xE000 && u <= 0xF8FF) || u == 0xFFFD || u >= 0xFFF0)
            score -= 4;
        else
            score -= 2;
    }
    return score;
}

// UTF-16 without a byte order mark: text files hold no NUL bytes, except as the high half of
// ASCII characters (line ends at least) in UTF-16. The byte order is the one whose text
// looks like text. 0 when the sample does not look like UTF-16.
RecognizedEncoding utf16ByNulBytes(QByteArrayView sample)
{
    const QByteArrayView head = sample.first(qMin(sample.size(), kNulSample) & ~qsizetype(1));
    const qsizetype nuls = head.count('\0');
    if (nuls < 2)
        return {0, false};
    int best = 0, bestScore = 0, otherScore = 0;
    for (int cp : {CodePage::Utf16Le, CodePage::Utf16Be}) {
        const DecodedText d = decodeAll(cp, head);
        const int score =
            d.invalidSequences == 0 ? utf16TextScore(d.text) : std::numeric_limits<int>::min();
        if (score > bestScore) {
            otherScore = bestScore;
            bestScore = score;
            best = cp;
        } else {
            otherScore = qMax(otherScore, score);
        }
    }
    if (!best || decodeAll(best, sample).invalidSequences != 0)
        return {0, false};
    return {best, nuls >= 4 && bestScore - otherScore >= 4};
}

struct Reading {
    int codePage = 0;
    bool valid = false;
    int score = 0;
};

// Reads a sample as `codePage`. A sample that does not end the stream is read up to its last
// complete character; one that ends it is read whole.
Reading readAs(int codePage, QByteArrayView sample, bool atEnd)
{
    Reading r;
    r.codePage = codePage;
    const auto *u = reinterpret_cast<const uchar *>(sample.data());
    const qsizetype k = atEnd ? sample.size() : completePrefix(codePage, u, sample.size(), nullptr);
    if (k == 0)
        return r;
    const DecodedText d = decodeAll(codePage, sample.first(k));
    r.valid = d.invalidSequences == 0;
    r.score = japaneseScore(d.text);
    return r;
}

// Non-ASCII characters of UTF-8 bytes (their lead bytes).
qsizetype utf8Characters(QByteArrayView sample)
{
    qsizetype count = 0;
    for (const char c : sample)
        count += uchar(c) >= 0xC0;
    return count;
}

} // namespace

UndecidedBytes scanUndecided(const uchar *s, qsizetype n, bool atStart)
{
    UndecidedBytes r;
    r.neutralEnd = n;
    r.cutEscape = n;
    bool neutral = true;
    for (qsizetype i = 0; i < n; ++i) {
        const uchar b = s[i];
        if (b >= 0x80 || (b == 0 && atStart)) {
            r.telling = true;
        } else if (b == 0x1B) {
            qsizetype length = 1;
            const Escape e = escapeAt(s, i, n, &length);
            if (e == Escape::Designating)
                r.telling = true;
            else if (e == Escape::Cut)
                r.cutEscape = i;
        } else if (b != 0x0E && b != 0x0F) {
            continue;
        }
        if (neutral) {
            r.neutralEnd = i;
            neutral = false;
        }
        if (r.telling)
            break;
    }
    return r;
}

RecognizedEncoding recogniseSample(QByteArrayView sample, bool atStart, bool atEnd)
{
    const char *s = sample.data();
    const qsizetype n = sample.size();
    const auto *u = reinterpret_cast<const uchar *>(s);
    if (atStart && n >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF)
        return {CodePage::Utf8, true};
    if (atStart && n >= 2 && u[0] == 0xFF && u[1] == 0xFE)
        return {CodePage::Utf16Le, true};
    if (atStart && n >= 2 && u[0] == 0xFE && u[1] == 0xFF)
        return {CodePage::Utf16Be, true};
    if (atStart) {
        if (const RecognizedEncoding utf16 = utf16ByNulBytes(sample); utf16.codePage)
            return utf16;
    }

    bool eightBit = false;
    for (qsizetype i = 0; i < n && !eightBit; ++i)
        eightBit = u[i] >= 0x80;
    if (!eightBit) {
        if (hasJisEscape(u, n))
            return {CodePage::Jis, decodeAll(CodePage::Jis, sample).invalidSequences == 0};
        return {CodePage::ShiftJis, true}; // ASCII reads alike everywhere
    }

    QList<Reading> readings;
    QList<int> valid;
    for (int cp : {CodePage::Utf8, CodePage::Euc, CodePage::ShiftJis}) {
        readings.append(readAs(cp, sample, atEnd));
        if (readings.back().valid)
            valid.append(cp);
    }
    auto readingOf = [&readings](int cp) {
        for (const Reading &r : readings) {
            if (r.codePage == cp)
                return r;
        }
        return Reading{};
    };
    // Valid UTF-8 of several non-ASCII characters is next to impossible by chance in the
    // others; one two-byte character is not (谷 in EUC-JP is C3 AB, "ë" in UTF-8).
    const bool oneUtf8Character = valid.contains(CodePage::Utf8) && utf8Characters(sample) < 2;
    if (valid.contains(CodePage::Utf8) && !oneUtf8Character)
        return {CodePage::Utf8, true};
    if (valid.size() == 1)
        return {valid.first(), true};
    const QList<int> candidates =
        valid.isEmpty() ? QList<int>{CodePage::ShiftJis, CodePage::Euc, CodePage::Utf8} : valid;

    // ICU's detector, asked only about the candidates that read the sample (and not about a
    // single UTF-8 character, which it takes for UTF-8 whatever the rest). It has no opinion
    // on short samples (or calls them Latin or Cyrillic); then the candidate whose text looks
    // Japanese wins (EUC-JP text nearly always reads as Shift-JIS half-width katakana and
    // kanji), Shift-JIS on a tie.
    int choice = oneUtf8Character ? 0 : icuDetectorChoice(s, n, candidates);
    if (!choice) {
        choice = CodePage::ShiftJis;
        int best = candidates.contains(CodePage::ShiftJis) ? readingOf(CodePage::ShiftJis).score
                                                           : std::numeric_limits<int>::min();
        for (int cp : candidates) {
            if (readingOf(cp).score > best) {
                best = readingOf(cp).score;
                choice = cp;
            }
        }
    }
    if (valid.isEmpty())
        return {choice, false};
    // Sure when the chosen text is clearly Japanese and clearly more so than any other.
    const int chosen = readingOf(choice).score;
    int other = 0;
    bool anyOther = false;
    for (int cp : valid) {
        if (cp != choice) {
            other = anyOther ? qMax(other, readingOf(cp).score) : readingOf(cp).score;
            anyOther = true;
        }
    }
    const bool sure = valid.contains(choice) && chosen >= 4 && chosen - other >= 4
                      && (other <= 0 || chosen >= 2 * other);
    return {choice, sure};
}

} // namespace detail

RecognizedEncoding recognizeJapaneseEncoding(QByteArrayView bytes)
{
    return detail::recogniseSample(bytes, true, true);
}

} // namespace kotopal
