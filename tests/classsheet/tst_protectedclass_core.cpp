// A class protected with a passphrase on disk: its sealed file holds the plain twin byte for
// byte, nothing of it is ever in the clear under the application folder (after a save, a
// recovery by the 回復キー, a save that fails on a full disk, a save killed half-way), and a
// wrong passphrase, a damaged file and a cut one are each refused with their own message.
#include "classsheet/core/ClassDataSet.h"
#include "classsheet/core/ClassFields.h"
#include "classsheet/core/ProtectedClass.h"
#include "platform/core/DisplayPath.h"
#include "platform/core/NativeFile.h"
#include "tests/support/core/FullDisk.h"
#include "tests/support/core/TempAppFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTest>

#include <cerrno>

using namespace Qt::StringLiterals;
using namespace kotopal;
using kotopal::test::TempAppFolder;

namespace {

const QString kClass = u"4年2組"_s;
const QString kPassphrase = u"さくら咲く 2027 spring"_s;
// Planted in a name, a remark of every field and a field's note: it must never be found in
// the clear, in any of the encodings a file of the program could hold it in.
const QString kPlanted = u"秘密ノ目印ZQXW9CANARY"_s;

QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        files.insert(QDir(folder).relativeFilePath(path),
                     f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>"));
    }
    return files;
}

// The files under `folder` that hold the planted text (or its ASCII part) in the clear.
QStringList filesHoldingPlanted(const QString &folder)
{
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    const QList<QByteArray> forms{kPlanted.toUtf8(), test::sjis(kPlanted),
                                  QByteArray(utf16(kPlanted)), QByteArray("ZQXW9CANARY")};
    QStringList found;
    const QMap<QString, QByteArray> files = snapshot(folder);
    for (auto it = files.begin(); it != files.end(); ++it) {
        for (const QByteArray &form : forms) {
            if (it.value().contains(form)) {
                found.append(it.key());
                break;
            }
        }
    }
    return found;
}

QStringList remarksOf(const QString &tag)
{
    QStringList r(kPupilRows, QString());
    r[0] = tag + u"：音読に進んで取り組み、\r\n場面の様子を思い浮かべて読みました。"_s + kPlanted;
    r[17] = tag + u"：係の仕事に責任をもって取り組みました。"_s;
    r[39] = tag;
    return r;
}

ClassContent threeFields(const QString &tag)
{
    ClassContent c;
    c.fields = {firstRemarkField(), RemarkField{u"道徳"_s, RemarkLimit{100, 0, 0}, u"大くくりで"_s},
                RemarkField{u"外国語活動"_s, RemarkLimit{100, 20, 5}, QString()}};
    c.remarks = {remarksOf(tag + u"総合"_s), remarksOf(tag + u"道徳"_s),
                 remarksOf(tag + u"外国語"_s)};
    c.roster = u"青木 一郎\r\n井上 "_s + kPlanted + u"\r\n上田 健太"_s;
    return c;
}

SetKey newKey(QString *recoveryKey = nullptr)
{
    QString ignored;
    Result<SetKey> key =
        SetKey::create(kPassphrase, KdfCost::fastest(), recoveryKey ? recoveryKey : &ignored);
    if (!key)
        qFatal("%s", qPrintable(key.message()));
    return key.value();
}

void compareLoaded(const LoadedClass &got, const ClassContent &want)
{
    QCOMPARE(got.fields, want.fields);
    QCOMPARE(got.sets.size(), want.fields.size());
    for (int i = 0; i < want.fields.size(); ++i) {
        QCOMPARE(got.sets[i].sheet.remarks, want.remarks[i]);
        QCOMPARE(got.sets[i].sheet.roster, want.roster);
    }
}

} // namespace

class TestProtectedClassCore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void sealedClassIsThePlainTwin();
    void refusedOpen_data();
    void refusedOpen();
    void recoveryKeyOpensTheClass();
    void passphraseChangeIsOneUnit();
    void protectionTurnedOnAndOff();
    void fullDiskLeavesTheOldSealedClass();
    void killedSaveLeavesOneWholeSealedClass_data();
    void killedSaveLeavesOneWholeSealedClass();

