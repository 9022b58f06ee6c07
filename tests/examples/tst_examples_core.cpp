// Logic of the example browser: numbering of the example files, reading and writing them
// byte for byte, the background gradient, the balloon tip texts and the fixed texts.
#include "examples/core/BalloonTexts.h"
#include "examples/core/Categories.h"
#include "examples/core/ExampleFiles.h"
#include "examples/core/ExampleTexts.h"
#include "examples/core/Gradient.h"
#include "examples/core/Messages.h"
#include "examples/core/NewEdition.h"
#include "platform/core/DisplayPath.h"
#include "platform/core/TextFile.h"
#include "tests/support/core/LinuxOnly.h"
#include "tests/support/core/TempAppFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <QSet>
#include <QTest>
#include <tuple>

using namespace Qt::StringLiterals;
using namespace kotopal;
using kotopal::test::sjis;
using kotopal::test::TempAppFolder;

namespace {
// Tests the example browser's logic without any window, by calling the core's free functions
// directly and comparing texts, numbers and bytes. Qt Test pairs a slot with the _data slot of the
// same name: the _data slot fills a table, and the test runs once for each row, fetching its
// columns with QFETCH. Tests that need files work in a TempAppFolder of their own, so what one
// leaves on disk does not reach another. A category's position in its library becomes a file
// number, then a path, and that path is what the reading and writing tests use.
const ExampleLibrary &libraryOf(QChar letter)
{
    // A letter other than x yields the grade library, without complaint; fileNumbering therefore
    // compares lib.letter with the letter asked for before it uses the table.
    return letter == u'x' ? subjectLibrary() : gradeLibrary();
}
} // namespace

// Qt Test calls the private slots in the order declared here. A slot ending in _data is not a test
// itself, so its name must match its test's exactly or the rows are lost.
class TestExamplesCore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fileNumbering_data();
    void fileNumbering();
    void everyCategoryHasItsOwnFile_data();
    void everyCategoryHasItsOwnFile();
    void pictureSetsKeepTheirOddMapping_data();
    void pictureSetsKeepTheirOddMapping();

    void loadAndSaveBytes_data();
    void loadAndSaveBytes();
    void invalidBytesLoadAsSubstitutes();
    void missingFileIsReported();
    void onlyRegularFilesOfExampleSizeAreRead_data();
    void onlyRegularFilesOfExampleSizeAreRead();
    void failedWriteKeepsTheOldFile_data();
    void failedWriteKeepsTheOldFile();
    void unmappableCharactersAreFound_data();
    void unmappableCharactersAreFound();
    void newEditionRemarksTheFileLacks_data();
    void newEditionRemarksTheFileLacks();
    void takingInNewRemarks_data();
    void takingInNewRemarks();
    void takeInWritesOnlyTheFileOnDisk();

    void colourParts();
    void gradientLines_data();
    void gradientLines();
    void gradientNeedsAWidth();

    void balloonTipTexts_data();
    void balloonTipTexts();
    void teaserIsDrawnEvenly();
    void saveBoxGuide();
};

// The rows fix what counts as a remark the teacher already has: the same line of text, wherever it
// stands in the file, apart from white space around it.
void TestExamplesCore::newEditionRemarksTheFileLacks_data()
{
    // The teacher's text, the new edition's, and the remarks offered as "heading|text".
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("newer");
    QTest::addColumn<QStringList>("offered");
    // Three remarks under two headings. A remark is offered under the nearest heading above it in
    // this text.
    const QString edition =
        u"【低学年】\n音読が上手です。\n絵日記を書きました。\n【中学年】\n新聞を作りました。"_s;
    QTest::newRow("nothing changed") << edition << edition << QStringList();
    // One changed word makes it a different remark, so the edition's wording is offered although
    // the teacher's line came from it.
    QTest::newRow("teacher rewrote one")
        << u"【低学年】\n音読がとても上手です。\n絵日記を書きました。\n【中学年】\n新聞を作りました。"_s
        << edition << QStringList{u"【低学年】|音読が上手です。"_s};
    // 絵日記を書きました。 stands under 【低学年】 in the edition and under no heading here, yet counts as held:
    // headings play no part in the comparison.
    QTest::newRow("teacher's own file without headings")
        << u"絵日記を書きました。\n先生の文。"_s << edition
        << QStringList{u"【低学年】|音読が上手です。"_s, u"【中学年】|新聞を作りました。"_s};
    // The white space is an ideographic space in front, a plain space behind and a tab at the very
    // end; all three must be ignored.
    QTest::newRow("spaces around a line still hold it")
        << u"　音読が上手です。 \n絵日記を書きました。\n新聞を作りました。\t"_s << edition
        << QStringList();
    // The text occurs three times, and the first place decides the heading: it stands above 【高学年】,
    // so the heading offered is empty.
    QTest::newRow("a remark twice in the new edition is offered once")
        << QString() << u"同じ文。\n\n同じ文。\n【高学年】\n同じ文。"_s
        << QStringList{u"|同じ文。"_s};
    // The third line holds just an ideographic space and has to count as empty; otherwise it would
    // be offered as a remark.
    QTest::newRow("headings and empty lines are no remarks")
        << u"文。"_s << u"【低学年】\n\n　\n文。\n【中学年】"_s << QStringList();
}

