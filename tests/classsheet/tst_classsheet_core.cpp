// The class sheet's logic without any window: texts, set names, the class data set files
// byte for byte, loading them back, and reading roster files.
#include "classsheet/core/ClassDataSet.h"
#include "classsheet/core/ClassSheet.h"
#include "classsheet/core/RosterFile.h"
#include "platform/core/Cp932.h"
#include "platform/core/DisplayPath.h"
#include "tests/classsheet/ReadOnlyFolder.h"
#include "tests/support/core/FullDisk.h"
#include "tests/support/core/LinuxOnly.h"
#include "tests/support/core/TempAppFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

using namespace Qt::StringLiterals;
using namespace kotopal;
using kotopal::test::sjis;
using kotopal::test::TempAppFolder;

namespace {

// Tests assign straight into entries such as remarks[39], so the list needs its full length from
// the start: a short list would be indexed out of range. An entry left alone stays an empty
// remark, which a save still writes as a file.
QStringList emptyRemarks()
{
    return QStringList(kPupilRows, QString());
}

// The files of a set hold their text followed by one added CR LF, whatever the text itself ends
// with. An empty remark is therefore two bytes on disk, and a text that already ends in a line
// break ends in two.
QByteArray crlf(const QByteArray &b)
{
    return b + "\r\n";
}

// Every file of a folder tree (hidden ones included) with its bytes, to tell that a failed
// save changed nothing at all.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    // Keys are paths relative to the folder, kept sorted by the map, so two snapshots compare
    // equal whatever order the iterator walked in, and a key can be looked up as "syoken/A0.txt".
    QMap<QString, QByteArray> files;
    // Hidden brings in names that begin with a dot, and System brings in links whose target is
    // gone, which the link tests need. Links to folders are not followed, because FollowSymlinks
    // is not given.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // A file of this name may come or go between two snapshots without counting as a change.
        if (QFileInfo(path).fileName() == u"filler.bin"_s)
            continue;
        QFile f(path);
        // A file that cannot be opened still gets an entry, with a fixed text for its bytes.
        // Leaving it out would make a dangling link look the same as no file at all.
        files.insert(QDir(folder).relativeFilePath(path),
                     f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>"));
    }
    return files;
}

// Two saves of set A, so that the folder holds every kind of file of a set, the class
// remark backup included.
SheetContent savedTwice(const QString &folder)
{
    // The result is a third sheet that has not been saved. Callers hand it to the save under test,
    // so old and new contents can be told apart. If one of the two setup saves fails, an empty
    // SheetContent comes back, with no remarks in it.
    SheetContent sheet{emptyRemarks(), u"青木\r\n井上"_s};
    for (int row = 0; row < kPupilRows; ++row)
        sheet.remarks[row] = u"一回目の所見%1"_s.arg(row + 1);
    // meibo.txt is written by writeRosterScratch and not by the save, so it needs its own call
    // here to be part of the folder.
    if (!writeRosterScratch(folder, sheet.roster).ok()
        || !saveClassDataSet(folder, u"A"_s, sheet).ok())
        return {};
    // The second save is what turns the first Amain.all into Amain.al$. One changed remark is
    // enough to make the two files differ.
    sheet.remarks[0] = u"二回目"_s;
    if (!saveClassDataSet(folder, u"A"_s, sheet).ok())
        return {};
    // All the remarks change, so a single pupil file replaced by a save that should have failed
    // shows up in a snapshot comparison.
    for (int row = 0; row < kPupilRows; ++row)
        sheet.remarks[row] =
            u"三回目の所見、これは保存されないはずの新しい文です。%1"_s.arg(row + 1);
    return sheet;
}

// The full disk test looks these names up in its first snapshot, so that comparing two snapshots
// cannot succeed merely because files were missing from both. A0 and A39 are the first and last
// pupil rows; Amain.al$ is there only after two saves.
const QStringList kEveryKindOfFile{u"syoken/A0.txt"_s,
                                   u"syoken/A39.txt"_s,
                                   u"syoken/Ameibo.txt"_s,
                                   u"syoken/Amain.txt"_s,
                                   u"Amain.all"_s,
                                   u"Amain.al$"_s,
                                   u"A.dta"_s,
                                   u"ydata.dtt"_s,
                                   u"meibo.txt"_s};

} // namespace

// Qt Test runs the private slots as tests. A slot with a partner named like it plus _data runs
// once per row that the partner adds, and QFETCH reads the columns back by name and type. The
// class has no fields: a test that needs files makes its own temporary folder, so the tests do not
// depend on their order.
class TestClassSheetCore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dateStamp_data();
    void dateStamp();
    void characterCount_data();
    void characterCount();
    void remarkCountAgainstItsLimit_data();
    void remarkCountAgainstItsLimit();
    void pupilHeaders();
    void editBoxWidthSteps();
    void classRemarkTextHasAll40Entries();

    void savedSetIsExactBytes();
    void secondSaveKeepsBackup();
    void firstSaveLeavesNoBackup();
    void saveCreatesMissingSaveFolder();
    void loadGivesBackTheSheet();
    void repeatedSavesKeepTheRoster();
    void loadCapsRosterAt40Lines();
    void missingPupilFileIsReported();

    void refusedSetNames_data();
    void refusedSetNames();
    void acceptedSetNames_data();
    void acceptedSetNames();
    void namesSharingPupilFiles_data();
    void namesSharingPupilFiles();

    void failedWriteKeepsTheWholeOldSet();
    void readOnlySaveFolder();
    void fullDiskKeepsEveryOldFile();
    void failedSyncOfOneFileKeepsEveryOldFile();
    void syncsRunTogether();
    void replacementFailingHalfWaySaysWhatChanged();
    void linksAreNotWrittenThrough_data();
    void linksAreNotWrittenThrough();
    void linkedSaveFolderIsNotWrittenThrough();
    void tooLongSetNames_data();
    void tooLongSetNames();
    void loadReadsOnlySmallRegularFiles();
    void rosterImportReadsOnlySmallRegularFiles_data();
    void rosterImportReadsOnlySmallRegularFiles();
    void failedClassRemarkWriteKeepsTheLastGoodFile();
    void unreadableOldRemarkFileStopsBeforeBackup();

    void markerFiles_data();
    void markerFiles();
    void lastSavePointer();
    void rosterNames();
    void unmappableCharactersAreNamed();

    void rosterEncodings_data();
    void rosterEncodings();
    void refusedRosterBytes_data();
    void refusedRosterBytes();
    void rosterLineEnds_data();
    void rosterLineEnds();
};

void TestClassSheetCore::dateStamp_data()
{
    // The first row has different values for year, month and day, so swapped fields would show,
    // and it needs zero padding in each place. The year 2000 must give 00 and not 0 or 100.
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("stamp");
    QTest::newRow("5 March 2009") << QDate(2009, 3, 5) << u"(09/03/05)"_s;
    QTest::newRow("end of year") << QDate(2010, 12, 31) << u"(10/12/31)"_s;
    QTest::newRow("year 2000") << QDate(2000, 1, 1) << u"(00/01/01)"_s;
}

void TestClassSheetCore::dateStamp()
{
    QFETCH(QDate, date);
    QFETCH(QString, stamp);
    // The namespace is spelled out because the test slot has the same name: inside the class, a
    // plain dateStamp would find the slot and not the function under test.
    QCOMPARE(kotopal::dateStamp(date), stamp);
}

void TestClassSheetCore::characterCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("count");
    // Half-width characters weigh 0.5 and full-width ones 1, so this row is 0.5 + 0.5 + 1 + 1 = 3.
    // A whole result is written without a decimal part.
    QTest::newRow("two half, two full") << u"abあい"_s << u"3"_s;
    QTest::newRow("one half-width letter") << u"a"_s << u"0.5"_s;
    QTest::newRow("empty") << QString() << u"0"_s;
    QTest::newRow("half-width katakana") << u"ｱｲ"_s << u"1"_s;
    // A break weighs a full 1 and not 0.5: 1 + 1 + 1 = 3. The CR LF row gives the same 3, so the
    // pair has to be taken as a single break.
    QTest::newRow("line break counts one") << u"あ\nい"_s << u"3"_s;
    QTest::newRow("CR LF counts one") << u"あ\r\nい"_s << u"3"_s;
    // 0.5 for the letter, 1 for the break and 1 for the kana give 2.5.
    QTest::newRow("odd with break") << u"a\nあ"_s << u"2.5"_s;
    // Every character a teacher sees counts once, whether code page 932 holds it or not.
    QTest::newRow("emoji counts one") << u"😀あ"_s << u"2"_s;
    // This kanji lies outside the 16-bit range, so a QString holds it as two units. Counting units
    // instead of characters would give 3 here.
    QTest::newRow("𠮷 counts one") << u"𠮷田"_s << u"2"_s;
    QTest::newRow("〜 counts one") << u"1〜2"_s << u"2"_s;
    // 1 + 0.5 + 1 = 2.5: unlike a line break, a tab weighs only half.
    QTest::newRow("tab is half-width") << u"あ\tい"_s << u"2.5"_s;
    // Far beyond 16 bits.
    QTest::newRow("70001 full-width") << QString(70001, u'あ') << u"70001"_s;
    // An odd number of halves, 70001 / 2, has to keep its .5 even at this size.
    QTest::newRow("70001 half-width") << QString(70001, u'a') << u"35000.5"_s;
}

