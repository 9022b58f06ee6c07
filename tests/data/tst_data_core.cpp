// The delivered example library data/Data/*.dat: every category file the example screens
// open is there, the program's own reader takes it without a fault (code page 932, CR LF,
// no byte order mark), it holds enough remarks, and no remark is repeated anywhere. The
// save boxes z41..z50 start missing, so no such file may be delivered.
//
// The checks are plain functions that return the faults they find; the same functions are
// run on deliberately broken files first, so a check that stopped seeing its fault would
// fail here rather than pass quietly on the real data.
#include "platform/core/LibraryUpdate.h"
#include "platform/core/TextFile.h"
#include "remarkcheck/core/Messages.h"
#include "remarkcheck/core/RemarkChecker.h"
#include "remarkcheck/core/Wording.h"
#include "tests/support/core/TempAppFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The lines of a file whose readability another check reports; nothing when it cannot be read.
kotopal::TextLines fileLines(const QString &path)
{
    // A failed read yields an empty list here, so bandFaults then reports each required heading as
    // missing beside the read fault that checkDeliveredFile gives, and remarksOf simply adds
    // nothing for that path.
    kotopal::Result<kotopal::TextLines> read = kotopal::readLines(path);
    return read ? std::move(read).value() : kotopal::TextLines{};
}

// Blank lines and headings do not count towards this number. Repeated remarks do, because
// checkDeliveredFile stores a remark before it looks for an earlier copy.
constexpr int kMinimumRemarks = 30;

// A heading line names a grade band and is nothing else; it is not a remark.
bool isHeading(const QString &trimmed)
{
    // Expects text that is already trimmed. The size test asks for at least one character between
    // the brackets, so 【】 alone is not a heading, and the counts of one reject a line such as
    // 【低学年】と【高学年】 although it starts and ends with the right brackets.
    return trimmed.size() > 2 && trimmed.startsWith(u'【') && trimmed.endsWith(u'】')
           && trimmed.count(u'【') == 1 && trimmed.count(u'】') == 1;
}

// One letter and its numbers make up a group of file names: x with 101 becomes x101.dat through
// fileName.
struct Screen {
    QChar letter;
    QList<int> numbers;
};

// The category numbers of the delivered files, screen by screen.
const QList<Screen> &expectedScreens()
{
    // Built on the first call and then shared by reference. The x list has 37 numbers and the z
    // list 23, so expectedFileNames yields 60 names; a category added here also gets its own row
    // in deliveredFile and must be present in the first edition of the manifest.
    static const QList<Screen> screens = {
        {u'x', {11, 12, 13, 14, 21, 22, 23, 31, 32,  33,  41,  42,  43,  51,  52,  61,  62,  63, 71,
                72, 73, 81, 82, 83, 91, 92, 93, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110}},
        {u'z', {11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 23,
                24, 25, 26, 31, 32, 33, 34, 35, 36, 37, 38}},
    };
    return screens;
}

// The number is written without padding and the name is in lower case. Code that compares these
// names with a folder listing has to lower the listed name first, as noSaveBoxFiles and
// undeclaredFilesAreWellFormed do.
QString fileName(QChar letter, int number)
{
    return QString(letter) + QString::number(number) + u".dat"_s;
}

QStringList expectedFileNames()
{
    QStringList names;
    for (const Screen &s : expectedScreens())
        for (int n : s.numbers)
            names.append(fileName(s.letter, n));
    return names;
}

// The save boxes of screen ②: the program creates them, the delivery must not.
QStringList saveBoxFileNames()
{
    // Both ends are included, giving the ten names z41.dat to z50.dat, none of which is in
    // expectedScreens.
    QStringList names;
    for (int n = 41; n <= 50; ++n)
        names.append(fileName(u'z', n));
    return names;
}

QString dataFolder()
{
    // KOTOPAL_SOURCE_DIR has to be defined by the build as a narrow string. The checks therefore
    // run on the library in the source tree, whatever the current directory is.
    return QString::fromUtf8(KOTOPAL_SOURCE_DIR) + u"/data/Data"_s;
}

QStringList datFilesIn(const QString &folder)
{
    // Does not go into subfolders, so the extra folder has to be listed by a call of its own.
    // Sorting by name fixes which file counts as the first holder of a remark, and so keeps the
    // fault messages the same from run to run. QDir matches the filter without regard to case, so
    // Z41.DAT is listed too. A folder that does not exist gives an empty list, not an error.
    QDir dir(folder);
    QStringList paths;
    for (const QString &name : dir.entryList({u"*.dat"_s}, QDir::Files, QDir::Name))
        paths.append(dir.filePath(name));
    return paths;
}

QString lineList(const QList<int> &lines)
{
    QStringList shown;
    for (qsizetype i = 0; i < lines.size() && i < 5; ++i)
        shown.append(QString::number(lines[i]));
    QString text = u"line "_s + shown.join(u", "_s);
    if (lines.size() > 5)
        text += u" (and %1 more)"_s.arg(lines.size() - 5);
    return text;
}

struct Remark {
    QString text; // trimmed
    int line = 0; // 1-based, as the program's reader counts lines
};

// The remarks travel with the faults so that wordingFaults and shapeFaults can work on them
// without reading the file again. After an early return the list is still empty, and shapeFaults
// then adds its counts of 0 to the first fault.
struct FileCheck {
    QStringList faults;
    QList<Remark> remarks;
};

// Reads one delivered file and lists what is wrong with it.
FileCheck checkDeliveredFile(const QString &path, int minimumRemarks = kMinimumRemarks)
{
    FileCheck c;
    const QString name = QFileInfo(path).fileName();
    // isFile is also false for a folder of that name. A missing file ends the check here, since
    // the later faults would only repeat the same cause.
    if (!QFileInfo(path).isFile()) {
        c.faults.append(u"%1 is missing"_s.arg(name));
        return c;
    }

    // Opened without QIODevice::Text, which would turn CR LF into LF on reading and hide the very
    // bytes the scan below looks for.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        c.faults.append(u"%1 cannot be opened: %2"_s.arg(name, f.errorString()));
        return c;
    }
    const QByteArray bytes = f.readAll();
    f.close();

    // A byte order mark is recorded without returning, so the remaining checks still run and one
    // test run shows all that is wrong with the file.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        c.faults.append(u"%1 starts with a UTF-8 byte order mark"_s.arg(name));
    else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        c.faults.append(u"%1 starts with a UTF-16 byte order mark"_s.arg(name));

    // Code page 932 trail bytes are 0x40 and above, so CR and LF bytes are always line ends.
    QList<int> loneCr, loneLf;
    int line = 1;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            // The size test keeps a CR as the very last byte from reading past the end; such a CR
            // counts as lone. Stepping over the LF of a pair is what keeps it out of the LF
            // branch.
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            else
                loneCr.append(line);
            ++line;
        } else if (bytes[i] == '\n') {
            loneLf.append(line); // a CR LF's LF was skipped above
        }
    }
    if (!loneCr.isEmpty())
        c.faults.append(u"%1 has a lone CR at the end of %2"_s.arg(name, lineList(loneCr)));
    if (!loneLf.isEmpty())
        c.faults.append(u"%1 has a lone LF in %2"_s.arg(name, lineList(loneLf)));

    // The second reading goes through the program's own reader. The raw bytes above serve for
    // marks and line ends, and the decoded lines serve for everything about the text.
    const kotopal::Result<kotopal::TextLines> read = kotopal::readLines(path);
    if (!read) {
        c.faults.append(u"%1 cannot be read: %2"_s.arg(name, read.error().reason));
        return c;
    }
    const kotopal::TextLines &r = *read;

    // These numbers only tell where the bad bytes are. Whether there is a fault at all is decided
    // by invalidSequences further down.
    QList<int> invalidLines;
    QHash<QString, int> firstLine;
    for (qsizetype i = 0; i < r.lines.size(); ++i) {
        // Taken from the index and not from a counter of remarks, so blank lines and headings keep
        // their place and the number matches what an editor shows for a well-formed file.
        const int number = int(i) + 1;
        const QString text = r.lines[i].trimmed();
        // Looks at the untrimmed line and comes before the skip below, so a replacement character
        // in a heading is located as well.
        if (r.lines[i].contains(QChar(0xFFFD)))
            invalidLines.append(number);
        if (text.isEmpty() || isHeading(text))
            continue;
        // Stored before the search for an earlier copy, so a repeated remark is still passed on to
        // the wording and shape checks.
        c.remarks.append({text, number});
        const auto seen = firstLine.constFind(text);
        if (seen != firstLine.constEnd())
            c.faults.append(
                u"%1 line %2 repeats line %3: %4"_s.arg(name).arg(number).arg(*seen).arg(text));
        else
            firstLine.insert(text, number);
    }
    if (r.invalidSequences > 0)
        c.faults.append(
            u"%1 has %2 byte sequence(s) that are not valid code page 932 (%3)"_s.arg(name)
                .arg(r.invalidSequences)
                .arg(lineList(invalidLines)));
    // With the default minimum, 30 remarks pass and 29 do not.
    if (c.remarks.size() < minimumRemarks)
        c.faults.append(u"%1 holds %2 remark(s), fewer than %3"_s.arg(name)
                            .arg(c.remarks.size())
                            .arg(minimumRemarks));
    return c;
}

// Remarks that appear in more than one of the files (repeats inside one file are the
// per-file check's).
QStringList repeatsAcrossFiles(const QStringList &paths)
{
    QStringList faults;
    // Filled in the order of the paths, so a remark found in three files gives two faults, both
    // pointing at the earliest. Entries hold the bare file name, and that name alone decides
    // whether a copy lies in the same file, so the paths passed in must have different file names.
    QHash<QString, QPair<QString, int>> firstSeen; // remark -> (file, line)
    for (const QString &path : paths) {
        const QString name = QFileInfo(path).fileName();
        const kotopal::Result<kotopal::TextLines> read = kotopal::readLines(path);
        if (!read) {
            faults.append(u"%1 cannot be read: %2"_s.arg(name, read.error().reason));
            // Goes on with the next file, so one unreadable file does not hide repeats among the
            // others.
            continue;
        }
        const kotopal::TextLines &r = *read;
        for (qsizetype i = 0; i < r.lines.size(); ++i) {
            const QString text = r.lines[i].trimmed();
            if (text.isEmpty() || isHeading(text))
                continue;
            const auto seen = firstSeen.constFind(text);
            // A copy in the file that already owns the entry falls through both branches and is
            // left out. If another file holds the text twice, both of its lines are reported
            // against the first owner.
            if (seen == firstSeen.constEnd())
                firstSeen.insert(text, {name, int(i) + 1});
            else if (seen->first != name)
                faults.append(u"%1 line %2 repeats %3 line %4: %5"_s.arg(name)
                                  .arg(i + 1)
                                  .arg(seen->first)
                                  .arg(seen->second)
                                  .arg(text));
        }
    }
    return faults;
}

// ---- The style sheet data/source/STYLE.md, as far as a script can check it ----

enum class Band { Low, Middle, High, All };

const QList<QPair<Band, QString>> &bandHeadings()
{
    // Must stay in the order of the Band values. bandFaults uses a band's number as an index into
    // this list, and a swapped pair would put the wrong heading into its messages.
    static const QList<QPair<Band, QString>> headings = {
        {Band::Low, u"【低学年】"_s},
        {Band::Middle, u"【中学年】"_s},
        {Band::High, u"【高学年】"_s},
        {Band::All, u"【全学年】"_s},
    };
    return headings;
}

// Applies to required bands; 【全学年】 may hold fewer. Three bands at this minimum make 24 remarks,
// still short of kMinimumRemarks, so a file can satisfy every band and yet fail on its total.
constexpr int kMinimumPerBand = 8;

// The grade bands each file must have, by file name without .dat. Screen ②'s files are one
// band each already and have none; a subject taught in more than one band may add 【全学年】.
QList<Band> requiredBands(const QString &stem)
{
    static const QHash<QString, QList<Band>> bands = [] {
        const QList<Band> all3 = {Band::Low, Band::Middle, Band::High};
        const QList<Band> upper2 = {Band::Middle, Band::High};
        QHash<QString, QList<Band>> h;
        for (int n : {11, 12, 13, 14, 31, 32, 33, 61, 62, 63, 71, 72, 73, 91, 92, 93})
            h.insert(u"x"_s + QString::number(n), all3);
        for (int n = 101; n <= 110; ++n)
            h.insert(u"x"_s + QString::number(n), all3);
        for (int n : {21, 22, 23, 41, 42, 43})
            h.insert(u"x"_s + QString::number(n), upper2);
        for (int n : {51, 52})
            h.insert(u"x"_s + QString::number(n), {Band::Low});
        for (int n : {81, 82, 83})
            h.insert(u"x"_s + QString::number(n), {Band::High});
        h.insert(u"外国語"_s, {Band::High});
        h.insert(u"外国語活動"_s, {Band::Middle});
        h.insert(u"特別の教科 道徳"_s, all3);
        h.insert(u"総合所見の結び"_s, all3);
        h.insert(u"特別な支援"_s, all3);
        return h;
    }();
    return bands.value(stem);
}

