// Code page 932 conversion, the line reader and writer, atomic writes, the reminder flag and
// the single-instance lock.
#include "platform/core/AppFolder.h"
#include "platform/core/BoundedRead.h"
#include "platform/core/Cp932.h"
#include "platform/core/DisplayPath.h"
#include "platform/core/FileSet.h"
#include "platform/core/InputMethodCheck.h"
#include "platform/core/NativeFile.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/TextFile.h"
#include "platform/core/TextFolding.h"
#include "tests/support/core/FullDisk.h"
#include "tests/support/core/LinuxOnly.h"
#include "tests/support/core/MemorySettings.h"
#include "tests/support/core/TempAppFolder.h"
#include "tests/support/core/UserFolder.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;
using namespace kotopal;
using kotopal::test::readBytes;
using kotopal::test::writeBytes;

class TestPlatformCore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decode_data();
    void decode();
    void controlBytesRoundTrip();
    void encodeReportsWhatCp932CannotHold_data();
    void encodeReportsWhatCp932CannotHold();
    void readLines_data();
    void readLines();
    void errorMessageSaysWhatAndWhy_data();
    void errorMessageSaysWhatAndWhy();
    void readErrorsNameTheFile_data();
    void readErrorsNameTheFile();
    void joinedTextSavesBackByteForByte_data();
    void joinedTextSavesBackByteForByte();
    void lineEndConversion();
    void failedWritesLeaveTheOldFile();
    void appendIsAtomicAndCreates();
    void fullDiskFailsEveryWriter_data();
    void fullDiskFailsEveryWriter();
    void commonReasonsInJapanese();
    void settingsOnAFullDiskKeepTheOldFile();
    void reminderFlag_data();
    void reminderFlag();
    void singleInstance();
    void perThreadTablesOnThreadsThatEnd();
    void appFolderFallsBackToUserFolder();
    void installedCopyFindsSharedData_data();
    void installedCopyFindsSharedData();
    void userFolderIsTheTeachersAlone();
    void teacherFilesAreOfferedWhereAPersonLooks();
    void uimWithoutQtModule_data();
    void uimWithoutQtModule();
    void leftoverTemporaryFilesAreRemoved_data();
    void leftoverTemporaryFilesAreRemoved();
    void aWriteInProgressIsNoLeftover();
    void linksAreRefusedUnlessChosen_data();
    void linksAreRefusedUnlessChosen();
    void specialFilesAreNotReadOrAppendedTo_data();
    void specialFilesAreNotReadOrAppendedTo();
    void earlierUserFolderCarriedOverOnce_data();
    void earlierUserFolderCarriedOverOnce();
};

void TestPlatformCore::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("invalid");
    // 0x5C and 0x7E must not turn into the yen sign and the overline, as they do in some Shift_JIS
    // tables.
    QTest::newRow("ascii backslash and tilde stay ascii") << QByteArray("a\\~") << u"a\\~"_s << 0;
    QTest::newRow("kanji") << QByteArray("\x8a\xbf\x8e\x9a") << u"漢字"_s << 0;
    QTest::newRow("NEC row 13 circled one") << QByteArray("\x87\x40") << u"①"_s << 0;
    QTest::newRow("IBM extension kanji") << QByteArray("\xfb\xfc") << u"髙"_s << 0;
    QTest::newRow("NEC-selected IBM kanji") << QByteArray("\xed\x40") << u"纊"_s << 0;
    // Other Shift_JIS tables give U+301C for these bytes. The encoder's wave dash row depends on
    // this choice.
    QTest::newRow("wave dash as Windows has it") << QByteArray("\x81\x60") << u"\uFF5E"_s << 0;
    QTest::newRow("half-width katakana") << QByteArray("\xb1") << u"ｱ"_s << 0;
    // 0x82 needs a second byte. At the end of the input it becomes one U+FFFD and counts as one
    // invalid sequence, and the "a" before it is kept.
    QTest::newRow("lone lead byte at end") << QByteArray("a\x82") << u"a\uFFFD"_s << 1;
    // The bad byte alone is replaced. The z after it must not be swallowed as if it were a trail
    // byte.
    QTest::newRow("undefined lead byte") << QByteArray("\xa0z") << u"\uFFFDz"_s << 1;
}

void TestPlatformCore::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(int, invalid);
    const Cp932Decoded d = decodeCp932(bytes);
    QCOMPARE(d.text, text);
    QCOMPARE(d.invalidSequences, qsizetype(invalid));
}

void TestPlatformCore::controlBytesRoundTrip()
{
    // Windows maps every byte below 0x80 to the same code point; ICU swaps three of them.
    QByteArray bytes;
    // Builds the 128 bytes 0x00 to 0x7F, NUL among them, so neither direction may treat the data
    // as a zero-terminated string.
    for (int b = 0; b < 0x80; ++b)
        bytes.append(char(b));
    const Cp932Decoded d = decodeCp932(bytes);
    QCOMPARE(d.text.size(), 0x80);
    for (int b = 0; b < 0x80; ++b)
        QCOMPARE(int(d.text.at(b).unicode()), b);
    // Encoding is checked apart from decoding: a swap made in both directions would cancel out
    // here, but the loop above would already have caught it.
    const Cp932Encoded e = encodeCp932(d.text);
    QCOMPARE(e.bytes, bytes);
    QVERIFY(e.unmappable.isEmpty());
}

