// Bringing a teacher's copy of the example library to a new edition: an untouched earlier
// edition is replaced, the teacher's own version is kept with the new one beside it, the save
// boxes are never touched, and a write that fails leaves the old file and is tried again.
#include "platform/core/AppFolder.h"
#include "platform/core/LibraryUpdate.h"
#include "tests/support/core/FullDisk.h"
#include "tests/support/core/LinuxOnly.h"
#include "tests/support/core/TempAppFolder.h"
#include "tests/support/core/UserFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;
using namespace kotopal;
using kotopal::test::readBytes;
using kotopal::test::writeBytes;

namespace {

// Runs the library update between two temporary folders: a Delivery plays the installed library
// with its manifest, and a second folder plays the teacher's Data folder. The manifest records a
// SHA-256 hash for every file of every edition, and that history shows whether a teacher's file is
// an untouched earlier edition or the teacher's own work. Tests lay out the files, call
// updateLibrary and check both the report and the bytes on disk. What has been done is remembered
// in the teacher's folder, so calling it again on the same folder stands for the next start of the
// program.
QByteArray hashOf(const QByteArray &bytes)
{
    // Hex digits, 64 of them, as the third field of a manifest line holds them.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Two editions of three files, as the delivery would record them.
const QByteArray kX11First = "first edition of x11\r\n";
const QByteArray kX11Second = "second edition of x11\r\n";
const QByteArray kX12First = "first edition of x12\r\n";
const QByteArray kX12Second = "second edition of x12\r\n";
// Belongs to a file that the first edition did not have, for the case of a category that arrives
// with an update.
const QByteArray kExtraSecond = "new category\r\n";

// A delivered library: <root>/Data/... and <root>/library-editions.txt.
class Delivery {
public:
    // Makes just Data itself. The folder extra/ is left to writeBytes, which has to create it for
    // the file below it.
    Delivery() { QDir(dir_.path()).mkpath(u"Data"_s); }
    QString data() const { return dir_.path() + u"/Data"_s; }
    // The manifest lies beside Data, not in it. updateLibrary is given the Data folder alone and
    // has to find the manifest from there.
    QString manifest() const { return dir_.path() + u"/library-editions.txt"_s; }

    // Writes `current` as the delivered files and records every edition in the manifest.
    void deliver(const QList<QMap<QString, QByteArray>> &editions)
    {
        // One line per file and edition: number, tab, name, tab, hash. The position in the list
        // plus 1 is the edition, so the first map is written as edition 1.
        QByteArray text = "# test manifest\n";
        for (qsizetype e = 0; e < editions.size(); ++e)
            for (auto it = editions[e].cbegin(); it != editions[e].cend(); ++it)
                text += QByteArray::number(e + 1) + '\t' + it.key().toUtf8() + '\t'
                        + hashOf(it.value()) + '\n';
        // QVERIFY needs a function returning void, and on failure it leaves just this helper: the
        // calling test is marked as failed but runs on.
        QVERIFY(writeBytes(manifest(), text));
        // Just the last edition exists as files; the earlier ones live on as hashes in the
        // manifest. A second call does not remove files that the first one wrote.
        for (auto it = editions.last().cbegin(); it != editions.last().cend(); ++it)
            QVERIFY(writeBytes(data() + u'/' + it.key(), it.value()));
    }
    // x11.dat and x12.dat change from edition 1 to 2, while extra/外国語.dat first appears in edition
    // 2.
    void deliverStandard()
    {
        deliver({{{u"x11.dat"_s, kX11First}, {u"x12.dat"_s, kX12First}},
                 {{u"x11.dat"_s, kX11Second},
                  {u"x12.dat"_s, kX12Second},
                  {u"extra/外国語.dat"_s, kExtraSecond}}});
    }

private:
    // Deletes the folder with everything in it when the Delivery goes out of scope at the end of a
    // test.
    QTemporaryDir dir_;
};

} // namespace

// Tests that update a library build their own Delivery and teacher's folder, so one can damage the
// manifest or the delivered files without disturbing the next.
class TestLibraryUpdate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eachFileByItsHistory_data();
    void eachFileByItsHistory();
    void saveBoxesAreNeverTouched();
    void offeredOncePerEdition();
    void failedWriteLeavesTheOldFile();
    void fullDiskLeavesTheOldFile();
    void deliveryNotMatchingItsManifestChangesNothing();
    void badManifest_data();
    void badManifest();
    void withoutManifestNothingHappens();
    void newEditionNames_data();
    void newEditionNames();
    void installedCopyIsUpdatedAtStartUp();
    void pipeAsTheEditionMarkIsNotWaitedFor();
    void linkedExtraFolderIsNotWrittenThrough();
};