// The band a file of screen ② is, by its name: z11..z19 低学年, z21..z26 中学年, z31..z38 高学年.
std::optional<Band> oneBandOf(const QString &stem)
{
    static const QRegularExpression re(u"^z([123])[0-9]$"_s);
    const QRegularExpressionMatch m = re.match(stem);
    if (!m.hasMatch())
        return std::nullopt;
    return Band(m.captured(1).toInt() - 1);
}

struct Line {
    QString text; // trimmed
    int number = 0;
};

// Blank lines are dropped, but each remaining line keeps its number in the full list, so the
// messages of bandFaults point at the real line.
QList<Line> nonBlankLines(const QStringList &lines)
{
    QList<Line> out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString t = lines[i].trimmed();
        if (!t.isEmpty())
            out.append({t, int(i) + 1});
    }
    return out;
}

// Headings in order, only the bands of the file, every required band with enough remarks, no
// remark before the first heading, and no stray 【 】 in a remark.
// A grade heading inside a band: 【3年】 over the remarks of one grade's units, and 【4年・学年末】
// or 【6年・卒業】 over closing sentences meant for the end of that year only.
struct GradeHeading {
    int grade = 0;
    bool termBound = false;
};

std::optional<GradeHeading> gradeHeading(const QString &trimmed)
{
    static const QRegularExpression re(u"^【([1-6])年(・(学年末|卒業))?】$"_s);
    const QRegularExpressionMatch m = re.match(trimmed);
    if (!m.hasMatch())
        return std::nullopt;
    return GradeHeading{m.captured(1).toInt(), m.hasCaptured(2)};
}

Band bandOfGrade(int grade)
{
    return grade <= 2 ? Band::Low : grade <= 4 ? Band::Middle : Band::High;
}

// What a teacher of one grade finds in a band whose grades are marked: the band's remarks for
// both grades and the grade's own (the remarks for all grades come on top).
constexpr int kMinimumPerGrade = 6;

// One remark with the band and the grade heading it stands under.
struct PlacedRemark {
    Line line;
    std::optional<Band> band;
    std::optional<GradeHeading> grade;
};

QList<PlacedRemark> placedRemarks(const QStringList &lines)
{
    QList<PlacedRemark> out;
    std::optional<Band> band;
    std::optional<GradeHeading> grade;
    for (const Line &l : nonBlankLines(lines)) {
        if (!isHeading(l.text)) {
            out.append({l, band, grade});
            continue;
        }
        if (const std::optional<GradeHeading> g = gradeHeading(l.text)) {
            grade = g;
            continue;
        }
        grade.reset();
        band.reset();
        for (const auto &[b, text] : bandHeadings())
            if (text == l.text)
                band = b;
    }
    return out;
}

// Headings in order, only the bands of the file, every required band with enough remarks, no
// remark before the first heading, and no stray 【 】 in a remark. Grade headings stand inside
// their own band in ascending order, and where a band has them, each of its grades finds
// enough remarks under the band's own heading and its grade's. A file that is one band
// (`oneBand`, screen ②) has no band heading, but may have grade headings of its band.
QStringList bandFaults(const QString &name, const QStringList &lines, const QList<Band> &required,
                       std::optional<Band> oneBand = std::nullopt)
{
    QStringList faults;
    QHash<Band, int> count;   // remarks under each heading met so far
    QHash<Band, int> general; // of them, the ones before the band's first grade heading
    QHash<int, int> perGrade; // remarks under each grade's headings
    QSet<int> gradesMarked;   // grades with a heading of their own
    std::optional<Band> current = oneBand; // the band of the last heading
    int gradeKey = 0;            // grade * 2 + term-bound of the last grade heading in the band
    std::optional<int> gradeNow; // the grade of the last grade heading in the band
    bool reportedHeadless = false;
    if (oneBand)
        count.insert(*oneBand, 0);
    for (const Line &l : nonBlankLines(lines)) {
        if (!isHeading(l.text)) {
            if (l.text.contains(u'【') || l.text.contains(u'】'))
                faults.append(
                    u"%1 line %2: 【 or 】 in a remark that is not a heading: %3"_s.arg(name)
                        .arg(l.number)
                        .arg(l.text));
            if (current) {
                ++count[*current];
                if (gradeNow)
                    ++perGrade[*gradeNow];
                else
                    ++general[*current];
            } else if (!required.isEmpty() && !reportedHeadless) {
                faults.append(
                    u"%1 line %2: remark before the first heading"_s.arg(name).arg(l.number));
                reportedHeadless = true;
            }
            continue;
        }
        const std::optional<GradeHeading> g = gradeHeading(l.text);
        if (required.isEmpty() && !(g && oneBand)) {
            faults.append(
                u"%1 line %2: heading %3 in a file of one grade band"_s.arg(name).arg(l.number).arg(
                    l.text));
            continue;
        }
        if (g) {
            const int key = g->grade * 2 + (g->termBound ? 1 : 0);
            if (!current || *current == Band::All || bandOfGrade(g->grade) != *current)
                faults.append(
                    u"%1 line %2: grade heading %3 outside its band"_s.arg(name).arg(l.number).arg(
                        l.text));
            else if (key <= gradeKey)
                faults.append(u"%1 line %2: grade heading %3 out of order or repeated"_s.arg(name)
                                  .arg(l.number)
                                  .arg(l.text));
            gradeKey = key;
            gradeNow = g->grade;
            gradesMarked.insert(g->grade);
            continue;
        }
        std::optional<Band> band;
        for (const auto &[b, text] : bandHeadings())
            if (text == l.text)
                band = b;
        if (!band) {
            faults.append(u"%1 line %2: unknown heading %3"_s.arg(name).arg(l.number).arg(l.text));
            continue;
        }
        if (!required.contains(*band) && !(*band == Band::All && required.size() > 1))
            faults.append(
                u"%1 line %2: %3 is not a grade band of this subject"_s.arg(name).arg(l.number).arg(
                    l.text));
        if (current && int(*band) <= int(*current))
            faults.append(
                u"%1 line %2: heading %3 out of order or repeated"_s.arg(name).arg(l.number).arg(
                    l.text));
        current = band;
        gradeKey = 0;
        gradeNow.reset();
        count.insert(*band, count.value(*band));
    }
    for (Band b : required) {
        const QString heading = bandHeadings().at(int(b)).second;
        if (!count.contains(b))
            faults.append(u"%1 has no heading %2"_s.arg(name, heading));
        else if (count.value(b) < kMinimumPerBand)
            faults.append(u"%1: %2 holds %3 remark(s), fewer than %4"_s.arg(name, heading)
                              .arg(count.value(b))
                              .arg(kMinimumPerBand));
    }
    for (int grade = 1; grade <= 6; ++grade) {
        const Band b = bandOfGrade(grade);
        const int partner = grade % 2 == 1 ? grade + 1 : grade - 1; // the band's other grade
        const bool bandMarked = gradesMarked.contains(grade) || gradesMarked.contains(partner);
        if (!bandMarked || !count.contains(b))
            continue;
        const int usable = general.value(b) + perGrade.value(grade);
        if (usable < kMinimumPerGrade)
            faults.append(u"%1: a teacher of grade %2 finds %3 remark(s), fewer than %4"_s.arg(name)
                              .arg(grade)
                              .arg(usable)
                              .arg(kMinimumPerGrade));
    }
    return faults;
}

// One rule of wording. The pattern is searched for anywhere in a remark, and the fault quotes the
// part that matched together with the advice in instead.
struct Forbidden {
    QRegularExpression pattern;
    QString instead; // what the style sheet writes, or why it is not written
    bool spelling;   // a notation rule: a pupil's own words in 「」 keep theirs
};

const QList<Forbidden> &forbiddenList()
{
    static const QList<Forbidden> list = [] {
        const QList<QPair<QString, QString>> rows = {
            // One spelling per word family.
            {u"(?<!雰囲|元)気づ"_s, u"気付く"_s},
            {u"わか[らりるれろっ]|判[らりるっ]"_s, u"分かる"_s},
            {u"身につ"_s, u"身に付ける"_s},
            {u"気をつけ"_s, u"気を付ける"_s},
            {u"[一二三四五六]年生"_s, u"1年生 … 6年生"_s},
            {u"(量|人|[0-9０-９a-zA-Z²])あたり"_s, u"単位量当たり"_s},
            {u"ふり返"_s, u"振り返る"_s},
            {u"ふみ出"_s, u"踏み出す"_s},
            {u"ゆず[らりるれろっ]"_s, u"譲る"_s},
            {u"ていねい"_s, u"丁寧"_s},
            {u"いっしょ"_s, u"一緒"_s},
            {u"がんば"_s, u"頑張る"_s},
            {u"さまざま"_s, u"様々"_s},
            {u"友だち"_s, u"友達"_s},
            {u"一人ひとり|ひとりひとり"_s, u"一人一人"_s},
            {u"仲良く"_s, u"仲よく"_s},
            {u"出来(る|ま|た|な|て)"_s, u"できる"_s},
            {u"くり(返|上が|下が)"_s, u"繰り返す・繰り上がり・繰り下がり"_s},
            {u"目もり"_s, u"目盛り"_s},
            {u"やりとげ|やりぬ|走りぬ"_s, u"やり遂げる・やり抜く"_s},
            {u"あきらめ"_s, u"諦める"_s},
            {u"力[がを]つ[いかきくけ]"_s, u"力が付く・力を付ける"_s},
            {u"あいさつ"_s, u"挨拶"_s},
            {u"町たんけん|学校たんけん"_s, u"町探検・学校探検"_s},
            {u"とらえ"_s, u"捉える"_s},
            {u"ふれ[るた合あ]"_s, u"触れる"_s},
            {u"やさし[いく]"_s, u"優しい"_s},
            {u"子ども"_s, u"子供"_s},
            {u"こめ[らりるれろたてま]"_s, u"込める"_s},
            {u"すばらし"_s, u"素晴らしい"_s},
            {u"かがや"_s, u"輝く"_s},
            {u"くわし"_s, u"詳しい"_s},
            {u"すみずみ"_s, u"隅々"_s},
            {u"おもしろ"_s, u"面白い"_s},
            {u"まっすぐ"_s, u"真っすぐ"_s},
            {u"よびかけ"_s, u"呼びかけ"_s},
            {u"書きこ"_s, u"書き込む"_s},
            {u"見付け"_s, u"見つける"_s},
            // Family structure and birth history are never assumed.
            {u"育てられ|小さい(ころ|頃)|生まれたとき|赤ちゃんのころ|成人式"_s,
             u"what the pupil does now"_s},
            {u"(家族|家の人)(に|から)(話を)?聞"_s, u"what the pupil found out in class"_s},
            {u"家族への感謝|家族のために|家族が喜|家族と出かけ|お父さん|お母さん|両親|祖父|祖母"_s,
             u"no assumed family"_s},
            // Nothing about another child's incidents, damage, attendance, food or puberty
            // feelings.
            {u"からかわ|いじめ|けんか|喧嘩|泣いている|けがをした友達"_s,
             u"no other child's incident"_s},
            {u"壊して|壊し|こわし|割ってしま|なくしてしま"_s, u"no damage incident"_s},
            {u"欠席|遅刻|皆勤|休まず"_s, u"no attendance"_s},
            {u"好き嫌い|残さず食べ|完食|偏食|苦手な食べ物"_s, u"no food likes"_s},
            {u"思春期の心|自分の体の変化|異性|(体の変化|成長)を前向きに受け止"_s,
             u"no feelings about puberty"_s},
            // Labels and words that judge or rank.
            {u"恥ずかしがり|引っ込み思案|内気|人見知り|落ち着きがな|わがまま|泣き虫"_s,
             u"the observed behaviour"_s},
            {u"トラブル"_s, u"what happened and what the pupil did"_s},
            {u"[てで]あげ"_s, u"手伝う / 教える / 声をかける"_s},
            // Local rules and dropped events.
            {u"右側を|左側を|右側通行|左側通行"_s, u"no local rule"_s},
            {u"組体操|組み体操"_s, u"no dropped event"_s},
            {u"道徳の時間"_s, u"特別の教科 道徳"_s},
            // A material's title as the first-grade textbook writes it.
            {u"「かえるの合唱」"_s, u"「かえるのがっしょう」"_s},
            // Attendance, home, food and customs that differ from pupil to pupil.
            {u"登校|毎日休|元気に通"_s, u"what the pupil does at school"_s},
            {u"夏休み|冬休み|休みの日|自由研究|早寝早起き"_s, u"what the pupil does at school"_s},
            {u"お弁当|給食を(残さず|食べ)|感謝して食べ"_s, u"no eating"_s},
            {u"誕生日会|お祝い会|祭りに参加|夏祭り|神輿|みこし|クリスマス|お正月"_s,
             u"no festival or religious custom"_s},
            {u"外国から来た友達|一人でいる友達|困っている様子の|守れていない友達|うわさ話"_s,
             u"no other child's situation"_s},
            {u"家庭学習|(?<!農)家の仕事|家族の一員|家でも|家庭でも"_s,
             u"what the pupil does at school"_s},
            {u"(性格|人柄)(で|が)"_s, u"the observed behaviour"_s},
            {u"逃げずに|気持ちがのらな|周りの雰囲気に左右|自分に有利|恥ずかしそう"_s,
             u"the observed behaviour"_s},
            // A remark speaks to the family reading it, never orders the pupil.
            {u"(して|って|んで|いて)ください。"_s, u"…を願っています。"_s},
        };
        constexpr int kSpellingRows = 38; // the rows above the family rule
        QList<Forbidden> out;
        for (const auto &[pattern, instead] : rows)
            out.append({QRegularExpression(pattern), instead, out.size() < kSpellingRows});
        return out;
    }();
    return list;
}

