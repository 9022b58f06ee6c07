// The file layer as Windows makes it differ: a file another program holds open, paths longer
// than 260 characters with Japanese and spaces in every folder, links and junctions, the
// per-user folder of a copy whose folder cannot be written.
#include "platform/core/AppFolder.h"
#include "platform/core/BoundedRead.h"
#include "platform/core/DisplayPath.h"
#include "platform/core/FileSet.h"
#include "platform/core/NativeFile.h"
#include "platform/core/TextFile.h"
#include "tests/support/core/LinuxOnly.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <vector>

#include <windows.h>
#include <winioctl.h>

using namespace Qt::StringLiterals;
using namespace kotopal;

namespace {
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QStringList leftovers(const QString &folder)
{
    QStringList names;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        if (native::isTemporaryName(name))
            names << name;
    }
    return names;
}

std::wstring wide(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// A junction (an NTFS mount point) at the empty folder `link` to the folder `target`, made as
// `mklink /J` makes one: FSCTL_SET_REPARSE_POINT with a mount point's reparse data, the
// target's NT path ("\??\C:\...") as the substitute name and its DOS path as the print name.
// False where the file system makes none (Wine 8 implements no reparse points).
bool makeJunction(const QString &target, const QString &link)
{
    if (!QDir().mkpath(link))
        return false;
    const std::wstring print = wide(QDir::cleanPath(QFileInfo(target).absoluteFilePath()));
    const std::wstring substitute = L"\\??\\" + print;
    // The documented layout of a mount point's REPARSE_DATA_BUFFER (ntifs.h).
    struct Header {
        ULONG tag;
        USHORT dataLength;
        USHORT reserved;
        USHORT substituteOffset;
        USHORT substituteLength;
        USHORT printOffset;
        USHORT printLength;
    };
    const USHORT substituteBytes = USHORT(substitute.size() * sizeof(wchar_t));
    const USHORT printBytes = USHORT(print.size() * sizeof(wchar_t));
    const size_t pathBytes = substituteBytes + sizeof(wchar_t) + printBytes + sizeof(wchar_t);
    std::vector<char> buffer(sizeof(Header) + pathBytes, 0);
    Header header{IO_REPARSE_TAG_MOUNT_POINT,
                  USHORT(sizeof(Header) - 8 + pathBytes),
                  0,
                  0,
                  substituteBytes,
                  USHORT(substituteBytes + sizeof(wchar_t)),
                  printBytes};
    std::memcpy(buffer.data(), &header, sizeof header);
    std::memcpy(buffer.data() + sizeof header, substitute.data(), substituteBytes);
    std::memcpy(buffer.data() + sizeof header + header.printOffset, print.data(), printBytes);
    const HANDLE h =
        ::CreateFileW(wide(link).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                      FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD returned = 0;
    const BOOL set = ::DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, buffer.data(),
                                       DWORD(buffer.size()), nullptr, 0, &returned, nullptr);
    ::CloseHandle(h);
    const DWORD attributes = ::GetFileAttributesW(wide(link).c_str());
    return set && attributes != INVALID_FILE_ATTRIBUTES
           && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}
} // namespace

class TestWindowsFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fileHeldOpenIsNeverHalfReplaced_data();
    void fileHeldOpenIsNeverHalfReplaced();
    void longJapanesePaths();
    void linksAreRefused();
    void junctionsAreRefused();
    void manySetSavesInARowAllFinish();
    void folderThatCannotBeWrittenUsesAppData();
};

// Excel opens a workbook or a CSV sharing it for reading only; a scanner may share it for
// reading and writing but not for deleting. Neither lets a file be renamed over it.
void TestWindowsFiles::fileHeldOpenIsNeverHalfReplaced_data()
{
    QTest::addColumn<int>("share");
    QTest::newRow("shared for reading (Excel)") << int(FILE_SHARE_READ);
    QTest::newRow("shared for reading and writing") << int(FILE_SHARE_READ | FILE_SHARE_WRITE);
    QTest::newRow("not shared at all") << 0;
}

