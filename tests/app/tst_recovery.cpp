// Unsaved class work survives a program that ends without its exit command: the recovery
// file is written within 30 s of a change and at every switch, a start after such an end
// offers the work back and restores it exactly, and the exit questions name unsaved work.
#include "app/ProgramWindows.h"
#include "classsheet/Formhozon3.h"
#include "classsheet/FrmHiper.h"
#include "classsheet/SheetWidgets.h"
#include "shell/ExampleScreen.h"
#include "shell/RecoveryKeeper.h"
#include "shell/Workbench.h"
#include "shell/core/Recovery.h"
#include "tests/support/Doubles.h"

#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace kotopal;

namespace {

const QString kRestoreQuestion = u"前回の作業を復元しますか？"_s;
const QString kUnsaved = u"保存していない所見があります。"_s;

// The whole program on one application folder; a second run uses the same folder.
struct Run {
    explicit Run(test::TestEnv &e) : env(e)
    {
        bench = std::make_unique<Workbench>(env.services, programFactories());
        bench->startFromOk();
    }
    // The end without the exit command: the windows go, nothing else runs.
    ~Run()
    {
        if (bench && bench->screensLoaded()) {
            for (ScreenId id : {ScreenId::Form1, ScreenId::Form2, ScreenId::FrmHiper})
                bench->screen(id).allowClose();
        }
    }
    FrmHiper &sheet() const { return static_cast<FrmHiper &>(bench->frmHiper()); }
    bool recoveryExists() const { return QFile::exists(bench->recovery().filePath()); }
    int asked(const QString &part) const
    {
        int n = 0;
        for (const test::DialogCall &c : env.dialogs.calls)
            n += c.text.contains(part) ? 1 : 0;
        return n;
    }

    test::TestEnv &env;
    std::unique_ptr<Workbench> bench;
};

struct Snapshot {
    QStringList remarks;
    QString roster;
    QString setName;
    QStringList selected;
    bool operator==(const Snapshot &) const = default;
};

Snapshot snapshot(Run &r)
{
    Snapshot s;
    for (TextBox *b : r.sheet().Text4)
        s.remarks.append(b->text());
    s.roster = r.sheet().Text8->text();
    s.setName = r.sheet().setOnSheet();
    for (ScreenId id : {ScreenId::Form1, ScreenId::Form2, ScreenId::FrmHiper})
        s.selected.append(r.bench->screen(id).Text3->text());
    return s;
}

// A teacher's evening: a roster, remarks copied to pupils, a remark being composed on
// each screen, with characters code page 932 cannot hold and line breaks.
void work(Run &r)
{
    FrmHiper &h = r.sheet();
    h.Text8->setText(u"青木　さくら\n井上　大翔\n𠮷田　結衣\n"_s);
    h.Text3->setText(u"進んで発言しました。\n友達の意見もよく聞いています。"_s);
    h.Check1[2]->setChecked(true);
    h.Check1[16]->setChecked(true);
    h.Command1_Click(); // individual copy to pupils 3 and 17
    h.Text4[39]->setText(u"最後の行😀\n\n空行のあと"_s);
    r.bench->runSwitch(ScreenId::FrmHiper, u"Command2"_s); // to ①
    r.bench->form1().Text3->setText(u"組み立て中の所見①"_s);
    r.bench->runSwitch(ScreenId::Form1, u"Command5"_s); // to ②
    r.bench->form2().Text3->setText(u"組み立て中の所見②\r改行"_s);
    r.bench->runSwitch(ScreenId::Form2, u"Command6"_s); // to ③: carries ②'s box over
    r.bench->frmHiper().Text3->setText(u"③で書き足した所見"_s);
}

} // namespace

class TestRecovery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void endWithoutExitIsRestoredExactly();
    void declinedRestoreStartsEmpty();
    void writesWaitForTheTimerOrASwitch();
    void exitQuestionsNameUnsavedWork_data();
    void exitQuestionsNameUnsavedWork();
    void exitRemovesTheRecoveryFile();
    void damagedRecoveryFileIsKeptAndReported();
    void formatRoundTrip();
};

