// The rules of the remark check, each with a case it must find and a near miss it must
// not; the character sets asked of ICU; counting as a person counts; the settings; the
// wording list; the example-line usage; the whole delivered library; a planted class.
#include "examples/core/ExampleFiles.h"
#include "platform/core/TextFile.h"
#include "platform/core/TextMeasure.h"
#include "remarkcheck/core/CharacterSets.h"
#include "remarkcheck/core/CheckSettings.h"
#include "remarkcheck/core/Messages.h"
#include "remarkcheck/core/RemarkChecker.h"
#include "remarkcheck/core/SheetUsage.h"
#include "remarkcheck/core/Wording.h"
#include "tests/remarkcheck/FixtureClass.h"
#include "tests/support/core/MemorySettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kotopal;

// Makes CheckSettings known to Qt's metatype system, through which addColumn, the row stream and
// QFETCH carry a value of this type in the table of the rules test.
Q_DECLARE_METATYPE(kotopal::CheckSettings)

namespace {

// The slash is added here, so the relative path is given without a leading one. The root comes
// from the build as the macro KOTOPAL_SOURCE_DIR and is read as UTF-8.
QString sourceFile(const QString &relative)
{
    return QString::fromUtf8(KOTOPAL_SOURCE_DIR) + u'/' + relative;
}

// A sheet from "row:remark" pieces; rows not given are empty.
QStringList rowsOf(const QList<std::pair<int, QString>> &pieces)
{
    // Forty rows, so a piece may name rows 0 to 39; a larger number would index past the end. A
    // row given twice keeps the later text.
    QStringList rows(40);
    for (const auto &[row, text] : pieces)
        rows[row] = text;
    return rows;
}

// Keeps the checker's order, so first() on the result is the first finding of that rule. An empty
// list means that the rule told nothing, which is what the near misses ask for.
QList<Finding> ofRule(const QList<Finding> &all, Rule rule)
{
    QList<Finding> out;
    for (const Finding &f : all) {
        if (f.rule == rule)
            out.append(f);
    }
    return out;
}

// Cuts a place out of the remark as the teacher wrote it, so a start or length counted in the
// folded text would show up as wrong words. The field of the place is ignored, so this fits checks
// of a single field, and the row must be a real one: a finding with row -1 has no remark to cut
// from.
QString selected(const QStringList &remarks, const FindingPlace &p)
{
    return remarks[p.row].mid(p.start, p.length);
}

QString describe(const QList<Finding> &all, const QStringList &names)
{
    return findingsText(all, names);
}

// The other settings stay at their defaults, so the length limit is still in force beside the box;
// the tests pick out the rule they mean afterwards.
CheckSettings withBox(int columns, int rows)
{
    CheckSettings s;
    s.boxColumns = columns;
    s.boxRows = rows;
    return s;
}

// A lower limit of 0 switches that rule off. A call that gives just the maximum thus tests the
// upper limit alone, with half-width characters as half and a line break as one character.
CheckSettings withLimit(int max, int min = 0, bool half = true, int lineBreak = 1)
{
    CheckSettings s;
    s.maxLength = max;
    s.minLength = min;
    s.halfWidthIsHalf = half;
    s.lineBreakCount = lineBreak;
    return s;
}

CheckSettings withTarget(CharacterTarget t)
{
    CheckSettings s;
    s.target = t;
    return s;
}

// The number of pupils from which a shared sentence is a warning instead of mere information. The
// default is met by three pupils but not by two, as the sentence cases of the rules table show.
CheckSettings withShared(int pupils)
{
    CheckSettings s;
    s.sharedSentencePupils = pupils;
    return s;
}

} // namespace

// Qt Test runs the private slots in the order declared and calls a slot named like a test with
// _data added just before it to fill its table, so the two names must stay in step. The class has
// no members: each test builds the checker or settings it needs, and no test relies on one before
// it.
class TestRemarkCheckCore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rules_data();
    void rules();
    void characterSets_data();
    void characterSets();
    void jisPositions_data();
    void jisPositions();
    void jisTableWhole();
    void standardFormsAreNoForeignCharacters();
    void wordingHintsInContext_data();
    void wordingHintsInContext();
    void sharingWithVariants();
    void eachFieldItsOwnLimit();
    void sameSentenceInTwoFields_data();
    void sameSentenceInTwoFields();
    void previousTerm_data();
    void previousTerm();
    void styleAcrossTheClass_data();
    void styleAcrossTheClass();
    void personCount_data();
    void personCount();
    void lineBreaksCountTowardsTheLimit_data();
    void lineBreaksCountTowardsTheLimit();
    void boxLayout_data();
    void boxLayout();
    void foldingMapsBack();
    void settingsRoundTrip();
    void settingsBadValues();
    void wordingFile();
    void wordingProblems_data();
    void wordingProblems();
    void recheckAfterEditMatchesFreshCheck();
    void settingChangeIsSeen();
    void sheetUsage();
    void summaryAndClipboardText();
    void deliveredLibrary();
    void plantedClass();
};