void TestWindowsFiles::fileHeldOpenIsNeverHalfReplaced()
{
    QFETCH(int, share);
    QTemporaryDir dir;
    const QString held = dir.filePath(u"1組 名簿.csv"_s);
    const QString free = dir.filePath(u"1組 所見.txt"_s);
    QVERIFY(writeBytes(held, "old roster\r\n"));
    QVERIFY(writeBytes(free, "old remarks\r\n"));
    const HANDLE h = ::CreateFileW(wide(held).c_str(), GENERIC_READ, DWORD(share), nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    QVERIFY(h != INVALID_HANDLE_VALUE);

    QStringList replaced;
    const Result<> r =
        replaceFiles({{free, "new remarks\r\n"}, {held, "new roster\r\n"}}, {}, &replaced);
    ::CloseHandle(h);

    QVERIFY(!r.ok());
    QCOMPARE(QDir::cleanPath(r.error().path), QDir::cleanPath(held));
    QVERIFY2(r.message().contains(u"ほかのプログラム"_s), qPrintable(r.message()));
    QVERIFY2(r.message().contains(displayPath(held)), qPrintable(r.message()));
    // The held file is the old one, whole; no temporary file is left beside it.
    QCOMPARE(readBytes(held), QByteArray("old roster\r\n"));
    QCOMPARE(leftovers(dir.path()), QStringList());
    // Once the other program lets go, the same save goes through.
    QVERIFY(replaceFiles({{free, "new remarks\r\n"}, {held, "new roster\r\n"}}).ok());
    QCOMPARE(readBytes(held), QByteArray("new roster\r\n"));
    QCOMPARE(readBytes(free), QByteArray("new remarks\r\n"));
}

void TestWindowsFiles::longJapanesePaths()
{
    QTemporaryDir dir;
    QString folder = dir.path();
    while (folder.size() < 300)
        folder += u"/先生の フォルダー 二〇二七年度"_s;
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + u"/６年１組 所見.txt"_s;
    QVERIFY(file.size() > 260);

    QVERIFY(replaceFiles({{file, "所見"}}).ok());
    const Result<QByteArray> read = readRegularFile(file, 1024);
    QVERIFY2(read.ok(), qPrintable(read.message()));
    QCOMPARE(*read, QByteArray("所見"));
    QVERIFY(replaceFiles({{file, "書き直した所見"}}).ok());
    QCOMPARE(*readRegularFile(file, 1024), QByteArray("書き直した所見"));
    QCOMPARE(leftovers(folder), QStringList());
}

void TestWindowsFiles::linksAreRefused()
{
    QTemporaryDir dir;
    const QString real = dir.filePath(u"real.txt"_s);
    const QString link = dir.filePath(u"link.txt"_s);
    QVERIFY(writeBytes(real, "real\r\n"));
    KOTOPAL_MAKE_SYMLINK(real, link);
    QVERIFY(native::isLink(link));
    QVERIFY(!native::isLink(real));
    const Result<> r = replaceFiles({{link, "through the link\r\n"}});
    QVERIFY(!r.ok());
    QCOMPARE(r.error().code, ErrorCode::SymbolicLink);
    QCOMPARE(readBytes(real), QByteArray("real\r\n"));
}

// A junction in the program's folder is a link as a symbolic link is: nothing is written
// through it, and the folder it points at keeps its file.
void TestWindowsFiles::junctionsAreRefused()
{
    QTemporaryDir dir;
    const QString elsewhere = dir.filePath(u"よそ の フォルダー"_s);
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(writeBytes(elsewhere + u"/所見.txt"_s, "real\r\n"));
    const QString junction = dir.filePath(u"syoken"_s);
    if (!makeJunction(elsewhere, junction))
        QSKIP("this file system makes no junctions (Wine 8 answers FSCTL_SET_REPARSE_POINT, ioctl "
              "0x900a4, as unsupported)");
    QVERIFY(native::isLink(junction));
    QVERIFY(!native::isLink(elsewhere));
    // A file in the program's folder is not written over the junction, nor through it.
    const Result<> over = replaceFiles({{junction, "over the junction\r\n"}});
    QVERIFY(!over.ok());
    const std::optional<Error> through = linkedFolderProblem(dir.path(), junction + u"/所見.txt"_s);
    QVERIFY(through.has_value());
    QCOMPARE(through->code, ErrorCode::SymbolicLink);
    QVERIFY2(through->reason.contains(displayPath(junction)), qPrintable(through->reason));
    QCOMPARE(readBytes(elsewhere + u"/所見.txt"_s), QByteArray("real\r\n"));
}

// The syncs of a set run side by side and the save waits for all of them. With MinGW's
// std::latch that wait missed its wake-up now and then (a save that never returned); run
// enough sets in a row to meet it.
void TestWindowsFiles::manySetSavesInARowAllFinish()
{
    QTemporaryDir dir;
    QList<FileReplacement> set;
    for (int i = 0; i < 8; ++i)
        set.append({dir.filePath(u"%1.txt"_s.arg(i)), QByteArray::number(i)});
    FileSetOptions quick;
    quick.sync = [](native::FileHandle, const QString &) { return 0; };
    for (int round = 0; round < 1500; ++round)
        QVERIFY(replaceFiles(set, quick).ok());
    QCOMPARE(readBytes(dir.filePath(u"7.txt"_s)), QByteArray("7"));
    QCOMPARE(leftovers(dir.path()), QStringList());
}

void TestWindowsFiles::folderThatCannotBeWrittenUsesAppData()
{
    QTemporaryDir program;
    QTemporaryDir roaming;
    QVERIFY(QDir(program.path()).mkpath(u"Data"_s));
    QVERIFY(writeBytes(program.filePath(u"Data/x11.dat"_s), "delivered\r\n"));
    const QByteArray oldAppData = qgetenv("APPDATA");
    qputenv("APPDATA", QDir::toNativeSeparators(roaming.path()).toUtf8());

    // A portable folder the teacher can write keeps everything beside the program.
    QCOMPARE(resolveAppFolder(program.path()), QDir::cleanPath(program.path()));
    // The installer's mark makes it an installed copy: the per-user folder, seeded.
    QVERIFY(writeBytes(program.path() + u'/' + QString::fromUtf16(kInstalledMark), "x"));
    const QString user = resolveAppFolder(program.path());
    qputenv("APPDATA", oldAppData);
    QCOMPARE(user, QDir::cleanPath(roaming.path() + u"/Kotopal"_s));
    QCOMPARE(readBytes(user + u"/Data/x11.dat"_s), QByteArray("delivered\r\n"));
    QVERIFY(QFileInfo(user + u"/syoken"_s).isDir());
}

QTEST_GUILESS_MAIN(TestWindowsFiles)
#include "tst_windowsfiles_core.moc"
