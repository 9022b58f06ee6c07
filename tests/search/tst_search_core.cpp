// The library search without a window: folding, the query words, the sources the library
// reader finds, and what a table of queries answers over a small fixture library.
#include "search/core/LibraryReader.h"
#include "search/core/SearchIndex.h"
#include "search/core/SearchThread.h"

#include <QSet>

#include "tests/search/JudgedQueries.h"
#include "tests/search/LibraryFixture.h"
#include <algorithm>

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kotopal;
using kotopal::test::TempAppFolder;

// Lets the test table of queries_data() hold a SearchScope column and QFETCH read it back. The
// macro specialises a template, so it stands outside any namespace and names the type in full.
Q_DECLARE_METATYPE(kotopal::SearchScope)

namespace {

// A result as the window shows it: its source and its remark.
QStringList resultsOf(const SearchIndex &index, const QList<int> &hits)
{
    // The hits are positions in entries(), and their order is kept, so a comparison with an
    // expected list checks the order of the results and repeated hits as well as which remarks
    // were found.
    QStringList out;
    for (int e : hits)
        out.append(index.sourceOf(e).label + u'|' + index.entries()[e].text);
    return out;
}

// The key matters for OneCategory, the one kind the tests pass it with; elsewhere it stays empty.
SearchScope scope(SearchScope::Kind kind, const QString &key = QString())
{
    SearchScope s;
    s.kind = kind;
    s.categoryKey = key;
    return s;
}

// The expected results are written as resultsOf() builds them, label, bar, remark. They are
// compared as whole strings, so label and text must equal what the index holds, down to width and
// punctuation. These first four write one word in kanji, hiragana, katakana and half-width
// katakana.
const QString kOndoku = u"国語・読む|音読を丁寧に練習しました。"_s;
const QString kOndokuHira = u"国語・読む|おんどくカードを毎日つけました。"_s;
const QString kOndokuKata = u"国語・読む|オンドク発表会で堂々と読みました。"_s;
const QString kOndokuHalf = u"国語・読む|ｵﾝﾄﾞｸの宿題を欠かさず続けました。"_s;
const QString kAbc = u"国語・読む|ＡＢＣの歌を元気に歌いました。"_s;
const QString kKakari = u"中学年・行動性格|係活動に責任をもって取り組みました。"_s;
const QString kBox = u"所見03|係活動で新聞を作り、クラスに発信しました。"_s;
// Both lines of this pupil make one remark, joined by a line break. That lets words from different
// lines match together.
const QString kPupil = u"1組 3番|係活動で黒板をきれいにしました。\n音読も上手です。"_s;
const QString kEnglish = u"外国語|英語で自己紹介をすることができました。"_s;
const QString kAlphabet = u"外国語|Ａｌｐｈａｂｅｔを正しく書けるようになりました。"_s;
const QString kPupil2 = u"2組 1番|ALPHABETの歌を覚えました。"_s;
// Beside the teacher's 外国語, an update left the new edition with one remark the file lacks.
const QString kNewEnglish = u"外国語（新しい版）|英語の歌を歌いました。"_s;

} // namespace

// QTest finds the tests by their private slots and runs them in the order declared, with
// initTestCase() before the others. A slot ending in _data fills the table for the slot of the
// same name, which then runs once for each row, so the two names must stay in step.
class TestSearchCore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void foldedPositionsPointAtTheOriginal_data();
    void foldedPositionsPointAtTheOriginal();
    void queryWords_data();
    void queryWords();

    void queries_data();
    void queries();
    void sourcesAreNamedAsTheScreensNameThem();
    void unreadableFilesAreSkippedAndNamed();
    void missingExtraFolderIsNoProblem();
    void gradeHeadingsKeepTheirBand();
    void newEditionRemarksAreFoundUnderTheirCategory();
    void headingLines_data();
    void headingLines();

    void deliveredVariantTable();
    void variantQueries_data();
    void variantQueries();
    void variantHighlight();
    void ranking_data();
    void ranking();
    void suggestions_data();
    void suggestions();
    void judgedQueries();
    void kanaFindsKanjiInATeachersBox();
    void searchThreadKeepsItsThread();
    void warmUpRunsOnceBeforeAnySearch_data();
    void warmUpRunsOnceBeforeAnySearch();

private:
    // The folder with the fixture files. It lives as long as the test object, since later tests
    // still build paths from it and warm a search thread with it.
    TempAppFolder folder_;
    // Built once from folder_ in initTestCase() and from then on just read, so the tests that
    // share it do not depend on one another.
    SearchIndex index_;
};

// A failure here stops the whole run, so the folding that the other tests lean on is checked
// before anything else.
void TestSearchCore::initTestCase()
{
    // Guards first() on the next line, which must not be called on an empty list; a failed QVERIFY
    // returns from the function.
    QVERIFY(!parseQuery(u"ｵﾝﾄﾞｸ"_s).include.isEmpty());
    QCOMPARE(parseQuery(u"ｵﾝﾄﾞｸ"_s).include.first(), u"おんどく"_s);
    test::writeLibraryFixture(folder_);
    // The files must be on disk by now, as the index is made from what readLibrary() finds in the
    // folder at this moment.
    index_ = SearchIndex(readLibrary(folder_.path()));
}

// A range is a start and a length in the text as written, not in its folded form.
void TestSearchCore::foldedPositionsPointAtTheOriginal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("kana");
    QTest::addColumn<QList<TextRange>>("ranges");

    // The word takes five characters as written, because the voiced mark ﾞ is a character of its
    // own, but four once folded to おんどく. The range must therefore be 0 to 5, or the mark would be
    // left out.
    QTest::newRow("half-width word covers its voiced mark")
        << u"ｵﾝﾄﾞｸの宿題"_s << u"おんどく"_s << true << QList<TextRange>{{0, 5}};
    // The query names 丁寧 first, yet the range at 0 comes before the one at 3: the ranges follow
    // the text, not the query.
    QTest::newRow("two words, in text order")
        << u"音読を丁寧に"_s << u"丁寧 音読"_s << true << QList<TextRange>{{0, 2}, {3, 2}};
    // abc covers positions 1 to 3 and bcd 2 to 4. They come back as one range from 1 with length
    // 4, so no character is marked twice.
    QTest::newRow("overlapping words merge")
        << u"xABCDx"_s << u"abc bcd"_s << true << QList<TextRange>{{1, 4}};
    QTest::newRow("every occurrence")
        << u"歌を歌う"_s << u"歌"_s << true << QList<TextRange>{{0, 1}, {2, 1}};
    // Kana folding is off here, but width and case still fold.
    QTest::newRow("full-width letters")
        << u"ＡＢＣの歌"_s << u"abc"_s << false << QList<TextRange>{{0, 3}};
    QTest::newRow("excluded words are not marked")
        << u"音読と漢字"_s << u"音読 -漢字x"_s << true << QList<TextRange>{{0, 2}};
}

