// The spelling variant table: the file's lines, the marks written out in every text, and the
// table's replacement, mapped back to the original for highlighting and selection.
#include "platform/core/SpellingVariants.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kotopal;

namespace {

// Gives the table the same folding that folded() below gives the texts. The options in the two
// must agree: トモダチ is found only because it reaches apply() as ともだち, the way the table's own form
// is spelled.
SpellingVariants tableOf(const QString &text)
{
    FoldOptions o;
    o.caseFold = true;
    o.kana = true;
    return SpellingVariants(parseVariantText(text),
                            [o](QStringView t) { return TextFolder::forThisThread().fold(t, o); });
}

QString folded(QStringView text)
{
    FoldOptions o;
    o.caseFold = true;
    o.kana = true;
    return TextFolder::forThisThread().fold(text, o);
}

// Each line is one entry with its forms parted by tabs, and the first form is the one the others
// are replaced by: 友だち becomes 友達. The tests below count on the order and number of entries, so a
// new line here changes their figures.
const QString kTable = u"# comment\n"
                       u"友達\t友だち\tともだち\n"
                       u"取り組み\t取組み\t取組\n"
                       u"取り組ん\t取組ん\n"
                       u"\n"
                       u"一人\n"                    // one form: no entry
                       u"〜\t～\r\n"                // CR LF
                       u"子ども\t子供\t子ども\n"_s; // a repeated form counts once

} // namespace

class TestSpellingVariantsCore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parsing();
    void marksWrittenOut_data();
    void marksWrittenOut();
    void replacement_data();
    void replacement();
    void replacementMapsBack();
    void fileProblems();
};

void TestSpellingVariantsCore::parsing()
{
    const QList<QStringList> e = parseVariantText(kTable);
    // Eight lines give five entries: the comment, the empty line and 一人 give none. So the wave
    // dash line is e[3], and its second form must come without the CR.
    QCOMPARE(e.size(), 5);
    QCOMPARE(e[0], (QStringList{u"友達"_s, u"友だち"_s, u"ともだち"_s}));
    QCOMPARE(e[3], (QStringList{u"〜"_s, u"～"_s}));
    QCOMPARE(e[4], (QStringList{u"子ども"_s, u"子供"_s}));
    QCOMPARE(tableOf(kTable).size(), 5);
}

void TestSpellingVariantsCore::marksWrittenOut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::newRow("々 after a kanji") << u"時々"_s << u"時時"_s;
    // With nothing before it there is no character to repeat, so the mark is left as it is.
    QTest::newRow("々 first stays") << u"々あ"_s << u"々あ"_s;
    QTest::newRow("々 after kana stays") << u"あ々"_s << u"あ々"_s;
    QTest::newRow("ゝ") << u"こゝろ"_s << u"こころ"_s;
    QTest::newRow("ゞ voices") << u"いすゞ"_s << u"いすず"_s;
    QTest::newRow("dash after kana") << u"ノ－ト"_s << u"ノート"_s;
    QTest::newRow("hyphen after kana") << u"ノ-ト"_s << u"ノート"_s;
    // What stands before the dash decides: after ノ it becomes the long vowel mark, after a digit
    // or a kanji it is kept.
    QTest::newRow("minus between digits stays") << u"3-1"_s << u"3-1"_s;
    QTest::newRow("dash after kanji stays") << u"東京－大阪"_s << u"東京－大阪"_s;
}

void TestSpellingVariantsCore::marksWrittenOut()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    QCOMPARE(writeOutMarks(text), written);
}

// Both sides are folded and then replaced before they are compared. The rows with false guard
// against a table that replaces too much.
void TestSpellingVariantsCore::replacement_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("okurigana") << u"友達と取組んだ"_s << u"ともだちと取り組んだ"_s << true;
    QTest::newRow("katakana of a kana form") << u"トモダチ"_s << u"友達"_s << true;
    // 取組 is a form too and begins 取組み. Taken first, it would leave 取り組みみ, which no longer equals
    // 取り組み.
    QTest::newRow("the longest form first") << u"取組み"_s << u"取り組み"_s << true;
    QTest::newRow("wave dash and full-width tilde") << u"1〜2"_s << u"1～2"_s << true;
    // No entry of kTable holds this word; the two agree only because the mark is written out.
    QTest::newRow("iteration mark in the text") << u"時々"_s << u"時時"_s << true;
    QTest::newRow("a word the table has not") << u"仲間"_s << u"友達"_s << false;
    QTest::newRow("a form inside no longer word") << u"友"_s << u"友達"_s << false;
}

void TestSpellingVariantsCore::replacement()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    const SpellingVariants t = tableOf(kTable);
    QCOMPARE(t.apply(folded(a)) == t.apply(folded(b)), same);
}

// Two steps lie between the original and the searched text, folding and replacement, and positions
// in the result must lead back through both.
void TestSpellingVariantsCore::replacementMapsBack()
{
    FoldOptions o;
    o.caseFold = true;
    o.kana = true;
    const QString original = u"ＡＢ友だちと取組んだ。時々"_s;
    const FoldedText f = TextFolder::forThisThread().foldMapped(original, o);
    const FoldedText v = tableOf(kTable).apply(f);
    QCOMPARE(v.text(), u"ab友達と取り組んだ。時時"_s);
    // The mapped and the plain replacement must give the same text, or a position found in one
    // would be wrong in the other.
    QCOMPARE(v.text(), tableOf(kTable).apply(f.text()));
    auto shown = [&](const QString &part) {
        // originalEnd takes a start and a length in the replaced text and gives the position just
        // past the stretch in the original. For 友達, at 2 with length 2, the original runs from 2
        // to 5, three characters.
        const qsizetype at = v.text().indexOf(part);
        return original.mid(v.originalStart(at),
                            v.originalEnd(at, part.size()) - v.originalStart(at));
    };
    QCOMPARE(shown(u"友達"_s), u"友だち"_s);
    QCOMPARE(shown(u"取り組ん"_s), u"取組ん"_s);
    QCOMPARE(shown(u"組"_s), u"取組ん"_s); // a part of a replaced form shows the whole form
    QCOMPARE(shown(u"ab"_s), u"ＡＢ"_s);
    QCOMPARE(shown(u"時時"_s), u"時々"_s);
    QCOMPARE(v.originalSize(), original.size());
}

// One path is read in three states: no file, a file in another encoding, a good file. The first
// read has to come before anything is written there.
void TestSpellingVariantsCore::fileProblems()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const VariantEntries missing = readVariantEntries(variantsFilePath(dir.path()));
    QVERIFY(missing.entries.isEmpty());
    QVERIFY2(missing.problem.contains(u"variants.txt"_s), qPrintable(missing.problem));
    QFile f(variantsFilePath(dir.path()));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("\x97\x46\x92\x42\t\x97\x46\x82\xbe\x82\xbf\n"); // code page 932
    // Closed before the read, so that the bytes are on the disk when the file is opened again by
    // name.
    f.close();
    const VariantEntries sjis = readVariantEntries(f.fileName());
    QVERIFY(sjis.entries.isEmpty());
    QVERIFY2(sjis.problem.contains(u"UTF-8"_s), qPrintable(sjis.problem));
    // WriteOnly empties the file first, so nothing of the earlier bytes is left before the table.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(kTable.toUtf8());
    f.close();
    const VariantEntries good = readVariantEntries(f.fileName());
    QVERIFY2(good.problem.isEmpty(), qPrintable(good.problem));
    QCOMPARE(good.entries.size(), 5);
}

QTEST_GUILESS_MAIN(TestSpellingVariantsCore)
#include "tst_spellingvariants_core.moc"