private:
    // A folder with the class saved protected twice (v1, then v2), its key and 回復キー.
    TempAppFolder protected_;
    SetKey key_;
    QString recoveryKey_;
};

void TestProtectedClassCore::initTestCase()
{
    if (!sealingAvailable())
        QSKIP("this build has no libsodium");
    key_ = newKey(&recoveryKey_);
    QVERIFY(saveProtectedClass(protected_.path(), kClass, threeFields(u"v1"_s), key_).ok());
    QVERIFY(saveProtectedClass(protected_.path(), kClass, threeFields(u"v2"_s), key_).ok());
}

void TestProtectedClassCore::sealedClassIsThePlainTwin()
{
    // The same two saves of the same class in the clear.
    TempAppFolder plain;
    for (const QString &tag : {u"v1"_s, u"v2"_s}) {
        const ClassContent c = threeFields(tag);
        QVERIFY(writeRosterScratch(plain.path(), c.roster).ok());
        QVERIFY(saveClass(plain.path(), kClass, c).ok());
    }
    QMap<QString, QByteArray> twin = snapshot(plain.path());
    twin.remove(u"meibo.txt"_s); // the roster scratch file is no file of the set
    twin.remove(u"ydata.dtt"_s); // the last-save pointer stays beside the sealed file

    const QString sealedPath = protectedClassPath(protected_.path(), kClass);
    const QByteArray sealed = test::readBytes(sealedPath);
    const Result<QByteArray> content = key_.unseal(sealed, SealKind::ClassSet, sealedPath);
    QVERIFY2(content.ok(), qPrintable(content.message()));
    const Result<QList<FileReplacement>> files =
        sealedClassFiles(protected_.path(), content.value());
    QVERIFY(files.ok());
    QMap<QString, QByteArray> inside;
    for (const FileReplacement &f : files.value())
        inside.insert(QDir(protected_.path()).relativeFilePath(f.path), f.bytes);
    QCOMPARE(inside.keys(), twin.keys());
    for (auto it = twin.begin(); it != twin.end(); ++it)
        QVERIFY2(inside.value(it.key()) == it.value(), qPrintable(it.key()));
    QVERIFY(twin.contains(u"4年2組main.al$"_s)); // the backup of the first save is there too

    // On disk: the sealed file, the marker (a fixed text) and the last-save pointer only.
    const QMap<QString, QByteArray> onDisk = snapshot(protected_.path());
    QCOMPARE(onDisk.keys(), (QStringList{u"4年2組.dta"_s, u"syoken/4年2組.kps"_s, u"ydata.dtt"_s}));
    QCOMPARE(onDisk.value(u"4年2組.dta"_s), protectedMarkerBytes());
    QCOMPARE(filesHoldingPlanted(protected_.path()), QStringList());
    QCOMPARE(readMarkerFile(protected_.file(u"4年2組.dta"_s)).value(), kClass);

    const Result<OpenedClass> opened = openProtectedClass(protected_.path(), kClass, kPassphrase);
    QVERIFY2(opened.ok(), qPrintable(opened.message()));
    compareLoaded(opened->loaded, threeFields(u"v2"_s));
    // Loaded again with the key the sheet holds, no passphrase asked; another set's key does
    // not open it.
    const Result<LoadedClass> again = loadProtectedClass(protected_.path(), kClass, key_);
    QVERIFY2(again.ok(), qPrintable(again.message()));
    compareLoaded(again.value(), threeFields(u"v2"_s));
    QCOMPARE(loadProtectedClass(protected_.path(), kClass, newKey()).error().code,
             ErrorCode::WrongPassphrase);
    // The passphrase as the input method may give it, full-width, is the same passphrase.
    QVERIFY(openProtectedClass(protected_.path(), kClass, u"さくら咲く　２０２７　ｓｐｒｉｎｇ"_s)
                .ok());
}