// Each rule: a case it finds, with the pupil and the words it selects, and a near miss.
void TestRemarkCheckCore::rules_data()
{
    // One row is one run of rules(). The rule and the severity travel as int, which lets -1 stand
    // beside the real severities; row and words say where the finding must lie and what its first
    // place must select.
    QTest::addColumn<QStringList>("remarks");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<CheckSettings>("settings");
    QTest::addColumn<int>("rule");
    QTest::addColumn<int>("severity"); // -1: must not be found
    QTest::addColumn<int>("row");
    // Left empty where there are no words to compare: in the near misses, and for findings about a
    // whole remark such as an empty or too short one.
    QTest::addColumn<QString>("words");

    // The names are chosen to get in each other's way: 田中 優 is the beginning of 田中 優子, 森, 林, 翔 and
    // 優 are single characters, 大地 is also an ordinary word, and row 1 is written with a full-width
    // space where the others have a half-width one. Rows 7 to 39 have no name.
    const QStringList roster = rowsOf({{0, u"山田 太郎"_s},
                                       {1, u"佐藤　花子"_s},
                                       {2, u"森 大地"_s},
                                       {3, u"田中 優"_s},
                                       {4, u"田中 優子"_s},
                                       {5, u"林 翔"_s},
                                       {6, u"スミス ケン"_s}});
    // Names the roster writes in another form than a remark may.
    const QStringList variants = rowsOf({{0, u"山田 太郎"_s},
                                         {1, u"髙橋 ゆい"_s},
                                         {2, u"齋藤 翼"_s},
                                         {3, u"渡邊 健太"_s},
                                         {4, u"森 ひかり"_s},
                                         {5, u"高橋 蓮"_s}});
    const int none = -1;
    const int E = int(Severity::Error), W = int(Severity::Warning), I = int(Severity::Info);
    const CheckSettings d;
    // Leaving out the names means the usual roster. Since an empty list is read the same way, a
    // case without any roster cannot be written through this helper.
    auto add = [&](const char *name, const QStringList &remarks, const CheckSettings &s, Rule rule,
                   int sev, int row, const QString &words, const QStringList &names = {}) {
        QTest::newRow(name) << remarks << (names.isEmpty() ? roster : names) << s << int(rule)
                            << sev << row << words;
    };

    // Other pupil's name.
    add("name: full without space", rowsOf({{0, u"佐藤花子と一緒に係の仕事をしました。"_s}}), d,
        Rule::OtherPupilName, E, 0, u"佐藤花子"_s);
    // The space between family and given name may be there or not. When it is, it belongs to the
    // selection, so the place is one character longer than in the case before.
    add("name: full with space", rowsOf({{0, u"佐藤　花子と掲示物を作りました。"_s}}), d,
        Rule::OtherPupilName, E, 0, u"佐藤　花子"_s);
    // A given name alone could be an ordinary word; the honorific after it is what makes it a
    // pupil, and it is selected along with the name.
    add("name: given with さん", rowsOf({{2, u"休み時間には花子さんと遊びました。"_s}}), d,
        Rule::OtherPupilName, E, 2, u"花子さん"_s);
    add("name: given with 君", rowsOf({{1, u"太郎君の発表を聞いて考えを深めました。"_s}}), d,
        Rule::OtherPupilName, E, 1, u"太郎君"_s);
    add("name: family with くん", rowsOf({{1, u"山田くんと協力しました。"_s}}), d,
        Rule::OtherPupilName, E, 1, u"山田くん"_s);
    // Even a single character is enough when an honorific follows. The near miss with 林 further
    // down is the other side of this rule.
    add("name: one-character given with くん", rowsOf({{0, u"翔くんに教えてもらいました。"_s}}), d,
        Rule::OtherPupilName, E, 0, u"翔くん"_s);
    // Both 森大地 and 大地さん would match here. The finding has to cover the longer stretch, the full
    // name together with its honorific.
    add("name: full name with さん", rowsOf({{0, u"森大地さんと話し合いました。"_s}}), d,
        Rule::OtherPupilName, E, 0, u"森大地さん"_s);
    // The remark is compared in folded form, where ｹﾝ equals the ケン of the roster, but the
    // selection must give back the half-width characters that stand in the remark.
    add("name: half-width katakana of the name", rowsOf({{0, u"ｹﾝくんと遊びました。"_s}}), d,
        Rule::OtherPupilName, E, 0, u"ｹﾝくん"_s);
    add("name: family with 君", rowsOf({{0, u"佐藤君と協力しました。"_s}}), d, Rule::OtherPupilName,
        E, 0, u"佐藤君"_s);
    // Rows 1 and 5 of this roster, 髙橋 and 高橋, are the same family name once folded. The case asks
    // for the finding and its words, not for which of the two pupils is told.
    add("name: roster 髙橋, remark 高橋", rowsOf({{0, u"高橋さんと発表しました。"_s}}), d,
        Rule::OtherPupilName, E, 0, u"高橋さん"_s, variants);
    add("name: roster 齋藤, remark 斎藤", rowsOf({{0, u"斎藤くんと調べました。"_s}}), d,
        Rule::OtherPupilName, E, 0, u"斎藤くん"_s, variants);
    // A full name needs no honorific, and that holds as well when its family name is written with
    // another form of the character.
    add("name: roster 渡邊, remark 渡辺 with the given name",
        rowsOf({{0, u"渡辺健太と一緒に掃除をしました。"_s}}), d, Rule::OtherPupilName, E, 0,
        u"渡辺健太"_s, variants);
    // Hiragana and katakana fold to the same text, so a name written in the other kana is still
    // found.
    add("name: roster ひかり, remark ヒカリ", rowsOf({{0, u"ヒカリさんに優しく教えました。"_s}}), d,
        Rule::OtherPupilName, E, 0, u"ヒカリさん"_s, variants);
    add("name: roster 高橋, remark 髙橋", rowsOf({{3, u"髙橋くんと協力しました。"_s}}), d,
        Rule::OtherPupilName, E, 3, u"髙橋くん"_s, variants);
    // 斎 is taken as a form of 齋, but 斉 is a different character and a different family name.
    // Folding the two together would accuse a pupil who is not meant.
    add("near miss: 斉藤 is not 齋藤", rowsOf({{0, u"斉藤さんと話しました。"_s}}), d,
        Rule::OtherPupilName, none, 0, QString(), variants);
    // The remark belongs to 田中 優子 in row 4, and her own name begins with the full name of row 3.
    // Without the look at what follows, 田中優 would be told as another pupil.
    add("near miss: name inside a longer name",
        rowsOf({{4, u"田中優子として劇の主役を演じました。"_s}}), d, Rule::OtherPupilName, none, 0,
        QString());
    // 大森大地区 holds 森大地, the full name of row 2, in its middle. The characters on both sides belong
    // to the same word, so this is a place name and not the pupil.
    add("near miss: name inside a longer word",
        rowsOf({{0, u"大森大地区の清掃活動に参加しました。"_s}}), d, Rule::OtherPupilName, none, 0,
        QString());
    add("near miss: given name without honorific",
        rowsOf({{0, u"大地の恵みについて調べました。"_s}}), d, Rule::OtherPupilName, none, 0,
        QString());
    // A roster entry without a given name makes 林 a full name, yet one character without an
    // honorific is too weak a sign: here it is simply a wood.
    add("near miss: one-character name alone", rowsOf({{0, u"林の中で虫を探しました。"_s}}), d,
        Rule::OtherPupilName, none, 0, QString(), rowsOf({{0, u"山田 太郎"_s}, {1, u"林"_s}}));
    // The same words in any other row would be an error; in row 1 they are the pupil the remark is
    // about, honorific and all.
    add("near miss: the pupil's own name", rowsOf({{1, u"佐藤花子さんは係をやり遂げました。"_s}}),
        d, Rule::OtherPupilName, none, 0, QString());

    // Placeholders.
    add("placeholder: 〇〇", rowsOf({{0, u"〇〇の学習では意欲的でした。"_s}}), d, Rule::Placeholder,
        E, 0, u"〇〇"_s);
    // ○ is a different character from the 〇 of the case before, though they look alike; input
    // methods offer both, so both must be found.
    add("placeholder: ○○ (white circle)", rowsOf({{0, u"○○について調べました。"_s}}), d,
        Rule::Placeholder, E, 0, u"○○"_s);
    add("placeholder: ●●", rowsOf({{0, u"●●を育てました。"_s}}), d, Rule::Placeholder, E, 0,
        u"●●"_s);
    add("placeholder: ××", rowsOf({{0, u"××の場面を読みました。"_s}}), d, Rule::Placeholder, E, 0,
        u"××"_s);
    // The whole run of marks is one finding. Three characters are selected here, not the first
    // two.
    add("placeholder: ＿＿", rowsOf({{0, u"＿＿＿について話しました。"_s}}), d, Rule::Placeholder,
        E, 0, u"＿＿＿"_s);
    add("placeholder: △△", rowsOf({{0, u"△△係として働きました。"_s}}), d, Rule::Placeholder, E, 0,
        u"△△"_s);
    add("placeholder: empty （　）", rowsOf({{0, u"（　）の気持ちを考えました。"_s}}), d,
        Rule::Placeholder, E, 0, u"（　）"_s);
    add("placeholder: empty 「　」", rowsOf({{0, u"「　」という題で作文を書きました。"_s}}), d,
        Rule::Placeholder, E, 0, u"「　」"_s);
    // A single 〇 is judged by its surroundings. At the start and followed by の it stands where a
    // noun should be, so it is a gap left to fill.
    add("placeholder: a single 〇 for a word", rowsOf({{0, u"〇の学習では意欲的でした。"_s}}), d,
        Rule::Placeholder, E, 0, u"〇"_s);
    // Alone between brackets the mark takes the place of a title. Just the mark is selected, not
    // the brackets around it.
    add("placeholder: a single 〇 in a title", rowsOf({{0, u"物語「〇」を音読しました。"_s}}), d,
        Rule::Placeholder, E, 0, u"〇"_s);
    add("placeholder: ■■", rowsOf({{0, u"■■の実験に取り組みました。"_s}}), d, Rule::Placeholder, E,
        0, u"■■"_s);
    // Between kanji numerals the same character is a zero, as in 二〇二四, and must be left alone.
    add("near miss: 〇 as the kanji zero", rowsOf({{0, u"二〇二四年の運動会で走りました。"_s}}), d,
        Rule::Placeholder, none, 0, QString());
    // Two marks side by side make a placeholder when they are the same mark; 〇× is a pair of
    // different ones and an ordinary word for a quiz.
    add("near miss: a 〇× quiz", rowsOf({{0, u"〇×クイズを考えました。"_s}}), d, Rule::Placeholder,
        none, 0, QString());
    // The leniency towards a single mark differs by character: a lone ■ is an ordinary sign here,
    // while a lone 〇 may be a gap.
    add("near miss: a single ■", rowsOf({{0, u"■の印を付けた問題を見直しました。"_s}}), d,
        Rule::Placeholder, none, 0, QString());
    // Here the lone 〇 is the mark being written, with に before it and を after it, so it must not
    // be confused with the two single 〇 cases above.
    add("near miss: a single 〇 in a sentence",
        rowsOf({{0, u"正しい答えに〇を付けて確かめました。"_s}}), d, Rule::Placeholder, none, 0,
        QString());
    // Empty brackets are a gap to fill in, except where the brackets themselves are the subject,
    // as here inside another pair.
    add("near miss: the marks spoken of", rowsOf({{0, u"かぎ（「」）の使い方を覚えました。"_s}}), d,
        Rule::Placeholder, none, 0, QString());
    add("near miss: brackets with words",
        rowsOf({{0, u"「ごんぎつね」（新美南吉）を読みました。"_s}}), d, Rule::Placeholder, none, 0,
        QString());

    // Length and box.
    add("over the limit", rowsOf({{0, QString(12, u'あ')}}), withLimit(10), Rule::OverLimit, E, 0,
        u"ああ"_s);
    // Four, two and four characters make exactly 10. With line breaks counted as 0 the remark is
    // at the limit, and the limit itself is allowed.
    add("near miss: at the limit, line breaks not counted",
        rowsOf({{0, u"ああああ\nああ\nああああ"_s}}), withLimit(10, 0, true, 0), Rule::OverLimit,
        none, 0, QString());
    // Eight full-width characters and four half-width ones at a half each give 8 + 2 = 10, again
    // exactly at the limit.
    add("near miss: half-width counts half", rowsOf({{0, u"ああああああああ1234"_s}}),
        withLimit(10), Rule::OverLimit, none, 0, QString());
    // The same remark with half-width characters counted whole is 8 + 4 = 12. The selection is the
    // part beyond the limit, here the last two digits.
    add("over: half-width counts one when set so", rowsOf({{0, u"ああああああああ1234"_s}}),
        withLimit(10, 0, false), Rule::OverLimit, E, 0, u"34"_s);
    // Each of these characters takes two UTF-16 units, so the string has a size of 20 while a
    // person counts 10. Counting units would report an error.
    add("near miss: characters outside the BMP once", rowsOf({{0, u"𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷"_s}}),
        withLimit(10), Rule::OverLimit, none, 0, QString());
    // The remark has ten characters against a lower limit of 20. Nothing in it can be pointed at,
    // so no words are expected.
    add("under the lower limit", rowsOf({{0, u"よくがんばりました。"_s}}), withLimit(200, 20),
        Rule::UnderLimit, W, 0, QString());
    add("near miss: lower limit off", rowsOf({{0, u"よくがんばりました。"_s}}), d, Rule::UnderLimit,
        none, 0, QString());
    // Three lines of ten hold 30 characters; the 31st starts a fourth line, and just that overflow
    // is selected.
    add("box: the wrapped remark needs a fourth line", rowsOf({{0, QString(31, u'あ')}}),
        withBox(10, 3), Rule::BoxOverflow, E, 0, u"あ"_s);
    // Eight characters would fit easily, but three line breaks make four lines for three rows. The
    // box is about lines, not about the number of characters.
    add("box: a line break starts a line", rowsOf({{0, u"ああ\nああ\nああ\nああ"_s}}),
        withBox(10, 3), Rule::BoxOverflow, E, 0, u"ああ"_s);
    // Thirty characters fill the box, and the closing mark may stand past the end of the last line
    // instead of wrapping to a fourth.
    add("near miss: box full, 。 hangs at the end", rowsOf({{0, QString(30, u'あ') + u"。"_s}}),
        withBox(10, 3), Rule::BoxOverflow, none, 0, QString());

    // Characters the target cannot hold.
    add("character: circled number", rowsOf({{0, u"①の問題を解きました。"_s}}), d,
        Rule::ForeignCharacter, W, 0, u"①"_s);
    // The target decides: the very same remark is a warning under the default target in the case
    // that follows.
    add("character: 髙 is an error for Shift-JIS? no, CP932 holds it",
        rowsOf({{0, u"髙い目標を持ちました。"_s}}), withTarget(CharacterTarget::Cp932),
        Rule::ForeignCharacter, none, 0, QString());
    add("character: 髙 outside JIS X 0208", rowsOf({{0, u"髙い目標を持ちました。"_s}}), d,
        Rule::ForeignCharacter, W, 0, u"髙"_s);
    // The severity differs by target too. A character outside CP932 is an error when that is the
    // target, while one outside the JIS levels is a warning under the default.
    add("character: emoji is an error under Shift-JIS", rowsOf({{0, u"笑顔😀で過ごしました。"_s}}),
        withTarget(CharacterTarget::Cp932), Rule::ForeignCharacter, E, 0, u"😀"_s);
    add("tab pasted in", rowsOf({{0, u"音読を工夫しました。\t係の仕事も続けました。"_s}}), d,
        Rule::TabCharacter, W, 0, u"\t"_s);
    add("tab: a space is no tab", rowsOf({{0, u"音読を工夫しました。　係の仕事も続けました。"_s}}),
        d, Rule::TabCharacter, none, 0, QString());
    // The first place covers the first character alone and not the whole run of half-width
    // katakana.
    add("character: half-width katakana", rowsOf({{0, u"ｶﾞﾝﾊﾞりました。"_s}}), d,
        Rule::ForeignCharacter, W, 0, u"ｶ"_s);
    add("near miss: nothing is checked under 制限なし", rowsOf({{0, u"①😀ｶ"_s}}),
        withTarget(CharacterTarget::Unrestricted), Rule::ForeignCharacter, none, 0, QString());
    add("near miss: kana, kanji and ASCII", rowsOf({{0, u"漢字とかなとABC、１２３。"_s}}), d,
        Rule::ForeignCharacter, none, 0, QString());

    // Date stamp.
    add("date stamp", rowsOf({{0, u"絵を描きました。(09/03/05)発表もしました。"_s}}), d,
        Rule::DateStamp, W, 0, u"(09/03/05)"_s);
    // Digits and brackets near each other are no stamp. The stamp has its date in numbers and
    // slashes inside the brackets.
    add("near miss: a date in words", rowsOf({{0, u"3月5日の発表会で（2回目）歌いました。"_s}}), d,
        Rule::DateStamp, none, 0, QString());

    // Whole remark shared.
    add("shared remark, spaces, breaks and stamps aside",
        rowsOf(
            {{0, u"毎日元気に登校しました。"_s}, {3, u"(09/03/05)毎日 元気に\n登校しました。"_s}}),
        d, Rule::SharedRemark, W, 0, u"毎日元気に登校しました。"_s);
    // Sharing means the same text after folding, not a similar one; 毎日 and 毎朝 are enough to tell
    // the remarks apart.
    add("near miss: remarks that differ by one character",
        rowsOf({{0, u"毎日元気に登校しました。"_s}, {3, u"毎朝元気に登校しました。"_s}}), d,
        Rule::SharedRemark, none, 0, QString());

    // Sentence shared.
    const QString common = u"友達と協力して取り組みました。"_s;
    // The sentence stands last, first and last in the three remarks, so it must be compared
    // sentence by sentence and not by its position. Three pupils reach the default number for a
    // warning.
    add("sentence in three pupils: 注意",
        rowsOf({{0, u"絵が上手です。"_s + common},
                {1, common + u"歌も得意です。"_s},
                {2, u"計算が速いです。"_s + common}}),
        d, Rule::SharedSentence, W, 0, common);
    add("sentence in two pupils: 参考",
        rowsOf({{0, u"絵が上手です。"_s + common}, {1, common + u"歌も得意です。"_s}}), d,
        Rule::SharedSentence, I, 0, common);
    // The remarks are those of the case before. Lowering the number to two is all that turns the
    // information into a warning.
    add("sentence in two pupils, set to two: 注意",
        rowsOf({{0, u"絵が上手です。"_s + common}, {1, common + u"歌も得意です。"_s}}),
        withShared(2), Rule::SharedSentence, W, 0, common);
    // Pupils are counted, not occurrences: a remark that repeats its own sentence shares it with
    // nobody.
    add("near miss: sentence in one pupil only", rowsOf({{0, common + common}}), d,
        Rule::SharedSentence, none, 0, QString());

    // Style mixed.
    add("style mixed", rowsOf({{0, u"漢字の練習を続けました。計算も速くなった。"_s}}), d,
        Rule::StyleMixed, W, 0, u"計算も速くなった。"_s);
    // Sentences inside 「」 are someone else's words and say nothing of the teacher's style, even
    // though both quotations end in plain speech.
    add("near miss: plain speech quoted in a polite remark",
        rowsOf(
            {{0, u"「やったぞ。」と喜ぶ姿が見られました。「次もがんばる。」と話していました。"_s}}),
        d, Rule::StyleMixed, none, 0, QString());
    add("near miss: all plain", rowsOf({{0, u"漢字の練習を続けた。計算も速くなった。"_s}}), d,
        Rule::StyleMixed, none, 0, QString());

    // Double spaces.
    add("double full-width space", rowsOf({{0, u"音読が上手です。　　計算も得意です。"_s}}), d,
        Rule::DoubleSpace, I, 0, u"　　"_s);
    // A half-width space followed by a full-width one counts as double as well, and both are
    // selected.
    add("double half-width space, mixed", rowsOf({{0, u"音読が上手です。 　計算も得意です。"_s}}),
        d, Rule::DoubleSpace, I, 0, u" 　"_s);
    add("near miss: one space", rowsOf({{0, u"音読が上手です。　計算も得意です。"_s}}), d,
        Rule::DoubleSpace, none, 0, QString());

    // Ending repeated.
    add("ending repeated three times",
        rowsOf({{0, u"音読ができました。計算ができました。作文ができました。"_s}}), d,
        Rule::EndingRepeated, I, 0, u"音読ができました。計算ができました。作文ができました。"_s);
    // Two equal endings in a row are still allowed; the third one would make the finding, which
    // then covers all three sentences.
    add("near miss: the ending twice, then another",
        rowsOf({{0, u"音読ができました。計算ができました。作文に取り組みました。"_s}}), d,
        Rule::EndingRepeated, none, 0, QString());

    // Empty remark and remark without a pupil.
    add("empty remark of a named pupil", rowsOf({{0, u"元気です。"_s}, {1, u"  \n"_s}}), d,
        Rule::EmptyRemark, W, 1, QString());
    // This roster has one name, so the other 39 rows are empty on both sides. An unused row of the
    // sheet is not a forgotten remark.
    add("near miss: empty rows without a name", rowsOf({{0, u"元気です。"_s}}), d,
        Rule::EmptyRemark, none, 0, QString(), rowsOf({{0, u"山田 太郎"_s}}));
    // The opposite of the empty remark: row 9 has text, but the roster has no name there.
    add("remark without a pupil", rowsOf({{9, u"元気に過ごしました。"_s}}), d,
        Rule::RemarkWithoutPupil, I, 9, QString());
    add("near miss: remark of a named pupil", rowsOf({{0, u"元気に過ごしました。"_s}}), d,
        Rule::RemarkWithoutPupil, none, 0, QString());
}

