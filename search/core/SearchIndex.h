// The library search: an index of every remark the library reader found, and the matching.
// A query is words separated by spaces; every word must occur in a remark, and a word with a
// leading "-" must not. Remarks and words are compared folded (width, case and, unless
// turned off, katakana/hiragana), so the index keeps each remark folded both ways; a word
// occurs when it is found as written or with the spelling variants of variants.txt made
// one in both (友だち finds 友達, 取組 finds 取り組み). A word in kana is also looked for in
// the texts' readings (おんどく finds 音読): from its first kana to its last it must cover
// whole words, one of them at least written with kanji (a verb or adjective by its stem:
// とりくむ finds 取り組み).
#pragma once

#include "platform/core/SpellingVariants.h"
#include "platform/core/TextFolding.h"
#include "search/core/LibraryReader.h"
#include "search/core/Readings.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <utility>

namespace kotopal {

struct SearchQuery {
    QStringList include; // folded words that must occur
    QStringList exclude; // folded words that must not
    bool foldKana = true;
    bool isEmpty() const { return include.isEmpty(); }
};
// How the search folds: width, case and, when `foldKana`, katakana as hiragana.
FoldOptions searchFolding(bool foldKana);
// Splits the search box's text at spaces (full-width ones too) and folds each word.
SearchQuery parseQuery(QStringView text, bool foldKana = true);

struct SearchScope {
    enum Kind {
        All,
        Delivered,    // the categories of the screens and the extra categories
        TeacherBoxes, // 所見01 … 所見10
        PastClasses,
        OneCategory, // the source whose key is `categoryKey`
    };
    Kind kind = All;
    QString categoryKey;
    bool admits(const SearchSource &source) const;
};

// How results are ordered. By relevance (関連の強い順): remarks with all the query's words, or
// when none has them all, those with some, more words first (only this order lists them); the words
// as written before a variant of them, the teacher's grade band (with 全学年) before the others,
// remarks of a usual length (the library's middle half) before very short or long ones, then
// category order. By category (分類順): the remarks with all the words, in library order.
struct SearchRanking {
    bool byRelevance = false;
    GradeBand band = GradeBand::All; // 担当学年; All puts no band first
};

// A range of a remark's own text: start and length.
using TextRange = std::pair<qsizetype, qsizetype>;

class SearchIndex {
public:
    struct Entry {
        int source = 0;
        int line = 0;
        QString text;
        GradeBand band = GradeBand::All;
    };

    SearchIndex() = default;
    explicit SearchIndex(const LibraryContent &content);

    const QList<SearchSource> &sources() const { return sources_; }
    const QList<Entry> &entries() const { return entries_; }
    const SearchSource &sourceOf(int entry) const { return sources_[entries_[entry].source]; }
    const QStringList &skipped() const { return skipped_; }
    const QStringList &filesRead() const { return filesRead_; }
    const QStringList &folders() const { return folders_; }
    // The categories a teacher can choose to search in, with the extra ones, in order.
    QList<SearchSource> categories() const;

    // The entries that match, in the order `ranking` asks. An empty query matches nothing.
    QList<int> search(const SearchQuery &query, const SearchScope &scope = {},
                      const SearchRanking &ranking = {}) const;
    // For a query that finds little, queries a teacher may have meant (もしかして): each word
    // replaced by a word of the searched texts within one edit of it — a kanji word of the
    // texts, or a word of the spelling variants (whose kana forms are readings: きょりょく →
    // 協力) that the texts hold. The most used first, at most `max`.
    QStringList suggestions(const SearchQuery &query, int max = 5) const;

    // The library's middle half of remark lengths (delivered remarks only): [low, high].
    std::pair<qsizetype, qsizetype> usualLength() const { return usualLength_; }
    // Where the query's words stand in an entry's text, merged and in order.
    QList<TextRange> matchRanges(int entry, const SearchQuery &query) const;

    // The reading of an entry (its words' kana, in hiragana), empty when it has none.
    QStringView reading(int entry) const;

private:
    // A query word in each form the texts are searched for.
    struct WordForms {
        QString word;        // as folded
        QString variant;     // with the spelling variants made one, or by its stem
        QString kana;        // a kana word in hiragana, for the readings; else empty
        QString stem;        // a kana verb or adjective without its last kana (とりく), or empty
        char16_t ending = 0; // the kana the stem dropped (む)
    };
    WordForms formsOf(int mode, const QString &word) const;
    QList<WordForms> formsOf(int mode, const QStringList &words) const;

    bool matches(int entry, int mode, const QList<WordForms> &include,
                 const QList<WordForms> &exclude) const;
    QStringView folded(int entry, int mode) const;
    QStringView variantFolded(int entry, int mode) const;
    // Whether the entry holds the word as written, as a variant or by its reading.
    bool holds(int entry, int mode, const WordForms &w) const;
    // Whether the kana at `at` of the readings, `length` long, is a reading match.
    // By a stem, the word must go on with another kana of the ending's row (とりく with み,
    // not む: that is the whole word), or end there when the ending is る (食べ|ます).
    bool readingMatchAt(qsizetype at, qsizetype length, char16_t stemEnding = 0) const;
    bool readingHolds(int entry, const WordForms &w) const;
    // Where the entry's reading holds the word: ranges of its reading.
    QList<TextRange> readingMatches(int entry, const WordForms &w) const;

    QList<int> candidates(int mode, const WordForms &w) const;
    // A query word as the variant-folded texts are searched for it: its spelling variants
    // made one, and a verb or adjective by the stem all its forms share (話し合う as 話し合).
    QString variantWord(int mode, const QString &word) const;

    // Words a suggestion may offer, per folding: folded form → the word shown and how often
    // the texts hold it.
    struct Suggestible {
        QString shown;
        int uses = 0;
    };
    struct Vocabulary {
        std::once_flag made[2];
        QHash<QString, Suggestible> words[2];
    };
    std::shared_ptr<Vocabulary> vocabulary_ = std::make_shared<Vocabulary>();
    const QHash<QString, Suggestible> &vocabulary(int mode) const;

    QList<SearchSource> sources_;
    std::pair<qsizetype, qsizetype> usualLength_{0, 0};
    QList<Entry> entries_;
    QStringList skipped_, filesRead_, folders_;
    // Every entry folded, one after another with "\n" between them (a word never holds a
    // line break); starts[i] is where entry i begins, and starts[count] the end. The same with
    // the spelling variants made one.
    struct Folding {
        QString folded;
        QList<qsizetype> starts;
        QString variantFolded;
        QList<qsizetype> variantStarts;
    };
    void fill(Folding &f, int mode) const;
    // Without [0] and with [1] kana folding. With it is what the window asks by default, made
    // with the index; without, when first asked.
    const Folding &folding(int mode) const;
    Folding kanaFolded_;
    struct Lazy {
        std::once_flag made;
        Folding folding;
    };
    std::shared_ptr<Lazy> kanaKept_ = std::make_shared<Lazy>();
    // The variant table for each folding.
    SpellingVariants variants_[2];
    // Every entry's reading, one after another with "\n" between them, where each begins; per
    // unit of the readings whether a word begins there (kBegins, the "\n" too) and whether it
    // is a word's reading of kanji (kRead); and each entry's words, from wordStarts_[entry].
    enum : quint8 { kBegins = 1, kRead = 2 };
    QString readings_;
    QList<qsizetype> readingStarts_;
    std::vector<quint8> readingFlags_;
    QList<TextReading::Word> words_;
    QList<qsizetype> wordStarts_;
};

} // namespace kotopal