// Flattens each remark to "heading|text" so that a failing row prints readable lists, and checks
// the line number separately.
void TestExamplesCore::newEditionRemarksTheFileLacks()
{
    QFETCH(QString, own);
    QFETCH(QString, newer);
    QFETCH(QStringList, offered);
    QStringList got;
    for (const NewRemark &r : missingRemarks(own, newer)) {
        got.append(r.heading + u'|' + r.text);
        // r.line counts from 0 in the new edition's text: in the row "teacher rewrote one" it is
        // 1, just below the heading. value() returns an empty string for an index out of range, so
        // a wrong number fails the comparison instead of stopping the program.
        QCOMPARE(newer.split(u'\n').value(r.line), r.text);
    }
    QCOMPARE(got, offered);
}

// The rows fix where remarks go in. Texts use LF here, as in the pane; CR LF is a matter for the
// file functions.
void TestExamplesCore::takingInNewRemarks_data()
{
    QTest::addColumn<QString>("own");
    QTest::addColumn<QStringList>("taken"); // "heading|text"
    QTest::addColumn<QString>("after");
    // An empty line parts the two sections and the text ends with a line break, so both sections
    // have an empty line after their last remark that an insertion must stay above.
    const QString own = u"【低学年】\n低の一。\n\n【中学年】\n中の一。\n中の二。\n"_s;
    QTest::newRow("under its heading, after the section's last remark")
        << own << QStringList{u"【低学年】|低の新。"_s}
        << u"【低学年】\n低の一。\n低の新。\n\n【中学年】\n中の一。\n中の二。\n"_s;
    // Two remarks for one section keep the order in which they were taken.
    QTest::newRow("last section, before the final empty line")
        << own << QStringList{u"【中学年】|中の新。"_s, u"【中学年】|中の新二。"_s}
        << u"【低学年】\n低の一。\n\n【中学年】\n中の一。\n中の二。\n中の新。\n中の新二。\n"_s;
    QTest::newRow("a heading the file lacks comes with it, once")
        << own << QStringList{u"【高学年】|高の新。"_s, u"【高学年】|高の新二。"_s}
        << u"【低学年】\n低の一。\n\n【中学年】\n中の一。\n中の二。\n【高学年】\n高の新。\n高の新二。\n"_s;
    // The teacher's text has no line break at its end, and the result does not gain one.
    QTest::newRow("without a heading, at the end")
        << u"先生の文。"_s << QStringList{u"|新しい文。"_s} << u"先生の文。\n新しい文。"_s;
    // Lines above the first heading form a section of their own. Appended at the end of the file,
    // the remark would wrongly fall under 【中学年】.
    QTest::newRow("without a heading, before the file's first heading")
        << (u"共通の文。\n"_s + own) << QStringList{u"|共通の新。"_s}
        << u"共通の文。\n共通の新。\n【低学年】\n低の一。\n\n【中学年】\n中の一。\n中の二。\n"_s;
    // No empty line may appear in front of the heading, although the file had no text to follow on
    // from.
    QTest::newRow("into an empty file")
        << QString() << QStringList{u"【低学年】|低の新。"_s} << u"【低学年】\n低の新。"_s;
    // 低の一。 is passed without a heading but stands under 【低学年】 in the file; it still counts as
    // held, and the text comes back unchanged.
    QTest::newRow("what the file holds is not added again")
        << own << QStringList{u"【中学年】|中の一。"_s, u"|低の一。"_s} << own;
}

// Ties the two functions together: after withRemarksTakenIn, missingRemarks must have nothing left
// to offer from an edition made of the same remarks.
void TestExamplesCore::takingInNewRemarks()
{
    QFETCH(QString, own);
    QFETCH(QStringList, taken);
    QFETCH(QString, after);
    QList<NewRemark> remarks;
    QStringList edition; // a new edition that holds them
    for (const QString &t : taken) {
        // The text comes first in the braces and the heading second, the reverse of the column.
        // For "|新しい文。" the heading is empty. No line number is set, so the remark has to be placed
        // by its heading.
        remarks.append({t.section(u'|', 1), t.section(u'|', 0, 0)});
        // A remark without a heading puts an empty line here, which missingRemarks passes over.
        edition << remarks.last().heading << remarks.last().text;
    }
    const QString result = withRemarksTakenIn(own, remarks);
    QCOMPARE(result, after);
    // Before, the new ones were offered; once taken in, none is.
    QCOMPARE(missingRemarks(own, edition.join(u'\n')).isEmpty(), own == after);
    QCOMPARE(missingRemarks(result, edition.join(u'\n')), QList<NewRemark>());
}