void TestRemarkCheckCore::rules()
{
    QFETCH(QStringList, remarks);
    QFETCH(QStringList, names);
    QFETCH(CheckSettings, settings);
    QFETCH(int, rule);
    QFETCH(int, severity);
    QFETCH(int, row);
    QFETCH(QString, words);

    RemarkChecker checker;
    checker.setSettings(settings);
    const QList<Finding> all = checker.check(remarks, names);
    // The whole list may hold other rules too, such as the empty remarks of the other named
    // pupils, so a case judges its own rule and the full list is kept for the failure message.
    const QList<Finding> found = ofRule(all, Rule(rule));
    if (severity < 0) {
        QVERIFY2(found.isEmpty(), qPrintable(describe(all, names)));
        return;
    }
    QVERIFY2(!found.isEmpty(), qPrintable(describe(all, names)));
    // One rule may speak about several rows in the same check, so the finding is looked up by its
    // row instead of taking the first one.
    const auto it =
        std::find_if(found.begin(), found.end(), [&](const Finding &f) { return f.row() == row; });
    QVERIFY2(it != found.end(), qPrintable(describe(all, names)));
    QCOMPARE(int(it->severity), severity);
    if (!words.isEmpty())
        QCOMPARE(selected(remarks, it->places.first()), words);
}

