// The windows of a protected class as the teacher meets them: the save-all dialog's protection
// part, the passphrase question (three tries, then a pause; a damaged file told apart from a
// wrong passphrase), the 回復キー window, and the idle lock that covers screen ③.
#include "classsheet/Formhozon3.h"
#include "classsheet/FrmHiper.h"
#include "classsheet/IdleLock.h"
#include "classsheet/PupilRemarksPane.h"
#include "classsheet/Rfiles.h"
#include "classsheet/SheetProtection.h"
#include "classsheet/SheetWidgets.h"
#include "classsheet/core/ClassFields.h"
#include "classsheet/core/ProtectedClass.h"
#include "shell/TextBox.h"
#include "shell/Workbench.h"
#include "tests/support/Controls.h"
#include "tests/support/Doubles.h"
#include "tests/support/ProgramRig.h"
#include "tests/support/Screenshots.h"

#include <QApplication>
#include <QDialog>
#include <QDirIterator>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QStringEncoder>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kotopal;
using kotopal::test::control;

namespace {

const QString kPassphrase = u"さくら咲く 2027"_s;

SetKey newKey(QString *recoveryKey = nullptr)
{
    QString ignored;
    Result<SetKey> key =
        SetKey::create(kPassphrase, KdfCost::fastest(), recoveryKey ? recoveryKey : &ignored);
    if (!key)
        qFatal("%s", qPrintable(key.message()));
    return key.value();
}

const QString kPlanted = u"秘密ノ目印ZQXW9CANARY"_s;

// The files under `folder` that hold the planted text in the clear.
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
        const QByteArray bytes = test::readBytes(path);
        for (const QByteArray &form : forms) {
            if (bytes.contains(form)) {
                found.append(path);
                break;
            }
        }
    }
    return found;
}

template <class T>
T *shownWindow(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name && w->isVisible())
            return qobject_cast<T *>(w);
    }
    return nullptr;
}

} // namespace

class TestSheetProtection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void protectionChoice_data();
    void protectionChoice();
    void promptCountsWrongTriesAndPauses();
    void promptClosesOnADamagedFile();
    void passphraseBoxesTakeTheKeysAsTyped();
    void recoveryKeyIsSavedAndCopied();
    void recoveryKeyIsNotClosedUnkeptUnasked_data();
    void recoveryKeyIsNotClosedUnkeptUnasked();
    void idleLockCoversAProtectedSheetOnly();
    void idleLockHidesTheSheetsOwnWindows();
    void idleLockTakesNoKeyButTheOpenOne_data();
    void idleLockTakesNoKeyButTheOpenOne();
    void savedAndLoadedThroughTheDialogs();
    void everyFieldIsProtected();
};

void TestSheetProtection::initTestCase()
{
    if (!sealingAvailable())
        QSKIP("this build has no libsodium");
}

void TestSheetProtection::protectionChoice_data()
{
    QTest::addColumn<bool>("keyOnSheet");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("problem");    // empty: accepted
    QTest::addColumn<QString>("passphrase"); // the new passphrase when accepted
    QTest::newRow("not protected")
        << false << false << QString() << QString() << QString() << QString();
    QTest::newRow("new, matching")
        << false << true << kPassphrase << kPassphrase << QString() << kPassphrase;
    QTest::newRow("new, none typed") << false << true << QString() << QString()
                                     << u"パスワードを入力してください。"_s << QString();
    QTest::newRow("new, differing")
        << false << true << kPassphrase << u"さくら咲く 2028"_s
        << u"「パスワード」と「パスワード（確認）」が違います。"_s << QString();
    QTest::newRow("new, too short") << false << true << u"さくら"_s << u"さくら"_s
                                    << u"パスワードは 8 文字以上にしてください。"_s << QString();
    QTest::newRow("key on the sheet, kept")
        << true << true << QString() << QString() << QString() << QString();
    QTest::newRow("key on the sheet, changed")
        << true << true << u"新しい合言葉です"_s << u"新しい合言葉です"_s << QString()
        << u"新しい合言葉です"_s;
    QTest::newRow("key on the sheet, confirm missing")
        << true << true << u"新しい合言葉です"_s << QString()
        << u"「パスワード」と「パスワード（確認）」が違います。"_s << QString();
}