void TestProtectedClassCore::refusedOpen_data()
{
    QTest::addColumn<QString>("file");   // relative to the application folder
    QTest::addColumn<qsizetype>("at");   // the byte changed (bit 0x10 flipped), or -1
    QTest::addColumn<qsizetype>("keep"); // bytes kept of the file, or -1 for all
    QTest::addColumn<QString>("secret");
    QTest::addColumn<ErrorCode>("code");

    const QString sealed = u"syoken/4年2組.kps"_s;
    const qsizetype size = test::readBytes(protected_.file(sealed)).size();
    QTest::newRow("wrong passphrase") << sealed << qsizetype(-1) << qsizetype(-1)
                                      << u"さくら咲く 2027 sprinG"_s << ErrorCode::WrongPassphrase;
    // One bit in every part of the sealed file: the header's magic, kind, cost, salt, the two
    // key wraps, the content nonce, the length, the checksum, then the ciphertext and its tag.
    const QList<std::pair<const char *, qsizetype>> places{{"magic", 2},
                                                           {"kind", 8},
                                                           {"cost", 13},
                                                           {"salt", 30},
                                                           {"passphrase wrap", 80},
                                                           {"recovery wrap", 150},
                                                           {"content nonce", 200},
                                                           {"length", 214},
                                                           {"checksum", 240},
                                                           {"ciphertext", 300},
                                                           {"tag", size - 3}};
    for (const auto &[name, at] : places)
        QTest::newRow(name) << sealed << at << qsizetype(-1) << kPassphrase
                            << ErrorCode::InvalidContent;
    QTest::newRow("marker file") << u"4年2組.dta"_s << qsizetype(3) << qsizetype(-1) << kPassphrase
                                 << ErrorCode::InvalidContent;
    QTest::newRow("cut in the header")
        << sealed << qsizetype(-1) << qsizetype(100) << kPassphrase << ErrorCode::Truncated;
    QTest::newRow("cut in the content")
        << sealed << qsizetype(-1) << size / 2 << kPassphrase << ErrorCode::Truncated;
    QTest::newRow("last byte missing")
        << sealed << qsizetype(-1) << size - 1 << kPassphrase << ErrorCode::Truncated;
    QTest::newRow("empty") << sealed << qsizetype(-1) << qsizetype(0) << kPassphrase
                           << ErrorCode::Truncated;
}

void TestProtectedClassCore::refusedOpen()
{
    QFETCH(QString, file);
    QFETCH(qsizetype, at);
    QFETCH(qsizetype, keep);
    QFETCH(QString, secret);
    QFETCH(ErrorCode, code);

    TempAppFolder app;
    for (const auto &[name, bytes] : snapshot(protected_.path()).asKeyValueRange())
        QVERIFY(app.write(name, bytes));
    QByteArray bytes = app.read(file);
    if (at >= 0)
        bytes[at] = char(bytes[at] ^ 0x10);
    if (keep >= 0)
        bytes.truncate(keep);
    QVERIFY(test::writeBytes(app.file(file), bytes));
    const QMap<QString, QByteArray> before = snapshot(app.path());

    const Result<OpenedClass> opened = openProtectedClass(app.path(), kClass, secret);
    QVERIFY(!opened.ok());
    QCOMPARE(opened.error().code, code);
    const QString msg = opened.message();
    switch (code) {
    case ErrorCode::WrongPassphrase:
        QVERIFY2(msg.startsWith(u"パスワードが違います。"_s), qPrintable(msg));
        break;
    case ErrorCode::Truncated:
        QVERIFY2(msg.contains(u"途中で切れています"_s), qPrintable(msg));
        QVERIFY2(msg.contains(displayPath(app.file(file))) || msg.contains(app.file(file)),
                 qPrintable(msg));
        break;
    default:
        QVERIFY2(msg.contains(u"壊れています"_s), qPrintable(msg));
        QVERIFY2(!msg.contains(u"パスワード"_s), qPrintable(msg));
        QCOMPARE(QDir::cleanPath(opened.error().path), QDir::cleanPath(app.file(file)));
        break;
    }
    QCOMPARE(snapshot(app.path()), before);
}