void TestSearchCore::foldedPositionsPointAtTheOriginal()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(bool, kana);
    QFETCH(QList<TextRange>, ranges);
    // A library of a single remark, so that remark is entry 0, the one whose ranges are asked for
    // below.
    LibraryContent content;
    SourceDocument doc;
    doc.source.label = u"試し"_s;
    doc.remarks = {text};
    doc.lines = {0};
    content.documents.append(doc);
    const SearchIndex index(content);
    QCOMPARE(index.matchRanges(0, parseQuery(query, kana)), ranges);
}

// The words are expected in their folded form, since that is how parseQuery() hands them on. The
// test calls it without the kana argument, so the rows also fix that kana are folded by default.
void TestSearchCore::queryWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("include");
    QTest::addColumn<QStringList>("exclude");

    // The ideographic space separates words as the plain one does, and spaces at the ends or in a
    // row give no empty words.
    QTest::newRow("spaces of both widths")
        << u" 音読　発表  会 "_s << QStringList{u"音読"_s, u"発表"_s, u"会"_s} << QStringList{};
    // The full-width minus works as the plain one, and the excluded word is folded too: ポスター
    // becomes ぽすたー.
    QTest::newRow("minus of both widths excludes")
        << u"係 -新聞 －ポスター"_s << QStringList{u"係"_s}
        << QStringList{u"新聞"_s, u"ぽすたー"_s};
    // The minus must not leave an empty excluded word behind, since an empty word is contained in
    // every text.
    QTest::newRow("a lone minus is no word")
        << u"音読 -"_s << QStringList{u"音読"_s} << QStringList{};
    QTest::newRow("words are folded")
        << u"ＡＢＣ オンドク"_s << QStringList{u"abc"_s, u"おんどく"_s} << QStringList{};
    QTest::newRow("a repeated word counts once")
        << u"音読 音読"_s << QStringList{u"音読"_s} << QStringList{};
}

void TestSearchCore::queryWords()
{
    QFETCH(QString, text);
    QFETCH(QStringList, include);
    QFETCH(QStringList, exclude);
    const SearchQuery q = parseQuery(text);
    QCOMPARE(q.include, include);
    QCOMPARE(q.exclude, exclude);
}

// The results are listed in library order: a category, directly after it the remarks of its new
// edition, and the pupils of past classes after the categories. A change of that order breaks
// these rows even if the same remarks are found.
void TestSearchCore::queries_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("kana");
    QTest::addColumn<SearchScope>("within");
    QTest::addColumn<QStringList>("results");

    const SearchScope all;
    QTest::newRow("kanji") << u"音読"_s << true << all << QStringList{kOndoku, kPupil};
    // Kana find every kana form and, by its reading, the kanji 音読 (a pupil's remark too).
    const QStringList ondoku{kOndoku, kOndokuHira, kOndokuKata, kOndokuHalf, kPupil};
    QTest::newRow("hiragana finds every kana form") << u"おんどく"_s << true << all << ondoku;
    QTest::newRow("katakana too") << u"オンドク"_s << true << all << ondoku;
    QTest::newRow("half-width katakana too") << u"ｵﾝﾄﾞｸ"_s << true << all << ondoku;
    // With kana folding off, the katakana and half-width remarks drop out, while 音読 is still found
    // through its reading.
    QTest::newRow("without kana folding, hiragana alone, and the kanji")
        << u"おんどく"_s << false << all << QStringList{kOndoku, kOndokuHira, kPupil};
    // The half-width spelling stays, because width folds without the kana option; the hiragana
    // remark goes.
    QTest::newRow("without kana folding, width still folds")
        << u"オンドク"_s << false << all << QStringList{kOndoku, kOndokuKata, kOndokuHalf, kPupil};
    QTest::newRow("width and case") << u"abc"_s << true << all << QStringList{kAbc};
    QTest::newRow("full-width query") << u"ＡＢＣ"_s << true << all << QStringList{kAbc};
    QTest::newRow("case across sources")
        << u"Alphabet"_s << true << all << QStringList{kAlphabet, kPupil2};
    QTest::newRow("one word in several sources")
        << u"係活動"_s << true << all << QStringList{kKakari, kBox, kPupil};
    QTest::newRow("all words must match") << u"係活動 新聞"_s << true << all << QStringList{kBox};
    QTest::newRow("words match in any order")
        << u"新聞 係活動"_s << true << all << QStringList{kBox};
    // 黒板 stands in the pupil's first line and 音読 in the second, so this holds just as long as the
    // lines are one entry.
    QTest::newRow("a word across a pupil's lines")
        << u"黒板 音読"_s << true << all << QStringList{kPupil};
    QTest::newRow("exclusion") << u"係活動 -新聞"_s << true << all << QStringList{kKakari, kPupil};
    QTest::newRow("full-width space and minus")
        << u"係活動　－新聞"_s << true << all << QStringList{kKakari, kPupil};
    // ｶｰﾄﾞ folds to the same kana as カード, which takes the remark about おんどくカード out of the five and
    // leaves four.
    QTest::newRow("exclusion is folded too")
        << u"おんどく -ｶｰﾄﾞ"_s << true << all
        << QStringList{kOndoku, kOndokuKata, kOndokuHalf, kPupil};
    QTest::newRow("delivered categories")
        << u"係活動"_s << true << scope(SearchScope::Delivered) << QStringList{kKakari};
    QTest::newRow("the teacher's boxes")
        << u"係活動"_s << true << scope(SearchScope::TeacherBoxes) << QStringList{kBox};
    QTest::newRow("past classes") << u"係活動"_s << true << scope(SearchScope::PastClasses)
                                  << QStringList{kPupil};
    // The Delivered scope takes in the extra categories and the remarks of their new edition, but
    // neither the boxes nor past classes.
    QTest::newRow("extra categories are delivered")
        << u"英語"_s << true << scope(SearchScope::Delivered) << QStringList{kEnglish, kNewEnglish};
    // The key is the name of the category's file without its ending. ました stands in many other
    // remarks too, so the five results show that the scope holds.
    QTest::newRow("one category") << u"ました"_s << true
                                  << scope(SearchScope::OneCategory, u"x13"_s)
                                  << QStringList{kOndoku, kOndokuHira, kOndokuKata, kOndokuHalf,
                                                 kAbc};
    // An extra category has no letter and number, so its key is "extra:" followed by its name. The
    // new edition shares the key and is found with it.
    QTest::newRow("one extra category")
        << u"ました"_s << true << scope(SearchScope::OneCategory, u"extra:外国語"_s)
        << QStringList{kEnglish, kAlphabet, kNewEnglish};
    QTest::newRow("an update's new edition is found under its category")
        << u"歌"_s << true << all << QStringList{kAbc, kNewEnglish, kPupil2};
    // The label 中学年・行動性格 holds 学年 as well, so the empty result also shows that labels are not
    // searched.
    QTest::newRow("headings are never results") << u"学年"_s << true << all << QStringList{};
    QTest::newRow("no words") << u"　 "_s << true << all << QStringList{};
    // An exclusion takes away from what the other words find. Without such a word the answer is
    // nothing, not the whole library less 音読.
    QTest::newRow("exclusions alone find nothing") << u"-音読"_s << true << all << QStringList{};
    QTest::newRow("nothing matches") << u"鉄棒"_s << true << all << QStringList{};
}