// Events whose season differs between schools are never tied to a term.
const QHash<QString, QRegularExpression> &termBoundFiles()
{
    // Looked up by file name without .dat. In a file that has no entry the events may be named
    // freely.
    static const QHash<QString, QRegularExpression> files = {
        {u"z19"_s, QRegularExpression(u"運動会|体育祭|学芸会|音楽会|遠足"_s)},
    };
    return files;
}

// Remarks are combined with others: none may lean on a sentence before it.
const QRegularExpression &dependentOpening()
{
    // The anchor ties the match to the start of the remark, so these words are free further on. It
    // needs trimmed text, because a leading space would hide the opening word.
    static const QRegularExpression re(
        u"^(その|それ|これ|この|あの|また|さらに|そして|しかし|なお|だから|ところが|そこで|こうした|そうした)"_s);
    return re;
}

// A closing sentence of expectation, by the endings the style sheet gives.
const QRegularExpression &closingSentence()
{
    // The ending must be followed by 。 and the end of the remark. 期待しています。と言いました therefore does
    // not count, although it contains the phrase.
    static const QRegularExpression re(
        u"(期待しています|期待します|楽しみにしています|楽しみです|願っています|願います|応援しています|"
        u"見守っていきます|支えていきます|励ましていきます)。$"_s);
    return re;
}

// A growth remark: where the pupil started and the progress made since.
bool isGrowthRemark(const QString &text)
{
    // Both patterns must match, each anywhere in the remark and in either order.
    // 苦手だった跳び箱で、4段を跳べるようになりました。 has 苦手 as its start and ようになりました as its progress; 速く解けるようになりました。
    // has progress only and does not count.
    static const QRegularExpression start(
        u"(はじめは|初めは|最初は|時間がかか|苦手|難しさ|迷って|迷う|戸惑|ためら|慎重|緊張|自信がな|"
        u"ありましたが|でしたが|のですが|ありますが|いましたが)"_s);
    static const QRegularExpression progress(
        u"(少しずつ|ようになってきました|ようになりました|ようになりつつ|増えてきました|付いてきました|なってきました|ようになっています)"_s);
    return start.match(text).hasMatch() && progress.match(text).hasMatch();
}

// The rows of shapeCheckFindsFaults_data are built around these two minimums: three sentences of a
// kind pass and two fail with "holds 2". A change here has to be carried into those rows.
constexpr int kMinimumClosings = 3;
constexpr int kMinimumGrowth = 3;

// The word-level rules that hold for every file, first edition or second.
QStringList wordingFaults(const QString &name, const QList<Remark> &remarks)
{
    QStringList faults;
    const QString stem = QFileInfo(name).completeBaseName();
    // Matches from 「 to the nearest 」, so two quotations in one remark are removed one by one and
    // the words between them stay under the spelling rules.
    static const QRegularExpression quoted(u"「[^」]*」"_s);
    for (const Remark &r : remarks) {
        // Works on a copy because replace changes the string in place, and the original is still
        // needed for the other rules and the message. 「わかった」と笑顔で話しました。 becomes 「」と笑顔で話しました。 and
        // passes. The empty brackets stay, so the text on either side cannot join into a false
        // match.
        const QString unquoted = QString(r.text).replace(quoted, u"「」"_s);
        for (const Forbidden &f : forbiddenList()) {
            // Only the first match of a rule is taken, so a remark gives at most one fault per
            // rule, but several faults if it breaks several rules. Non-spelling rules read the
            // full text, which is why 「小さいころ」 is still reported.
            const QRegularExpressionMatch m = f.pattern.match(f.spelling ? unquoted : r.text);
            if (m.hasMatch())
                faults.append(u"%1 line %2: \"%3\" (write: %4): %5"_s.arg(name).arg(r.line).arg(
                    m.captured(0), f.instead, r.text));
        }
        // The name is used for this lookup and for the messages; nothing is opened, so the tests
        // can pass any file name with remarks made up on the spot.
        const auto term = termBoundFiles().constFind(stem);
        if (term != termBoundFiles().constEnd() && term->match(r.text).hasMatch())
            faults.append(
                u"%1 line %2: an event whose season differs between schools: %3"_s.arg(name)
                    .arg(r.line)
                    .arg(r.text));
        if (dependentOpening().match(r.text).hasMatch())
            faults.append(
                u"%1 line %2: opens by pointing back at a sentence before it: %3"_s.arg(name)
                    .arg(r.line)
                    .arg(r.text));
    }
    return faults;
}

// The second edition's shape of a file: closing sentences and growth remarks.
QStringList shapeFaults(const QString &name, const QList<Remark> &remarks)
{
    QStringList faults;
    // The two counts are independent, so one remark that opens with a difficulty, tells of
    // progress and closes with an expectation counts for both.
    int closings = 0, growth = 0;
    for (const Remark &r : remarks) {
        closings += closingSentence().match(r.text).hasMatch() ? 1 : 0;
        growth += isGrowthRemark(r.text) ? 1 : 0;
    }
    if (closings < kMinimumClosings)
        faults.append(u"%1 holds %2 closing sentence(s) of expectation, fewer than %3"_s.arg(name)
                          .arg(closings)
                          .arg(kMinimumClosings));
    if (growth < kMinimumGrowth)
        faults.append(u"%1 holds %2 growth remark(s), fewer than %3"_s.arg(name).arg(growth).arg(
            kMinimumGrowth));
    return faults;
}

