// A class of several fields on disk: each field a class data set of its own, the first one
// byte for byte a one-field class, saved as one unit, and older sets read as one field.
#include "classsheet/core/ClassDataSet.h"
#include "classsheet/core/ClassFields.h"
#include "tests/support/core/TempAppFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTest>

#include <cerrno>

using namespace Qt::StringLiterals;
using namespace kotopal;
using kotopal::test::sjis;
using kotopal::test::TempAppFolder;

namespace {

QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        files.insert(QDir(folder).relativeFilePath(path),
                     f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>"));
    }
    return files;
}

QStringList remarksOf(const QString &tag)
{
    QStringList r(kPupilRows, QString());
    r[0] = tag + u"：音読に進んで取り組み、\r\n場面の様子を思い浮かべて読みました。"_s;
    r[17] = tag + u"：係の仕事に責任をもって取り組みました。"_s;
    r[39] = tag;
    return r;
}

// 総合所見, 道徳 (100 characters, a note), 外国語活動 (a box of 5 lines of 20).
ClassContent threeFields()
{
    ClassContent c;
    c.fields = {firstRemarkField(), RemarkField{u"道徳"_s, RemarkLimit{100, 0, 0}, u"大くくりで"_s},
                RemarkField{u"外国語活動"_s, RemarkLimit{100, 20, 5}, QString()}};
    c.remarks = {remarksOf(u"総合"_s), remarksOf(u"道徳"_s), remarksOf(u"外国語"_s)};
    c.roster = u"青木 一郎\r\n井上 花子\r\n上田 健太"_s;
    return c;
}

} // namespace

class TestClassFieldsCore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void threeFieldsSavedAndLoadedBack();
    void oldSetOpensAsOneField();
    void oneFieldClassWritesNoList();
    void failedWriteKeepsEveryField();
    void refusedFields_data();
    void refusedFields();
    void brokenFieldList();
    void laterFieldWithoutItsFiles();
};

void TestClassFieldsCore::threeFieldsSavedAndLoadedBack()
{
    TempAppFolder app, single;
    const ClassContent c = threeFields();
    for (const TempAppFolder *a : {&app, &single})
        QVERIFY(writeRosterScratch(a->path(), c.roster).ok());
    const Result<SavedSet> saved = saveClass(app.path(), u"4年2組"_s, c);
    QVERIFY2(saved.ok(), qPrintable(saved.message()));
    QVERIFY(
        saveClassDataSet(single.path(), u"4年2組"_s, SheetContent{c.remarks[0], c.roster}).ok());

    // The first field is the class's set, byte for byte a save of that sheet alone (the
    // last-save pointer names the class in both).
    const QMap<QString, QByteArray> all = snapshot(app.path());
    const QMap<QString, QByteArray> alone = snapshot(single.path());
    for (auto it = alone.begin(); it != alone.end(); ++it)
        QCOMPARE(all.value(it.key(), "<missing>"), it.value());
    // The others are sets of their own, which any program that reads sets can open.
    QCOMPARE(app.read(u"4年2組（道徳）.dta"_s), sjis(u"4年2組（道徳）\r\n"_s));
    const Result<LoadedSet> moral = loadClassDataSet(app.path(), u"4年2組（外国語活動）"_s);
    QVERIFY(moral.ok());
    QCOMPARE(moral->sheet.remarks, c.remarks[2]);
    QCOMPARE(app.read(u"4年2組.kfd"_s),
             sjis(u"Kotopal 記入欄 1\r\n総合所見\t200\t0\t0\t\r\n道徳\t100\t0\t0\t大くくりで\r\n"
                  "外国語活動\t100\t20\t5\t\r\n"_s));

    const Result<LoadedClass> loaded = loadClass(app.path(), u"4年2組"_s);
    QVERIFY2(loaded.ok(), qPrintable(loaded.message()));
    QCOMPARE(loaded->fields, c.fields);
    QCOMPARE(loaded->sets.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(loaded->sets[i].sheet.remarks, c.remarks[i]);
        QCOMPARE(loaded->sets[i].sheet.roster, c.roster);
    }
    // Saved again, byte for byte the same files (the backups now hold the first save's).
    const QMap<QString, QByteArray> first = snapshot(app.path());
    QVERIFY(saveClass(app.path(), u"4年2組"_s, c).ok());
    const QMap<QString, QByteArray> second = snapshot(app.path());
    for (auto it = first.begin(); it != first.end(); ++it)
        QCOMPARE(second.value(it.key()), it.value());
    // The load dialog lists the class once.
    QCOMPARE(laterFieldSets(app.path()),
             (QStringList{u"4年2組（道徳）"_s, u"4年2組（外国語活動）"_s}));
}