void TestRemarkCheckCore::characterSets_data()
{
    // Code points are carried as uint and turned into char32_t at the call, so characters outside
    // the BMP fit in one value.
    QTest::addColumn<uint>("cp");
    QTest::addColumn<bool>("jis");
    QTest::addColumn<bool>("cp932");
    QTest::newRow("あ") << uint(0x3042) << true << true;
    QTest::newRow("亜 (level 1)") << uint(0x4E9C) << true << true;
    QTest::newRow("腕 (level 1, row 47)") << uint(0x8155) << true << true;
    QTest::newRow("弌 (level 2, row 48)") << uint(0x5F0C) << true << true;
    QTest::newRow("熙 (row 84)") << uint(0x7199) << true << true;
    QTest::newRow("① (NEC row 13)") << uint(0x2460) << false << true;
    QTest::newRow("㈱ (NEC row 13)") << uint(0x3231) << false << true;
    QTest::newRow("Ⅰ (NEC row 13)") << uint(0x2160) << false << true;
    // NEC row 13 has the Roman numerals from Ⅰ to Ⅹ, so Ⅻ looks like its neighbours but belongs to
    // neither set.
    QTest::newRow("Ⅻ (in neither)") << uint(0x216B) << false << false;
    QTest::newRow("髙 (IBM extension)") << uint(0x9AD9) << false << true;
    // CP932 has the half-width katakana as single bytes, while JIS X 0208 has no half-width
    // characters at all.
    QTest::newRow("ｱ half-width katakana") << uint(0xFF71) << false << true;
    QTest::newRow("😀 emoji") << uint(0x1F600) << false << false;
    QTest::newRow("𠮷 outside the BMP") << uint(0x20BB7) << false << false;
    QTest::newRow("～ full-width tilde") << uint(0xFF5E) << true << true;
    // The standard's forms of positions ICU reads as Windows does: one position each.
    QTest::newRow("〜 wave dash") << uint(0x301C) << true << true;
    QTest::newRow("− minus sign") << uint(0x2212) << true << true;
    QTest::newRow("－ full-width hyphen-minus") << uint(0xFF0D) << true << true;
    QTest::newRow("‖ double vertical line") << uint(0x2016) << true << true;
    QTest::newRow("∥ parallel to") << uint(0x2225) << true << true;
    QTest::newRow("¢") << uint(0xA2) << true << true;
    QTest::newRow("￠") << uint(0xFFE0) << true << true;
    QTest::newRow("£") << uint(0xA3) << true << true;
    QTest::newRow("￡") << uint(0xFFE1) << true << true;
    QTest::newRow("¬") << uint(0xAC) << true << true;
    QTest::newRow("￢") << uint(0xFFE2) << true << true;
    QTest::newRow("— em dash") << uint(0x2014) << true << true;
    QTest::newRow("‐ hyphen (1-30)") << uint(0x2010) << true << true;
    // It looks the same as the hyphen in the row above but is another code point without a place
    // in either set; accepting it by its looks would be wrong.
    QTest::newRow("‑ non-breaking hyphen (in neither)") << uint(0x2011) << false << false;
    QTest::newRow("◯ large circle (2-94)") << uint(0x25EF) << true << true;
    QTest::newRow("A") << uint(0x41) << true << true;
    QTest::newRow("¥ (JIS X 0201 only)") << uint(0xA5) << false << false;
    // A line break belongs to any remark of several lines, so both targets must hold it, or each
    // such remark would be reported.
    QTest::newRow("line break") << uint(0x0A) << true << true;
}

void TestRemarkCheckCore::characterSets()
{
    QFETCH(uint, cp);
    QFETCH(bool, jis);
    QFETCH(bool, cp932);
    QCOMPARE(targetHolds(CharacterTarget::JisLevels12, char32_t(cp)), jis);
    QCOMPARE(targetHolds(CharacterTarget::Cp932, char32_t(cp)), cp932);
    // The unrestricted target is asked about each code point of the table, including those which
    // the other two refuse.
    QVERIFY(targetHolds(CharacterTarget::Unrestricted, char32_t(cp)));
}

void TestRemarkCheckCore::jisPositions_data()
{
    // A position is the row times 100 plus the cell: 133 is row 1, cell 33, and 8406 is row 84,
    // cell 6. Characters outside the standard give -1.
    QTest::addColumn<uint>("cp");
    QTest::addColumn<int>("position");
    QTest::newRow("〜") << uint(0x301C) << 133;
    // Pairs such as this one must share a position: two code points, one character of the
    // standard. Giving them separate positions would upset the total asked for in jisTableWhole.
    QTest::newRow("～") << uint(0xFF5E) << 133;
    QTest::newRow("−") << uint(0x2212) << 161;
    QTest::newRow("－") << uint(0xFF0D) << 161;
    QTest::newRow("‖") << uint(0x2016) << 134;
    QTest::newRow("∥") << uint(0x2225) << 134;
    QTest::newRow("¢") << uint(0xA2) << 181;
    QTest::newRow("£") << uint(0xA3) << 182;
    QTest::newRow("¬") << uint(0xAC) << 244;
    QTest::newRow("￢") << uint(0xFFE2) << 244;
    QTest::newRow("—") << uint(0x2014) << 129;
    QTest::newRow("―") << uint(0x2015) << 129;
    QTest::newRow("亜 first kanji") << uint(0x4E9C) << 1601;
    QTest::newRow("熙 last kanji") << uint(0x7199) << 8406;
    QTest::newRow("① is not JIS") << uint(0x2460) << -1;
}

void TestRemarkCheckCore::jisPositions()
{
    QFETCH(uint, cp);
    QFETCH(int, position);
    QCOMPARE(jisX0208Position(char32_t(cp)), position);
}

// The single characters tested above would not notice a gap elsewhere in the table; the total
// does.
void TestRemarkCheckCore::jisTableWhole()
{
    // JIS X 0208:1997 has 6879 characters: 524 in rows 1–8 and 6355 kanji.
    QCOMPARE(jisX0208Size(), 6879);
}

void TestRemarkCheckCore::standardFormsAreNoForeignCharacters()
{
    // What input methods outside Windows type passes both targets, as the encoder writes it.
    const QString remark = u"10〜20℃、3−1、‖¢£¬。"_s;
    QVERIFY(foreignCharacters(remark, CharacterTarget::JisLevels12).isEmpty());
    QVERIFY(foreignCharacters(remark, CharacterTarget::Cp932).isEmpty());
    // One ① added to the same text gives exactly one finding. This shows that the empty results
    // above come from accepted characters and not from a check that looks at nothing.
    QCOMPARE(foreignCharacters(QString(remark + u"①"_s), CharacterTarget::JisLevels12).size(), 1);
}

void TestRemarkCheckCore::personCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("half");
    QTest::addColumn<int>("lineBreak");
    // Counts are kept in half characters so that they stay whole numbers: a full-width character
    // is 2, a half-width one 1 or 2 depending on the setting.
    QTest::addColumn<qint64>("halves");
    QTest::newRow("empty") << QString() << true << 1 << qint64(0);
    QTest::newRow("full-width") << u"あいう"_s << true << 1 << qint64(6);
    QTest::newRow("ASCII halves") << u"ab"_s << true << 1 << qint64(2);
    QTest::newRow("ASCII whole") << u"ab"_s << false << 1 << qint64(4);
    QTest::newRow("tab as half-width") << u"あ\t"_s << true << 1 << qint64(3);
    QTest::newRow("tab as whole") << u"あ\t"_s << false << 1 << qint64(4);
    QTest::newRow("line breaks not counted") << u"あ\nい\n\n"_s << true << 0 << qint64(4);
    // Two characters give 4 halves and three line breaks at one character each give 6, together
    // 10. The two breaks at the end count like the one in the middle.
    QTest::newRow("line breaks as one") << u"あ\nい\n\n"_s << true << 1 << qint64(10);
    QTest::newRow("line breaks as two") << u"あ\nい\n\n"_s << true << 2 << qint64(16);
    // Two characters are 4 halves and one break counted as two characters is 4 more. Taking CR and
    // LF as separate breaks would give 12.
    QTest::newRow("CR LF is one line break") << u"あ\r\nい"_s << true << 2 << qint64(8);
    QTest::newRow("outside the BMP once") << u"𠮷野"_s << true << 1 << qint64(4);
    // The voiced mark here is a code point of its own, but a reader sees one letter, so the pair
    // counts once.
    QTest::newRow("combining mark with its letter") << u"か\u3099"_s << true << 1 << qint64(2);
    QTest::newRow("emoji with modifier once") << u"👍🏽"_s << true << 1 << qint64(2);
    // Unlike the combining mark, the half-width voiced mark takes a cell of its own on paper. Two
    // cells of one half each give 2.
    QTest::newRow("half-width ｶﾞ is two cells") << u"ｶﾞ"_s << true << 1 << qint64(2);
}

void TestRemarkCheckCore::personCount()
{
    QFETCH(QString, text);
    QFETCH(bool, half);
    QFETCH(int, lineBreak);
    QFETCH(qint64, halves);
    // The namespace has to be written out: inside this method the plain name would find the test
    // method itself, which hides the function.
    QCOMPARE(kotopal::personCount(text, CountRules{half, lineBreak}).halves, halves);
}

void TestRemarkCheckCore::lineBreaksCountTowardsTheLimit_data()
{
    QTest::addColumn<int>("lineBreak");
    QTest::addColumn<bool>("over");
    QTest::newRow("not counted") << 0 << false;
    QTest::newRow("one") << 1 << false;
    QTest::newRow("two") << 2 << true;
}

void TestRemarkCheckCore::lineBreaksCountTowardsTheLimit()
{
    // Ten characters and two line breaks against a limit of twelve.
    QFETCH(int, lineBreak);
    QFETCH(bool, over);
    CheckSettings s;
    s.maxLength = 12;
    s.lineBreakCount = lineBreak;
    const QString remark = u"あいう\nえおかき\nくけこ"_s;
    // Counting a break as one gives 10 + 2 = 12, which is still allowed; counting it as two gives
    // 10 + 4 = 14. The quick test for the limits and the full check below must come to the same
    // answer.
    QCOMPARE(exceedsLimits(remark, s), over);
    RemarkChecker checker;
    checker.setSettings(s);
    const QList<Finding> found = ofRule(checker.check({remark}, {u"山田 花子"_s}), Rule::OverLimit);
    QCOMPARE(found.isEmpty(), !over);
    if (over)
        QCOMPARE(found.first().detail, u"14文字（上限12文字）"_s);
}

void TestRemarkCheckCore::boxLayout_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("lines");
    QTest::newRow("exactly one line") << QString(10, u'あ') << 10 << 1;
    QTest::newRow("one over wraps") << QString(11, u'あ') << 10 << 2;
    QTest::newRow("hanging full stop") << QString(10, u'あ') + u"。"_s << 10 << 1;
    // An opening bracket may not hang past the end of the line as a full stop may, so it wraps and
    // takes a second line.
    QTest::newRow("non-closing mark wraps") << QString(10, u'あ') + u"「"_s << 10 << 2;
    QTest::newRow("empty line takes a line") << u"あ\n\nい"_s << 10 << 3;
    // A line break ends its line, and nothing follows that could start another. In the case
    // before, the break in the middle does open an empty line.
    QTest::newRow("final line break adds nothing") << u"あ\n"_s << 10 << 1;
    QTest::newRow("half-width pairs in one cell") << QString(20, u'a') << 10 << 1;
}