// Character bigrams as sorted distinct codes, for the Dice similarity of two remarks.
std::vector<quint32> bigrams(const QString &text)
{
    std::vector<quint32> out;
    // Packs two neighbouring UTF-16 units into one number, the first in the upper 16 bits, so ab
    // and ba get different codes. A text of fewer than two units gives an empty list.
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        out.push_back((quint32(text[i].unicode()) << 16) | text[i + 1].unicode());
    std::sort(out.begin(), out.end());
    // unique only removes neighbours, so the sort has to come first. A pair that occurs twice
    // counts once: あああ leaves a single ああ.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Both lists must be sorted and free of repeats, as bigrams returns them; otherwise the walk below
// would miss or double-count common pairs. The result runs from 0 for nothing in common to 1 for
// the same set.
double diceSimilarity(const std::vector<quint32> &a, const std::vector<quint32> &b)
{
    // Two empty lists would divide 0 by 0. They count as fully alike; a single empty list needs no
    // special case and gives 0.
    if (a.empty() && b.empty())
        return 1.0;
    std::size_t common = 0;
    auto i = a.begin(), j = b.begin();
    // Walks both lists once in step, moving past the smaller code and counting equal ones. ABCD
    // gives AB, BC, CD and ABCE gives AB, BC, CE: two are common, so the result is 2 × 2 / (3 +
    // 3), about 0.67, which is over kNearDuplicate.
    while (i != a.end() && j != b.end()) {
        if (*i < *j)
            ++i;
        else if (*j < *i)
            ++j;
        else
            ++common, ++i, ++j;
    }
    return 2.0 * double(common) / double(a.size() + b.size());
}

// A score equal to this limit is already a fault. Raising it lets more rewording pass, lowering it
// starts to catch sentences that merely share a topic.
constexpr double kNearDuplicate = 0.6;

struct Located {
    QString file;
    Remark remark;
};

// Names are given relative to root, so files in the subfolder show up as extra/… and cannot be
// confused with the numbered ones. Headings are left out, since the same ones stand in many files
// and would look like shared text.
QList<Located> remarksOf(const QStringList &paths, const QString &root)
{
    QList<Located> all;
    for (const QString &path : paths) {
        const QString name = QDir(root).relativeFilePath(path);
        const kotopal::TextLines r = fileLines(path);
        for (qsizetype i = 0; i < r.lines.size(); ++i) {
            const QString t = r.lines[i].trimmed();
            if (!t.isEmpty() && !isHeading(t))
                all.append({name, {t, int(i) + 1}});
        }
    }
    return all;
}

// The sentences of a remark of several sentences, each with its 。; nothing for one sentence.
QStringList sentencesOf(const QString &remark)
{
    QStringList out;
    qsizetype from = 0;
    for (qsizetype i = 0; i < remark.size(); ++i)
        if (remark[i] == u'。') {
            out.append(remark.mid(from, i + 1 - from).trimmed());
            from = i + 1;
        }
    if (from < remark.size() && !remark.mid(from).trimmed().isEmpty())
        out.append(remark.mid(from).trimmed());
    if (out.size() < 2)
        out.clear();
    return out;
}

// Pairs of different remarks, anywhere in the library, that are near-copies of each other
// (exact repeats are the repeat checks'), and pairs of remarks where a sentence of one is a
// near-copy or a repeat of a sentence of the other: a total remark of three sentences is
// taken apart and combined, so each of its sentences counts as a remark.
QStringList nearDuplicates(const QList<Located> &all)
{
    struct Unit {
        qsizetype remark; // index into `all`
        QString text;
        bool sentence; // one sentence of a longer remark
        std::vector<quint32> grams;
    };
    std::vector<Unit> units;
    for (qsizetype i = 0; i < all.size(); ++i) {
        units.push_back({i, all[i].remark.text, false, bigrams(all[i].remark.text)});
        for (const QString &s : sentencesOf(all[i].remark.text))
            units.push_back({i, s, true, bigrams(s)});
    }
    // The closest pair of units of each pair of remarks.
    struct Closest {
        double dice = 0;
        const Unit *first = nullptr;
        const Unit *second = nullptr;
    };
    std::map<std::pair<qsizetype, qsizetype>, Closest> closest;
    auto compare = [&](const Unit &a, const Unit &b) {
        const bool inOrder = a.remark < b.remark;
        const Unit &u = inOrder ? a : b, &v = inOrder ? b : a;
        if (u.remark == v.remark)
            return;
        // Two whole lines alike are the repeat checks'; a sentence repeated is ours.
        if (u.text == v.text && !u.sentence && !v.sentence)
            return;
        const double d = diceSimilarity(u.grams, v.grams);
        if (d < kNearDuplicate)
            return;
        Closest &c = closest[{u.remark, v.remark}];
        if (d > c.dice)
            c = {d, &u, &v};
    };

    // Only pairs that share a rare bigram are compared (prefix filtering). Two sets of m and n
    // bigrams at least t alike share at least t m / (2 - t) of them, and n is at least as
    // many; with each set ordered from the rarest bigram of the library to the commonest, two
    // such sets share a bigram among the first m - t m / (2 - t) + 1 of each.
    QHash<quint32, int> frequency;
    for (const Unit &u : units)
        for (quint32 g : u.grams)
            ++frequency[g];
    std::vector<std::vector<quint32>> prefixes;
    prefixes.reserve(units.size());
    for (const Unit &u : units) {
        std::vector<quint32> byRarity = u.grams;
        std::sort(byRarity.begin(), byRarity.end(), [&](quint32 l, quint32 r) {
            const int fl = frequency.value(l), fr = frequency.value(r);
            return fl != fr ? fl < fr : l < r;
        });
        const double shared = kNearDuplicate * double(byRarity.size()) / (2.0 - kNearDuplicate);
        const qsizetype need = qsizetype(std::ceil(shared - 1e-9));
        byRarity.resize(std::size_t(qBound<qsizetype>(0, qsizetype(byRarity.size()) - need + 1,
                                                      qsizetype(byRarity.size()))));
        prefixes.push_back(std::move(byRarity));
    }
    QHash<quint32, std::vector<std::size_t>> holders; // bigram -> units with it in their prefix
    std::vector<std::size_t> lastMet(units.size(), units.size());
    for (std::size_t b = 0; b < units.size(); ++b) {
        for (quint32 g : prefixes[b]) {
            const auto held = holders.constFind(g);
            if (held == holders.constEnd())
                continue;
            for (std::size_t a : *held) {
                if (lastMet[a] == b)
                    continue;
                lastMet[a] = b;
                compare(units[a], units[b]);
            }
        }
        for (quint32 g : prefixes[b])
            holders[g].push_back(b);
    }
    QStringList faults;
    for (const auto &[pair, c] : closest) {
        const Located &x = all[pair.first], &y = all[pair.second];
        faults.append(
            u"%1 line %2 and %3 line %4 are %5 alike%6: %7 / %8"_s.arg(x.file)
                .arg(x.remark.line)
                .arg(y.file)
                .arg(y.remark.line)
                .arg(c.dice, 0, 'f', 2)
                .arg(c.first->sentence || c.second->sentence ? u" in a sentence"_s : QString())
                .arg(c.first->text, c.second->text));
    }
    return faults;
}

// The closing 。 is one of the six, so できました。 is exactly one ending.
constexpr int kEndingLength = 6;
// Reaching this share is already a fault: 12 of 100 remarks fail and 11 pass.
constexpr double kTopEndingShare = 0.12;

// The most common ending (last six characters) must stay under its share of the library.
QStringList endingFaults(const QList<Located> &all)
{
    QHash<QString, int> endings;
    // A remark shorter than six characters counts with its whole text, and a new ending starts
    // from 0.
    for (const Located &l : all)
        ++endings[l.remark.text.right(kEndingLength)];
    QStringList faults;
    // Every ending at or over the limit is reported, not just the commonest. QHash has no fixed
    // order, so with several faults their sequence may differ between runs.
    for (auto it = endings.cbegin(); it != endings.cend(); ++it)
        if (!all.isEmpty() && double(it.value()) / double(all.size()) >= kTopEndingShare)
            faults.append(
                u"%1 of %2 remarks end in \"%3\" (%4 %, keep it under %5 %)"_s.arg(it.value())
                    .arg(all.size())
                    .arg(it.key())
                    .arg(100.0 * it.value() / all.size(), 0, 'f', 1)
                    .arg(100.0 * kTopEndingShare, 0, 'f', 0));
    return faults;
}

constexpr double kTopEndingShareInFile = 0.25;
constexpr double kTopEndingShareOfMoral = 0.30;
// Closing sentences end in one of the few words of expectation the style sheet gives.
constexpr double kTopEndingShareOfClosings = 0.40;

double topEndingShareOf(const QString &name)
{
    const QString stem = QFileInfo(name).completeBaseName();
    return stem == u"総合所見の結び"_s    ? kTopEndingShareOfClosings
           : stem == u"特別の教科 道徳"_s ? kTopEndingShareOfMoral
                                          : kTopEndingShareInFile;
}

// The most common ending of one file, where it is over `share` of the file's remarks.
QStringList fileEndingFaults(const QString &name, const QList<Remark> &remarks, double share)
{
    QHash<QString, int> endings;
    for (const Remark &r : remarks)
        ++endings[r.text.right(kEndingLength)];
    QStringList faults;
    for (auto it = endings.cbegin(); it != endings.cend(); ++it)
        if (double(it.value()) > share * double(remarks.size()))
            faults.append(
                u"%1: %2 of %3 remarks end in \"%4\" (keep it at %5 % or under)"_s.arg(name)
                    .arg(it.value())
                    .arg(remarks.size())
                    .arg(it.key())
                    .arg(100.0 * share, 0, 'f', 0));
    return faults;
}

// ---- The viewpoint 主体的に学習に取り組む態度 in the subjects of screen ① ----

struct Subject {
    QString name;
    QList<int> files; // the x files of its viewpoints
};

const QList<Subject> &subjects()
{
    static const QList<Subject> list = {
        {u"国語"_s, {11, 12, 13, 14}}, {u"社会"_s, {21, 22, 23}},   {u"算数"_s, {31, 32, 33}},
        {u"理科"_s, {41, 42, 43}},     {u"生活科"_s, {51, 52}},     {u"音楽"_s, {61, 62, 63}},
        {u"図工"_s, {71, 72, 73}},     {u"家庭科"_s, {81, 82, 83}}, {u"体育"_s, {91, 92, 93}},
    };
    return list;
}

// Keeping at it: trying again, to the end, over and over.
bool showsPersistence(const QString &text)
{
    static const QRegularExpression re(u"粘り強|諦めず|根気|何度も|繰り返し|最後まで|続け|重ね"_s);
    return re.match(text).hasMatch();
}

// Steering one's own learning: looking back, planning, choosing and changing the way.
bool showsSelfRegulation(const QString &text)
{
    static const QRegularExpression re(
        u"振り返|見通し|めあて|計画|見直|自分で(決め|選|見つけ|確かめ|考え|分類)|調整|"
        u"(選び|確かめ|考え|作り|組み立て|書き|練り|解き|測り|彫り|描き)直|"
        u"(やり方|方法|仕方|持ち方|進め方|送り方)を(変え|工夫)|に変えて"_s);
    return re.match(text).hasMatch();
}

constexpr int kMinimumAttitude = 8; // per band of a subject
constexpr int kMinimumEachSide = 3; // of them, showing persistence; and self-regulation

// Each band of a subject holds enough remarks of the pupil keeping at the learning or steering
// it, and both sides are there.
QStringList attitudeFaults(const QString &subject, const QList<QStringList> &files,
                           const QList<Band> &bands)
{
    QHash<Band, int> either, persistence, regulation;
    for (const QStringList &lines : files)
        for (const PlacedRemark &r : placedRemarks(lines)) {
            if (!r.band)
                continue;
            const bool p = showsPersistence(r.line.text), s = showsSelfRegulation(r.line.text);
            either[*r.band] += p || s ? 1 : 0;
            persistence[*r.band] += p ? 1 : 0;
            regulation[*r.band] += s ? 1 : 0;
        }
    QStringList faults;
    for (Band b : bands) {
        const QString heading = bandHeadings().at(int(b)).second;
        if (either.value(b) < kMinimumAttitude)
            faults.append(u"%1 %2: %3 remark(s) of the learner's own attitude, fewer than %4"_s
                              .arg(subject, heading)
                              .arg(either.value(b))
                              .arg(kMinimumAttitude));
        if (persistence.value(b) < kMinimumEachSide)
            faults.append(
                u"%1 %2: %3 remark(s) of persistence, fewer than %4"_s.arg(subject, heading)
                    .arg(persistence.value(b))
                    .arg(kMinimumEachSide));
        if (regulation.value(b) < kMinimumEachSide)
            faults.append(
                u"%1 %2: %3 remark(s) of self-regulation, fewer than %4"_s.arg(subject, heading)
                    .arg(regulation.value(b))
                    .arg(kMinimumEachSide));
    }
    return faults;
}

// ---- 特別の教科 道徳 and the closing sentences, written for a whole class ----

constexpr int kMinimumMoral = 60;
constexpr int kMinimumMoralOverall = 12; // per band: the learning as a whole
constexpr int kMinimumMoralLesson = 6;   // per band: one lesson, the material's title left open

// A moral-education remark tells how the pupil's thinking grew, as a whole or in one lesson
// whose material the teacher names in 『〇〇』; never a number, a comparison with others or a
// verdict on the pupil's character.
QStringList moralFaults(const QString &name, const QStringList &lines)
{
    static const QRegularExpression judging(
        u"[0-9０-９]|一番|誰よりも|ほかの(子|人|友達)より|比べて|人柄|性格|心の(優しい|美しい)|立派な"_s);
    QStringList faults;
    QHash<Band, int> overall, lesson;
    QHash<Band, QList<Remark>> perBand;
    int total = 0;
    for (const PlacedRemark &r : placedRemarks(lines)) {
        ++total;
        const QString &text = r.line.text;
        if (const QRegularExpressionMatch m = judging.match(text); m.hasMatch())
            faults.append(u"%1 line %2: \"%3\" measures or judges the pupil: %4"_s.arg(name)
                              .arg(r.line.number)
                              .arg(m.captured(0), text));
        if (text.contains(u"〇〇"_s) && !text.contains(u"『〇〇』"_s))
            faults.append(
                u"%1 line %2: the material's title is left open as 『〇〇』: %3"_s.arg(name)
                    .arg(r.line.number)
                    .arg(text));
        if (!r.band)
            continue;
        ++(text.contains(u"『〇〇』"_s) ? lesson : overall)[*r.band];
        perBand[*r.band].append({text, r.line.number});
    }
    if (total < kMinimumMoral)
        faults.append(
            u"%1 holds %2 remark(s), fewer than %3"_s.arg(name).arg(total).arg(kMinimumMoral));
    for (Band b : {Band::Low, Band::Middle, Band::High}) {
        const QString heading = bandHeadings().at(int(b)).second;
        if (overall.value(b) < kMinimumMoralOverall)
            faults.append(u"%1 %2: %3 remark(s) of the learning as a whole, fewer than %4"_s
                              .arg(name, heading)
                              .arg(overall.value(b))
                              .arg(kMinimumMoralOverall));
        if (lesson.value(b) < kMinimumMoralLesson)
            faults.append(u"%1 %2: %3 remark(s) of one lesson with 『〇〇』, fewer than %4"_s
                              .arg(name, heading)
                              .arg(lesson.value(b))
                              .arg(kMinimumMoralLesson));
        faults += fileEndingFaults(name + u' ' + heading, perBand.value(b), kTopEndingShareOfMoral);
    }
    return faults;
}

constexpr int kMinimumClosingFile = 60;
constexpr int kMinimumClosingsPerGrade = 8; // under the grade's own heading, for any term

QStringList closingFileFaults(const QString &name, const QStringList &lines)
{
    QStringList faults;
    QHash<int, int> anyTerm;
    int total = 0;
    for (const PlacedRemark &r : placedRemarks(lines)) {
        ++total;
        if (r.grade && !r.grade->termBound)
            ++anyTerm[r.grade->grade];
    }
    if (total < kMinimumClosingFile)
        faults.append(u"%1 holds %2 closing sentence(s), fewer than %3"_s.arg(name).arg(total).arg(
            kMinimumClosingFile));
    for (int grade = 1; grade <= 6; ++grade)
        if (anyTerm.value(grade) < kMinimumClosingsPerGrade)
            faults.append(
                u"%1: 【%2年】 holds %3 closing sentence(s) for any term, fewer than %4"_s.arg(name)
                    .arg(grade)
                    .arg(anyTerm.value(grade))
                    .arg(kMinimumClosingsPerGrade));
    return faults;
}

// ---- The program's own remark check ----

// Every remark checked as one pupil's remark, as a teacher who copies it would see it: nothing
// to be careful of (注意), no error (エラー) and no word the wording list would have put more
// kindly (言い換えの候補, told as 参考), but the blank a teacher fills in, which the check must
// find exactly where there is one.
QStringList checkFindings(const QList<Located> &all, const kotopal::WordingList &wording)
{
    kotopal::RemarkChecker checker;
    checker.setWording(wording);
    const QStringList names = {u"山田 太郎"_s};
    QStringList faults;
    for (const Located &l : all) {
        const QList<kotopal::Finding> found = checker.check({l.remark.text}, names);
        bool placeholder = false;
        for (const kotopal::Finding &f : found) {
            if (f.rule == kotopal::Rule::Placeholder)
                placeholder = true;
            else if (f.severity != kotopal::Severity::Info || f.rule == kotopal::Rule::Wording)
                faults.append(u"%1 line %2: %3 %4: %5"_s.arg(l.file)
                                  .arg(l.remark.line)
                                  .arg(kotopal::messages::remarkcheck::severityCaption(f.severity),
                                       kotopal::findingContent(f), l.remark.text));
        }
        if (placeholder != l.remark.text.contains(u"〇〇"_s))
            faults.append(u"%1 line %2: the blank to fill in is %3: %4"_s.arg(l.file)
                              .arg(l.remark.line)
                              .arg(placeholder ? u"found where there is none"_s : u"missed"_s,
                                   l.remark.text));
    }
    return faults;
}

QString extraFolder()
{
    return dataFolder() + u"/extra"_s;
}

QStringList extraFileNames()
{
    return {u"外国語.dat"_s, u"外国語活動.dat"_s, u"特別の教科 道徳.dat"_s, u"総合所見の結び.dat"_s,
            u"特別な支援.dat"_s};
}

// Every file of the library: both screens' categories and the extra ones.
QStringList libraryPaths()
{
    // Built from what the folders hold, not from the expected names, so an undeclared file takes
    // part in the near-copy and ending checks as well.
    return datFilesIn(dataFolder()) + datFilesIn(extraFolder());
}

// Gives bytes as they stand in a file: code page 932 with CR LF after each remark. The number in
// brackets makes the remarks differ, and since it starts at 1, remark n stands on line n, which
// the expected line numbers in the tests rely on.
QByteArray distinctRemarks(int count, const QString &stem = u"計算の学習に取り組みました"_s)
{
    QByteArray bytes;
    for (int i = 1; i <= count; ++i)
        bytes += kotopal::test::sjis(u"%1（%2）。"_s.arg(stem).arg(i)) + "\r\n";
    return bytes;
}

// Any letter other than L and M is taken as High, and an empty code gives an empty list, the case
// of a file without headings.
QList<Band> bandsFromCode(const QString &code)
{
    QList<Band> bands;
    for (QChar c : code)
        bands.append(c == u'L' ? Band::Low : c == u'M' ? Band::Middle : Band::High);
    return bands;
}

// The decoded counterpart of distinctRemarks, for checks that take lines instead of a file. The
// number keeps the remarks apart.
QStringList numbered(const QString &stem, int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines.append(u"%1（%2）。"_s.arg(stem).arg(i));
    return lines;
}

// Numbers the texts from 1 as if each stood on its own line with no blank lines between them.
QList<Remark> asRemarks(const QStringList &texts)
{
    QList<Remark> out;
    for (qsizetype i = 0; i < texts.size(); ++i)
        out.append({texts[i], int(i) + 1});
    return out;
}

// Returns an empty string when the result is as expected, otherwise the text to show. With no
// expected fault the list must be empty; with one it is enough that the words occur somewhere, so
// a broken sample may cause further faults without failing its row.
QString expectFault(const QStringList &faults, const QString &fault)
{
    const QString all = faults.join(u"\n"_s);
    if (fault.isEmpty())
        return faults.isEmpty() ? QString() : u"expected no fault, got: "_s + all;
    return all.contains(fault) ? QString()
                               : u"expected a fault with \"%1\", got: %2"_s.arg(fault, all);
}

// QTest cuts a failure message short: every fault of the library is logged on a line of its
// own, and the message says how many there are.
QByteArray allFaults(const QStringList &faults)
{
    for (const QString &f : faults)
        qWarning().noquote() << f;
    return (u"%1 fault(s), each logged above; the first: "_s.arg(faults.size()) + faults.value(0))
        .toUtf8();
}

} // namespace