void TestClassFieldsCore::oldSetOpensAsOneField()
{
    TempAppFolder app;
    SheetContent sheet{remarksOf(u"前"_s), u"青木 一郎"_s};
    QVERIFY(saveClassDataSet(app.path(), u"3年1組"_s, sheet).ok());
    const Result<LoadedClass> loaded = loadClass(app.path(), u"3年1組"_s);
    QVERIFY(loaded.ok());
    QCOMPARE(loaded->fields, QList<RemarkField>{firstRemarkField()});
    QCOMPARE(loaded->sets.size(), 1);
    QCOMPARE(loaded->sets[0].sheet.remarks, sheet.remarks);
    QVERIFY(laterFieldSets(app.path()).isEmpty());
}

void TestClassFieldsCore::oneFieldClassWritesNoList()
{
    TempAppFolder app;
    ClassContent c = threeFields();
    QVERIFY(saveClass(app.path(), u"A"_s, c).ok());
    QVERIFY(app.exists(u"A.kfd"_s));
    // Down to one field: the list goes, and the class reads as a one-field class again;
    // the sets of the removed fields stay as sets (nothing the teacher wrote is deleted).
    c.fields = {firstRemarkField()};
    c.remarks = {remarksOf(u"残"_s)};
    QVERIFY(saveClass(app.path(), u"A"_s, c).ok());
    QVERIFY(!app.exists(u"A.kfd"_s));
    QVERIFY(app.exists(u"A（道徳）.dta"_s));
    QCOMPARE(loadClass(app.path(), u"A"_s)->fields.size(), 1);
    QVERIFY(laterFieldSets(app.path()).isEmpty());
}

void TestClassFieldsCore::failedWriteKeepsEveryField()
{
    TempAppFolder app;
    ClassContent c = threeFields();
    QVERIFY(saveClass(app.path(), u"A"_s, c).ok());
    const QMap<QString, QByteArray> before = snapshot(app.path());
    // A failing write in the last field's files: the first field's files are untouched too.
    c.remarks[0][0] = u"新しい総合所見"_s;
    c.remarks[2][0] = u"新しい外国語"_s;
    const QString failing = app.file(u"syoken/A（外国語活動）20.txt"_s);
    FileSetOptions options;
    options.sync = [&](native::FileHandle fd, const QString &target) {
        return target == failing ? EIO : native::syncData(fd);
    };
    const Result<SavedSet> saved = saveClass(app.path(), u"A"_s, c, options);
    QVERIFY(!saved.ok());
    QCOMPARE(saved.error().path, failing);
    QCOMPARE(snapshot(app.path()), before);
}

