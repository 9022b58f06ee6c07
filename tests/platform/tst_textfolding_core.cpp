// The one text folding of the search and the check: which texts fold alike under which
// options, and that every folded unit maps back to the stretch of the original it came from.
#include "platform/core/TextFolding.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace kotopal;

// Declares the options to Qt's meta types, through which a test table stores and fetches its
// columns. The macro must stand outside every namespace, hence the full name.
Q_DECLARE_METATYPE(kotopal::FoldOptions)

namespace {

// The flags are told apart by position alone. dropLineBreaks is not among them and keeps its
// default; the last test sets it itself.
FoldOptions options(bool caseFold, bool kana, bool nameKanji = false, bool dropSpaces = false)
{
    FoldOptions o;
    o.caseFold = caseFold;
    o.kana = kana;
    o.nameKanji = nameKanji;
    o.dropSpaces = dropSpaces;
    return o;
}

} // namespace

class TestTextFoldingCore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void folding_data();
    void folding();
    void mapBack_data();
    void mapBack();
    void dropsSpacesAndLineBreaks();
};

// Qt Test runs this before the other tests and skips them if it fails, so an unusable folder shows
// as one failure here and not as many wrong foldings.
void TestTextFoldingCore::initTestCase()
{
    QVERIFY(TextFolder::forThisThread().isUsable());
}

void TestTextFoldingCore::folding_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<FoldOptions>("options");
    QTest::addColumn<bool>("same");

    // Nothing is asked for here, so the rows with it show what is folded in any case: full-width
    // and half-width forms and the ideographic space.
    const FoldOptions width = options(false, false);
    const FoldOptions casefold = options(true, false);
    const FoldOptions kana = options(true, true);
    const FoldOptions names = options(false, true, true);

    QTest::newRow("full-width latin") << u"ＡＢＣ"_s << u"ABC"_s << width << true;
    QTest::newRow("case kept unless asked") << u"ABC"_s << u"abc"_s << width << false;
    QTest::newRow("upper case") << u"ALPHABET"_s << u"alphabet"_s << casefold << true;
    QTest::newRow("full-width digits") << u"１年"_s << u"1年"_s << width << true;
    QTest::newRow("half-width katakana") << u"ｵﾝﾄﾞｸ"_s << u"オンドク"_s << width << true;
    // Two units, ｶ and its mark, become the single ガ, so a folded text can be shorter than its
    // original.
    QTest::newRow("half-width voiced mark joins its kana")
        << u"ｶﾞｯｺｳ"_s << u"ガッコウ"_s << width << true;
    QTest::newRow("katakana is hiragana") << u"オンドク"_s << u"おんどく"_s << kana << true;
    QTest::newRow("half-width katakana is hiragana") << u"ｵﾝﾄﾞｸ"_s << u"おんどく"_s << kana << true;
    QTest::newRow("combining voiced mark") << u"か\u3099"_s << u"が"_s << kana << true;
    QTest::newRow("ideographic space") << u"音読　発表"_s << u"音読 発表"_s << width << true;
    QTest::newRow("kana kept apart when asked")
        << u"オンドク"_s << u"おんどく"_s << casefold << false;
    QTest::newRow("the reading is not guessed") << u"音読"_s << u"おんどく"_s << kana << false;
    QTest::newRow("voiced and unvoiced differ") << u"かき"_s << u"がき"_s << kana << false;
    // The left side folds to のーと: the mark is not turned into the vowel it stands for.
    QTest::newRow("long vowel mark stays") << u"ノート"_s << u"のおと"_s << kana << false;
    // The variant kanji of names, only when asked.
    QTest::newRow("髙橋 is 高橋") << u"髙橋"_s << u"高橋"_s << names << true;
    QTest::newRow("齋藤 is 斎藤") << u"齋藤"_s << u"斎藤"_s << names << true;
    QTest::newRow("渡邊 and 渡邉 are 渡辺") << u"渡邊渡邉"_s << u"渡辺渡辺"_s << names << true;
    QTest::newRow("﨑 (compatibility block) is 崎") << u"山﨑"_s << u"山崎"_s << names << true;
    QTest::newRow("𠮷 outside the BMP is 吉") << u"𠮷田"_s << u"吉田"_s << names << true;
    QTest::newRow("澤 is 沢") << u"小澤"_s << u"小沢"_s << names << true;
    // 齋 folds to 斎 in a row above, but 斎 and 斉 must stay apart even with nameKanji on, or two
    // different pupils' names would match.
    QTest::newRow("斎藤 and 斉藤 are two names") << u"斎藤"_s << u"斉藤"_s << names << false;
    QTest::newRow("variants kept unless asked") << u"髙橋"_s << u"高橋"_s << kana << false;
    QTest::newRow("names fold kana too") << u"ヒカリ"_s << u"ひかり"_s << names << true;
}