void TestClassSheetCore::characterCount()
{
    QFETCH(QString, text);
    QFETCH(QString, count);
    // Default CountRules take half-width characters as halves; the expected counts in the rows
    // rest on that.
    QCOMPARE(characterCountText(text, CountRules()), count);
}

void TestClassSheetCore::remarkCountAgainstItsLimit_data()
{
    // A row gives the text, the counting rule, the length limit and the box size, then what is
    // shown and how serious it is. Zero for both box columns and box rows means that only the
    // length limit counts.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("halfWidthIsHalf");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<int>("boxColumns");
    QTest::addColumn<int>("boxRows");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("level"); // 0 within, 1 near, 2 over
    const QString kanji = u"字"_s;
    QTest::newRow("empty") << QString() << true << 200 << 0 << 0 << u"0/200"_s
                           << u"0文字／上限200文字"_s << 0;
    QTest::newRow("86 of 200") << kanji.repeated(86) << true << 200 << 0 << 0 << u"86/200"_s
                               << u"86文字／上限200文字"_s << 0;
    // The near level begins at 90 % of the limit, 180 of 200. This row and the next stand on
    // either side of that step.
    QTest::newRow("179 of 200: not yet near") << kanji.repeated(179) << true << 200 << 0 << 0
                                              << u"179/200"_s << u"179文字／上限200文字"_s << 0;
    QTest::newRow("180 of 200: within 10 %") << kanji.repeated(180) << true << 200 << 0 << 0
                                             << u"180/200"_s << u"180文字／上限200文字"_s << 1;
    // A remark of exactly the allowed length is still only near. Over begins with the first half
    // character beyond it, as the following row shows.
    QTest::newRow("200 of 200: at the limit") << kanji.repeated(200) << true << 200 << 0 << 0
                                              << u"200/200"_s << u"200文字／上限200文字"_s << 1;
    QTest::newRow("200.5 of 200: half a character over")
        << kanji.repeated(200) + u'a' << true << 200 << 0 << 0 << u"200.5/200"_s
        << u"200.5文字／上限200文字"_s << 2;
    // The teacher's 半角 rule counts as the check counts: 100 letters are 50 or 100.
    QTest::newRow("letters as half") << u"a"_s.repeated(100) << true << 60 << 0 << 0 << u"50/60"_s
                                     << u"50文字／上限60文字"_s << 0;
    // The same 100 letters as in the row before weigh 100 instead of 50 once halfWidthIsHalf is
    // off, which takes them from within the limit of 60 to over it.
    QTest::newRow("letters as whole") << u"a"_s.repeated(100) << false << 60 << 0 << 0
                                      << u"100/60"_s << u"100文字／上限60文字"_s << 2;
    // A box of 2 lines of 10: 21 characters need a third line though far below 上限.
    QTest::newRow("box: fits") << kanji.repeated(20) << true << 200 << 10 << 2 << u"20/200"_s
                               << u"20文字／上限200文字"_s << 0;
    // The level is the worse of two checks. 21 of 200 is far from the length limit, but 21
    // characters at 10 per line take three lines where the box has two, so the result is over. The
    // badge still shows only the length.
    QTest::newRow("box: one line too many") << kanji.repeated(21) << true << 200 << 10 << 2
                                            << u"21/200"_s << u"21文字／上限200文字"_s << 2;
}

void TestClassSheetCore::remarkCountAgainstItsLimit()
{
    QFETCH(QString, text);
    QFETCH(bool, halfWidthIsHalf);
    QFETCH(int, maxLength);
    QFETCH(int, boxColumns);
    QFETCH(int, boxRows);
    QFETCH(QString, badge);
    QFETCH(QString, description);
    QFETCH(int, level);
    CountRules rules;
    rules.halfWidthIsHalf = halfWidthIsHalf;
    // RemarkLimit is filled by position: length limit, then columns per line, then lines. Swapping
    // the last two would turn the box of 2 lines of 10 into 10 lines of 2.
    const RemarkCount c = countRemark(text, rules, RemarkLimit{maxLength, boxColumns, boxRows});
    QCOMPARE(c.badgeText(), badge);
    QCOMPARE(c.description(), description);
    // The level is compared as a number, so the enumerators have to keep the order within, near,
    // over.
    QCOMPARE(int(c.level), level);
}

void TestClassSheetCore::pupilHeaders()
{
    // The header functions take the pupil's number counted from 1 and a count that is already
    // formatted as text. Without a name the brackets hold one full-width space; with a name they
    // hold the name between two ASCII spaces.
    QCOMPARE(pupilHeaderWithoutName(5, u"0"), u"名簿番号　5番 【　】(文字数： 0)"_s);
    QCOMPARE(pupilHeaderWithName(5, u"山田 花子", u"12.5"),
             u"名簿番号　5番 【 山田 花子 】(文字数： 12.5)"_s);
    // An empty name keeps both ASCII spaces.
    QCOMPARE(pupilHeaderWithName(7, u"", u"3"), u"名簿番号　7番 【  】(文字数： 3)"_s);
    QCOMPARE(pupilHeaderWithoutName(100000, u"70001"),
             u"名簿番号　100000番 【　】(文字数： 70001)"_s);
    QCOMPARE(restingPupilHeader(), u"個人の所見　確認・修正　（各個人の所見枠をクリック）"_s);
    // The caption function takes the row counted from 0, unlike the headers above: row 0 is pupil
    // 1 and row 39 is pupil 40.
    QCOMPARE(pupilCheckCaption(0), u"1番"_s);
    QCOMPARE(pupilCheckCaption(39), u"40番"_s);
}

void TestClassSheetCore::editBoxWidthSteps()
{
    int w = kEditBoxLoadWidth;
    // Three widening steps from the width at load have to end at 700.
    for (int i = 0; i < 3; ++i)
        w = widenedEditBox(w);
    QCOMPARE(w, 700);
    w = kEditBoxLoadWidth;
    int clicks = 0;
    // The loop ends when narrowing returns its argument unchanged, so narrowedEditBox has to stop
    // at a smallest width. If it went on shrinking below 150, this loop would not end there and
    // the click count would be wrong.
    while (narrowedEditBox(w) != w) {
        w = narrowedEditBox(w);
        ++clicks;
    }
    QCOMPARE(w, 150);
    QCOMPARE(clicks, 53);
}

void TestClassSheetCore::classRemarkTextHasAll40Entries()
{
    // Only two of the forty remarks and three of the names are filled in, so most entries test
    // what is written when there is nothing to show.
    QStringList remarks = emptyRemarks();
    remarks[0] = u"よく頑張りました。"_s;
    remarks[39] = u"A\r\nB"_s;
    const QString text = classRemarkText({u"青木"_s, u"井上"_s, u"上田"_s}, remarks);
    // An entry is the number with the name, CR LF, the remark, CR LF and an empty line. An empty
    // remark therefore leaves three CR LF in a row. Pupils past the end of the roster, from the
    // fourth on here, keep their heading with an empty name.
    QVERIFY(text.startsWith(
        u"1番　青木\r\nよく頑張りました。\r\n\r\n2番　井上\r\n\r\n\r\n3番　上田\r\n\r\n\r\n4番　\r\n\r\n\r\n"_s));
    QVERIFY(text.endsWith(u"39番　\r\n\r\n\r\n40番　\r\nA\r\nB\r\n\r\n"_s));
    for (int n = 1; n <= 40; ++n)
        QVERIFY2(text.contains(QString::number(n) + u"番　"_s), qPrintable(QString::number(n)));
    // 17 characters cover the whole header: 9 for the label with its full-width space and colon, 4
    // for the set name and 4 for the two CR LF.
    QCOMPARE(classRemarkFileText(u"3年1組"_s, text).left(17),
             u"所見ファイル名　：3年1組\r\n\r\n"_s);
}

