// The editor's saver on a disk that is full, or fills up half-way through a save: the save
// fails, says so in Japanese naming the file, and leaves the old file and nothing else.
#include "editor/core/TextSaver.h"
#include "tests/support/core/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kotopal;

class TestEditorSaver : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fullDisk_data();
    void fullDisk();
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

    test::FullDisk disk;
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
    bool ok = saver.open(path);
    while (ok && !saver.atEnd())
        ok = saver.writeNextChunk();
    if (ok)
        ok = saver.commit();
    QVERIFY(!ok);

    const QString message = saver.errorMessage();
    QVERIFY2(message.contains(path), qPrintable(message));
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

QTEST_GUILESS_MAIN(TestEditorSaver)
#include "tst_editor_saver_core.moc"
