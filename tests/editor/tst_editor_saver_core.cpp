// Chunk-wise saving without a window: byte order marks, chunks, a text handed over in
// pieces, and the file that is replaced only by a complete save; on a disk that is full, or
// fills up half-way through, the save fails, says so in Japanese naming the file, and leaves
// the old file and nothing else.
#include "editor/core/Converter.h"
#include "editor/core/TextSaver.h"
#include "platform/core/DisplayPath.h"
#include "platform/core/TextFile.h"
#include "tests/editor/CoreRig.h"
#include "tests/support/core/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;
using namespace kotopal;
using namespace kotopal::test;

class TestEditorSaver : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void byteOrderMarkWrittenOnSave_data();
    void byteOrderMarkWrittenOnSave();
    void chunking_data();
    void chunking();
    void textFromASource_data();
    void textFromASource();
    void sourceIsReadALittleAhead();
    void saveReplacesTheFileOnlyWhenComplete();
    void saveRefusesWhatItCannotWrite();
    void fullDisk_data();
    void fullDisk();
    void savedFileInAPrivateFolderIsTheOwnersAlone_data();
    void savedFileInAPrivateFolderIsTheOwnersAlone();
};

void TestEditorSaver::fullDisk_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("freeBytes"); // left free on the disk for the save

    const QString remark = u"物語文の読み取りでは、登場人物の気持ちの変化を考えました。\r\n"_s;
    // The 7200-byte document that was saved as 0 bytes and reported saved.
    QTest::newRow("Shift-JIS, no space at all") << 932 << remark.repeated(120) << qint64(0);
    // 60,000 characters of UTF-8 (180,000 bytes): once cut at the end and reported saved.
    QTest::newRow("60,000 characters of UTF-8, no space")
        << 65001 << remark.repeated(2000).left(60000) << qint64(0);
    QTest::newRow("60,000 characters of UTF-8, space for a third")
        << 65001 << remark.repeated(2000).left(60000) << qint64(64 * 1024);
    QTest::newRow("EUC-JP, space for half") << 51932 << remark.repeated(120) << qint64(4096);
}

void TestEditorSaver::fullDisk()
{
    QFETCH(int, codePage);
    QFETCH(QString, text);
    QFETCH(qint64, freeBytes);

    FullDisk disk;
    QVERIFY(disk.usable());
    if (freeBytes > 0 && !disk.isRealFileSystem())
        QSKIP("a disk with a little space left needs a real file system (run as root)");
    const QString path = disk.file(u"所見.txt"_s);
    const QByteArray old = "old remarks\r\n";
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(old), old.size());
    }
    const QString reserve = disk.file(u"reserve.bin"_s);
    if (freeBytes > 0) {
        QFile f(reserve);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(QByteArray(freeBytes, 'r')), freeBytes);
    }
    disk.fill();
    if (freeBytes > 0)
        QVERIFY(QFile::remove(reserve));

    TextSaver saver(codePage, text);
    Result<> written = saver.open(path);
    while (written && !saver.atEnd())
        written = saver.writeNextChunk();
    if (written)
        written = saver.commit();
    QVERIFY(!written);
    QCOMPARE(written.error().code, ErrorCode::WriteFailed);

    const QString message = written.message();
    QVERIFY2(message.contains(displayPath(path)), qPrintable(message));
    if (disk.isRealFileSystem())
        QVERIFY2(message.contains(u"ディスクの空き容量が足りません"_s), qPrintable(message));
    QVERIFY2(message.contains(u"元のファイルは変更されていません"_s), qPrintable(message));
    disk.release();
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), old);
    // No temporary file is left beside it.
    QStringList left = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden);
    left.removeAll(u"filler.bin"_s);
    QCOMPARE(left, QStringList{u"所見.txt"_s});
}

void TestEditorSaver::byteOrderMarkWrittenOnSave_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("start");

    QTest::newRow("50932 Shift-JIS, no mark") << 50932 << hex("93fa");
    QTest::newRow("932 no mark") << 932 << hex("93fa");
    QTest::newRow("50220 no mark") << 50220 << hex("1b2442467c");
    QTest::newRow("51932 no mark") << 51932 << hex("c6fc");
    QTest::newRow("1200 FF FE") << 1200 << hex("fffee565");
    QTest::newRow("1201 FE FF") << 1201 << hex("feff65e5");
    QTest::newRow("65001 EF BB BF") << 65001 << hex("efbbbfe697a5");
    QTest::newRow("65000 +/v") << 65000 << QByteArray("+/v");
}