void TestClassSheetCore::savedSetIsExactBytes()
{
    TempAppFolder app;
    // The three rows picked out below cover a remark with a line break inside (row 0), an empty
    // one (row 1) and a plain Japanese one (row 2).
    SheetContent sheet{emptyRemarks(), u"青木 一郎\r\n井上 二郎\r\n上田 三子"_s};
    sheet.remarks[0] = u"A\r\nB"_s;
    sheet.remarks[2] = u"国語の学習に意欲的に取り組みました。"_s;
    QVERIFY(writeRosterScratch(app.path(), sheet.roster).ok());
    // The scratch roster belongs to the folder and not to a set, and it is there before any save
    // has run.
    QCOMPARE(app.read(u"meibo.txt"_s), crlf(sjis(sheet.roster)));

    const Result<SavedSet> saved = saveClassDataSet(app.path(), u"3年1組"_s, sheet);
    QVERIFY2(saved.ok(), qPrintable(saved.message()));

    QCOMPARE(app.read(u"syoken/3年1組0.txt"_s), QByteArray("A\r\nB\r\n"));
    // An empty remark is written as a file holding just CR LF. Skipping it would make a later load
    // report the pupil's file as missing.
    QCOMPARE(app.read(u"syoken/3年1組1.txt"_s), QByteArray("\r\n"));
    QCOMPARE(app.read(u"syoken/3年1組2.txt"_s), crlf(sjis(sheet.remarks[2])));
    for (int row = 3; row < kPupilRows; ++row)
        QCOMPARE(app.read(u"syoken/3年1組%1.txt"_s.arg(row)), QByteArray("\r\n"));
    // Pupil files are numbered by row from 0, so the last one ends in 39.
    QVERIFY(!app.exists(u"syoken/3年1組40.txt"_s));
    QCOMPARE(app.read(u"syoken/3年1組meibo.txt"_s), crlf(sjis(sheet.roster)));

    const QByteArray all = app.read(u"3年1組main.all"_s);
    QVERIFY(all.startsWith(sjis(
        u"所見ファイル名　：3年1組\r\n\r\n1番　青木 一郎\r\nA\r\nB\r\n\r\n2番　井上 二郎\r\n\r\n\r\n3番　上田 三子\r\n"_s)));
    // Pupil 4 has neither a roster line nor a remark, and the entry is still there in full.
    QVERIFY(all.contains(sjis(u"\r\n4番　\r\n\r\n\r\n5番　\r\n"_s)));
    // The (empty) remark of pupil 40, then three CR LF.
    QVERIFY(all.endsWith(sjis(u"\r\n40番　\r\n\r\n\r\n\r\n"_s)));
    // Header line, empty line, then the text exactly as the clipboard gets it.
    QCOMPARE(all, sjis(u"所見ファイル名　：3年1組\r\n\r\n"_s + saved->remarkText + u"\r\n"_s));
    // The copy in syoken holds the same text as the .all file but without the two header lines.
    QCOMPARE(app.read(u"syoken/3年1組main.txt"_s), crlf(sjis(saved->remarkText)));
    // The marker file is named after the set and the pointer file has a fixed name; both hold the
    // set name as one line. After this save they agree, as the set just saved is also the last one
    // saved.
    QCOMPARE(app.read(u"3年1組.dta"_s), crlf(sjis(u"3年1組"_s)));
    QCOMPARE(app.read(u"ydata.dtt"_s), crlf(sjis(u"3年1組"_s)));
    // There was no earlier class remark file, so there was nothing to keep as a backup.
    QVERIFY(!app.exists(u"3年1組main.al$"_s));
}

void TestClassSheetCore::secondSaveKeepsBackup()
{
    TempAppFolder app;
    SheetContent sheet{emptyRemarks(), u"青木"_s};
    sheet.remarks[4] = u"一回目"_s;
    QVERIFY(writeRosterScratch(app.path(), sheet.roster).ok());
    QVERIFY(saveClassDataSet(app.path(), u"A"_s, sheet).ok());
    // The bytes are taken before the next save, because that save has to move exactly these into
    // the backup.
    const QByteArray first = app.read(u"Amain.all"_s);

    sheet.remarks[4] = u"二回目"_s;
    QVERIFY(saveClassDataSet(app.path(), u"A"_s, sheet).ok());
    // The backup is a byte for byte copy of the previous class remark file, while the pupil files
    // are replaced and get no backup.
    QCOMPARE(app.read(u"Amain.al$"_s), first);
    QVERIFY(app.read(u"Amain.all"_s).contains(sjis(u"二回目"_s)));
    QCOMPARE(app.read(u"syoken/A4.txt"_s), crlf(sjis(u"二回目"_s)));

    // A third save: the backup now holds the second.
    const QByteArray second = app.read(u"Amain.all"_s);
    sheet.remarks[4] = u"三回目"_s;
    QVERIFY(saveClassDataSet(app.path(), u"A"_s, sheet).ok());
    QCOMPARE(app.read(u"Amain.al$"_s), second);
}

void TestClassSheetCore::firstSaveLeavesNoBackup()
{
    TempAppFolder app;
    // A backup left from before, without its class remark file.
    QVERIFY(app.write(u"Bmain.al$"_s, "old"));
    // With no Bmain.all to back up, the save also removes the stale Bmain.al$. Left there, it
    // would look like the state before this save, which it is not.
    QVERIFY(saveClassDataSet(app.path(), u"B"_s, SheetContent{emptyRemarks(), u"x"_s}).ok());
    QVERIFY(app.exists(u"Bmain.all"_s));
    QVERIFY(!app.exists(u"Bmain.al$"_s));
}

void TestClassSheetCore::saveCreatesMissingSaveFolder()
{
    TempAppFolder app;
    // The folder helper supplies syoken, so it has to be taken away here for the save to find it
    // missing.
    QVERIFY(QDir(app.file(u"syoken"_s)).removeRecursively());
    const Result<SavedSet> saved =
        saveClassDataSet(app.path(), u"A"_s, SheetContent{emptyRemarks(), QString()});
    QVERIFY2(saved.ok(), qPrintable(saved.message()));
    QCOMPARE(app.read(u"syoken/A0.txt"_s), QByteArray("\r\n"));
}

void TestClassSheetCore::loadGivesBackTheSheet()
{
    TempAppFolder app;
    // The texts are chosen for their line breaks: one inside, an empty line in front, empty lines
    // at the end and a roster that ends in a break. A load that trimmed its input would lose some
    // of these.
    SheetContent sheet{emptyRemarks(), u"青木\r\n井上\r\n上田\r\n"_s};
    sheet.remarks[0] = u"一行目\r\n二行目"_s;
    sheet.remarks[1] = u"\r\n前に空行"_s;
    sheet.remarks[2] = u"後ろに空行\r\n\r\n"_s;
    sheet.remarks[16] = u"(09/03/05)よく頑張りました。"_s;
    QVERIFY(saveClassDataSet(app.path(), u"A"_s, sheet).ok());

    const Result<LoadedSet> loaded = loadClassDataSet(app.path(), u"A"_s);
    QVERIFY(loaded.ok());
    QVERIFY(loaded->rosterFound);
    QVERIFY(loaded->missingRows.isEmpty());
    QVERIFY(loaded->problemMessage().isEmpty());
    // The save adds one CR LF per file and the load takes exactly one away. Row 2 ends in two
    // breaks, is stored with three and comes back with two.
    QCOMPARE(loaded->sheet.remarks, sheet.remarks);
    QCOMPARE(loaded->sheet.roster, sheet.roster);
}

void TestClassSheetCore::repeatedSavesKeepTheRoster()
{
    TempAppFolder app;
    // A pasted roster usually ends with a line break.
    const SheetContent sheet{emptyRemarks(), u"青木\r\n井上\r\n上田\r\n"_s};
    SheetContent current = sheet;
    // Each round saves what the previous round loaded. If the load left the added CR LF in place,
    // the roster would grow by one empty line a round, three by the end.
    for (int round = 0; round < 3; ++round) {
        QVERIFY(saveClassDataSet(app.path(), u"A"_s, current).ok());
        current = loadClassDataSet(app.path(), u"A"_s).value().sheet;
    }
    QCOMPARE(current.roster, sheet.roster);
    // After three rounds the file still has just the roster's own final break plus the one the
    // save adds.
    QCOMPARE(app.read(u"syoken/Ameibo.txt"_s), sjis(u"青木\r\n井上\r\n上田\r\n\r\n"_s));
}

void TestClassSheetCore::loadCapsRosterAt40Lines()
{
    TempAppFolder app;
    QVERIFY(saveClassDataSet(app.path(), u"A"_s, SheetContent{emptyRemarks(), QString()}).ok());
    QByteArray roster;
    // The roster file is written by hand with 45 lines, five more than there are pupils, since the
    // aim is the limit on loading and not what a save produces.
    for (int i = 1; i <= 45; ++i)
        roster += "name" + QByteArray::number(i) + "\r\n";
    QVERIFY(app.write(u"syoken/Ameibo.txt"_s, roster));
    // The expected text keeps the CR LF after the fortieth name, so the cut falls behind that line
    // end and not in front of it.
    QString first40;
    for (int i = 1; i <= 40; ++i)
        first40 += u"name%1\r\n"_s.arg(i);
    QCOMPARE(loadClassDataSet(app.path(), u"A"_s).value().sheet.roster, first40);

    // A full class whose roster ends with a line break comes back as it was.
    QVERIFY(saveClassDataSet(app.path(), u"A"_s, SheetContent{emptyRemarks(), first40}).ok());
    // On disk this roster is forty lines followed by an empty one, because of the added CR LF. The
    // limit of forty must not cost the roster its own last line break.
    QCOMPARE(loadClassDataSet(app.path(), u"A"_s).value().sheet.roster, first40);

    // Without a set roster file the roster stays empty and that is no problem.
    QVERIFY(QFile::remove(app.file(u"syoken/Ameibo.txt"_s)));
    const Result<LoadedSet> none = loadClassDataSet(app.path(), u"A"_s);
    QVERIFY(none.ok());
    // The roster file is optional: its absence shows only in rosterFound, while a missing pupil
    // file is reported to the user.
    QVERIFY(!none->rosterFound);
    QVERIFY(none->sheet.roster.isEmpty());
    QVERIFY(none->problemMessage().isEmpty());
}