class TestDataCore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void checkFindsFaults_data();
    void checkFindsFaults();
    void repeatAcrossFilesIsFound();
    void headingsAreNotRemarks();
    void bandCheckFindsFaults_data();
    void bandCheckFindsFaults();
    void wordingCheckFindsFaults_data();
    void wordingCheckFindsFaults();
    void shapeCheckFindsFaults_data();
    void shapeCheckFindsFaults();
    void nearDuplicatesAreFound_data();
    void nearDuplicatesAreFound();
    void endingShareIsChecked();
    void fileEndingShareIsChecked();
    void attitudeCheckFindsFaults_data();
    void attitudeCheckFindsFaults();
    void moralCheckFindsFaults_data();
    void moralCheckFindsFaults();
    void closingFileCheckFindsFaults_data();
    void closingFileCheckFindsFaults();
    void programCheckIsRun_data();
    void programCheckIsRun();

    void deliveredFile_data();
    void deliveredFile();
    void noRemarkRepeatsAcrossFiles();
    void noSaveBoxFiles();
    void noNearDuplicatesInLibrary();
    void endingsAreVaried();
    void extraFile_data();
    void extraFile();
    void extraFolderHoldsOnlyKnownCategories();
    void subjectsGradeTheLearnersAttitude_data();
    void subjectsGradeTheLearnersAttitude();
    void moralFileServesAClass();
    void closingsServeEveryGrade();
    void libraryIsCleanUnderTheProgramsCheck();
    void manifestRecordsTheDeliveredLibrary();
    void styleSheetTableIsEnforced();
    void aSecondEditionCopyIsBroughtToTheDeliveredOne();
    void undeclaredFilesAreWellFormed();
};

void TestDataCore::checkFindsFaults_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("fault"); // empty: the file must pass

    // Exactly the minimum of 30, so a row that adds something broken to it can be judged on that
    // alone, without a fault about too few remarks.
    const QByteArray good = distinctRemarks(kMinimumRemarks);
    const QByteArray one = kotopal::test::sjis(u"音読を工夫しました。"_s);
    QTest::newRow("well-formed file passes") << true << good << QString();
    QTest::newRow("blank lines are not remarks but are allowed")
        << true << QByteArray("\r\n") + good + "\r\n"
        << QString();
    QTest::newRow("missing file") << false << QByteArray() << u"is missing"_s;
    QTest::newRow("undefined lead byte") << true << good + "\xA0\xA0\r\n"
                                         << u"not valid code page 932"_s;
    QTest::newRow("lead byte without trail byte at the end")
        << true << good + "\x82" << u"not valid code page 932"_s;
    // The extra remark in front puts the wrong line end in the middle of the file, where it
    // separates two texts.
    QTest::newRow("lone LF") << true << one + "\n" + good << u"lone LF"_s;
    QTest::newRow("lone CR") << true << one + "\r" + good << u"lone CR"_s;
    QTest::newRow("UTF-8 byte order mark")
        << true << QByteArray("\xEF\xBB\xBF") + good << u"UTF-8 byte order mark"_s;
    // 29 remarks and two blank lines make 31 lines, so this row would pass if blank lines were
    // counted by mistake.
    QTest::newRow("too few remarks") << true << distinctRemarks(kMinimumRemarks - 1) + "\r\n\r\n"
                                     << u"fewer than"_s;
    QTest::newRow("remark repeated within the file")
        << true << good + distinctRemarks(1) << u"repeats line 1"_s;
    // The texts are trimmed before they are compared, so spaces at the end do not turn a copy into
    // a new remark.
    QTest::newRow("repeat differing only in trailing spaces")
        << true << good + kotopal::test::sjis(u"計算の学習に取り組みました（1）。  "_s) + "\r\n"
        << u"repeats line 1"_s;
}

void TestDataCore::checkFindsFaults()
{
    QFETCH(bool, write);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, fault);

    // Each row gets a folder of its own, so the row for the missing file cannot find what an
    // earlier row wrote.
    kotopal::test::TempAppFolder folder;
    if (write)
        QVERIFY(folder.write(u"Data/z11.dat"_s, bytes));
    const FileCheck c = checkDeliveredFile(folder.file(u"Data/z11.dat"_s));
    if (fault.isEmpty()) {
        QVERIFY2(c.faults.isEmpty(), qPrintable(c.faults.join(u"\n"_s)));
        // Guards against a check that finds no fault because it found no remarks.
        QVERIFY(c.remarks.size() >= kMinimumRemarks);
    } else {
        const QString all = c.faults.join(u"\n"_s);
        QVERIFY2(all.contains(fault),
                 qPrintable(u"expected a fault with \"%1\", got: %2"_s.arg(fault, all)));
    }
}

void TestDataCore::repeatAcrossFilesIsFound()
{
    kotopal::test::TempAppFolder folder;
    QVERIFY(folder.write(u"Data/x11.dat"_s, distinctRemarks(3, u"音読を工夫しました"_s)));
    QVERIFY(folder.write(u"Data/z11.dat"_s, distinctRemarks(3, u"九九を覚えました"_s)));
    const QStringList paths = {folder.file(u"Data/x11.dat"_s), folder.file(u"Data/z11.dat"_s)};
    // The clean pair is tried first, to show that the single fault expected below comes from the
    // added remark.
    QVERIFY2(repeatsAcrossFiles(paths).isEmpty(),
             qPrintable(repeatsAcrossFiles(paths).join(u"\n"_s)));

    QVERIFY(folder.write(u"Data/z11.dat"_s,
                         distinctRemarks(3, u"九九を覚えました"_s)
                             + kotopal::test::sjis(u"音読を工夫しました（2）。"_s) + "\r\n"));
    const QStringList faults = repeatsAcrossFiles(paths);
    QCOMPARE(faults.size(), 1);
    QVERIFY2(faults[0].contains(u"z11.dat line 4 repeats x11.dat line 2"_s), qPrintable(faults[0]));
}

void TestDataCore::headingsAreNotRemarks()
{
    // Thirty lines, of which two are headings: 28 remarks, short of the 30 a file needs, and
    // the same heading in two files is no repeat.
    kotopal::test::TempAppFolder folder;
    // The halves use different sentences because both number from 1; with one sentence the second
    // half would be 14 repeats.
    const QByteArray headed = kotopal::test::sjis(u"【低学年】"_s) + "\r\n" + distinctRemarks(14)
                              + kotopal::test::sjis(u"【高学年】"_s) + "\r\n"
                              + distinctRemarks(14, u"音読を工夫しました"_s);
    QVERIFY(folder.write(u"Data/x11.dat"_s, headed));
    const FileCheck c = checkDeliveredFile(folder.file(u"Data/x11.dat"_s));
    QCOMPARE(c.remarks.size(), 28);
    QVERIFY2(c.faults.join(u"\n"_s).contains(u"holds 28 remark(s), fewer than 30"_s),
             qPrintable(c.faults.join(u"\n"_s)));

    QVERIFY(folder.write(u"Data/x12.dat"_s, kotopal::test::sjis(u"【低学年】"_s) + "\r\n"
                                                + distinctRemarks(3, u"九九を覚えました"_s)));
    const QStringList paths = {folder.file(u"Data/x11.dat"_s), folder.file(u"Data/x12.dat"_s)};
    QVERIFY2(repeatsAcrossFiles(paths).isEmpty(),
             qPrintable(repeatsAcrossFiles(paths).join(u"\n"_s)));
}

void TestDataCore::bandCheckFindsFaults_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("bands"); // L, M, H: the bands the file must have
    QTest::addColumn<QString>("fault"); // empty: the file must pass

    const QString low = u"【低学年】"_s, mid = u"【中学年】"_s, high = u"【高学年】"_s,
                  all = u"【全学年】"_s;
    const QStringList a = numbered(u"あ"_s, 8), b = numbered(u"い"_s, 8), c = numbered(u"う"_s, 8);
    QTest::newRow("three bands") << (QStringList{low} + a + QStringList{mid} + b + QStringList{high}
                                     + c)
                                 << u"LMH"_s << QString();
    QTest::newRow("three bands and all grades, blank lines and spaces")
        << (QStringList{u"  "_s + low + u" "_s} + a + QStringList{QString(), mid} + b
            + QStringList{high} + c + QStringList{all, u"え。"_s})
        << u"LMH"_s << QString();
    QTest::newRow("one band") << (QStringList{high} + a) << u"H"_s << QString();
    QTest::newRow("no heading in a file of one grade band")
        << (QStringList{high} + a) << QString() << u"in a file of one grade band"_s;
    QTest::newRow("remark before the first heading")
        << (QStringList{u"前の文。"_s, low} + a + QStringList{mid} + b + QStringList{high} + c)
        << u"LMH"_s << u"line 1: remark before the first heading"_s;
    QTest::newRow("a band one short")
        << (QStringList{low} + a + QStringList{mid} + b.mid(1) + QStringList{high} + c) << u"LMH"_s
        << u"【中学年】 holds 7 remark(s), fewer than 8"_s;
    QTest::newRow("a band missing") << (QStringList{low} + a + QStringList{high} + c) << u"LMH"_s
                                    << u"has no heading 【中学年】"_s;
    QTest::newRow("bands out of order")
        << (QStringList{low} + a + QStringList{high} + c + QStringList{mid} + b) << u"LMH"_s
        << u"heading 【中学年】 out of order"_s;
    QTest::newRow("a heading repeated")
        << (QStringList{mid} + a + QStringList{high} + b + QStringList{high} + c) << u"MH"_s
        << u"heading 【高学年】 out of order or repeated"_s;
    QTest::newRow("a band the subject does not have")
        << (QStringList{low} + a + QStringList{mid} + b + QStringList{high} + c) << u"MH"_s
        << u"【低学年】 is not a grade band of this subject"_s;
    QTest::newRow("all grades in a subject of one band")
        << (QStringList{high} + a + QStringList{all} + b) << u"H"_s
        << u"【全学年】 is not a grade band of this subject"_s;
    QTest::newRow("unknown heading") << (QStringList{low} + a + QStringList{u"【1学期】"_s} + b)
                                     << u"L"_s << u"unknown heading 【1学期】"_s;
    QTest::newRow("half a heading in a remark")
        << (QStringList{high} + a + QStringList{u"【高学年 の文。"_s}) << u"H"_s
        << u"【 or 】 in a remark that is not a heading"_s;

    // Grades inside a band.
    const QString g1 = u"【1年】"_s, g1end = u"【1年・学年末】"_s, g3 = u"【3年】"_s,
                  g4 = u"【4年】"_s, g5 = u"【5年】"_s;
    const QStringList d = numbered(u"え"_s, 8), two = numbered(u"お"_s, 2);
    QTest::newRow("grades inside their band") << (QStringList{mid} + two + QStringList{g3} + a
                                                  + QStringList{g4} + b + QStringList{high} + c)
                                              << u"MH"_s << QString();
    QTest::newRow("the grade's year-end after its own heading")
        << (QStringList{low} + a + QStringList{g1} + b + QStringList{g1end} + c) << u"L"_s
        << QString();
    QTest::newRow("a grade outside its band")
        << (QStringList{mid} + a + QStringList{g5} + b + QStringList{high} + c) << u"MH"_s
        << u"line 10: grade heading 【5年】 outside its band"_s;
    QTest::newRow("a grade under all grades")
        << (QStringList{mid} + a + QStringList{high} + b + QStringList{all, g3} + c) << u"MH"_s
        << u"grade heading 【3年】 outside its band"_s;
    QTest::newRow("a grade before any band")
        << (QStringList{g3} + a + QStringList{mid} + b + QStringList{high} + c) << u"MH"_s
        << u"line 1: grade heading 【3年】 outside its band"_s;
    QTest::newRow("grades out of order")
        << (QStringList{mid} + two + QStringList{g4} + a + QStringList{g3} + b + QStringList{high}
            + c)
        << u"MH"_s << u"grade heading 【3年】 out of order or repeated"_s;
    QTest::newRow("the year-end before the grade's own heading")
        << (QStringList{low} + a + QStringList{g1end} + b + QStringList{g1} + c) << u"L"_s
        << u"grade heading 【1年】 out of order or repeated"_s;
    QTest::newRow("one grade left short of remarks")
        << (QStringList{mid} + two + QStringList{g3} + a + QStringList{g4} + d.mid(0, 3)
            + QStringList{high} + c)
        << u"MH"_s << u"a teacher of grade 4 finds 5 remark(s), fewer than 6"_s;
    QTest::newRow("grades in a file of one band")
        << (two + QStringList{g3} + a + QStringList{g4} + b) << u"=M"_s << QString();
    QTest::newRow("a grade of another band in a file of one band")
        << (two + QStringList{g3} + a + QStringList{g5} + b) << u"=M"_s
        << u"grade heading 【5年】 outside its band"_s;
    QTest::newRow("a band heading in a file of one band")
        << (two + QStringList{mid} + a) << u"=M"_s << u"in a file of one grade band"_s;
    QTest::newRow("a grade of a file of one band left short")
        << (two + QStringList{g3} + a + QStringList{g4} + d.mid(0, 3)) << u"=M"_s
        << u"a teacher of grade 4 finds 5 remark(s), fewer than 6"_s;
    QTest::newRow("the other grade of a marked band counts too")
        << (QStringList{mid} + two + QStringList{g3} + a + QStringList{high} + c) << u"MH"_s
        << u"a teacher of grade 4 finds 2 remark(s), fewer than 6"_s;
}

