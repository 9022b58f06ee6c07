// Readings: kana queries that find the kanji they read as, in the teacher's own texts (read by
// MeCab while the program runs) and in the delivered library (read when its data was built),
// the shipped file's form, the program without MeCab, and the variant table checked by reading.
#include "platform/core/SpellingVariants.h"
#include "search/core/LibraryReader.h"
#include "search/core/Readings.h"
#include "search/core/SearchIndex.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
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
    void shippedFileProblemsAreLoggedOnce_data();
    void shippedFileProblemsAreLoggedOnce();
    void textsReadByTheLibrarysWords_data();
    void textsReadByTheLibrarysWords();
    void textsKeptReadForTheirTable();
    void withoutMecab();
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
    QTest::newRow("after a character outside the BMP")
        << u"𠮷田さんと音読しました。"_s << u"おんどく"_s << true << QStringList{u"音読"_s};
    QTest::newRow("after spaces MeCab skips")
        << u"毎朝  音読を\t続けた。"_s << u"おんどく"_s << true << QStringList{u"音読"_s};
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
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"readings file .* is missing"_s));
    const auto none = ShippedReadings::load(u"/nonexistent/readings.txt"_s);
    QVERIFY(none);
    QCOMPARE(none->size(), 0);
    QVERIFY(!none->problem().isEmpty());
}

void TestReadings::shippedFileProblemsAreLoggedOnce_data()
{
    // What stands at the file's place, the log line it brings, and the same fault again in
    // another form (a new version of the file), which is not said a second time.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("again");
    QTest::addColumn<QString>("said");
    const QByteArray fits = u"音読を続けた。\t2:おんどく を 2:つづけ た 。\n"_s.toUtf8();
    const QByteArray stale = u"音読を続けた。\t2:おんどく を 3:つづけ た 。\n"_s.toUtf8();
    QTest::newRow("missing") << u"none"_s << QByteArray() << QByteArray()
                             << u"readings file .*readings.txt is missing\\. Kana queries"_s;
    QTest::newRow("a folder") << u"folder"_s << QByteArray() << QByteArray()
                              << u"readings file .*readings.txt could not be read \\(.+\\)"_s;
    QTest::newRow("not UTF-8") << u"file"_s << QByteArray("\x89\xb9\x93\xc7\t\x82\xa0\n")
                               << QByteArray("\x89\xb9\x93\xc7\t\x82\xa0\x82\xa2\n")
                               << u"readings file .*readings.txt is not UTF-8"_s;
    QTest::newRow("no line fits") << u"file"_s << stale << QByteArray(stale + stale)
                                  << u"readings file .*readings.txt holds no reading"_s;
    QTest::newRow("some lines stale")
        << u"file"_s << QByteArray(fits + stale) << QByteArray(fits + stale + "# 2\n")
        << u"readings file .*readings.txt has lines that do not fit their remark, left out: 1 "_s;
}

void TestReadings::shippedFileProblemsAreLoggedOnce()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, again);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"readings.txt"_s);
    auto write = [&path](const QByteArray &b) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(b) == b.size();
    };
    if (kind == u"folder"_s)
        QVERIFY(QDir().mkpath(path));
    else if (kind == u"file"_s)
        QVERIFY(write(bytes));
    const QRegularExpression line(said);
    QTest::ignoreMessage(QtWarningMsg, line);
    const auto table = ShippedReadings::load(path);
    // The table says the problem too, unless some lines were of use.
    QCOMPARE(table->problem().isEmpty(), table->size() > 0);
    // Built again and again (each time a file changes), the index does not say it again.
    QTest::failOnWarning(line);
    (void)ShippedReadings::load(path);
    if (kind == u"file"_s) {
        QVERIFY(write(again));
        const auto reread = ShippedReadings::load(path);
        QCOMPARE(reread->size(), table->size());
        QVERIFY(reread != table); // read again, the new version
    }
}

void TestReadings::textsReadByTheLibrarysWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kana");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("marks");
    QTest::newRow("a word of the library")
        << u"毎朝、音読を続けた。"_s << u"まいあさ、おんどくをつづけた。"_s << u"おんどく"_s
        << QStringList{u"音読"_s};
    QTest::newRow("the longest word first") << u"音読会で読んだ。"_s << u"おんどくかいで読んだ。"_s
                                            << u"おんどくかい"_s << QStringList{u"音読会"_s};
    QTest::newRow("the most common reading")
        << u"今日も書いた。"_s << u"きょうも書いた。"_s << u"きょう"_s << QStringList{u"今日"_s};
    QTest::newRow("a kanji the library lacks reads as written")
        << u"鉄棒を続けた。"_s << u"鉄棒をつづけた。"_s << u"てつぼう"_s << QStringList{};
    QTest::newRow("kana are no reading match")
        << u"おんどくを続けた。"_s << u"おんどくをつづけた。"_s << u"おんどく"_s
        << QStringList{u"おんどく"_s};
}