void TestClassSheetCore::missingPupilFileIsReported()
{
    TempAppFolder app;
    SheetContent sheet{emptyRemarks(), u"x"_s};
    for (int row = 0; row < kPupilRows; ++row)
        sheet.remarks[row] = u"所見%1"_s.arg(row + 1);
    QVERIFY(saveClassDataSet(app.path(), u"A"_s, sheet).ok());
    QVERIFY(QFile::remove(app.file(u"syoken/A16.txt"_s)));
    QVERIFY(QFile::remove(app.file(u"syoken/A39.txt"_s)));

    const Result<LoadedSet> loaded = loadClassDataSet(app.path(), u"A"_s);
    QVERIFY(loaded.ok());
    // missingRows counts from 0, but the message below counts pupils from 1, so rows 16 and 39
    // appear there as 17番 and 40番.
    QCOMPARE(loaded->missingRows, (QList<int>{16, 39}));
    // A gap keeps its place as an empty remark. Rows 15 and 17 below show that the neighbours have
    // not moved up, which would give remarks to the wrong pupils.
    QCOMPARE(loaded->sheet.remarks.size(), kPupilRows);
    QVERIFY(loaded->sheet.remarks[16].isEmpty());
    QVERIFY(loaded->sheet.remarks[39].isEmpty());
    QCOMPARE(loaded->sheet.remarks[15], u"所見16"_s);
    QCOMPARE(loaded->sheet.remarks[17], u"所見18"_s);
    const QString msg = loaded->problemMessage();
    QVERIFY(msg.contains(u"17番、40番"_s));
    QVERIFY(msg.contains(u"見つからなかった"_s));
}

void TestClassSheetCore::refusedSetNames_data()
{
    // A set name becomes the first part of several file names, such as the name plus 0.txt or
    // .dta. It must therefore not hold path separators, characters that Windows forbids or control
    // characters, or it could lead out of the folder or fail to be written.
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString();
    QTest::newRow("slash") << u"../etc"_s;
    QTest::newRow("backslash") << u"a\\b"_s;
    QTest::newRow("colon") << u"C:x"_s;
    QTest::newRow("asterisk") << u"a*"_s;
    QTest::newRow("question mark") << u"a?"_s;
    QTest::newRow("quote") << u"a\"b"_s;
    QTest::newRow("less") << u"a<b"_s;
    QTest::newRow("greater") << u"a>b"_s;
    QTest::newRow("bar") << u"a|b"_s;
    QTest::newRow("tab") << u"a\tb"_s;
    QTest::newRow("line break") << u"a\nb"_s;
    QTest::newRow("dot") << u"."_s;
    QTest::newRow("dot dot") << u".."_s;
    QTest::newRow("leading space") << u" 3年"_s;
    // Windows drops spaces and dots at the end of a file name, so two different set names could
    // end up as one.
    QTest::newRow("trailing space") << u"3年 "_s;
    QTest::newRow("leading dot") << u".3年"_s;
    QTest::newRow("trailing dot") << u"3年."_s;
    // Device names are reserved on Windows in any letter case and with any extension, so the
    // marker file CON.dta would be as impossible as CON itself.
    QTest::newRow("CON") << u"CON"_s;
    QTest::newRow("con") << u"con"_s;
    QTest::newRow("Nul") << u"Nul"_s;
    QTest::newRow("PRN") << u"PRN"_s;
    QTest::newRow("AUX") << u"AUX"_s;
    QTest::newRow("COM1") << u"COM1"_s;
    QTest::newRow("LPT9") << u"LPT9"_s;
    QTest::newRow("CON with extension") << u"CON.1"_s;
    // Pupil 2 of the set COM would be COM1.txt.
    QTest::newRow("COM") << u"COM"_s;
    // The same holds for lpt: its second pupil file would be lpt1.txt, in lower case too.
    QTest::newRow("lpt") << u"lpt"_s;
    // The set name is also written into files encoded in code page 932, so a character outside
    // that code page could not be read back from them.
    QTest::newRow("not in code page 932") << u"😀組"_s;
}

void TestClassSheetCore::refusedSetNames()
{
    QFETCH(QString, name);
    // A returned text is the reason for refusing; no value means the name may be used.
    QVERIFY(setNameProblem(name).has_value());
}

void TestClassSheetCore::acceptedSetNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("class") << u"3年1組"_s;
    QTest::newRow("latin") << u"A"_s;
    // Dots and spaces are refused only at the two ends of a name, not inside it.
    QTest::newRow("inner dot and space") << u"R6. 2学期"_s;
    QTest::newRow("full-width space inside") << u"3年　1組"_s;
    // The check must not refuse more than the reserved names. COM0 gives pupil files COM00.txt to
    // COM039.txt, and CONSOLE merely begins like a device name.
    QTest::newRow("COM0") << u"COM0"_s;
    QTest::newRow("CONSOLE") << u"CONSOLE"_s;
    QTest::newRow("full-width slash") << u"3年／1組"_s;
}

void TestClassSheetCore::acceptedSetNames()
{
    QFETCH(QString, name);
    QCOMPARE(setNameProblem(name), std::nullopt);
}

void TestClassSheetCore::namesSharingPupilFiles_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    // Set A owns A0.txt to A39.txt. A1 plus row 0 gives A10.txt, which already holds the remark of
    // A's pupil 11, so saving A1 would overwrite it.
    QTest::newRow("A then A1 (A10.txt)") << u"A"_s << u"A1"_s << true;
    QTest::newRow("A then A3 (A30.txt)") << u"A"_s << u"A3"_s << true;
    // The clash is the same in the other order, so the check has to look at existing names that
    // are longer than the new one as well as shorter ones.
    QTest::newRow("A1 then A") << u"A1"_s << u"A"_s << true;
    // A4 starts at A40.txt, just past A's last file, A39.txt. A12 starts at A120.txt and is clear
    // of A in the same way.
    QTest::newRow("A then A4 (A40 is no pupil)") << u"A"_s << u"A4"_s << false;
    QTest::newRow("A then A12") << u"A"_s << u"A12"_s << false;
    QTest::newRow("A then B") << u"A"_s << u"B"_s << false;
    // Saving a set again under its own name is the normal case and must not count as a clash with
    // itself.
    QTest::newRow("A again") << u"A"_s << u"A"_s << false;
}

void TestClassSheetCore::namesSharingPupilFiles()
{
    QFETCH(QString, existing);
    QFETCH(QString, name);
    QFETCH(bool, refused);
    TempAppFolder app;
    // The collision check compares with the sets present in the folder, so the existing one has to
    // be saved first.
    QVERIFY(saveClassDataSet(app.path(), existing, SheetContent{emptyRemarks(), QString()}).ok());
    const std::optional<QString> msg = setNameCollision(app.path(), name);
    QCOMPARE(msg.has_value(), refused);
    // The message has to name the set that is in the way, in Japanese quotation marks.
    if (refused)
        QVERIFY2(msg->contains(u"「"_s + existing + u"」"_s), qPrintable(*msg));
}

void TestClassSheetCore::failedWriteKeepsTheWholeOldSet()
{
    TempAppFolder app;
    SheetContent sheet{emptyRemarks(), u"青木"_s};
    sheet.remarks[0] = u"一回目"_s;
    sheet.remarks[9] = u"一回目"_s;
    QVERIFY(writeRosterScratch(app.path(), sheet.roster).ok());
    QVERIFY(saveClassDataSet(app.path(), u"A"_s, sheet).ok());
    const QByteArray all = app.read(u"Amain.all"_s);

    // A folder where pupil 6's file should go: that write cannot succeed.
    QVERIFY(QFile::remove(app.file(u"syoken/A5.txt"_s)));
    QVERIFY(QDir(app.file(u"syoken"_s)).mkdir(u"A5.txt"_s));
    // Rows 0 and 9 lie on either side of the blocked row 5. Both have to keep the old text, which
    // rules out a save that replaces files one by one until something fails.
    sheet.remarks[0] = u"二回目"_s;
    sheet.remarks[9] = u"二回目"_s;
    const Result<SavedSet> saved = saveClassDataSet(app.path(), u"A"_s, sheet);
    QVERIFY(!saved.ok());
    // The error names the file as the user knows it, not the temporary file that stands in for it
    // during the save.
    QCOMPARE(saved.error().path, app.file(u"syoken/A5.txt"_s));
    QVERIFY(saved.message().contains(displayPath(app.file(u"syoken/A5.txt"_s))));
    QVERIFY(saved.message().contains(u"書き込めませんでした"_s));
    // Not one file of the set was replaced, before the failing one or after it.
    QCOMPARE(app.read(u"syoken/A0.txt"_s), crlf(sjis(u"一回目"_s)));
    QCOMPARE(app.read(u"syoken/A9.txt"_s), crlf(sjis(u"一回目"_s)));
    QCOMPARE(app.read(u"Amain.all"_s), all);
    // The set had been saved only once, so a backup here could only come from the failed save.
    QVERIFY(!app.exists(u"Amain.al$"_s));
    // And no temporary file is left behind.
    QCOMPARE(
        QDir(app.file(u"syoken"_s)).entryList(QDir::Files | QDir::Hidden).filter(u".kotopal"_s),
        QStringList());
    // Both folders are searched, since a save writes into syoken and into the folder above it.
    // Hidden is needed to see names that begin with a dot.
    QCOMPARE(QDir(app.path()).entryList(QDir::Files | QDir::Hidden).filter(u".kotopal"_s),
             QStringList());
}

