// Readings: kana queries that find the kanji they read as, in the teacher's own texts (read by
// MeCab while the program runs) and in the delivered library (read when its data was built),
// the shipped file's form, the program without MeCab, and the variant table checked by reading.
#include "platform/core/SpellingVariants.h"
#include "search/core/LibraryReader.h"
#include "search/core/Readings.h"
#include "search/core/SearchIndex.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace kotopal;

namespace {

QString deliveredAppFolder()
{
    return QString::fromUtf8(KOTOPAL_SOURCE_DIR) + u"/data"_s;
}

// An index of one teacher's save box holding `text`, with `shipped` readings.
SearchIndex boxIndex(const QString &text, std::shared_ptr<const ShippedReadings> shipped = {})
{
    LibraryContent content;
    SourceDocument box;
    box.source.kind = SourceKind::SaveBox;
    box.source.label = u"所見01"_s;
    box.remarks = {text};
    box.lines = {0};
    content.documents.append(box);
    content.readings = std::move(shipped);
    return SearchIndex(content);
}

// The stretches of `text` a query marks, as the window shows them.
QStringList marked(const SearchIndex &index, const QString &text, const SearchQuery &q)
{
    QStringList out;
    for (const auto &[from, length] : index.matchRanges(0, q))
        out.append(text.mid(from, length));
    return out;
}

} // namespace

class TestReadings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void kanaFindsTheKanjiItReadsAs_data();
    void kanaFindsTheKanjiItReadsAs();
    void shippedReadingsServeWhereMecabIsNot();
    void readingLines_data();
    void readingLines();
    void missingDictionaryReadsNothing();
    void shippedReadingsAreCurrent();
    void variantFormsReadAlike();
};

void TestReadings::kanaFindsTheKanjiItReadsAs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("foldKana");
    QTest::addColumn<QStringList>("marks"); // empty: not found

    QTest::newRow("おんどく") << u"毎朝、音読を続けました。"_s << u"おんどく"_s << true
                              << QStringList{u"音読"_s};
    QTest::newRow("きょうりょく") << u"班で協力して調べました。"_s << u"きょうりょく"_s << true
                                  << QStringList{u"協力"_s};
    QTest::newRow("いっしょうけんめい") << u"一生懸命に走りました。"_s << u"いっしょうけんめい"_s
                                        << true << QStringList{u"一生懸命"_s};
    QTest::newRow("katakana query")
        << u"毎朝、音読を続けました。"_s << u"オンドク"_s << true << QStringList{u"音読"_s};
    QTest::newRow("across words") << u"音読し、発表しました。"_s << u"おんどくし"_s << true
                                  << QStringList{u"音読し"_s};
    QTest::newRow("a line of its own") << u"係の仕事をしました。\n音読も上手です。"_s
                                       << u"おんどく"_s << true << QStringList{u"音読"_s};
    QTest::newRow("verb by its stem")
        << u"進んで掃除に取り組みました。"_s << u"とりくむ"_s << true << QStringList{u"取り組み"_s};
    QTest::newRow("adjective by its stem")
        << u"誰にでも優しく接しました。"_s << u"やさしい"_s << true << QStringList{u"優しく"_s};
    QTest::newRow("ichidan verb: its stem is a word")
        << u"給食を残さず食べました。"_s << u"たべる"_s << true << QStringList{u"食べ"_s};
    QTest::newRow("without kana folding, kanji still read")
        << u"毎朝、音読を続けました。"_s << u"おんどく"_s << false << QStringList{u"音読"_s};
    // Near misses: part of a word's reading, a noun that is not the verb's stem, kana the
    // reading adds nothing to.
    QTest::newRow("the start of a word is no word")
        << u"毎朝、音読を続けました。"_s << u"おんど"_s << true << QStringList{};
    QTest::newRow("the end of a word is no word")
        << u"毎朝、音読を続けました。"_s << u"どく"_s << true << QStringList{};
    QTest::newRow("part of 協力") << u"班で協力して調べました。"_s << u"きょう"_s << true
                                  << QStringList{};
    QTest::newRow("おんどく is not 温度 with a kana more")
        << u"水の温度を測りました。"_s << u"おんどく"_s << true << QStringList{};
    QTest::newRow("katakana without kana folding")
        << u"ノートを丁寧に書きました。"_s << u"のーと"_s << false << QStringList{};
}

