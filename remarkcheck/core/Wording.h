// The list of words a teacher may want to put more kindly: a plain UTF-8 file beside the
// example library, "word<TAB>suggestion<TAB>exceptions" a line, "#" comments. The
// exceptions (、-separated, may be left out) are phrases that hold the word and say nothing
// to reconsider (苦手な種目に挑戦, けがをしないように). The teacher may edit it.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kotopal {

struct WordingEntry {
    QString word;           // as written in the file ("～できない")
    QString suggestion;     // the direction to take, may be empty
    QStringList exceptions; // phrases holding the word that are no hint
};

struct WordingList {
    QList<WordingEntry> entries;
    // Why the list could not be used (missing, unreadable, not UTF-8), or empty.
    QString problem;
};

// The file's name in the application folder.
inline constexpr char16_t kWordingFileName[] = u"wording.txt";
QString wordingFilePath(const QString &appFolder);

// Reads the list. Never fails: a problem is told in `problem`, with whatever could be read.
WordingList readWordingList(const QString &path);
// The same from text already read (a line without a tab is a word without a suggestion).
QList<WordingEntry> parseWordingText(const QString &text);

} // namespace kotopal