void TestClassSheetCore::readOnlySaveFolder()
{
    TempAppFolder app;
    QVERIFY(app.write(u"syoken/A0.txt"_s, "old\r\n"));
    SheetContent sheet{emptyRemarks(), u"青木"_s};
    sheet.remarks[0] = u"新しい"_s;
    // The result lives outside the block so that it can be examined after the lock object is gone.
    // The optional lets it be declared before there is a result.
    std::optional<Result<SavedSet>> saved;
    {
        test::ReadOnlyFolder locked(app.file(u"syoken"_s));
        // Some accounts, root on Linux for one, can write in spite of the permission bits; the
        // case cannot be set up then.
        if (!locked.ok)
            QSKIP("this system lets the test write into a read-only folder");
        saved = saveClassDataSet(app.path(), u"A"_s, sheet);
    }
    QVERIFY(!saved->ok());
    QVERIFY(saved->message().contains(u"A0.txt"_s));
    QCOMPARE(app.read(u"syoken/A0.txt"_s), QByteArray("old\r\n"));
    // The folder above syoken was not locked, so these files could have been written. They are
    // absent because one failure stops the whole set.
    QVERIFY(!app.exists(u"Amain.all"_s));
    QVERIFY(!app.exists(u"A.dta"_s));
    QVERIFY(!app.exists(u"ydata.dtt"_s));
}

void TestClassSheetCore::fullDiskKeepsEveryOldFile()
{
    test::FullDisk disk;
    if (!disk.usable())
        QSKIP("no temporary folder");
    QVERIFY(QDir().mkpath(disk.file(u"syoken"_s)));
    const SheetContent sheet = savedTwice(disk.path());
    QVERIFY(!sheet.remarks.isEmpty());
    const QMap<QString, QByteArray> before = snapshot(disk.path());
    for (const QString &file : kEveryKindOfFile)
        QVERIFY2(before.contains(file), qPrintable(file));

    // Room for a few files only, so that the save fails part of the way through.
    {
        // The order matters: the 16 KB are taken first, then the rest of the disk is filled, then
        // the 16 KB are freed. Without the spare file the save would find no room at all and fail
        // at its very first write.
        QFile spare(disk.file(u"spare.bin"_s));
        QVERIFY(spare.open(QIODevice::WriteOnly));
        QCOMPARE(spare.write(QByteArray(16 * 1024, 's')), 16 * 1024);
    }
    disk.fill();
    QVERIFY(QFile::remove(disk.file(u"spare.bin"_s)));
    const Result<SavedSet> saved = saveClassDataSet(disk.path(), u"A"_s, sheet);
    // The space is given back before the checks, which themselves read the folder again.
    disk.release();
    QVERIFY(!saved.ok());
    QCOMPARE(saved.error().code, ErrorCode::WriteFailed);
    const QString msg = saveFailedMessage(saved.error());
    QVERIFY2(msg.contains(displayPath(saved.error().path)), qPrintable(msg));
    QVERIFY2(saved.error().path.startsWith(disk.path()), qPrintable(saved.error().path));
    // The words about free space are asked for only where a real file system ran full.
    if (disk.isRealFileSystem())
        QVERIFY2(msg.contains(u"ディスクの空き容量が足りません"_s), qPrintable(msg));
    QVERIFY(msg.contains(u"全データの保存は完了していません"_s));
    // The failure text must not also contain the words that announce a finished save.
    QVERIFY(!msg.contains(u"保存が完了しました"_s));
    // Byte for byte the folder as it was: no file replaced, cut or left behind.
    QCOMPARE(snapshot(disk.path()), before);
}

void TestClassSheetCore::failedSyncOfOneFileKeepsEveryOldFile()
{
    TempAppFolder app;
    const SheetContent sheet = savedTwice(app.path());
    const QMap<QString, QByteArray> before = snapshot(app.path());
    const QString failing = app.file(u"syoken/A20.txt"_s);

    FileSetOptions options;
    // The hook can be called from several threads at once, so the counter has to be atomic.
    std::atomic<int> syncs{0};
    // The hook takes the place of the real sync of one file. It gets the open handle and the path
    // the file will finally have, which lets it pick out a single pupil. Its result is 0 or the
    // system's own error number.
    options.sync = [&](native::FileHandle fd, const QString &target) {
        ++syncs;
        if (target == failing)
#ifdef _WIN32
            return int(ERROR_CRC); // the system's error codes, not errno, on Windows
#else
            return EIO;
#endif
        return native::syncData(fd);
    };
    const Result<SavedSet> saved = saveClassDataSet(app.path(), u"A"_s, sheet, options);
    QVERIFY(!saved.ok());
    QCOMPARE(saved.error().path, failing);
    // Every file of the set is written and synced before any replaces its old one.
    QCOMPARE(syncs.load(), kPupilRows + 6);
    const QString msg = saveFailedMessage(saved.error());
    QVERIFY2(msg.contains(displayPath(failing)), qPrintable(msg));
    QVERIFY(msg.contains(u"ディスクの読み書きでエラーが起きました"_s));
    QCOMPARE(snapshot(app.path()), before);

    // Without the failure the same save goes through.
    QVERIFY(saveClassDataSet(app.path(), u"A"_s, sheet).ok());
    QCOMPARE(app.read(u"syoken/A20.txt"_s), crlf(sjis(sheet.remarks[20])));
}