void TestRemarkCheckCore::boxLayout()
{
    QFETCH(QString, text);
    QFETCH(int, columns);
    QFETCH(int, lines);
    // The 100 rows are far more than any of these texts needs, so the height of the box cannot
    // influence the number of lines.
    QCOMPARE(layInBox(text, columns, 100, true).lines, lines);
}

void TestRemarkCheckCore::foldingMapsBack()
{
    // Full-width letters, half-width katakana with a voiced mark (folded to hiragana), a
    // name's variant kanji, spaces: folded for the comparison, mapped back to the original
    // for the selection.
    const QString original = u"ＡＢ　ｶﾞｯｺｳ\n髙橋花子"_s;
    // The folded text and the original have different lengths, so an index into one is no index
    // into the other. FoldedText keeps the way back, and places in findings depend on it.
    const FoldedText f = foldRemark(original);
    // Spaces disappear while the line break stays, since foldRemark was called without its second
    // argument.
    QCOMPARE(f.text(), u"ABがっこう\n高橋花子"_s);
    const qsizetype ga = f.text().indexOf(u"が"_s);
    // が is at 2 in the folded text and comes from two characters, ｶ at 3 and ﾞ at 4. The end is
    // the position after the last one, 5, so end minus start gives the length 2.
    QCOMPARE(original.mid(f.originalStart(ga), f.originalEnd(ga, 1) - f.originalStart(ga)),
             u"ｶﾞ"_s);
    const qsizetype taka = f.text().indexOf(u"高橋"_s);
    QCOMPARE(f.originalStart(taka), original.indexOf(u"髙橋"_s));
    // 高橋 begins at 7 in the folded text and at 9 in the original. The end of its two characters is
    // 11, exactly where 花子 starts.
    QCOMPARE(f.originalEnd(taka, 2), original.indexOf(u"花子"_s));
    // With false as second argument the line break goes too, which joins text that was merely
    // wrapped.
    QCOMPARE(foldRemark(original, false).text(), u"ABがっこう高橋花子"_s);
}

void TestRemarkCheckCore::settingsRoundTrip()
{
    test::MemorySettings store;
    // An empty store must read as the defaults, the state of a first start.
    QCOMPARE(readCheckSettings(store), CheckSettings());
    // The values differ from the defaults, so a setting that is not written or read under the same
    // key comes back as its default and shows in the comparison.
    CheckSettings s;
    s.maxLength = 150;
    s.minLength = 80;
    s.boxColumns = 25;
    s.boxRows = 6;
    s.halfWidthIsHalf = false;
    s.lineBreakCount = 2;
    s.target = CharacterTarget::Cp932;
    s.sharedSentencePupils = 5;
    s.previousTermSet = u"4年2組　1学期"_s;
    QVERIFY(writeCheckSettings(store, s));
    QCOMPARE(readCheckSettings(store), s);
    QCOMPARE(readCheckSettings(store).previousTermSet, u"4年2組　1学期"_s);
    // The sheet's header and the exports read the same rules.
    QCOMPARE(readCountRules(store), (CountRules{false, 2}));
    // A section of its own, beside the reminder flag.
    QVERIFY(store.value(u"Sazanami"_s, u"remarkcheck"_s, u"maxLength"_s).has_value());
    // Writing the check settings must leave the reminder flag unset.
    QVERIFY(!store.reminder().has_value());
}

void TestRemarkCheckCore::settingsBadValues()
{
    test::MemorySettings store;
    const QString a = u"Sazanami"_s, s = u"remarkcheck"_s;
    store.setValue(a, s, u"maxLength"_s, u"たくさん"_s);
    store.setValue(a, s, u"minLength"_s, u"-5"_s);
    store.setValue(a, s, u"boxColumns"_s, u"99999"_s);
    store.setValue(a, s, u"halfWidth"_s, u"2"_s);
    store.setValue(a, s, u"lineBreak"_s, u"3"_s);
    store.setValue(a, s, u"characters"_s, u"latin1"_s);
    store.setValue(a, s, u"sharedPupils"_s, u"1"_s);
    // Two kinds of bad value are told apart. Text that is no number and choices that do not exist
    // fall back to the default, so a line break of 3 becomes 1 and not 2. Numbers out of range are
    // moved to the nearest bound: 99999 columns to kBoxLimit and one pupil to kSharedPupilsMin.
    const CheckSettings r = readCheckSettings(store);
    QCOMPARE(r.maxLength, 200);
    QCOMPARE(r.minLength, 0);
    QCOMPARE(r.boxColumns, kBoxLimit);
    QCOMPARE(r.halfWidthIsHalf, true);
    QCOMPARE(r.lineBreakCount, 1);
    QCOMPARE(r.target, CharacterTarget::JisLevels12);
    QCOMPARE(r.sharedSentencePupils, kSharedPupilsMin);
}

void TestRemarkCheckCore::wordingHintsInContext_data()
{
    QTest::addColumn<QString>("remark");
    QTest::addColumn<QStringList>("hints");
    QTest::newRow("the word itself")
        << u"いじめについて話し合いました。"_s << QStringList{u"いじめ"_s};
    QTest::newRow("a title in 「」")
        << u"「いじめをなくすために」を読み、考えました。"_s << QStringList();
    QTest::newRow("a title in 『』")
        << u"『いじめのない学級』の話し合いで発言しました。"_s << QStringList();
    // The quotation is passed over by position and not by word: the same word is still found after
    // the closing bracket.
    QTest::newRow("outside the title too")
        << u"「いじめをなくすために」を読み、いじめについて考えました。"_s
        << QStringList{u"いじめ"_s};
    QTest::newRow("an exception") << u"差別をしないで接しています。"_s << QStringList();
    QTest::newRow("けがをしないように") << u"けがをしないように気を付けました。"_s << QStringList();
    // しない stands here twice. The first is part of the exception しないよう and is passed over, the
    // second is not, so one hint remains.
    QTest::newRow("the word beside its exception")
        << u"けがをしないように気を付けましたが、片付けをしない日もありました。"_s
        << QStringList{u"しない"_s};
    QTest::newRow("苦手でしたが") << u"虫が苦手でしたが、観察を続けました。"_s << QStringList();
    QTest::newRow("苦手 as a judgement") << u"計算は苦手です。"_s << QStringList{u"苦手"_s};
}

void TestRemarkCheckCore::wordingHintsInContext()
{
    QFETCH(QString, remark);
    QFETCH(QStringList, hints);
    RemarkChecker checker;
    WordingList list;
    // Columns are separated by tabs: the word, the suggestion, and the exceptions separated by 、.
    // A ～ in front of a word marks an ending; it is not part of the words that are selected.
    list.entries = parseWordingText(u"いじめ\t直接話す\n"
                                    u"～しない\tこれからの見通しで\tしないよう、差別をしない\n"
                                    u"苦手\t前向きに\t苦手な、苦手でしたが\n"_s);
    QCOMPARE(list.entries[1].exceptions, (QStringList{u"しないよう"_s, u"差別をしない"_s}));
    checker.setWording(list);
    const QStringList remarks = {remark};
    QStringList found;
    // With a single remark in row 0 the hints come out in the checker's order, and the list is
    // compared in that order.
    for (const Finding &f : ofRule(checker.check(remarks, {u"山田 太郎"_s}), Rule::Wording))
        found.append(selected(remarks, f.places.first()));
    QCOMPARE(found, hints);
}

void TestRemarkCheckCore::sharingWithVariants()
{
    // One remark, one sentence written two ways: the same to the sharing rules.
    RemarkChecker checker;
    // A line lists the writings of one word. The stem 取り組 is enough to cover 取り組みました and 取組みました,
    // since whatever follows it is compared as it stands.
    checker.setVariants(parseVariantText(u"友達\t友だち\tともだち\n取り組\t取組\n"_s));
    const QStringList names = rowsOf({{0, u"山田 太郎"_s}, {1, u"佐藤 花子"_s}, {2, u"森 大地"_s}});
    const QList<Finding> whole = ofRule(
        checker.check(
            rowsOf({{0, u"友達と取り組みました。"_s}, {1, u"ともだちと取組みました。"_s}}), names),
        Rule::SharedRemark);
    QCOMPARE(whole.size(), 1);
    QCOMPARE(whole.first().rows(), (QList<int>{0, 1}));
    const QString a = u"友達と協力して取り組みました。"_s, b = u"友だちと協力して取組みました。"_s;
    const QList<Finding> sentence = ofRule(
        checker.check(rowsOf({{0, u"絵が上手です。"_s + a}, {1, b + u"歌も得意です。"_s}}), names),
        Rule::SharedSentence);
    QCOMPARE(sentence.size(), 1);
    // The two writings must end up in one finding with a place in each remark. Two findings or a
    // single place would mean that the sentences were not taken as the same.
    QCOMPARE(sentence.first().places.size(), 2);
    // Each place is the sentence as that pupil's remark writes it.
    QCOMPARE(sentence.first().places[1].length, b.size());
    // Near miss: without the table they differ.
    RemarkChecker literal;
    QVERIFY(ofRule(literal.check(rowsOf({{0, u"友達と取り組みました。"_s},
                                         {1, u"ともだちと取組みました。"_s}}),
                                 names),
                   Rule::SharedRemark)
                .isEmpty());
}

namespace {

// Columns and rows of 0 mean that the field has no box. The fields in the tests below mostly leave
// them out, so box findings do not get in the way.
CheckedField field(const QString &name, int maxLength, const QStringList &remarks, int columns = 0,
                   int rows = 0)
{
    return CheckedField{name, maxLength, columns, rows, remarks};
}

} // namespace