void TestPlatformCore::encodeReportsWhatCp932CannotHold_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // Code points rather than UTF-16 units, so a character outside the BMP is one entry. A
    // repeated character is listed once, where it first occurs.
    QTest::addColumn<QList<char32_t>>("unmappable");
    QTest::newRow("all representable")
        << u"よくできました①"_s
        << QByteArray("\x82\xe6\x82\xad\x82\xc5\x82\xab\x82\xdc\x82\xb5\x82\xbd\x87\x40")
        << QList<char32_t>{};
    // The text has three characters that cannot be held, so three question marks are written, one
    // per character and not one per surrogate. The list has two entries because the emoji occurs
    // twice.
    QTest::newRow("emoji and surrogate-pair kanji")
        << u"a😀𠮷b😀"_s << QByteArray("a??b?") << QList<char32_t>{0x1F600, 0x20BB7};
    // These are invisible characters. Each must still leave a question mark and be reported, or
    // text would get shorter without a word.
    QTest::newRow("characters ICU drops silently")
        << u"a\u200Bb\uFEFFc\u00ADd\uFE0Fe"_s << QByteArray("a?b?c?d?e")
        << QList<char32_t>{0x200B, 0xFEFF, 0x00AD, 0xFE0F};
    QTest::newRow("listed in the order the text has them")
        << u"\uFE0Fx😀\u200B"_s << QByteArray("?x??") << QList<char32_t>{0xFE0F, 0x1F600, 0x200B};
    // Getting bytes is not enough to count as representable: 0x87 0x82 reads back as a different
    // character, so U+F86F is reported although no question mark is written.
    QTest::newRow("private-use fallback is no silent change")
        << u"\uF86F"_s << QByteArray("\x87\x82") << QList<char32_t>{0xF86F};
    // Counterpart of the row above: a private-use character that has its own place in the code
    // page is not reported.
    QTest::newRow("user-defined area round-trips")
        << u"\uE000"_s << QByteArray("\xf0\x40") << QList<char32_t>{};
    // 0x81 0x60 decodes to U+FF5E, not U+301C, so the saved text would differ from what was typed.
    // The look-alike bytes are written and the characters are reported all the same.
    QTest::newRow("wave dash and minus get Windows' look-alikes")
        << u"\u301C\u2212"_s << QByteArray("\x81\x60\x81\x7c") << QList<char32_t>{0x301C, 0x2212};
}

void TestPlatformCore::encodeReportsWhatCp932CannotHold()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(QList<char32_t>, unmappable);
    const Cp932Encoded e = encodeCp932(text);
    QCOMPARE(e.bytes, bytes);
    QCOMPARE(e.unmappable, unmappable);
    // The check without encoding must give the same list in the same order as the encoder, so that
    // a warning shown beforehand matches what a save does.
    QCOMPARE(cp932Unmappable(text), unmappable);
    // The guard keeps [0] off an empty list. Building the string from one UCS-4 value yields the
    // whole surrogate pair for an emoji.
    if (!unmappable.isEmpty())
        QVERIFY(describeCharacters(unmappable).contains(QString::fromUcs4(&unmappable[0], 1)));
}

void TestPlatformCore::readLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("lastEnded");
    // No bytes means no lines at all, not one empty line, and nothing is left unfinished, so
    // lastEnded is true.
    QTest::newRow("empty file") << QByteArray() << QStringList{} << true;
    QTest::newRow("CR LF lines") << QByteArray("a\r\nb\r\n") << QStringList{u"a"_s, u"b"_s} << true;
    QTest::newRow("last line without end")
        << QByteArray("a\r\nb") << QStringList{u"a"_s, u"b"_s} << false;
    QTest::newRow("lone CR ends a line")
        << QByteArray("a\rb\r\n") << QStringList{u"a"_s, u"b"_s} << true;
    // Only CR or CR LF ends a line. The LF here stays inside the text, giving one line of three
    // characters.
    QTest::newRow("lone LF stays in the line")
        << QByteArray("a\nb\r\n") << QStringList{u"a\nb"_s} << true;
    // Three line ends give exactly three lines: the last CR LF does not open a fourth, empty one.
    QTest::newRow("empty lines kept")
        << QByteArray("\r\n\r\nx\r\n") << QStringList{u""_s, u""_s, u"x"_s} << true;
    QTest::newRow("Japanese") << QByteArray("\x8d\x91\x8c\xea\r\n") << QStringList{u"国語"_s}
                              << true;
}

void TestPlatformCore::readLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(bool, lastEnded);
    test::TempAppFolder folder;
    QVERIFY(folder.write(u"f.txt"_s, bytes));
    // The namespace is spelled out because the slot of the same name hides the free function
    // inside this class.
    const Result<TextLines> r = kotopal::readLines(folder.file(u"f.txt"_s));
    QVERIFY(r.ok());
    QCOMPARE(r->lines, lines);
    QCOMPARE(r->lastLineEnded, lastEnded);
}

// The whole message a teacher reads: what failed on which file, the reason on its own line,
// and after a failed write that the old file is still there.
void TestPlatformCore::errorMessageSaysWhatAndWhy_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("message");
    QTest::newRow("write failed")
        << int(ErrorCode::WriteFailed) << QString()
        << u"ファイル「/先生/所見.txt」に書き込めませんでした。\n元のファイルは変更されていません。"_s;
    QTest::newRow("read failed") << int(ErrorCode::ReadFailed) << QString()
                                 << u"ファイル「/先生/所見.txt」を読み込めませんでした。"_s;
    QTest::newRow("a link, with its reason")
        << int(ErrorCode::SymbolicLink) << u"フォルダー「/先生」がリンクです。"_s
        << u"ファイル「/先生/所見.txt」はシンボリックリンクのため、書き込みませんでした。\n理由: フォルダー「/先生」がリンクです。"_s;
    QTest::newRow("wrong password")
        << int(ErrorCode::WrongPassphrase) << QString() << u"パスワードが違います。"_s;
    QTest::newRow("wrong password, said otherwise")
        << int(ErrorCode::WrongPassphrase) << u"合言葉が違います。"_s << u"合言葉が違います。"_s;
}

