// Unsaved class work survives a program that ends without its exit command: the recovery
// file is written within 30 s of a change and at every switch, a start after such an end
// offers the work back and restores it exactly, and the exit questions name unsaved work.
#include "app/ProgramWindows.h"
#include "classsheet/Formhozon3.h"
#include "classsheet/FrmHiper.h"
#include "classsheet/SheetProtection.h"
#include "classsheet/SheetWidgets.h"
#include "classsheet/core/ProtectedClass.h"
#include "platform/core/DisplayPath.h"
#include "platform/core/TextFile.h"
#include "shell/ExampleScreen.h"
#include "shell/RecoveryKeeper.h"
#include "shell/Workbench.h"
#include "shell/core/Recovery.h"
#include "tests/support/Controls.h"
#include "tests/support/Doubles.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;
using namespace kotopal;
using kotopal::test::control;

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
    for (int row = 0; row < kPupilRows; ++row)
        s.remarks.append(control<TextBox>(r.sheet(), u"Text4", row)->text());
    s.roster = control<RosterBox>(&r.sheet(), u"Text8")->text();
    s.setName = r.sheet().setOnSheet();
    for (ScreenId id : {ScreenId::Form1, ScreenId::Form2, ScreenId::FrmHiper})
        s.selected.append(control<TextBox>(&r.bench->screen(id), u"Text3")->text());
    return s;
}

// A teacher's evening: a roster, remarks copied to pupils, a remark being composed on
// each screen, with characters code page 932 cannot hold and line breaks.
void work(Run &r)
{
    FrmHiper &h = r.sheet();
    control<RosterBox>(&h, u"Text8")->setText(u"青木　さくら\n井上　大翔\n𠮷田　結衣\n"_s);
    control<TextBox>(&h, u"Text3")
        ->setText(u"進んで発言しました。\n友達の意見もよく聞いています。"_s);
    control<QCheckBox>(&h, u"Check1", 2)->setChecked(true);
    control<QCheckBox>(&h, u"Check1", 16)->setChecked(true);
    h.Command1_Click(); // individual copy to pupils 3 and 17
    control<TextBox>(&h, u"Text4", 39)->setText(u"最後の行😀\n\n空行のあと"_s);
    r.bench->runSwitch(ScreenId::FrmHiper, SwitchControl::Command2); // to ①
    control<TextBox>(&r.bench->form1(), u"Text3")->setText(u"組み立て中の所見①"_s);
    r.bench->runSwitch(ScreenId::Form1, SwitchControl::Command5); // to ②
    control<TextBox>(&r.bench->form2(), u"Text3")->setText(u"組み立て中の所見②\r改行"_s);
    r.bench->runSwitch(ScreenId::Form2, SwitchControl::Command6); // to ③: carries ②'s box over
    control<TextBox>(&r.bench->frmHiper(), u"Text3")->setText(u"③で書き足した所見"_s);
}

const QString kPlanted = u"秘密ノ目印ZQXW9CANARY"_s;

// The files under `folder` that hold the planted text in the clear (UTF-8, code page 932 or
// UTF-16, the encodings a file of the program holds text in).
QStringList filesHoldingPlanted(const QString &folder)
{
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    const QList<QByteArray> forms{kPlanted.toUtf8(), QByteArray(utf16(kPlanted)),
                                  test::sjis(kPlanted), QByteArray("ZQXW9CANARY")};
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        for (const QByteArray &form : forms) {
            if (bytes.contains(form)) {
                found.append(path);
                break;
            }
        }
    }
    return found;
}

// Answers the passphrase question the next start asks, with each of `answers` in turn.
void answerPassphrase(QStringList answers)
{
    QTimer::singleShot(0, [answers]() mutable {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *prompt = qobject_cast<PassphrasePrompt *>(w);
            if (!prompt || !prompt->isVisible())
                continue;
            control<QLineEdit>(prompt, u"passphraseEdit")->setText(answers.takeFirst());
            prompt->okClicked();
            if (!answers.isEmpty() && prompt->isVisible())
                answerPassphrase(answers);
            return;
        }
        if (!answers.isEmpty())
            answerPassphrase(answers); // not shown yet
    });
}

} // namespace