void TestSheetProtection::protectionChoice()
{
    QFETCH(bool, keyOnSheet);
    QFETCH(bool, tick);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, problem);
    QFETCH(QString, passphrase);
    test::TestEnv env;
    QWidget window;
    ProtectionFields fields(&window, env.settings);
    fields.showFor(keyOnSheet, keyOnSheet);
    QCOMPARE(control<QCheckBox>(&window, u"protectCheck")->isChecked(), keyOnSheet);
    control<QCheckBox>(&window, u"protectCheck")->setChecked(tick);
    window.show();
    // The boxes are there only while protection is chosen, and never show what is typed.
    QCOMPARE(control<QLineEdit>(&window, u"passphraseEdit")->isVisible(), tick);
    QCOMPARE(control<QLineEdit>(&window, u"passphraseEdit")->echoMode(), QLineEdit::Password);
    QCOMPARE(control<QLineEdit>(&window, u"passphraseConfirmEdit")->accessibleName(),
             u"パスワード（確認）"_s);
    QVERIFY(control<QLabel>(&window, u"protectNote")
                ->text()
                .contains(keyOnSheet ? u"回復キーはそのまま"_s : u"パスワードを忘れると"_s));
    control<QLineEdit>(&window, u"passphraseEdit")->setText(first);
    control<QLineEdit>(&window, u"passphraseConfirmEdit")->setText(second);
    const auto choice = fields.choice();
    if (!problem.isEmpty()) {
        QVERIFY(std::holds_alternative<QString>(choice));
        QVERIFY2(std::get<QString>(choice).startsWith(problem),
                 qPrintable(std::get<QString>(choice)));
        return;
    }
    QVERIFY(std::holds_alternative<ProtectionFields::Choice>(choice));
    QCOMPARE(std::get<ProtectionFields::Choice>(choice).protect, tick);
    QCOMPARE(std::get<ProtectionFields::Choice>(choice).newPassphrase, passphrase);
}