void TestPlatformCore::errorMessageSaysWhatAndWhy()
{
    QFETCH(int, code);
    QFETCH(QString, reason);
    QFETCH(QString, message);
    QCOMPARE(errorMessage(Error{ErrorCode(code), u"/先生/所見.txt"_s, reason}), message);
}

void TestPlatformCore::readErrorsNameTheFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    QTest::newRow("no such file") << u"missing.txt"_s << int(ErrorCode::NotFound);
    QTest::newRow("a folder") << u"folder"_s << int(ErrorCode::NotRegularFile);
}

void TestPlatformCore::readErrorsNameTheFile()
{
    QFETCH(QString, name);
    QFETCH(int, code);
    test::TempAppFolder folder;
    QVERIFY(QDir(folder.path()).mkdir(u"folder"_s));
    const QString path = folder.file(name);
    const Result<TextLines> lines = kotopal::readLines(path);
    QVERIFY(!lines.ok());
    QCOMPARE(int(lines.error().code), code);
    QCOMPARE(lines.error().path, path);
    QVERIFY(!lines.error().reason.isEmpty());
    QVERIFY(lines.message().contains(displayPath(path)));
    QVERIFY(lines.message().contains(u"読み込めませんでした"_s));
    // The joined reader reports the same error.
    const Result<JoinedText> joined = readJoinedText(path);
    QVERIFY(!joined.ok());
    QCOMPARE(joined.error().code, lines.error().code);
    QCOMPARE(joined.message(), lines.message());
}

void TestPlatformCore::joinedTextSavesBackByteForByte_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("written by the program")
        << QByteArray("\x8d\x91\r\n\r\nb\r\n") << QByteArray("\x8d\x91\r\n\r\nb\r\n");
    QTest::newRow("last line gains its CR LF") << QByteArray("a\r\nb") << QByteArray("a\r\nb\r\n");
    QTest::newRow("lone CR becomes CR LF") << QByteArray("a\rb\r\n") << QByteArray("a\r\nb\r\n");
    // The one case where saving an untouched file adds a line. The second round in the test proves
    // that it stays at two bytes and does not grow with each save.
    QTest::newRow("empty file becomes CR LF") << QByteArray() << QByteArray("\r\n");
}

void TestPlatformCore::joinedTextSavesBackByteForByte()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    test::TempAppFolder folder;
    QVERIFY(folder.write(u"x.dat"_s, before));
    const Result<JoinedText> t = readJoinedText(folder.file(u"x.dat"_s));
    QVERIFY(t.ok());
    // Through the widget form and back, as a screen does.
    const QString widget = toWidgetText(t->text);
    // Writes over the file just read, so the next read sees what the save produced and not the
    // original bytes.
    QVERIFY(writeCp932Text(folder.file(u"x.dat"_s), toFileText(widget)).ok());
    QCOMPARE(folder.read(u"x.dat"_s), after);
    // A second load and save changes nothing any more.
    const Result<JoinedText> again = readJoinedText(folder.file(u"x.dat"_s));
    QVERIFY(again.ok());
    // This round skips the widget form, so the joined text itself must also be in a shape that can
    // be written as it is.
    QVERIFY(writeCp932Text(folder.file(u"x.dat"_s), again->text).ok());
    QCOMPARE(folder.read(u"x.dat"_s), after);
}

void TestPlatformCore::lineEndConversion()
{
    // CR LF must become one LF, not two, while a lone CR and a lone LF each count as one line end.
    QCOMPARE(toWidgetText(u"a\r\nb\rc\nd"_s), u"a\nb\nc\nd"_s);
    QCOMPARE(toFileText(u"a\nb\n"_s), u"a\r\nb\r\n"_s);
    QCOMPARE(toFileText(toWidgetText(u"x\r\n\r\ny"_s)), u"x\r\n\r\ny"_s);
}

void TestPlatformCore::failedWritesLeaveTheOldFile()
{
    test::TempAppFolder folder;
    QVERIFY(folder.write(u"keep.txt"_s, "old"));
    const QString keep = folder.file(u"keep.txt"_s);

    QFile::setPermissions(keep, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    Result<> r = writeFileAtomically(keep, "new");
    QVERIFY(!r.ok());
    QCOMPARE(r.error().code, ErrorCode::WriteFailed);
    QCOMPARE(r.error().path, keep);
    QVERIFY(!r.error().reason.isEmpty());
    QCOMPARE(r.message(), writeFailedMessage(keep, r.error().reason));
    QCOMPARE(folder.read(u"keep.txt"_s), QByteArray("old"));
    QFile::setPermissions(keep, QFile::ReadOwner | QFile::WriteOwner);

    r = writeFileAtomically(folder.file(u"no-such-folder/a.txt"_s), "x");
    QVERIFY(!r.ok());
    QVERIFY(!folder.exists(u"no-such-folder/a.txt"_s));

    KOTOPAL_LINUX_ONLY("Windows ignores a folder's read-only attribute: it can still be written");
    QDir(folder.path()).mkdir(u"locked"_s);
    QVERIFY(folder.write(u"locked/a.txt"_s, "old"));
    QFile::setPermissions(folder.file(u"locked"_s), QFile::ReadOwner | QFile::ExeOwner);
    r = writeFileAtomically(folder.file(u"locked/a.txt"_s), "new");
    QFile::setPermissions(folder.file(u"locked"_s),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!r.ok());
    QCOMPARE(folder.read(u"locked/a.txt"_s), QByteArray("old"));

    const QString msg = writeFailedMessage(keep, r.error().reason);
    QVERIFY(msg.contains(keep));
    QVERIFY(msg.contains(u"書き込めませんでした"_s));

    // A successful replace keeps no temporary file behind.
    QVERIFY(writeFileAtomically(keep, "new").ok());
    QCOMPARE(folder.read(u"keep.txt"_s), QByteArray("new"));
    const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left, QStringList{u"keep.txt"_s});
}

