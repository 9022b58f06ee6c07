// The spelling variant table and its file.
#include "platform/core/SpellingVariants.h"

#include "platform/core/BoundedRead.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

// A teacher's table is some kilobytes; anything this large is not the table.
constexpr qint64 kMaxVariantBytes = 1 << 20;

// Hiragana, katakana and the long mark ー (0x30FC). The middle dot 0x30FB and the iteration marks
// ゝゞヽヾ fall outside the ranges, so a mark that could not be written out never serves as the kana
// for the next one.
bool isKana(char16_t u)
{
    return (u >= 0x3041 && u <= 0x3096) || (u >= 0x30A1 && u <= 0x30FA) || u == 0x30FC;
}

bool isDash(char16_t u)
{
    return u == u'-' || (u >= 0x2010 && u <= 0x2015) || u == 0x2212 || u == 0xFF0D;
}

// Unit k of the result stands for input [from[k], to[k]).
struct Mapped {
    QString text;
    QList<qsizetype> from;
    QList<qsizetype> to;
    void add(QChar c, qsizetype f, qsizetype t)
    {
        text.append(c);
        from.append(f);
        to.append(t);
    }
};

// Adds exactly one unit per input unit, so the result is as long as `s` and from[k] is k, to[k] is
// k + 1. A mark with nothing fitting before it, as at the start of the text, stays as it is.
Mapped writeOut(QStringView s)
{
    Mapped m;
    m.text.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        // Taken from the result, not from `s`, so that marks chain: in 人々々 the second 々 sees the 人
        // already written for the first and the result is 人人人.
        const QChar before = m.text.isEmpty() ? QChar() : m.text.back();
        const char16_t b = before.unicode();
        if (u == u'々' && before.script() == QChar::Script_Han) {
            m.add(before, i, i + 1);
        } else if ((u == u'ゝ' || u == u'ヽ') && isKana(b) && b != 0x30FC) {
            m.add(before, i, i + 1);
        } else if ((u == u'ゞ' || u == u'ヾ') && isKana(b) && b != 0x30FC) {
            // Composes the kana with the combining voiced mark: す gives ず, so みすゞ becomes みすず.
            // Where no single voiced letter exists (な, or が, which is voiced already) NFC leaves
            // two units and the plain kana is repeated instead.
            const QString voiced =
                QString(QString(before) + QChar(0x3099)).normalized(QString::NormalizationForm_C);
            m.add(voiced.size() == 1 ? voiced.front() : before, i, i + 1);
        } else if (isDash(u) && isKana(b)) {
            // Only after a kana is a dash read as the long mark; in "3-4" it stays a dash. ー
            // counts as kana here, so a run of dashes after a kana is changed whole.
            m.add(QChar(0x30FC), i, i + 1);
        } else {
            m.add(s[i], i, i + 1);
        }
    }
    return m;
}

// The caller must make sure that i + 1 is inside `s`.
quint32 twoUnits(QStringView s, qsizetype i)
{
    return (quint32(s[i].unicode()) << 16) | s[i + 1].unicode();
}

// A bit for each two units that may begin a form, by a hash of them; most places of a text
// are passed over without a look into the table.
constexpr quint32 kPairBits = 1u << 20;
quint32 pairBit(quint32 two)
{
    // The product wraps at 32 bits and the shift keeps its top 20, so the result is below
    // kPairBits (1 << 20); change the two together. Different pairs may share a bit, which costs a
    // needless lookup but never hides a form.
    return (two * 2654435761u) >> 12;
}

} // namespace

QString variantsFilePath(const QString &appFolder)
{
    return QDir(appFolder).filePath(QString::fromUtf16(kVariantsFileName));
}

QList<QStringList> parseVariantText(const QString &text)
{
    QList<QStringList> entries;
    // \r\n stands first so that a Windows line end is one break, not two.
    static const QRegularExpression lineBreak(u"\r\n|\r|\n"_s);
    for (const QString &raw : text.split(lineBreak)) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        QStringList forms;
        // Splits at tabs alone, so a form may hold spaces inside. "A, tab, B, tab, tab, B" gives
        // [A, B]: empty and repeated fields go.
        for (const QString &f : raw.split(u'\t')) {
            const QString form = f.trimmed();
            if (!form.isEmpty() && !forms.contains(form))
                forms.append(form);
        }
        // A single form has nothing to be replaced by or to replace.
        if (forms.size() >= 2)
            entries.append(forms);
    }
    return entries;
}

VariantEntries readVariantEntries(const QString &path)
{
    VariantEntries out;
    const QString name = QFileInfo(path).fileName();
    const Result<QByteArray> bytes = readRegularFile(path, kMaxVariantBytes);
    if (!bytes) {
        // One arg call with both values: a "%2" inside the file name is not taken for a place to
        // fill.
        out.problem = u"表記ゆれの一覧（%1）を読めません。%2"_s.arg(name, bytes.message());
        return out;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(*bytes);
    if (utf8.hasError()) {
        out.problem = u"表記ゆれの一覧（%1）が UTF-8 ではないため読めません。"_s.arg(name);
        return out;
    }
    out.entries = parseVariantText(text);
    return out;
}

QString writeOutMarks(QStringView text)
{
    // Most texts have no mark to write out: one look at each unit, and a copy.
    const bool any = std::any_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return u == u'々' || u == u'ゝ' || u == u'ゞ' || u == u'ヽ' || u == u'ヾ' || isDash(u);
    });
    return any ? writeOut(text).text : text.toString();
}