// Goes through the files instead of strings: newRemarksFor finds the new edition from the path of
// the teacher's file, and takeInRemarks rewrites the teacher's file with the remarks chosen.
void TestExamplesCore::takeInWritesOnlyTheFileOnDisk()
{
    TempAppFolder folder;
    const QByteArray own = sjis(u"【低学年】\r\n先生の文。\r\n【中学年】\r\n中の文。\r\n"_s);
    QVERIFY(folder.write(u"Data/x12.dat"_s, own));
    QVERIFY(folder.write(
        u"Data/x12.new.dat"_s,
        sjis(u"【低学年】\r\n新しい文①～②。\r\n【中学年】\r\n中の文。\r\n新しい中の文。\r\n"_s)));
    const QString path = folder.file(u"Data/x12.dat"_s);
    QCOMPARE(newEditionPath(path), folder.file(u"Data/x12.new.dat"_s));
    // The remarks come in the order of the new edition: index 0 is the one under 【低学年】, index 1
    // the one under 【中学年】. 中の文。 is in both files and is not offered.
    const QList<NewRemark> offered = newRemarksFor(path);
    QCOMPARE(offered.size(), 2);
    // ①, ② and ～ depend on code page 932: other Shift_JIS tables lack the circled digits or map
    // the wave to another character, so this shows that the text was decoded with the right one.
    QCOMPARE(offered[0].text, u"新しい文①～②。"_s);

    // Takes in just the second remark. The comparison of the whole file that follows shows that
    // the first was not written along with it and that the CR LF line ends survived.
    QVERIFY(takeInRemarks(path, {offered[1]}));
    QCOMPARE(folder.read(u"Data/x12.dat"_s),
             sjis(u"【低学年】\r\n先生の文。\r\n【中学年】\r\n中の文。\r\n新しい中の文。\r\n"_s));
    QCOMPARE(newRemarksFor(path), QList<NewRemark>{offered[0]});
    // The list still holds the remark taken in above, so this call leans on the rule that lines
    // the file already holds are not added again.
    QVERIFY(takeInRemarks(path, offered));
    QVERIFY(newRemarksFor(path).isEmpty());
    QVERIFY(folder.read(u"Data/x12.dat"_s).contains(sjis(u"先生の文。\r\n新しい文①～②。\r\n"_s)));
    // The new edition beside it is left as it was delivered.
    QVERIFY(folder.read(u"Data/x12.new.dat"_s).startsWith(sjis(u"【低学年】"_s)));

    // No new edition: nothing is offered. A file that is not there cannot take anything in.
    QVERIFY(newRemarksFor(folder.file(u"Data/x13.dat"_s)).isEmpty());
    QVERIFY(!takeInRemarks(folder.file(u"Data/x13.dat"_s), offered));
    // A refused call must not leave a new file behind either.
    QVERIFY(!QFile::exists(folder.file(u"Data/x13.dat"_s)));
}

// The expected names fit number = 10 × (group + 1) + item + 1, with group and item counted from 0.
// The first item of the tenth group gives 101, its tenth item 110. A tenth item's number ends in 0
// and still belongs to the group before: z50 is group 3, item 9.
void TestExamplesCore::fileNumbering_data()
{
    QTest::addColumn<QChar>("letter");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("国語・読む") << QChar(u'x') << u"国語"_s << u"読む"_s << u"x13.dat"_s;
    QTest::newRow("国語・言語") << QChar(u'x') << u"国語"_s << u"言語"_s << u"x14.dat"_s;
    QTest::newRow("生活科・気づき") << QChar(u'x') << u"生活科"_s << u"気づき"_s << u"x52.dat"_s;
    QTest::newRow("家庭科・知・理") << QChar(u'x') << u"家庭科"_s << u"知・理"_s << u"x83.dat"_s;
    QTest::newRow("行動・基本の生活")
        << QChar(u'x') << u"行動"_s << u"基本の生活"_s << u"x101.dat"_s;
    QTest::newRow("行動・公共心") << QChar(u'x') << u"行動"_s << u"公共心"_s << u"x110.dat"_s;
    QTest::newRow("低学年・1年1学期")
        << QChar(u'z') << u"低学年"_s << u"1年1学期"_s << u"z19.dat"_s;
    QTest::newRow("高学年・6年トータル")
        << QChar(u'z') << u"高学年"_s << u"6年トータル"_s << u"z38.dat"_s;
    QTest::newRow("所見03") << QChar(u'z') << u"所見の保存箱"_s << u"所見03"_s << u"z43.dat"_s;
    QTest::newRow("所見10") << QChar(u'z') << u"所見の保存箱"_s << u"所見10"_s << u"z50.dat"_s;
}