void TestSheetProtection::promptCountsWrongTriesAndPauses()
{
    test::TestEnv env;
    QStringList tried;
    QWidget parent;
    auto *prompt = new PassphrasePrompt(
        &parent, env.services, u"4年2組"_s, [&](const QString &secret, Unlock how) -> Result<> {
            tried.append(secret);
            if (secret == kPassphrase && how == Unlock::Passphrase)
                return {};
            return Error{ErrorCode::WrongPassphrase, QString(), u"パスワードが違います。"_s};
        });
    QPointer<PassphrasePrompt> alive(prompt);
    bool opened = false;
    connect(prompt, &PassphrasePrompt::opened, this, [&] { opened = true; });
    prompt->show();
    QCOMPARE(control<QLineEdit>(prompt, u"passphraseEdit")->echoMode(), QLineEdit::Password);
    for (int i = 1; i <= PassphrasePrompt::kTries; ++i) {
        control<QLineEdit>(prompt, u"passphraseEdit")->setText(u"ちがう %1"_s.arg(i));
        prompt->okClicked();
        QCOMPARE(prompt->failedTries(), i);
        QVERIFY(control<QLineEdit>(prompt, u"passphraseEdit")
                    ->text()
                    .isEmpty()); // nothing typed is kept
        QVERIFY(control<QLabel>(prompt, u"passphraseMessage")
                    ->text()
                    .contains(u"パスワードが違います。"_s));
    }
    // Three wrong: the boxes wait, and an answer meanwhile is not even tried.
    QVERIFY(!control<QPushButton>(prompt, u"openButton")->isEnabled());
    QVERIFY(!control<QLineEdit>(prompt, u"passphraseEdit")->isEnabled());
    QVERIFY(control<QLabel>(prompt, u"passphraseMessage")->text().contains(u"30 秒待って"_s));
    control<QLineEdit>(prompt, u"passphraseEdit")->setText(kPassphrase);
    prompt->okClicked();
    QCOMPARE(tried.size(), PassphrasePrompt::kTries);
    test::saveScreenshot(prompt, u"passphrase_prompt_pause"_s);
    for (int s = 0; s < PassphrasePrompt::kPauseSeconds; ++s)
        prompt->pauseTick();
    QVERIFY(control<QPushButton>(prompt, u"openButton")->isEnabled());
    QVERIFY(control<QLineEdit>(prompt, u"passphraseEdit")->isEnabled());
    // The 回復キー is a choice of its own, shown as typed.
    control<QCheckBox>(prompt, u"recoveryKeyCheck")->setChecked(true);
    QCOMPARE(control<QLineEdit>(prompt, u"passphraseEdit")->echoMode(), QLineEdit::Normal);
    QCOMPARE(control<QLineEdit>(prompt, u"passphraseEdit")->accessibleName(), u"回復キー"_s);
    control<QCheckBox>(prompt, u"recoveryKeyCheck")->setChecked(false);
    control<QLineEdit>(prompt, u"passphraseEdit")->setText(kPassphrase);
    prompt->okClicked();
    QVERIFY(opened);
    QTRY_VERIFY(!alive || !alive->isVisible());
    QVERIFY(env.dialogs.calls.isEmpty());
}

void TestSheetProtection::promptClosesOnADamagedFile()
{
    test::TestEnv env;
    QWidget parent;
    int tries = 0;
    auto *prompt = new PassphrasePrompt(
        &parent, env.services, u"4年2組"_s, [&](const QString &, Unlock) -> Result<> {
            ++tries;
            return Error{ErrorCode::InvalidContent, u"/x/4年2組.kps"_s,
                         u"ファイルが壊れています。"_s};
        });
    QPointer<PassphrasePrompt> alive(prompt);
    prompt->show();
    control<QLineEdit>(prompt, u"passphraseEdit")->setText(kPassphrase);
    prompt->okClicked();
    QCOMPARE(tries, 1);
    QCOMPARE(env.dialogs.calls.size(), 1);
    const QString told = env.dialogs.calls.first().text;
    QVERIFY2(told.contains(u"壊れています"_s) && told.contains(u"4年2組.kps"_s), qPrintable(told));
    QVERIFY2(!told.contains(u"パスワードが違います"_s), qPrintable(told));
    QTRY_VERIFY(!alive || !alive->isVisible());
}