void TestDataCore::bandCheckFindsFaults()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, bands);
    QFETCH(QString, fault);
    // "=M": a file that is one band, 中学年, as screen ②'s are.
    std::optional<Band> oneBand;
    if (bands.startsWith(u'=')) {
        oneBand = bandsFromCode(bands.mid(1)).first();
        bands.clear();
    }
    const QString problem =
        expectFault(bandFaults(u"z21.dat"_s, lines, bandsFromCode(bands), oneBand), fault);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestDataCore::wordingCheckFindsFaults_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("remark");
    QTest::addColumn<QString>("fault"); // empty: the remark must pass

    const struct {
        const char *row;
        QString remark;
        QString fault;
    } rows[] = {
        {"plain remark", u"音読の学習で、場面の様子を思い浮かべながら読みました。"_s, QString()},
        {"気づく", u"虫の足の数に気づきました。"_s, u"\"気づ\""_s},
        {"わかる", u"説明がわかりやすくなりました。"_s, u"\"わかり\""_s},
        {"a pupil's own words keep their spelling", u"「わかった」と笑顔で話しました。"_s,
         QString()},
        {"a quoted word is no shield for the other rules", u"「小さいころ」の写真を集めました。"_s,
         u"\"小さいころ\""_s},
        {"身につける", u"九九を身につけました。"_s, u"\"身につ\""_s},
        {"一年生", u"一年生に優しく教えました。"_s, u"\"一年生\""_s},
        {"雰囲気づくり is fine", u"話しやすい雰囲気づくりに努めました。"_s, QString()},
        {"1年間 is fine", u"1年間を通して日記を書き続けました。"_s, QString()},
        {"単位量あたり", u"単位量あたりの大きさを考えました。"_s, u"\"量あたり\""_s},
        {"日当たり is fine", u"日当たりのよい場所に鉢を置きました。"_s, QString()},
        {"出来る", u"最後まで出来ました。"_s, u"\"出来ま\""_s},
        {"出来事 is fine", u"社会の出来事に関心をもちました。"_s, QString()},
        {"birth history", u"小さいころの写真を集めました。"_s, u"\"小さいころ\""_s},
        {"asked the family", u"家族に話を聞いて調べました。"_s, u"\"家族に話を聞\""_s},
        {"家族 in home economics is fine", u"家族や地域の人々との関わりについて考えました。"_s,
         QString()},
        {"another child's incident", u"友達がからかわれている場面で注意しました。"_s,
         u"\"からかわ\""_s},
        {"damage", u"備品を壊してしまったときに報告しました。"_s, u"\"壊して\""_s},
        {"attendance", u"欠席がほとんどありません。"_s, u"\"欠席\""_s},
        {"food", u"好き嫌いせずに食べています。"_s, u"\"好き嫌い\""_s},
        {"puberty feelings", u"自分の体の変化を前向きに受け止めました。"_s,
         u"\"自分の体の変化\""_s},
        {"label", u"恥ずかしがり屋な一面があります。"_s, u"\"恥ずかしがり\""_s},
        {"trouble", u"友達とのトラブルを話し合いました。"_s, u"\"トラブル\""_s},
        {"〜てあげる", u"消しゴムを貸してあげました。"_s, u"\"てあげ\""_s},
        {"local rule", u"廊下の右側を歩いています。"_s, u"\"右側を\""_s},
        {"dropped event", u"組体操で息を合わせました。"_s, u"\"組体操\""_s},
        {"old name of moral education", u"道徳の時間に考えました。"_s, u"\"道徳の時間\""_s},
        {"opening that points back", u"その後、自分から片付けました。"_s,
         u"opens by pointing back"_s},
        {"opening with また", u"また、係の仕事も続けました。"_s, u"opens by pointing back"_s},
        {"くり返す", u"計算練習をくり返しました。"_s, u"\"くり返\""_s},
        {"力がつく", u"読み取る力がついてきました。"_s, u"\"力がつい\""_s},
        {"あいさつ", u"元気にあいさつをしています。"_s, u"\"あいさつ\""_s},
        {"a pupil's quoted あいさつ keeps its spelling", u"「あいさつしよう」と呼びかけました。"_s,
         QString()},
        {"a material's title is no pupil's words", u"「かえるの合唱」を輪唱しました。"_s,
         u"\"「かえるの合唱」\""_s},
        {"attendance as 登校", u"毎朝元気に登校しています。"_s, u"\"登校\""_s},
        {"the holidays at home", u"夏休みの自由研究をまとめました。"_s, u"\"夏休み\""_s},
        {"a packed lunch", u"友達と仲よくお弁当を食べました。"_s, u"\"お弁当\""_s},
        {"a festival", u"地域の夏祭りで太鼓をたたきました。"_s, u"\"夏祭り\""_s},
        {"another child's origin", u"外国から来た友達に声をかけました。"_s,
         u"\"外国から来た友達\""_s},
        {"loan words are fine", u"外国から来た言葉をかたかなで書きました。"_s, QString()},
        {"a label", u"難しいことにも逃げずに向き合いました。"_s, u"\"逃げずに\""_s},
        {"the pupil's character", u"穏やかな人柄で、誰とでも協力できます。"_s, u"\"人柄で\""_s},
        {"a story character's is fine", u"豆太の性格を表す言葉を見つけました。"_s, QString()},
        {"work at home", u"家庭学習にも工夫して取り組んでいます。"_s, u"\"家庭学習\""_s},
        {"a farmer's work is fine", u"農家の仕事について聞き取りをしました。"_s, QString()},
        {"an order to the pupil", u"中学校でも頑張ってください。"_s, u"\"ってください。\""_s},
    };
    for (const auto &r : rows)
        QTest::newRow(r.row) << u"x11.dat"_s << r.remark << r.fault;
    QTest::newRow("a seasonal event in the first term of grade 1")
        << u"z19.dat"_s << u"運動会のかけっこで最後まで走りました。"_s << u"season differs"_s;
    QTest::newRow("the same event outside a term file")
        << u"z17.dat"_s << u"運動会のかけっこで最後まで走りました。"_s << QString();
}

void TestDataCore::wordingCheckFindsFaults()
{
    QFETCH(QString, file);
    QFETCH(QString, remark);
    QFETCH(QString, fault);
    // A single remark per row, so an unexpected fault can only come from that sentence.
    const QString problem = expectFault(wordingFaults(file, asRemarks({remark})), fault);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestDataCore::shapeCheckFindsFaults_data()
{
    QTest::addColumn<QStringList>("remarks");
    QTest::addColumn<QString>("fault");

    // Exactly as many as needed, so closings.mid(1) leaves two and tips the check over. The growth
    // list below is used in the same way.
    const QStringList closings = {u"次の学年での活躍を期待しています。"_s,
                                  u"新しい挑戦を楽しみにしています。"_s,
                                  u"自信をもって進むことを願っています。"_s};
    const QStringList growth = {
        u"はじめは時間がかかりましたが、少しずつ速く解けるようになってきました。"_s,
        u"発表には慎重でしたが、手を挙げる回数が増えてきました。"_s,
        u"苦手だった跳び箱で、4段を跳べるようになりました。"_s};
    // Neutral remarks that match neither pattern; they show that ordinary text adds to neither
    // count.
    const QStringList plain = numbered(u"音読を工夫しました"_s, 5);
    QTest::newRow("enough of both") << (plain + closings + growth) << QString();
    QTest::newRow("one closing short")
        << (plain + closings.mid(1) + growth) << u"holds 2 closing sentence(s)"_s;
    QTest::newRow("an expectation in the middle of a sentence is no closing")
        << (plain + closings.mid(1) + QStringList{u"期待しています。と言いました"_s} + growth)
        << u"holds 2 closing sentence(s)"_s;
    QTest::newRow("one growth remark short")
        << (plain + closings + growth.mid(1)) << u"holds 2 growth remark(s)"_s;
    QTest::newRow("a concession and the progress since make a growth remark")
        << (plain + closings + growth.mid(1)
            + QStringList{u"当番を忘れることもありましたが、当番表で確かめて続けられるようになりました。"_s})
        << QString();
    QTest::newRow("progress without a starting point is no growth remark")
        << (plain + closings + growth.mid(1) + QStringList{u"速く解けるようになりました。"_s})
        << u"holds 2 growth remark(s)"_s;
}

void TestDataCore::shapeCheckFindsFaults()
{
    QFETCH(QStringList, remarks);
    QFETCH(QString, fault);
    const QString problem = expectFault(shapeFaults(u"x11.dat"_s, asRemarks(remarks)), fault);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestDataCore::nearDuplicatesAreFound_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("found"); // how the fault reads after the places; empty: none

    // A pair the first edition had in two files: one sentence reworded.
    QTest::newRow("reworded copy")
        << u"場合の数の学習では、落ちや重なりがないように、図や表を使って順序よく調べていました。"_s
        << u"場合の数の学習では、図や表を使って落ちや重なりがないように整理し、筋道を立てて考えていました。"_s
        << u"are 0.7"_s;
    QTest::newRow("same unit, different sentence")
        << u"場合の数の学習では、落ちや重なりがないように、図や表を使って順序よく調べていました。"_s
        << u"並べ方を樹形図にかき、何通りあるかを確かめてから友達と答えを比べました。"_s
        << QString();
    QTest::newRow("exact repeat is left to the repeat checks")
        << u"九九を覚えました。"_s << u"九九を覚えました。"_s << QString();
    // Two total remarks the second edition had: alike as lines they are not, but a teacher who
    // combines their sentences gets the same sentence twice.
    QTest::newRow("a sentence of a total remark reworded in another")
        << u"明るい笑顔と素直な心で、学級の雰囲気を和やかにしています。学習では苦手なことにも逃げずに向き合い、少しずつできることを増やしていきました。"_s
        << u"苦手なことにも逃げずに向き合い、少しずつできることを増やしてきた学期でした。努力を続けるその姿勢を、これからも大切にしてほしいと思います。"_s
        << u"are 0.81 alike in a sentence"_s;
    QTest::newRow("a sentence repeated word for word in two total remarks")
        << u"音読の練習を毎日続けました。九九を一の段から順に覚えました。"_s
        << u"九九を一の段から順に覚えました。縄跳びでは二重跳びに挑戦しました。"_s
        << u"are 1.00 alike in a sentence"_s;
    QTest::newRow("a sentence repeated as a remark of its own")
        << u"音読の練習を毎日続けました。九九を一の段から順に覚えました。"_s
        << u"九九を一の段から順に覚えました。"_s << u"are 1.00 alike in a sentence"_s;
    QTest::newRow("total remarks with sentences of their own")
        << u"音読の練習を毎日続けました。九九を一の段から順に覚えました。"_s
        << u"縄跳びでは二重跳びに挑戦しました。係の仕事を最後までやり遂げました。"_s << QString();
}

void TestDataCore::nearDuplicatesAreFound()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, found);
    const QList<Located> all = {{u"x31.dat"_s, {first, 3}}, {u"z32.dat"_s, {second, 9}}};
    const QStringList faults = nearDuplicates(all);
    QCOMPARE(faults.size(), found.isEmpty() ? 0 : 1);
    if (!found.isEmpty())
        QVERIFY2(faults[0].startsWith(u"x31.dat line 3 and z32.dat line 9 "_s + found),
                 qPrintable(faults[0]));
}