// Finds the category by its words, so a row also fails if the table's order shifts, then goes from
// position to file name and from file number back to position.
void TestExamplesCore::fileNumbering()
{
    QFETCH(QChar, letter);
    QFETCH(QString, group);
    QFETCH(QString, item);
    QFETCH(QString, fileName);
    const ExampleLibrary &lib = libraryOf(letter);
    QCOMPARE(lib.letter, letter);
    // Both start at -1, and indexOf gives -1 too, so an unknown group and an unknown item end at
    // the same check below.
    int g = -1, i = -1;
    for (int k = 0; k < lib.groups.size(); ++k) {
        if (lib.groups[k].word == group) {
            g = k;
            i = int(lib.groups[k].items.indexOf(item));
        }
    }
    QVERIFY2(g >= 0 && i >= 0, "category not in the table");
    const int n = exampleFileNumber(g, i);
    // The space in the folder name must come through into the path unaltered. Nothing is read or
    // written here.
    const QString appFolder = u"/tmp/kotopal app"_s;
    QCOMPARE(exampleFilePath(appFolder, letter, n), appFolder + u"/Data/"_s + fileName);
    const CategoryRef back = categoryOfFile(lib, n);
    QCOMPARE(back.group, g);
    QCOMPARE(back.item, i);
}

// Groups hold different numbers of items, so the file numbers have gaps: 37 files lie between 11
// and 110, and 33 between 11 and 50.
void TestExamplesCore::everyCategoryHasItsOwnFile_data()
{
    QTest::addColumn<QChar>("letter");
    QTest::addColumn<int>("groups");
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("lowest");
    QTest::addColumn<int>("highest");
    QTest::newRow("screen ①") << QChar(u'x') << 10 << 37 << 11 << 110;
    QTest::newRow("screen ②") << QChar(u'z') << 4 << 33 << 11 << 50;
}

void TestExamplesCore::everyCategoryHasItsOwnFile()
{
    QFETCH(QChar, letter);
    QFETCH(int, groups);
    QFETCH(int, files);
    QFETCH(int, lowest);
    QFETCH(int, highest);
    const ExampleLibrary &lib = libraryOf(letter);
    QCOMPARE(lib.groups.size(), groups);
    // A set drops duplicates: if two categories shared a number, its size would fall below the
    // expected count of files.
    QSet<int> numbers;
    for (int g = 0; g < lib.groups.size(); ++g) {
        QVERIFY(!lib.groups[g].items.isEmpty());
        // The numbering depends on this limit as well: an eleventh item of group 0 would get 10 +
        // 11 = 21, the number of group 1's first item.
        QVERIFY(lib.groups[g].items.size() <= 10); // ten item buttons at most
        for (int i = 0; i < lib.groups[g].items.size(); ++i)
            numbers.insert(exampleFileNumber(g, i));
    }
    QCOMPARE(numbers.size(), files);
    // A QSet has no order, hence the search for the lowest and highest. The size check above has
    // already returned if the set is empty, so there is an element to read.
    QCOMPARE(*std::min_element(numbers.begin(), numbers.end()), lowest);
    QCOMPARE(*std::max_element(numbers.begin(), numbers.end()), highest);
    // 10 and highest + 1 lie just outside the range; the way back from number to category must
    // reject them and not return a neighbour.
    QVERIFY(!categoryOfFile(lib, 10).isValid());
    QVERIFY(!categoryOfFile(lib, highest + 1).isValid());
}

void TestExamplesCore::pictureSetsKeepTheirOddMapping_data()
{
    QTest::addColumn<QChar>("letter");
    QTest::addColumn<QList<int>>("sets");
    // The set cannot be worked out from the position. Position + 3 fits the first four groups and
    // the last three, but positions 4, 5 and 6 have 9, 7 and 8.
    QTest::newRow("screen ①") << QChar(u'x') << QList<int>{3, 4, 5, 6, 9, 7, 8, 10, 11, 12};
    QTest::newRow("screen ②") << QChar(u'z') << QList<int>{3, 4, 5, 6};
}

void TestExamplesCore::pictureSetsKeepTheirOddMapping()
{
    QFETCH(QChar, letter);
    QFETCH(QList<int>, sets);
    const ExampleLibrary &lib = libraryOf(letter);
    QList<int> actual;
    for (const CategoryGroup &g : lib.groups)
        actual.append(g.pictureSet);
    QCOMPARE(actual, sets);
}