void TestClassSheetCore::syncsRunTogether()
{
    TempAppFolder app;
    const SheetContent sheet = savedTwice(app.path());
    // Each sync waits until every file of the set has reached its sync: one after another,
    // the first would wait for good (the test gives up after 10 s and fails).
    const int files =
        kPupilRows + 6; // pupils, set roster, backup, remark file, copy, marker, pointer
    // Both variables are shared by the threads that run the hook, hence atomic.
    std::atomic<int> arrived{0};
    std::atomic<bool> gaveUp{false};
    FileSetOptions options;
    // The hook works as a barrier: each call reports its arrival and then holds its thread until
    // all 46 are there. A save that used fewer threads than files would stay below that number and
    // run into the time limit.
    options.sync = [&](native::FileHandle fd, const QString &) {
        ++arrived;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (arrived.load() < files) {
            if (std::chrono::steady_clock::now() > until) {
                gaveUp = true;
                // The error ends the save instead of hanging the test, and gaveUp records that the
                // barrier was the reason.
                return ETIMEDOUT;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return native::syncData(fd);
    };
    QVERIFY(saveClassDataSet(app.path(), u"A"_s, sheet, options).ok());
    QVERIFY(!gaveUp.load());
    QCOMPARE(app.read(u"syoken/A39.txt"_s), crlf(sjis(sheet.remarks[39])));
}

void TestClassSheetCore::replacementFailingHalfWaySaysWhatChanged()
{
    TempAppFolder app;
    const SheetContent sheet = savedTwice(app.path());
    const QString pointer = app.file(u"ydata.dtt"_s);
    // While the files are synced, something else puts a folder where the pointer goes: its
    // rename, the last one, fails after the others have replaced their files.
    FileSetOptions options;
    // The old pointer has to be removed before a folder can take its name. A rename cannot put a
    // file over a folder, so this step fails although the pointer's own data was written and
    // synced without trouble.
    options.sync = [&](native::FileHandle fd, const QString &target) {
        if (target == pointer) {
            QFile::remove(pointer);
            QDir().mkdir(pointer);
        }
        return native::syncData(fd);
    };
    const Result<SavedSet> saved = saveClassDataSet(app.path(), u"A"_s, sheet, options);
    QVERIFY(!saved.ok());
    const QString msg = saveFailedMessage(saved.error());
    QVERIFY2(msg.contains(displayPath(pointer)), qPrintable(msg));
    // Here the old set is no longer whole, so the message has to list the files already replaced,
    // from the first pupil file to the marker.
    QVERIFY2(msg.contains(u"A.dta"_s) && msg.contains(u"A0.txt"_s), qPrintable(msg));
    // Neither of the two phrases for an untouched folder may appear, as they would now be untrue.
    QVERIFY2(!msg.contains(u"元のファイルは変更されていません"_s), qPrintable(msg));
    QVERIFY(!msg.contains(u"どのファイルも元のまま"_s));
    QCOMPARE(app.read(u"syoken/A0.txt"_s), crlf(sjis(sheet.remarks[0])));
    // The rest waits under its journal; once the way is clear, it is completed.
    QVERIFY(completeInterruptedSave(app.path()).has_value());
    // The load still succeeds in this state and flags it, so that a caller can tell the user.
    QVERIFY(loadClassDataSet(app.path(), u"A"_s)->interruptedSave);
    QVERIFY(QDir(app.path()).rmdir(u"ydata.dtt"_s));
    // No value means that nothing is left to complete. The sheet is not passed in again: what was
    // missing comes from the files the save left behind.
    QCOMPARE(completeInterruptedSave(app.path()), std::nullopt);
    QCOMPARE(app.read(u"ydata.dtt"_s), QByteArray("A\r\n"));
    QVERIFY(!loadClassDataSet(app.path(), u"A"_s)->interruptedSave);
    // The completed save clears away its journal and temporary files, in the same way as an
    // undisturbed one.
    QCOMPARE(QDir(app.path()).entryList(QDir::Files | QDir::Hidden).filter(u".kotopal"_s),
             QStringList());
}

void TestClassSheetCore::linksAreNotWrittenThrough_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("dangling");
    // One row for each kind of file that a save replaces, as a check for links could easily miss
    // one of them.
    QTest::newRow("pupil file") << u"syoken/A7.txt"_s << false;
    QTest::newRow("set roster file") << u"syoken/Ameibo.txt"_s << false;
    QTest::newRow("class remark file") << u"Amain.all"_s << false;
    QTest::newRow("class remark backup") << u"Amain.al$"_s << false;
    QTest::newRow("marker file") << u"A.dta"_s << false;
    QTest::newRow("last-save pointer") << u"ydata.dtt"_s << false;
    // A dangling link is a case of its own: a plain test for existence says there is no file, and
    // writing through the link would create one at its far end.
    QTest::newRow("dangling pupil file") << u"syoken/A7.txt"_s << true;
    QTest::newRow("dangling marker file") << u"A.dta"_s << true;
}

void TestClassSheetCore::linksAreNotWrittenThrough()
{
    QFETCH(QString, link);
    QFETCH(bool, dangling);
    TempAppFolder app;
    QTemporaryDir outside;
    const SheetContent sheet = savedTwice(app.path());
    const QString target = outside.filePath(u"elsewhere.txt"_s);
    if (!dangling) {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("outside\r\n");
    }
    // A link cannot be made over an existing file, so the file of the set goes first.
    QFile::remove(app.file(link));
    KOTOPAL_MAKE_SYMLINK(target, app.file(link));
    // The snapshot is taken with the link in place. Reading the link gives the bytes of its
    // target, so the comparison after the save covers the outside file too; a dangling link is
    // entered as unreadable.
    const QMap<QString, QByteArray> before = snapshot(app.path());

    const Result<SavedSet> saved = saveClassDataSet(app.path(), u"A"_s, sheet);
    QVERIFY(!saved.ok());
    QCOMPARE(saved.error().code, ErrorCode::SymbolicLink);
    QCOMPARE(saved.error().path, app.file(link));
    const QString msg = saveFailedMessage(saved.error());
    QVERIFY2(msg.contains(app.file(link)) && msg.contains(u"シンボリックリンク"_s),
             qPrintable(msg));
    QCOMPARE(snapshot(app.path()), before);
    // For a dangling link, proof is that nothing was created at the far end. Otherwise the target
    // still has its 9 bytes: 7 for the word and 2 for CR LF.
    if (dangling)
        QVERIFY(!QFileInfo::exists(target));
    else
        QCOMPARE(QFileInfo(target).size(), qint64(9));

    // The small files written outside a save refuse links the same way.
    KOTOPAL_MAKE_SYMLINK(target, app.file(u"meibo.txt.link"_s));
    // QFile::rename does not replace an existing file, so meibo.txt has to go before the link can
    // take its name.
    QFile::remove(app.file(u"meibo.txt"_s));
    QVERIFY(QFile::rename(app.file(u"meibo.txt.link"_s), app.file(u"meibo.txt"_s)));
    QCOMPARE(writeRosterScratch(app.path(), u"x"_s).error().code, ErrorCode::SymbolicLink);
    // Only in the row where the pointer itself was made a link does the single pointer write meet
    // one.
    if (link == u"ydata.dtt"_s)
        QCOMPARE(writeLastSavePointer(app.path(), u"A"_s).error().code, ErrorCode::SymbolicLink);
}

// syoken/ replaced by a link to a folder elsewhere: the save refuses it, naming the folder, and
// the files the link leads to stay as they were.
void TestClassSheetCore::linkedSaveFolderIsNotWrittenThrough()
{
#ifdef Q_OS_WIN
    QSKIP("QFile::link makes shortcuts (.lnk), not links, on Windows");
#else
    TempAppFolder app;
    QTemporaryDir outside;
    const SheetContent sheet = savedTwice(app.path());
    const QString moved = outside.filePath(u"syoken"_s);
    // The folder moves away with its files, and the link then makes the same files reachable under
    // the old path. Paths such as syoken/A0.txt still work, so only a look at the folder itself
    // can tell.
    QVERIFY(QDir().rename(app.file(u"syoken"_s), moved));
    QVERIFY(QFile::link(moved, app.file(u"syoken"_s)));
    // The snapshot is taken at the real place, because the walk through a folder does not enter
    // links to folders.
    const QMap<QString, QByteArray> before = snapshot(moved);

    const Result<SavedSet> saved = saveClassDataSet(app.path(), u"A"_s, sheet);
    QVERIFY(!saved.ok());
    QCOMPARE(saved.error().code, ErrorCode::SymbolicLink);
    const QString msg = saveFailedMessage(saved.error());
    QVERIFY2(msg.contains(app.file(u"syoken"_s)), qPrintable(msg));
    QCOMPARE(snapshot(moved), before);
#endif
}

void TestClassSheetCore::tooLongSetNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    // The longest file of a set is S + "meibo.txt"; names are 255 bytes at most (UTF-8 on
    // disk, three bytes a kanji).
    QTest::newRow("250 ASCII") << QString(250, u'a') << true;
    // "meibo.txt" takes 9 bytes, which leaves 255 - 9 = 246 for the set name. 247 gives 256 bytes,
    // one too many.
    QTest::newRow("247 ASCII") << QString(247, u'a') << true;
    QTest::newRow("246 ASCII") << QString(246, u'a') << false;
    // 85 kanji are exactly 255 bytes, so the bare name would still fit. With the 9 bytes added it
    // is 264, so the check has to measure the longest file name and not the set name.
    QTest::newRow("85 kanji") << QString(85, u'組') << true;
    QTest::newRow("83 kanji") << QString(83, u'組') << true;
    // 82 kanji are 246 bytes and just fit; 83 are 249, and 249 + 9 = 258 does not.
    QTest::newRow("82 kanji") << QString(82, u'組') << false;
}