// The table of decisions for a single file: missing is added, an earlier edition is replaced, the
// current one is left alone, and anything else is the teacher's and kept.
void TestLibraryUpdate::eachFileByItsHistory_data()
{
    QTest::addColumn<QString>("file");
    // Because empty means missing, a row cannot stand for a file of zero bytes.
    QTest::addColumn<QByteArray>("teacher"); // the teacher's file before; empty: missing
    QTest::addColumn<QByteArray>("after");   // the teacher's file after
    QTest::addColumn<QString>("listedAs");   // added, updated, kept or empty
    QTest::addColumn<bool>("newBeside");     // <name>.new.dat with the new edition

    QTest::newRow("missing file is added")
        << u"x11.dat"_s << QByteArray() << kX11Second << u"added"_s << false;
    // The teacher's folder has no extra/ yet, so the update has to create it along with the file.
    QTest::newRow("missing file of a new folder is added")
        << u"extra/外国語.dat"_s << QByteArray() << kExtraSecond << u"added"_s << false;
    QTest::newRow("untouched first edition is replaced")
        << u"x11.dat"_s << kX11First << kX11Second << u"updated"_s << false;
    // Already up to date: the file appears in none of the lists, and no new edition is put beside
    // it.
    QTest::newRow("current edition stays")
        << u"x11.dat"_s << kX11Second << kX11Second << QString() << false;
    // One added line changes the hash, so the file matches no recorded edition although it still
    // begins with the first one.
    const QByteArray edited = kX11First + "先生が足した文\r\n";
    QTest::newRow("edited file is kept") << u"x11.dat"_s << edited << edited << u"kept"_s << true;
    // A lone CR LF is what the example browser writes when an empty pane is saved. Such a file
    // must not be taken for a missing one and filled again.
    QTest::newRow("emptied file is kept")
        << u"x11.dat"_s << QByteArray("\r\n") << QByteArray("\r\n") << u"kept"_s << true;
    // Equal to an earlier edition of another file: still the teacher's doing.
    QTest::newRow("another file's earlier edition is kept")
        << u"x11.dat"_s << kX12First << kX12First << u"kept"_s << true;
}

void TestLibraryUpdate::eachFileByItsHistory()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, teacher);
    QFETCH(QByteArray, after);
    QFETCH(QString, listedAs);
    QFETCH(bool, newBeside);

    Delivery delivery;
    delivery.deliverStandard();
    QTemporaryDir user;
    const QString target = user.path() + u'/' + file;
    if (!teacher.isEmpty())
        QVERIFY(writeBytes(target, teacher));

    // The other delivered files are missing from the teacher's folder and are added in the same
    // run, so the lists are searched for this file and not compared as a whole.
    const LibraryUpdateReport r = updateLibrary(delivery.data(), user.path());
    QVERIFY2(r.failures.isEmpty(), qPrintable(libraryUpdateMessage(r)));
    QCOMPARE(r.edition, 2);
    QCOMPARE(readBytes(target), after);
    // Comparing two truth values checks both directions: the file is in the list it belongs to and
    // absent from the other two.
    QCOMPARE(r.added.contains(file), listedAs == u"added"_s);
    QCOMPARE(r.updated.contains(file), listedAs == u"updated"_s);
    QCOMPARE(r.kept.contains(file), listedAs == u"kept"_s);
    const QString beside = user.path() + u'/' + newEditionName(file);
    QCOMPARE(QFileInfo::exists(beside), newBeside);
    if (newBeside)
        QCOMPARE(readBytes(beside), readBytes(delivery.data() + u'/' + file));

    // The teacher hears only of kept files, by name.
    const QString message = libraryUpdateMessage(r);
    // Added and updated files are passed over in silence, since the teacher has nothing to decide
    // about them.
    QCOMPARE(message.isEmpty(), listedAs != u"kept"_s);
    if (listedAs == u"kept"_s)
        QVERIFY2(message.contains(file) && message.contains(newEditionName(file))
                     && message.contains(u"その分類を開くと"_s),
                 qPrintable(message));
}