void TestReadings::kanaFindsTheKanjiItReadsAs()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(bool, foldKana);
    QFETCH(QStringList, marks);
    if (!MecabReader::shared().isUsable())
        QSKIP(qPrintable(MecabReader::shared().problem()));
    const SearchIndex index = boxIndex(text);
    const SearchQuery q = parseQuery(query, foldKana);
    QCOMPARE(index.search(q).size(), marks.isEmpty() ? 0 : 1);
    SearchRanking relevance;
    relevance.byRelevance = true;
    QCOMPARE(index.search(q, {}, relevance).size(), marks.isEmpty() ? 0 : 1);
    if (!marks.isEmpty())
        QCOMPARE(marked(index, text, q), marks);
}

void TestReadings::shippedReadingsServeWhereMecabIsNot()
{
    // A reading no dictionary gives: found by it, the shipped line is what was used.
    const QString text = u"音読を続けました。"_s;
    auto shipped = std::make_shared<ShippedReadings>(
        ShippedReadings::parse(u"# 読み\n"_s + text + u"\t2:ふしぎ を 2:つづけ まし た 。\n"_s));
    QCOMPARE(shipped->size(), 1);
    const SearchIndex index = boxIndex(text, shipped);
    QCOMPARE(index.reading(0), u"ふしぎをつづけました。"_s);
    QCOMPARE(index.search(parseQuery(u"ふしぎ"_s)).size(), 1);
    QCOMPARE(marked(index, text, parseQuery(u"ふしぎ"_s)), QStringList{u"音読"_s});
    QCOMPARE(index.search(parseQuery(u"つづける"_s)).size(), 1);
}

void TestReadings::readingLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("words");
    QTest::addColumn<bool>("fits");
    QTest::newRow("fits") << u"音読を続けた。"_s << u"2:おんどく を 2:つづけ た 。"_s << true;
    QTest::newRow("a colon in the text")
        << u"10:30に集合"_s << u"5:10:30 に 2:しゅうごう"_s << true;
    QTest::newRow("words longer than the text")
        << u"音読を続けた。"_s << u"2:おんどく を 3:つづけ た 。"_s << false;
    QTest::newRow("words shorter than the text")
        << u"音読を続けた。"_s << u"2:おんどく を 2:つづけ た"_s << false;
    QTest::newRow("a word of no length") << u"音読"_s << u"0:あ 2:おんどく"_s << false;
    QTest::newRow("no words") << u"音読"_s << QString() << false;
}

void TestReadings::readingLines()
{
    QFETCH(QString, text);
    QFETCH(QString, words);
    QFETCH(bool, fits);
    const std::optional<TextReading> r = parseReading(text, words);
    QCOMPARE(r.has_value(), fits);
    if (r)
        QCOMPARE(formatReading(text, *r), words);
    // A line that does not fit is left out of the shipped table, and said to be.
    const ShippedReadings table = ShippedReadings::parse(text + u'\t' + words + u'\n');
    QCOMPARE(table.size(), fits ? 1 : 0);
    QCOMPARE(table.rejectedLines(), fits ? 0 : 1);
}

void TestReadings::missingDictionaryReadsNothing()
{
    MecabReader reader(u"/nonexistent/mecab/dictionary"_s);
    QVERIFY(!reader.isUsable());
    QVERIFY(!reader.problem().isEmpty());
    QVERIFY(reader.read(u"音読を続けました。"_s).isEmpty());
    // A missing shipped file is an empty table that says why.
    const auto none = ShippedReadings::load(u"/nonexistent/readings.txt"_s);
    QVERIFY(none);
    QCOMPARE(none->size(), 0);
    QVERIFY(!none->problem().isEmpty());
}

void TestReadings::shippedReadingsAreCurrent()
{
    const LibraryContent library = readLibrary(deliveredAppFolder());
    QVERIFY(library.readings);
    QVERIFY2(library.readings->problem().isEmpty(), qPrintable(library.readings->problem()));
    QCOMPARE(library.readings->rejectedLines(), 0);
    MecabReader &mecab = MecabReader::shared();
    int remarks = 0;
    for (const SourceDocument &d : library.documents) {
        if (d.source.kind != SourceKind::Category && d.source.kind != SourceKind::Extra)
            continue;
        for (const QString &r : d.remarks) {
            ++remarks;
            const TextReading *shipped = library.readings->find(r);
            // A remark changed without its readings made again (cmake --build build --target
            // readings) would be found only as written.
            QVERIFY2(shipped, qPrintable(d.source.label + u": "_s + r));
            if (mecab.isUsable())
                QVERIFY2(*shipped == mecab.read(r), qPrintable(r));
        }
    }
    QVERIFY(remarks > 2000);
}