void TestPlatformCore::appendIsAtomicAndCreates()
{
    test::TempAppFolder folder;
    const QString f = folder.file(u"out.txt"_s);
    // The file does not exist yet: the first append creates it and the second must keep the first
    // line.
    QVERIFY(appendFileAtomically(f, "one\r\n").ok());
    QVERIFY(appendFileAtomically(f, "two\r\n").ok());
    QCOMPARE(folder.read(u"out.txt"_s), QByteArray("one\r\ntwo\r\n"));
    // Creating applies to the file only, not to its folder, and the error names the final file
    // rather than a temporary one.
    const QString missing = folder.file(u"missing/out.txt"_s);
    const Result<> r = appendFileAtomically(missing, "x");
    QVERIFY(!r.ok());
    QCOMPARE(r.error().code, ErrorCode::WriteFailed);
    QCOMPARE(r.error().path, missing);
}

void TestPlatformCore::fullDiskFailsEveryWriter_data()
{
    // Matches the switch in the test: 0 replaces, 1 appends, and any other value writes code page
    // 932 text.
    QTest::addColumn<int>("writer");
    QTest::addColumn<qint64>("left");
    QTest::newRow("replace") << 0 << qint64(0);
    QTest::newRow("append") << 1 << qint64(0);
    QTest::newRow("code page 932 text") << 2 << qint64(0);
    // The disk fills during the write: part of it is taken first.
    QTest::newRow("replace, 4 KiB left") << 0 << qint64(4096);
    QTest::newRow("code page 932 text, 4 KiB left") << 2 << qint64(4096);
}

// On a full disk the write must fail and the old file stay whole: a buffered write that
// only fails on the final flush must not be renamed over the old file.
void TestPlatformCore::fullDiskFailsEveryWriter()
{
    QFETCH(int, writer);
    QFETCH(qint64, left);
    test::FullDisk disk;
    if (!disk.usable())
        QSKIP("no temporary folder");
    if (left > 0 && !disk.isRealFileSystem())
        QSKIP("a disk that fills during a write needs the real file system (root)");
    const QString path = disk.file(u"main.all"_s);
    const QByteArray old = QByteArray(3000, 'a') + "\r\n";
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(old), old.size());
    }
    disk.fillLeaving(left);
    const QString text = QString(8000, u'所');
    Result<> r;
    switch (writer) {
    case 0: r = writeFileAtomically(path, text.toUtf8()); break;
    case 1: r = appendFileAtomically(path, text.toUtf8()); break;
    default: r = writeCp932Text(path, text); break;
    }
    disk.release();
    QVERIFY(!r.ok());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), old);
    const QString msg = r.message();
    QCOMPARE(msg, writeFailedMessage(path, r.error().reason));
    QVERIFY(msg.contains(displayPath(path)));
    if (disk.isRealFileSystem())
        QVERIFY2(msg.contains(u"ディスクの空き容量が足りません"_s), qPrintable(msg));
    // No temporary file is left on the disk.
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"main.all"_s});
}

void TestPlatformCore::commonReasonsInJapanese()
{
    test::TempAppFolder folder;
    // Opening a file below a missing folder yields a genuine system error text, so the translation
    // is tested against what Qt really reports.
    QFile missing(folder.file(u"no-such-folder/a.txt"_s));
    QVERIFY(!missing.open(QIODevice::ReadOnly));
    const QString msg = readFailedMessage(missing.fileName(), missing.errorString());
    QVERIFY2(msg.contains(u"ファイルまたはフォルダーが見つかりません"_s), qPrintable(msg));
    // A reason the program already says in Japanese, or one it does not know, stays as it is.
    QVERIFY(writeFailedMessage(u"a"_s, u"ファイルは読み取り専用です。"_s)
                .contains(u"ファイルは読み取り専用です。"_s));
    // An unknown reason must reach the user unchanged rather than be replaced or dropped.
    QVERIFY(writeFailedMessage(u"a"_s, u"Something odd"_s).contains(u"Something odd"_s));
}