// An input method passes the keys through where a box is marked hidden, sensitive text (fcitx5
// with mozc on types "nihongo" there, and 日本語 in a plain box): so are the passphrase boxes,
// and the 回復キー box too, which shows what is typed; the teacher is told that Japanese input
// does not work there.
void TestSheetProtection::passphraseBoxesTakeTheKeysAsTyped()
{
    const auto passesKeysThrough = [](const QLineEdit *box) {
        const Qt::InputMethodHints hints = box->inputMethodHints();
        return hints.testFlag(Qt::ImhHiddenText) && hints.testFlag(Qt::ImhSensitiveData);
    };
    test::ClassScreenRig rig;
    FrmHiper &h = *rig.hiper;
    h.show();
    control<TextBox>(&h, u"Text4", 0)->setText(u"所見"_s);
    h.Command4_Click();
    Formhozon3 *save = h.saveDialog();
    QVERIFY(save);
    control<QCheckBox>(save, u"protectCheck")->setChecked(true);
    for (const char16_t *name : {u"passphraseEdit", u"passphraseConfirmEdit"})
        QVERIFY2(passesKeysThrough(control<QLineEdit>(save, name)),
                 qPrintable(QString::fromUtf16(name)));
    QLabel *saveHint = control<QLabel>(save, u"passphraseHint");
    QVERIFY(saveHint->isVisibleTo(save));
    QVERIFY(saveHint->text().contains(u"日本語入力は使えません"_s));

    QWidget parent;
    PassphrasePrompt prompt(&parent, rig.env.services, u"4年2組"_s,
                            [](const QString &, Unlock) -> Result<> { return {}; });
    prompt.show();
    QLineEdit *secret = control<QLineEdit>(&prompt, u"passphraseEdit");
    QLabel *hint = control<QLabel>(&prompt, u"passphraseHint");
    QVERIFY(passesKeysThrough(secret));
    QVERIFY(hint->isVisibleTo(&prompt));
    control<QCheckBox>(&prompt, u"recoveryKeyCheck")->setChecked(true);
    QCOMPARE(secret->echoMode(), QLineEdit::Normal);
    QVERIFY(passesKeysThrough(secret));
    QVERIFY(!hint->isVisibleTo(&prompt)); // letters and digits read off paper
    control<QCheckBox>(&prompt, u"recoveryKeyCheck")->setChecked(false);
    QCOMPARE(secret->echoMode(), QLineEdit::Password);
    QVERIFY(passesKeysThrough(secret));
    QVERIFY(hint->isVisibleTo(&prompt));
}

void TestSheetProtection::recoveryKeyIsSavedAndCopied()
{
    test::TestEnv env;
    QString recoveryKey;
    newKey(&recoveryKey);
    QWidget parent;
    RecoveryKeyWindow window(&parent, env.services, u"4年2組"_s, recoveryKey);
    window.show();
    QCOMPARE(control<QLineEdit>(&window, u"recoveryKeyText")->text(), recoveryKey);
    QVERIFY(control<QLineEdit>(&window, u"recoveryKeyText")->isReadOnly());
    QVERIFY(control<QLabel>(&window, u"recoveryKeyWarning")->text().contains(u"今回だけ"_s));
    test::saveScreenshot(&window, u"recovery_key_window"_s);

    const QString path = env.folder.file(u"回復キー.txt"_s);
    env.fileDialogs.saveAnswers.enqueue(path);
    window.saveClicked();
    const QByteArray bytes = test::readBytes(path);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(bytes.mid(3));
    QVERIFY2(text.contains(u"回復キー: "_s + recoveryKey), qPrintable(text));
    QVERIFY(text.contains(u"4年2組"_s));
    // What was saved opens nothing by itself but is the key: read back, it is the same key.
    QCOMPARE(normalisedRecoveryKey(text.section(u"回復キー: "_s, 1).section(u"\r\n"_s, 0, 0)),
             normalisedRecoveryKey(recoveryKey));
    // Cancelled: nothing written, nothing said.
    const int told = int(env.dialogs.calls.size());
    window.saveClicked();
    QCOMPARE(int(env.dialogs.calls.size()), told);

    window.copyClicked();
    QCOMPARE(env.clipboard.text(), recoveryKey);
}

void TestSheetProtection::recoveryKeyIsNotClosedUnkeptUnasked_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("copied");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("stays");
    QTest::newRow("Escape, not kept, No") << u"Escape"_s << false << false << true;
    QTest::newRow("Escape, not kept, Yes") << u"Escape"_s << false << true << false;
    QTest::newRow("閉じる, not kept, No") << u"閉じる"_s << false << false << true;
    QTest::newRow("the window's close, not kept, No") << u"close"_s << false << false << true;
    QTest::newRow("Escape once copied") << u"Escape"_s << true << false << false;
}