void TestEditorSaver::byteOrderMarkWrittenOnSave()
{
    QFETCH(int, codePage);
    QFETCH(QByteArray, start);

    TextSaver saver(codePage, u"日本\r\n"_s);
    const QByteArray bytes = saveAll(saver);
    QVERIFY2(bytes.startsWith(start), bytes.toHex(' ').constData());
    // Reading the file back in the same code page gives the text without the mark.
    TextLoader loader(codePage);
    QCOMPARE(loader.feed(bytes, true), u"日本\r\n"_s);

    // An empty text is an empty file, mark or not.
    TextSaver empty(codePage, QString());
    QCOMPARE(empty.chunkCount(), 0);
    QCOMPARE(saveAll(empty), QByteArray());

    // A text read from a file with a mark and saved again has exactly one mark.
    TextLoader withMark(codePage);
    const QString again = withMark.feed(bytes, true);
    TextSaver resave(codePage, again);
    QCOMPARE(saveAll(resave), bytes);
}

void TestEditorSaver::chunking_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("chunks");

    const QString k = QString(8192, u'字');
    QTest::newRow("932 8192 characters") << 932 << k << 1;
    QTest::newRow("65001 8192 characters and the mark") << 65001 << k << 2;
    QTest::newRow("1200 8191 characters and the mark") << 1200 << QString(8191, u'字') << 1;
    QTest::newRow("932 8193 characters") << 932 << k + u"a"_s << 2;
    QTest::newRow("50220 across chunks in kanji mode") << 50220 << k + u"漢字a"_s << 2;
    QTest::newRow("50220 kana across chunks") << 50220 << QString(8190, u'a') + u"ｱｲｳｴ"_s << 2;
    QTest::newRow("65000 across chunks") << 65000 << k + u"字"_s << 2;
    // A surrogate pair cut by the chunk boundary is written as one character.
    QTest::newRow("65001 surrogate pair at the boundary")
        << 65001 << QString(8190, u'a') + ucs({0x1F600}) + u"b"_s << 2;
    QTest::newRow("1201 surrogate pair at the boundary")
        << 1201 << QString(8190, u'a') + ucs({0x1F600}) + u"b"_s << 2;
    QTest::newRow("51932 24577 characters") << 51932 << k.repeated(3) + u"x"_s << 4;
}

void TestEditorSaver::chunking()
{
    QFETCH(int, codePage);
    QFETCH(QString, text);
    QFETCH(int, chunks);

    TextSaver saver(codePage, text);
    QCOMPARE(saver.chunkCount(), chunks);
    QByteArray all;
    int written = 0;
    while (!saver.atEnd()) {
        all += saver.encodeNextChunk();
        ++written;
    }
    QCOMPARE(written, chunks);
    QCOMPARE(saver.chunksDone(), chunks);
    // The chunks together are the bytes of the whole text encoded at once.
    const QString whole = TextSaver::needsByteOrderMark(codePage) ? QChar(0xFEFF) + text : text;
    QCOMPARE(all.toHex(), encodeAll(codePage, whole).bytes.toHex());
    QVERIFY(saver.substitutedCharacters().isEmpty());
    TextLoader loader(codePage);
    QCOMPARE(feedInBlocks(codePage, all, TextLoader::kBlockSize), text);
}