void TestDataCore::endingShareIsChecked()
{
    // 100 remarks: 11 % ending alike passes, 12 % does not.
    auto library = [](int alike) {
        // The remarks from index alike on end in their own number, such as きます50。, so no two of
        // them share an ending and only できました。 can reach the limit.
        QList<Located> all;
        for (int i = 0; i < 100; ++i)
            all.append({u"x11.dat"_s,
                        {i < alike ? u"文%1を書くことができました。"_s.arg(i)
                                   : u"文%1を書きます%2。"_s.arg(i).arg(i),
                         i + 1}});
        return all;
    };
    QVERIFY2(endingFaults(library(11)).isEmpty(),
             qPrintable(endingFaults(library(11)).join(u"\n"_s)));
    const QStringList faults = endingFaults(library(12));
    QCOMPARE(faults.size(), 1);
    QVERIFY2(faults[0].startsWith(u"12 of 100 remarks end in \"できました。\""_s),
             qPrintable(faults[0]));
}

void TestDataCore::fileEndingShareIsChecked()
{
    // Eight remarks: two alike (25 %) pass, three do not.
    auto file = [](int alike) {
        QStringList texts;
        for (int i = 0; i < 8; ++i)
            texts.append(i < alike ? u"文%1を書くことができました。"_s.arg(i)
                                   : u"文%1を書きます%2。"_s.arg(i).arg(i));
        return asRemarks(texts);
    };
    const QString two = expectFault(fileEndingFaults(u"x11.dat"_s, file(2), 0.25), QString());
    QVERIFY2(two.isEmpty(), qPrintable(two));
    const QString three = expectFault(fileEndingFaults(u"x11.dat"_s, file(3), 0.25),
                                      u"x11.dat: 3 of 8 remarks end in \"できました。\""_s);
    QVERIFY2(three.isEmpty(), qPrintable(three));
}

void TestDataCore::attitudeCheckFindsFaults_data()
{
    QTest::addColumn<QStringList>("first");  // one viewpoint's file of the subject
    QTest::addColumn<QStringList>("second"); // another
    QTest::addColumn<QString>("fault");      // empty: the subject must pass

    const QString low = u"【低学年】"_s, mid = u"【中学年】"_s;
    const QStringList both = numbered(u"間違えた問題を振り返り、最後まで解き直しました"_s, 4);
    const QStringList keeping = numbered(u"跳べるまで何度も練習しました"_s, 4);
    const QStringList steering = numbered(u"練習の計画を立てて取り組みました"_s, 4);
    const QStringList other = numbered(u"音読を工夫しました"_s, 8);
    QTest::newRow("both sides spread over two files")
        << (QStringList{low} + both + other) << (QStringList{low} + keeping) << QString();
    QTest::newRow("one short of eight")
        << (QStringList{low} + both + other) << (QStringList{low} + keeping.mid(1))
        << u"【低学年】: 7 remark(s) of the learner's own attitude, fewer than 8"_s;
    QTest::newRow("persistence only")
        << (QStringList{low} + keeping + other)
        << (QStringList{low} + keeping.mid(0, 2) + numbered(u"最後まで続けました"_s, 2))
        << u"【低学年】: 0 remark(s) of self-regulation, fewer than 3"_s;
    QTest::newRow("self-regulation only")
        << (QStringList{low} + steering + other)
        << (QStringList{low} + steering.mid(0, 2) + numbered(u"めあてを決めました"_s, 2))
        << u"【低学年】: 0 remark(s) of persistence, fewer than 3"_s;
    QTest::newRow("remarks of another band do not count")
        << (QStringList{low} + both + other) << (QStringList{mid} + keeping)
        << u"【低学年】: 4 remark(s) of the learner's own attitude"_s;
}

void TestDataCore::attitudeCheckFindsFaults()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(QString, fault);
    const QString problem =
        expectFault(attitudeFaults(u"国語"_s, {first, second}, {Band::Low}), fault);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestDataCore::moralCheckFindsFaults_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("fault"); // empty: the file must pass

    // Endings spread so that none is over 30 % of a band.
    const QStringList endings = {u"考えていました。"_s, u"広げました。"_s, u"深めています。"_s,
                                 u"見つめ直しました。"_s};
    // Remarks told apart by a kana, as a number would be a fault of its own.
    auto kana = [](int i) { return QString(QChar(char16_t(u'あ' + i))); };
    auto band = [&](const QString &heading, int overall, int lesson) {
        QStringList lines{heading};
        for (int i = 0; i < overall; ++i)
            lines.append(u"学習「%1」で自分との関わりで%2"_s.arg(kana(i), endings[i % 4]));
        for (int i = 0; i < lesson; ++i)
            lines.append(u"『〇〇』では場面「%1」について%2"_s.arg(kana(i), endings[i % 4]));
        return lines;
    };
    const QStringList low = band(u"【低学年】"_s, 12, 8), mid = band(u"【中学年】"_s, 12, 8),
                      high = band(u"【高学年】"_s, 12, 8);
    QTest::newRow("a class's worth") << (low + mid + high) << QString();
    QTest::newRow("too few as a whole")
        << (band(u"【低学年】"_s, 11, 9) + mid + high)
        << u"【低学年】: 11 remark(s) of the learning as a whole, fewer than 12"_s;
    QTest::newRow("too few lessons")
        << (low + band(u"【中学年】"_s, 14, 5) + high)
        << u"【中学年】: 5 remark(s) of one lesson with 『〇〇』, fewer than 6"_s;
    QTest::newRow("too few in all") << (band(u"【低学年】"_s, 12, 6) + band(u"【中学年】"_s, 12, 6)
                                        + band(u"【高学年】"_s, 12, 6))
                                    << u"holds 54 remark(s), fewer than 60"_s;
    // 12 + 8 remarks, of which 3 + 2 end in 考えていました。, and two more: 7 of 22.
    QTest::newRow("one ending over 30 % of a band")
        << (low + mid + high
            + QStringList{u"『〇〇』では最後まで考えていました。"_s,
                          u"『〇〇』では友達と考えていました。"_s})
        << u"【高学年】: 7 of 22 remarks end in \"ていました。\""_s;
    QTest::newRow("a number") << (low + mid + high
                                  + QStringList{u"1時間の中で何度も発言していました。"_s})
                              << u"\"1\" measures or judges the pupil"_s;
    QTest::newRow("a comparison") << (low + mid + high
                                      + QStringList{u"誰よりも深く考えていました。"_s})
                                  << u"\"誰よりも\" measures or judges the pupil"_s;
    QTest::newRow("the pupil's character")
        << (low + mid + high + QStringList{u"優しい性格がよく表れていました。"_s})
        << u"\"性格\" measures or judges the pupil"_s;
    QTest::newRow("a blank that is no material title")
        << (low + mid + high + QStringList{u"〇〇の学習で考えを深めていました。"_s})
        << u"the material's title is left open as 『〇〇』"_s;
}

void TestDataCore::moralCheckFindsFaults()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, fault);
    const QString problem = expectFault(moralFaults(u"道徳.dat"_s, lines), fault);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestDataCore::closingFileCheckFindsFaults_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("fault"); // empty: the file must pass

    auto grade = [](int g, int count) {
        return QStringList{u"【%1年】"_s.arg(g)} + numbered(u"%1年の結び"_s.arg(g), count);
    };
    const QStringList low =
        QStringList{u"【低学年】"_s} + numbered(u"低学年の結び"_s, 8) + grade(1, 8) + grade(2, 8);
    const QStringList mid = QStringList{u"【中学年】"_s} + grade(3, 8) + grade(4, 8);
    const QStringList high = QStringList{u"【高学年】"_s} + grade(5, 8) + grade(6, 8)
                             + QStringList{u"【6年・卒業】"_s} + numbered(u"卒業の結び"_s, 4);
    QTest::newRow("every grade") << (low + mid + high) << QString();
    QTest::newRow("one grade short")
        << (low + mid + QStringList{u"【高学年】"_s} + grade(5, 7) + grade(6, 9)
            + QStringList{u"【6年・卒業】"_s} + numbered(u"卒業の結び"_s, 4))
        << u"【5年】 holds 7 closing sentence(s) for any term, fewer than 8"_s;
    QTest::newRow("the year's end does not count for any term")
        << (low + QStringList{u"【中学年】"_s} + grade(3, 8) + grade(4, 4)
            + QStringList{u"【4年・学年末】"_s} + numbered(u"学年末の結び"_s, 4) + high)
        << u"【4年】 holds 4 closing sentence(s)"_s;
    QTest::newRow("too few in all")
        << (QStringList{u"【低学年】"_s} + grade(1, 8) + grade(2, 8) + mid
            + QStringList{u"【高学年】"_s} + grade(5, 8) + grade(6, 8))
        << u"holds 48 closing sentence(s), fewer than 60"_s;
    QTest::newRow("the band's own sentences count in all")
        << (QStringList{u"【低学年】"_s} + numbered(u"低学年の結び"_s, 11) + grade(1, 8)
            + grade(2, 8) + mid + QStringList{u"【高学年】"_s} + grade(5, 8) + grade(6, 8))
        << u"holds 59 closing sentence(s), fewer than 60"_s;
}

void TestDataCore::closingFileCheckFindsFaults()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, fault);
    const QString problem = expectFault(closingFileFaults(u"結び.dat"_s, lines), fault);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestDataCore::programCheckIsRun_data()
{
    QTest::addColumn<QString>("remark");
    QTest::addColumn<QString>("fault"); // empty: the remark must pass

    QTest::newRow("plain remark") << u"音読の学習で、場面の様子を思い浮かべて読みました。"_s
                                  << QString();
    // (苦手 in 「苦手な計算にも取り組みました」 is one of the list's exceptions.)
    QTest::newRow("a word of the wording list")
        << u"計算が苦手で、練習を避けていました。"_s << u"参考 「苦手」"_s;
    QTest::newRow("a word of the list inside a longer one")
        << u"縄跳びができない日もありましたが、練習を続けました。"_s << u"参考 「できない」"_s;
    QTest::newRow("mixed styles") << u"音読を頑張った。発表もしました。"_s << u"注意"_s;
    QTest::newRow("a blank to fill in") << u"〇〇の学習で、進んで発表しました。"_s << QString();
    QTest::newRow("a material's title to fill in")
        << u"『〇〇』の学習で、自分の生活を振り返っていました。"_s << QString();
    QTest::newRow("an empty bracket the teacher would miss")
        << u"「」の学習で、進んで発表しました。"_s << u"the blank to fill in is found where"_s;
}

void TestDataCore::programCheckIsRun()
{
    QFETCH(QString, remark);
    QFETCH(QString, fault);
    const kotopal::WordingList wording =
        kotopal::readWordingList(QString::fromUtf8(KOTOPAL_SOURCE_DIR) + u"/data/"_s
                                 + QString::fromUtf16(kotopal::kWordingFileName));
    QVERIFY2(wording.problem.isEmpty(), qPrintable(wording.problem));
    const QString problem =
        expectFault(checkFindings({{u"x11.dat"_s, {remark, 4}}}, wording), fault);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestDataCore::deliveredFile_data()
{
    QTest::addColumn<QString>("name");
    // The rows come from the fixed list and not from the folder, so a file that is absent fails
    // under its own name instead of dropping out unnoticed.
    for (const QString &name : expectedFileNames())
        QTest::newRow(qPrintable(name)) << name;
}

void TestDataCore::deliveredFile()
{
    QFETCH(QString, name);
    const QString path = dataFolder() + u'/' + name;
    FileCheck c = checkDeliveredFile(path);
    c.faults += wordingFaults(name, c.remarks);
    c.faults += shapeFaults(name, c.remarks);
    c.faults +=
        bandFaults(name, fileLines(path).lines, requiredBands(QFileInfo(name).completeBaseName()),
                   oneBandOf(QFileInfo(name).completeBaseName()));
    c.faults += fileEndingFaults(name, c.remarks, topEndingShareOf(name));
    QVERIFY2(c.faults.isEmpty(), allFaults(c.faults).constData());
}

void TestDataCore::subjectsGradeTheLearnersAttitude_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QList<int>>("files");
    for (const Subject &s : subjects())
        QTest::newRow(qPrintable(s.name)) << s.name << s.files;
}