// The 回復キー is shown once: the window does not go before it was saved, printed or copied
// unless the teacher says so (No, the default, keeps it).
void TestSheetProtection::recoveryKeyIsNotClosedUnkeptUnasked()
{
    QFETCH(QString, how);
    QFETCH(bool, copied);
    QFETCH(bool, yes);
    QFETCH(bool, stays);
    test::TestEnv env;
    QWidget parent;
    auto *window = new RecoveryKeyWindow(&parent, env.services, u"4年2組"_s,
                                         u"Z6BV-HX35-QVPF-2Q2E-BPBQ-L7KV-HGPY-A7V7"_s);
    window->show();
    if (copied)
        window->copyClicked();
    env.dialogs.answers.enqueue(yes);
    if (how == u"Escape"_s)
        QTest::keyClick(control<QLineEdit>(window, u"recoveryKeyText"), Qt::Key_Escape);
    else if (how == u"閉じる"_s)
        control<QPushButton>(window, u"closeRecoveryKey")->click();
    else
        window->close();
    QCOMPARE(window->isVisible(), stays);
    QCOMPARE(env.dialogs.texts().filter(u"二度と表示できません"_s).size(), copied ? 0 : 1);
}

void TestSheetProtection::idleLockCoversAProtectedSheetOnly()
{
    test::ClassScreenRig rig;
    FrmHiper &h = *rig.hiper;
    setIdleLockMinutes(rig.env.settings, 5);
    IdleLock lock(h);
    h.show();
    TextBox *first = control<TextBox>(&h, u"Text4", 0);
    first->setText(u"書きかけの所見"_s);

    // A plain class is never covered.
    lock.idleTimer_Timer();
    QVERIFY(!lock.isLocked());

    rig.bench.state().sheetKey = newKey();
    QVERIFY(lock.timer().isActive());
    lock.idleTimer_Timer();
    QVERIFY(lock.isLocked());
    auto *cover = h.findChild<QWidget *>(u"idleLockCover"_s);
    QVERIFY(cover && cover->isVisible());
    QCOMPARE(cover->geometry(), h.rect());
    QVERIFY(!first->isEnabledTo(&h)); // out of reach of the keyboard
    test::saveScreenshot(&h, u"idle_lock"_s);

    // A wrong passphrase leaves it covered; the right one opens, with the text as it was.
    lock.askToUnlock();
    QVERIFY(lock.prompt());
    control<QLineEdit>(lock.prompt(), u"passphraseEdit")->setText(u"ちがうパスワード"_s);
    lock.prompt()->okClicked();
    QVERIFY(lock.isLocked());
    QCOMPARE(lock.prompt()->failedTries(), 1);
    control<QLineEdit>(lock.prompt(), u"passphraseEdit")->setText(kPassphrase);
    lock.prompt()->okClicked();
    QVERIFY(!lock.isLocked());
    QVERIFY(first->isEnabledTo(&h));
    QCOMPARE(first->text(), u"書きかけの所見"_s);

    // Turned off (0 minutes): no cover, even for a protected class.
    setIdleLockMinutes(rig.env.settings, 0);
    lock.idleTimer_Timer();
    QVERIFY(!lock.isLocked());
}

// The sheet's own windows (the pupil's remarks list, the remark check's findings) show names
// and remarks too: the lock hides them with the sheet and brings back only those it hid.
void TestSheetProtection::idleLockHidesTheSheetsOwnWindows()
{
    test::ClassScreenRig rig;
    FrmHiper &h = *rig.hiper;
    setIdleLockMinutes(rig.env.settings, 5);
    IdleLock lock(h);
    h.show();
    control<TextBox>(&h, u"Text4", 0)->setText(kPlanted);
    attachPupilRemarksPane(h, rig.env.services, [] { return QString(); });
    Q_EMIT h.pupilRemarksRequested();
    QWidget *pane = pupilRemarksPane(h);
    QVERIFY(pane && pane->isVisible());
    auto *findings = new QDialog(&h); // a non-modal window of the sheet, as the check's is
    findings->show();
    auto *closed = new QWidget(&h, Qt::Tool); // one the teacher closed before
    closed->show();
    closed->hide();

    rig.bench.state().sheetKey = newKey();
    lock.idleTimer_Timer();
    QVERIFY(lock.isLocked());
    QVERIFY(!pane->isVisible());
    QVERIFY(!findings->isVisible());

    lock.askToUnlock();
    QVERIFY(lock.prompt() && lock.prompt()->isVisible()); // the question itself is shown
    control<QLineEdit>(lock.prompt(), u"passphraseEdit")->setText(kPassphrase);
    lock.prompt()->okClicked();
    QVERIFY(!lock.isLocked());
    QVERIFY(pane->isVisible());
    QVERIFY(findings->isVisible());
    QVERIFY(!closed->isVisible());
}