void TestRemarkCheckCore::eachFieldItsOwnLimit()
{
    RemarkChecker checker;
    const QStringList names = rowsOf({{0, u"山田 太郎"_s}, {1, u"佐藤 花子"_s}});
    // 150 characters: within 総合所見's 200, over 道徳's 100; 30 characters overflow a box of
    // 10 × 2 in 外国語活動.
    const QString long150 = QString(150, u'あ') + u"。"_s;
    const QString short30 = QString(29, u'い') + u"。"_s;
    // The 30 characters in the box of 10 × 2 are 10 too many. The same text also stands in the
    // first field, which has no box, so a single box finding later proves that the size is taken
    // field by field.
    const QList<CheckedField> fields = {
        field(u"総合所見"_s, 200, rowsOf({{0, long150}, {1, short30}})),
        field(u"特別の教科　道徳"_s, 100,
              rowsOf({{0, QString(150, u'う') + u"。"_s}, {1, u"友達に優しくできました。"_s}})),
        field(u"外国語活動"_s, 200, rowsOf({{0, short30}, {1, u"英語で挨拶できました。"_s}}), 10,
              2),
    };
    const QList<Finding> all = checker.check(fields, names);
    const QList<Finding> over = ofRule(all, Rule::OverLimit);
    QCOMPARE(over.size(), 1);
    QCOMPARE(over.first().row(), 0);
    QCOMPARE(over.first().field(), 1);
    QVERIFY2(over.first().detail.contains(u"上限100文字"_s), qPrintable(over.first().detail));
    const QList<Finding> box = ofRule(all, Rule::BoxOverflow);
    QCOMPARE(box.size(), 1);
    QCOMPARE(box.first().field(), 2);
    QCOMPARE(box.first().row(), 0);
    // Every finding about a pupil names its field, and the frames follow the field shown.
    for (const Finding &f : all) {
        for (const FindingPlace &p : f.places)
            QVERIFY(p.field >= 0 && p.field < 3);
    }
    // The pupil in row 0 has errors in the second and third field, yet the first field shows no
    // severity for that row. The frame belongs to the field on screen, not to the pupil.
    QCOMPARE(worstPerRow(all, 40, 0)[0], std::optional<Severity>());
    QCOMPARE(worstPerRow(all, 40, 1)[0], std::optional(Severity::Error));
    QCOMPARE(worstPerRow(all, 40, 2)[0], std::optional(Severity::Error));
    // The same remark in every field of one pupil is no shared remark of the class.
    QVERIFY(ofRule(all, Rule::SharedRemark).isEmpty());
    // The copied text names the field.
    const QString text = findingsText(over, names, {u"総合所見"_s, u"特別の教科　道徳"_s});
    // A line of the copied text is separated by tabs and counts rows from 1, so row 0 reads as 1番.
    QVERIFY2(text.startsWith(u"エラー\t1番\t山田 太郎\t特別の教科　道徳\t文字数の超過\t"_s),
             qPrintable(text));
    // A checker that has read the remarks against one limit reads them again for another.
    QVERIFY(ofRule(checker.check(QList<CheckedField>{field(u"総合所見"_s, 100, fields[0].remarks)},
                                 names),
                   Rule::OverLimit)
                .size()
            == 1);
}

void TestRemarkCheckCore::sameSentenceInTwoFields_data()
{
    QTest::addColumn<QStringList>("first");  // pupil 1's remarks, field by field
    QTest::addColumn<QStringList>("second"); // pupil 2's
    QTest::addColumn<QList<int>>("fields");  // the fields of the finding, or empty for none
    QTest::addColumn<QString>("words");
    const QString shared = u"友達の考えを聞いて、自分の考えを広げました。"_s;
    QTest::newRow("one pupil, two fields")
        << QStringList{u"計算が速くなりました。"_s + shared, shared + u"よく発表しました。"_s}
        << QStringList() << QList<int>{0, 1} << shared;
    QTest::newRow("written two ways")
        << QStringList{u"計算が速くなりました。"_s + shared,
                       u"友だちの考えを聞いて、自分の考えを広げました。"_s}
        << QStringList() << QList<int>{0, 1} << shared;
    QTest::newRow("first and third field")
        << QStringList{shared, u"よく発表しました。"_s, u"発言が増えました。"_s + shared}
        << QStringList() << QList<int>{0, 2} << shared;
    // Two sentences are repeated here, but the copy is one mistake. One finding has to span both
    // sentences instead of one finding for each.
    QTest::newRow("the whole remark copied: one finding")
        << QStringList{u"計算が速くなりました。"_s + shared, u"計算が速くなりました。"_s + shared}
        << QStringList() << QList<int>{0, 1} << u"計算が速くなりました。"_s + shared;
    // Near misses.
    QTest::newRow("two pupils, two fields")
        << QStringList{shared, QString()} << QStringList{QString(), shared} << QList<int>()
        << QString();
    QTest::newRow("one character apart")
        << QStringList{shared, u"友達の考えを聞いて、自分の考えを深めました。"_s} << QStringList()
        << QList<int>() << QString();
    QTest::newRow("twice in one field") << QStringList{shared + shared, u"よく発表しました。"_s}
                                        << QStringList() << QList<int>() << QString();
    // はい。 stands in both fields, but stock phrases this short repeat naturally and are not
    // reported.
    QTest::newRow("a short sentence")
        << QStringList{u"はい。元気です。"_s, u"はい。よく話します。"_s} << QStringList()
        << QList<int>() << QString();
}

void TestRemarkCheckCore::sameSentenceInTwoFields()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(QList<int>, fields);
    QFETCH(QString, words);
    RemarkChecker checker;
    checker.setVariants(parseVariantText(u"友達\t友だち\tともだち\n"_s));
    const QStringList names = rowsOf({{0, u"山田 太郎"_s}, {1, u"佐藤 花子"_s}});
    QList<CheckedField> sheet;
    const QStringList fieldNames = {u"総合所見"_s, u"特別の教科　道徳"_s, u"外国語活動"_s};
    // The second pupil's list is often empty; value() gives an empty text past the end of a list,
    // so the shorter one needs no filling up.
    for (qsizetype k = 0; k < std::max(first.size(), second.size()); ++k)
        sheet.append(
            field(fieldNames[k], 200, rowsOf({{0, first.value(k)}, {1, second.value(k)}})));
    const QList<Finding> found = ofRule(checker.check(sheet, names), Rule::SameInFields);
    if (fields.isEmpty()) {
        QVERIFY2(found.isEmpty(), qPrintable(describe(found, names)));
        return;
    }
    QCOMPARE(found.size(), 1);
    const Finding &f = found.first();
    QCOMPARE(f.severity, Severity::Warning);
    QList<int> in;
    for (const FindingPlace &p : f.places) {
        QCOMPARE(p.row, 0);
        in.append(p.field);
        // Each place is the sentence as that field writes it.
        const QString there = first[p.field].mid(p.start, p.length);
        // The two writings may differ in length, so a place is cut out of its own field. Start and
        // length taken from the other field would give wrong words, and the minimum of 10 rules
        // out a place of a few stray characters.
        QVERIFY2(there.size() >= 10 && sheet[p.field].remarks[0].contains(there),
                 qPrintable(there));
    }
    QCOMPARE(in, fields);
    QCOMPARE(first[fields.first()].mid(f.places.first().start, f.places.first().length), words);
    for (int k : fields)
        QVERIFY2(f.detail.contains(u"「"_s + fieldNames[k] + u"」"_s), qPrintable(f.detail));
    // Both boxes are framed, each in its own field.
    for (int k : fields)
        QCOMPARE(worstPerRow(found, 40, k)[0], std::optional(Severity::Warning));
}

void TestRemarkCheckCore::previousTerm_data()
{
    QTest::addColumn<QStringList>("names");         // this term's roster
    QTest::addColumn<QStringList>("previousNames"); // the previous term's
    QTest::addColumn<QString>("previousField");     // the field the previous term has
    QTest::addColumn<QString>("previousRemark");    // in row 2 of the previous term
    QTest::addColumn<int>("row");                   // where this term's pupil stands, or -1
    const QString sentence = u"係の仕事に責任をもって取り組みました。"_s;
    const QStringList roster = {u"山田 太郎"_s, u"佐藤 花子"_s, u"鈴木 一郎"_s};
    const QStringList moved = {u"山田 太郎"_s, u"鈴木 一郎"_s, u"佐藤 花子"_s};
    QTest::newRow("the same pupil, the same sentence")
        << roster << roster << u"総合所見"_s << u"算数が得意です。"_s + sentence << 2;
    // 鈴木 一郎 was in row 2 last term and is in row 1 now. The pupil is followed by name, so the
    // finding must move with him.
    QTest::newRow("the pupil is in another row now")
        << moved << roster << u"総合所見"_s << sentence << 1;
    // Without names there is nothing to go by but the position, so row 2 is compared with row 2.
    QTest::newRow("no roster in either term")
        << QStringList() << QStringList() << u"総合所見"_s << sentence << 2;
    QTest::newRow("written two ways")
        << roster << roster << u"総合所見"_s << u"係の仕事に責任をもって取組みました。"_s << 2;
    // Near misses.
    QTest::newRow("another pupil had it")
        << QStringList{u"山田 太郎"_s, u"佐藤 花子"_s, u"森 大地"_s} << roster << u"総合所見"_s
        << sentence << -1;
    // One name, two pupils: only the same row tells which.
    QTest::newRow("two of the name now, the one in its place")
        << QStringList{u"鈴木 一郎"_s, u"佐藤 花子"_s, u"鈴木 一郎"_s} << roster << u"総合所見"_s
        << sentence << 2;
    // Last term rows 2 and 3 both had this name, and the pupil now stands in row 1. Neither old
    // row is his for certain, so nothing is told.
    QTest::newRow("two of the name then, the other had it")
        << QStringList{u"山田 太郎"_s, u"鈴木 一郎"_s, u"佐藤 花子"_s}
        << QStringList{u"山田 太郎"_s, u"佐藤 花子"_s, u"鈴木 一郎"_s, u"鈴木 一郎"_s}
        << u"総合所見"_s << sentence << -1;
    QTest::newRow("another field had it")
        << roster << roster << u"特別の教科　道徳"_s << sentence << -1;
    QTest::newRow("a sentence one word apart")
        << roster << roster << u"総合所見"_s << u"係の仕事に責任をもって取り組んでいました。"_s
        << -1;
}