void TestLibraryUpdate::saveBoxesAreNeverTouched()
{
    // Even a delivery that wrongly carries a save box does not reach the teacher's.
    Delivery delivery;
    const QByteArray wrong = "delivered save box\r\n";
    // z41.dat is present and differs from both editions; Z42.DAT is missing and written in
    // capitals. If save boxes were recognised by lower-case names alone, Z42.DAT would be added
    // like any missing file.
    delivery.deliver({{{u"x11.dat"_s, kX11First}, {u"z41.dat"_s, "old\r\n"}},
                      {{u"x11.dat"_s, kX11Second}, {u"z41.dat"_s, wrong}, {u"Z42.DAT"_s, wrong}}});
    QTemporaryDir user;
    const QByteArray own = "先生の所見01\r\n";
    QVERIFY(writeBytes(user.filePath(u"z41.dat"_s), own));
    const LibraryUpdateReport r = updateLibrary(delivery.data(), user.path());
    QVERIFY2(r.failures.isEmpty(), qPrintable(libraryUpdateMessage(r)));
    QCOMPARE(readBytes(user.filePath(u"z41.dat"_s)), own);
    QVERIFY(!QFileInfo::exists(user.filePath(u"z41.new.dat"_s)));
    QVERIFY(!QFileInfo::exists(user.filePath(u"Z42.DAT"_s)));
    // x11.dat alone is listed, so neither save box is reported as added, and the next check rules
    // out the other lists.
    QCOMPARE(r.added, QStringList{u"x11.dat"_s});
    QVERIFY(r.kept.isEmpty() && r.updated.isEmpty());
}

void TestLibraryUpdate::offeredOncePerEdition()
{
    Delivery delivery;
    delivery.deliverStandard();
    QTemporaryDir user;
    const QByteArray edited = "先生の例文\r\n";
    QVERIFY(writeBytes(user.filePath(u"x12.dat"_s), edited));

    // x11.dat is missing at this point and is added as the second edition; that is the untouched
    // file which the third edition replaces further down.
    const LibraryUpdateReport first = updateLibrary(delivery.data(), user.path());
    QCOMPARE(first.kept, QStringList{u"x12.dat"_s});
    QVERIFY(!libraryUpdateMessage(first).isEmpty());

    // The teacher looked at the new version and threw it away: it does not come back.
    QVERIFY(QFile::remove(user.filePath(u"x12.new.dat"_s)));
    // Without a record in the teacher's folder this run would find x12.dat differing from the
    // delivered file, as before, and put the new edition beside it again.
    const LibraryUpdateReport again = updateLibrary(delivery.data(), user.path());
    QVERIFY(again.kept.isEmpty() && again.added.isEmpty() && again.failures.isEmpty());
    QVERIFY(libraryUpdateMessage(again).isEmpty());
    QVERIFY(!QFileInfo::exists(user.filePath(u"x12.new.dat"_s)));
    QCOMPARE(readBytes(user.filePath(u"x12.dat"_s)), edited);

    // A third edition is offered again; the untouched file moves on from the second.
    const QByteArray x11Third = "third edition of x11\r\n", x12Third = "third edition of x12\r\n";
    // The manifest is written anew as a whole, so the first two editions are listed again; the
    // update needs the hash of the second to see that x11.dat is untouched.
    delivery.deliver({{{u"x11.dat"_s, kX11First}, {u"x12.dat"_s, kX12First}},
                      {{u"x11.dat"_s, kX11Second}, {u"x12.dat"_s, kX12Second}},
                      {{u"x11.dat"_s, x11Third}, {u"x12.dat"_s, x12Third}}});
    const LibraryUpdateReport third = updateLibrary(delivery.data(), user.path());
    QCOMPARE(third.edition, 3);
    QCOMPARE(third.updated, QStringList{u"x11.dat"_s});
    QCOMPARE(third.kept, QStringList{u"x12.dat"_s});
    QCOMPARE(readBytes(user.filePath(u"x11.dat"_s)), x11Third);
    QCOMPARE(readBytes(user.filePath(u"x12.new.dat"_s)), x12Third);
}