class TestRecovery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void endWithoutExitIsRestoredExactly();
    void declinedRestoreStartsEmpty();
    void declinedWorkThatCannotBeWrittenStays();
    void restoreFollowsTheSheetRules_data();
    void restoreFollowsTheSheetRules();
    void partsLeftOutStayWhenTheyCannotBeWrittenOut();
    void writesWaitForTheTimerOrASwitch();
    void exitQuestionsNameUnsavedWork_data();
    void exitQuestionsNameUnsavedWork();
    void exitRemovesTheRecoveryFile();
    void damagedRecoveryFileIsKeptAndReported();
    void formatRoundTrip();
    void protectedSetWorkIsSealed_data();
    void protectedSetWorkIsSealed();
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
        first.bench->runSwitch(ScreenId::FrmHiper, SwitchControl::Command5);
        QVERIFY(first.recoveryExists());
    }
    env.dialogs.clear();
    env.dialogs.answers.enqueue(false);
    Run second(env);
    QCOMPARE(second.asked(kRestoreQuestion), 1);
    QVERIFY(!second.recoveryExists());
    for (int row = 0; row < kPupilRows; ++row)
        QVERIFY(control<TextBox>(second.sheet(), u"Text4", row)->text().isEmpty());
    QVERIFY(control<RosterBox>(&second.sheet(), u"Text8")->text().isEmpty());
    QVERIFY(control<TextBox>(&second.bench->frmHiper(), u"Text3")->text().isEmpty());

    // The work declined is written out where the question said, readable, with every
    // pupil's remark under the pupil's number and name.
    const QString kept = QDir(second.bench->recovery().keptWorkFolder())
                             .filePath(u"前回の作業_20090305_100000.txt"_s);
    const QString question = env.dialogs.calls.first().text;
    QVERIFY2(question.contains(displayPath(kept)), qPrintable(question));
    QVERIFY(question.contains(u"30日間"_s));
    QFile f(kept);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(bytes.mid(3));
    for (const QString &part :
         {u"\r\n𠮷田　結衣\r\n"_s,
          u"\r\n3番　𠮷田　結衣\r\n進んで発言しました。\r\n友達の意見もよく聞いています。\r\n"_s,
          u"\r\n17番\r\n進んで発言しました。\r\n"_s,
          u"\r\n40番\r\n最後の行😀\r\n\r\n空行のあと\r\n"_s,
          u"■ 選択所見文（画面③）\r\n③で書き足した所見\r\n"_s})
        QVERIFY2(text.contains(part), qPrintable(part));
    f.close();

    // A third start asks nothing; the file stays until it is 30 days old.
    second.bench.reset();
    env.dialogs.clear();
    env.clock.set(env.clock.now().addDays(29));
    {
        Run third(env);
        QCOMPARE(third.asked(kRestoreQuestion), 0);
        QVERIFY(QFile::exists(kept));
    }
    // The teacher's own file beside it is never touched.
    const QString own = QFileInfo(kept).absolutePath() + u"/メモ.txt"_s;
    QVERIFY(QFile(own).open(QIODevice::WriteOnly));
    env.clock.set(env.clock.now().addDays(2));
    Run fourth(env);
    QVERIFY(!QFile::exists(kept));
    QVERIFY(QFile::exists(own));
    QCOMPARE(env.dialogs.calls.size(), 0);
}

void TestRecovery::declinedWorkThatCannotBeWrittenStays()
{
    test::TestEnv env;
    {
        Run first(env);
        work(first);
        first.bench->recovery().writeNow();
    }
    const QByteArray kept = env.folder.read(u"recovery.json"_s);
    QVERIFY(!kept.isEmpty());
    // A file where the folder for declined work should be.
    QVERIFY(env.folder.write(u"復元しなかった作業"_s, "not a folder"));
    env.dialogs.clear();
    env.dialogs.answers.enqueue(false);
    {
        Run second(env);
        QCOMPARE(env.dialogs.calls.size(), 2);
        const QString told = env.dialogs.calls[1].text;
        QVERIFY2(told.contains(u"復元しなかった作業"_s), qPrintable(told));
        const QString aside = recoveryFilePath(env.folder.path()) + u".20090305-100000"_s;
        QVERIFY2(told.contains(displayPath(aside)), qPrintable(told));
        QCOMPARE(env.folder.read(u"recovery.json.20090305-100000"_s), kept);
        // Work on the new start does not write over it.
        control<TextBox>(&second.sheet(), u"Text4", 0)->setText(u"新しい作業"_s);
        second.bench->recovery().writeNow();
        QCOMPARE(env.folder.read(u"recovery.json.20090305-100000"_s), kept);
    }
    env.dialogs.clear();
    Run third(env);
    QCOMPARE(third.asked(kRestoreQuestion), 1); // the new start's work, not the old
}