void TestSheetProtection::idleLockTakesNoKeyButTheOpenOne_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("asks");
    // On the screen Enter is 作成データの読み込み; on the cover it opens the question.
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
    QTest::newRow("Enter of the keypad") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
    QTest::newRow("Space on the button") << int(Qt::Key_Space) << int(Qt::NoModifier) << true;
    // The screen's keys would show or change what the cover hides.
    QTest::newRow("Ctrl+L, the pupil's remarks")
        << int(Qt::Key_L) << int(Qt::ControlModifier) << false;
    QTest::newRow("Ctrl+PageDown, the next field")
        << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << false;
}

// While the cover is up, a key reaches nothing of the screen: no window of it opens, the field
// shown stays, and only Enter or Space on the cover's button asks for the passphrase.
void TestSheetProtection::idleLockTakesNoKeyButTheOpenOne()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, asks);
    test::ClassScreenRig rig;
    FrmHiper &h = *rig.hiper;
    ClassContent content;
    content.fields = {firstRemarkField(),
                      RemarkField{u"道徳"_s, RemarkLimit{100, 0, 0}, QString()}};
    content.remarks = {QStringList(kPupilRows, u"総合"_s + kPlanted),
                       QStringList(kPupilRows, u"道徳"_s + kPlanted)};
    content.roster = u"青木　"_s + kPlanted;
    h.showLoadedClass(u"4年2組"_s, content);
    attachPupilRemarksPane(h, rig.env.services, [] { return QString(); });
    setIdleLockMinutes(rig.env.settings, 5);
    IdleLock lock(h);
    h.show();
    h.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&h));
    rig.bench.state().sheetKey = newKey();
    lock.idleTimer_Timer();
    QVERIFY(lock.isLocked());
    QWidget *open = control<QPushButton>(&h, u"idleLockOpen");
    QCOMPARE(QApplication::focusWidget(), open);

    QTest::keyClick(open, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(lock.prompt() && lock.prompt()->isVisible(), asks);
    QVERIFY(!h.loadDialog() || !h.loadDialog()->isVisible());
    QVERIFY(!pupilRemarksPane(h) || !pupilRemarksPane(h)->isVisible());
    QCOMPARE(h.currentField(), 0);
    QVERIFY(lock.isLocked());
}