void TestLibraryUpdate::failedWriteLeavesTheOldFile()
{
    Delivery delivery;
    delivery.deliverStandard();
    QTemporaryDir user;
    QVERIFY(writeBytes(user.filePath(u"x11.dat"_s), kX11First));
    QVERIFY(writeBytes(user.filePath(u"x12.dat"_s), kX12First));
    // x11.dat read-only: its update fails; x12.dat beside it is updated all the same.
    QVERIFY(QFile::setPermissions(user.filePath(u"x11.dat"_s), QFile::ReadOwner));

    // One file that cannot be written must not hold up the others: x12.dat reaches the second
    // edition in the same run.
    const LibraryUpdateReport r = updateLibrary(delivery.data(), user.path());
    QCOMPARE(readBytes(user.filePath(u"x11.dat"_s)), kX11First);
    QCOMPARE(readBytes(user.filePath(u"x12.dat"_s)), kX12Second);
    QCOMPARE(r.failures.size(), 1);
    QCOMPARE(r.failures[0].code, ErrorCode::WriteFailed);
    // The error carries a full path, so just the file name is compared.
    QCOMPARE(QFileInfo(r.failures[0].path).fileName(), u"x11.dat"_s);
    const QString message = libraryUpdateMessage(r);
    QVERIFY2(message.contains(u"x11.dat"_s) && message.contains(u"前のまま"_s),
             qPrintable(message));

    // Not recorded as done: the next start tries again and gets through.
    QVERIFY(
        QFile::setPermissions(user.filePath(u"x11.dat"_s), QFile::ReadOwner | QFile::WriteOwner));
    const LibraryUpdateReport retry = updateLibrary(delivery.data(), user.path());
    QVERIFY2(retry.failures.isEmpty(), qPrintable(libraryUpdateMessage(retry)));
    // Just x11.dat is listed: x12.dat became current in the first run and needs nothing more.
    QCOMPARE(retry.updated, QStringList{u"x11.dat"_s});
    QCOMPARE(readBytes(user.filePath(u"x11.dat"_s)), kX11Second);
}

void TestLibraryUpdate::fullDiskLeavesTheOldFile()
{
    test::FullDisk disk;
    // Not every system lets a test make a small file system of its own, so the test is skipped
    // there and does not fail.
    if (!disk.usable())
        QSKIP("no full file system can be made here");
    Delivery delivery;
    // Larger than the few bytes a full disk still takes, so the write must fail.
    const QByteArray first(8192, 'a'), second(8192, 'b');
    delivery.deliver({{{u"x11.dat"_s, first}}, {{u"x11.dat"_s, second}}});
    const QString user = disk.file(u"Data"_s);
    QVERIFY(writeBytes(user + u"/x11.dat"_s, first));
    // The old file is already on the disk when it is filled, and the delivery lies in a temporary
    // folder of its own, so what is short of room is the new copy of x11.dat.
    disk.fill();
    const LibraryUpdateReport r = updateLibrary(delivery.data(), user);
    // The space is given back before the checks, because a failing check leaves the function at
    // once.
    disk.release();
    QCOMPARE(readBytes(user + u"/x11.dat"_s), first);
    // The number of failures is left open, since other writes to the full disk may fail as well;
    // x11.dat must be the first one reported.
    QVERIFY(!r.failures.isEmpty());
    QCOMPARE(QFileInfo(r.failures[0].path).fileName(), u"x11.dat"_s);
    QVERIFY(r.updated.isEmpty());
}

void TestLibraryUpdate::deliveryNotMatchingItsManifestChangesNothing()
{
    Delivery delivery;
    delivery.deliverStandard();
    // The delivered x11.dat is now cut short and no longer has the hash that the manifest records
    // for edition 2.
    QVERIFY(writeBytes(delivery.data() + u"/x11.dat"_s, "cut sho"));
    QTemporaryDir user;
    QVERIFY(writeBytes(user.filePath(u"x11.dat"_s), kX11First));
    const LibraryUpdateReport r = updateLibrary(delivery.data(), user.path());
    // The teacher's copy is an untouched first edition and would normally be replaced, so the
    // delivered file has to be checked against its hash before anything is overwritten.
    QCOMPARE(readBytes(user.filePath(u"x11.dat"_s)), kX11First);
    QCOMPARE(r.failures.size(), 1);
    QCOMPARE(r.failures[0].code, ErrorCode::InvalidContent);
    QCOMPARE(readBytes(user.filePath(u"x12.dat"_s)), kX12Second); // the sound files still come
}

