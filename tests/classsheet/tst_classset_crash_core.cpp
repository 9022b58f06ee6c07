// A class data set saved again is either the old save or the new one, whatever point of the
// save a crash cuts: a real child process saves and is killed (SIGKILL) at each step of the
// switch from the old files to the new ones, and every file of the set is checked afterwards.
#include "classsheet/core/ClassDataSet.h"
#include "platform/core/AppFolder.h"
#include "platform/core/FileSet.h"
#include "platform/core/NativeFile.h"
#include "platform/core/TextFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kotopal;

namespace {

const QString kSet = u"3年1組"_s;

// Every file under `folder` (hidden ones too) by relative path, except the roster scratch
// file, which the save writes before the set (it is not part of the set).
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(folder).relativeFilePath(path);
        if (rel == u"meibo.txt"_s)
            continue;
        QFile f(path);
        files.insert(rel, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>"));
    }
    return files;
}

struct ChildRun {
    QProcess::ExitStatus status = QProcess::NormalExit;
    int exitCode = -1;
    QString errors;
    // Killed by SIGKILL (or, where there are no signals, ended by TerminateProcess with 137).
    bool killed() const { return status == QProcess::CrashExit || exitCode == 137; }
};

ChildRun runChild(const QString &folder, const QString &tag, std::optional<int> cutAt = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (cutAt)
        env.insert(u"KOTOPAL_CUT_AT_STEP"_s, QString::number(*cutAt));
    else
        env.remove(u"KOTOPAL_CUT_AT_STEP"_s);
    p.setProcessEnvironment(env);
    p.start(QString::fromUtf8(KOTOPAL_SAVE_CHILD), {folder, kSet, tag});
    p.waitForFinished(-1);
    return {p.exitStatus(), p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError())};
}

QString describe(const QMap<QString, QByteArray> &got, const QMap<QString, QByteArray> &a,
                 const QMap<QString, QByteArray> &b)
{
    QStringList out;
    for (auto it = got.begin(); it != got.end(); ++it) {
        const bool inA = a.value(it.key()) == it.value();
        const bool inB = b.value(it.key()) == it.value();
        out.append(it.key() + (inA ? u" old"_s : inB ? u" new"_s : u" neither"_s));
    }
    return out.join(u", "_s);
}

// The number of files a save of the set replaces once it has a class remark file to back up:
// the set's own files and the last-save pointer.
int filesReplaced()
{
    return int(ClassDataSet::fileNames(kSet).size()) + 1;
}

} // namespace

class TestClassSetCrash : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void killedSaveLeavesOneWholeSet_data();
    void killedSaveLeavesOneWholeSet();
    void setThatCannotBeCompletedIsToldAtLoad();
    void pendingSwitchKeepsItsNewFiles_data();
    void pendingSwitchKeepsItsNewFiles();

private:
    // Puts the folder as the second save left it (the set and the roster scratch file) into
    // `folder`.
    bool copySecondSave(const QString &folder) const;

    QTemporaryDir reference_;
    QTemporaryDir afterSecond_;
    QMap<QString, QByteArray> second_; // the set after the second save
    QMap<QString, QByteArray> third_;  // the set after the third save
};

void TestClassSetCrash::initTestCase()
{
    const QString folder = reference_.path();
    QCOMPARE(runChild(folder, u"v1"_s).exitCode, 0);
    const ChildRun second = runChild(folder, u"v2"_s);
    QVERIFY2(second.exitCode == 0, qPrintable(second.errors));
    second_ = snapshot(folder);
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString copy = afterSecond_.filePath(QDir(folder).relativeFilePath(path));
        QVERIFY(QDir().mkpath(QFileInfo(copy).absolutePath()));
        QVERIFY(QFile::copy(path, copy));
    }
    QCOMPARE(runChild(folder, u"v3"_s).exitCode, 0);
    third_ = snapshot(folder);
    // Every file the save replaces (the backup included) is there, and every one but the two
    // that hold only the set's name (marker file, last-save pointer) differs between saves.
    QCOMPARE(third_.size(), filesReplaced());
    int differing = 0;
    for (auto it = third_.begin(); it != third_.end(); ++it)
        differing += second_.value(it.key()) != it.value() ? 1 : 0;
    QCOMPARE(differing, filesReplaced() - 2);
}

bool TestClassSetCrash::copySecondSave(const QString &folder) const
{
    QDirIterator it(afterSecond_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString copy =
            QDir(folder).filePath(QDir(afterSecond_.path()).relativeFilePath(path));
        if (!QDir().mkpath(QFileInfo(copy).absolutePath()) || !QFile::copy(path, copy))
            return false;
    }
    return true;
}

void TestClassSetCrash::killedSaveLeavesOneWholeSet_data()
{
    QTest::addColumn<int>("cutAt");
    QTest::newRow("new files durable, no journal yet") << -1;
    QTest::newRow("journal durable, nothing renamed") << 0;
    for (int k = 1; k <= filesReplaced(); ++k)
        QTest::addRow("after rename %d", k) << k;
    QTest::newRow("renames done, journal still there") << filesReplaced() + 1;
}