// The text handed over in pieces gives the chunks and bytes of the same text given whole,
// however the pieces cut it.
void TestEditorSaver::textFromASource_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qsizetype>>("pieces");

    const QString k = QString(8192, u'字');
    const QString pairAtBoundary = QString(8190, u'a') + ucs({0x1F600}) + u"b"_s;
    const QString pairAtPieceEnd = u"ab"_s + ucs({0x1F600}) + u"c\r\n"_s;
    QTest::newRow("932 one character at a time")
        << 932 << QString(9000, u'新') << QList<qsizetype>{1};
    QTest::newRow("932 exactly one chunk, one piece") << 932 << k << QList<qsizetype>{8192};
    QTest::newRow("932 a piece longer than two chunks")
        << 932 << k.repeated(3) + u"x"_s << QList<qsizetype>{20000, 1};
    QTest::newRow("65001 mark makes two chunks") << 65001 << k << QList<qsizetype>{4096};
    QTest::newRow("65001 pair cut by the chunk boundary")
        << 65001 << pairAtBoundary << QList<qsizetype>{8191, 1, 5};
    QTest::newRow("1201 pair cut by the chunk boundary")
        << 1201 << pairAtBoundary << QList<qsizetype>{3};
    QTest::newRow("65001 pair cut by a piece") << 65001 << pairAtPieceEnd << QList<qsizetype>{3, 1};
    QTest::newRow("1200 pair cut by a piece") << 1200 << pairAtPieceEnd << QList<qsizetype>{3};
    QTest::newRow("50220 kanji across chunks ends in ASCII")
        << 50220 << k + u"漢字"_s << QList<qsizetype>{8193, 1};
    QTest::newRow("50220 kana across pieces")
        << 50220 << QString(8190, u'a') + u"ｱｲｳｴ"_s << QList<qsizetype>{8191};
    QTest::newRow("65000 shift state across pieces")
        << 65000 << k + u"字a字"_s << QList<qsizetype>{7, 8190};
    QTest::newRow("50932 written as Shift-JIS")
        << 50932 << lines(2000, u"所見"_s) << QList<qsizetype>{100};
    QTest::newRow("932 substitutes listed")
        << 932 << k + u"花丸😀です〜"_s << QList<qsizetype>{8192, 2};
    QTest::newRow("65001 empty text") << 65001 << QString() << QList<qsizetype>{1};
    QTest::newRow("1200 empty text") << 1200 << QString() << QList<qsizetype>{1};
    QTest::newRow("932 empty text") << 932 << QString() << QList<qsizetype>{1};
}

void TestEditorSaver::textFromASource()
{
    QFETCH(int, codePage);
    QFETCH(QString, text);
    QFETCH(QList<qsizetype>, pieces);

    TextSaver whole(codePage, text);
    PieceSource source{text, pieces};
    TextSaver streamed(codePage, text.size(), std::ref(source));
    QCOMPARE(streamed.chunkCount(), whole.chunkCount());
    QCOMPARE(streamed.atEnd(), text.isEmpty());
    while (!whole.atEnd()) {
        QVERIFY(!streamed.atEnd());
        const QByteArray want = whole.encodeNextChunk();
        QCOMPARE(streamed.encodeNextChunk().toHex(' '), want.toHex(' '));
    }
    QVERIFY(streamed.atEnd());
    QCOMPARE(streamed.chunksDone(), whole.chunksDone());
    QCOMPARE(source.handedOut, text.size());
    QCOMPARE(streamed.substitutedCharacters(), TextSaver::unmappableCharacters(codePage, text));
    QCOMPARE(streamed.substitutedCharacters(), whole.substitutedCharacters());
}

// The whole point of a source: only a little of a long text is held at any time.
void TestEditorSaver::sourceIsReadALittleAhead()
{
    PieceSource source{lines(20000, u"所見の例文"_s), {1000}};
    TextSaver saver(65001, source.text.size(), std::ref(source));
    const qsizetype bound = 2 * TextSaver::kChunkSize + 1000;
    QVERIFY2(source.handedOut <= bound, QByteArray::number(source.handedOut).constData());
    QByteArray all;
    while (!saver.atEnd()) {
        all += saver.encodeNextChunk();
        const qsizetype encoded =
            qsizetype(saver.chunksDone()) * TextSaver::kChunkSize - 1; // the mark
        QVERIFY2(source.handedOut - encoded <= bound,
                 QByteArray::number(source.handedOut - encoded).constData());
    }
    QCOMPARE(all, hex("efbbbf") + source.text.toUtf8());

    // Written through a file, the same bytes.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"所見.txt"_s);
    PieceSource again{source.text, {777}};
    TextSaver toFile(65001, again.text.size(), std::ref(again));
    QVERIFY(toFile.open(path));
    while (!toFile.atEnd())
        QVERIFY(toFile.writeNextChunk());
    QVERIFY(toFile.commit());
    QCOMPARE(readFile(path), all);
}