void TestSearchCore::queries()
{
    QFETCH(QString, query);
    QFETCH(bool, kana);
    QFETCH(SearchScope, within);
    QFETCH(QStringList, results);
    QCOMPARE(resultsOf(index_, index_.search(parseQuery(query, kana), within)), results);
}

void TestSearchCore::sourcesAreNamedAsTheScreensNameThem()
{
    // What each kind of source must report. Group and item count from 0: x13 is group 0, item 2,
    // and z43 is group 3, item 2. Sources without buttons, the extra categories and past classes,
    // have a null letter and -1 for both.
    struct Expected {
        QString label;
        SourceKind kind;
        QChar letter;
        int group, item;
    };
    const QList<Expected> expected{
        {u"国語・読む"_s, SourceKind::Category, u'x', 0, 2},
        {u"行動・公共心"_s, SourceKind::Category, u'x', 9, 9},
        {u"中学年・行動性格"_s, SourceKind::Category, u'z', 1, 4},
        {u"所見03"_s, SourceKind::SaveBox, u'z', 3, 2},
        {u"外国語"_s, SourceKind::Extra, QChar(), -1, -1},
        {u"1組 3番"_s, SourceKind::PastClass, QChar(), -1, -1},
    };
    for (const Expected &e : expected) {
        // The iterators come from separate calls, so sources() has to hand out the same container
        // each time for them to be comparable.
        const auto it = std::find_if(index_.sources().begin(), index_.sources().end(),
                                     [&](const SearchSource &s) { return s.label == e.label; });
        // Must come before the checks below, which read through the iterator; the message names
        // the label that was not found.
        QVERIFY2(it != index_.sources().end(), qPrintable(e.label));
        QCOMPARE(it->kind, e.kind);
        QCOMPARE(it->letter, e.letter);
        QCOMPARE(it->group, e.group);
        QCOMPARE(it->item, e.item);
        // Buttons are tied to the group: a source has them exactly when its group is not -1.
        QCOMPARE(it->hasButtons(), e.group >= 0);
    }
    // The filter lists the categories of both screens and the extra ones, not the boxes.
    QStringList labels;
    for (const SearchSource &s : index_.categories())
        labels.append(s.label);
    QVERIFY(labels.contains(u"国語・読む"_s));
    QVERIFY(labels.contains(u"高学年・6年トータル"_s));
    QVERIFY(labels.contains(u"外国語"_s));
    QVERIFY(!labels.contains(u"所見03"_s));
    // The file of a new edition must not turn up as a category under its own file name.
    QVERIFY(!labels.contains(u"外国語.new"_s));
    // The extra categories come after those of the two screens.
    QCOMPARE(labels.last(), u"外国語"_s);
}

void TestSearchCore::unreadableFilesAreSkippedAndNamed()
{
    // The paths are made relative, so they do not depend on where the temporary folder lies, and
    // sorted, so the check does not depend on the order of reading.
    QStringList names;
    for (const QString &p : index_.skipped())
        names.append(QDir(folder_.path()).relativeFilePath(p));
    names.sort();
    // Missing, a folder in a file's place, a class set's missing pupil file; not the save
    // boxes that were never saved.
    QCOMPARE(names, (QStringList{u"Data/x12.dat"_s, u"Data/x14.dat"_s, u"syoken/2組39.txt"_s}));
    // The files read are watched for changes, the missing save boxes among them.
    QVERIFY(index_.filesRead().contains(folder_.file(u"Data/z41.dat"_s)));
    QVERIFY(index_.filesRead().contains(folder_.file(u"syoken/1組2.txt"_s)));
    QVERIFY(index_.folders().contains(folder_.file(u"Data/extra"_s)));
}

