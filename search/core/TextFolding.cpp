// Text folding for the library search.
#include "search/core/TextFolding.h"

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <vector>

namespace kotopal {

namespace {
constexpr quint32 kUnknown = 0;
constexpr quint32 kIdentity = 1;

// Both sides store UTF-16, so the code units are copied as they are, and a lone surrogate passes
// through unchanged.
icu::UnicodeString toIcu(QStringView s)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(s.utf16()), int32_t(s.size()));
}

// The length is passed because the ICU buffer need not end in a zero.
QString fromIcu(const icu::UnicodeString &s)
{
    return QString(reinterpret_cast<const QChar *>(s.getBuffer()), s.length());
}
} // namespace

struct TextFolder::Impl {
    // Null when ICU could not supply it. The instance belongs to ICU and is not deleted here,
    // unlike the transliterator below.
    const icu::Normalizer2 *normaliser = nullptr; // NFKC with case folding
    std::unique_ptr<icu::Transliterator> kana;
    // Folded forms of BMP characters, computed once each: kUnknown, kIdentity, or 2 + an
    // index into `forms`. One table without and one with kana folding.
    std::vector<quint32> table[2];
    // Shared by both tables and only ever appended to, so an index stored in a table stays valid
    // for the life of the folder.
    QStringList forms;
    // Whether a BMP character starts a segment of its own: 0 not yet asked, 1 yes, 2 no.
    std::vector<quint8> boundary;

    // Needs a normaliser; segmentLength checks for one before it calls this. Characters above
    // U+FFFF have no slot in the table and are asked of ICU each time.
    bool hasBoundaryBefore(char32_t c)
    {
        if (c < 0x10000) {
            quint8 &b = boundary[c];
            if (b == 0)
                b = normaliser->hasBoundaryBefore(UChar32(c)) ? 1 : 2;
            return b == 1;
        }
        return normaliser->hasBoundaryBefore(UChar32(c));
    }

    // Folding needs both objects even when kana folding is off, so one missing object leaves the
    // text unfolded in both modes.
    bool usable() const { return normaliser && kana; }

    QString foldByIcu(QStringView segment, bool withKana) const
    {
        if (!usable())
            return segment.toString();
        // ICU calls return at once when the status passed in already holds a failure, so it starts
        // at zero here and is reset before the second pass.
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeString out = normaliser->normalize(toIcu(segment), status);
        if (U_FAILURE(status))
            return segment.toString();
        if (withKana) {
            kana->transliterate(out);
            // The transliterator may leave a voiced mark apart that NFKC puts back on.
            status = U_ZERO_ERROR;
            icu::UnicodeString again = normaliser->normalize(out, status);
            // If the second pass fails, the transliterated text from before it is kept.
            if (U_SUCCESS(status))
                out = again;
        }
        return fromIcu(out);
    }

    // Appends the folded form of `segment`; returns the number of characters appended.
    qsizetype append(QString &out, QStringView segment, bool withKana)
    {
        // A single BMP character goes through the table. Surrogates and longer segments go to ICU
        // every time: half-width "ｶﾞ" is one segment of two characters, and folding them one by
        // one would not give "ガ".
        if (segment.size() == 1 && !segment.front().isSurrogate()) {
            const char16_t c = segment.front().unicode();
            std::vector<quint32> &t = table[withKana ? 1 : 0];
            quint32 v = t[c];
            if (v == kUnknown) {
                const QString f = foldByIcu(segment, withKana);
                if (f.size() == 1 && f.front() == segment.front()) {
                    v = kIdentity;
                } else {
                    forms.append(f);
                    // The first two values are taken by the markers, so the first stored form gets
                    // 0 + 2 = 2, and the lookup below subtracts 2 to reach index 0.
                    v = quint32(forms.size() - 1 + 2);
                }
                t[c] = v;
            }
            if (v == kIdentity) {
                out.append(QChar(c));
                return 1;
            }
            const QString &f = forms[qsizetype(v - 2)];
            out.append(f);
            // This can be more than 1, as when "㌔" becomes "キロ", or 0 when folding drops the
            // character.
            return f.size();
        }
        const QString f = foldByIcu(segment, withKana);
        out.append(f);
        return f.size();
    }

    // Length of the segment starting at `i`: one character and whatever composes with it.
    qsizetype segmentLength(QStringView text, qsizetype i)
    {
        const qsizetype n = text.size();
        auto step = [&](qsizetype k) {
            return (k + 1 < n && text[k].isHighSurrogate() && text[k + 1].isLowSurrogate()) ? 2 : 1;
        };
        // The first character is taken without asking for a boundary, so the length is at least 1
        // even when the text opens with a combining mark. The loops in the fold methods rely on
        // this to move forward.
        qsizetype j = i + step(i);
        if (!normaliser)
            return j - i;
        while (j < n) {
            char32_t c = text[j].unicode();
            if (j + 1 < n && text[j].isHighSurrogate() && text[j + 1].isLowSurrogate())
                c = QChar::surrogateToUcs4(text[j], text[j + 1]);
            // The mark "ﾞ" has no boundary before it and joins the "ｶ" in front, while a following
            // "ｷ" ends the segment.
            if (hasBoundaryBefore(c))
                break;
            j += step(j);
        }
        return j - i;
    }
};

TextFolder::TextFolder() : d(std::make_unique<Impl>())
{
    UErrorCode status = U_ZERO_ERROR;
    d->normaliser = icu::Normalizer2::getNFKCCasefoldInstance(status);
    if (U_FAILURE(status))
        d->normaliser = nullptr;
    status = U_ZERO_ERROR;
    d->kana.reset(icu::Transliterator::createInstance(icu::UnicodeString(u"Katakana-Hiragana"),
                                                      UTRANS_FORWARD, status));
    if (U_FAILURE(status))
        d->kana.reset();
    // One slot for each of the 65536 UTF-16 code units, so a character indexes the tables directly
    // without a range check.
    d->table[0].assign(0x10000, kUnknown);
    d->table[1].assign(0x10000, kUnknown);
    d->boundary.assign(0x10000, 0);
}

TextFolder::~TextFolder() = default;

// Folding writes to the tables without a lock, so the returned reference must stay on the thread
// that asked for it.
TextFolder &TextFolder::forThisThread()
{
    static thread_local TextFolder folder;
    return folder;
}

bool TextFolder::isUsable() const
{
    return d->usable();
}

QString TextFolder::fold(QStringView text, bool kana)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype len = d->segmentLength(text, i);
        d->append(out, text.sliced(i, len), kana);
        i += len;
    }
    return out;
}

// Segments do not depend on kana folding, so one split serves both outputs. Neither string is
// cleared first, and the two may grow by different lengths.
void TextFolder::foldBoth(QStringView text, QString &plain, QString &kana)
{
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype len = d->segmentLength(text, i);
        const QStringView segment = text.sliced(i, len);
        d->append(plain, segment, false);
        d->append(kana, segment, true);
        i += len;
    }
}

FoldedText TextFolder::foldMapped(QStringView text, bool kana)
{
    FoldedText out;
    out.text.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype len = d->segmentLength(text, i);
        const qsizetype added = d->append(out.text, text.sliced(i, len), kana);
        // Each folded character maps to its whole segment. "ｶﾞ" at position 3 gives one character
        // with from 3 and to 5; "㌔" at 3 gives two, both with from 3 and to 4.
        for (qsizetype k = 0; k < added; ++k) {
            out.from.append(i);
            out.to.append(i + len);
        }
        i += len;
    }
    return out;
}

} // namespace kotopal