// The teacher's way: the save-all dialog protects the class and shows its 回復キー once; the load
// dialog lists it with a lock, asks for the passphrase and puts the class back with its key; a
// save of it keeps it protected without asking again; unticked (after a Yes) it is plain again.
void TestSheetProtection::savedAndLoadedThroughTheDialogs()
{
    test::ClassScreenRig rig;
    FrmHiper &h = *rig.hiper;
    const QString app = rig.env.services.appFolder;
    h.show();
    control<TextBox>(&h, u"Text4", 0)->setText(u"音読に進んで取り組みました。"_s + kPlanted);
    control<RosterBox>(&h, u"Text8")->setText(u"青木　"_s + kPlanted + u"\n井上　花子"_s);

    h.Command4_Click();
    Formhozon3 *save = h.saveDialog();
    QVERIFY(save);
    QVERIFY(!control<QCheckBox>(save, u"protectCheck")->isChecked()); // off by default
    control<QLineEdit>(save, u"Text3")->setText(u"4年2組"_s);
    control<QCheckBox>(save, u"protectCheck")->setChecked(true);
    control<QLineEdit>(save, u"passphraseEdit")->setText(kPassphrase);
    control<QLineEdit>(save, u"passphraseConfirmEdit")->setText(kPassphrase);
    test::saveScreenshot(save, u"save_all_protected"_s);
    save->Command1_Click();
    QTRY_VERIFY(!h.saveDialog()); // closed and gone, as the event loop leaves it
    QVERIFY(isProtectedClass(app, u"4年2組"_s));
    QVERIFY(!rig.bench.state().sheetKey.isNull());
    auto *shown = shownWindow<RecoveryKeyWindow>(u"recoveryKeyWindow"_s);
    QVERIFY(shown);
    const QString recoveryKey = control<QLineEdit>(shown, u"recoveryKeyText")->text();
    shown->close();
    QCOMPARE(filesHoldingPlanted(app), QStringList());

    // A new sheet, then the class loaded back through the load dialog. The key the save made
    // stays for the run (the library search reads the class with it), though off the sheet.
    h.mnuKESU_Click();
    QVERIFY(rig.bench.state().sheetKey.isNull());
    QVERIFY(rig.bench.state().openedClassKeys.contains(u"4年2組"_s));
    h.Command6_Click();
    Rfiles *load = h.loadDialog();
    QVERIFY(load);
    const QList<QListWidgetItem *> items =
        control<QListWidget>(load, u"File1")->findItems(u"4年2組.dta"_s, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first()->data(Qt::AccessibleTextRole).toString(), u"4年2組.dta（保護）"_s);
    QVERIFY(!items.first()->icon().isNull());
    test::saveScreenshot(load, u"load_dialog_protected"_s);
    control<QListWidget>(load, u"File1")->setCurrentItem(items.first());
    load->Command1_Click();
    auto *prompt = h.findChild<PassphrasePrompt *>();
    QVERIFY(prompt && prompt->isVisible());
    control<QLineEdit>(prompt, u"passphraseEdit")->setText(u"ちがうパスワード"_s);
    prompt->okClicked();
    QVERIFY(control<TextBox>(&h, u"Text4", 0)->text().isEmpty()); // nothing loaded yet
    // Opened by the 回復キー this time.
    control<QCheckBox>(prompt, u"recoveryKeyCheck")->setChecked(true);
    control<QLineEdit>(prompt, u"passphraseEdit")->setText(recoveryKey);
    prompt->okClicked();
    QCOMPARE(control<TextBox>(&h, u"Text4", 0)->text(),
             u"音読に進んで取り組みました。"_s + kPlanted);
    QCOMPARE(h.setOnSheet(), u"4年2組"_s);
    QVERIFY(!rig.bench.state().sheetKey.isNull());

    // Saved again: protected without a passphrase asked, and no new 回復キー.
    control<TextBox>(&h, u"Text4", 1)->setText(u"書き足し"_s + kPlanted);
    h.Command4_Click();
    save = h.saveDialog();
    QVERIFY(save);
    QVERIFY(control<QCheckBox>(save, u"protectCheck")->isChecked());
    QVERIFY(control<QLineEdit>(save, u"passphraseEdit")->text().isEmpty());
    save->Command1_Click();
    QTRY_VERIFY(!h.saveDialog());
    QVERIFY(!shownWindow<RecoveryKeyWindow>(u"recoveryKeyWindow"_s));
    QCOMPARE(filesHoldingPlanted(app), QStringList());
    const Result<OpenedClass> opened = openProtectedClass(app, u"4年2組"_s, kPassphrase);
    QVERIFY2(opened.ok(), qPrintable(opened.message()));
    QCOMPARE(opened->loaded.sets[0].sheet.remarks[1], u"書き足し"_s + kPlanted);

    // Unticked: asked first (No keeps it protected), then saved in the clear.
    for (bool yes : {false, true}) {
        h.Command4_Click();
        save = h.saveDialog();
        QVERIFY(save);
        control<QCheckBox>(save, u"protectCheck")->setChecked(false);
        rig.env.dialogs.answers.enqueue(yes);
        save->Command1_Click();
        QCOMPARE(isProtectedClass(app, u"4年2組"_s), !yes);
        if (!yes)
            save->Command2_Click();
        QTRY_VERIFY(!h.saveDialog());
    }
    QVERIFY(rig.bench.state().sheetKey.isNull());
    QVERIFY(!filesHoldingPlanted(app).isEmpty());
    QCOMPARE(loadClassDataSet(app, u"4年2組"_s)->sheet.remarks[1], u"書き足し"_s + kPlanted);
}

