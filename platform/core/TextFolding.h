// Folding of Japanese text for comparison: full-width and half-width forms and compatibility
// characters made one (NFKC), and, when asked, upper and lower case, katakana and hiragana,
// the variant kanji of names (髙 and 高), spaces and line breaks. The search and the remark
// check fold through this one class, so that a word found by one is found by the other.
// Every unit of a folded text remembers the stretch of the original it came from, so that
// what is found in the folded text can be shown or selected in the original.
// ICU does the work (NFKC or NFKC with case folding, the "Katakana-Hiragana"
// transliterator); results are kept per character, which makes folding a table lookup per
// character after the first time.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <memory>

namespace kotopal {

struct FoldOptions {
    bool caseFold = false;       // "ABC" as "abc"
    bool kana = false;           // katakana as hiragana (オンドク as おんどく)
    bool nameKanji = false;      // the variant kanji of names as their common form (髙 as 高)
    bool dropSpaces = false;     // spaces (full-width ones too), tabs and CR left out
    bool dropLineBreaks = false; // "\n" left out
    bool operator==(const FoldOptions &) const = default;
};

// A folded text and, for each of its units, the stretch of the original it came from.
class FoldedText {
public:
    FoldedText() = default;
    // `original` folded by the calling thread's folder.
    FoldedText(QStringView original, const FoldOptions &options);

    const QString &text() const { return text_; }
    qsizetype size() const { return text_.size(); }
    bool isEmpty() const { return text_.isEmpty(); }
    qsizetype originalSize() const { return originalSize_; }

    // The original range [start, end) that folded units [from, from + length) came from.
    qsizetype originalStart(qsizetype from) const;
    qsizetype originalEnd(qsizetype from, qsizetype length) const;

    // Drops folded units [from, from + length), keeping the map of the rest.
    void erase(qsizetype from, qsizetype length);
    // A part of it, with its map.
    FoldedText mid(qsizetype from, qsizetype length) const;
    // Without its line breaks.
    FoldedText withoutLineBreaks() const;

    // Building one by hand (a further folding of a folded text): `units` came from the
    // original range [from, to); `originalSize` is the original's length.
    void setOriginalSize(qsizetype originalSize) { originalSize_ = originalSize; }
    void append(QStringView units, qsizetype from, qsizetype to);

private:
    friend class TextFolder;
    QString text_;
    QList<qsizetype> start_; // per folded unit: original range it came from
    QList<qsizetype> end_;
    qsizetype originalSize_ = 0;
};

class TextFolder {
public:
    TextFolder();
    ~TextFolder();
    TextFolder(const TextFolder &) = delete;
    TextFolder &operator=(const TextFolder &) = delete;

    // The folder of the calling thread (ICU's transliterator is not to be shared between
    // threads, and each thread keeps its own tables).
    static TextFolder &forThisThread();

    // False when ICU could not give the normaliser or the transliterator; folding then
    // keeps the text as it is (a search still finds exact words).
    bool isUsable() const;

    QString fold(QStringView text, const FoldOptions &options);
    // Appends `text` folded with `a` to `outA` and with `b` to `outB`, in one pass.
    void foldTwice(QStringView text, const FoldOptions &a, QString &outA, const FoldOptions &b,
                   QString &outB);
    FoldedText foldMapped(QStringView text, const FoldOptions &options);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The common form of a variant kanji that names are written with (髙 → 高, 齋 → 斎,
// 邊 → 辺), or `c` itself.
char16_t commonNameKanji(char16_t c);

} // namespace kotopal