void TestReadings::textsReadByTheLibrarysWords()
{
    QFETCH(QString, text);
    QFETCH(QString, kana);
    QFETCH(QString, query);
    QFETCH(QStringList, marks);
    // The library's readings as shipped: 今日 read こんにち once and きょう twice.
    const auto shipped = std::make_shared<ShippedReadings>(ShippedReadings::parse(
        u"毎朝音読した。\t2:まいあさ 2:おんどく し た 。\n"
        u"音読会を開いた。\t3:おんどくかい を 2:ひらい た 。\n"
        u"歌を続けた。\t1:うた を 2:つづけ た 。\n"
        u"今日は晴れ。\t2:きょう は 2:はれ 。\n今日も晴れ。\t2:きょう も 2:はれ 。\n"
        u"今日の日。\t2:こんにち の 1:ひ 。\n"_s));
    QCOMPARE(shipped->size(), 6);
    const TextReading r = shipped->readByWords(text);
    QCOMPARE(r.kana, kana);
    qsizetype covered = 0;
    for (const TextReading::Word &w : r.words)
        covered += w.textLength;
    QCOMPARE(covered, text.size());
    // In the search, as where MeCab is missing: only the shipped table reads the texts.
    LibraryContent content;
    SourceDocument box;
    box.source.kind = SourceKind::SaveBox;
    box.remarks = {text};
    box.lines = {0};
    content.documents.append(box);
    content.readings = shipped;
    if (!MecabReader::shared().isUsable()) {
        const SearchIndex index(content);
        QCOMPARE(marked(index, text, parseQuery(query)), marks);
    }
}

void TestReadings::textsKeptReadForTheirTable()
{
    // A teacher's text read by the library's words is kept read, for the table that read it:
    // a new edition of the file (今日 now mostly こんにち) reads it anew.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"readings.txt"_s);
    auto write = [&path](const QString &lines) {
        QFile f(path);
        const QByteArray b = lines.toUtf8();
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(b) == b.size();
    };
    const QString text = u"今日も音読した。"_s;
    QVERIFY(write(u"今日は晴れ。\t2:きょう は 2:はれ 。\n音読した。\t2:おんどく し た 。\n"_s));
    const auto first = ShippedReadings::load(path);
    QCOMPARE(first->readByWords(text).kana, u"きょうもおんどくした。"_s);
    QCOMPARE(first->readByWords(text).kana, u"きょうもおんどくした。"_s);
    QVERIFY(write(u"今日の日。\t2:こんにち の 1:ひ 。\n今日の朝。\t2:こんにち の 1:あさ 。\n"
                  u"今日は晴れ。\t2:きょう は 2:はれ 。\n"_s));
    const auto second = ShippedReadings::load(path);
    QVERIFY(second != first);
    QCOMPARE(second->readByWords(text).kana, u"こんにちも音読した。"_s);
    // The first table, still held by an index built before, reads as it did.
    QCOMPARE(first->readByWords(text).kana, u"きょうもおんどくした。"_s);
}

void TestReadings::withoutMecab()
{
    // The program where MeCab's dictionary is missing (or, on Windows, MeCab itself): it says
    // so in the log and still finds 紹介 (which the variant table does not list) by kana, in
    // the library by the shipped readings and in a teacher's box by the library's words. Run in a
    // process of its own, with a mecabrc that names no dictionary, so that it is the process's
    // first use of MeCab.
    if (!qEnvironmentVariableIsSet("KOTOPAL_TEST_WITHOUT_MECAB")) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"KOTOPAL_TEST_WITHOUT_MECAB"_s, u"1"_s);
        env.insert(u"MECABRC"_s, u"/nonexistent/mecabrc"_s);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // The report to a file: Wine does not hand a console program's output to its parent.
        QTemporaryDir dir;
        const QString report = dir.filePath(u"report.txt"_s);
        child.start(QCoreApplication::applicationFilePath(),
                    {u"withoutMecab"_s, u"-o"_s, report + u",txt"_s});
        QVERIFY(child.waitForFinished(60000));
        QFile file(report);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString out = QString::fromUtf8(file.readAll());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 qPrintable(out));
        QVERIFY2(
            out.contains(u"Kana searches find the kanji words of the delivered library only"_s),
            qPrintable(out));
        QVERIFY2(out.contains(u"PASS   : TestReadings::withoutMecab()"_s), qPrintable(out));
        return;
    }
    QVERIFY(!MecabReader::shared().isUsable());
    LibraryContent content = readLibrary(deliveredAppFolder());
    SourceDocument box;
    box.source.kind = SourceKind::SaveBox;
    box.source.label = u"所見01"_s;
    box.remarks = {u"好きな本を友達に紹介しました。"_s};
    box.lines = {0};
    content.documents.append(box);
    const SearchIndex index(content);
    SearchScope scope;
    scope.kind = SearchScope::Delivered;
    const QList<int> delivered = index.search(parseQuery(u"しょうかい"_s), scope);
    QVERIFY(delivered.size() >= 30);
    for (int e : delivered) {
        const QString &t = index.entries()[e].text;
        QVERIFY2(t.contains(u"紹介"_s) || t.contains(u"しょうかい"_s), qPrintable(t));
    }
    scope.kind = SearchScope::TeacherBoxes;
    QCOMPARE(index.search(parseQuery(u"しょうかい"_s), scope).size(), 1);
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
