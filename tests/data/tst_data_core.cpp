// The delivered example library data/Data/*.dat: every category file the example screens
// open is there, the program's own reader takes it without a fault (code page 932, CR LF,
// no byte order mark), it holds enough remarks, and no remark is repeated anywhere. The
// save boxes z41..z50 start missing, so no such file may be delivered.
//
// The checks are plain functions that return the faults they find; the same functions are
// run on deliberately broken files first, so a check that stopped seeing its fault would
// fail here rather than pass quietly on the real data.
#include "platform/core/TextFile.h"
#include "tests/support/core/TempAppFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMinimumRemarks = 20;

struct Screen {
    QChar letter;
    QList<int> numbers;
};

// The category numbers of the delivered files, screen by screen.
const QList<Screen> &expectedScreens()
{
    static const QList<Screen> screens = {
        {u'x', {11, 12, 13, 14,
                21, 22, 23,
                31, 32, 33,
                41, 42, 43,
                51, 52,
                61, 62, 63,
                71, 72, 73,
                81, 82, 83,
                91, 92, 93,
                101, 102, 103, 104, 105, 106, 107, 108, 109, 110}},
        {u'z', {11, 12, 13, 14, 15, 16, 17, 18, 19,
                21, 22, 23, 24, 25, 26,
                31, 32, 33, 34, 35, 36, 37, 38}},
    };
    return screens;
}

QString fileName(QChar letter, int number)
{
    return QString(letter) + QString::number(number) + u".dat"_s;
}

QStringList expectedFileNames()
{
    QStringList names;
    for (const Screen &s : expectedScreens())
        for (int n : s.numbers)
            names.append(fileName(s.letter, n));
    return names;
}

// The save boxes of screen ②: the program creates them, the delivery must not.
QStringList saveBoxFileNames()
{
    QStringList names;
    for (int n = 41; n <= 50; ++n)
        names.append(fileName(u'z', n));
    return names;
}

QString dataFolder()
{
    return QString::fromUtf8(KOTOPAL_SOURCE_DIR) + u"/data/Data"_s;
}

QStringList datFilesIn(const QString &folder)
{
    QDir dir(folder);
    QStringList paths;
    for (const QString &name : dir.entryList({u"*.dat"_s}, QDir::Files, QDir::Name))
        paths.append(dir.filePath(name));
    return paths;
}

QString lineList(const QList<int> &lines)
{
    QStringList shown;
    for (qsizetype i = 0; i < lines.size() && i < 5; ++i)
        shown.append(QString::number(lines[i]));
    QString text = u"line "_s + shown.join(u", "_s);
    if (lines.size() > 5)
        text += u" (and %1 more)"_s.arg(lines.size() - 5);
    return text;
}

struct Remark {
    QString text; // trimmed
    int line = 0; // 1-based, as the program's reader counts lines
};

struct FileCheck {
    QStringList faults;
    QList<Remark> remarks;
};

// Reads one delivered file and lists what is wrong with it.
FileCheck checkDeliveredFile(const QString &path)
{
    FileCheck c;
    const QString name = QFileInfo(path).fileName();
    if (!QFileInfo(path).isFile()) {
        c.faults.append(u"%1 is missing"_s.arg(name));
        return c;
    }

    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        c.faults.append(u"%1 cannot be opened: %2"_s.arg(name, f.errorString()));
        return c;
    }
    const QByteArray bytes = f.readAll();
    f.close();

    if (bytes.startsWith("\xEF\xBB\xBF"))
        c.faults.append(u"%1 starts with a UTF-8 byte order mark"_s.arg(name));
    else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        c.faults.append(u"%1 starts with a UTF-16 byte order mark"_s.arg(name));

    // Code page 932 trail bytes are 0x40 and above, so CR and LF bytes are always line ends.
    QList<int> loneCr, loneLf;
    int line = 1;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            else
                loneCr.append(line);
            ++line;
        } else if (bytes[i] == '\n') {
            loneLf.append(line); // a CR LF's LF was skipped above
        }
    }
    if (!loneCr.isEmpty())
        c.faults.append(u"%1 has a lone CR at the end of %2"_s.arg(name, lineList(loneCr)));
    if (!loneLf.isEmpty())
        c.faults.append(u"%1 has a lone LF in %2"_s.arg(name, lineList(loneLf)));

    const kotopal::ReadLinesResult r = kotopal::readLines(path);
    if (!r.ok) {
        c.faults.append(u"%1 cannot be read: %2"_s.arg(name, r.error));
        return c;
    }

    QList<int> invalidLines;
    QHash<QString, int> firstLine;
    for (qsizetype i = 0; i < r.lines.size(); ++i) {
        const int number = int(i) + 1;
        const QString text = r.lines[i].trimmed();
        if (r.lines[i].contains(QChar(0xFFFD)))
            invalidLines.append(number);
        if (text.isEmpty())
            continue;
        c.remarks.append({text, number});
        const auto seen = firstLine.constFind(text);
        if (seen != firstLine.constEnd())
            c.faults.append(u"%1 line %2 repeats line %3: %4"_s.arg(name).arg(number).arg(*seen).arg(text));
        else
            firstLine.insert(text, number);
    }
    if (r.invalidSequences > 0)
        c.faults.append(u"%1 has %2 byte sequence(s) that are not valid code page 932 (%3)"_s
                            .arg(name)
                            .arg(r.invalidSequences)
                            .arg(lineList(invalidLines)));
    if (c.remarks.size() < kMinimumRemarks)
        c.faults.append(u"%1 holds %2 remark(s), fewer than %3"_s
                            .arg(name)
                            .arg(c.remarks.size())
                            .arg(kMinimumRemarks));
    return c;
}