void TestLibraryUpdate::badManifest_data()
{
    QTest::addColumn<QByteArray>("manifest");
    QTest::addColumn<QString>("reason");
    // A correct hash, so that the rows using it fail for the edition number or the file name and
    // not for the hash.
    const QByteArray hash = hashOf(kX11Second);
    QTest::newRow("two fields") << QByteArray("1\tx11.dat\n") << u"1行目"_s;
    QTest::newRow("edition not a number")
        << QByteArray("# c\n\nfirst\tx11.dat\t" + hash + "\n") << u"3行目"_s;
    QTest::newRow("short hash") << QByteArray("1\tx11.dat\tabc\n") << u"1行目"_s;
    // A name that leads out of the Data folder is refused however good its hash is; the next row
    // does the same with an absolute path.
    QTest::newRow("file outside Data") << QByteArray("1\t../x11.dat\t" + hash + "\n") << u"1行目"_s;
    QTest::newRow("absolute file") << QByteArray("1\t/etc/x11.dat\t" + hash + "\n") << u"1行目"_s;
    // Every line here is well formed, so there is no line to blame and the reason speaks of the
    // missing editions instead.
    QTest::newRow("no edition at all") << QByteArray("# nothing\n") << u"版の記録がありません"_s;
}

void TestLibraryUpdate::badManifest()
{
    QFETCH(QByteArray, manifest);
    QFETCH(QString, reason);
    Delivery delivery;
    delivery.deliverStandard();
    // Overwrites the good manifest but leaves the delivered files as they are, so the manifest is
    // the one thing wrong.
    QVERIFY(writeBytes(delivery.manifest(), manifest));
    QTemporaryDir user;
    QVERIFY(writeBytes(user.filePath(u"x11.dat"_s), kX11First));
    const LibraryUpdateReport r = updateLibrary(delivery.data(), user.path());
    QCOMPARE(r.failures.size(), 1);
    QCOMPARE(r.failures[0].code, ErrorCode::InvalidContent);
    QVERIFY2(r.failures[0].reason.contains(reason), qPrintable(r.failures[0].reason));
    QCOMPARE(readBytes(user.filePath(u"x11.dat"_s)), kX11First);
    // x12.dat lies ready in the delivery and is missing here, yet it is not copied: with an
    // unreadable history nothing is written.
    QVERIFY(!QFileInfo::exists(user.filePath(u"x12.dat"_s)));
}

void TestLibraryUpdate::withoutManifestNothingHappens()
{
    Delivery delivery;
    delivery.deliverStandard();
    QVERIFY(QFile::remove(delivery.manifest()));
    QTemporaryDir user;
    QVERIFY(writeBytes(user.filePath(u"x11.dat"_s), kX11First));
    const LibraryUpdateReport r = updateLibrary(delivery.data(), user.path());
    // Edition 0 stands for no manifest. Unlike a damaged one this is no failure, so the teacher
    // gets no message.
    QCOMPARE(r.edition, 0);
    QVERIFY(r.failures.isEmpty() && r.added.isEmpty() && r.updated.isEmpty());
    QCOMPARE(readBytes(user.filePath(u"x11.dat"_s)), kX11First);
}

void TestLibraryUpdate::newEditionNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("beside");
    // The mark goes in front of the extension, so the new file still ends in .dat.
    QTest::newRow("screen file") << u"x13.dat"_s << u"x13.new.dat"_s;
    QTest::newRow("extra category")
        << u"extra/特別の教科 道徳.dat"_s << u"extra/特別の教科 道徳.new.dat"_s;
    // The dot belongs to the folder's name, so the extension must be looked for in the last part
    // of the path alone.
    QTest::newRow("no extension") << u"extra.d/notes"_s << u"extra.d/notes.new"_s;
}

void TestLibraryUpdate::newEditionNames()
{
    QFETCH(QString, name);
    QFETCH(QString, beside);
    QCOMPARE(newEditionName(name), beside);
}