void TestSearchCore::missingExtraFolderIsNoProblem()
{
    TempAppFolder empty;
    empty.write(u"Data/x13.dat"_s, test::fileLines({u"音読を頑張りました。"_s}));
    const SearchIndex index(readLibrary(empty.path()));
    // Makes sure the folder really is missing; otherwise the next check would show nothing.
    QVERIFY(!QFileInfo::exists(empty.file(u"Data/extra"_s)));
    QVERIFY(!index.skipped().contains(empty.file(u"Data/extra"_s)));
    QCOMPARE(resultsOf(index, index.search(parseQuery(u"音読"_s))),
             QStringList{u"国語・読む|音読を頑張りました。"_s});
    // An empty extra folder is no problem either.
    QVERIFY(QDir().mkpath(empty.file(u"Data/extra"_s)));
    // The folder is read anew, as an index does not follow changes on disk by itself. The same
    // number of categories means that the empty folder added none.
    const SearchIndex again(readLibrary(empty.path()));
    QCOMPARE(again.categories().size(), index.categories().size());
}

void TestSearchCore::gradeHeadingsKeepTheirBand()
{
    // The remarks under a grade's heading inside a band are of that grade's band; the
    // category's band is taken only where a heading names none.
    TempAppFolder folder;
    // Four remarks under five headings. 【4年】 lies in the middle band, 【6年・卒業】 in the upper one,
    // and 【全学年】 ends the band before it. 【高学年】 is followed directly by another heading and has no
    // remark of its own.
    folder.write(u"Data/x23.dat"_s,
                 test::fileLines({u"【中学年】"_s, u"地図の文。"_s, u"【4年】"_s, u"ごみの文。"_s,
                                  u"【高学年】"_s, u"【6年・卒業】"_s, u"憲法の文。"_s,
                                  u"【全学年】"_s, u"語句の文。"_s}));
    // The first remark stands before any heading, so its band comes from the category, which is
    // one for the middle grades; the second takes its band from 【3年】.
    folder.write(u"Data/z21.dat"_s,
                 test::fileLines({u"国語の文。"_s, u"【3年】"_s, u"大豆の文。"_s}));
    const LibraryContent content = readLibrary(folder.path());
    // Keyed by source. A later document with the same key would replace the earlier one, which
    // cannot happen here, as neither file has a new edition beside it.
    QMap<QString, QList<GradeBand>> bands;
    for (const SourceDocument &d : content.documents)
        bands.insert(d.source.key, d.bands);
    // One band for each remark, in the order of the remarks; headings take no place in the list.
    QCOMPARE(bands.value(u"x23"_s), (QList<GradeBand>{GradeBand::Middle, GradeBand::Middle,
                                                      GradeBand::Upper, GradeBand::All}));
    QCOMPARE(bands.value(u"z21"_s), (QList<GradeBand>{GradeBand::Middle, GradeBand::Middle}));
    QCOMPARE(gradeBandIn(u"高学年・5年トータル"_s), GradeBand::Upper);
    QCOMPARE(gradeBandIn(u"1年1学期"_s), GradeBand::Lower);
    // A number alone is not a grade: without 年 after it the text names no band, and All is the
    // answer.
    QCOMPARE(gradeBandIn(u"所見10"_s), GradeBand::All);
    // The 6 must not be read out of 16 as the sixth grade, which would give the upper band.
    QCOMPARE(gradeBandIn(u"【16年】"_s), GradeBand::All);
}

void TestSearchCore::newEditionRemarksAreFoundUnderTheirCategory()
{
    TempAppFolder folder;
    folder.write(u"Data/x13.dat"_s,
                 test::fileLines({u"【低学年】"_s, u"先生が直した音読の文。"_s}));
    // The third remark is also in the teacher's file, so it is left out of the new edition's
    // results; the other two are not there and are found.
    folder.write(u"Data/x13.new.dat"_s,
                 test::fileLines({u"【低学年】"_s, u"音読の文。"_s, u"新しい音読の文。"_s,
                                  u"先生が直した音読の文。"_s}));
    // A save box never has a new edition; a file named so beside one is not read.
    folder.write(u"Data/z43.dat"_s, test::fileLines({u"箱の音読の文。"_s}));
    folder.write(u"Data/z43.new.dat"_s, test::fileLines({u"箱の新しい音読の文。"_s}));
    const SearchIndex index(readLibrary(folder.path()));
    QCOMPARE(
        resultsOf(index, index.search(parseQuery(u"音読"_s, true), SearchScope())),
        (QStringList{u"国語・読む|先生が直した音読の文。"_s, u"国語・読む（新しい版）|音読の文。"_s,
                     u"国語・読む（新しい版）|新しい音読の文。"_s, u"所見03|箱の音読の文。"_s}));
    // The results open the category itself; its scope is listed once and holds both.
    const auto fresh =
        std::find_if(index.sources().begin(), index.sources().end(),
                     [](const SearchSource &s) { return s.label == u"国語・読む（新しい版）"_s; });
    // The checks below read through the iterator, so the source must have been found first.
    QVERIFY(fresh != index.sources().end());
    // Apart from its label, the new edition carries the identity of its category: the same kind,
    // the same place on the screen and the same key.
    QCOMPARE(fresh->kind, SourceKind::Category);
    QCOMPARE(std::pair(fresh->group, fresh->item), std::pair(0, 2));
    QCOMPARE(fresh->key, u"x13"_s);
    int listed = 0;
    for (const SearchSource &s : index.categories())
        listed += s.key == u"x13"_s ? 1 : 0;
    QCOMPARE(listed, 1);
    // Three results: one from the teacher's own file and two from the new edition. The box with 音読
    // lies outside the scope.
    QCOMPARE(
        index.search(parseQuery(u"音読"_s, true), scope(SearchScope::OneCategory, u"x13"_s)).size(),
        3);
    // Watched, so that taking the remarks in (or the next update) is seen.
    QVERIFY(index.filesRead().contains(folder.file(u"Data/x13.new.dat"_s)));
}

// A heading is one pair of 【】 with something in it and nothing but spaces around it. Since
// headings are not searched, a remark taken for one could no longer be found.
void TestSearchCore::headingLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("heading");
    QTest::newRow("band") << u"【低学年】"_s << true;
    QTest::newRow("spaces around") << u" 【全学年】　"_s << true;
    QTest::newRow("a remark after it") << u"【国語】音読を頑張りました。"_s << false;
    QTest::newRow("a remark before it") << u"音読を頑張りました。【国語】"_s << false;
    // The line begins with 【 and ends with 】, so looking at the two ends alone would wrongly take
    // it for a heading.
    QTest::newRow("two headings") << u"【低学年】【中学年】"_s << false;
    QTest::newRow("empty brackets") << u"【】"_s << false;
    QTest::newRow("other brackets") << u"［低学年］"_s << false;
}