void TestTextFoldingCore::folding()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(FoldOptions, options);
    QFETCH(bool, same);
    TextFolder &f = TextFolder::forThisThread();
    QCOMPARE(f.fold(a, options) == f.fold(b, options), same);
    // The mapped form folds alike, so that a highlight finds what a match found.
    QCOMPARE(f.foldMapped(a, options).text(), f.fold(a, options));
    // Folding twice in one pass gives what folding each way gives.
    QString once, twice;
    // The first result takes the row's options, the second the defaults. Each must equal its own
    // single fold, so neither pass may leak into the other.
    f.foldTwice(a, options, once, FoldOptions(), twice);
    QCOMPARE(once, f.fold(a, options));
    QCOMPARE(twice, f.fold(a, FoldOptions()));
}

// Each row names a part of the folded text and the stretch of the original that it must lead back
// to, where the two differ in length or position.
void TestTextFoldingCore::mapBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");   // a part of the folded text
    QTest::addColumn<QString>("original"); // what it came from

    QTest::newRow("half-width kana with its voiced mark") << u"ＡｶﾞＢ"_s << u"が"_s << u"ｶﾞ"_s;
    QTest::newRow("combining mark") << u"あか\u3099い"_s << u"がい"_s << u"か\u3099い"_s;
    QTest::newRow("one unit that folds to three") << u"a㍻b"_s << u"平成"_s << u"㍻"_s;
    // 𠮷 takes two UTF-16 units, so the folded 吉田 has two units and its original three: start 0,
    // end 3.
    QTest::newRow("outside the BMP") << u"𠮷田さん"_s << u"吉田"_s << u"𠮷田"_s;
    // The space is dropped, so 太郎 stands at 2 in the folded text but at 3 in the original.
    QTest::newRow("after a dropped space") << u"高橋　太郎"_s << u"太郎"_s << u"太郎"_s;
}

void TestTextFoldingCore::mapBack()
{
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QFETCH(QString, original);
    const FoldedText f =
        TextFolder::forThisThread().foldMapped(text, options(true, true, true, true));
    const qsizetype at = f.text().indexOf(folded);
    // A part that is not found would give -1, which is no position to map back; the folded text is
    // printed instead.
    QVERIFY2(at >= 0, qPrintable(f.text()));
    const qsizetype from = f.originalStart(at);
    QCOMPARE(text.mid(from, f.originalEnd(at, folded.size()) - from), original);
}

void TestTextFoldingCore::dropsSpacesAndLineBreaks()
{
    FoldOptions o;
    o.dropSpaces = true;
    const FoldedText kept = TextFolder::forThisThread().foldMapped(u"あ い\t\r\nう　え"_s, o);
    // The space, the tab and the ideographic space go, and CR LF comes out as one line break.
    QCOMPARE(kept.text(), u"あい\nうえ"_s);
    // withoutLineBreaks gives a new text; kept still has its break, which the positions below
    // count on.
    QCOMPARE(kept.withoutLineBreaks().text(), u"あいうえ"_s);
    // Units after the dropped ones still point at their own place.
    QCOMPARE(kept.originalStart(kept.text().indexOf(u'う')), 6);
    // Dropping the breaks while folding must give the same text as taking them out afterwards.
    o.dropLineBreaks = true;
    QCOMPARE(TextFolder::forThisThread().fold(u"あ い\t\r\nう　え"_s, o), u"あいうえ"_s);
    // A part keeps its map.
    const FoldedText part = kept.mid(3, 2);
    QCOMPARE(part.text(), u"うえ"_s);
    QCOMPARE(part.originalStart(1), 8);
}

QTEST_GUILESS_MAIN(TestTextFoldingCore)
#include "tst_textfolding_core.moc"