// A settings value the disk has no room for fails, and the settings file stays as it was
// (QSettings alone reported success and left the file cut at its buffer's size).
void TestPlatformCore::settingsOnAFullDiskKeepTheOldFile()
{
    test::FullDisk disk;
    if (!disk.usable())
        QSKIP("no temporary folder");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(disk.path()));
    // Windows keeps the settings in the roaming profile.
    const QByteArray oldAppData = qgetenv("APPDATA");
    qputenv("APPDATA", QDir::toNativeSeparators(disk.path()).toUtf8());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, disk.path());
    QSettingsStore store;
    const QString app = u"Kotopal"_s, section = u"export"_s;
    QVERIFY(store.setValue(app, section, u"folder"_s, u"/home/先生/所見"_s));
    QVERIFY(store.setValue(app, section, u"format"_s, u"csv"_s));
    const QString file = QSettingsStore::fileOf(app);
    QVERIFY(file.startsWith(disk.path()));
    // The very file QSettings itself would use.
    QCOMPARE(QSettings(QSettings::IniFormat, QSettings::UserScope, u"Kotopal"_s, app).fileName(),
             file);
    const QByteArray old = readBytes(file);
    QVERIFY(old.contains("csv"));

    const QString large(60000, u'所');
    if (disk.isRealFileSystem())
        disk.fillLeaving(12 * 1024);
    else
        disk.fill();
    QVERIFY(!store.setValue(app, section, u"note"_s, large));
    disk.release();
    QCOMPARE(readBytes(file), old);
    QCOMPARE(store.value(app, section, u"format"_s), std::optional<QString>(u"csv"_s));
    QCOMPARE(store.value(app, section, u"note"_s), std::nullopt);
    QCOMPARE(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QFileInfo(file).fileName()});

    // With room again, the value is kept whole beside the others.
    QVERIFY(store.setValue(app, section, u"note"_s, large));
    QCOMPARE(store.value(app, section, u"note"_s), std::optional<QString>(large));
    QCOMPARE(store.value(app, section, u"folder"_s), std::optional<QString>(u"/home/先生/所見"_s));

#ifndef Q_OS_WIN
    // A pipe in the file's place is not opened (QSettings would wait for a writer for good).
    QVERIFY(QFile::remove(file));
    QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    QCOMPARE(store.value(app, section, u"folder"_s), std::nullopt);
    QVERIFY(!store.setValue(app, section, u"folder"_s, u"x"_s));
#endif
    if (oldConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
    if (oldAppData.isEmpty())
        qunsetenv("APPDATA");
    else
        qputenv("APPDATA", oldAppData);
}

void TestPlatformCore::reminderFlag_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("read");
    QTest::newRow("missing") << QString() << 0;
    QTest::newRow("zero") << u"0"_s << 0;
    QTest::newRow("one") << u"1"_s << 1;
    QTest::newRow("not a number") << u"abc"_s << 0;
    QTest::newRow("empty") << u""_s << 0;
}

void TestPlatformCore::reminderFlag()
{
    QFETCH(QString, stored);
    QFETCH(int, read);
    test::MemorySettings s;
    // A null string in the table means that the key is never set, which is how the "missing" row
    // differs from a stored value.
    if (!stored.isNull())
        s.setValue(u"Sazanami"_s, u"startup"_s, u"zdata"_s, stored);
    QCOMPARE(readReminderFlag(s), read);
    // Runs for each row, so the write must replace unreadable text such as "abc" as well as fill
    // in a missing key. The flag is stored as text.
    writeReminderFlag(s, 1);
    QCOMPARE(s.reminder(), std::optional<QString>(u"1"_s));
}

void TestPlatformCore::singleInstance()
{
    QTemporaryDir dir;
    const QString lock = dir.filePath(u"k.lock"_s);
    SingleInstance first(lock);
    QVERIFY(first.acquire());
    SingleInstance second(lock);
    QVERIFY(!second.acquire());

    // A lock left by a copy that crashed names a process that no longer runs, on this
    // machine as QLockFile names it (Windows: the computer name, not the host name).
    qint64 pid = 0;
    QString host;
    QString app;
    QLockFile probe(dir.filePath(u"probe.lock"_s));
    QVERIFY(probe.tryLock(0));
    QVERIFY(probe.getLockInfo(&pid, &host, &app));
    const QString stale = dir.filePath(u"stale.lock"_s);
    {
        QFile f(stale);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("999999\n" + app.toUtf8() + '\n' + host.toUtf8() + '\n');
    }
    SingleInstance after(stale);
    QVERIFY(after.acquire());
}

// The code page check and the folding keep tables per thread, and the export and the search
// use them on threads that end. Each thread's tables must go with its thread and nothing
// else: with MinGW a thread_local table was destroyed after its thread's storage was freed,
// which corrupted the heap (the program then hung or crashed at a later allocation).
void TestPlatformCore::perThreadTablesOnThreadsThatEnd()
{
    FoldOptions kana;
    kana.kana = true;
    for (int round = 0; round < 40; ++round) {
        bool holds = true;
        bool holdsNot = false;
        QString folded;
        std::unique_ptr<QThread> thread(QThread::create([&] {
            holds = cp932Holds(U'～');
            holdsNot = cp932Holds(U'😀');
            folded = TextFolder::forThisThread().fold(u"カタカナ"_s, kana);
        }));
        thread->start();
        QVERIFY(thread->wait(10000));
        QVERIFY(holds);
        QVERIFY(!holdsNot);
        QCOMPARE(folded, u"かたかな"_s);
        // The main thread's allocations after each thread has ended meet what it freed.
        QStringList after(200, QString(300, u'所'));
        QCOMPARE(after.size(), 200);
    }
}

void TestPlatformCore::appFolderFallsBackToUserFolder()
{
    QTemporaryDir home;
    test::pointUserFolderAt(home.path());
    QTemporaryDir program;
    QDir(program.path()).mkpath(u"Data"_s);
    QFile f(program.filePath(u"Data/x11.dat"_s));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("example\r\n");
    f.close();

    QCOMPARE(resolveAppFolder(program.path()), QDir::cleanPath(program.path()));
    QVERIFY(QFileInfo(program.filePath(u"syoken"_s)).isDir());

    // Installed read-only: the per-user folder, seeded with the examples, takes its place.
    KOTOPAL_LINUX_ONLY("Windows ignores a folder's read-only attribute; its installed copy is "
                       "known by the installer's mark");
    QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::ExeOwner);
    const QString user = resolveAppFolder(program.path());
    QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(user, test::userFolderIn(home.path()));
    QFile seeded(user + u"/Data/x11.dat"_s);
    QVERIFY(seeded.open(QIODevice::ReadOnly));
    QCOMPARE(seeded.readAll(), QByteArray("example\r\n"));
    QVERIFY(QFileInfo(user + u"/syoken"_s).isDir());
}