// Each row gives the bytes on disk, the text shown in the pane and the bytes after saving. The
// pane's text has no break after its last line; loading drops that one line end and saving puts it
// back as CR LF.
void TestExamplesCore::loadAndSaveBytes_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("pane");
    QTest::addColumn<QByteArray>("saved");
    const QByteArray jp =
        sjis(u"明るく元気にあいさつができました。\r\n友達に優しく接しています。①\r\n"_s);
    QTest::newRow("CR LF lines come back unchanged")
        << QByteArray("a\r\nb\r\n") << u"a\nb"_s << QByteArray("a\r\nb\r\n");
    QTest::newRow("Japanese text comes back unchanged")
        << jp << u"明るく元気にあいさつができました。\n友達に優しく接しています。①"_s << jp;
    // Three line ends make the lines "a", "" and "". Just the last end is dropped, so the pane
    // gets "a\n\n"; trimming them all would lose the teacher's empty lines.
    QTest::newRow("empty lines at the end are kept")
        << QByteArray("a\r\n\r\n\r\n") << u"a\n\n"_s << QByteArray("a\r\n\r\n\r\n");
    // An empty file and a file of one CR LF load as the same empty text. Saving cannot tell them
    // apart, and both end up as one CR LF.
    QTest::newRow("empty file") << QByteArray() << QString() << QByteArray("\r\n");
    QTest::newRow("file of one CR LF") << QByteArray("\r\n") << QString() << QByteArray("\r\n");
    QTest::newRow("last line without CR LF gains one")
        << QByteArray("a\r\nb") << u"a\nb"_s << QByteArray("a\r\nb\r\n");
    // Mixed line ends are not preserved: a lone CR, like the lone LF in the next row, is shown as
    // a break and saved as CR LF.
    QTest::newRow("lone CR ends a line")
        << QByteArray("a\rb\r\n") << u"a\nb"_s << QByteArray("a\r\nb\r\n");
    QTest::newRow("lone LF inside a line becomes a break")
        << QByteArray("a\nb\r\n") << u"a\nb"_s << QByteArray("a\r\nb\r\n");
}

// Loads, saves unchanged and compares the bytes, then does it once more on the saved file.
void TestExamplesCore::loadAndSaveBytes()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, pane);
    QFETCH(QByteArray, saved);
    TempAppFolder app;
    QVERIFY(app.write(u"Data/x13.dat"_s, file));
    const QString path = exampleFilePath(app.path(), u'x', 13);
    const Result<ExampleText> t = readExampleFile(path);
    QVERIFY(t.ok());
    QCOMPARE(t->text, pane);
    QCOMPARE(t->invalidSequences, 0);
    QVERIFY(exampleUnmappable(t->text).isEmpty());
    const Result<> w = writeExampleFile(path, t->text);
    QVERIFY2(w.ok(), qPrintable(w.message()));
    QCOMPARE(app.read(u"Data/x13.dat"_s), saved);
    // A second round changes nothing more: no file grows by an empty line at each save.
    const Result<ExampleText> again = readExampleFile(path);
    QVERIFY(again.ok());
    QVERIFY(writeExampleFile(path, again->text).ok());
    QCOMPARE(app.read(u"Data/x13.dat"_s), saved);
}

// Loading a damaged file succeeds and counts the damage, so the teacher can still see the readable
// part.
void TestExamplesCore::invalidBytesLoadAsSubstitutes()
{
    TempAppFolder app;
    // 0x81 0x20 is no code page 932 character; 0xA0 is unassigned.
    QByteArray bytes = sjis(u"よく"_s) + QByteArray("\x81\x20", 2) + sjis(u"頑張る"_s) + "\xA0\r\n";
    QVERIFY(app.write(u"Data/z11.dat"_s, bytes));
    const Result<ExampleText> t = readExampleFile(exampleFilePath(app.path(), u'z', 11));
    QVERIFY(t.ok());
    // One for the broken pair and one for 0xA0 at least. The exact count is left open, since the
    // 0x20 after 0x81 may be counted with it or kept as a space.
    QVERIFY(t->invalidSequences >= 2);
    QVERIFY(t->text.startsWith(u"よく"_s));
    // The decoder has to pick up again after the broken pair instead of giving up on the rest.
    QVERIFY(t->text.contains(u"頑張る"_s));
    QVERIFY(t->text.contains(QChar(0xFFFD)));
    // Saving it would write substitutes: the save must be able to say so.
    QVERIFY(exampleUnmappable(t->text).contains(char32_t(0xFFFD)));
}

// Nothing has been written at this path. The error must name the file and give a reason, because
// messages are built from both.
void TestExamplesCore::missingFileIsReported()
{
    TempAppFolder app;
    const QString path = exampleFilePath(app.path(), u'x', 110);
    const Result<ExampleText> t = readExampleFile(path);
    QVERIFY(!t.ok());
    QCOMPARE(t.error().code, ErrorCode::NotFound);
    QCOMPARE(t.error().path, path);
    QVERIFY(!t.error().reason.isEmpty());
}

void TestExamplesCore::onlyRegularFilesOfExampleSizeAreRead_data()
{
    // What stands at Data/x13.dat; "" reads the path given instead.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("outside"); // a path outside the folder to read instead
    QTest::addColumn<bool>("readable");
    // Opening a FIFO for reading waits until some program opens it for writing, so its kind must
    // be found out without a plain open.
    QTest::newRow("a FIFO with no writer") << u"fifo"_s << QString() << false;
    // A device that delivers zeros without end and reports no size, so a size limit checked
    // beforehand would not stop it.
    QTest::newRow("/dev/zero") << QString() << u"/dev/zero"_s << false;
    QTest::newRow("a folder") << u"folder"_s << QString() << false;
    QTest::newRow("a sparse 3 GB file") << u"huge"_s << QString() << false;
    QTest::newRow("one byte over the limit") << u"over"_s << QString() << false;
    // The limit itself is still allowed; together with the row above, this pins the boundary to
    // the byte.
    QTest::newRow("exactly the limit") << u"limit"_s << QString() << true;
    // The link is followed and its target judged, so a linked example file stays readable.
    QTest::newRow("a symlink to a regular file") << u"link"_s << QString() << true;
}