void TestRecovery::restoreFollowsTheSheetRules_data()
{
    QTest::addColumn<QString>("setName");
    QTest::addColumn<QString>("roster");
    QTest::addColumn<int>("bigRemarkRow"); // -1: none
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<int>("rosterLines");
    QTest::addColumn<QStringList>("leftOut"); // parts of the message; empty: no message
    QString many;
    for (int i = 0; i < 500000; ++i)
        many += u"名前%1\r\n"_s.arg(i);
    QTest::newRow("sound") << u"六年一組"_s << u"青木\r\n井上\r\n"_s << -1 << u"六年一組"_s << 2
                           << QStringList();
    QTest::newRow("name leaving the folder") << u"../../../tmp/x"_s << u"青木\r\n"_s << -1
                                             << QString() << 1 << QStringList{u"セット名"_s};
    QTest::newRow("name with a line break")
        << u"一組\n二組"_s << QString() << -1 << QString() << 0 << QStringList{u"セット名"_s};
    QTest::newRow("device name") << u"CON"_s << QString() << -1 << QString() << 0
                                 << QStringList{u"セット名"_s};
    QTest::newRow("41 names") << u"一組"_s << QString(u"名\r\n"_s).repeated(41) << -1 << u"一組"_s
                              << 40 << QStringList{u"41 行目から後（1 行）"_s};
    QTest::newRow("500,000 names, larger than a roster file")
        << u"一組"_s << many << -1 << u"一組"_s << 0
        << QStringList{u"クラス名簿：名簿が大きすぎます"_s};
    QTest::newRow("control character in the roster")
        << QString() << u"青木\r\n井上\x01\r\n"_s << -1 << QString() << 0
        << QStringList{u"制御文字（U+0001）"_s};
    QTest::newRow("remark larger than a pupil file")
        << u"一組"_s << u"青木\r\n"_s << 7 << u"一組"_s << 1 << QStringList{u"8番の所見"_s};
}

void TestRecovery::restoreFollowsTheSheetRules()
{
    QFETCH(QString, setName);
    QFETCH(QString, roster);
    QFETCH(int, bigRemarkRow);
    QFETCH(QString, shownName);
    QFETCH(int, rosterLines);
    QFETCH(QStringList, leftOut);
    test::TestEnv env;
    RecoveryData d;
    d.setName = setName;
    d.roster = roster;
    for (int i = 0; i < 40; ++i)
        d.remarks.append(i == bigRemarkRow ? QString(600 * 1024, u'あ') : u"所見%1"_s.arg(i + 1));
    d.selected = {QString(), QString(), u"作りかけ"_s};
    QVERIFY(env.folder.write(u"recovery.json"_s, encodeRecovery(d)));

    env.dialogs.answers.enqueue(true);
    Run r(env);
    QCOMPARE(r.asked(kRestoreQuestion), 1);
    FrmHiper &h = r.sheet();
    QCOMPARE(h.setOnSheet(), shownName);
    if (shownName.isEmpty())
        QVERIFY(!h.windowTitle().contains(u"tmp"_s));
    else
        QVERIFY(h.windowTitle().contains(shownName));
    const QString box = control<RosterBox>(&h, u"Text8")->text();
    QCOMPARE(box.isEmpty() ? 0 : int(box.count(u'\n')), rosterLines);
    for (int i = 0; i < 40; ++i)
        QCOMPARE(control<TextBox>(&h, u"Text4", i)->text(),
                 i == bigRemarkRow ? QString() : u"所見%1"_s.arg(i + 1));
    QCOMPARE(control<TextBox>(&h, u"Text3")->text(), u"作りかけ"_s);

    const QString keptFolder = r.bench->recovery().keptWorkFolder();
    if (leftOut.isEmpty()) {
        QCOMPARE(env.dialogs.calls.size(), 1);
        QVERIFY(!QFileInfo::exists(keptFolder));
        return;
    }
    // Said once, naming each part and the file that keeps the whole work as it was.
    QCOMPARE(env.dialogs.calls.size(), 2);
    const QString told = env.dialogs.calls[1].text;
    for (const QString &part : leftOut)
        QVERIFY2(told.contains(part), qPrintable(told));
    const QString kept = QDir(keptFolder).filePath(u"前回の作業_20090305_100000.txt"_s);
    QVERIFY2(told.contains(displayPath(kept)), qPrintable(told));
    QFile f(kept);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    if (!setName.isEmpty())
        QVERIFY(text.contains(u"■ セット名："_s + setName));
    if (bigRemarkRow >= 0)
        QVERIFY(text.contains(d.remarks[bigRemarkRow]));
    QVERIFY(text.contains(toFileText(toWidgetText(roster))));
}