void TestSearchCore::headingLines()
{
    QFETCH(QString, line);
    QFETCH(bool, heading);
    QCOMPARE(isHeadingLine(line), heading);
}

namespace {

// The library in the source tree, its path set when the tests are built. Tests that use it judge
// the real data, so editing that data can make them fail without any change to the code.
QString deliveredAppFolder()
{
    return QString::fromUtf8(KOTOPAL_SOURCE_DIR) + u"/data"_s;
}

// Kanji, hiragana, katakana with the long vowel mark, digits, and the wave and minus signs that
// some entries need. Latin letters and half-width katakana are turned down.
bool isJapaneseWordChar(QChar c)
{
    const char16_t u = c.unicode();
    return c.script() == QChar::Script_Han || (u >= 0x3041 && u <= 0x309F)
           || (u >= 0x30A0 && u <= 0x30FF) || c.isDigit() || u == u'〜' || u == u'～' || u == u'－';
}

// One range spans both hiragana and katakana. An empty string passes too, as all_of is true over
// nothing.
bool isWhollyKana(const QString &s)
{
    return std::all_of(s.begin(), s.end(),
                       [](QChar c) { return (c.unicode() >= 0x3041 && c.unicode() <= 0x30FF); });
}

QSet<QChar> kanjiOf(const QString &s)
{
    QSet<QChar> k;
    for (QChar c : s) {
        // 々 repeats the kanji before it and is none itself. Counted as one, it would make 時々 and
        // 人々 look like words with a kanji in common.
        if (c.script() == QChar::Script_Han && c != u'々')
            k.insert(c);
    }
    return k;
}

// The kana of `form` in order, as they must stand in the kana spelling of the same word.
bool kanaFollow(const QString &form, const QString &kanaSpelling)
{
    // The search for each kana starts behind the one found before, and what is skipped may be the
    // reading of a kanji. For 取り組み in とりくみ, り is found at 1 and み at 3, so the form fits; the same
    // kana in another order would not.
    qsizetype at = 0;
    for (QChar c : form) {
        if (c.script() == QChar::Script_Han || c.isDigit())
            continue;
        at = kanaSpelling.indexOf(c, at);
        if (at < 0)
            return false;
        // Steps past the kana just found, so that one kana of the spelling cannot answer for two
        // of the form.
        ++at;
    }
    return true;
}

} // namespace

void TestSearchCore::deliveredVariantTable()
{
    const LibraryContent delivered = readLibrary(deliveredAppFolder());
    const QList<QStringList> &entries = delivered.variants;
    QVERIFY2(entries.size() >= 200, qPrintable(QString::number(entries.size())));
    const FoldOptions o = searchFolding(true);
    // The table and the texts below go through the same folding. If they were folded differently,
    // forms and remarks would not meet.
    auto fold = [o](QStringView t) { return TextFolder::forThisThread().fold(t, o); };
    const SpellingVariants table(entries, fold);
    // A form that another entry took first would make this entry smaller.
    QCOMPARE(table.size(), entries.size());

    // Which entry took a folded form first.
    QHash<QString, qsizetype> owner;
    QString library;
    // The line breaks keep a form from matching across the end of one remark and the start of the
    // next.
    for (const SourceDocument &d : delivered.documents)
        library += fold(d.remarks.join(u'\n')) + u'\n';
    int occurring = 0;
    for (qsizetype e = 0; e < entries.size(); ++e) {
        const QStringList &forms = entries[e];
        const QString first = table.apply(fold(forms.first()));
        // The entry's first form wholly in kana, taken as the spelling its kanji forms are
        // measured against. An entry may have none.
        const auto kana = std::find_if(forms.begin(), forms.end(), isWhollyKana);
        bool occurs = false;
        for (const QString &form : forms) {
            const QString why = forms.join(u'・') + u" : "_s + form;
            // Written in the scripts of a Japanese word.
            QVERIFY2(std::all_of(form.begin(), form.end(), isJapaneseWordChar), qPrintable(why));
            // No form in two entries, and every form becomes the entry's first: a form
            // holding another entry's form would come out mixed.
            const QString f = writeOutMarks(fold(form));
            // A form not seen yet yields the default e and passes, and so does a second form of
            // the same entry that folds alike. A form owned by another entry fails.
            QVERIFY2(owner.value(f, e) == e, qPrintable(why));
            owner.insert(f, e);
            QVERIFY2(table.apply(fold(form)) == first, qPrintable(why));
            // One word: a form shares a kanji with another form of its entry, or it is the
            // kanji spelling of the entry's kana form, its own kana in the same order.
            if (!isWhollyKana(form)) {
                const QSet<QChar> k = kanjiOf(form);
                const bool shares = std::any_of(forms.begin(), forms.end(), [&](const QString &x) {
                    return x != form && kanjiOf(x).intersects(k);
                });
                const bool spells = kana != forms.end() && kanaFollow(fold(form), fold(*kana));
                // Forms without any kanji, such as 〜, have nothing to share and are let through.
                QVERIFY2(shares || spells || k.isEmpty(), qPrintable(why));
            }
            occurs = occurs || library.contains(f);
        }
        // Counts entries, not forms: an entry adds one however many of its forms occur.
        occurring += occurs ? 1 : 0;
    }
    qInfo("%d of %lld entries have a form in the delivered library", occurring,
          qlonglong(entries.size()));
    QVERIFY(occurring >= 60);
}

