// The library search index.
#include "search/core/SearchIndex.h"

#include "platform/core/TextFolding.h"

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace kotopal {

// Finds the remarks that hold the words of a query, ranks them, marks where the words stand and
// offers near spellings. The constructor lays the remarks end to end in joined strings (folded,
// with spelling variants made one, and as kana readings) beside tables of starts that lead from a
// place back to its entry. Queries go through the same folding as the texts, since both are
// compared character by character, and each word becomes a WordForms that is tried against those
// strings. The kana-folded mode is built at once; the other mode and the vocabulary are made on
// first request, under once flags.
FoldOptions searchFolding(bool foldKana)
{
    FoldOptions o;
    o.caseFold = true;
    o.kana = foldKana;
    return o;
}

// Gives the words to find and, led by a minus, the words to leave out, both already folded. A
// minus inside a word stays part of it. A word to find is kept once, because the ranking compares
// the words a remark holds with the size of this list. "音読 -漢字 音読" gives 音読 to find and 漢字 to
// leave out.
SearchQuery parseQuery(QStringView text, bool foldKana)
{
    SearchQuery q;
    q.foldKana = foldKana;
    // Folding first turns full-width spaces and the full-width minus into ASCII ones.
    QString folded = TextFolder::forThisThread().fold(text, searchFolding(foldKana));
    // Tabs and line breaks become plain spaces too, so that the split below sees one separator. It
    // follows that no query word holds a "\n", the mark that ends each entry in the joined
    // strings, and so no match can run from one remark into the next.
    for (QChar &c : folded) {
        if (c.isSpace())
            c = u' ';
    }
    const QStringList words = folded.split(QChar(u' '), Qt::SkipEmptyParts);
    for (const QString &w : words) {
        if (w.startsWith(u'-')) {
            // A minus standing alone leaves nothing out. An empty word to leave out would be found
            // in every text and would drop every remark.
            if (w.size() > 1)
                q.exclude.append(w.mid(1));
        } else if (!q.include.contains(w)) {
            q.include.append(w);
        }
    }
    return q;
}

// One category is told by its key and not by its kind, so its new-edition remarks, which come as a
// source of their own under the same key, are admitted with it.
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

// Joins the entries, each ended by "\n", into one string folded for `mode` and a second one with
// the variants made one. Entry i covers starts[i] up to starts[i + 1] - 1, the "\n" left out. It
// applies variants_[mode], so that table must be built before this is called.
void SearchIndex::fill(Folding &f, int mode) const
{
    TextFolder &folder = TextFolder::forThisThread();
    const FoldOptions options = searchFolding(mode == 1);
    qsizetype chars = 0;
    for (const Entry &e : entries_)
        chars += e.text.size() + 1;
    f.folded.reserve(chars + chars / 8);
    f.starts.reserve(entries_.size() + 1);
    f.variantFolded.reserve(chars + chars / 8);
    f.variantStarts.reserve(entries_.size() + 1);
    for (const Entry &e : entries_) {
        const QString plain = folder.fold(e.text, options);
        f.starts.append(f.folded.size());
        f.folded.append(plain);
        f.folded.append(u'\n');
        f.variantStarts.append(f.variantFolded.size());
        // The variants are applied to the folded text, as the table's own forms were folded with
        // the same options; on the text as written some of them would not be met.
        f.variantFolded.append(variants_[mode].apply(plain));
        f.variantFolded.append(u'\n');
    }
    // One start more than there are entries: the end of the last entry is read from it like that
    // of the others, and a walk that has found the last entry goes on from here and stops.
    f.starts.append(f.folded.size());
    f.variantStarts.append(f.variantFolded.size());
}

// Mode 1 is ready from the constructor on. Mode 0 is filled by the first caller that asks; others
// asking meanwhile wait in call_once and then read the finished strings.
const SearchIndex::Folding &SearchIndex::folding(int mode) const
{
    if (mode == 1)
        return kanaFolded_;
    std::call_once(kanaKept_->made, [this] { fill(kanaKept_->folding, 0); });
    return kanaKept_->folding;
}

// The order of the steps matters: the entries come first, then the variant tables, then the
// folding that applies them, then the readings, which follow the entries one for one. An entry's
// number is its place in entries_ and serves as the index into every table of starts.
SearchIndex::SearchIndex(const LibraryContent &content)
    : skipped_(content.skipped), filesRead_(content.filesRead), folders_(content.folders)
{
    qsizetype chars = 0;
    for (const SourceDocument &doc : content.documents) {
        const int source = int(sources_.size());
        sources_.append(doc.source);
        for (int i = 0; i < doc.remarks.size(); ++i) {
            // A document may give fewer lines or bands than remarks: value() then supplies a
            // default, and a remark without a band counts as for all grades.
            entries_.append(Entry{source, doc.lines.value(i), doc.remarks[i],
                                  doc.bands.value(i, GradeBand::All)});
            chars += doc.remarks[i].size() + 1;
        }
    }
    for (int m = 0; m < 2; ++m) {
        const FoldOptions options = searchFolding(m == 1);
        variants_[m] = SpellingVariants(content.variants, [options](QStringView t) {
            return TextFolder::forThisThread().fold(t, options);
        });
    }
    fill(kanaFolded_, 1);
    // The readings: the library's as shipped, the teacher's texts as MeCab reads them.
    const ShippedReadings *shipped = content.readings.get();
    // Twice the length of the texts is only a guess at the room needed, as kanji read as more kana
    // than they have characters. The strings still grow when it falls short.
    readings_.reserve(chars * 2);
    readingFlags_.reserve(size_t(chars) * 2);
    readingStarts_.reserve(entries_.size() + 1);
    wordStarts_.reserve(entries_.size() + 1);
    for (const Entry &e : std::as_const(entries_)) {
        readingStarts_.append(readings_.size());
        wordStarts_.append(words_.size());
        const TextReading r = readingOf(e.text, shipped);
        for (const TextReading::Word &w : r.words) {
            // One flag for each kana of readings_, at the same index: the first kana of a word
            // carries kBegins, and all kana of a word with kanji carry kRead. 音読に gives おんどくに,
            // with kBegins on お and に, and kRead on the first four. The count relies on a word
            // having at least one kana.
            readingFlags_.push_back(kBegins | (w.read ? kRead : 0));
            readingFlags_.insert(readingFlags_.end(), w.kanaLength - 1, w.read ? kRead : 0);
        }
        readings_ += r.kana;
        words_ += r.words;
        readings_ += u'\n';
        // The "\n" counts as the beginning of a word, so a match that runs to the end of a remark
        // is seen to end where a word ends. An entry without a reading still gets its "\n" and its
        // starts, which keeps the tables in step.
        readingFlags_.push_back(kBegins);
    }
    readingStarts_.append(readings_.size());
    wordStarts_.append(words_.size());
    QList<qsizetype> lengths;
    // The usual length is the middle half of the delivered remarks' lengths; the teacher's own
    // texts have no part in it. With 8 sorted lengths the bounds are those at index 2 and index 6.
    // With none, usualLength_ stays as it was.
    for (const Entry &e : std::as_const(entries_)) {
        const SourceKind k = sources_[e.source].kind;
        if (k == SourceKind::Category || k == SourceKind::Extra)
            lengths.append(e.text.size());
    }
    std::sort(lengths.begin(), lengths.end());
    if (!lengths.isEmpty())
        usualLength_ = {lengths[lengths.size() / 4], lengths[(lengths.size() * 3) / 4]};
}

// Only neighbours are compared, so the sources of one key must follow each other. The comparison
// is with the last source put out, so a teacher's source between two of them does no harm.
QList<SearchSource> SearchIndex::categories() const
{
    QList<SearchSource> out;
    for (const SearchSource &s : sources_) {
        // A category's new-edition remarks follow it under the same key: one entry.
        if ((s.kind == SourceKind::Category || s.kind == SourceKind::Extra)
            && (out.isEmpty() || out.last().key != s.key))
            out.append(s);
    }
    return out;
}

QStringView SearchIndex::folded(int entry, int mode) const
{
    const Folding &f = folding(mode);
    const qsizetype from = f.starts[entry];
    // Without the "\n" that follows each entry.
    return QStringView(f.folded).sliced(from, f.starts[entry + 1] - from - 1);
}

// Making variants one can change a text's length, so a position in this view does not fit the one
// folded() gives for the same entry.
QStringView SearchIndex::variantFolded(int entry, int mode) const
{
    const Folding &f = folding(mode);
    const qsizetype from = f.variantStarts[entry];
    return QStringView(f.variantFolded).sliced(from, f.variantStarts[entry + 1] - from - 1);
}

// Positions in this view count from the entry's start. Add readingStarts_[entry] before using them
// with readingFlags_ or readingMatchAt(), which count from the start of readings_.
QStringView SearchIndex::reading(int entry) const
{
    const qsizetype from = readingStarts_[entry];
    return QStringView(readings_).sliced(from, readingStarts_[entry + 1] - from - 1);
}

namespace {

// A word with kanji that inflects — a verb (話し合う, 気付く), the noun of a verb (話し合い,
// 取り組み, 気付き) or an adjective (優しい): the part every one of its forms begins with
// (話し合, 取り組, 気付, 優し), or empty.
QString inflectionStem(const QString &w)
{
    static const QString endings = u"うくぐすつぬぶむるいきしちにびみりえけせてねべめれ"_s;
    // A word of two characters is not cut: 読む would leave 読, which also stands in 音読 and many
    // other words.
    if (w.size() < 3 || !endings.contains(w.back()))
        return QString();
    const QString stem = w.chopped(1);
    const bool adjective = w.endsWith(u"しい"_s);
    // The stem must end in a kanji, or the word in しい. 話し合う gives 話し合 and 優しい gives 優し, but 食べる
    // gives nothing, since 食べ ends in kana.
    return stem.back().script() == QChar::Script_Han || adjective ? stem : QString();
}

} // namespace

// The variants are applied a second time to the stem, because cutting off the ending can leave a
// form the table knows although it did not meet it in the whole word. The indexed text has had its
// variants made one, so the stem must be too.
QString SearchIndex::variantWord(int mode, const QString &word) const
{
    const QString v = variants_[mode].apply(word);
    const QString stem = inflectionStem(v);
    return stem.isEmpty() ? v : variants_[mode].apply(stem);
}

// Prepares a folded word for the ways it can be found: as written, as a variant, by its whole
// reading and by the stem of its reading. The last two are filled only for kana words of two
// characters or more and stay empty otherwise, which the matching methods take as "do not try".
// とりくむ gets the stem とりく and the ending む.
SearchIndex::WordForms SearchIndex::formsOf(int mode, const QString &word) const
{
    WordForms f;
    f.word = word;
    f.variant = variantWord(mode, word);
    if (word.size() >= 2 && isKanaOnly(word)) {
        // The readings are in hiragana, so a katakana word is turned into it here even when the
        // query keeps the two kinds of kana apart.
        f.kana = toHiragana(word);
        // The last kana of a verb's or an adjective's dictionary form changes as it inflects:
        // とりくむ is とりくみ in 取り組み, やさしい is やさしく in 優しく.
        static const QString endings = u"うくぐすつぬぶむるい"_s;
        if (f.kana.size() >= 3 && endings.contains(f.kana.back())) {
            f.stem = f.kana.chopped(1);
            f.ending = f.kana.back().unicode();
        }
    }
    return f;
}

QList<SearchIndex::WordForms> SearchIndex::formsOf(int mode, const QStringList &words) const
{
    QList<WordForms> out;
    for (const QString &w : words)
        out.append(formsOf(mode, w));
    return out;
}

namespace {

// The kana a verb's or an adjective's last kana becomes as it inflects, itself left out.
QStringView inflectedEndings(char16_t ending)
{
    switch (ending) {
    case u'う': return u"わいえおっ";
    case u'く': return u"かきけこい";
    case u'ぐ': return u"がぎげごい";
    case u'す': return u"さしせそ";
    case u'つ': return u"たちてとっ";
    case u'ぬ': return u"なにねのん";
    case u'ぶ': return u"ばびべぼん";
    case u'む': return u"まみめもん";
    case u'る': return u"らりれろっ";
    case u'い': return u"かくけさ";
    }
    return {};
}

} // namespace

// Whether the kana found at `at`, counted from the start of readings_, stand for words and not for
// a chance run of sounds. The stretch must begin where a word begins, so どく is not found inside 音読
// (おんどく). A whole word must also end where a word ends, though it may span several; a stem must be
// followed by a fitting ending within its word. Reading the place just after the stretch is within
// bounds, as each entry ends with "\n".
bool SearchIndex::readingMatchAt(qsizetype at, qsizetype length, char16_t stemEnding) const
{
    if (!(readingFlags_[size_t(at)] & kBegins))
        return false;
    const bool endsWord = readingFlags_[size_t(at + length)] & kBegins;
    if (!stemEnding && !endsWord)
        return false;
    if (stemEnding) {
        // Verbs such as 食べる can drop る and leave the stem as a word by itself, as たべ in 食べます. For
        // other endings a stem that fills the whole word is no inflected form and is refused.
        const bool ichidanStem = stemEnding == u'る' && endsWord;
        if (!ichidanStem
            && (endsWord || !inflectedEndings(stemEnding).contains(readings_[at + length])))
            return false;
    }
    // At least one word touched must have kanji. A stretch written in kana throughout is left to
    // the search in the text itself, so that it does not count as found by reading.
    for (qsizetype i = at; i < at + length; ++i) {
        if (readingFlags_[size_t(i)] & kRead)
            return true;
    }
    return false;
}

// Gives start and length within the entry's reading. Matches of the whole kana come before those
// of the stem, so the list is not in order of place, and the first one is a whole word if there is
// any.
QList<TextRange> SearchIndex::readingMatches(int entry, const WordForms &w) const
{
    QList<TextRange> out;
    if (w.kana.isEmpty())
        return out;
    const QStringView r = reading(entry);
    const qsizetype base = readingStarts_[entry];
    for (const bool stem : {false, true}) {
        const QString &k = stem ? w.stem : w.kana;
        if (k.isEmpty())
            continue;
        // Goes on by one kana after a hit, accepted or not, as a refused place can overlap a good
        // one.
        for (qsizetype at = 0; (at = r.indexOf(k, at)) >= 0; ++at) {
            if (readingMatchAt(base + at, k.size(), stem ? w.ending : 0))
                out.append({at, k.size()});
        }
    }
    return out;
}

// The same test as readingMatches(), stopping at the first hit. The two must accept the same
// places, or remarks would be found without a stretch to mark.
bool SearchIndex::readingHolds(int entry, const WordForms &w) const
{
    if (w.kana.isEmpty())
        return false;
    const QStringView r = reading(entry);
    const qsizetype base = readingStarts_[entry];
    for (const bool stem : {false, true}) {
        const QString &k = stem ? w.stem : w.kana;
        if (k.isEmpty())
            continue;
        for (qsizetype at = 0; (at = r.indexOf(k, at)) >= 0; ++at) {
            if (readingMatchAt(base + at, k.size(), stem ? w.ending : 0))
                return true;
        }
    }
    return false;
}

// The ways of finding tried here must stay those candidates() walks: the one asks a single remark,
// the other the whole library.
bool SearchIndex::holds(int entry, int mode, const WordForms &w) const
{
    return folded(entry, mode).contains(w.word) || variantFolded(entry, mode).contains(w.variant)
           || readingHolds(entry, w);
}

bool SearchIndex::matches(int entry, int mode, const QList<WordForms> &include,
                          const QList<WordForms> &exclude) const
{
    for (const WordForms &w : include) {
        if (!holds(entry, mode, w))
            return false;
    }
    for (const WordForms &w : exclude) {
        if (holds(entry, mode, w))
            return false;
    }
    return true;
}

// Walks each joined string once and gives the entries that hold the word in one of its forms, in
// ascending order and each once. It is quicker than asking holds() of entry after entry, as
// indexOf runs over the whole string.
QList<int> SearchIndex::candidates(int mode, const WordForms &w) const
{
    QList<int> found;
    auto walk = [&](const QString &all, const QList<qsizetype> &starts, const QString &word,
                    const std::function<bool(qsizetype)> &accept) {
        // Words that are not kana have no kana or stem. An empty word would be found at every
        // place, and so in every entry.
        if (word.isEmpty())
            return;
        qsizetype pos = 0;
        while ((pos = all.indexOf(word, pos)) >= 0) {
            if (accept && !accept(pos)) {
                ++pos;
                continue;
            }
            // The entry is the last one that starts at or before the hit. With starts 0, 5, 9 a
            // hit at 6 gives entry 1, and the walk goes on at 9, since one accepted hit is enough
            // for an entry. A refused hit moves on by one place only, as the same entry may hold a
            // good one further on.
            const auto it = std::upper_bound(starts.begin(), starts.end(), pos);
            const int entry = int(it - starts.begin()) - 1;
            found.append(entry);
            pos = starts[entry + 1];
        }
    };
    const Folding &f = folding(mode);
    walk(f.folded, f.starts, w.word, {});
    walk(f.variantFolded, f.variantStarts, w.variant, {});
    walk(readings_, readingStarts_, w.kana,
         [&](qsizetype at) { return readingMatchAt(at, w.kana.size()); });
    walk(readings_, readingStarts_, w.stem,
         [&](qsizetype at) { return readingMatchAt(at, w.stem.size(), w.ending); });
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

// Without ranking, a remark must hold all the words, and the result keeps the order of the
// library. With ranking, remarks with some of the words are gathered too, and scored. Words to
// leave out and the scope hold in both.
QList<int> SearchIndex::search(const SearchQuery &q, const SearchScope &scope,
                               const SearchRanking &ranking) const
{
    QList<int> out;
    if (q.isEmpty() || entries_.isEmpty())
        return out;
    const int mode = q.foldKana ? 1 : 0;
    const QList<WordForms> include = formsOf(mode, q.include);
    QList<WordForms> exclude;
    for (const QString &w : q.exclude) {
        // A word left out is left out as written, as its variants or by its reading; not by
        // its stem (-たべる keeps 食べ物).
        WordForms f = formsOf(mode, w);
        f.variant = variants_[mode].apply(w);
        f.stem.clear();
        exclude.append(f);
    }
    auto excluded = [&](int entry) {
        for (const WordForms &w : exclude) {
            if (holds(entry, mode, w))
                return true;
        }
        return false;
    };
    if (!ranking.byRelevance) {
        // The longest word is the rarest as a rule: it alone walks the whole library, as
        // written and with the variants made one, and the others are asked only of the
        // remarks it finds.
        qsizetype lead = 0;
        for (qsizetype i = 1; i < q.include.size(); ++i) {
            if (q.include[i].size() > q.include[lead].size())
                lead = i;
        }
        // `include` follows q.include one for one, so the index of the longest word serves both
        // lists. candidates() gives ascending entries, and that is what keeps the result in
        // library order.
        for (int entry : candidates(mode, include[lead])) {
            if (scope.admits(sourceOf(entry)) && matches(entry, mode, include, exclude))
                out.append(entry);
        }
        return out;
    }

    // Every remark with one of the words at least, scored.
    struct Scored {
        int entry;
        int words;   // how many of the words it holds
        int literal; // how many of them as written
        int band;    // 0: the teacher's band or all grades
        int length;  // 0: a usual length
        int theme;   // where its first word stands, in thousandths of the remark: a remark
                     // that begins with the word (音読では、…) is about it
    };
    QList<int> any;
    for (const WordForms &w : include)
        any += candidates(mode, w);
    std::sort(any.begin(), any.end());
    any.erase(std::unique(any.begin(), any.end()), any.end());
    QList<Scored> scored;
    for (int entry : std::as_const(any)) {
        if (!scope.admits(sourceOf(entry)) || excluded(entry))
            continue;
        Scored s{entry, 0, 0, 0, 0, 1000};
        const QStringView plain = folded(entry, mode);
        const QStringView variant = variantFolded(entry, mode);
        auto theme = [&](qsizetype at, qsizetype size) {
            // The smallest value over the words is kept. A word at place 5 of a remark of 50
            // characters gives 100, and one at its very beginning gives 0. Thousandths let places
            // in the folded text, the variant text and the reading be compared although their
            // lengths differ.
            s.theme = std::min(s.theme, int(at * 1000 / std::max<qsizetype>(size, 1)));
        };
        // Each word counts once, by the first way that finds it: as written, then as a variant,
        // then by its reading. Only the first adds to `literal`, which later puts remarks with the
        // typed spelling ahead of those with another one.
        for (qsizetype i = 0; i < q.include.size(); ++i) {
            if (const qsizetype at = plain.indexOf(q.include[i]); at >= 0) {
                ++s.words;
                ++s.literal;
                theme(at, plain.size());
            } else if (const qsizetype v = variant.indexOf(include[i].variant); v >= 0) {
                ++s.words;
                theme(v, variant.size());
            } else if (const QList<TextRange> r = readingMatches(entry, include[i]); !r.isEmpty()) {
                ++s.words;
                theme(r.first().first, reading(entry).size());
            }
        }
        if (s.words == 0)
            continue;
        const Entry &e = entries_[entry];
        s.band =
            ranking.band == GradeBand::All || e.band == GradeBand::All || e.band == ranking.band
                ? 0
                : 1;
        const qsizetype n = e.text.size();
        s.length = n >= usualLength_.first && n <= usualLength_.second ? 0 : 1;
        scored.append(s);
    }
    // Remarks with only some of the words are listed only when none has them all.
    const int allWords = int(q.include.size());
    // For a query of two words, one remark with both is enough to drop those with one. The
    // excluded remarks and those out of scope are gone by now, so they cannot cause this.
    if (std::any_of(scored.begin(), scored.end(),
                    [&](const Scored &x) { return x.words == allWords; }))
        scored.removeIf([&](const Scored &x) { return x.words < allWords; });
    // Each rule decides only where those before it are equal: number of words, words as written,
    // band, length, place of the word. The entry number comes last and leaves no ties, so the same
    // query gives the same order.
    std::stable_sort(scored.begin(), scored.end(), [](const Scored &a, const Scored &b) {
        if (a.words != b.words)
            return a.words > b.words;
        if (a.literal != b.literal)
            return a.literal > b.literal;
        if (a.band != b.band)
            return a.band < b.band;
        if (a.length != b.length)
            return a.length < b.length;
        if (a.theme != b.theme)
            return a.theme < b.theme;
        return a.entry < b.entry;
    });
    for (const Scored &s : std::as_const(scored))
        out.append(s.entry);
    return out;
}

namespace {

// Whether `a` and `b` are at most one insertion, deletion or substitution apart.
bool withinOneEdit(QStringView a, QStringView b)
{
    if (a.size() > b.size())
        std::swap(a, b);
    if (b.size() - a.size() > 1)
        return false;
    qsizetype i = 0;
    while (i < a.size() && a[i] == b[i])
        ++i;
    if (a.size() == b.size())
        return a.sliced(std::min(i + 1, a.size())) == b.sliced(std::min(i + 1, b.size()));
    return a.sliced(i) == b.sliced(i + 1);
}

} // namespace

// What a mistyped word may have been meant as: the key is compared with the word, `shown` is
// offered in its place and `uses` orders the offers. The keys are runs of two or more kanji, the
// readings of words with kanji, and the spelling variants in use.
const QHash<QString, SearchIndex::Suggestible> &SearchIndex::vocabulary(int mode) const
{
    // Made when first asked: only a query that finds little needs it.
    std::call_once(vocabulary_->made[mode], [this, mode] {
        const int m = mode;
        {
            QHash<QString, Suggestible> &out = vocabulary_->words[m];
            const QString &all = folding(m).folded;
            for (qsizetype i = 0; i < all.size();) {
                if (all[i].script() != QChar::Script_Han) {
                    ++i;
                    continue;
                }
                qsizetype j = i + 1;
                while (j < all.size() && (all[j].script() == QChar::Script_Han || all[j] == u'々'))
                    ++j;
                if (j - i >= 2) {
                    Suggestible &s = out[all.mid(i, j - i)];
                    if (s.shown.isEmpty())
                        s.shown = all.mid(i, j - i);
                    ++s.uses;
                }
                i = j;
            }
            // The kanji words by their readings (そうじ for 掃除), so that a slip in kana finds
            // the word it was meant to read as.
            for (int e = 0; e < int(entries_.size()); ++e) {
                const QString &text = entries_[e].text;
                // `t` walks the remark's text and `k` the joined readings, side by side. Both must
                // move on for words that are passed over as well, or the later surfaces would be
                // paired with the wrong kana.
                qsizetype t = 0, k = readingStarts_[e];
                for (qsizetype i = wordStarts_[e]; i < wordStarts_[e + 1]; ++i) {
                    const TextReading::Word &w = words_[i];
                    if (w.read && w.kanaLength >= 2) {
                        const QStringView surface = QStringView(text).sliced(t, w.textLength);
                        if (std::any_of(surface.begin(), surface.end(),
                                        [](QChar c) { return c.script() == QChar::Script_Han; })) {
                            Suggestible &sg = out[readings_.mid(k, w.kanaLength)];
                            // The first spelling met for a reading is the one shown; other words
                            // read alike only add to its uses.
                            if (sg.shown.isEmpty())
                                sg.shown = surface.toString();
                            ++sg.uses;
                        }
                    }
                    t += w.textLength;
                    k += w.kanaLength;
                }
            }
            const SpellingVariants &table = variants_[m];
            const QList<int> uses = table.countEntries(folding(m).variantFolded);
            // Here `entry` is a row of the variant table, not a remark. A form none of whose row
            // is in use is left out, so that it is not offered; where the key is already known,
            // the more used of the two decides what is shown.
            for (const auto &[form, entry] : table.forms()) {
                if (uses[entry] == 0)
                    continue;
                Suggestible &s = out[form];
                if (s.uses < uses[entry]) {
                    s.shown = table.writtenFirst(entry);
                    s.uses = uses[entry];
                }
            }
        }
    });
    return vocabulary_->words[mode];
}

// Changes one word at a time and keeps the others, and the words left out, as they are. おんとく 漢字
// can become 音読 漢字 through the key おんどく.
QStringList SearchIndex::suggestions(const SearchQuery &q, int max) const
{
    QStringList out;
    if (q.isEmpty())
        return out;
    const int mode = q.foldKana ? 1 : 0;
    struct Candidate {
        qsizetype word;
        QString shown;
        int uses;
    };
    QList<Candidate> found;
    for (qsizetype w = 0; w < q.include.size(); ++w) {
        const QString &word = q.include[w];
        // A word of one character is one edit away from every other single character and from each
        // pair that holds it, so it would bring up unrelated words.
        if (word.size() < 2)
            continue;
        const QString variant = formsOf(mode, word).variant;
        const QHash<QString, Suggestible> &words = vocabulary(mode);
        for (auto it = words.constBegin(); it != words.constEnd(); ++it) {
            if (it.key() == word || it.key() == variant || !withinOneEdit(it.key(), word))
                continue;
            found.append({w, it->shown, it->uses});
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Candidate &a, const Candidate &b) { return a.uses > b.uses; });
    for (const Candidate &c : std::as_const(found)) {
        QStringList words = q.include;
        words[c.word] = c.shown;
        for (const QString &x : q.exclude)
            words.append(u'-' + x);
        const QString text = words.join(u' ');
        // The offer is parsed and searched just as if it had been typed, so one that finds nothing
        // is not made. Different keys can show the same word, hence the check for repeats. The
        // searches run from the most used candidate on and stop once `max` offers are found.
        if (!out.contains(text) && !search(parseQuery(text, q.foldKana)).isEmpty())
            out.append(text);
        if (out.size() >= max)
            break;
    }
    return out;
}

// Where to mark the words in the remark as written, as start and length. The text is folded again
// here instead of taken from the index, because the mapped folding remembers which original
// characters each folded one came from. A word found by its stem is marked only as far as the
// stem: 話し合 in 話し合い.
QList<TextRange> SearchIndex::matchRanges(int entry, const SearchQuery &q) const
{
    const int mode = q.foldKana ? 1 : 0;
    const FoldedText f =
        TextFolder::forThisThread().foldMapped(entries_[entry].text, searchFolding(q.foldKana));
    const FoldedText v = variants_[mode].apply(f);
    QList<TextRange> ranges; // as start, end while collecting
    auto collect = [&](const FoldedText &text, const QString &w) {
        if (w.isEmpty())
            return;
        for (qsizetype at = 0; (at = text.text().indexOf(w, at)) >= 0; ++at)
            ranges.append({text.originalStart(at), text.originalEnd(at, w.size())});
    };
    for (const QString &w : q.include) {
        collect(f, w);
        const WordForms forms = formsOf(mode, w);
        collect(v, forms.variant);
        // A stretch of the reading stands for the words it touches.
        const QList<TextRange> inReading = readingMatches(entry, forms);
        if (inReading.isEmpty())
            continue;
        const qsizetype firstWord = wordStarts_[entry];
        const qsizetype words = wordStarts_[entry + 1] - firstWord;
        for (const auto &[at, length] : inReading) {
            // Walks the words with a count of kana and a count of text, and takes in each word
            // whose kana overlap the match. In 音読に a match at 0 of length 4 touches the first word
            // (kana 0 to 4) but not に, which begins at 4, so characters 0 to 2 are marked. A word
            // touched in part is marked whole, as its kana cannot be divided among its characters.
            qsizetype kana = 0, text = 0, from = -1, to = -1;
            for (qsizetype i = 0; i < words; ++i) {
                const TextReading::Word &word = words_[firstWord + i];
                if (kana + word.kanaLength > at && kana < at + length) {
                    if (from < 0)
                        from = text;
                    to = text + word.textLength;
                }
                kana += word.kanaLength;
                text += word.textLength;
            }
            if (from >= 0)
                ranges.append({from, to});
        }
    }
    // Sorting by start lets one pass join the ranges, as each can then only meet the last one
    // kept. Ranges that overlap or touch become one: 0 to 2 and 2 to 4 give 0 to 4.
    std::sort(ranges.begin(), ranges.end());
    QList<TextRange> merged;
    for (const TextRange &r : std::as_const(ranges)) {
        if (!merged.isEmpty() && r.first <= merged.last().second)
            merged.last().second = qMax(merged.last().second, r.second);
        else
            merged.append(r);
    }
    // Until here `second` was an end; the callers get a length.
    for (TextRange &r : merged)
        r.second -= r.first;
    return merged;
}

} // namespace kotopal