void TestDataCore::subjectsGradeTheLearnersAttitude()
{
    QFETCH(QString, subject);
    QFETCH(QList<int>, files);
    QList<QStringList> contents;
    for (int n : files) {
        const kotopal::TextLines r = fileLines(dataFolder() + u'/' + fileName(u'x', n));
        QVERIFY2(!r.lines.isEmpty(), qPrintable(fileName(u'x', n)));
        contents.append(r.lines);
    }
    QList<Band> bands = requiredBands(u"x"_s + QString::number(files.first()));
    const QStringList faults = attitudeFaults(subject, contents, bands);
    QVERIFY2(faults.isEmpty(), allFaults(faults).constData());
}

void TestDataCore::moralFileServesAClass()
{
    const QString name = u"特別の教科 道徳.dat"_s;
    const kotopal::TextLines r = fileLines(extraFolder() + u'/' + name);
    QVERIFY(!r.lines.isEmpty());
    const QStringList faults = moralFaults(name, r.lines);
    QVERIFY2(faults.isEmpty(), allFaults(faults).constData());
}

void TestDataCore::closingsServeEveryGrade()
{
    const QString name = u"総合所見の結び.dat"_s;
    const kotopal::TextLines r = fileLines(extraFolder() + u'/' + name);
    QVERIFY(!r.lines.isEmpty());
    const QStringList faults = closingFileFaults(name, r.lines);
    QVERIFY2(faults.isEmpty(), allFaults(faults).constData());
}

void TestDataCore::libraryIsCleanUnderTheProgramsCheck()
{
    const kotopal::WordingList wording =
        kotopal::readWordingList(QString::fromUtf8(KOTOPAL_SOURCE_DIR) + u"/data/"_s
                                 + QString::fromUtf16(kotopal::kWordingFileName));
    QVERIFY2(wording.problem.isEmpty(), qPrintable(wording.problem));
    QVERIFY(!wording.entries.isEmpty());
    const QList<Located> all = remarksOf(libraryPaths(), dataFolder());
    QVERIFY(!all.isEmpty());
    const QStringList faults = checkFindings(all, wording);
    QVERIFY2(faults.isEmpty(), allFaults(faults).constData());
}

void TestDataCore::noRemarkRepeatsAcrossFiles()
{
    const QStringList paths = datFilesIn(dataFolder());
    QVERIFY2(!paths.isEmpty(), qPrintable(u"no .dat file in "_s + dataFolder()));
    const QStringList faults = repeatsAcrossFiles(paths);
    QVERIFY2(faults.isEmpty(), allFaults(faults).constData());
}

void TestDataCore::endingsAreVaried()
{
    const QList<Located> all = remarksOf(libraryPaths(), dataFolder());
    QVERIFY(!all.isEmpty());
    const QStringList faults = endingFaults(all);
    QVERIFY2(faults.isEmpty(), allFaults(faults).constData());
}

void TestDataCore::extraFile_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : extraFileNames())
        QTest::newRow(qPrintable(name)) << name;
}

void TestDataCore::extraFile()
{
    QFETCH(QString, name);
    const QString path = extraFolder() + u'/' + name;
    FileCheck c = checkDeliveredFile(path);
    c.faults += wordingFaults(name, c.remarks);
    c.faults += shapeFaults(name, c.remarks);
    c.faults +=
        bandFaults(name, fileLines(path).lines, requiredBands(QFileInfo(name).completeBaseName()));
    c.faults += fileEndingFaults(name, c.remarks, topEndingShareOf(name));
    QVERIFY2(c.faults.isEmpty(), allFaults(c.faults).constData());
}

void TestDataCore::extraFolderHoldsOnlyKnownCategories()
{
    // Every file there is listed by the search as a category of its own, so none may be a
    // leftover or a misspelt name.
    QStringList unknown;
    for (const QString &path : datFilesIn(extraFolder()))
        if (!extraFileNames().contains(QFileInfo(path).fileName()))
            unknown.append(QFileInfo(path).fileName());
    QVERIFY2(unknown.isEmpty(),
             qPrintable(u"unknown extra categories: "_s + unknown.join(u", "_s)));
    // datFilesIn does not look into subfolders, so anything placed in one would escape the loop
    // above. None is allowed.
    QVERIFY(QDir(extraFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

void TestDataCore::noNearDuplicatesInLibrary()
{
    const QList<Located> all = remarksOf(libraryPaths(), dataFolder());
    QVERIFY(!all.isEmpty());
    const QStringList faults = nearDuplicates(all);
    QVERIFY2(faults.isEmpty(), allFaults(faults).constData());
}

void TestDataCore::manifestRecordsTheDeliveredLibrary()
{
    // The program updates a teacher's copy by this record: its newest edition must be exactly
    // the files delivered now, and the first edition must still be there to be recognised.
    const QString path = QString::fromUtf8(KOTOPAL_SOURCE_DIR) + u"/data/"_s
                         + QString::fromUtf16(kotopal::kLibraryManifestName);
    const kotopal::Result<kotopal::LibraryManifest> manifest = kotopal::readLibraryManifest(path);
    // Has to come before the first use of the editions, because there is no list to look at when
    // the read failed.
    QVERIFY2(manifest.ok(), qPrintable(manifest.message()));
    // At least two, so that the first and the newest edition are different entries; it also makes
    // first() and last() below valid on the list.
    QVERIFY(manifest->size() >= 2);

    // Keys are paths relative to the data folder and values are lower-case hex SHA-256 digests of
    // the raw bytes. The manifest has to use the same form, and a change of a single line end
    // already counts as a difference.
    QMap<QString, QByteArray> delivered;
    // Goes into subfolders, unlike datFilesIn, so the extra files are compared under names such as
    // extra/外国語.dat.
    QDirIterator it(dataFolder(), {u"*.dat"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        delivered.insert(QDir(dataFolder()).relativeFilePath(file),
                         QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
    }
    QStringList differences;
    const QMap<QString, QByteArray> &recorded = manifest->last().files;
    // A file the record does not know gives an empty value, which never equals a digest, so new
    // and changed files are caught by the same comparison.
    for (auto d = delivered.cbegin(); d != delivered.cend(); ++d)
        if (recorded.value(d.key()) != d.value())
            differences.append(d.key()
                               + u" is not recorded as delivered (run scripts/make_data.py)"_s);
    // The opposite direction, needed because the loop above cannot see a recorded file that is no
    // longer there.
    for (auto r = recorded.cbegin(); r != recorded.cend(); ++r)
        if (!delivered.contains(r.key()))
            differences.append(r.key() + u" is recorded but not delivered"_s);
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u"\n"_s)));

    // The first edition is checked by name only. Its digests cannot be compared with the folder,
    // which holds the newest edition.
    const QMap<QString, QByteArray> &first = manifest->first().files;
    QCOMPARE(manifest->first().number, 1);
    for (const QString &name : expectedFileNames())
        QVERIFY2(first.contains(name), qPrintable(name + u" is missing from the first edition"_s));
    // Goes through every edition, old ones included. The folder part is cut off first, so a save
    // box name inside a subfolder would be found too.
    for (const kotopal::LibraryEdition &e : *manifest)
        for (auto f = e.files.cbegin(); f != e.files.cend(); ++f)
            QVERIFY2(!kotopal::isSaveBox(QFileInfo(f.key()).fileName()), qPrintable(f.key()));
}

void TestDataCore::styleSheetTableIsEnforced()
{
    // Each form the style sheet's table says not to use, read from the sheet itself, is
    // refused by the wording check that every remark goes through.
    QFile sheet(QString::fromUtf8(KOTOPAL_SOURCE_DIR) + u"/data/source/STYLE.md"_s);
    QVERIFY(sheet.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(sheet.readAll()).split(u'\n');
    const qsizetype header = lines.indexOf(u"| 使う | 使わない |"_s);
    QVERIFY2(header >= 0, "the table of spellings is missing from STYLE.md");
    static const QRegularExpression aside(u"（[^）]*）"_s);
    QStringList forms;
    for (qsizetype i = header + 2; i < lines.size() && lines[i].startsWith(u'|'); ++i) {
        const QStringList cells = lines[i].split(u'|');
        QVERIFY2(cells.size() == 4, qPrintable(lines[i]));
        const QString notUsed = QString(cells[2]).remove(aside);
        for (const QString &part : notUsed.split(QRegularExpression(u"・| … "_s)))
            if (!part.trimmed().isEmpty())
                forms.append(part.trimmed());
    }
    QVERIFY(forms.contains(u"あいさつ"_s)); // the table was read
    QStringList unchecked;
    for (const QString &form : forms)
        if (wordingFaults(u"x11.dat"_s, asRemarks({form + u"。"_s})).isEmpty())
            unchecked.append(form);
    QVERIFY2(unchecked.isEmpty(),
             qPrintable(u"not refused by the data test: "_s + unchecked.join(u", "_s)));
}

void TestDataCore::aSecondEditionCopyIsBroughtToTheDeliveredOne()
{
    // A teacher's copy of the second edition, as delivered then (tests/data/edition2), with
    // one line of the teacher's own in 読む: the untouched file becomes the delivered one,
    // the teacher's file stays and the delivered one is offered beside it, and every file the
    // copy lacked is added.
    const QString fixtures = QString::fromUtf8(KOTOPAL_SOURCE_DIR) + u"/tests/data/edition2/"_s;
    const QByteArray untouched = kotopal::test::readBytes(fixtures + u"x23.dat"_s);
    const QByteArray edited =
        kotopal::test::readBytes(fixtures + u"x13.dat"_s)
        + kotopal::test::sjis(u"〇〇の音読発表会で、自分で選んだ場面を読みました。"_s) + "\r\n";
    QVERIFY(!untouched.isEmpty());
    QVERIFY(edited.size() > 100);
    kotopal::test::TempAppFolder teacher;
    QVERIFY(teacher.write(u"Data/x23.dat"_s, untouched));
    QVERIFY(teacher.write(u"Data/x13.dat"_s, edited));

    const kotopal::LibraryUpdateReport report =
        kotopal::updateLibrary(dataFolder(), teacher.file(u"Data"_s));
    QStringList failures;
    for (const kotopal::Error &e : report.failures)
        failures.append(e.reason);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u"\n"_s)));
    QCOMPARE(report.updated, QStringList{u"x23.dat"_s});
    QCOMPARE(report.kept, QStringList{u"x13.dat"_s});

    auto delivered = [](const QString &name) {
        return kotopal::test::readBytes(dataFolder() + u'/' + name);
    };
    QVERIFY(untouched != delivered(u"x23.dat"_s)); // the edition did change the file
    QCOMPARE(teacher.read(u"Data/x23.dat"_s), delivered(u"x23.dat"_s));
    QCOMPARE(teacher.read(u"Data/x13.dat"_s), edited);
    QCOMPARE(teacher.read(u"Data/x13.new.dat"_s), delivered(u"x13.dat"_s));
    QStringList missing;
    QDirIterator it(dataFolder(), {u"*.dat"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = QDir(dataFolder()).relativeFilePath(it.next());
        if (teacher.read(u"Data/"_s + name) != delivered(name) && name != u"x13.dat"_s)
            missing.append(name);
    }
    QVERIFY2(missing.isEmpty(), qPrintable(u"not brought over: "_s + missing.join(u", "_s)));
    // Every other delivered file was missing from the copy and is added.
    QCOMPARE(report.added.size(),
             datFilesIn(dataFolder()).size() + datFilesIn(extraFolder()).size() - 2);
}

void TestDataCore::noSaveBoxFiles()
{
    // Compared without case: on Windows Z41.DAT is the program's z41.dat.
    QSet<QString> saveBoxes;
    for (const QString &name : saveBoxFileNames())
        saveBoxes.insert(name);
    QStringList found;
    // Lists without a name filter and lowers each name before the lookup, since the set holds
    // lower-case names only.
    for (const QString &name : QDir(dataFolder()).entryList(QDir::Files))
        if (saveBoxes.contains(name.toLower()))
            found.append(name);
    QVERIFY2(found.isEmpty(),
             qPrintable(u"save boxes must start missing, delivered: "_s + found.join(u", "_s)));
}

void TestDataCore::undeclaredFilesAreWellFormed()
{
    // Any other .dat delivered is still opened by someone; it must read as cleanly.
    QSet<QString> known;
    for (const QString &name : expectedFileNames() + saveBoxFileNames())
        known.insert(name);
    QStringList faults;
    int checked = 0;
    for (const QString &path : datFilesIn(dataFolder())) {
        if (known.contains(QFileInfo(path).fileName().toLower()))
            continue;
        ++checked;
        faults += checkDeliveredFile(path).faults;
    }
    if (checked == 0)
        QSKIP("every delivered .dat file is a listed category or a save box");
    QVERIFY2(faults.isEmpty(), allFaults(faults).constData());
}

// With an application object, as the program has one: the per-thread caches of the main
// thread (Qt's thread storage) are deleted with it.
QTEST_GUILESS_MAIN(TestDataCore)
#include "tst_data_core.moc"