void TestSearchCore::variantQueries_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("found");
    // Both lists end with 友達と取組んだ。, the one remark that holds a form of each entry; the rows on
    // two words and on exclusion rest on it.
    const QStringList friends = {u"友達と遊びました。"_s, u"友だちに優しくしました。"_s,
                                 u"ともだちの話を聞きました。"_s, u"友達と取組んだ。"_s};
    const QStringList effort = {u"進んで取り組みました。"_s, u"学習に取組む姿"_s,
                                u"友達と取組んだ。"_s};
    QTest::newRow("友達 finds every form") << u"友達"_s << friends;
    QTest::newRow("友だち too") << u"友だち"_s << friends;
    // The query is folded to ともだち before the variants are looked up, so a katakana form need not
    // be in the table.
    QTest::newRow("ともだち in katakana") << u"トモダチ"_s << friends;
    QTest::newRow("取組 finds 取り組み") << u"取組"_s << effort;
    // とも is just the beginning of a form, so no variant applies, and 友達 and 友だち are not found.
    QTest::newRow("a part of a form still finds what holds it literally")
        << u"とも"_s << QStringList{u"ともだちの話を聞きました。"_s};
    QTest::newRow("〜 finds ～") << u"〜"_s << QStringList{u"1～2年生で"_s};
    QTest::newRow("時々 finds 時時") << u"時時"_s << QStringList{u"時々手伝いました。"_s};
    QTest::newRow("two words, each in its own form")
        << u"ともだち 取り組"_s << QStringList{u"友達と取組んだ。"_s};
    QTest::newRow("an excluded word in another form excludes")
        << u"友達 -取り組"_s
        << QStringList{u"友達と遊びました。"_s, u"友だちに優しくしました。"_s,
                       u"ともだちの話を聞きました。"_s};
}

void TestSearchCore::variantQueries()
{
    QFETCH(QString, query);
    QFETCH(QStringList, found);
    LibraryContent c;
    SourceDocument d;
    d.source.key = u"x1"_s;
    d.remarks = {
        u"友達と遊びました。"_s,     u"友だちに優しくしました。"_s, u"ともだちの話を聞きました。"_s,
        u"進んで取り組みました。"_s, u"学習に取組む姿"_s,           u"1～2年生で"_s,
        u"時々手伝いました。"_s,     u"仲間と話しました。"_s,       u"友達と取組んだ。"_s};
    c.documents = {d};
    // One entry to a line, its forms separated by tabs.
    c.variants = parseVariantText(u"友達\t友だち\tともだち\n取り組\t取組\n〜\t～\n"_s);
    const SearchIndex index(c);
    QStringList texts;
    for (int e : index.search(parseQuery(query)))
        texts.append(index.entries()[e].text);
    QCOMPARE(texts, found);
}

void TestSearchCore::variantHighlight()
{
    LibraryContent c;
    SourceDocument d;
    d.remarks = {u"友だちと取組んだ。"_s};
    c.documents = {d};
    c.variants = parseVariantText(u"友達\t友だち\n取り組\t取組\n"_s);
    const SearchIndex index(c);
    // The highlight is on the form the remark writes.
    QCOMPARE(index.matchRanges(0, parseQuery(u"友達 取り組"_s)),
             (QList<TextRange>{{0, 3}, {4, 2}}));
}

// For the band column of ranking_data(). It has to come before the first use of the type as a
// column.
Q_DECLARE_METATYPE(kotopal::GradeBand)

void TestSearchCore::ranking_data()
{
    // Each row: the remarks of one category in library order (a "|" starts a second
    // category; "[低]" and the like give a remark's grade band), the query, the band of the
    // teacher, and the order by relevance.
    QTest::addColumn<QStringList>("remarks");
    QTest::addColumn<QString>("query");
    QTest::addColumn<GradeBand>("band");
    QTest::addColumn<QStringList>("ranked");
    QTest::addColumn<QStringList>("byCategory");
    const QString pad = u"毎日の学習にこつこつと取り組み、着実に力を付けています。"_s;
    QTest::newRow("the word as written before a variant")
        << QStringList{u"友だちと遊びました。"_s, u"友達と遊びました。"_s} << u"友達"_s
        << GradeBand::All << QStringList{u"友達と遊びました。"_s, u"友だちと遊びました。"_s}
        << QStringList{u"友だちと遊びました。"_s, u"友達と遊びました。"_s};
    QTest::newRow("only all the words when a remark has them")
        << QStringList{u"音読をしました。"_s, u"音読で協力しました。"_s, u"協力しました。"_s}
        << u"音読 協力"_s << GradeBand::All << QStringList{u"音読で協力しました。"_s}
        << QStringList{u"音読で協力しました。"_s};
    // No remark holds 新聞, so none has all three words. By relevance the remark with two words
    // leads, and the two with one word follow in library order; the plain search still demands all
    // words and finds nothing.
    QTest::newRow("else more of the words before fewer")
        << QStringList{u"音読をしました。"_s, u"係で協力し、音読しました。"_s, u"協力しました。"_s}
        << u"音読 協力 新聞"_s << GradeBand::All
        << QStringList{u"係で協力し、音読しました。"_s, u"音読をしました。"_s, u"協力しました。"_s}
        << QStringList{};
    // The band orders the results but does not filter them: the remark for the upper grades comes
    // last and is still there.
    QTest::newRow("the teacher's band, all grades with it")
        << QStringList{u"[高]音読が上手です。"_s, u"[低]音読が好きです。"_s,
                       u"[全]音読を続けます。"_s}
        << u"音読"_s << GradeBand::Lower
        << QStringList{u"音読が好きです。"_s, u"音読を続けます。"_s, u"音読が上手です。"_s}
        << QStringList{u"音読が上手です。"_s, u"音読が好きです。"_s, u"音読を続けます。"_s};
    QTest::newRow("no band chosen keeps library order")
        << QStringList{u"[高]音読が上手です。"_s, u"[低]音読が好きです。"_s} << u"音読"_s
        << GradeBand::All << QStringList{u"音読が上手です。"_s, u"音読が好きです。"_s}
        << QStringList{u"音読が上手です。"_s, u"音読が好きです。"_s};
    // Puts the word in place of the first two characters of pad, so the remark is as long as pad
    // itself, 28 characters. The pads do not hold 音読; they make long remarks the common case,
    // against which 音読。 with its three characters is very short.
    const QString usual = u"音読"_s + pad.mid(2);
    QTest::newRow("a usual length before a very short one")
        << QStringList{u"音読。"_s, pad, pad + u"A"_s, pad + u"B"_s, pad + u"C"_s, usual}
        << u"音読"_s << GradeBand::All << QStringList{usual, u"音読。"_s}
        << QStringList{u"音読。"_s, usual};
    QTest::newRow("a remark that begins with the word before one that ends with it")
        << QStringList{u"毎日の学習で音読を続けました。"_s, u"音読を毎日の学習で続けました。"_s}
        << u"音読"_s << GradeBand::All
        << QStringList{u"音読を毎日の学習で続けました。"_s, u"毎日の学習で音読を続けました。"_s}
        << QStringList{u"毎日の学習で音読を続けました。"_s, u"音読を毎日の学習で続けました。"_s};
    // The query is in kana and the remarks in kanji, so the place of the word must be known for
    // matches by reading as well.
    QTest::newRow("the same by its reading")
        << QStringList{u"毎日の学習で音読を続けました。"_s, u"音読を毎日の学習で続けました。"_s}
        << u"おんどく"_s << GradeBand::All
        << QStringList{u"音読を毎日の学習で続けました。"_s, u"毎日の学習で音読を続けました。"_s}
        << QStringList{u"毎日の学習で音読を続けました。"_s, u"音読を毎日の学習で続けました。"_s};
    QTest::newRow("ties in category order")
        << QStringList{u"係の仕事をしました。"_s, u"|係の仕事をしました。"_s} << u"係"_s
        << GradeBand::All << QStringList{u"a:係の仕事をしました。"_s, u"b:係の仕事をしました。"_s}
        << QStringList{u"a:係の仕事をしました。"_s, u"b:係の仕事をしました。"_s};
}