void TestExamplesCore::onlyRegularFilesOfExampleSizeAreRead()
{
    QFETCH(QString, kind);
    QFETCH(QString, outside);
    QFETCH(bool, readable);
    TempAppFolder app;
    // Makes sure the Data folder exists before a pipe, link or file is made at a path inside it.
    QVERIFY(app.write(u"Data/keep.dat"_s, "x"));
    QString path = exampleFilePath(app.path(), u'x', 13);
    if (!outside.isEmpty())
        KOTOPAL_LINUX_ONLY("Windows has no /dev/zero");
    if (kind == u"fifo"_s) {
        KOTOPAL_MAKE_FIFO(path);
    } else if (kind == u"folder"_s) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == u"link"_s) {
        QVERIFY(app.write(u"Data/real.dat"_s, sjis(u"例文\r\n"_s)));
        KOTOPAL_MAKE_SYMLINK(app.file(u"Data/real.dat"_s), path);
    } else if (!kind.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 3 << 30 is 3221225472, more than a 32-bit int holds, hence the qint64 before the shift.
        const qint64 size = kind == u"huge"_s   ? qint64(3) << 30
                            : kind == u"over"_s ? kMaxExampleFileBytes + 1
                                                : kMaxExampleFileBytes;
        QVERIFY(f.resize(size)); // sparse: no disk space needed
    }
    if (!outside.isEmpty())
        path = outside;
    QElapsedTimer clock;
    clock.start();
    const Result<ExampleText> t = readExampleFile(path);
    QCOMPARE(t.ok(), readable);
    QVERIFY2(clock.elapsed() < 5000, "reading must not hang");
    if (readable)
        return;
    // The two size rows expect TooLarge; the pipe, the device and the folder expect
    // NotRegularFile, each with its own wording for the teacher.
    const bool tooBig = kind == u"huge"_s || kind == u"over"_s;
    QCOMPARE(t.error().code, tooBig ? ErrorCode::TooLarge : ErrorCode::NotRegularFile);
    QCOMPARE(t.error().path, path);
    QVERIFY2(
        t.error().reason.contains(tooBig ? u"大きすぎます"_s : u"例文ファイルではありません"_s),
        qPrintable(t.error().reason));
}

void TestExamplesCore::failedWriteKeepsTheOldFile_data()
{
    QTest::addColumn<bool>("removeDataFolder");
    QTest::newRow("read-only file") << false;
    QTest::newRow("missing Data folder") << true;
}

