// The library search index.
#include "search/core/SearchIndex.h"

#include "platform/core/TextFolding.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kotopal {

FoldOptions searchFolding(bool foldKana)
{
    FoldOptions o;
    o.caseFold = true;
    o.kana = foldKana;
    return o;
}

SearchQuery parseQuery(QStringView text, bool foldKana)
{
    SearchQuery q;
    q.foldKana = foldKana;
    // Folding first turns full-width spaces and the full-width minus into ASCII ones.
    QString folded = TextFolder::forThisThread().fold(text, searchFolding(foldKana));
    for (QChar &c : folded) {
        if (c.isSpace())
            c = u' ';
    }
    const QStringList words = folded.split(QChar(u' '), Qt::SkipEmptyParts);
    for (const QString &w : words) {
        if (w.startsWith(u'-')) {
            if (w.size() > 1)
                q.exclude.append(w.mid(1));
        } else if (!q.include.contains(w)) {
            q.include.append(w);
        }
    }
    return q;
}

bool SearchScope::admits(const SearchSource &s) const
{
    switch (kind) {
    case All: return true;
    case Delivered: return s.kind == SourceKind::Category || s.kind == SourceKind::Extra;
    case TeacherBoxes: return s.kind == SourceKind::SaveBox;
    case PastClasses: return s.kind == SourceKind::PastClass;
    case OneCategory: return s.key == categoryKey;
    }
    return false;
}

SearchIndex::SearchIndex(const LibraryContent &content)
    : skipped_(content.skipped), filesRead_(content.filesRead), folders_(content.folders)
{
    TextFolder &folder = TextFolder::forThisThread();
    qsizetype chars = 0;
    for (const SourceDocument &doc : content.documents) {
        const int source = int(sources_.size());
        sources_.append(doc.source);
        for (int i = 0; i < doc.remarks.size(); ++i) {
            entries_.append(Entry{source, doc.lines.value(i), doc.remarks[i]});
            chars += doc.remarks[i].size() + 1;
        }
    }
    for (int m = 0; m < 2; ++m) {
        folded_[m].reserve(chars + chars / 8);
        starts_[m].reserve(entries_.size() + 1);
    }
    for (const Entry &e : std::as_const(entries_)) {
        starts_[0].append(folded_[0].size());
        starts_[1].append(folded_[1].size());
        folder.foldTwice(e.text, searchFolding(false), folded_[0], searchFolding(true), folded_[1]);
        folded_[0].append(u'\n');
        folded_[1].append(u'\n');
    }
    starts_[0].append(folded_[0].size());
    starts_[1].append(folded_[1].size());
}

QList<SearchSource> SearchIndex::categories() const
{
    QList<SearchSource> out;
    for (const SearchSource &s : sources_) {
        if (s.kind == SourceKind::Category || s.kind == SourceKind::Extra)
            out.append(s);
    }
    return out;
}

QStringView SearchIndex::folded(int entry, int mode) const
{
    const qsizetype from = starts_[mode][entry];
    // Without the "\n" that follows each entry.
    return QStringView(folded_[mode]).sliced(from, starts_[mode][entry + 1] - from - 1);
}

bool SearchIndex::matches(int entry, int mode, const SearchQuery &q, qsizetype skipWord) const
{
    const QStringView text = folded(entry, mode);
    for (qsizetype i = 0; i < q.include.size(); ++i) {
        if (i != skipWord && !text.contains(q.include[i]))
            return false;
    }
    for (const QString &w : q.exclude) {
        if (text.contains(w))
            return false;
    }
    return true;
}

QList<int> SearchIndex::search(const SearchQuery &q, const SearchScope &scope) const
{
    QList<int> out;
    if (q.isEmpty() || entries_.isEmpty())
        return out;
    const int mode = q.foldKana ? 1 : 0;
    // The longest word is the rarest as a rule: it alone walks the whole library, and the
    // others are asked only of the remarks it finds.
    qsizetype lead = 0;
    for (qsizetype i = 1; i < q.include.size(); ++i) {
        if (q.include[i].size() > q.include[lead].size())
            lead = i;
    }
    const QString &word = q.include[lead];
    const QString &all = folded_[mode];
    const QList<qsizetype> &starts = starts_[mode];
    qsizetype pos = 0;
    while ((pos = all.indexOf(word, pos)) >= 0) {
        const auto it = std::upper_bound(starts.begin(), starts.end(), pos);
        const int entry = int(it - starts.begin()) - 1;
        if (scope.admits(sourceOf(entry)) && matches(entry, mode, q, lead))
            out.append(entry);
        pos = starts[entry + 1];
    }
    return out;
}

QList<TextRange> SearchIndex::matchRanges(int entry, const SearchQuery &q) const
{
    const FoldedText f =
        TextFolder::forThisThread().foldMapped(entries_[entry].text, searchFolding(q.foldKana));
    QList<TextRange> ranges; // as start, end while collecting
    for (const QString &w : q.include) {
        qsizetype at = 0;
        while ((at = f.text().indexOf(w, at)) >= 0) {
            ranges.append({f.originalStart(at), f.originalEnd(at, w.size())});
            at += 1;
        }
    }
    std::sort(ranges.begin(), ranges.end());
    QList<TextRange> merged;
    for (const TextRange &r : std::as_const(ranges)) {
        if (!merged.isEmpty() && r.first <= merged.last().second)
            merged.last().second = qMax(merged.last().second, r.second);
        else
            merged.append(r);
    }
    for (TextRange &r : merged)
        r.second -= r.first;
    return merged;
}

} // namespace kotopal