void TestRemarkCheckCore::previousTerm()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, previousNames);
    QFETCH(QString, previousField);
    QFETCH(QString, previousRemark);
    QFETCH(int, row);
    const QString sentence = u"係の仕事に責任をもって取り組みました。"_s;
    RemarkChecker checker;
    checker.setVariants(parseVariantText(u"取り組\t取組\n"_s));
    QStringList now(40);
    // Every pupil has the sentence this term; only one of them had it before.
    for (int r = 0; r < 3; ++r)
        now[r] = u"絵を描くのが好きです。"_s + sentence;
    QStringList before(40);
    before[2] = previousRemark;
    // The previous sheet has a single field, at index 0. In the case of another field that index
    // still agrees with 総合所見, so the fields must be paired by name for the case to stay silent.
    PreviousTermSheet previous{previousNames, {field(previousField, 200, before)}};
    const QList<CheckedField> sheet = {field(u"総合所見"_s, 200, now),
                                       field(u"特別の教科　道徳"_s, 100, QStringList(40))};
    // All three pupils have the sentence now, so matching it against the old sheet without asking
    // whose it was would give more than one finding.
    const QList<Finding> found = ofRule(checker.check(sheet, names, previous), Rule::PreviousTerm);
    if (row < 0) {
        QVERIFY2(found.isEmpty(), qPrintable(describe(found, names)));
        return;
    }
    QCOMPARE(found.size(), 1);
    const Finding &f = found.first();
    QCOMPARE(f.severity, Severity::Info);
    QCOMPARE(f.detail, u"前の学期にも同じ文があります"_s);
    QCOMPARE(f.row(), row);
    QCOMPARE(f.field(), 0);
    QCOMPARE(now[row].mid(f.places.first().start, f.places.first().length), sentence);
    // 参考 only: no frame.
    QCOMPARE(worstPerRow(found, 40, 0)[row], std::optional<Severity>());
    // Without the previous term, nothing.
    QVERIFY(ofRule(checker.check(sheet, names), Rule::PreviousTerm).isEmpty());
}

void TestRemarkCheckCore::styleAcrossTheClass_data()
{
    QTest::addColumn<QStringList>("remarks");
    QTest::addColumn<QList<int>>("flagged");
    const QString polite = u"毎日元気に登校しました。"_s, polite2 = u"音読が上手です。"_s;
    const QString plain = u"毎日元気に登校した。"_s, plain2 = u"音読が上手である。"_s;
    QTest::newRow("one plain remark in a polite class")
        << rowsOf({{0, polite}, {1, polite2}, {2, plain}}) << QList<int>{2};
    QTest::newRow("one polite remark in a plain class")
        << rowsOf({{0, plain}, {1, plain2}, {2, polite}}) << QList<int>{2};
    // With one remark of each style there is no majority, and so no remark that could be called
    // the odd one out.
    QTest::newRow("near miss: as many of each")
        << rowsOf({{0, polite}, {1, plain}}) << QList<int>{};
    QTest::newRow("near miss: all polite")
        << rowsOf({{0, polite}, {1, polite2}, {2, polite + polite2}}) << QList<int>{};
    // 元気。 ends neither politely nor plainly. It must not be taken for the other style just because
    // it is not polite.
    QTest::newRow("near miss: a remark of no style")
        << rowsOf({{0, polite}, {1, polite2}, {2, u"元気。"_s}}) << QList<int>{};
}

void TestRemarkCheckCore::styleAcrossTheClass()
{
    QFETCH(QStringList, remarks);
    QFETCH(QList<int>, flagged);
    RemarkChecker checker;
    const QStringList names = rowsOf({{0, u"山田 太郎"_s}, {1, u"佐藤 花子"_s}, {2, u"森 大地"_s}});
    QList<int> rows;
    for (const Finding &f : ofRule(checker.check(remarks, names), Rule::StyleMixed)) {
        QCOMPARE(f.severity, Severity::Warning);
        rows.append(f.row());
    }
    QCOMPARE(rows, flagged);
}

void TestRemarkCheckCore::wordingFile()
{
    // The delivered list: about forty entries, each a word and a suggestion.
    const WordingList list = readWordingList(sourceFile(u"data/wording.txt"_s));
    QVERIFY2(list.problem.isEmpty(), qPrintable(list.problem));
    QVERIFY2(list.entries.size() >= 35, qPrintable(QString::number(list.entries.size())));
    for (const WordingEntry &e : list.entries) {
        QVERIFY2(!e.suggestion.isEmpty(), qPrintable(e.word));
        QVERIFY2(!e.word.contains(u'#'), qPrintable(e.word));
    }
    // And it finds what it lists: "～できない" as a suffix, "てあげる" once inside "させてあげる".
    RemarkChecker checker;
    checker.setWording(list);
    // The remark holds an ending of the list and a phrase that contains a shorter listed one. The
    // longer phrase is told and its inner part is not told again.
    const QStringList remarks =
        rowsOf({{0, u"鉄棒ができないので、練習させてあげることにしました。"_s}});
    const QList<Finding> w =
        ofRule(checker.check(remarks, rowsOf({{0, u"山田 太郎"_s}})), Rule::Wording);
    QStringList words;
    for (const Finding &f : w)
        words.append(selected(remarks, f.places.first()));
    // Sorted so that the comparison does not depend on the order in which the checker tells the
    // words.
    words.sort();
    QCOMPARE(words, (QStringList{u"させてあげ"_s, u"できない"_s}));

    // Comments, blank lines, a word without a suggestion, CR LF, a byte order mark.
    const QList<WordingEntry> parsed = parseWordingText(
        u"\uFEFF# メモ\r\n\r\n乱暴\t元気\r\nダメ\r\n  # 字下げのメモ\r\n"_s.mid(1));
    // Of the lines given, two are comments, one of them indented, and one is blank; two entries
    // remain. The CR of the line ends must not stay on the word or the suggestion.
    QCOMPARE(parsed.size(), 2);
    QCOMPARE(parsed[0].word, u"乱暴"_s);
    QCOMPARE(parsed[0].suggestion, u"元気"_s);
    QCOMPARE(parsed[1].word, u"ダメ"_s);
    // A word may stand without a suggestion. It is kept with an empty one instead of being dropped
    // as a faulty line.
    QVERIFY(parsed[1].suggestion.isEmpty());
}

void TestRemarkCheckCore::wordingProblems_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: no file
    QTest::addColumn<QString>("told");
    QTest::newRow("missing") << QByteArray() << u"見つかりません"_s;
    QTest::newRow("not UTF-8") << QByteArray("\x97\x90\x96\x5c\t\x8c\xb3\x8b\x43\n") << u"UTF-8"_s;
}

void TestRemarkCheckCore::wordingProblems()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, told);
    QTemporaryDir dir;
    const QString path = wordingFilePath(dir.path());
    // Without bytes no file is created, which is the case of the missing list. The block also
    // matters: the file is closed and its bytes written out when f goes out of scope, before
    // readWordingList opens it.
    if (!bytes.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    RemarkChecker checker;
    checker.setWording(readWordingList(path));
    // The remark begins with a word that a wording list could well hold, while the unusable list
    // must lead to no hint at all.
    const QList<Finding> all = checker.check(rowsOf({{0, u"乱暴な言葉を使わずに話しました。"_s}}),
                                             rowsOf({{0, u"山田 太郎"_s}}));
    const QList<Finding> told1 = ofRule(all, Rule::WordingList);
    QCOMPARE(told1.size(), 1);
    QCOMPARE(told1.first().severity, Severity::Info);
    // The finding is about the list and not about a pupil, hence row -1 and no remark to select
    // from.
    QCOMPARE(told1.first().row(), -1);
    QVERIFY2(told1.first().detail.contains(told), qPrintable(told1.first().detail));
    QVERIFY(told1.first().detail.contains(u"wording.txt"_s));
    QVERIFY(ofRule(all, Rule::Wording).isEmpty());
}

void TestRemarkCheckCore::recheckAfterEditMatchesFreshCheck()
{
    // The checker keeps what it read of unchanged remarks; after an edit its answer must
    // be the one a fresh checker gives, the shared rules included.
    test::FixtureClass c = test::fixtureClass();
    RemarkChecker kept;
    kept.setWording(readWordingList(sourceFile(u"data/wording.txt"_s)));
    (void)kept.check(c.remarks, c.names);
    // The texts are put together before the first edit is made, so row 20 gets the sentence from
    // row 7 as the fixture has it.
    const QList<std::pair<int, QString>> edits = {
        {6, c.remarks[6] + u"最後まで"_s},          // breaks the shared remark
        {20, c.remarks[7]},                         // a fourth pupil with the common sentence
        {0, u"休み時間には友達と協力しました。"_s}, // the name removed
        {21, u"〇〇"_s}};
    // The edits pile up: kept goes through all of them, while fresh sees the state after each edit
    // for the first time. The texts are compared whole, so the order of the findings must agree as
    // well.
    for (const auto &[row, text] : edits) {
        c.remarks[row] = text;
        RemarkChecker fresh;
        fresh.setWording(readWordingList(sourceFile(u"data/wording.txt"_s)));
        const QString expected = findingsText(fresh.check(c.remarks, c.names), c.names);
        QCOMPARE(findingsText(kept.check(c.remarks, c.names), c.names), expected);
    }
    // Rows 7, 8 and 9 had the common sentence from the start, and the edit of row 20 makes it
    // four. Here the finding of three unchanged remarks has to change.
    QVERIFY(findingsText(kept.check(c.remarks, c.names), c.names).contains(u"4人の所見に同じ文"_s));

    // The roster changes under unchanged remarks: a name read before is found again, one
    // gone is no longer told.
    c.remarks[0] = u"休み時間には花子さんと協力しました。"_s;
    (void)kept.check(c.remarks, c.names);
    // First 花子 becomes 葉子, so the name in the remark belongs to nobody, then 花子 comes back. The
    // remark stays the same throughout, so names found earlier must not be reused once the roster
    // differs.
    for (const QString &name : {u"佐藤 葉子"_s, u"佐藤 花子"_s}) {
        c.names[1] = name;
        RemarkChecker fresh;
        fresh.setWording(readWordingList(sourceFile(u"data/wording.txt"_s)));
        QCOMPARE(findingsText(kept.check(c.remarks, c.names), c.names),
                 findingsText(fresh.check(c.remarks, c.names), c.names));
    }
    QVERIFY(!ofRule(kept.check(c.remarks, c.names), Rule::OtherPupilName).isEmpty());
}