void TestEditorSaver::saveReplacesTheFileOnlyWhenComplete()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"所見.txt"_s);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("old content\r\n");
    f.close();
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);

    // Cancelled after the first of two chunks: the old file is untouched, nothing is left.
    {
        TextSaver saver(932, QString(8192 + 10, u'新'));
        QVERIFY(saver.open(path));
        QVERIFY(saver.writeNextChunk());
        QVERIFY(!saver.atEnd());
        saver.cancel();
    }
    QCOMPARE(readFile(path), QByteArray("old content\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);

    // A saver dropped half way (the window closed) leaves it too.
    {
        TextSaver saver(932, QString(8192 + 10, u'新'));
        QVERIFY(saver.open(path));
        QVERIFY(saver.writeNextChunk());
    }
    QCOMPARE(readFile(path), QByteArray("old content\r\n"));

    // Committing before the end is refused and keeps the old file.
    {
        TextSaver saver(932, QString(8192 + 10, u'新'));
        QVERIFY(saver.open(path));
        QVERIFY(saver.writeNextChunk());
        const Result<> early = saver.commit();
        QVERIFY(!early);
        QVERIFY(early.message().contains(displayPath(path)));
    }
    QCOMPARE(readFile(path), QByteArray("old content\r\n"));

    // Written to the end and committed: the new bytes.
    TextSaver saver(65001, u"新しい所見\r\n"_s);
    QVERIFY(saver.open(path));
    while (!saver.atEnd())
        QVERIFY(saver.writeNextChunk());
    QVERIFY(saver.commit());
    QCOMPARE(readFile(path), hex("efbbbf") + u"新しい所見\r\n"_s.toUtf8());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);

    // An empty text gives an empty file.
    TextSaver empty(1200, QString());
    QVERIFY(empty.open(path));
    QVERIFY(empty.atEnd());
    QVERIFY(empty.commit());
    QCOMPARE(QFileInfo(path).size(), 0);
}

void TestEditorSaver::saveRefusesWhatItCannotWrite()
{
    QTemporaryDir dir;
    const QString readOnly = dir.filePath(u"読み取り専用.txt"_s);
    QFile f(readOnly);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("keep");
    f.close();
    QVERIFY(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadUser));

    TextSaver saver(932, u"上書き"_s);
    const Result<> refused = saver.open(readOnly);
    QVERIFY(!refused);
    QVERIFY(refused.message().contains(displayPath(readOnly)));
    QVERIFY(refused.message().contains(u"読み取り専用"_s));
    QVERIFY(!saver.writeNextChunk());
    QVERIFY(!saver.commit());
    QCOMPARE(readFile(readOnly), QByteArray("keep"));
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const QString noFolder = dir.filePath(u"ない/所見.txt"_s);
    TextSaver other(932, u"x"_s);
    const Result<> noPlace = other.open(noFolder);
    QVERIFY(!noPlace);
    QVERIFY(noPlace.message().contains(displayPath(noFolder)));
    QVERIFY(!QFileInfo::exists(noFolder));

    TextSaver folder(932, u"x"_s);
    QVERIFY(!folder.open(dir.path()));
    QVERIFY(QFileInfo(dir.path()).isDir());
}

// The per-user folder (0700) holds pupils' remarks: a file the editor saves there is 0600 under
// the usual umask 022, new or replacing one that others could read; elsewhere the umask and the
// replaced file's bits decide, as for any program.
void TestEditorSaver::savedFileInAPrivateFolderIsTheOwnersAlone_data()
{
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("oldMode"); // -1: a new file
    QTest::addColumn<int>("want");
    QTest::newRow("private folder, new file") << 0700 << -1 << 0600;
    QTest::newRow("private folder, file others could read") << 0700 << 0644 << 0600;
    QTest::newRow("shared folder, new file") << 0755 << -1 << 0644;
    QTest::newRow("shared folder, file kept as it was") << 0755 << 0640 << 0640;
}

void TestEditorSaver::savedFileInAPrivateFolderIsTheOwnersAlone()
{
#ifdef Q_OS_WIN
    QSKIP("POSIX permission bits; the per-user folder lies in the private profile on Windows");
#else
    QFETCH(int, folderMode);
    QFETCH(int, oldMode);
    QFETCH(int, want);
    const mode_t savedMask = ::umask(022);
    QTemporaryDir dir;
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), mode_t(folderMode)) == 0);
    const QString path = dir.filePath(u"所見.txt"_s);
    if (oldMode >= 0) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old\r\n");
        old.close();
        QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(oldMode)) == 0);
    }
    TextSaver saver(932, u"児童の所見\r\n"_s);
    Result<> written = saver.open(path);
    while (written && !saver.atEnd())
        written = saver.writeNextChunk();
    if (written)
        written = saver.commit();
    ::umask(savedMask);
    QVERIFY2(written.ok(), qPrintable(written.message()));
    struct stat st {};
    QVERIFY(::stat(QFile::encodeName(path).constData(), &st) == 0);
    QCOMPARE(int(st.st_mode & 07777), want);
#endif
}

QTEST_GUILESS_MAIN(TestEditorSaver)
#include "tst_editor_saver_core.moc"