void TestPlatformCore::installedCopyFindsSharedData_data()
{
    QTest::addColumn<bool>("binWritable");
    // A prefix in the home folder, or an install run as root: bin/ can be written.
    QTest::newRow("bin writable") << true;
    QTest::newRow("bin read-only") << false;
}

// An installed copy: <prefix>/bin/Kotopal with the library in <prefix>/share. Whether bin/ can
// be written, the teacher's files go to the per-user folder, seeded from share/.
void TestPlatformCore::installedCopyFindsSharedData()
{
    QFETCH(bool, binWritable);
    QTemporaryDir home;
    test::pointUserFolderAt(home.path());
    QTemporaryDir prefix;
    QVERIFY(writeBytes(prefix.filePath(u"share/kotopal/Data/x11.dat"_s), "shared\r\n"));
    QVERIFY(QDir(prefix.path()).mkpath(u"bin"_s));
    const QString bin = prefix.filePath(u"bin"_s);
    QCOMPARE(deliveredDataFolder(bin), QDir::cleanPath(prefix.filePath(u"share/kotopal/Data"_s)));
    QVERIFY(isInstalledCopy(bin));

    if (!binWritable)
        QFile::setPermissions(bin, QFile::ReadOwner | QFile::ExeOwner);
    const QString user = resolveAppFolder(bin);
    QFile::setPermissions(bin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(user, test::userFolderIn(home.path()));
    QCOMPARE(readBytes(user + u"/Data/x11.dat"_s), QByteArray("shared\r\n"));
    QVERIFY(QFileInfo(user + u"/syoken"_s).isDir());
    QCOMPARE(QDir(bin).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());

    // A copy with its library beside it stays portable, even with a share/ folder near.
    QVERIFY(writeBytes(bin + u"/Data/x11.dat"_s, "beside\r\n"));
    QVERIFY(!isInstalledCopy(bin));
    QCOMPARE(resolveAppFolder(bin), QDir::cleanPath(bin));
}

#ifndef Q_OS_WIN
namespace {
int modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}
} // namespace
#endif

// The per-user folder holds pupils' names and remarks: under the usual umask 022 its folders are
// 0700 and every file the program writes there 0600; an existing folder others could read is
// tightened. A portable folder keeps what the umask gives.
void TestPlatformCore::userFolderIsTheTeachersAlone()
{
#ifdef Q_OS_WIN
    QSKIP("POSIX permission bits; the profile folder is private on Windows");
#else
    const mode_t savedMask = ::umask(022);
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    QTemporaryDir prefix;
    QVERIFY(writeBytes(prefix.filePath(u"share/kotopal/Data/x11.dat"_s), "shared\r\n"));
    QVERIFY(writeBytes(prefix.filePath(u"share/kotopal/Data/extra/外国語.dat"_s), "extra\r\n"));
    QVERIFY(writeBytes(prefix.filePath(u"share/kotopal/wording.txt"_s), "a\tb\n"));
    QVERIFY(QDir(prefix.path()).mkpath(u"bin"_s));
    // An earlier start (or another program) left the folder and a file readable by others.
    const QString user = userAppFolder();
    QVERIFY(writeBytes(user + u"/recovery.json"_s, "{}"));
    QVERIFY(::chmod(QFile::encodeName(user).constData(), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(user + u"/recovery.json"_s).constData(), 0644) == 0);

    QCOMPARE(resolveAppFolder(prefix.filePath(u"bin"_s)), user);
    for (const QString &folder : {u""_s, u"/syoken"_s, u"/Data"_s, u"/Data/extra"_s})
        QCOMPARE(modeOf(user + folder), 0700);
    for (const QString &file : {u"/Data/x11.dat"_s, u"/Data/extra/外国語.dat"_s, u"/wording.txt"_s})
        QCOMPARE(modeOf(user + file), 0600);

    QVERIFY(writeFileAtomically(user + u"/recovery.json"_s, "{\"x\":1}").ok());
    QCOMPARE(modeOf(user + u"/recovery.json"_s), 0600);
    FileSetOptions journal;
    journal.journalFolder = user;
    QVERIFY(
        replaceFiles({{user + u"/syoken/A0.txt"_s, "a"}, {user + u"/A.dta"_s, "A"}}, journal).ok());
    QCOMPARE(modeOf(user + u"/syoken/A0.txt"_s), 0600);
    QCOMPARE(modeOf(user + u"/A.dta"_s), 0600);

    // A portable folder: the umask the program started with decides, as for any program (the
    // usual 022 or 002 let others read).
    test::TempAppFolder portable;
    QVERIFY(::chmod(QFile::encodeName(portable.path()).constData(), 0755) == 0);
    QVERIFY(writeFileAtomically(portable.file(u"A.dta"_s), "A").ok());
    QCOMPARE(modeOf(portable.file(u"A.dta"_s)) & 0744, 0644);
    ::umask(savedMask);
#endif
}