void TestClassFieldsCore::refusedFields_data()
{
    QTest::addColumn<QList<RemarkField>>("fields");
    QTest::addColumn<QString>("message");
    const RemarkField first = firstRemarkField();
    QTest::newRow("none") << QList<RemarkField>{} << u"記入欄がありません。"_s;
    QTest::newRow("repeated") << QList<RemarkField>{first, {u"総合所見"_s, {}, {}}}
                              << u"記入欄「総合所見」が二つあります。"_s;
    QTest::newRow("repeated in another case")
        << QList<RemarkField>{first, {u"ICT"_s, {}, {}}, {u"ict"_s, {}, {}}}
        << u"記入欄「ICT」と「ict」は大文字と小文字が違うだけで"_s;
    QTest::newRow("no name") << QList<RemarkField>{first, {u"　"_s, {}, {}}}
                             << u"名前のない記入欄があります。"_s;
    QTest::newRow("no limit") << QList<RemarkField>{first, {u"道徳"_s, {0, 0, 0}, {}}}
                              << u"記入欄「道徳」の上限文字数がありません。"_s;
    QTest::newRow("path in the name") << QList<RemarkField>{first, {u"道/徳"_s, {}, {}}}
                                      << u"記入欄「道/徳」の名前は使えません。"_s;
}

void TestClassFieldsCore::refusedFields()
{
    QFETCH(QList<RemarkField>, fields);
    QFETCH(QString, message);
    TempAppFolder app;
    ClassContent c;
    c.fields = fields;
    c.remarks = QList<QStringList>(fields.size(), QStringList(kPupilRows, u"字"_s));
    const QMap<QString, QByteArray> before = snapshot(app.path());
    const Result<SavedSet> saved = saveClass(app.path(), u"A"_s, c);
    QVERIFY(!saved.ok());
    QVERIFY2(saved.message().startsWith(message), qPrintable(saved.message()));
    QCOMPARE(snapshot(app.path()), before);
}

void TestClassFieldsCore::brokenFieldList()
{
    TempAppFolder app;
    QVERIFY(saveClass(app.path(), u"A"_s, threeFields()).ok());
    for (const QByteArray &bytes :
         {QByteArray("not a list\r\n"), sjis(u"Kotopal 記入欄 1\r\n総合所見\t二百\t0\t0\t\r\n"_s),
          sjis(u"Kotopal 記入欄 1\r\n総合所見\t200\r\n"_s)}) {
        QVERIFY(app.write(u"A.kfd"_s, bytes));
        const Result<LoadedClass> loaded = loadClass(app.path(), u"A"_s);
        QVERIFY(!loaded.ok());
        QVERIFY2(loaded.message().contains(u"A.kfd"_s), qPrintable(loaded.message()));
    }
}

void TestClassFieldsCore::laterFieldWithoutItsFiles()
{
    // The class copied to another computer without the files of its 道徳 field.
    TempAppFolder app;
    const ClassContent c = threeFields();
    QVERIFY(saveClass(app.path(), u"A"_s, c).ok());
    const ClassDataSet moral(app.path(), u"A（道徳）"_s);
    QStringList gone{moral.rosterFile(), moral.remarkCopyFile(), moral.remarkFile(),
                     moral.remarkBackupFile(), moral.markerFile()};
    for (int row = 0; row < kPupilRows; ++row)
        gone.append(moral.pupilFile(row));
    for (const QString &f : gone)
        QFile::remove(f);
    const Result<LoadedClass> loaded = loadClass(app.path(), u"A"_s);
    QVERIFY2(loaded.ok(), qPrintable(loaded.message()));
    QCOMPARE(loaded->fields, c.fields);
    QCOMPARE(loaded->missingFields, QList<int>{1});
    QCOMPARE(loaded->sets[1].sheet.remarks, QStringList(kPupilRows));
    QCOMPARE(loaded->sets[2].sheet.remarks, c.remarks[2]);
    // A field whose set is there, in part, is no missing field: its own message says what.
    QVERIFY(QFile::remove(ClassDataSet(app.path(), u"A（外国語活動）"_s).pupilFile(17)));
    const Result<LoadedClass> again = loadClass(app.path(), u"A"_s);
    QCOMPARE(again->missingFields, QList<int>{1});
    QCOMPARE(again->sets[2].missingRows, QList<int>{17});
}

QTEST_GUILESS_MAIN(TestClassFieldsCore)
#include "tst_classfields_core.moc"