void TestRecovery::endWithoutExitIsRestoredExactly()
{
    test::TestEnv env;
    Snapshot before;
    {
        Run first(env);
        work(first);
        // The last change is written by the timer's tick, not by the typing.
        first.bench->recovery().writeNow();
        QVERIFY(first.recoveryExists());
        before = snapshot(first);
        QCOMPARE(before.remarks.size(), 40);
        QVERIFY(before.remarks[2].contains(u"進んで発言しました。"_s));
        QCOMPARE(before.remarks[39], u"最後の行😀\n\n空行のあと"_s);
    } // killed: no exit command

    env.dialogs.clear();
    env.dialogs.answers.enqueue(true);
    Run second(env);
    QCOMPARE(second.asked(kRestoreQuestion), 1);
    const test::DialogCall &q = env.dialogs.calls.first();
    QCOMPARE(q.kind, test::DialogCall::YesNo);
    QCOMPARE(q.icon, MessageIcon::Question);
    QCOMPARE(snapshot(second), before);
    QVERIFY(second.sheet().hasUnsavedChanges());
    // No reminder to load the saved set over the restored work.
    QCOMPARE(second.asked(u"作成データの読み込み"_s), 0);

    // The restored work is still unsaved: the exit says so, and only then is the file gone.
    QSignalSpy finished(second.bench.get(), &Workbench::finished);
    env.dialogs.clear();
    env.dialogs.answers.enqueue(true);
    second.bench->exitCommand(ScreenId::FrmHiper);
    QVERIFY2(env.dialogs.calls.first().text.startsWith(kUnsaved),
             qPrintable(env.dialogs.calls.first().text));
    QCOMPARE(finished.size(), 1);
    QVERIFY(!second.recoveryExists());
}

void TestRecovery::declinedRestoreStartsEmpty()
{
    test::TestEnv env;
    {
        Run first(env);
        work(first);
        first.bench->runSwitch(ScreenId::FrmHiper, u"Command5"_s);
        QVERIFY(first.recoveryExists());
    }
    env.dialogs.clear();
    env.dialogs.answers.enqueue(false);
    Run second(env);
    QCOMPARE(second.asked(kRestoreQuestion), 1);
    QVERIFY(!second.recoveryExists());
    for (TextBox *b : second.sheet().Text4)
        QVERIFY(b->text().isEmpty());
    QVERIFY(second.sheet().Text8->text().isEmpty());
    QVERIFY(second.bench->frmHiper().Text3->text().isEmpty());
    // A third start asks nothing.
    second.bench.reset();
    env.dialogs.clear();
    Run third(env);
    QCOMPARE(third.asked(kRestoreQuestion), 0);
}

void TestRecovery::writesWaitForTheTimerOrASwitch()
{
    test::TestEnv env;
    Run r(env);
    RecoveryKeeper &keeper = r.bench->recovery();
    QVERIFY(!r.recoveryExists());
    r.sheet().Text4[5]->setText(u"入力中"_s);
    // Typing writes nothing itself; a write is due within 30 s.
    QVERIFY(!r.recoveryExists());
    QVERIFY(keeper.timer().isActive());
    QCOMPARE(keeper.timer().interval(), 30000);
    // More typing does not push the write further off.
    const int remaining = keeper.timer().remainingTime();
    QTRY_VERIFY(keeper.timer().remainingTime() < remaining);
    r.sheet().Text4[5]->setText(u"入力中の続き"_s);
    QVERIFY(keeper.timer().remainingTime() <= remaining);
    // The tick, sooner than in real life: its timeout is what writes.
    keeper.timer().start(10);
    QTRY_VERIFY(r.recoveryExists());
    QFile f(keeper.filePath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const auto data = decodeRecovery(f.readAll());
    QVERIFY(data);
    QCOMPARE(data->remarks.value(5), u"入力中の続き"_s);
    f.close();

    // A switch writes at once.
    r.sheet().Text4[6]->setText(u"切り替え直前"_s);
    r.bench->runSwitch(ScreenId::FrmHiper, u"Command2"_s);
    QVERIFY(!keeper.timer().isActive());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(decodeRecovery(f.readAll())->remarks.value(6), u"切り替え直前"_s);
    f.close();

    // Once nothing is unsaved, the file goes at the next write.
    r.sheet().Text4[5]->setText(QString());
    r.sheet().Text4[6]->setText(QString());
    r.bench->runSwitch(ScreenId::Form1, u"Command6"_s);
    QVERIFY(!r.recoveryExists());
}

void TestRecovery::exitQuestionsNameUnsavedWork_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("change"); // "sheet", "roster", "composition", "saved", ""
    QTest::addColumn<bool>("unsaved");
    for (int screen : {0, 1, 2}) {
        const QByteArray s = QByteArray("screen " + QByteArray::number(screen + 1));
        QTest::newRow(QByteArray(s + ", nothing changed").constData())
            << screen << QString() << false;
        QTest::newRow(QByteArray(s + ", a pupil box").constData()) << screen << u"sheet"_s << true;
        QTest::newRow(QByteArray(s + ", the roster").constData()) << screen << u"roster"_s << true;
        QTest::newRow(QByteArray(s + ", a composition").constData())
            << screen << u"composition"_s << true;
        QTest::newRow(QByteArray(s + ", saved after the change").constData())
            << screen << u"saved"_s << false;
    }
}

