// What the library search reads: every category of screens ① and ②, the save boxes
// 所見01 … 所見10, the extra categories of "Data/extra", and the pupils' remarks of the class
// data sets of the application folder, each remark with the source the teacher knows it by.
// The files are read with the readers the screens use; a file that cannot be read is
// skipped and named, never a failure. A class protected with a passphrase is read only with the
// key it was opened with in this run; without one it is named and not searched.
#pragma once

#include "platform/core/SetCrypto.h"

#include <QChar>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace kotopal {

class ShippedReadings;

enum class SourceKind {
    Category,  // a category of screen ① or ② with its buttons
    SaveBox,   // 所見01 … 所見10 of screen ②
    Extra,     // a file of Data/extra, a category without buttons
    PastClass, // one pupil of a class data set
};

struct SearchSource {
    SourceKind kind = SourceKind::Category;
    QString key; // the same from one reading to the next: "x13", "z43", "extra:外国語", …
    QString label; // as the screens name it: "国語・読む", "中学年・行動性格", "所見01", "1組 3番"
    QString path; // the file it was read from
    // For the categories of the screens: 'x' (screen ①) or 'z' (screen ②), and the indexes
    // of the buttons that show it. Null and -1 for the others.
    QChar letter;
    int group = -1;
    int item = -1;
    bool hasButtons() const { return group >= 0 && item >= 0; }
};

// The grade band a remark is written for: the heading above it in its file (【低学年】), else
// the band its category names, else all grades.
enum class GradeBand { All, Lower, Middle, Upper };
// 全学年, 低学年, 中学年, 高学年 in a heading or a label, or the band of the one grade it names
// (【4年】 is 中学年); All when none is named.
GradeBand gradeBandIn(QStringView text);

struct SourceDocument {
    SearchSource source;
    QStringList remarks;    // "\n" line breaks inside a remark (a pupil's remark may have some)
    QList<int> lines;       // line of each remark in its file, 0 first (the row for a pupil)
    QList<GradeBand> bands; // of each remark
};

struct LibraryContent {
    QList<SourceDocument> documents;
    QStringList skipped;   // files that exist or should, and could not be read
    QStringList filesRead; // every file read, for watching them
    QStringList folders;   // folders whose new files matter
    // The spelling variants beside Data/ (variants.txt), as the file writes them.
    QList<QStringList> variants;
    // The readings shipped with the library (readings.txt), by remark; never null.
    std::shared_ptr<const ShippedReadings> readings;
    // The classes protected with a passphrase that no key given opens: not searched.
    QStringList lockedClasses;
};

// The keys of the protected classes the teacher has opened since the program started, by
// class name (held in memory only).
using OpenedClassKeys = QHash<QString, SetKey>;

// The extra categories' folder under the application folder.
QString extraCategoriesFolder(const QString &appFolder);

// Reads everything the search shows, in the order it lists results: screen ①'s categories,
// screen ②'s, the extra categories by name, the save boxes, then the class sets by name and
// pupil number. Heading lines (【低学年】) and empty lines are not remarks. A protected class is
// read, every field as its plain twin would be, with its key among `openedClasses`; else it is
// one of `lockedClasses`.
LibraryContent readLibrary(const QString &appFolder, const OpenedClassKeys &openedClasses = {});

} // namespace kotopal