// A class of several fields is protected as a whole: every field's remarks go into the one
// sealed file, none in the clear, and the load gives every field back.
void TestSheetProtection::everyFieldIsProtected()
{
    test::ClassScreenRig rig;
    FrmHiper &h = *rig.hiper;
    const QString app = rig.env.services.appFolder;
    ClassContent content;
    content.fields = {firstRemarkField(), RemarkField{u"道徳"_s, RemarkLimit{100, 0, 0}, QString()},
                      RemarkField{u"外国語活動"_s, RemarkLimit{100, 0, 0}, QString()}};
    for (const QString &tag : {u"総合"_s, u"道徳"_s, u"外国語"_s}) {
        QStringList remarks(kPupilRows, QString());
        remarks[3] = tag + kPlanted;
        content.remarks.append(remarks);
    }
    content.roster = u"青木　"_s + kPlanted;
    h.showLoadedClass(QString(), content);
    h.show();

    h.Command4_Click();
    Formhozon3 *save = h.saveDialog();
    QVERIFY(save);
    control<QLineEdit>(save, u"Text3")->setText(u"5年1組"_s);
    control<QCheckBox>(save, u"protectCheck")->setChecked(true);
    control<QLineEdit>(save, u"passphraseEdit")->setText(kPassphrase);
    control<QLineEdit>(save, u"passphraseConfirmEdit")->setText(kPassphrase);
    save->Command1_Click();
    QTRY_VERIFY(!h.saveDialog());
    if (auto *shown = shownWindow<RecoveryKeyWindow>(u"recoveryKeyWindow"_s))
        shown->close();
    QVERIFY(isProtectedClass(app, u"5年1組"_s));
    QCOMPARE(filesHoldingPlanted(app), QStringList());
    // No field's set nor the field list lies beside it.
    QVERIFY(!QFileInfo::exists(fieldListPath(app, u"5年1組"_s)));
    QVERIFY(!setExists(app, u"5年1組（道徳）"_s));

    h.mnuKESU_Click();
    h.Command6_Click();
    Rfiles *load = h.loadDialog();
    QVERIFY(load);
    const QList<QListWidgetItem *> items =
        control<QListWidget>(load, u"File1")->findItems(u"5年1組.dta"_s, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    control<QListWidget>(load, u"File1")->setCurrentItem(items.first());
    load->Command1_Click();
    auto *prompt = h.findChild<PassphrasePrompt *>();
    QVERIFY(prompt);
    control<QLineEdit>(prompt, u"passphraseEdit")->setText(kPassphrase);
    prompt->okClicked();
    QCOMPARE(h.fields(), content.fields);
    for (int field = 0; field < 3; ++field)
        QCOMPARE(h.fieldRemarks(field).value(3), content.remarks[field][3]);
    QVERIFY(!rig.bench.state().sheetKey.isNull());
}

QTEST_MAIN(TestSheetProtection)
#include "tst_sheetprotection.moc"