// A save that cannot succeed has to report it and leave on disk what was there before: the old
// bytes, or no file at all.
void TestExamplesCore::failedWriteKeepsTheOldFile()
{
    QFETCH(bool, removeDataFolder);
    TempAppFolder app;
    const QString path = exampleFilePath(app.path(), u'z', 45);
    const QByteArray old = sjis(u"前の所見\r\n"_s);
    if (removeDataFolder) {
        QVERIFY(QDir(app.file(u"Data"_s)).removeRecursively());
    } else {
        QVERIFY(app.write(u"Data/z45.dat"_s, old));
        // The folder stays writable, so on Linux a save that renames a new file over this one
        // would get past the file's own permissions. The write must fail all the same.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser));
    }
    const Result<> w = writeExampleFile(path, u"新しい所見"_s);
    QVERIFY(!w.ok());
    QVERIFY(!w.error().reason.isEmpty());
    // Looks for the path in the form displayPath gives it, since that is the form the message
    // uses.
    QVERIFY(w.message().contains(displayPath(path)));
    if (removeDataFolder) {
        QVERIFY(!QFile::exists(path));
    } else {
        QCOMPARE(app.read(u"Data/z45.dat"_s), old);
        // Windows does not delete a read-only file, so the write permission is given back for the
        // clean-up of the temporary folder.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
}

void TestExamplesCore::unmappableCharactersAreFound_data()
{
    QTest::addColumn<QString>("pane");
    QTest::addColumn<QList<char32_t>>("unmappable");
    // ① and Ⅱ are not in the basic JIS character set but are in code page 932, so they must not be
    // reported.
    QTest::newRow("plain Japanese") << u"よく頑張りました。①Ⅱ"_s << QList<char32_t>{};
    // Both characters lie beyond U+FFFF and take two QChars each, so they have to be joined to one
    // char32_t before they are looked up. 😀 occurs twice and is listed once, in order of first
    // appearance.
    QTest::newRow("emoji and 𠮷, each once")
        << u"😀𠮷田さん😀\nは"_s << QList<char32_t>{0x1F600, 0x20BB7};
}

void TestExamplesCore::unmappableCharactersAreFound()
{
    QFETCH(QString, pane);
    QFETCH(QList<char32_t>, unmappable);
    QCOMPARE(exampleUnmappable(pane), unmappable);
    if (!unmappable.isEmpty()) {
        // The question has to show the characters themselves, not their codes, so that the teacher
        // can find them in the text.
        const QString q = messages::examples::unmappableSaveQuestion(u"x13.dat"_s, unmappable);
        QVERIFY(q.contains(u"x13.dat"_s));
        QVERIFY(q.contains(u"😀"_s));
        QVERIFY(q.contains(u"𠮷"_s));
    }
}

// Takes 0x00E16059 apart into red 0x59 = 89, green 0x60 = 96 and blue 0xE1 = 225, then builds it
// again from these. Red is in the lowest byte, the opposite of Qt's QRgb.
void TestExamplesCore::colourParts()
{
    // The colour value is laid out 0x00BBGGRR.
    const quint32 c = 0x00E16059;
    QCOMPARE(redPart(c), qint16(0x59));
    QCOMPARE(greenPart(c), qint16(0x60));
    QCOMPARE(bluePart(c), qint16(0xE1));
    QCOMPARE(rgbValue(89, 96, 225), c);
}

void TestExamplesCore::gradientLines_data()
{
    QTest::addColumn<quint32>("start");
    QTest::addColumn<quint32>("end");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("r");
    QTest::addColumn<int>("g");
    QTest::addColumn<int>("b");
    const quint32 s1 = rgbValue(128, 128, 255), e1 = rgbValue(192, 255, 255);
    const quint32 s2 = rgbValue(255, 192, 128), e2 = rgbValue(255, 192, 255);
    QTest::newRow("① first line") << s1 << e1 << 0 << 128 << 128 << 255;
    QTest::newRow("① second line") << s1 << e1 << 1 << 128 << 128 << 255;
    QTest::newRow("① line 100") << s1 << e1 << 100 << 136 << 144 << 255;
    QTest::newRow("① line 600") << s1 << e1 << 600 << 178 << 226 << 255;
    // In this pair just blue changes; red and green are equal at both ends and must stay exactly
    // 255 and 192.
    QTest::newRow("② first line") << s2 << e2 << 0 << 255 << 192 << 128;
    QTest::newRow("② line 100") << s2 << e2 << 100 << 255 << 192 << 144;
    QTest::newRow("② line 600") << s2 << e2 << 600 << 255 << 192 << 226;
}

void TestExamplesCore::gradientLines()
{
    QFETCH(quint32, start);
    QFETCH(quint32, end);
    QFETCH(int, index);
    QFETCH(int, r);
    QFETCH(int, g);
    QFETCH(int, b);
    // The screens' area under the menu bar is 11550 twips wide: 774 lines.
    const int n = gradientLineCount(11550);
    QCOMPARE(n, 774);
    // The namespace is spelled out because this test slot has the same name and would hide the
    // function inside the class.
    const QList<GradientLine> lines = kotopal::gradientLines(start, end, n);
    QCOMPARE(lines.size(), n);
    // The extra parentheses keep the commas in the braces from being read as further arguments of
    // the macro.
    QCOMPARE(lines.at(index), (GradientLine{r, g, b}));
    // A smooth gradient: each part moves towards the end by at most one per line and
    // never passes it.
    for (int i = 1; i < n; ++i) {
        const GradientLine &p = lines.at(i - 1), &c = lines.at(i);
        // Compares red, green and blue of two neighbouring lines in turn, a being the earlier
        // value and z the later. The checks assume that no part of the end colour is below that of
        // the start, which holds for both pairs in the table; a falling gradient would need them
        // turned round.
        for (auto [a, z, from, to] :
             {std::tuple{p.r, c.r, int(redPart(start)), int(redPart(end))},
              std::tuple{p.g, c.g, int(greenPart(start)), int(greenPart(end))},
              std::tuple{p.b, c.b, int(bluePart(start)), int(bluePart(end))}}) {
            QVERIFY(z - a >= 0 && z - a <= 1);
            QVERIFY(z >= from && z <= to);
        }
    }
}

void TestExamplesCore::gradientNeedsAWidth()
{
    QCOMPARE(gradientLineCount(0), 0);
    // 774 lines for 11550 twips is a little under 15 twips a line, so 7 twips is about 0.47 of a
    // line and rounds to none.
    QCOMPARE(gradientLineCount(7), 0); // less than half a unit
    QVERIFY(kotopal::gradientLines(rgbValue(128, 128, 255), rgbValue(192, 255, 255), 0).isEmpty());
    QVERIFY(kotopal::gradientLines(rgbValue(128, 128, 255), rgbValue(192, 255, 255), -3).isEmpty());
    // Exact halves go to the even neighbour: 2.5 to 2 but 3.5 to 4, and -2.5 to -2. These values
    // are exact as floats, so the ties are real ones.
    QCOMPARE(roundHalfEven(2.5f), 2);
    QCOMPARE(roundHalfEven(3.5f), 4);
    QCOMPARE(roundHalfEven(3.4f), 3);
    QCOMPARE(roundHalfEven(-2.5f), -2);
}

void TestExamplesCore::balloonTipTexts_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("expected");
    // Builds an expected tip: a row of hyphens, the lines, and the same row again, parted by CR
    // LF. For 3 hyphens and the line "a" it gives "---\r\na\r\n---", with nothing after the last
    // row.
    auto tip = [](int hyphens, const QStringList &lines) -> QString {
        QString t = QString(hyphens, u'-') + u"\r\n"_s;
        for (const QString &l : lines)
            t += l + u"\r\n"_s;
        return t + QString(hyphens, u'-');
    };
    QTest::newRow("① pane") << int(ScreenId::Form1) << u"Text1"_s
                            << tip(41, {u"☆☆ 必要な文を探したら、ドラッグして下さい ☆☆"_s});
    QTest::newRow("① selected remark") << int(ScreenId::Form1) << u"Text3"_s
                                       << tip(33, {u"☆☆ 文は編集可能です。付け足しも可能☆☆"_s,
                                                   u"◆◆ その後は、画面３に移動しましょう。◆◆"_s});
    QTest::newRow("① stock") << int(ScreenId::Form1) << u"Text4"_s
                             << tip(39, {u"\u3000☆☆ 所見ストックの内容を保存しましょう。☆☆"_s});
    QTest::newRow("② pane") << int(ScreenId::Form2) << u"Text1"_s
                            << tip(30, {u"\u3000☆☆必要な文をドラッグしましょう☆☆"_s});
    // Plain and ideographic spaces are mixed in these two lines. The comparison tells them apart,
    // so evening out the spacing would break the row.
    QTest::newRow("② selected remark")
        << int(ScreenId::Form2) << u"Text3"_s
        << tip(35, {u"\u3000☆☆\u3000\u3000文章が決まったら、\u3000☆☆\u3000"_s,
                    u"  ◆◆    画面３に移動しよう。\u3000◆◆"_s});
    // A control without a tip gets an empty string, which is a normal answer and not an error.
    QTest::newRow("② stock has none") << int(ScreenId::Form2) << u"Text4"_s << QString();
    QTest::newRow("③ has none") << int(ScreenId::FrmHiper) << u"Text3"_s << QString();
}

