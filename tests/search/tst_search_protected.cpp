// A protected past class in 文例検索 on the real program: until the teacher has opened it in this
// run the window says, in one line, that it is not searched; once opened through the load
// dialog and its passphrase, it is searched without reopening the window. Nothing of it reaches
// a file in the clear meanwhile, and the idle lock hides the window that shows its remarks.
#include "app/ProgramWindows.h"
#include "classsheet/FrmHiper.h"
#include "classsheet/IdleLock.h"
#include "classsheet/Rfiles.h"
#include "classsheet/SheetProtection.h"
#include "classsheet/core/ClassFields.h"
#include "classsheet/core/ProtectedClass.h"
#include "examples/Form1.h"
#include "search/LibrarySearchWindow.h"
#include "shell/Workbench.h"
#include "tests/search/LibraryFixture.h"
#include "tests/support/Controls.h"
#include "tests/support/Doubles.h"
#include "tests/support/ProgramRig.h"
#include "tests/support/Screenshots.h"

#include <QApplication>
#include <QDirIterator>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QStringEncoder>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace kotopal;
using kotopal::test::control;
using kotopal::test::TestEnv;

namespace {

const QString kClass = u"4年2組"_s;
const QString kPassphrase = u"さくら咲く 2027"_s;
const QString kPlanted = u"秘密ノ目印ZQXW9CANARY"_s;
const QString kRemark = u"花壇の水やりを続けました。"_s + kPlanted;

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

struct Rig {
    TestEnv env;
    std::unique_ptr<Workbench> bench;

    Rig()
    {
        test::writeLibraryFixture(env.folder);
        // A protected class of the last term, saved with a quick key derivation.
        QString recoveryKey;
        Result<SetKey> key = SetKey::create(kPassphrase, KdfCost::fastest(), &recoveryKey);
        if (!key)
            qFatal("%s", qPrintable(key.message()));
        ClassContent c;
        c.fields = {firstRemarkField()};
        QStringList remarks(kPupilRows);
        remarks[4] = kRemark;
        c.remarks = {remarks};
        c.roster = u"青木　"_s + kPlanted;
        if (Result<SavedSet> saved = saveProtectedClass(env.folder.path(), kClass, c, key.value());
            !saved)
            qFatal("%s", qPrintable(saved.message()));
        bench = std::make_unique<Workbench>(env.services, programFactories());
        bench->startFromOk();
    }
    ~Rig()
    {
        if (bench && bench->screensLoaded()) {
            for (ScreenId id : {ScreenId::Form1, ScreenId::Form2, ScreenId::FrmHiper})
                bench->screen(id).allowClose();
        }
    }

    FrmHiper &sheet() const { return static_cast<FrmHiper &>(bench->frmHiper()); }

    LibrarySearchWindow *openSearch()
    {
        bench->runSwitch(ScreenId::FrmHiper, SwitchControl::Command2);
        bench->openLibrarySearch(ScreenId::Form1);
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *s = qobject_cast<LibrarySearchWindow *>(w))
                return s;
        }
        return nullptr;
    }

    // Screen ③'s load dialog, the class chosen, its passphrase typed.
    void openClass()
    {
        bench->runSwitch(ScreenId::Form1, SwitchControl::Command5);
        FrmHiper &h = sheet();
        h.Command6_Click();
        Rfiles *load = h.loadDialog();
        QVERIFY(load);
        auto *list = control<QListWidget>(load, u"File1");
        const QList<QListWidgetItem *> items =
            list->findItems(kClass + u".dta"_s, Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        list->setCurrentItem(items.first());
        load->Command1_Click();
        auto *prompt = h.findChild<PassphrasePrompt *>();
        QVERIFY(prompt);
        control<QLineEdit>(prompt, u"passphraseEdit")->setText(kPassphrase);
        prompt->okClicked();
        QCOMPARE(h.setOnSheet(), kClass);
    }
};

bool search(LibrarySearchWindow *w, const QString &query)
{
    auto *box = control<QLineEdit>(w, u"queryBox");
    box->clear();
    QInputMethodEvent e;
    e.setCommitString(query);
    QApplication::sendEvent(box, &e);
    return QTest::qWaitFor([w] { return !w->isBusy(); }, 5000);
}

QStringList shownRows(const LibrarySearchWindow *w)
{
    QStringList out;
    for (const ResultRow &r : control<ResultView>(w, u"results")->rows())
        out.append(r.source.label + u'|' + r.text);
    return out;
}

} // namespace

class TestSearchProtected : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void searchedOnceOpened();
};

void TestSearchProtected::initTestCase()
{
    if (!sealingAvailable())
        QSKIP("this build has no libsodium");
}

void TestSearchProtected::searchedOnceOpened()
{
    Rig rig;
    LibrarySearchWindow *w = rig.openSearch();
    QVERIFY(w);
    QTRY_VERIFY(w->index() != nullptr);
    QVERIFY(search(w, u"花壇"_s));
    QCOMPARE(shownRows(w), QStringList());
    auto *locked = control<QLabel>(w, u"lockedClassesLabel");
    QVERIFY(locked->isVisible());
    QVERIFY2(locked->text().contains(u"1件（4年2組）"_s), qPrintable(locked->text()));
    // The class is not taken for one whose files could not be read.
    QVERIFY(!control<QLabel>(w, u"statusLabel")->text().contains(kClass));
    test::saveScreenshot(w, u"search_protected_not_opened"_s);

    rig.openClass();
    if (QTest::currentTestFailed())
        return;
    // Back at the search, still open: the class is read with its key.
    rig.bench->runSwitch(ScreenId::FrmHiper, SwitchControl::Command2);
    w->activateWindow();
    QVERIFY(search(w, u"花壇"_s));
    QTRY_COMPARE(shownRows(w), QStringList{kClass + u" 5番|"_s + kRemark});
    QVERIFY(!locked->isVisible());
    // Neither the search nor the load nor the recovery file wrote it out readable.
    QCOMPARE(filesHoldingPlanted(rig.env.folder.path()), QStringList());

    // The idle lock hides the window that shows the class's remarks, and brings it back.
    setIdleLockMinutes(rig.env.settings, 5);
    auto *lock = rig.sheet().findChild<IdleLock *>();
    QVERIFY(lock);
    lock->idleTimer_Timer();
    QVERIFY(lock->isLocked());
    QVERIFY(!w->isVisible());
    lock->askToUnlock();
    control<QLineEdit>(lock->prompt(), u"passphraseEdit")->setText(kPassphrase);
    lock->prompt()->okClicked();
    QVERIFY(!lock->isLocked());
    QVERIFY(w->isVisible());
}

QTEST_MAIN(TestSearchProtected)
#include "tst_search_protected.moc"