void TestRecovery::exitQuestionsNameUnsavedWork()
{
    QFETCH(int, screen);
    QFETCH(QString, change);
    QFETCH(bool, unsaved);
    test::TestEnv env;
    Run r(env);
    FrmHiper &h = r.sheet();
    if (change == u"sheet"_s || change == u"saved"_s)
        h.Text4[10]->setText(u"よく頑張りました。"_s);
    if (change == u"roster"_s)
        h.Text8->setText(u"青木　さくら\n"_s);
    if (change == u"composition"_s)
        r.bench->screen(ScreenId(screen)).Text3->setText(u"作りかけ"_s);
    if (change == u"saved"_s) {
        env.dialogs.defaultAnswer = true;
        h.Command4_Click();
        Formhozon3 *d = h.saveDialog();
        QVERIFY(d);
        d->Text3->setText(u"六年一組"_s);
        d->Command1_Click();
        QApplication::processEvents();
        QCOMPARE(h.setOnSheet(), u"六年一組"_s);
    }
    env.dialogs.clear();
    env.dialogs.answers.enqueue(false);
    r.bench->exitCommand(ScreenId(screen));
    QCOMPARE(env.dialogs.calls.size(), 1);
    const QString q = env.dialogs.calls[0].text;
    QCOMPARE(q.startsWith(kUnsaved), unsaved);
    QVERIFY(q.endsWith(u"終了しますか？"_s));
    if (!unsaved) {
        QCOMPARE(q, screen == 2 ? u"保存していないデータがあれば消失します。　終了しますか？"_s
                                : u"終了しますか？"_s);
    }
    QVERIFY(r.bench->frmHiper().isVisible() || r.bench->screen(ScreenId(screen)).isVisible());
}

void TestRecovery::exitRemovesTheRecoveryFile()
{
    test::TestEnv env;
    {
        Run r(env);
        work(r);
        r.bench->runSwitch(ScreenId::FrmHiper, u"Command2"_s);
        QVERIFY(r.recoveryExists());
        // Answered No: nothing ends, the file stays.
        env.dialogs.answers.enqueue(false);
        r.bench->exitCommand(ScreenId::Form1);
        QVERIFY(r.recoveryExists());
        env.dialogs.answers.enqueue(true);
        r.bench->exitCommand(ScreenId::Form1);
        QVERIFY(!r.recoveryExists());
    }
    env.dialogs.clear();
    Run next(env);
    QCOMPARE(next.asked(kRestoreQuestion), 0);
}

void TestRecovery::damagedRecoveryFileIsKeptAndReported()
{
    test::TestEnv env;
    const QString path = recoveryFilePath(env.folder.path());
    QVERIFY(env.folder.write(u"recovery.json"_s, "{\"program\":\"Kotopal\",\"format\":1,\"remar"));
    Run r(env);
    QCOMPARE(r.asked(kRestoreQuestion), 0);
    QCOMPARE(env.dialogs.calls.size(), 1);
    QVERIFY(env.dialogs.calls[0].text.contains(path));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(env.folder.read(u"recovery.json.bad"_s),
             QByteArray("{\"program\":\"Kotopal\",\"format\":1,\"remar"));
}

void TestRecovery::formatRoundTrip()
{
    RecoveryData d;
    d.setName = u"六年一組 2026"_s;
    for (int i = 0; i < 40; ++i)
        d.remarks.append(i % 7 == 0 ? u"行1\r\n行2\r\n\r\n"_s + QString::number(i) : QString());
    d.remarks[3] = u"𠮷野家😀 \t \"引用\" \\ ~ ¥"_s;
    d.roster = u"青木\r\n\r\n井上"_s;
    d.selected = {u"①"_s, QString(), u"③\n"_s};
    const auto back = decodeRecovery(encodeRecovery(d));
    QVERIFY(back);
    QCOMPARE(*back, d);
    // What is not this program's recovery file is refused.
    for (const QByteArray &bad : {QByteArray(), QByteArray("[]"), QByteArray("{\"program\":\"X\"}"),
                                  encodeRecovery(d).left(40)})
        QVERIFY(!decodeRecovery(bad));
}

QTEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
