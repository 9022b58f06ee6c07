// While a protected class is on the sheet, nothing of it reaches a file in the clear unless the
// teacher asked for a plain file: a text planted in its roster, a remark of every field and a
// field's note is looked for, after the class has been opened through the load dialog and
// worked on along every path the program writes on (the recovery file, 文例検索 reading it, the
// remark check, the pupil's remarks list, the class remark picker, the idle lock, the
// spreadsheet export and copy, the save-all), in every file under the temporary folder (the
// application folder lies in it), in the settings and in the log. The export the teacher chose
// holds it, as asked, and only there.
#include "app/ProgramWindows.h"
#include "classsheet/Formhozon3.h"
#include "classsheet/FrmHiper.h"
#include "classsheet/IdleLock.h"
#include "classsheet/Rfiles.h"
#include "classsheet/SheetProtection.h"
#include "classsheet/core/ClassFields.h"
#include "classsheet/core/ProtectedClass.h"
#include "search/LibrarySearchWindow.h"
#include "sheetio/ExportDialog.h"
#include "shell/ExampleScreen.h"
#include "shell/RecoveryKeeper.h"
#include "shell/TextBox.h"
#include "shell/Workbench.h"
#include "stock/StockExportDialog.h"
#include "stock/StockTools.h"
#include "tests/support/Controls.h"
#include "tests/support/Doubles.h"
#include "tests/support/Screenshots.h"

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QMutex>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;
using namespace kotopal;
using kotopal::test::control;

namespace {

const QString kClass = u"4年2組"_s;
const QString kPassphrase = u"さくら咲く 2027"_s;
const QString kPlanted = u"秘密ノ目印ZQXW9CANARY"_s;

QList<QByteArray> plantedForms()
{
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    return {kPlanted.toUtf8(), QByteArray(utf16(kPlanted)), test::sjis(kPlanted),
            QByteArray("ZQXW9CANARY")};
}

// The files under `folder` that hold the planted text in the clear.
QStringList filesHoldingPlanted(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QByteArray bytes = test::readBytes(path);
        for (const QByteArray &form : plantedForms()) {
            if (bytes.contains(form)) {
                found.append(path);
                break;
            }
        }
    }
    return found;
}

// Every message the program logs while the test runs.
QMutex logMutex;
QStringList logged;
QtMessageHandler previousHandler = nullptr;
void keepMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    {
        QMutexLocker lock(&logMutex);
        logged.append(text);
    }
    if (previousHandler)
        previousHandler(type, context, text);
}

ClassContent plantedClass()
{
    ClassContent c;
    c.fields = {firstRemarkField(),
                RemarkField{u"道徳"_s, RemarkLimit{100, 0, 0}, u"メモ"_s + kPlanted}};
    QStringList first(kPupilRows), second(kPupilRows);
    first[0] = u"花壇の水やりを続けました。"_s + kPlanted;
    second[1] = u"友達の気持ちを考えて行動しました。"_s + kPlanted;
    c.remarks = {first, second};
    c.roster = u"青木　"_s + kPlanted + u"\r\n井上　花子"_s;
    return c;
}

// Whether screen ②'s stock export ("⑥ 保存とコピー", answered Yes) says that it writes in the
// clear; the dialog is closed without writing.
bool stockExportSaysClear(Workbench &bench, test::TestEnv &env)
{
    StockTools &tools = *stockToolsOf(bench.form2());
    control<TextBox>(&bench.form2(), u"Text3")->setText(u"ストックの所見"_s);
    control<QPushButton>(tools.parent(), u"Command1")->click();
    env.dialogs.answers.enqueue(true);
    control<QPushButton>(tools.parent(), u"Command4")->click();
    StockExportDialog *dialog = tools.exportDialog();
    if (!dialog)
        qFatal("the stock export did not open");
    const bool said = control<QLabel>(dialog, u"clearNote")->isVisibleTo(dialog);
    if (said)
        test::saveScreenshot(dialog, u"stock_export_protected"_s);
    dialog->close();
    return said;
}

} // namespace

class TestProtectedWrites : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void nothingOfAnOpenClassIsWrittenInTheClear();
    void cleanupTestCase();

private:
    QTemporaryDir exportFolder_; // outside the temporary folder that is searched
    QTemporaryDir temporary_;
    QByteArray oldTmpdir_;
};

void TestProtectedWrites::initTestCase()
{
    if (!sealingAvailable())
        QSKIP("this build has no libsodium");
#ifndef Q_OS_UNIX
    QSKIP("the temporary folder is moved through TMPDIR");
#endif
    QVERIFY(exportFolder_.isValid() && temporary_.isValid());
    // Every temporary file of the test and of the program (the application folder too) lies
    // in this folder from now on.
    oldTmpdir_ = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary_.path()));
    QCOMPARE(QDir::tempPath(), temporary_.path());
    previousHandler = qInstallMessageHandler(keepMessage);
}

void TestProtectedWrites::cleanupTestCase()
{
    qInstallMessageHandler(previousHandler);
    if (oldTmpdir_.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTmpdir_);
}