void TestClassSheetCore::tooLongSetNames()
{
    QFETCH(QString, name);
    QFETCH(bool, refused);
    if (name.front() == u'組')
        KOTOPAL_LINUX_ONLY("NTFS counts a name in UTF-16 units, not in UTF-8 bytes");
    TempAppFolder app;
    const std::optional<QString> problem = setNameLengthProblem(app.path(), name);
    QCOMPARE(problem.has_value(), refused);
    const Result<SavedSet> saved =
        saveClassDataSet(app.path(), name, SheetContent{emptyRemarks(), u"青木"_s});
    // The separate check and the save have to agree: what one refuses the other must not write.
    QCOMPARE(saved.ok(), !refused);
    if (refused) {
        QVERIFY2(problem->contains(u"ファイル名が長すぎます"_s), qPrintable(*problem));
        QVERIFY(problem->contains(u"246 文字"_s));
        QVERIFY(problem->contains(u"82 文字"_s));
        QCOMPARE(saved.error().code, ErrorCode::InvalidName);
        // Refused before anything was written: no orphan pupil files.
        QVERIFY(QDir(app.file(u"syoken"_s)).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QVERIFY(QDir(app.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    } else {
        // At 246 bytes the roster file uses up the whole 255. Temporary names must therefore not
        // be made by adding to the final name, or this save would fail.
        QVERIFY(app.exists(u"syoken/"_s + name + u"meibo.txt"_s));
    }
}

void TestClassSheetCore::loadReadsOnlySmallRegularFiles()
{
    TempAppFolder app;
    SheetContent sheet{emptyRemarks(), u"青木"_s};
    for (int row = 0; row < kPupilRows; ++row)
        sheet.remarks[row] = u"所見%1"_s.arg(row + 1);
    QVERIFY(saveClassDataSet(app.path(), u"A"_s, sheet).ok());
    // Pupil 3 a pipe no one writes to, pupil 4 the endless /dev/zero, pupil 5 a file
    // larger than any remark, pupil 6 a folder.
    KOTOPAL_LINUX_ONLY("a FIFO and /dev/zero stand for the kinds of file that are no file");
    QVERIFY(QFile::remove(app.file(u"syoken/A2.txt"_s)));
    // Opening a pipe for reading normally waits for a writer, so the load has to look at the kind
    // of file without blocking, or it would hang here.
    KOTOPAL_MAKE_FIFO(app.file(u"syoken/A2.txt"_s));
    QVERIFY(QFile::remove(app.file(u"syoken/A3.txt"_s)));
    // Reading this device does not come to an end, so reading until the end of the file would use
    // up memory.
    QVERIFY(QFile::link(u"/dev/zero"_s, app.file(u"syoken/A3.txt"_s)));
    // One byte beyond the limit is the smallest file that has to be refused.
    QVERIFY(app.write(u"syoken/A4.txt"_s, QByteArray(kPupilFileLimit + 1, 'a')));
    QVERIFY(QFile::remove(app.file(u"syoken/A5.txt"_s)));
    QVERIFY(QDir(app.file(u"syoken"_s)).mkdir(u"A5.txt"_s));

    const Result<LoadedSet> loaded = loadClassDataSet(app.path(), u"A"_s);
    QVERIFY(loaded.ok());
    // Files that are there but cannot be used are listed apart from missing ones, each with its
    // row and the reason, and the load as a whole still succeeds.
    QCOMPARE(loaded->unreadableRows.size(), 4);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(loaded->unreadableRows[i].first, 2 + i);
        QVERIFY(loaded->sheet.remarks[2 + i].isEmpty());
    }
    // The rows directly before and after the four bad ones load as usual.
    QCOMPARE(loaded->sheet.remarks[1], u"所見2"_s);
    QCOMPARE(loaded->sheet.remarks[6], u"所見7"_s);
    const QString msg = loaded->problemMessage();
    QVERIFY2(msg.contains(u"3番"_s) && msg.contains(u"6番"_s), qPrintable(msg));
    QVERIFY2(msg.contains(u"大きすぎます"_s), qPrintable(msg));
    QVERIFY2(msg.contains(u"通常のファイルではありません"_s), qPrintable(msg));

    // A marker file that is a pipe is refused at once as well.
    KOTOPAL_MAKE_FIFO(app.file(u"B.dta"_s));
    QCOMPARE(readMarkerFile(app.file(u"B.dta"_s)).error().code, ErrorCode::NotRegularFile);

    // A set whose files are all gone is not loaded at all.
    const Result<LoadedSet> gone = loadClassDataSet(app.path(), u"C"_s);
    // Single missing files are tolerated, but a name with no files at all is an error. Otherwise a
    // mistyped name would open as an empty class.
    QVERIFY(!gone.ok());
    QCOMPARE(gone.error().code, ErrorCode::NotFound);
}

void TestClassSheetCore::rosterImportReadsOnlySmallRegularFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("words");
    // The error code travels as an int, a type that Qt Test can store in a column without further
    // registration.
    QTest::newRow("pipe") << u"fifo"_s << int(ErrorCode::NotRegularFile)
                          << u"通常のファイルではありません"_s;
    QTest::newRow("/dev/zero") << u"zero"_s << int(ErrorCode::NotRegularFile)
                               << u"通常のファイルではありません"_s;
    QTest::newRow("folder") << u"folder"_s << int(ErrorCode::NotRegularFile) << u"フォルダーです"_s;
    // 300 KB are 307200 bytes, against a limit of 262144 for 256 KB.
    QTest::newRow("300 KB") << u"large"_s << int(ErrorCode::TooLarge)
                            << u"名簿のファイルとしては大きすぎます（256 KB までです）"_s;
}

void TestClassSheetCore::rosterImportReadsOnlySmallRegularFiles()
{
    QFETCH(QString, kind);
    QFETCH(int, code);
    QFETCH(QString, words);
    TempAppFolder app;
    const QString path = app.file(u"roster.txt"_s);
    if (kind == u"fifo"_s) {
        KOTOPAL_MAKE_FIFO(path);
    } else if (kind == u"zero"_s) {
        KOTOPAL_LINUX_ONLY("Windows has no /dev/zero");
        QVERIFY(QFile::link(u"/dev/zero"_s, path));
    } else if (kind == u"folder"_s)
        QVERIFY(QDir(app.path()).mkdir(u"roster.txt"_s));
    else
        QVERIFY(app.write(u"roster.txt"_s, QByteArray(300 * 1024, 'a')));
    const Result<QString> r = readRosterFile(path, 40);
    QVERIFY(!r.ok());
    QCOMPARE(int(r.error().code), code);
    QVERIFY2(r.message().contains(words), qPrintable(r.message()));
    // The path has to appear in the form shown to users, whatever the reason for the refusal.
    QVERIFY(r.message().contains(displayPath(path)));

    // Just under the limit is still a roster.
    QFile::remove(path);
    // Only one of these two calls can succeed, depending on whether the row left a folder or
    // something else at the path, so their results are not checked.
    QDir(app.path()).rmdir(u"roster.txt"_s);
    // With the two bytes of CR LF the file has exactly kRosterFileLimit bytes, so the limit itself
    // still counts as allowed.
    QVERIFY(app.write(u"roster.txt"_s, QByteArray(kRosterFileLimit - 2, 'a') + "\r\n"));
    QVERIFY(readRosterFile(path, 40).ok());
}

void TestClassSheetCore::failedClassRemarkWriteKeepsTheLastGoodFile()
{
    TempAppFolder app;
    SheetContent sheet{emptyRemarks(), QString()};
    sheet.remarks[0] = u"一回目"_s;
    QVERIFY(saveClassDataSet(app.path(), u"A"_s, sheet).ok());
    const QByteArray first = app.read(u"Amain.all"_s);
    // The second save creates Amain.al$, which the next step needs in order to replace it with a
    // folder.
    QVERIFY(saveClassDataSet(app.path(), u"A"_s, sheet).ok());

    // The backup cannot be replaced: nothing of the class remark file changes.
    QVERIFY(QFile::remove(app.file(u"Amain.al$"_s)));
    QVERIFY(QDir(app.path()).mkdir(u"Amain.al$"_s));
    sheet.remarks[0] = u"二回目"_s;
    std::optional<Result<SavedSet>> saved = saveClassDataSet(app.path(), u"A"_s, sheet);
    QVERIFY(!saved->ok());
    // The error names the backup, since that is where the save could not go on.
    QCOMPARE(saved->error().path, app.file(u"Amain.al$"_s));
    QCOMPARE(app.read(u"Amain.all"_s), first);
    QVERIFY(!app.exists(u"A.dta"_s) || app.read(u"A.dta"_s) == "A\r\n");
    QVERIFY(QDir(app.path()).rmdir(u"Amain.al$"_s));

    // The new class remark file cannot replace the old one: the old one stays, and no
    // other file of the set is written either, the backup included.
    const QString remark = app.file(u"Amain.all"_s);
    // On Linux a rename can replace a read-only file, because only the folder's permissions count.
    // The save therefore has to look at the file's own permission and refuse by itself.
    QVERIFY(QFile::setPermissions(remark, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    saved = saveClassDataSet(app.path(), u"A"_s, sheet);
    // Write permission is given back before the checks, so a failing check does not leave a
    // read-only file in the temporary folder.
    QFile::setPermissions(remark, QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(!saved->ok());
    QCOMPARE(saved->error().path, remark);
    QCOMPARE(app.read(u"Amain.all"_s), first);
    QVERIFY(!app.exists(u"Amain.al$"_s));
    // The pupil file could have been written without any trouble; it keeps the first text because
    // the set is replaced as a whole or not at all.
    QCOMPARE(app.read(u"syoken/A0.txt"_s), crlf(sjis(u"一回目"_s)));
}

void TestClassSheetCore::unreadableOldRemarkFileStopsBeforeBackup()
{
    TempAppFolder app;
    // A folder in place of the old class remark file cannot be read as one.
    QVERIFY(QDir(app.path()).mkdir(u"Amain.all"_s));
    QVERIFY(app.write(u"Amain.al$"_s, "backup"));
    const Result<SavedSet> saved =
        saveClassDataSet(app.path(), u"A"_s, SheetContent{emptyRemarks(), QString()});
    QVERIFY(!saved.ok());
    QVERIFY(saved.message().contains(u"Amain.all"_s));
    // The save removes a stale backup when there is no old class remark file. Here there is one
    // that cannot be read, so the old backup may be the only good copy and has to stay.
    QCOMPARE(app.read(u"Amain.al$"_s), QByteArray("backup"));
}

void TestClassSheetCore::markerFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("name");
    QTest::newRow("written by a save") << sjis(u"3年1組\r\n"_s) << true << u"3年1組"_s;
    QTest::newRow("no line end") << sjis(u"3年1組"_s) << true << u"3年1組"_s;
    // Only the first line is the set name; what follows is ignored.
    QTest::newRow("first line only") << QByteArray("A\r\nB\r\n") << true << u"A"_s;
    QTest::newRow("empty") << QByteArray() << false << QString();
    QTest::newRow("empty first line") << QByteArray("\r\nA\r\n") << false << QString();
    // The content of a marker file becomes part of file paths, so a name that leads out of the
    // folder is refused when it is read and not only when a set is saved.
    QTest::newRow("leads out of the folder") << QByteArray("../../x\r\n") << false << QString();
    QTest::newRow("backslash") << QByteArray("..\\x\r\n") << false << QString();
    // A set saved before loads as it is, even under a name a new save would refuse.
    QTest::newRow("old set named COM") << QByteArray("COM\r\n") << true << u"COM"_s;
}

void TestClassSheetCore::markerFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, ok);
    QFETCH(QString, name);
    TempAppFolder app;
    QVERIFY(app.write(u"set.dta"_s, content));
    QVERIFY(app.write(u".hidden.dta"_s, "h\r\n"));
    QVERIFY(app.write(u"other.txt"_s, "x"));
    // The listing is sorted, includes hidden files and goes by the .dta ending, so other.txt is
    // left out.
    QCOMPARE(markerFileNames(app.path()), (QStringList{u".hidden.dta"_s, u"set.dta"_s}));
    const Result<QString> m = readMarkerFile(app.file(u"set.dta"_s));
    QCOMPARE(m.ok(), ok);
    if (ok)
        QCOMPARE(m.value(), name);
    else
        QVERIFY(m.message().contains(displayPath(app.file(u"set.dta"_s))));
    QVERIFY(!readMarkerFile(app.file(u"none.dta"_s)).ok());
}

void TestClassSheetCore::lastSavePointer()
{
    TempAppFolder app;
    // A missing pointer file is an error, while one that holds an empty line is a valid answer
    // with an empty name. Callers can tell the two apart.
    QVERIFY(!readLastSavePointer(app.path()).ok());
    QVERIFY(writeLastSavePointer(app.path(), QString()).ok());
    QCOMPARE(app.read(u"ydata.dtt"_s), QByteArray("\r\n"));
    const Result<QString> empty = readLastSavePointer(app.path());
    QVERIFY(empty.ok());
    QCOMPARE(empty.value(), QString());
    QVERIFY(writeLastSavePointer(app.path(), u"3年1組"_s).ok());
    QCOMPARE(app.read(u"ydata.dtt"_s), crlf(sjis(u"3年1組"_s)));
    QCOMPARE(readLastSavePointer(app.path()).value(), u"3年1組"_s);
    // Its lines are joined with nothing between them.
    QVERIFY(app.write(u"ydata.dtt"_s, "A\r\nB\r\n"));
    QCOMPARE(readLastSavePointer(app.path()).value(), u"AB"_s);
}

void TestClassSheetCore::rosterNames()
{
    TempAppFolder app;
    QVERIFY(
        saveClassDataSet(app.path(), u"A"_s, SheetContent{emptyRemarks(), u"青木\r\n\r\n上田"_s})
            .ok());
    // Rows count from 0. An empty line inside the roster is a pupil without a name and gives an
    // empty string.
    QCOMPARE(rosterNameOf(app.path(), u"A"_s, 0), std::optional<QString>(u"青木"_s));
    QCOMPARE(rosterNameOf(app.path(), u"A"_s, 1), std::optional<QString>(QString()));
    QCOMPARE(rosterNameOf(app.path(), u"A"_s, 2), std::optional<QString>(u"上田"_s));
    // No value means there is no such line. The CR LF that the save adds after the last name must
    // not count as a fourth, empty one. An empty set name and an unknown set give the same answer.
    QCOMPARE(rosterNameOf(app.path(), u"A"_s, 3), std::nullopt);
    QCOMPARE(rosterNameOf(app.path(), QString(), 0), std::nullopt);
    QCOMPARE(rosterNameOf(app.path(), u"B"_s, 0), std::nullopt);
}

void TestClassSheetCore::unmappableCharactersAreNamed()
{
    // One unmappable character is in the roster and one in a remark, so both parts of the sheet
    // have to be searched.
    SheetContent sheet{emptyRemarks(), u"𠮷田"_s};
    sheet.remarks[3] = u"花丸😀"_s;
    const QList<char32_t> lost = unmappableCharacters(u"A"_s, sheet);
    // The list holds whole characters as char32_t. Both of these take two units in a QString, so a
    // search by unit would report four.
    QCOMPARE(lost.size(), 2);
    const QString question = substituteQuestion(lost);
    QVERIFY(question.contains(u"😀"_s));
    QVERIFY(question.contains(u"𠮷"_s));
    // Characters that code page 932 has beyond the basic Japanese set must not be reported as
    // lost.
    QVERIFY(unmappableCharacters(u"A"_s, SheetContent{emptyRemarks(), u"①②髙"_s}).isEmpty());
}

void TestClassSheetCore::rosterEncodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("codePage");
    // Two texts are needed: the first holds 髙 and ①, which plain EUC-JP and ISO-2022-JP have no
    // code for, so the rows for those encodings use the second.
    const QString names = u"青木 一郎\r\n髙橋 ①子\r\n"_s;
    const QString plain = u"青木 一郎\r\n高橋 花子\r\n谷 名人\r\n"_s;
    QStringEncoder le(QStringConverter::Utf16LE);
    QStringEncoder be(QStringConverter::Utf16BE);
    // The encoder is looked up by name, and Qt may have no converter for it. The row then carries
    // no bytes, and the test skips it.
    auto encoded = [](const char *codec, const QString &text) {
        QStringEncoder e(codec);
        return QByteArray(e(text));
    };
    QTest::newRow("code page 932") << sjis(names) << 932;
    QTest::newRow("UTF-8") << names.toUtf8() << 65001;
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + names.toUtf8() << 65001;
    // The encoders write no byte order mark of their own, so it is put in front by hand; the row
    // without a mark uses the encoder's bytes as they are.
    QTest::newRow("UTF-16LE with BOM") << QByteArray("\xFF\xFE") + QByteArray(le(names)) << 1200;
    QTest::newRow("UTF-16BE with BOM") << QByteArray("\xFE\xFF") + QByteArray(be(names)) << 1201;
    QTest::newRow("UTF-16LE without BOM") << QByteArray(le(plain)) << 1200;
    QTest::newRow("EUC-JP") << encoded("EUC-JP", plain) << 51932;
    QTest::newRow("ISO-2022-JP") << encoded("ISO-2022-JP", plain) << 50220;
}