void TestExamplesCore::balloonTipTexts()
{
    QFETCH(int, screen);
    QFETCH(QString, control);
    QFETCH(QString, expected);
    // The table carries the screen as an int, so it is turned back into a ScreenId here.
    const QString text = balloonTipText(ScreenId(screen), control);
    QCOMPARE(text, expected);
    // A line end after the last row of hyphens would add an empty line at the foot of the balloon.
    if (!text.isEmpty())
        QVERIFY(!text.endsWith(u"\r\n"_s));
}

// A draw from 0 up to but not including 1 is cut into five equal parts of 0.2. 0.1999 is still in
// the first part, 0.2 opens the second, and 0.79 × 5 = 3.95 falls in the fourth.
void TestExamplesCore::teaserIsDrawnEvenly()
{
    QCOMPARE(exampletext::teaserNumber(0.0), 1);
    QCOMPARE(exampletext::teaserNumber(0.1999), 1);
    QCOMPARE(exampletext::teaserNumber(0.2), 2);
    QCOMPARE(exampletext::teaserNumber(0.5), 3);
    QCOMPARE(exampletext::teaserNumber(0.79), 4);
    QCOMPARE(exampletext::teaserNumber(0.9999999), 5);
    QSet<QString> texts;
    for (int n = 1; n <= 5; ++n)
        texts.insert(exampletext::teaser(n));
    // Five different texts, none of them empty: a number without a text of its own would show up
    // here or in the next check.
    QCOMPARE(texts.size(), 5);
    QVERIFY(!texts.contains(QString()));
    QVERIFY(texts.contains(exampletext::gradeTeaser()));
}

void TestExamplesCore::saveBoxGuide()
{
    const QString guide = exampletext::saveBoxGuide();
    QVERIFY(guide.endsWith(u"す。\r\n"_s));
    const QStringList lines = guide.split(u"\r\n"_s);
    // split() returns an empty piece after the final CR LF, which makes 19 out of 18 lines.
    QCOMPARE(lines.size(), 19); // 18 lines, each ended by CR LF
    QCOMPARE(lines.at(0), u"過去の所見"_s);
    QCOMPARE(lines.at(6), u"けます。\u3000"_s);
    // This line consists of five ideographic spaces. It looks empty but is part of the text, so
    // lines must not be trimmed.
    QCOMPARE(lines.at(12), QString(5, QChar(0x3000)));
    QCOMPARE(lines.at(15), u"、DELボタ"_s);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file has to be included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestExamplesCore)
#include "tst_examples_core.moc"