void TestPlatformCore::teacherFilesAreOfferedWhereAPersonLooks()
{
    KOTOPAL_LINUX_ONLY("Windows finds the documents folder through the shell, not through HOME");
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(u".local/share"_s).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(u".config"_s).toUtf8());
    // The hidden per-user folder of an installed copy: the documents folder instead.
    QCOMPARE(teacherFilesFolder(userAppFolder()), home.filePath(u"Documents"_s));
    QVERIFY(QFileInfo(home.filePath(u"Documents"_s)).isDir());
    // A program folder the teacher chose (a build, a copy on a stick): that folder itself.
    QCOMPARE(teacherFilesFolder(home.filePath(u"Kotopal"_s)), home.filePath(u"Kotopal"_s));
    qputenv("HOME", oldHome);
}

void TestPlatformCore::leftoverTemporaryFilesAreRemoved_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("atStart"); // else by a write into that folder
    for (const QString &folder : {u""_s, u"syoken"_s, u"Data"_s, u"Data/extra"_s}) {
        const QString shown = folder.isEmpty() ? u"application folder"_s : folder;
        QTest::addRow("%s, at the start", qPrintable(shown)) << folder << true;
        QTest::addRow("%s, before a write", qPrintable(shown)) << folder << false;
    }
}

// A write cut by a crash leaves its temporary file; the next start, and the next write into
// that folder, remove the program's own (and only those).
void TestPlatformCore::leftoverTemporaryFilesAreRemoved()
{
    QFETCH(QString, folder);
    QFETCH(bool, atStart);
    test::TempAppFolder app;
    const QString dir = folder.isEmpty() ? app.path() : app.file(folder);
    QVERIFY(QDir().mkpath(dir));
    const QStringList ours{u".kotopal-Ab12Cd"_s, u".kotopal-000000"_s};
    const QStringList others{u".kotopal-toolong7"_s, u"x.kotopal-Ab12Cd"_s, u"teacher.txt"_s,
                             u".kotopal-ab_12c"_s};
    for (const QString &name : ours + others)
        QVERIFY(writeBytes(dir + u'/' + name, "remarks of a pupil"));
    if (atStart)
        tidyAppFolder(app.path());
    else
        QVERIFY(writeFileAtomically(dir + u"/z41.dat"_s, "new").ok());
    for (const QString &name : ours)
        QVERIFY2(!QFileInfo::exists(dir + u'/' + name), qPrintable(name));
    for (const QString &name : others)
        QCOMPARE(readBytes(dir + u'/' + name), QByteArray("remarks of a pupil"));
}

// The leftovers are removed before a write, and a write may run on another thread: a file that
// is being written now is not a leftover.
void TestPlatformCore::aWriteInProgressIsNoLeftover()
{
    test::TempAppFolder app;
    const QString target = app.file(u"export.csv"_s);
    int removed = -1;
    FileSetOptions options;
    options.sync = [&](native::FileHandle fd, const QString &) {
        removed = removeLeftoverTemporaries(app.path());
        return native::syncData(fd);
    };
    QVERIFY(replaceFiles({{target, "a,b\r\n"}}, options).ok());
    QCOMPARE(removed, 0);
    QCOMPARE(readBytes(target), QByteArray("a,b\r\n"));
}

void TestPlatformCore::linksAreRefusedUnlessChosen_data()
{
    QTest::addColumn<QString>("link"); // relative to the application folder
    QTest::addColumn<bool>("dangling");
    QTest::addColumn<bool>("chosen"); // chosen by the teacher in a save dialog
    QTest::newRow("recovery file") << u"recovery.json"_s << false << false;
    QTest::newRow("save box") << u"Data/z41.dat"_s << false << false;
    QTest::newRow("save box, dangling") << u"Data/z41.dat"_s << true << false;
    QTest::newRow("stock export") << u"所見ストック.txt"_s << false << false;
    QTest::newRow("chosen export") << u"所見.csv"_s << false << true;
    QTest::newRow("chosen export, dangling") << u"所見.csv"_s << true << true;
}

// A program file that is a link is refused, naming the file, and what the link leads to is
// left alone; a file the teacher chose may be a link, and the file it leads to is replaced.
void TestPlatformCore::linksAreRefusedUnlessChosen()
{
#ifdef Q_OS_WIN
    QSKIP("QFile::link makes shortcuts (.lnk), not links, on Windows");
#else
    QFETCH(QString, link);
    QFETCH(bool, dangling);
    QFETCH(bool, chosen);
    test::TempAppFolder app;
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(u"outside.txt"_s);
    if (!dangling)
        QVERIFY(writeBytes(outside, "outside"));
    const QString path = app.file(link);
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QVERIFY(QFile::link(outside, path));

    const Result<> w = writeFileAtomically(
        path, "new", chosen ? WriteTarget::ChosenFile : WriteTarget::ProgramFile);
    const Result<> a = appendFileAtomically(
        path, "+", chosen ? WriteTarget::ChosenFile : WriteTarget::ProgramFile);
    QVERIFY(native::isLink(path));
    if (chosen) {
        QVERIFY(w.ok());
        QVERIFY(a.ok());
        QCOMPARE(readBytes(outside), QByteArray("new+"));
        return;
    }
    for (const Result<> &r : {w, a}) {
        QVERIFY(!r.ok());
        QCOMPARE(r.error().code, ErrorCode::SymbolicLink);
        QVERIFY2(r.message().contains(displayPath(path)), qPrintable(r.message()));
    }
    QCOMPARE(readBytes(outside), dangling ? QByteArray("<missing>") : QByteArray("outside"));
#endif
}

void TestPlatformCore::specialFilesAreNotReadOrAppendedTo_data()
{
    QTest::addColumn<QString>("special");
    QTest::newRow("FIFO") << u"fifo"_s;
    QTest::newRow("link to /dev/zero") << u"/dev/zero"_s;
    QTest::newRow("folder") << u"folder"_s;
}

