// Reading ahead on a thread of its own: the blocks come in the file's order and as the loader
// alone gives them, with characters cut at every place of a small block; a cancel ends the
// thread and counts only the blocks taken; a read that fails part way gives the text before
// it and then the error; a file that changes while it is read reads as it did without the
// thread.
#include "editor/core/CodePages.h"
#include "editor/core/Converter.h"
#include "editor/core/ReadAhead.h"
#include "editor/core/TextLoader.h"
#include "tests/editor/CoreRig.h"

#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;
using namespace kotopal;
using namespace kotopal::test;
using namespace std::chrono_literals;

class TestEditorReadAhead : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void blocksInOrder_data();
    void blocksInOrder();
    void cancelInTheMiddle_data();
    void cancelInTheMiddle();
    void nothingToRead();
    void readErrorPartWay_data();
    void readErrorPartWay();
    void fileChangesWhileRead_data();
    void fileChangesWhileRead();
};

namespace {

// Every block until the end; nothing when a block did not come within a generous wait (a
// thread that hangs fails the test instead of holding it).
std::optional<QStringList> takeAll(ReadAhead &ahead, int pauseEvery = 0)
{
    QStringList texts;
    while (!ahead.atEnd()) {
        std::optional<QString> text = ahead.take(10s);
        if (!text)
            return std::nullopt;
        texts.append(*text);
        if (pauseEvery > 0 && texts.size() % pauseEvery == 0)
            std::this_thread::sleep_for(1ms); // lets the thread fill the queue
    }
    return texts;
}

// What the loader gives read block by block on this thread.
QStringList readDirectly(int codePage, qsizetype blockSize, const QString &path)
{
    TextLoader loader(codePage, blockSize);
    QStringList texts;
    if (!loader.open(path))
        return {u"<not opened>"_s};
    while (!loader.atEnd())
        texts.append(loader.readBlock());
    return texts;
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

// Bytes that read up to `failAt` and then fail as a broken disk does.
class FailingDevice : public QIODevice {
public:
    FailingDevice(QByteArray bytes, qint64 failAt) : bytes_(std::move(bytes)), failAt_(failAt)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override { return bytes_.size(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (at_ >= failAt_) {
            setErrorString(u"入出力エラー"_s);
            return -1;
        }
        const qint64 n = qMin(maxSize, qMin<qint64>(failAt_, bytes_.size()) - at_);
        memcpy(data, bytes_.constData() + at_, size_t(n));
        at_ += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray bytes_;
    qint64 failAt_;
    qint64 at_ = 0;
};

} // namespace

// Each row's text is read once for every shift of its start against the block boundaries,
// so every byte of every character is once the last byte of a block.
void TestEditorReadAhead::blocksInOrder_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<qsizetype>("blockSize");
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("pauseEvery"); // the taker pauses after so many blocks (0: never)
    QTest::addColumn<QByteArray>("bom");

    QTest::newRow("932, 5-byte blocks, depth 1") << 932 << qsizetype(5) << 1 << 0 << QByteArray();
    QTest::newRow("932, 4-byte blocks, slow taker")
        << 932 << qsizetype(4) << 3 << 2 << QByteArray();
    QTest::newRow("50932 (as Shift-JIS), 7-byte blocks")
        << 50932 << qsizetype(7) << 2 << 0 << QByteArray();
    QTest::newRow("51932, 5-byte blocks") << 51932 << qsizetype(5) << 4 << 3 << QByteArray();
    QTest::newRow("50220, 6-byte blocks") << 50220 << qsizetype(6) << 2 << 0 << QByteArray();
    QTest::newRow("65001 with BOM, 5-byte blocks")
        << 65001 << qsizetype(5) << 2 << 1 << hex("efbbbf");
    QTest::newRow("1200 with BOM, 7-byte blocks") << 1200 << qsizetype(7) << 1 << 0 << hex("fffe");
    QTest::newRow("1201, 5-byte blocks") << 1201 << qsizetype(5) << 4 << 0 << QByteArray();
}

void TestEditorReadAhead::blocksInOrder()
{
    QFETCH(int, codePage);
    QFETCH(qsizetype, blockSize);
    QFETCH(int, depth);
    QFETCH(int, pauseEvery);
    QFETCH(QByteArray, bom);

    const bool unicode = codePage == 1200 || codePage == 1201 || codePage == 65001;
    const QString line = u"所見：漢字をｺﾂｺﾂ練習し、①髙﨑ⅰ～ABC\\~\r\n"_s
                         + (unicode ? ucs({0x1F600, 0x20BB7}) + u"\r\n"_s : QString());
    const int writeAs = codePage == 50932 ? 932 : codePage;
    QTemporaryDir dir;
    for (qsizetype shift = 0; shift < blockSize; ++shift) {
        // A filler character is one byte in the multi-byte code pages and two in UTF-16; with
        // an odd block size its shifts still reach every place.
        const QString text = QString(shift, u'a') + line.repeated(3);
        const QByteArray bytes = bom + encodeAll(writeAs, text).bytes;
        const QString path = writeFile(dir, u"shift%1.txt"_s.arg(shift), bytes);
        QVERIFY(!path.isEmpty());

        TextLoader loader(codePage, blockSize);
        QCOMPARE(loader.open(path).value(), TextLoader::OpenStatus::Ready);
        const int blocks = loader.blockCount();
        ReadAhead ahead(loader, depth);
        const std::optional<QStringList> texts = takeAll(ahead, pauseEvery);
        QVERIFY2(texts.has_value(), "a block did not come");
        const QString context = u"shift %1"_s.arg(shift);
        QVERIFY2(texts->join(QString()) == text, qPrintable(context));
        // The same pieces, in the same order, as without the thread.
        QVERIFY2(*texts == readDirectly(codePage, blockSize, path), qPrintable(context));
        QCOMPARE(ahead.blocksTaken(), blocks);
        QCOMPARE(ahead.invalidSequences(), 0);
        QVERIFY(!ahead.cancelled());
        QVERIFY(!ahead.readError());
        QVERIFY(!ahead.threadRunning());
        QVERIFY(!ahead.take(0ms));
        if (codePage == 50932)
            QCOMPARE(ahead.recognisedCodePage(), 932);
    }
}

// Esc part way through: the blocks taken are the document, the thread has ended when cancel
// returns and read no more than a queue ahead, and the characters it could not read are
// those of the blocks taken only.
void TestEditorReadAhead::cancelInTheMiddle_data()
{
    QTest::addColumn<int>("taken");
    QTest::addColumn<int>("depth");
    QTest::newRow("before the first block") << 0 << 4;
    QTest::newRow("after one block") << 1 << 1;
    QTest::newRow("after five blocks") << 5 << 4;
    QTest::newRow("after 150 blocks") << 150 << 3;
}

void TestEditorReadAhead::cancelInTheMiddle()
{
    QFETCH(int, taken);
    QFETCH(int, depth);
    // 200 blocks of 64 bytes, each with one byte that UTF-8 cannot read; a CR at the end of
    // every block is held back for the next one.
    const qsizetype blockSize = 64;
    QByteArray block = encodeAll(65001, u"所見の例文です。"_s).bytes + "\xFF";
    block += QByteArray(blockSize - 1 - block.size(), 'x') + "\r";
    QCOMPARE(block.size(), blockSize);
    const QByteArray bytes = block.repeated(200);
    QTemporaryDir dir;
    const QString path = writeFile(dir, u"所見.txt"_s, bytes);

    TextLoader loader(65001, blockSize);
    QCOMPARE(loader.open(path).value(), TextLoader::OpenStatus::Ready);
    QString text;
    {
        ReadAhead ahead(loader, depth);
        for (int i = 0; i < taken; ++i) {
            const std::optional<QString> piece = ahead.take(10s);
            QVERIFY(piece.has_value());
            text += *piece;
        }
        // Time for the thread to fill its queue, which the cancel drops.
        std::this_thread::sleep_for(20ms);
        ahead.cancel();
        QVERIFY(!ahead.threadRunning());
        QVERIFY(ahead.cancelled());
        QVERIFY(ahead.atEnd());
        QVERIFY(!ahead.take(0ms));
        QCOMPARE(ahead.blocksTaken(), taken);
        QCOMPARE(ahead.invalidSequences(), qsizetype(taken));
        QVERIFY(!ahead.readError());
    }
    const QString expected =
        taken == 0 ? QString() : decodeAll(65001, bytes.first(taken * blockSize)).text.chopped(1);
    QCOMPARE(text, expected);
    // The loader is cancelled; the thread read no more than its queue holds beyond the blocks
    // taken, and nothing reads on.
    QVERIFY(loader.cancelled());
    QVERIFY(loader.atEnd());
    QVERIFY(loader.carry().isEmpty());
    const int read = loader.blocksRead();
    QVERIFY2(read >= taken && read <= taken + depth, qPrintable(QString::number(read)));
    std::this_thread::sleep_for(5ms);
    QCOMPARE(loader.blocksRead(), read);
    QCOMPARE(loader.readBlock(), QString());

    // Gone without a cancel (the window closed): the thread ends, the loader is not cancelled.
    TextLoader other(65001, blockSize);
    QCOMPARE(other.open(path).value(), TextLoader::OpenStatus::Ready);
    {
        ReadAhead ahead(other, depth);
        if (taken > 0)
            QVERIFY(ahead.take(10s).has_value());
    }
    QVERIFY(!other.cancelled());
    QVERIFY(other.blocksRead() <= 1 + depth);
}

// A loader with nothing to read (an empty file, or one never opened) starts no thread.
void TestEditorReadAhead::nothingToRead()
{
    QTemporaryDir dir;
    const QString empty = writeFile(dir, u"empty.txt"_s, QByteArray());
    TextLoader loader(932);
    QCOMPARE(loader.open(empty).value(), TextLoader::OpenStatus::Empty);
    ReadAhead ahead(loader);
    QVERIFY(ahead.atEnd());
    QVERIFY(!ahead.threadRunning());
    QVERIFY(!ahead.take(0ms));
    QCOMPARE(ahead.blocksTaken(), 0);

    TextLoader unopened(932);
    ReadAhead none(unopened);
    QVERIFY(none.atEnd());
    QVERIFY(!none.threadRunning());
    none.cancel();
    QVERIFY(none.cancelled());
}

// The disk fails at a byte: every block before it comes, the one it cuts comes with what
// was read of it, and only after that block is the error there. The document keeps that text.
void TestEditorReadAhead::readErrorPartWay_data()
{
    QTest::addColumn<qint64>("failAt");
    const qsizetype B = 16;
    QTest::newRow("in the first block") << qint64(5);
    QTest::newRow("at a block boundary") << qint64(3 * B);
    QTest::newRow("inside a character of the fourth block") << qint64(3 * B + 7);
    QTest::newRow("in the last block") << qint64(20 * B + 3);
}

void TestEditorReadAhead::readErrorPartWay()
{
    QFETCH(qint64, failAt);
    const qsizetype blockSize = 16;
    QByteArray bytes;
    while (bytes.size() < 21 * blockSize)
        bytes += encodeAll(932, u"所見です。\r\n"_s).bytes;
    bytes.truncate(21 * blockSize - 5);

    TextLoader loader(932, blockSize);
    const QString name = u"/学級/所見.txt"_s;
    QCOMPARE(loader.open(std::make_unique<FailingDevice>(bytes, failAt), name).value(),
             TextLoader::OpenStatus::Ready);
    ReadAhead ahead(loader, 2);
    QString text;
    int blocks = 0;
    const int blocksBefore = int(failAt / blockSize);
    while (!ahead.atEnd()) {
        // Time for the thread to queue the blocks after this one, the failed one among them.
        std::this_thread::sleep_for(1ms);
        const std::optional<QString> piece = ahead.take(10s);
        QVERIFY(piece.has_value());
        text += *piece;
        ++blocks;
        // Before the block the failure cut, no error shows: the text so far is whole.
        QCOMPARE(ahead.readError().has_value(), blocks > blocksBefore);
    }
    QCOMPARE(blocks, blocksBefore + 1);
    QVERIFY(!ahead.cancelled());
    QVERIFY(!ahead.threadRunning());
    QVERIFY(ahead.readError().has_value());
    QCOMPARE(ahead.readError()->code, ErrorCode::ReadFailed);
    QCOMPARE(ahead.readError()->path, name);
    QCOMPARE(ahead.readError()->reason, u"入出力エラー"_s);
    // The text is that of the bytes read; a character cut by the failure is shown unreadable.
    const DecodedText read = decodeAll(932, bytes.first(failAt));
    QCOMPARE(text, read.text);
    QCOMPARE(ahead.invalidSequences(), read.invalidSequences);
}

// A file that shrinks while it is read ends where it ends now, without an error; one that
// grows is read to the size it had when it was opened.
void TestEditorReadAhead::fileChangesWhileRead_data()
{
    const qint64 B = TextLoader::kBlockSize;
    QTest::addColumn<qint64>("newSize");
    QTest::newRow("shrinks inside a block") << 3 * B + 1000;
    QTest::newRow("shrinks to a block boundary") << 3 * B;
    QTest::newRow("grows") << 12 * B;
}

void TestEditorReadAhead::fileChangesWhileRead()
{
    QFETCH(qint64, newSize);
    // Blocks of the editor's size: smaller reads would come from the file's own buffer, which
    // a change does not reach. With a queue of one block the thread has read one block before
    // the first is taken.
    const qsizetype blockSize = TextLoader::kBlockSize;
    const int blocks = 10;
    const QByteArray bytes = QByteArray("0123456789abcd\r\n").repeated(blocks * blockSize / 16);
    QTemporaryDir dir;
    const QString path = writeFile(dir, u"changing.txt"_s, bytes);

    TextLoader loader(65001, blockSize);
    QCOMPARE(loader.open(path).value(), TextLoader::OpenStatus::Ready);
    ReadAhead ahead(loader, 1);
    if (newSize < bytes.size()) {
        QVERIFY(QFile::resize(path, newSize));
    } else {
        QFile f(path);
        QVERIFY(f.open(QIODevice::Append));
        f.write(QByteArray(newSize - bytes.size(), 'z'));
    }
    const std::optional<QStringList> texts = takeAll(ahead);
    QVERIFY(texts.has_value());
    const qint64 readTo = qMin<qint64>(newSize, bytes.size());
    QVERIFY(texts->join(QString()) == QString::fromLatin1(bytes.first(readTo)));
    QVERIFY(!ahead.readError());
    QVERIFY(!ahead.cancelled());
    // A shrink to a block boundary still asks for the block after it, which comes empty.
    QCOMPARE(ahead.blocksTaken(), int(qMin<qint64>(readTo / blockSize + 1, blocks)));
}

QTEST_GUILESS_MAIN(TestEditorReadAhead)
#include "tst_editor_readahead_core.moc"