void TestRecovery::writesWaitForTheTimerOrASwitch()
{
    test::TestEnv env;
    Run r(env);
    RecoveryKeeper &keeper = r.bench->recovery();
    QVERIFY(!r.recoveryExists());
    control<TextBox>(&r.sheet(), u"Text4", 5)->setText(u"入力中"_s);
    // Typing writes nothing itself; a write is due within 30 s.
    QVERIFY(!r.recoveryExists());
    QVERIFY(keeper.timer().isActive());
    QCOMPARE(keeper.timer().interval(), 30000);
    // More typing does not push the write further off.
    const int remaining = keeper.timer().remainingTime();
    QTRY_VERIFY(keeper.timer().remainingTime() < remaining);
    control<TextBox>(&r.sheet(), u"Text4", 5)->setText(u"入力中の続き"_s);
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
    control<TextBox>(&r.sheet(), u"Text4", 6)->setText(u"切り替え直前"_s);
    r.bench->runSwitch(ScreenId::FrmHiper, SwitchControl::Command2);
    QVERIFY(!keeper.timer().isActive());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(decodeRecovery(f.readAll())->remarks.value(6), u"切り替え直前"_s);
    f.close();

    // Once nothing is unsaved, the file goes at the next write.
    control<TextBox>(&r.sheet(), u"Text4", 5)->setText(QString());
    control<TextBox>(&r.sheet(), u"Text4", 6)->setText(QString());
    r.bench->runSwitch(ScreenId::Form1, SwitchControl::Command6);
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
        control<TextBox>(&h, u"Text4", 10)->setText(u"よく頑張りました。"_s);
    if (change == u"roster"_s)
        control<RosterBox>(&h, u"Text8")->setText(u"青木　さくら\n"_s);
    if (change == u"composition"_s)
        control<TextBox>(&r.bench->screen(ScreenId(screen)), u"Text3")->setText(u"作りかけ"_s);
    if (change == u"saved"_s) {
        env.dialogs.defaultAnswer = true;
        h.Command4_Click();
        Formhozon3 *d = h.saveDialog();
        QVERIFY(d);
        control<QLineEdit>(d, u"Text3")->setText(u"六年一組"_s);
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
        r.bench->runSwitch(ScreenId::FrmHiper, SwitchControl::Command2);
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
    QVERIFY(env.dialogs.calls[0].text.contains(displayPath(path)));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(env.folder.read(u"recovery.json.bad"_s),
             QByteArray("{\"program\":\"Kotopal\",\"format\":1,\"remar"));

    // A second damaged file is kept beside the first, which stays as it was.
    r.bench.reset();
    env.dialogs.clear();
    QVERIFY(env.folder.write(u"recovery.json"_s, "not json either"));
    Run again(env);
    QCOMPARE(env.dialogs.calls.size(), 1);
    QCOMPARE(env.folder.read(u"recovery.json.bad"_s),
             QByteArray("{\"program\":\"Kotopal\",\"format\":1,\"remar"));
    const QStringList kept =
        QDir(env.folder.path()).entryList({u"recovery.json.bad-*"_s}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    QCOMPARE(env.folder.read(kept.first()), QByteArray("not json either"));
    QVERIFY(env.dialogs.calls[0].text.contains(kept.first()));
}

void TestRecovery::partsLeftOutStayWhenTheyCannotBeWrittenOut()
{
    test::TestEnv env;
    RecoveryData d;
    d.setName = u"../../../tmp/x"_s;
    d.roster = QString(u"名\r\n"_s).repeated(45);
    for (int i = 0; i < 40; ++i)
        d.remarks.append(u"所見%1"_s.arg(i + 1));
    d.selected = {QString(), QString(), QString()};
    const QByteArray bytes = encodeRecovery(d);
    QVERIFY(env.folder.write(u"recovery.json"_s, bytes));
    QVERIFY(env.folder.write(u"復元しなかった作業"_s, "not a folder"));
    env.dialogs.answers.enqueue(true);
    Run r(env);
    // The sheet within the rules is back and kept safe as ever ...
    QCOMPARE(control<TextBox>(&r.sheet(), u"Text4", 39)->text(), u"所見40"_s);
    QCOMPARE(int(control<RosterBox>(&r.sheet(), u"Text8")->text().count(u'\n')), 40);
    QVERIFY(r.recoveryExists());
    // ... and the work as it was, which could not be written out, is set aside whole.
    QCOMPARE(env.dialogs.calls.size(), 2);
    const QString told = env.dialogs.calls[1].text;
    QVERIFY2(told.contains(u"recovery.json.20090305-100000"_s), qPrintable(told));
    QCOMPARE(env.folder.read(u"recovery.json.20090305-100000"_s), bytes);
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

void TestRecovery::protectedSetWorkIsSealed_data()
{
    QTest::addColumn<bool>("restore");
    QTest::newRow("restored") << true;
    QTest::newRow("declined") << false;
}

// While a protected class is on the sheet, its unsaved work goes into the recovery file sealed
// with the class's key; the next start asks for the passphrase (a wrong one first) and puts
// the work back, and declined work stays sealed: never a word of it in the clear.
void TestRecovery::protectedSetWorkIsSealed()
{
    QFETCH(bool, restore);
    if (!sealingAvailable())
        QSKIP("this build has no libsodium");
    test::TestEnv env;
    const QString className = u"4年2組"_s;
    const QString passphrase = u"さくら咲く 2027"_s;
    QString recoveryKey;
    const Result<SetKey> key = SetKey::create(passphrase, KdfCost::fastest(), &recoveryKey);
    QVERIFY(key.ok());
    ClassContent content{
        {firstRemarkField()}, {QStringList(kPupilRows, u"保存した所見"_s)}, u"青木　さくら"_s};
    QVERIFY(saveProtectedClass(env.folder.path(), className, content, key.value()).ok());
    {
        Run first(env);
        // As the load dialog leaves a protected class: on the sheet, with its key.
        first.sheet().showLoadedSet(className, SheetContent{content.remarks[0], content.roster});
        first.bench->state().sheetKey = key.value();
        control<TextBox>(&first.sheet(), u"Text4", 5)->setText(u"書きかけ"_s + kPlanted);
        control<RosterBox>(&first.sheet(), u"Text8")->setText(u"井上　"_s + kPlanted);
        first.bench->recovery().writeNow();
        QVERIFY(first.recoveryExists());
        QVERIFY(looksSealed(env.folder.read(u"recovery.json"_s)));
        QCOMPARE(filesHoldingPlanted(env.folder.path()), QStringList());
    }
    env.dialogs.clear();
    env.dialogs.answers.enqueue(restore);
    answerPassphrase({u"まちがい 2027"_s, passphrase});
    Run second(env);
    QCOMPARE(second.asked(kRestoreQuestion), 1);
    if (restore) {
        QCOMPARE(control<TextBox>(&second.sheet(), u"Text4", 5)->text(), u"書きかけ"_s + kPlanted);
        QCOMPARE(second.sheet().setOnSheet(), className);
        QVERIFY(!second.bench->state().sheetKey.isNull());
        // Opened in this run: the library search reads the class with this key.
        QVERIFY(second.bench->state().openedClassKeys.contains(className));
        // Still unsaved, and still sealed.
        QVERIFY(second.recoveryExists());
        QVERIFY(looksSealed(env.folder.read(u"recovery.json"_s)));
    } else {
        QVERIFY(!second.recoveryExists());
        QVERIFY(second.bench->state().openedClassKeys.isEmpty());
        const QString aside = recoveryFilePath(env.folder.path()) + u".20090305-100000"_s;
        QVERIFY(looksSealed(test::readBytes(aside)));
        QVERIFY(!QFileInfo::exists(second.bench->recovery().keptWorkFolder()));
    }
    QCOMPARE(filesHoldingPlanted(env.folder.path()), QStringList());
}

QTEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