void TestRemarkCheckCore::settingChangeIsSeen()
{
    RemarkChecker checker;
    const QStringList remarks = rowsOf({{0, QString(150, u'あ')}});
    const QStringList names = rowsOf({{0, u"山田 太郎"_s}});
    // 150 characters are within the default limit. This first check also makes the checker read
    // the remark, so that the new limit has to reach text it already knows.
    QVERIFY(ofRule(checker.check(remarks, names), Rule::OverLimit).isEmpty());
    checker.setSettings(withLimit(100));
    QCOMPARE(ofRule(checker.check(remarks, names), Rule::OverLimit).size(), 1);
    QVERIFY(exceedsLimits(remarks[0], withLimit(100)));
    QVERIFY(!exceedsLimits(remarks[0], withLimit(150)));
    // A box of 20 × 7 has 140 cells for 150 characters. The quick test covers the box as well as
    // the length.
    QVERIFY(exceedsLimits(remarks[0], withBox(20, 7)));
}

void TestRemarkCheckCore::sheetUsage()
{
    const QString line = u"友達と協力して取り組みました。"_s;
    // The line appears after a date stamp and another sentence, broken over two lines, without its
    // full stop, and after half-width katakana. Rows not listed are empty.
    const QStringList remarks =
        rowsOf({{0, u"(09/03/05)絵が上手です。"_s + line},
                {3, u"友達と協力して\n取り組みました。"_s},
                {5, u"友達と協力して取り組みました"_s}, // no full stop: not the line
                {7, u"ｶﾞｯｺｳでも"_s + line}});
    const SheetUsage usage(remarks);
    QCOMPARE(usage.pupilsUsing(line), 3);
    QCOMPARE(usage.rowsUsing(line), (QList<int>{0, 3, 7}));
    // The query is folded like the remarks, so full-width katakana finds the half-width writing in
    // row 7.
    QCOMPARE(usage.pupilsUsing(u"ガッコウでも"_s), 1);
    QCOMPARE(usage.pupilsUsing(u"【低学年】"_s), 0);
    // Row 0 does contain です。, but so short a piece would match nearly any remark and say nothing
    // about use.
    QCOMPARE(usage.pupilsUsing(u"です。"_s), 0);
    // One number for each line of the example text, in order. The heading line gets a 0 of its
    // own, so the counts stay aligned with the lines.
    QCOMPARE(usage.lineCounts(QString(u"【低学年】\n"_s + line + u"\n誰も使っていない文です。"_s)),
             (QList<int>{0, 3, 0}));
    QCOMPARE(messages::remarkcheck::usageText(3), u"3人に使用中"_s);
}

void TestRemarkCheckCore::summaryAndClipboardText()
{
    const test::FixtureClass c = test::fixtureClass();
    RemarkChecker checker;
    const QList<Finding> all = checker.check(c.remarks, c.names);
    // Indexed by the severity itself, which requires Error, Warning and Info to have the values 0,
    // 1 and 2 in that order.
    int n[3] = {0, 0, 0};
    for (const Finding &f : all)
        ++n[int(f.severity)];
    QCOMPARE(findingSummary(all),
             u"エラー %1件・注意 %2件・参考 %3件"_s.arg(n[0]).arg(n[1]).arg(n[2]));
    const QString text = findingsText(all, c.names);
    // Each finding takes exactly one line that ends in a line break, so the text can be pasted
    // into a table row by row.
    QCOMPARE(text.count(u'\n'), all.size());
    QVERIFY(text.contains(
        u"エラー\t1番\t山田 太郎\t他の児童の名前\t「花子さん」　2番（佐藤 花子）の名前です\n"_s));
    // A finding about several pupils joins their numbers and names with ・ inside one column; rows
    // 5 and 6 appear as 6 and 7.
    QVERIFY(text.contains(u"\t6・7番\t伊藤 さくら・渡辺 健\t同じ所見\t"_s));
}

void TestRemarkCheckCore::deliveredLibrary()
{
    // Every remark of the delivered library, checked as one pupil's remark: no error
    // except the placeholders, which are exactly the remarks that hold 〇〇, no 注意 and no
    // wording hint (a title in 「」 is not the teacher's words). A heading line 【…】 is not a
    // remark.
    const QDir dir(sourceFile(u"data/Data"_s));
    QStringList files = dir.entryList({u"*.dat"_s}, QDir::Files, QDir::Name);
    // A guard for the test itself: a wrong path would give an empty list, and the loop would then
    // pass without checking anything.
    QVERIFY(files.size() > 40);
    // The listing above does not go into subfolders. The names from extra get their folder put in
    // front, so that dir.filePath finds both kinds.
    const QStringList extra = QDir(dir.filePath(u"extra"_s)).entryList({u"*.dat"_s}, QDir::Files);
    QVERIFY(!extra.isEmpty());
    for (const QString &e : extra)
        files.append(u"extra/"_s + e);
    RemarkChecker checker;
    checker.setWording(readWordingList(sourceFile(u"data/wording.txt"_s)));
    const QStringList names = {u"山田 太郎"_s};
    QStringList faults;
    int remarks = 0, placeholders = 0;
    for (const QString &name : files) {
        const Result<TextLines> r = readLines(dir.filePath(name));
        QVERIFY2(r.ok(), qPrintable(name));
        for (qsizetype i = 0; i < r->lines.size(); ++i) {
            const QString line = r->lines[i].trimmed();
            if (line.isEmpty() || isHeadingLine(line))
                continue;
            ++remarks;
            // One line is given as the sheet of a single pupil. Lines of the library are thus not
            // compared with each other, and the sharing rules have nothing to say.
            const QList<Finding> found = checker.check({line}, names);
            const bool hasPlaceholder = line.contains(u"〇〇"_s);
            bool placeholderFound = false;
            for (const Finding &f : found) {
                if (f.rule == Rule::Placeholder)
                    placeholderFound = true;
                else if (f.severity != Severity::Info || f.rule == Rule::Wording)
                    faults.append(u"%1:%2 %3 %4"_s.arg(name).arg(i + 1).arg(
                        messages::remarkcheck::ruleCaption(f.rule), findingContent(f)));
            }
            placeholders += hasPlaceholder ? 1 : 0;
            // Compared in both directions: a placeholder told where there is no 〇〇 is as much a
            // fault as one that was missed.
            if (placeholderFound != hasPlaceholder)
                faults.append(u"%1:%2 placeholder %3: %4"_s.arg(name).arg(i + 1).arg(
                    placeholderFound ? u"found"_s : u"missed"_s, line));
        }
    }
    // Like the count of files, this makes sure that real remarks went through the check and were
    // not all skipped as headings or blank lines.
    QVERIFY(remarks > 1000);
    QVERIFY(placeholders > 0);
    // Faults are collected over all files and reported together, cut to the first 30 so that the
    // message stays readable.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 30).join(u'\n')));
}

void TestRemarkCheckCore::plantedClass()
{
    // One blunder per rule, each found in its pupil with its words; nothing else is told.
    const test::FixtureClass c = test::fixtureClass();
    RemarkChecker checker;
    checker.setWording(readWordingList(sourceFile(u"data/wording.txt"_s)));
    const QList<Finding> all = checker.check(c.remarks, c.names);
    for (const test::PlantedBlunder &b : c.blunders) {
        // Looked up by rule and row together, since a planted remark may also be part of findings
        // of other rules.
        const auto it = std::find_if(all.begin(), all.end(), [&](const Finding &f) {
            return f.rule == b.rule && f.row() == b.row;
        });
        QVERIFY2(it != all.end(), qPrintable(QString(messages::remarkcheck::ruleCaption(b.rule)
                                                     + u" in row "_s + QString::number(b.row))));
        QCOMPARE(it->severity, b.severity);
        QCOMPARE(selected(c.remarks, it->places.first()), b.words);
    }
    QStringList unexpected;
    for (const Finding &f : all) {
        // The reverse direction: each finding must answer to a planted blunder with the same rule
        // and row. A rule that grows too eager fails here although all the blunders are still
        // found.
        const bool planted =
            std::any_of(c.blunders.begin(), c.blunders.end(), [&](const test::PlantedBlunder &b) {
                return b.rule == f.rule && b.row == f.row();
            });
        if (!planted)
            unexpected.append(findingsText({f}, c.names));
    }
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QString())));
    // The shared ones name all their pupils.
    QCOMPARE(ofRule(all, Rule::SharedRemark).first().rows(), (QList<int>{5, 6}));
    QCOMPARE(ofRule(all, Rule::SharedSentence).first().rows(), (QList<int>{7, 8, 9}));
}

// Runs without a GUI application, so no display is needed. The moc include below is required
// because the class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestRemarkCheckCore)
#include "tst_remarkcheck_core.moc"