void TestReadings::variantFormsReadAlike()
{
    MecabReader &mecab = MecabReader::shared();
    if (!mecab.isUsable())
        QSKIP(qPrintable(mecab.problem()));
    // Forms the dictionary reads wrongly when they stand alone, as the team reads them.
    const QHash<QString, QString> corrected{
        {u"一人一人"_s, u"ひとりひとり"_s},
        {u"一人で"_s, u"ひとりで"_s},
        {u"二人"_s, u"ふたり"_s},
        {u"たし算"_s, u"たしざん"_s},
        {u"ひき算"_s, u"ひきざん"_s},
        {u"気付か"_s, u"きづか"_s},
        {u"見付か"_s, u"みつか"_s},
        {u"根気強く"_s, u"こんきづよく"_s},
        {u"根気づよく"_s, u"こんきづよく"_s},
        {u"拘り"_s, u"こだわり"_s},
        {u"逆上がり"_s, u"さかあがり"_s},
        {u"わすれ物"_s, u"わすれもの"_s},
        {u"後片づけ"_s, u"あとかたづけ"_s},
        {u"関り"_s, u"かかわり"_s},
        {u"触合い"_s, u"ふれあい"_s},
        {u"読聞かせ"_s, u"よみきかせ"_s},
        {u"振返り"_s, u"ふりかえり"_s},
        {u"振返る"_s, u"ふりかえる"_s},
        {u"益々"_s, u"ますます"_s},
        {u"落着い"_s, u"おちつい"_s},
        {u"一りん車"_s, u"いちりんしゃ"_s},
        {u"大なわ"_s, u"おおなわ"_s},
        {u"長なわ"_s, u"ながなわ"_s},
        {u"鍵ばんハーモニカ"_s, u"けんばんはもにか"_s},
        {u"こん虫"_s, u"こんちゅう"_s},
        {u"正しく"_s, u"ただしく"_s},
        {u"有難う"_s, u"ありがとう"_s},
        {u"有り難う"_s, u"ありがとう"_s},
        {u"大勢"_s, u"おおぜい"_s},
        {u"御互い"_s, u"おたがい"_s},
        {u"障がい"_s, u"しょうがい"_s},
        {u"中々"_s, u"なかなか"_s},
        {u"其々"_s, u"それぞれ"_s},
        {u"夫々"_s, u"それぞれ"_s},
        {u"各々"_s, u"おのおの"_s},
        {u"度々"_s, u"たびたび"_s},
    };
    // One word in two readings: the team joins them knowingly.
    const QList<QStringList> knownPairs{
        {u"一生懸命"_s, u"一所懸命"_s}, // the older form, read いっしょけんめい
        {u"図工"_s, u"図画工作"_s},     // the subject's short name
        {u"手伝い"_s, u"お手伝い"_s},   // with the polite お
        {u"物作り"_s, u"ものつくり"_s}, // without the voiced つ
        {u"声掛け"_s, u"声がけ"_s},     // with the voiced か
        {u"ボール"_s, u"ボオル"_s},     // the long vowel written out
        {u"〜"_s, u"～"_s},             // the wave dash and its Windows form
    };
    // A form as the table compares it (folded, iteration marks and dashes written out), with
    // its numerals as kanji (1年生 reads as 一年生).
    const FoldOptions o = searchFolding(true);
    auto readingOfForm = [&](const QString &form) {
        QString t = writeOutMarks(TextFolder::forThisThread().fold(form, o));
        for (QChar &c : t) {
            if (c >= u'0' && c <= u'9')
                c = u"〇一二三四五六七八九"[c.unicode() - u'0'];
        }
        // Kana spellings that read alike: a long vowel mark written or not (リーダ, リーダー),
        // ぢ and づ for じ and ず (少しづつ).
        QString kana = corrected.value(form, mecab.read(t).kana);
        kana.remove(u'ー');
        kana.replace(u'ぢ', u'じ');
        kana.replace(u'づ', u'ず');
        return kana;
    };
    const QList<QStringList> entries =
        readVariantEntries(variantsFilePath(deliveredAppFolder())).entries;
    QVERIFY(entries.size() >= 200);
    QStringList differ;
    for (const QStringList &forms : entries) {
        const QString first = readingOfForm(forms.first());
        for (const QString &f : forms) {
            const bool known = std::any_of(knownPairs.begin(), knownPairs.end(), [&](auto &p) {
                return p.contains(f) && p.contains(forms.first());
            });
            if (!known && readingOfForm(f) != first)
                differ.append(forms.first() + u'=' + first + u" / "_s + f + u'='
                              + readingOfForm(f));
        }
    }
    for (const QString &d : std::as_const(differ))
        qWarning("%s", qPrintable(d));
    QVERIFY2(differ.isEmpty(), "forms of one entry read differently (listed above)");
}

QTEST_GUILESS_MAIN(TestReadings)
#include "tst_readings_core.moc"
