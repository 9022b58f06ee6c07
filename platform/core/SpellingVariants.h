// Spelling variants (表記ゆれ): the forms school writing gives one word — 友達・友だち・
// ともだち, 取り組み・取組み・取組, 〜・～ — made one before texts are compared, so that the
// search finds what the teacher means and the check sees one remark written two ways as
// the same. The table is a plain UTF-8 file beside the example library ("variants.txt"),
// one word a line, its forms separated by tabs, the first the one every other becomes; "#"
// starts a comment. The teacher may edit it.
//
// Besides the table, every text has its iteration marks written out (時々 as 時時, こゝろ as
// こころ, いすゞ as いすず) and a dash after kana read as the long vowel mark (ノ－ト as ノート).
#pragma once

#include "platform/core/TextFolding.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace kotopal {

inline constexpr char16_t kVariantsFileName[] = u"variants.txt";
QString variantsFilePath(const QString &appFolder);

// The entries as the file writes them, each the forms of one word.
struct VariantEntries {
    QList<QStringList> entries;
    QString problem; // why the file could not be used, or empty
};
// A line with fewer than two forms is no entry.
QList<QStringList> parseVariantText(const QString &text);
// Reads the file; never fails (a problem is told, with no entries).
VariantEntries readVariantEntries(const QString &path);

class SpellingVariants {
public:
    using Fold = std::function<QString(QStringView)>;

    SpellingVariants() = default;
    // The table for texts folded by `fold`: each form is folded the same way, with the
    // iteration marks and dashes written out, before it is looked for.
    SpellingVariants(const QList<QStringList> &entries, const Fold &fold);

    bool isEmpty() const { return writtenFirst_.isEmpty(); }
    // How many entries the table holds.
    qsizetype size() const { return entries_; }

    // `folded` with its iteration marks and dashes written out and every form replaced by
    // its entry's first form, the longest form first at each place, left to right.
    QString apply(QStringView folded) const;
    // The same, each unit keeping the stretch of the original it came from.
    FoldedText apply(const FoldedText &folded) const;

    // The entries the table kept: each one's first form as the file writes it, and every
    // folded form with the entry it belongs to.
    qsizetype entryCount() const { return writtenFirst_.size(); }
    const QString &writtenFirst(qsizetype entry) const { return writtenFirst_[entry]; }
    QList<std::pair<QString, qsizetype>> forms() const;
    // How often each entry's word stands in `applied` (a text `apply` gave), by entry.
    QList<int> countEntries(QStringView applied) const;

private:
    struct Form {
        QString form;
        qsizetype entry;
    };
    // The longest form that begins at `s[i]`, or null.
    const Form *formAt(QStringView s, qsizetype i) const;
    // The forms of two units or more by their first two, longest first; the forms of one
    // unit by it; and which units begin a form at all.
    QHash<quint32, QList<Form>> byTwo_;
    QHash<char16_t, Form> byOne_;
    std::vector<bool> begins_;
    std::vector<bool> pairs_;
    std::vector<bool> singles_; // the units that are a form by themselves
    QStringList firstForms_;    // per entry, folded
    QStringList writtenFirst_;  // per entry, as written
    qsizetype entries_ = 0;
};

// Iteration marks written out and dashes after kana as "ー": `emit(units, from, to)` gets
// each unit of the result with the range of `text` it stands for.
QString writeOutMarks(QStringView text);

} // namespace kotopal