void TestSearchCore::ranking()
{
    QFETCH(QStringList, remarks);
    QFETCH(QString, query);
    QFETCH(GradeBand, band);
    QFETCH(QStringList, ranked);
    QFETCH(QStringList, byCategory);
    LibraryContent c;
    SourceDocument d;
    d.source.label = u"a"_s;
    // Labels are shown just for rows with two categories, where the same text stands in both and
    // nothing else would tell the results apart.
    const bool twoCategories = std::any_of(remarks.begin(), remarks.end(),
                                           [](const QString &r) { return r.startsWith(u'|'); });
    for (QString r : remarks) {
        if (r.startsWith(u'|')) {
            // Closes the category gathered so far. The fresh document on the next line is needed
            // so that its remarks are not carried into the second one.
            c.documents.append(d);
            d = SourceDocument();
            d.source.label = u"b"_s;
            r.remove(0, 1);
        }
        GradeBand b = GradeBand::All;
        if (r.startsWith(u'[')) {
            // Any mark other than [低] and [高] gives All. The three characters of the mark are cut
            // off below, so a remark in the table must not begin with a bracket for another
            // reason.
            b = r.startsWith(u"[低]"_s)   ? GradeBand::Lower
                : r.startsWith(u"[高]"_s) ? GradeBand::Upper
                                          : GradeBand::All;
            r.remove(0, 3);
        }
        d.remarks.append(r);
        // Kept in step with the remarks: the band at a position belongs to the remark at the same
        // position.
        d.bands.append(b);
    }
    // The last category has no bar after it to close it, so it is added here.
    c.documents.append(d);
    c.variants = parseVariantText(u"友達\t友だち\n"_s);
    // Where MeCab is missing, the texts are read by the delivered library's words.
    c.readings = ShippedReadings::load(deliveredAppFolder() + u"/readings.txt"_s);
    const SearchIndex index(c);
    auto shown = [&](const QList<int> &hits) {
        QStringList out;
        for (int e : hits)
            out.append((twoCategories ? index.sourceOf(e).label + u':' : QString())
                       + index.entries()[e].text);
        return out;
    };
    // Relevance has to be asked for. The second search below passes no ranking and must keep
    // library order on the same index.
    SearchRanking relevance;
    relevance.byRelevance = true;
    relevance.band = band;
    QCOMPARE(shown(index.search(parseQuery(query), {}, relevance)), ranked);
    QCOMPARE(shown(index.search(parseQuery(query))), byCategory);
}

void TestSearchCore::suggestions_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("offered");
    // きょりょく lacks the う of きょうりょく, one edit away. What is offered is the word as the texts write
    // it, not its reading.
    QTest::newRow("a reading one kana short") << u"きょりょく"_s << QStringList{u"協力"_s};
    QTest::newRow("a reading in katakana") << u"キョリョク"_s << QStringList{u"協力"_s};
    // One edit in the kanji themselves: 刀 for 力.
    QTest::newRow("a kanji slip") << u"協刀"_s << QStringList{u"協力"_s};
    // Both words are one edit away, so how often the texts use them decides: 音読 stands in three
    // remarks, 連続 in one.
    QTest::newRow("the most used first")
        << u"音続"_s << QStringList{u"音読"_s, u"連続"_s}; // 音読 three times, 連続 once
    QTest::newRow("one word of two") << u"音読 きょりょく"_s << QStringList{u"音読 協力"_s};
    QTest::newRow("an exclusion is kept") << u"きょりょく -音読"_s << QStringList{u"協力 -音読"_s};
    // The entries given in suggestions() have no 掃除, so its reading そうじ must come from the
    // readings file.
    QTest::newRow("a reading the variants lack") << u"そうし"_s << QStringList{u"掃除"_s};
    // Both small ょ are written large, which makes two edits against きょうりょく; one is the limit.
    QTest::newRow("near miss: two edits away") << u"きようりよく"_s << QStringList{};
    // From そし to そうじ a kana must be added and another changed.
    QTest::newRow("near miss: a reading two edits away") << u"そし"_s << QStringList{};
    // あいさつ is one edit away, but none of the texts holds 挨拶, so offering it would lead to an empty
    // result.
    QTest::newRow("near miss: a word of the variants the texts lack")
        << u"あいさ"_s << QStringList{};
    // Mending 協刀 would give 音読 協力 -協力, which excludes the very word it asks for.
    QTest::newRow("near miss: a suggestion that would find nothing")
        << u"音読 協刀 -協力"_s << QStringList{};
}