// A pipe would block the reader for good and /dev/zero never ends: neither is opened for a
// whole read, nor appended to; the read says what the file is.
void TestPlatformCore::specialFilesAreNotReadOrAppendedTo()
{
#ifdef Q_OS_WIN
    QSKIP("pipes made by mkfifo and /dev/zero are POSIX");
#else
    QFETCH(QString, special);
    test::TempAppFolder app;
    const QString path = app.file(u"special.txt"_s);
    if (special == u"fifo"_s)
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (special == u"folder"_s)
        QVERIFY(QDir().mkdir(path));
    else
        QVERIFY(QFile::link(special, path));

    const Result<TextLines> lines = kotopal::readLines(path);
    QVERIFY(!lines.ok());
    QCOMPARE(lines.error().code, ErrorCode::NotRegularFile);
    QVERIFY(lines.message().contains(displayPath(path)));
    const Result<> appended = appendFileAtomically(path, "x", WriteTarget::ChosenFile);
    QVERIFY(!appended.ok());
    QVERIFY2(appended.message().contains(displayPath(path)), qPrintable(appended.message()));
    QVERIFY(!readRegularFile(path, 1024).ok());
#endif
}

void TestPlatformCore::earlierUserFolderCarriedOverOnce_data()
{
    QTest::addColumn<bool>("newFolderExists");
    QTest::newRow("first start of the new version") << false;
    QTest::newRow("new folder already there") << true;
}

void TestPlatformCore::earlierUserFolderCarriedOverOnce()
{
    QFETCH(bool, newFolderExists);
    KOTOPAL_LINUX_ONLY("the earlier per-user folder is the Linux versions' (XDG data home)");
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    const QString old = earlierUserAppFolder();
    QCOMPARE(old, QDir::cleanPath(home.path() + u"/Kotopal/Kotopal"_s));
    QVERIFY(writeBytes(old + u"/syoken/S1.txt"_s, "pupil one\r\n"));
    QVERIFY(writeBytes(old + u"/Data/z41.dat"_s, "teacher's box\r\n"));
    QVERIFY(writeBytes(old + u"/ydata.dtt"_s, "3年1組\r\n"));
    const QString now = userAppFolder();
    if (newFolderExists)
        QVERIFY(writeBytes(now + u"/ydata.dtt"_s, "newer\r\n"));

    QVERIFY(carryOverEarlierUserFolder(old, now));
    QCOMPARE(readBytes(now + u"/syoken/S1.txt"_s), QByteArray("pupil one\r\n"));
    QCOMPARE(readBytes(now + u"/Data/z41.dat"_s), QByteArray("teacher's box\r\n"));
    // A file both folders have is the newer folder's; the earlier one is not lost either.
    QCOMPARE(readBytes(now + u"/ydata.dtt"_s),
             newFolderExists ? QByteArray("newer\r\n") : QByteArray("3年1組\r\n"));
    if (newFolderExists)
        QCOMPARE(readBytes(old + u"/ydata.dtt"_s), QByteArray("3年1組\r\n"));

    // Once: a file the teacher removes from the new folder does not come back.
    QFile::remove(now + u"/syoken/S1.txt"_s);
    if (newFolderExists)
        QVERIFY(writeBytes(old + u"/syoken/S1.txt"_s, "pupil one\r\n"));
    QVERIFY(carryOverEarlierUserFolder(old, now));
    QVERIFY(!QFileInfo::exists(now + u"/syoken/S1.txt"_s));
}

void TestPlatformCore::uimWithoutQtModule_data()
{
    QTest::addColumn<QString>("qtImModule");
    QTest::addColumn<QString>("xModifiers");
    QTest::addColumn<QStringList>("plugins");
    QTest::addColumn<bool>("notice");
    // A set of input method plugins without one for uim. The rows differ in whether uim is asked
    // for and whether its plugin is added to these three.
    const QStringList debian{u"libfcitx5platforminputcontextplugin.so"_s,
                             u"libibusplatforminputcontextplugin.so"_s,
                             u"libcomposeplatforminputcontextplugin.so"_s};
    QTest::newRow("uim asked, no module") << u"uim"_s << QString() << debian << true;
    // With no Qt setting, XMODIFIERS decides, and its value carries the prefix "@im=".
    QTest::newRow("uim through XMODIFIERS") << QString() << u"@im=uim"_s << debian << true;
    QTest::newRow("uim with a module")
        << u"uim"_s << QString() << (debian + QStringList{u"libuimplatforminputcontextplugin.so"_s})
        << false;
    QTest::newRow("fcitx5") << u"fcitx"_s << u"@im=fcitx"_s << debian << false;
    // The Qt setting wins when both are given, so uim in XMODIFIERS gives no notice here.
    QTest::newRow("ibus decides over XMODIFIERS") << u"ibus"_s << u"@im=uim"_s << debian << false;
    QTest::newRow("nothing set") << QString() << QString() << debian << false;
}

void TestPlatformCore::uimWithoutQtModule()
{
    QFETCH(QString, qtImModule);
    QFETCH(QString, xModifiers);
    QFETCH(QStringList, plugins);
    QFETCH(bool, notice);
    // Qualified for the same reason as readLines: the slot would otherwise hide the function under
    // test.
    QCOMPARE(kotopal::uimWithoutQtModule(qtImModule, xModifiers, plugins), notice);
}

// With an application object, as the program has one: the per-thread caches of the main
// thread (Qt's thread storage) are deleted with it.
QTEST_GUILESS_MAIN(TestPlatformCore)
#include "tst_platform_core.moc"