void TestClassSheetCore::rosterEncodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, codePage);
    // The expected text is chosen by row name. A row built from the plain text has to be listed
    // here as well, and renaming one of these rows means changing it in both places.
    const QString expected = QTest::currentDataTag() == QByteArray("UTF-16LE without BOM")
                                     || QTest::currentDataTag() == QByteArray("EUC-JP")
                                     || QTest::currentDataTag() == QByteArray("ISO-2022-JP")
                                 ? u"青木 一郎\r\n高橋 花子\r\n谷 名人\r\n"_s
                                 : u"青木 一郎\r\n髙橋 ①子\r\n"_s;
    if (bytes.isEmpty())
        QSKIP("this system's Qt has no converter for the fixture's encoding");
    const Result<DecodedRoster> d = decodeRosterBytes(bytes);
    QVERIFY2(d.ok(), qPrintable(d.message()));
    // The detected code page is checked along with the text, so a correct result reached through
    // the wrong encoding does not pass.
    QCOMPARE(d->codePage, codePage);
    QCOMPARE(d->text, expected);

    TempAppFolder app;
    QVERIFY(app.write(u"roster.txt"_s, bytes));
    // The same bytes then go through a file, which shows that reading from disk changes nothing in
    // the result.
    const Result<QString> r = readRosterFile(app.file(u"roster.txt"_s), 40);
    QVERIFY(r.ok());
    QCOMPARE(r.value(), expected);
}

void TestClassSheetCore::refusedRosterBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("words");
    // The literal macro keeps the zero bytes inside the text; a QByteArray made from a plain C
    // string would end at the first of them.
    QTest::newRow("PNG picture") << QByteArrayLiteral("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10")
                                 << u"制御文字"_s;
    // Lines are counted from 1 in the message, so a user can find the place, and the character is
    // given by its code because it cannot be seen.
    QTest::newRow("NUL in a name")
        << QByteArrayLiteral("aoki\r\nino\0ue\r\n") << u"2 行目に制御文字（U+0000）"_s;
    QTest::newRow("escape colour code")
        << QByteArray("\x1B[31maoki\x1B[0m\r\n") << u"1 行目に制御文字（U+001B）"_s;
    QTest::newRow("form feed") << sjis(u"青木\r\n井上\r\n\f上田\r\n"_s)
                               << u"3 行目に制御文字（U+000C）"_s;
    // 上 takes two bytes in this encoding. Cutting one off leaves a first byte without its partner,
    // as in a file that was only partly copied.
    QTest::newRow("Shift-JIS cut in half")
        << sjis(u"青木\r\n井上"_s).chopped(1) << u"読めない部分が"_s;
    QTest::newRow("invalid bytes")
        << QByteArray("\x82\xA0\xFF\xFE\x81\r\n\xFD\xFC\xFB\xFA\r\n") << u"読めない部分が"_s;
}

void TestClassSheetCore::refusedRosterBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, words);
    // The path is used only for the message. No such file has to exist, since the bytes are handed
    // over directly.
    const Result<DecodedRoster> d = decodeRosterBytes(bytes, u"/x/roster.txt"_s);
    QVERIFY(!d.ok());
    QCOMPARE(d.error().code, ErrorCode::InvalidContent);
    QVERIFY2(d.message().contains(words), qPrintable(d.message()));
    QVERIFY(d.message().contains(displayPath(u"/x/roster.txt"_s)));
}

void TestClassSheetCore::rosterLineEnds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    // A final line end closes the last line and does not open another one: two names with two
    // breaks are two lines.
    QTest::newRow("CR LF") << u"a\r\nb\r\n"_s << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("LF") << u"a\nb\n"_s << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("CR") << u"a\rb"_s << QStringList{u"a"_s, u"b"_s};
    // An empty line in the middle has to stay, because a pupil's number is the position of the
    // line. Dropping it would move the pupils below up by one.
    QTest::newRow("empty line kept") << u"a\r\n\r\nb"_s << QStringList{u"a"_s, QString(), u"b"_s};
    QTest::newRow("empty") << QString() << QStringList{};
}

void TestClassSheetCore::rosterLineEnds()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(rosterLines(text, 40), lines);

    QString many;
    // 41 lines are one more than the limit passed in, so exactly the last has to go.
    for (int i = 1; i <= 41; ++i)
        many += u"name%1\r\n"_s.arg(i);
    const QStringList first = rosterLines(many, 40);
    QCOMPARE(first.size(), 40);
    QCOMPARE(first.last(), u"name40"_s);
    // Going back from lines to text puts CR LF after each line, the last one included.
    QCOMPARE(rosterText({u"a"_s, u"b"_s}), u"a\r\nb\r\n"_s);
}

// This main creates an application object without a GUI, so the tests run on a machine without a
// display. The moc file is included below it because the class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(TestClassSheetCore)
#include "tst_classsheet_core.moc"