void TestSearchCore::suggestions()
{
    QFETCH(QString, query);
    QFETCH(QStringList, offered);
    LibraryContent c;
    SourceDocument d;
    d.remarks = {u"友達と協力して音読しました。"_s, u"音読を続けました。"_s,
                 u"毎日の音読で連続して読めました。"_s, u"協力して掃除をしました。"_s};
    c.documents = {d};
    c.variants = parseVariantText(u"協力\tきょうりょく\n挨拶\tあいさつ\n"_s);
    c.readings = ShippedReadings::load(deliveredAppFolder() + u"/readings.txt"_s);
    const SearchIndex index(c);
    QCOMPARE(index.suggestions(parseQuery(query)), offered);
}

void TestSearchCore::judgedQueries()
{
    // Words, variants, readings, slips and two words, judged over the delivered library.
    const QList<test::JudgedQuery> queries = test::readJudgedQueries(
        QString::fromUtf8(KOTOPAL_SOURCE_DIR) + u"/tests/search/judged-queries.tsv"_s);
    QVERIFY(queries.size() >= 40);
    const SearchIndex index(readLibrary(deliveredAppFolder()));
    const QList<test::JudgedScore> scores = test::scoreJudgedQueries(index, queries);
    QStringList weak;
    for (const test::JudgedScore &s : scores) {
        // Recall is a share of the relevant remarks, so a query without any could not be scored.
        QVERIFY2(s.relevant > 0, qPrintable(s.query)); // a judged query has something to find
        // A single query below these limits is just listed; the test fails on the overall scores
        // further down, with this list as its message.
        if (s.recall() < 0.95 || s.precision() < 0.9)
            weak.append(u"%1 (%2): recall %3/%4, precision %3/%5"_s.arg(s.query, s.searched)
                            .arg(s.foundRelevant)
                            .arg(s.relevant)
                            .arg(s.found));
    }
    const auto [recall, precision] = test::overallScore(scores);
    qInfo("recall %.3f, precision %.3f over %lld queries", recall, precision,
          qlonglong(scores.size()));
    if (!weak.isEmpty())
        qInfo("%s", qPrintable(weak.join(u'\n')));
    QVERIFY2(recall >= 0.95, qPrintable(weak.join(u'\n')));
    QVERIFY2(precision >= 0.9, qPrintable(weak.join(u'\n')));
    // The remark judged best is among the first five a teacher sees.
    for (const test::JudgedQuery &q : queries)
        QVERIFY2(!q.best.isEmpty(), qPrintable(q.query));
    // Checked after each query is known to name a best remark, since without one there would be no
    // place to judge.
    const QStringList late = test::bestNotFirst(scores);
    QVERIFY2(late.isEmpty(), qPrintable(late.join(u'\n')));
}

void TestSearchCore::kanaFindsKanjiInATeachersBox()
{
    // The delivered variant table's kana forms read the words of a teacher's own text too.
    LibraryContent c = readLibrary(deliveredAppFolder());
    // Added in memory beside the delivered library, so that its variants and readings are those
    // applied to the teacher's text.
    SourceDocument box;
    box.source.kind = SourceKind::SaveBox;
    box.source.label = u"所見01"_s;
    box.remarks = {u"一生懸命に音読し、班で協力しました。"_s};
    c.documents.append(box);
    const SearchIndex index(c);
    // Keeps the delivered remarks out, which hold these common words as well; the box is then the
    // one possible hit.
    SearchScope boxes;
    boxes.kind = SearchScope::TeacherBoxes;
    for (const QString &q :
         {u"おんどく"_s, u"きょうりょく"_s, u"いっしょうけんめい"_s, u"おんどく きょうりょく"_s}) {
        const QList<int> hits = index.search(parseQuery(q), boxes);
        // Comes before hits.first(), which needs a result to be there.
        QCOMPARE(hits.size(), 1);
        QCOMPARE(index.entries()[hits.first()].text, box.remarks.first());
    }
}

// Supplies main() with a core application and no window system, so the tests also run without a
// display.
QTEST_GUILESS_MAIN(TestSearchCore)
#include "tst_search_core.moc"

void TestSearchCore::searchThreadKeepsItsThread()
{
    // What a job fills on its thread (ICU's objects, the folding tables) is there for the
    // next one, also after the thread was waited for: the jobs run on one thread, in order.
    static thread_local int jobsOnThisThread = 0;
    // Declared before the list and the mutex, so it is destroyed after them. The jobs use both by
    // reference, which is why the test must wait for the thread to be idle before it ends.
    SearchThread thread;
    QList<int> seen;
    std::mutex mutex;
    auto job = [&] {
        std::lock_guard lock(mutex);
        // The counter belongs to the thread that runs the job and starts at 0 on each new one. A
        // thread made anew after the wait would give 1, 2, 1 instead of 1, 2, 3.
        seen.append(++jobsOnThisThread);
    };
    thread.start(job);
    thread.start(job);
    thread.waitForIdle();
    thread.start(job);
    thread.waitForIdle();
    QCOMPARE(seen, (QList<int>{1, 2, 3}));
}

void TestSearchCore::warmUpRunsOnceBeforeAnySearch_data()
{
    QTest::addColumn<bool>("searchedFirst");
    QTest::newRow("before any search") << false;
    QTest::newRow("after a search") << true;
}

void TestSearchCore::warmUpRunsOnceBeforeAnySearch()
{
    QFETCH(bool, searchedFirst);
    // Each row needs a thread of its own, as warming up happens once in a thread's life.
    SearchThread thread;
    if (searchedFirst)
        thread.start([] {});
    // A search that came first has warmed the thread: nothing is built twice.
    QCOMPARE(thread.warmUp(folder_.path()), !searchedFirst);
    // A second call has nothing left to do, whether the first one warmed the thread or a search
    // had come before it.
    QCOMPARE(thread.warmUp(folder_.path()), false);
    // Lets the work given to the thread finish before its state is asked for.
    thread.waitForIdle();
    // Tells whether warmUp() itself did the work: after an earlier search it stays false, although
    // nothing more needs building.
    QCOMPARE(thread.isWarm(), !searchedFirst);
}