// Remarks that appear in more than one of the files (repeats inside one file are the
// per-file check's).
QStringList repeatsAcrossFiles(const QStringList &paths)
{
    QStringList faults;
    QHash<QString, QPair<QString, int>> firstSeen; // remark -> (file, line)
    for (const QString &path : paths) {
        const QString name = QFileInfo(path).fileName();
        const kotopal::ReadLinesResult r = kotopal::readLines(path);
        if (!r.ok) {
            faults.append(u"%1 cannot be read: %2"_s.arg(name, r.error));
            continue;
        }
        for (qsizetype i = 0; i < r.lines.size(); ++i) {
            const QString text = r.lines[i].trimmed();
            if (text.isEmpty())
                continue;
            const auto seen = firstSeen.constFind(text);
            if (seen == firstSeen.constEnd())
                firstSeen.insert(text, {name, int(i) + 1});
            else if (seen->first != name)
                faults.append(u"%1 line %2 repeats %3 line %4: %5"_s
                                  .arg(name)
                                  .arg(i + 1)
                                  .arg(seen->first)
                                  .arg(seen->second)
                                  .arg(text));
        }
    }
    return faults;
}

QByteArray distinctRemarks(int count, const QString &stem = u"計算の学習に取り組みました"_s)
{
    QByteArray bytes;
    for (int i = 1; i <= count; ++i)
        bytes += kotopal::test::sjis(u"%1（%2）。"_s.arg(stem).arg(i)) + "\r\n";
    return bytes;
}

} // namespace

class TestDataCore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void checkFindsFaults_data();
    void checkFindsFaults();
    void repeatAcrossFilesIsFound();

    void deliveredFile_data();
    void deliveredFile();
    void noRemarkRepeatsAcrossFiles();
    void noSaveBoxFiles();
    void undeclaredFilesAreWellFormed();
};

void TestDataCore::checkFindsFaults_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("fault"); // empty: the file must pass

    const QByteArray good = distinctRemarks(kMinimumRemarks);
    const QByteArray one = kotopal::test::sjis(u"音読を工夫しました。"_s);
    QTest::newRow("well-formed file passes") << true << good << QString();
    QTest::newRow("blank lines are not remarks but are allowed")
        << true << QByteArray("\r\n") + good + "\r\n" << QString();
    QTest::newRow("missing file") << false << QByteArray() << u"is missing"_s;
    QTest::newRow("undefined lead byte")
        << true << good + "\xA0\xA0\r\n" << u"not valid code page 932"_s;
    QTest::newRow("lead byte without trail byte at the end")
        << true << good + "\x82" << u"not valid code page 932"_s;
    QTest::newRow("lone LF") << true << one + "\n" + good << u"lone LF"_s;
    QTest::newRow("lone CR") << true << one + "\r" + good << u"lone CR"_s;
    QTest::newRow("UTF-8 byte order mark")
        << true << QByteArray("\xEF\xBB\xBF") + good << u"UTF-8 byte order mark"_s;
    QTest::newRow("too few remarks")
        << true << distinctRemarks(kMinimumRemarks - 1) + "\r\n\r\n" << u"fewer than"_s;
    QTest::newRow("remark repeated within the file")
        << true << good + distinctRemarks(1) << u"repeats line 1"_s;
    QTest::newRow("repeat differing only in trailing spaces")
        << true << good + kotopal::test::sjis(u"計算の学習に取り組みました（1）。  "_s) + "\r\n"
        << u"repeats line 1"_s;
}