void TestProtectedClassCore::recoveryKeyOpensTheClass()
{
    QVERIFY2(QRegularExpression(u"^([A-Z2-7]{4}-){7}[A-Z2-7]{4}$"_s).match(recoveryKey_).hasMatch(),
             qPrintable(recoveryKey_));
    // As the teacher may type it back from paper: lower case, full-width, spaces.
    QString typed = recoveryKey_.toLower();
    typed.replace(u'-', u"　"_s);
    typed[0] = QChar(typed[0].unicode() + 0xFEE0); // its full-width form
    for (const QString &form : {recoveryKey_, typed}) {
        const Result<OpenedClass> opened =
            openProtectedClass(protected_.path(), kClass, form, Unlock::RecoveryKey);
        QVERIFY2(opened.ok(), qPrintable(opened.message()));
        compareLoaded(opened->loaded, threeFields(u"v2"_s));
    }
    QString wrong = recoveryKey_;
    wrong[5] = wrong[5] == u'A' ? u'B' : u'A';
    const Result<OpenedClass> refused =
        openProtectedClass(protected_.path(), kClass, wrong, Unlock::RecoveryKey);
    QVERIFY(!refused.ok());
    QCOMPARE(refused.error().code, ErrorCode::WrongPassphrase);
    QVERIFY2(refused.message().startsWith(u"回復キーが違います。"_s),
             qPrintable(refused.message()));
    // The passphrase is no 回復キー, nor the other way round.
    QCOMPARE(openProtectedClass(protected_.path(), kClass, recoveryKey_).error().code,
             ErrorCode::WrongPassphrase);

    // Opened by the 回復キー, the key saves the class again, and the passphrase still opens it.
    TempAppFolder app;
    for (const auto &[name, bytes] : snapshot(protected_.path()).asKeyValueRange())
        QVERIFY(app.write(name, bytes));
    const Result<OpenedClass> recovered =
        openProtectedClass(app.path(), kClass, recoveryKey_, Unlock::RecoveryKey);
    QVERIFY(recovered.ok());
    QVERIFY(saveProtectedClass(app.path(), kClass, threeFields(u"v3"_s), recovered->key).ok());
    const Result<OpenedClass> reopened = openProtectedClass(app.path(), kClass, kPassphrase);
    QVERIFY2(reopened.ok(), qPrintable(reopened.message()));
    compareLoaded(reopened->loaded, threeFields(u"v3"_s));
    QCOMPARE(filesHoldingPlanted(app.path()), QStringList());
}

void TestProtectedClassCore::passphraseChangeIsOneUnit()
{
    TempAppFolder app;
    for (const auto &[name, bytes] : snapshot(protected_.path()).asKeyValueRange())
        QVERIFY(app.write(name, bytes));
    const QString sealedPath = protectedClassPath(app.path(), kClass);
    const QString next = u"新しい合言葉 ２"_s;

    // A change whose write fails leaves the old sealed file: the old passphrase opens it.
    FileSetOptions failing;
    failing.sync = [](native::FileHandle, const QString &) { return EIO; };
    const QMap<QString, QByteArray> before = snapshot(app.path());
    const Result<SetKey> refused =
        changeClassPassphrase(app.path(), kClass, key_, next, KdfCost::fastest(), failing);
    QVERIFY(!refused.ok());
    QCOMPARE(refused.error().code, ErrorCode::WriteFailed);
    QCOMPARE(snapshot(app.path()), before);

    const Result<SetKey> changed =
        changeClassPassphrase(app.path(), kClass, key_, next, KdfCost::fastest());
    QVERIFY2(changed.ok(), qPrintable(changed.message()));
    QCOMPARE(openProtectedClass(app.path(), kClass, kPassphrase).error().code,
             ErrorCode::WrongPassphrase);
    for (const auto &[secret, how] :
         {std::pair{next, Unlock::Passphrase}, std::pair{recoveryKey_, Unlock::RecoveryKey}}) {
        const Result<OpenedClass> opened = openProtectedClass(app.path(), kClass, secret, how);
        QVERIFY2(opened.ok(), qPrintable(opened.message()));
        compareLoaded(opened->loaded, threeFields(u"v2"_s));
    }
    // Nothing else of the folder changed, and no journal or temporary file is left.
    QMap<QString, QByteArray> after = snapshot(app.path());
    QVERIFY(after.value(u"syoken/4年2組.kps"_s) != before.value(u"syoken/4年2組.kps"_s));
    after.remove(u"syoken/4年2組.kps"_s);
    QMap<QString, QByteArray> rest = before;
    rest.remove(u"syoken/4年2組.kps"_s);
    QCOMPARE(after, rest);
    QVERIFY(QFileInfo::exists(sealedPath));
}