SpellingVariants::SpellingVariants(const QList<QStringList> &entries, const Fold &fold)
{
    // Forms are folded and written out before they are compared, so two spellings that fold alike
    // count as one. With [A, B] and [B, C], B stays with the first entry and C becomes the first
    // form of the second.
    QHash<QString, qsizetype> taken; // a form in two entries belongs to the first
    for (const QStringList &forms : entries) {
        // An entry left with no form of its own appends nothing, and the next one gets this same
        // number. Entry numbers therefore index firstForms_ without gaps and need not match
        // positions in `entries`.
        const qsizetype entry = firstForms_.size();
        bool any = false;
        for (const QString &written : forms) {
            const QString f = writeOutMarks(fold(written));
            if (f.isEmpty() || taken.contains(f))
                continue;
            if (firstForms_.size() == entry) {
                firstForms_.append(f);
                writtenFirst_.append(forms.first());
            }
            taken.insert(f, entry);
            if (begins_.empty())
                begins_.assign(0x10000, false);
            begins_[f.front().unicode()] = true;
            if (f.size() == 1) {
                byOne_.insert(f.front().unicode(), {f, entry});
                if (singles_.empty())
                    singles_.assign(0x10000, false);
                singles_[f.front().unicode()] = true;
            } else
                byTwo_[twoUnits(f, 0)].append({f, entry});
            if (f.size() > 1) {
                if (pairs_.empty())
                    pairs_.assign(kPairBits, false);
                pairs_[pairBit(twoUnits(f, 0))] = true;
            }
            any = true;
        }
        if (any)
            ++entries_;
    }
    for (QList<Form> &list : byTwo_) {
        // Longest first, because formAt returns the first form that matches: 子供たち must be tried
        // before 子供.
        std::stable_sort(list.begin(), list.end(), [](const Form &a, const Form &b) {
            return a.form.size() > b.form.size();
        });
    }
}

// Finds the longest form starting at unit `i`, which must be inside `s`. The flag tables only rule
// places out; startsWith compares the whole form, so a shared pair bit cannot give a false match.
// When no longer form fits, a one-unit form is still tried. The pointer leads into this object's
// own tables.
const SpellingVariants::Form *SpellingVariants::formAt(QStringView s, qsizetype i) const
{
    if (begins_.empty() || !begins_[s[i].unicode()])
        return nullptr;
    if (i + 1 < s.size() && !pairs_.empty() && pairs_[pairBit(twoUnits(s, i))]) {
        if (const auto it = byTwo_.constFind(twoUnits(s, i)); it != byTwo_.constEnd()) {
            const QStringView rest = s.sliced(i);
            for (const Form &f : *it) {
                if (rest.startsWith(f.form))
                    return &f;
            }
        }
    }
    // Most units that begin a form begin only longer ones: no lookup of the one-unit forms.
    if (singles_.empty() || !singles_[s[i].unicode()])
        return nullptr;
    const auto one = byOne_.constFind(s[i].unicode());
    return one == byOne_.constEnd() ? nullptr : &*one;
}

QList<std::pair<QString, qsizetype>> SpellingVariants::forms() const
{
    QList<std::pair<QString, qsizetype>> out;
    for (const QList<Form> &list : byTwo_) {
        for (const Form &f : list)
            out.append({f.form, f.entry});
    }
    for (const Form &f : byOne_)
        out.append({f.form, f.entry});
    return out;
}

// Expects text that apply has returned, where an entry's spellings have become its first form; so
// only first forms are counted. A counted form is stepped over whole, so matches do not overlap.
QList<int> SpellingVariants::countEntries(QStringView applied) const
{
    QList<int> counts(firstForms_.size(), 0);
    for (qsizetype i = 0; i < applied.size();) {
        const Form *f = formAt(applied, i);
        if (f && f->form == firstForms_[f->entry]) {
            ++counts[f->entry];
            i += f->form.size();
        } else {
            ++i;
        }
    }
    return counts;
}

QString SpellingVariants::apply(QStringView folded) const
{
    // Done even with an empty table, and before the search, since the table's forms were written
    // out in the same way.
    const QString s = writeOutMarks(folded);
    if (isEmpty())
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size();) {
        const Form *hit = formAt(s, i);
        if (hit) {
            // The replacement goes to `out` and is not searched again, so one entry's result
            // cannot set off another.
            out.append(firstForms_[hit->entry]);
            i += hit->form.size();
        } else {
            out.append(s[i]);
            ++i;
        }
    }
    return out;
}

FoldedText SpellingVariants::apply(const FoldedText &folded) const
{
    // Calls writeOut itself rather than writeOutMarks, as the unit positions are needed to lead
    // back to the original text.
    const Mapped m = writeOut(folded.text());
    FoldedText out;
    out.setOriginalSize(folded.originalSize());
    // Input units [a, b) of `m` stand for original [start of from[a], end of to[b - 1] - 1).
    auto original = [&](qsizetype a, qsizetype b, qsizetype &os, qsizetype &oe) {
        os = folded.originalStart(m.from[a]);
        // The end comes from the last unit alone: for a = 3, b = 5 the start is that of unit 3 and
        // the end that of unit 4, asked for with length 1.
        oe = folded.originalEnd(m.from[b - 1], m.to[b - 1] - m.from[b - 1]);
    };
    const QString &s = m.text;
    for (qsizetype i = 0; i < s.size();) {
        const Form *hit = formAt(s, i);
        const qsizetype len = hit ? hit->form.size() : 1;
        qsizetype os = 0, oe = 0;
        original(i, i + len, os, oe);
        // The whole first form carries the range of the whole spelling it replaces, even when
        // their lengths differ, so a find in the result marks the complete original spelling.
        out.append(hit ? QStringView(firstForms_[hit->entry]) : QStringView(s).sliced(i, 1), os,
                   oe);
        i += len;
    }
    return out;
}

} // namespace kotopal
