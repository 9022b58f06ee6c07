// Folding of text for the library search: full-width and half-width forms, upper and lower
// case, and (when asked) katakana and hiragana become one form, so that "ＡＢＣ", "abc",
// "オンドク", "ｵﾝﾄﾞｸ" and "おんどく" compare as the teacher means them. ICU does the work
// (NFKC with case folding, and the "Katakana-Hiragana" transliterator); results are kept
// per character, which makes folding the whole library a table lookup per character.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <memory>

namespace kotopal {

// A folded text and, for each of its characters, the stretch of the original text it came
// from, so that a match in the folded text can be shown on the original.
struct FoldedText {
    QString text;
    QList<qsizetype> from; // original start of folded character i
    QList<qsizetype> to;   // original end (exclusive) of folded character i
};

class TextFolder {
public:
    TextFolder();
    ~TextFolder();
    TextFolder(const TextFolder &) = delete;
    TextFolder &operator=(const TextFolder &) = delete;

    // The folder of the calling thread (ICU's transliterator is not to be shared between
    // threads, and each thread keeps its own table).
    static TextFolder &forThisThread();

    // False when ICU could not give the normaliser or the transliterator; folding then
    // keeps the text as it is (a search still finds exact words).
    bool isUsable() const;

    QString fold(QStringView text, bool kana);
    // Appends `text` folded without and with kana folding, in one pass.
    void foldBoth(QStringView text, QString &plain, QString &kana);
    FoldedText foldMapped(QStringView text, bool kana);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace kotopal