void TestProtectedClassCore::protectionTurnedOnAndOff()
{
    TempAppFolder app;
    const ClassContent v1 = threeFields(u"v1"_s);
    QVERIFY(writeRosterScratch(app.path(), v1.roster).ok());
    QVERIFY(saveClass(app.path(), kClass, v1).ok());
    QVERIFY(!isProtectedClass(app.path(), kClass));
    QVERIFY(!filesHoldingPlanted(app.path()).isEmpty());
    // Turned on: every plain file of every field goes in the same step, the field list and
    // the roster scratch file the plain save began with too.
    QVERIFY(app.exists(u"meibo.txt"_s));
    const SetKey key = newKey();
    const ClassContent v2 = threeFields(u"v2"_s);
    QVERIFY(saveProtectedClass(app.path(), kClass, v2, key).ok());
    QVERIFY(isProtectedClass(app.path(), kClass));
    QCOMPARE(filesHoldingPlanted(app.path()), QStringList());
    QCOMPARE(snapshot(app.path()).keys(),
             (QStringList{u"4年2組.dta"_s, u"syoken/4年2組.kps"_s, u"ydata.dtt"_s}));
    const Result<OpenedClass> opened = openProtectedClass(app.path(), kClass, kPassphrase);
    QVERIFY(opened.ok());
    compareLoaded(opened->loaded, v2);
    // The backup is the plain save's class remark file.
    const Result<QByteArray> content = key.unseal(
        test::readBytes(protectedClassPath(app.path(), kClass)), SealKind::ClassSet, QString());
    TempAppFolder twin;
    QVERIFY(writeRosterScratch(twin.path(), v1.roster).ok());
    QVERIFY(saveClass(twin.path(), kClass, v1).ok());
    QVERIFY(content.ok());
    const Result<QList<FileReplacement>> inside = sealedClassFiles(app.path(), content.value());
    QVERIFY(inside.ok());
    bool backupFound = false;
    for (const FileReplacement &f : inside.value()) {
        if (f.path.endsWith(u"4年2組main.al$"_s)) {
            QCOMPARE(f.bytes, twin.read(u"4年2組main.all"_s));
            backupFound = true;
        }
    }
    QVERIFY(backupFound);

    // Turned off: the plain files are back and the sealed file is gone.
    QVERIFY(writeRosterScratch(app.path(), v2.roster).ok());
    QVERIFY(saveUnprotectedClass(app.path(), kClass, v2).ok());
    QVERIFY(!isProtectedClass(app.path(), kClass));
    QVERIFY(!QFileInfo::exists(protectedClassPath(app.path(), kClass)));
    const Result<LoadedClass> loaded = loadClass(app.path(), kClass);
    QVERIFY(loaded.ok());
    compareLoaded(loaded.value(), v2);
}