void TestProtectedWrites::nothingOfAnOpenClassIsWrittenInTheClear()
{
    test::TestEnv env;
    QVERIFY(env.folder.path().startsWith(temporary_.path()));
    {
        QString recoveryKey;
        const Result<SetKey> key = SetKey::create(kPassphrase, KdfCost::fastest(), &recoveryKey);
        QVERIFY(key.ok());
        QVERIFY(saveProtectedClass(env.folder.path(), kClass, plantedClass(), key.value()).ok());
    }
    auto bench = std::make_unique<Workbench>(env.services, programFactories());
    bench->startFromOk();
    auto &h = static_cast<FrmHiper &>(bench->frmHiper());
    auto closeAll = qScopeGuard([&] {
        for (ScreenId id : {ScreenId::Form1, ScreenId::Form2, ScreenId::FrmHiper})
            bench->screen(id).allowClose();
    });

    QVERIFY(!stockExportSaysClear(*bench, env)); // nothing protected on the sheet yet

    // Opened as the teacher opens it.
    h.Command6_Click();
    Rfiles *load = h.loadDialog();
    QVERIFY(load);
    auto *list = control<QListWidget>(load, u"File1");
    const QList<QListWidgetItem *> items = list->findItems(kClass + u".dta"_s, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    list->setCurrentItem(items.first());
    load->Command1_Click();
    auto *prompt = h.findChild<PassphrasePrompt *>();
    QVERIFY(prompt);
    control<QLineEdit>(prompt, u"passphraseEdit")->setText(kPassphrase);
    prompt->okClicked();
    QCOMPARE(h.pupilRemark(0), plantedClass().remarks[0][0]);

    // The stock may hold its remarks: its export says that it writes in the clear.
    QVERIFY(stockExportSaysClear(*bench, env));

    // Worked on: a remark typed, the recovery file written at once.
    control<TextBox>(&h, u"Text4", 2)->setText(u"書きかけ"_s + kPlanted);
    bench->recovery().writeNow();
    QVERIFY(QFileInfo::exists(bench->recovery().filePath()));
    QCOMPARE(filesHoldingPlanted(temporary_.path()), QStringList());

    // The sheet's own tools.
    Q_EMIT h.remarkCheckRequested();
    Q_EMIT h.pupilRemarksRequested();
    bench->openClassRemarkPicker();
    Q_EMIT h.tableCopyRequested();
    QVERIFY(env.clipboard.content.contains(kPlanted)); // the copy is the teacher's, in the clear

    // The export the teacher chose: in the clear, where it was asked for, and nowhere else.
    const QString exported = QDir(exportFolder_.path()).filePath(u"4年2組_所見.csv"_s);
    env.fileDialogs.saveAnswers.enqueue(exported);
    bool noteShown = false;
    QTimer::singleShot(0, this, [&] {
        auto *d = qobject_cast<ExportDialog *>(QApplication::activeModalWidget());
        QVERIFY(d);
        noteShown = control<QLabel>(d, u"clearNote")->isVisibleTo(d);
        auto *format = control<QComboBox>(d, u"formatBox");
        format->setCurrentIndex(format->findData(int(ExportFormat::Csv)));
        d->exportClicked();
    });
    Q_EMIT h.exportRequested();
    QVERIFY(noteShown);
    QVERIFY(QFileInfo::exists(exported));

    // 文例検索 reads the class with its key.
    bench->runSwitch(ScreenId::FrmHiper, SwitchControl::Command2);
    bench->openLibrarySearch(ScreenId::Form1);
    LibrarySearchWindow *search = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *s = qobject_cast<LibrarySearchWindow *>(w))
            search = s;
    }
    QVERIFY(search);
    QTRY_VERIFY(search->index() && !search->isBusy());
    QInputMethodEvent typed;
    typed.setCommitString(u"花壇"_s);
    QApplication::sendEvent(control<QLineEdit>(search, u"queryBox"), &typed);
    QTRY_VERIFY(!search->isBusy() && !control<ResultView>(search, u"results")->rows().isEmpty());

    // Locked while idle, and opened again.
    bench->runSwitch(ScreenId::Form1, SwitchControl::Command5);
    setIdleLockMinutes(env.settings, 5);
    auto *lock = h.findChild<IdleLock *>();
    QVERIFY(lock);
    lock->idleTimer_Timer();
    QVERIFY(lock->isLocked());
    lock->askToUnlock();
    control<QLineEdit>(lock->prompt(), u"passphraseEdit")->setText(kPassphrase);
    lock->prompt()->okClicked();
    QVERIFY(!lock->isLocked());
    bench->recovery().writeNow(); // the switches wrote it too
    QCOMPARE(filesHoldingPlanted(temporary_.path()), QStringList());

    // Saved again, protected as it was.
    env.dialogs.answers.enqueue(true);
    h.Command4_Click();
    Formhozon3 *save = h.saveDialog();
    QVERIFY(save);
    QVERIFY(control<QCheckBox>(save, u"protectCheck")->isChecked());
    save->Command1_Click();
    QTRY_VERIFY(!h.saveDialog());
    const Result<OpenedClass> reopened = openProtectedClass(env.folder.path(), kClass, kPassphrase);
    QVERIFY2(reopened.ok(), qPrintable(reopened.message()));
    QCOMPARE(reopened->loaded.sets[0].sheet.remarks[2], u"書きかけ"_s + kPlanted);
    bench->recovery().writeNow();

    QCOMPARE(filesHoldingPlanted(temporary_.path()), QStringList());
    QStringList settingsHolding;
    for (auto it = env.settings.values.cbegin(); it != env.settings.values.cend(); ++it) {
        if (it.key().contains(u"ZQXW9CANARY"_s) || it.value().contains(u"ZQXW9CANARY"_s))
            settingsHolding.append(it.key());
    }
    QCOMPARE(settingsHolding, QStringList());
    {
        QMutexLocker hold(&logMutex);
        QCOMPARE(logged.filter(u"ZQXW9CANARY"_s), QStringList());
    }
    QCOMPARE(filesHoldingPlanted(exportFolder_.path()), QStringList{exported});
}

QTEST_MAIN(TestProtectedWrites)
#include "tst_protectedwrites.moc"