void TestDataCore::checkFindsFaults()
{
    QFETCH(bool, write);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, fault);

    kotopal::test::TempAppFolder folder;
    if (write)
        QVERIFY(folder.write(u"Data/z11.dat"_s, bytes));
    const FileCheck c = checkDeliveredFile(folder.file(u"Data/z11.dat"_s));
    if (fault.isEmpty()) {
        QVERIFY2(c.faults.isEmpty(), qPrintable(c.faults.join(u"\n"_s)));
        QVERIFY(c.remarks.size() >= kMinimumRemarks);
    } else {
        const QString all = c.faults.join(u"\n"_s);
        QVERIFY2(all.contains(fault), qPrintable(u"expected a fault with \"%1\", got: %2"_s.arg(fault, all)));
    }
}

void TestDataCore::repeatAcrossFilesIsFound()
{
    kotopal::test::TempAppFolder folder;
    QVERIFY(folder.write(u"Data/x11.dat"_s, distinctRemarks(3, u"音読を工夫しました"_s)));
    QVERIFY(folder.write(u"Data/z11.dat"_s, distinctRemarks(3, u"九九を覚えました"_s)));
    const QStringList paths = {folder.file(u"Data/x11.dat"_s), folder.file(u"Data/z11.dat"_s)};
    QVERIFY2(repeatsAcrossFiles(paths).isEmpty(), qPrintable(repeatsAcrossFiles(paths).join(u"\n"_s)));

    QVERIFY(folder.write(u"Data/z11.dat"_s,
                         distinctRemarks(3, u"九九を覚えました"_s)
                             + kotopal::test::sjis(u"音読を工夫しました（2）。"_s) + "\r\n"));
    const QStringList faults = repeatsAcrossFiles(paths);
    QCOMPARE(faults.size(), 1);
    QVERIFY2(faults[0].contains(u"z11.dat line 4 repeats x11.dat line 2"_s), qPrintable(faults[0]));
}

void TestDataCore::deliveredFile_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : expectedFileNames())
        QTest::newRow(qPrintable(name)) << name;
}

void TestDataCore::deliveredFile()
{
    QFETCH(QString, name);
    const FileCheck c = checkDeliveredFile(dataFolder() + u'/' + name);
    QVERIFY2(c.faults.isEmpty(), qPrintable(c.faults.join(u"\n"_s)));
}

void TestDataCore::noRemarkRepeatsAcrossFiles()
{
    const QStringList paths = datFilesIn(dataFolder());
    QVERIFY2(!paths.isEmpty(), qPrintable(u"no .dat file in "_s + dataFolder()));
    const QStringList faults = repeatsAcrossFiles(paths);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"\n"_s)));
}

void TestDataCore::noSaveBoxFiles()
{
    // Compared without case: on Windows Z41.DAT is the program's z41.dat.
    QSet<QString> saveBoxes;
    for (const QString &name : saveBoxFileNames())
        saveBoxes.insert(name);
    QStringList found;
    for (const QString &name : QDir(dataFolder()).entryList(QDir::Files))
        if (saveBoxes.contains(name.toLower()))
            found.append(name);
    QVERIFY2(found.isEmpty(), qPrintable(u"save boxes must start missing, delivered: "_s + found.join(u", "_s)));
}

void TestDataCore::undeclaredFilesAreWellFormed()
{
    // Any other .dat delivered is still opened by someone; it must read as cleanly.
    QSet<QString> known;
    for (const QString &name : expectedFileNames() + saveBoxFileNames())
        known.insert(name);
    QStringList faults;
    int checked = 0;
    for (const QString &path : datFilesIn(dataFolder())) {
        if (known.contains(QFileInfo(path).fileName().toLower()))
            continue;
        ++checked;
        faults += checkDeliveredFile(path).faults;
    }
    if (checked == 0)
        QSKIP("every delivered .dat file is a listed category or a save box");
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"\n"_s)));
}

QTEST_APPLESS_MAIN(TestDataCore)
#include "tst_data_core.moc"