void TestProtectedClassCore::fullDiskLeavesTheOldSealedClass()
{
    test::FullDisk disk;
    if (!disk.usable())
        QSKIP("no temporary folder");
    QVERIFY(QDir().mkpath(disk.file(u"syoken"_s)));
    QVERIFY(saveProtectedClass(disk.path(), kClass, threeFields(u"v1"_s), key_).ok());
    const QMap<QString, QByteArray> before = snapshot(disk.path());
    // Room for part of the new sealed file only, where the disk is a real one.
    if (disk.isRealFileSystem())
        disk.fillLeaving(4096);
    else
        disk.fill();
    const Result<SavedSet> saved =
        saveProtectedClass(disk.path(), kClass, threeFields(u"v2"_s), key_);
    disk.release();
    QVERIFY(!saved.ok());
    QCOMPARE(saved.error().code, ErrorCode::WriteFailed);
    QCOMPARE(snapshot(disk.path()), before);
    QCOMPARE(filesHoldingPlanted(disk.path()), QStringList());
    const Result<OpenedClass> opened = openProtectedClass(disk.path(), kClass, kPassphrase);
    QVERIFY(opened.ok());
    compareLoaded(opened->loaded, threeFields(u"v1"_s));
}

void TestProtectedClassCore::killedSaveLeavesOneWholeSealedClass_data()
{
    QTest::addColumn<int>("cutAt");
    QTest::newRow("new files durable, no journal yet") << -1;
    QTest::newRow("journal durable, nothing renamed") << 0;
    // The sealed file, the marker, the last-save pointer, then the removals.
    for (int k = 1; k <= 4; ++k)
        QTest::newRow(qPrintable(u"after step %1"_s.arg(k))) << k;
}

void TestProtectedClassCore::killedSaveLeavesOneWholeSealedClass()
{
    QFETCH(int, cutAt);
    TempAppFolder app;
    struct Run {
        bool killed = false;
        int exitCode = -1;
        QByteArray errors;
    };
    auto run = [&](const QString &tag, std::optional<int> cut) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"KOTOPAL_CUT_AT_STEP"_s);
        if (cut)
            env.insert(u"KOTOPAL_CUT_AT_STEP"_s, QString::number(*cut));
        env.insert(u"KOTOPAL_PROTECT_PASSPHRASE"_s, kPassphrase);
        env.insert(u"KOTOPAL_PLANTED"_s, kPlanted);
        p.setProcessEnvironment(env);
        p.start(QString::fromUtf8(KOTOPAL_SAVE_CHILD), {app.path(), kClass, tag});
        p.waitForFinished(-1);
        return Run{p.exitStatus() == QProcess::CrashExit || p.exitCode() == 137, p.exitCode(),
                   p.readAllStandardError()};
    };
    const Run initial = run(u"v1"_s, std::nullopt);
    QVERIFY2(initial.exitCode == 0, initial.errors.constData());
    const Run cut = run(u"v2"_s, cutAt);
    QVERIFY2(cut.killed, cut.errors.constData());
    QCOMPARE(filesHoldingPlanted(app.path()), QStringList());

    // The next start completes a cut switch and removes what a cut write left; the class is
    // then the one save or the other.
    QCOMPARE(completeInterruptedSave(app.path()), std::nullopt);
    removeLeftoverTemporaries(app.path());
    removeLeftoverTemporaries(app.file(u"syoken"_s));
    QCOMPARE(filesHoldingPlanted(app.path()), QStringList());
    const Result<OpenedClass> opened = openProtectedClass(app.path(), kClass, kPassphrase);
    QVERIFY2(opened.ok(), qPrintable(opened.message()));
    const QString first = opened->loaded.sets.value(0).sheet.remarks.value(0);
    const bool isOld = first.contains(u"v1"_s);
    QVERIFY2(isOld || first.contains(u"v2"_s), qPrintable(first));
    QCOMPARE(isOld, cutAt < 0); // once the journal is durable, the new save is completed
    for (const QString &remark : opened->loaded.sets.value(0).sheet.remarks)
        QVERIFY(remark.contains(isOld ? u"v1"_s : u"v2"_s));
    QCOMPARE(snapshot(app.path()).keys(),
             (QStringList{u"4年2組.dta"_s, u"syoken/4年2組.kps"_s, u"ydata.dtt"_s}));
}

QTEST_GUILESS_MAIN(TestProtectedClassCore)
#include "tst_protectedclass_core.moc"