void TestLibraryUpdate::installedCopyIsUpdatedAtStartUp()
{
    // An installed program (its folder read-only) and a teacher who used the first edition.
    KOTOPAL_LINUX_ONLY("Windows ignores a folder's read-only attribute; its installed copy is "
                       "known by the installer's mark");
    QTemporaryDir home;
    // Has to come before userAppFolder() is first asked, or the test would work in the real folder
    // of whoever runs it.
    test::pointUserFolderAt(home.path());
    Delivery program;
    program.deliverStandard();
    const QString user = userAppFolder() + u"/Data"_s;
    const QByteArray edited = kX12First + "先生が足した文\r\n";
    QVERIFY(writeBytes(user + u"/x11.dat"_s, kX11First));
    QVERIFY(writeBytes(user + u"/x12.dat"_s, edited));
    const QString programFolder = QFileInfo(program.data()).absolutePath();
    // Reading and entering stay allowed, because the delivered files must still be found; without
    // write permission the folder looks like that of an installed program.
    QVERIFY(QFile::setPermissions(programFolder, QFile::ReadOwner | QFile::ExeOwner));

    LibraryUpdateReport report;
    // One call does both: it settles on the user's folder because the program's is not writable,
    // and brings the library there up to date, filling the report.
    const QString folder = resolveAppFolder(programFolder, &report);
    // Permissions are restored before the first check, since a failing check returns at once and
    // the temporary folder could not be emptied while read-only.
    QFile::setPermissions(programFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(folder, userAppFolder());
    QCOMPARE(readBytes(user + u"/x11.dat"_s), kX11Second);
    QCOMPARE(readBytes(user + u"/x12.dat"_s), edited);
    QCOMPARE(readBytes(user + u"/x12.new.dat"_s), kX12Second);
    QCOMPARE(readBytes(user + u"/extra/外国語.dat"_s), kExtraSecond);
    // The edited x12.dat is the one file the teacher needs to hear of; the replaced and the added
    // ones are not in this list.
    QCOMPARE(report.kept, QStringList{u"x12.dat"_s});
}

// A pipe where the edition mark lies would hold the program before its first window if it were
// opened for reading: it is not read, and the update goes on.
void TestLibraryUpdate::pipeAsTheEditionMarkIsNotWaitedFor()
{
#ifdef Q_OS_WIN
    QSKIP("pipes made by mkfifo are POSIX");
#else
    Delivery delivery;
    delivery.deliverStandard();
    QTemporaryDir user;
    const QString mark = user.filePath(QString::fromUtf16(kLibraryEditionMark));
    // mkfifo takes a name in the file system's own encoding, hence encodeName. Mode 0600 lets the
    // owner read and write, so a plain open would be permitted and would wait.
    QCOMPARE(::mkfifo(QFile::encodeName(mark).constData(), 0600), 0);
    const LibraryUpdateReport r = updateLibrary(delivery.data(), user.path());
    QVERIFY2(r.failures.isEmpty(), qPrintable(libraryUpdateMessage(r)));
    QCOMPARE(readBytes(user.filePath(u"x11.dat"_s)), kX11Second);
    // isFile() is false for a pipe, so a regular file has taken its place and the edition is
    // recorded for the next start.
    QVERIFY(QFileInfo(mark).isFile());
#endif
}

// Data/extra/ replaced by a link to a folder elsewhere: the new category is not written there;
// the failure names the folder and is tried again at the next start.
void TestLibraryUpdate::linkedExtraFolderIsNotWrittenThrough()
{
#ifdef Q_OS_WIN
    QSKIP("QFile::link makes shortcuts (.lnk), not links, on Windows");
#else
    Delivery delivery;
    delivery.deliverStandard();
    QTemporaryDir user;
    QTemporaryDir elsewhere;
    // The first argument is the target and the second the link, so the teacher's extra now leads
    // to the other folder.
    QVERIFY(QFile::link(elsewhere.path(), user.filePath(u"extra"_s)));
    const LibraryUpdateReport r = updateLibrary(delivery.data(), user.path());
    // Just the new category fails. x11.dat and x12.dat lie directly in the teacher's folder and
    // are added as usual.
    QCOMPARE(r.failures.size(), 1);
    QCOMPARE(r.failures.first().code, ErrorCode::SymbolicLink);
    QVERIFY2(errorMessage(r.failures.first()).contains(user.filePath(u"extra"_s)),
             qPrintable(errorMessage(r.failures.first())));
    // Hidden entries are listed too, so a temporary file left behind by a half-done write would
    // also be noticed.
    QCOMPARE(
        QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList());
    QCOMPARE(readBytes(user.filePath(u"x11.dat"_s)), kX11Second);
#endif
}

// Runs the tests with no application object at all, so the code under test must not depend on one
// or on an event loop.
QTEST_APPLESS_MAIN(TestLibraryUpdate)
#include "tst_libraryupdate_core.moc"