void TestClassSetCrash::killedSaveLeavesOneWholeSet()
{
    QFETCH(int, cutAt);
    QTemporaryDir dir;
    const QString folder = dir.path();
    QVERIFY(copySecondSave(folder));
    const ChildRun killed = runChild(folder, u"v3"_s, cutAt);
    QVERIFY(killed.killed());

    const QMap<QString, QByteArray> cut = snapshot(folder);
    if (cutAt >= 1 && cutAt <= filesReplaced() - 3) {
        // The kill really fell between the renames: the files alone are a mix. (The last two
        // renames, marker file and last-save pointer, give the same bytes in both saves.)
        QMap<QString, QByteArray> setOnly = cut;
        for (auto it = setOnly.begin(); it != setOnly.end();) {
            const QString name = QFileInfo(it.key()).fileName();
            it = (native::isTemporaryName(name) || name == QString::fromUtf16(kJournalName))
                     ? setOnly.erase(it)
                     : std::next(it);
        }
        QVERIFY(setOnly != second_ && setOnly != third_);
    }

    // The next start of the program.
    tidyAppFolder(folder);
    const QMap<QString, QByteArray> after = snapshot(folder);
    const QMap<QString, QByteArray> &expected = cutAt < 0 ? second_ : third_;
    QVERIFY2(after == expected, qPrintable(describe(after, second_, third_)));

    const Result<LoadedSet> loaded = loadClassDataSet(folder, kSet);
    QVERIFY(loaded.ok());
    QVERIFY(!loaded->interruptedSave);
    QCOMPARE(loaded->problemMessage(), QString());
    const QString tag = cutAt < 0 ? u"（v2）"_s : u"（v3）"_s;
    for (const QString &remark : loaded->sheet.remarks)
        QVERIFY2(remark.contains(tag), qPrintable(remark));

    // A save after the crash works as ever and leaves nothing of the cut one behind: the set
    // is the third save's, its backup the class remark file the folder held before.
    QCOMPARE(runChild(folder, u"v3"_s).exitCode, 0);
    QMap<QString, QByteArray> resaved = third_;
    const QString remarkFile = kSet + u"main.all"_s;
    resaved.insert(kSet + u"main.al$"_s, expected.value(remarkFile));
    QCOMPARE(snapshot(folder), resaved);
}

// When the rest of a cut switch cannot be done (here a file waiting for its rename was
// replaced by a folder), the start leaves the journal, and loading the set says that its files
// may be mixed instead of taking them without a word.
void TestClassSetCrash::setThatCannotBeCompletedIsToldAtLoad()
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    QVERIFY(copySecondSave(folder));
    QVERIFY(runChild(folder, u"v3"_s, 5).killed());

    const QStringList pending = pendingReplaceTargets(folder);
    QCOMPARE(pending.size(), filesReplaced());
    QString waiting;
    QDirIterator it(folder + u"/syoken"_s, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        const QString path = it.next();
        if (native::isTemporaryName(QFileInfo(path).fileName()))
            waiting = path;
    }
    QVERIFY(!waiting.isEmpty());
    QVERIFY(QFile::remove(waiting));
    QVERIFY(QDir().mkdir(waiting));

    tidyAppFolder(folder);
    QVERIFY(QFileInfo::exists(folder + u'/' + QString::fromUtf16(kJournalName)));
    const std::optional<QString> message = completeInterruptedSave(folder);
    QVERIFY(message.has_value());
    QVERIFY2(message->contains(u"途中で止まって"_s), qPrintable(*message));

    const Result<LoadedSet> loaded = loadClassDataSet(folder, kSet);
    QVERIFY(loaded.ok());
    QVERIFY(loaded->interruptedSave);
    QVERIFY2(loaded->problemMessage().contains(u"混ざっているかもしれません"_s),
             qPrintable(loaded->problemMessage()));
    // A new save refuses to go on over it rather than writing a journal over the waiting one.
    const ChildRun again = runChild(folder, u"v4"_s);
    QCOMPARE(again.exitCode, 1);

    // Once the way is clear, the next start completes the switch.
    QVERIFY(QDir().rmdir(waiting));
    tidyAppFolder(folder);
    QVERIFY(!QFileInfo::exists(folder + u'/' + QString::fromUtf16(kJournalName)));
    QVERIFY(!loadClassDataSet(folder, kSet)->interruptedSave);
}

QTEST_GUILESS_MAIN(TestClassSetCrash)
void TestClassSetCrash::pendingSwitchKeepsItsNewFiles_data()
{
    QTest::addColumn<bool>("blocked"); // the start cannot complete the switch at first
    QTest::newRow("a write into syoken/ before the start") << false;
    QTest::newRow("a start that cannot complete it, then a write") << true;
}

// The set's journal lies in the application folder, most of its new files in syoken/: they are
// no leftovers there, whether another write into syoken/ comes before the switch is completed
// or a start cannot complete it yet.
void TestClassSetCrash::pendingSwitchKeepsItsNewFiles()
{
    QFETCH(bool, blocked);
    QTemporaryDir dir;
    const QString folder = dir.path();
    QVERIFY(copySecondSave(folder));
    QVERIFY(runChild(folder, u"v3"_s, 1).killed());
    const QStringList targets = pendingReplaceTargets(folder);
    QCOMPARE(targets.size(), filesReplaced());
    const QString syoken = QDir(folder).filePath(u"syoken"_s);
    if (blocked) {
        // Something stands at the second file's name for now (on Windows: a program holding
        // it open).
        QVERIFY(QFile::remove(targets[1]));
        QVERIFY(QDir().mkdir(targets[1]));
        tidyAppFolder(folder);
        QCOMPARE(pendingReplaceTargets(folder), targets);
        QVERIFY(writeFileAtomically(syoken + u"/other.txt"_s, "x").ok());
        QVERIFY(QDir().rmdir(targets[1]));
    } else {
        QVERIFY(writeFileAtomically(syoken + u"/other.txt"_s, "x").ok());
    }
    tidyAppFolder(folder);
    QVERIFY(pendingReplaceTargets(folder).isEmpty());
    QVERIFY(QFile::remove(syoken + u"/other.txt"_s));
    QVERIFY2(snapshot(folder) == third_, qPrintable(describe(snapshot(folder), second_, third_)));
}

#include "tst_classset_crash_core.moc"
