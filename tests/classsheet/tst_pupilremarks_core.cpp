// One pupil's remarks side by side: each field's remark and count, the previous term's
// class read back and its pupil found by name.
#include "classsheet/core/ProtectedClass.h"
#include "classsheet/core/PupilRemarks.h"
#include "tests/support/core/TempAppFolder.h"

#include <QDirIterator>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kotopal;

namespace {

// Three fields of different limits, four pupils; pupil 2's moral remark is near its limit,
// pupil 3's foreign-language remark goes beyond its box.
ClassContent smallClass()
{
    // Remarks are indexed by field first, in the order of `c.fields`, then by pupil row from 0, so
    // `c.remarks[1][3]` is pupil 4's moral remark. The tests below rely on these positions and on
    // the exact text lengths.
    ClassContent c;
    c.fields = {RemarkField{u"総合所見"_s, RemarkLimit{200, 0, 0}, QString()},
                RemarkField{u"特別の教科　道徳"_s, RemarkLimit{10, 0, 0}, QString()},
                RemarkField{u"外国語活動"_s, RemarkLimit{100, 5, 2}, u"3・4年"_s}};
    c.remarks = {QStringList(40), QStringList(40), QStringList(40)};
    // Stored with a CRLF break; `linesOfEveryField` expects it shown as a single newline, while
    // `previousTermReadBack` expects it to come back from disk unchanged.
    c.remarks[0][1] = u"進んで発表しました。\r\n友達に優しくできました。"_s;
    c.remarks[1][1] = u"あいうえおかきくけ"_s;     // 9 of 10
    // Far below the field's 100 characters, but at 5 to a line the 11 characters need a third line
    // and the box has two.
    c.remarks[2][2] = u"あいうえおかきくけこさ"_s; // 11 in a box of 5 × 2
    c.remarks[1][3] = u"あいうえおかきくけこさ"_s; // 11 of 10
    // The names are parted by a full-width space, a half-width space and none at all, and the
    // fourth pupil has no name. Reading back must keep the spacing as written.
    c.roster = u"青木　一郎\r\n井上 花子\r\n上田健太\r\n\r\n"_s;
    return c;
}

const QString kPassphrase = u"さくら咲く 2027"_s;

// Each call makes a separate key from the same passphrase. The `OtherClass` case depends on that:
// a second key must not open what the first one sealed.
SetKey newKey()
{
    QString recoveryKey;
    Result<SetKey> key = SetKey::create(kPassphrase, KdfCost::fastest(), &recoveryKey);
    // QVERIFY returns without a value on failure, so it cannot be used in a function that returns
    // a key; qFatal stops the run instead.
    if (!key)
        qFatal("%s", qPrintable(key.message()));
    return key.value();
}

// Every file under `folder` with its content: a read must leave all of it as it was.
QHash<QString, QByteArray> filesUnder(const QString &folder)
{
    QHash<QString, QByteArray> files;
    // Hidden files and subfolders are included, so a stray temporary or backup file left anywhere
    // by a read would show up in the comparison. The map is keyed by full path, which keeps files
    // of one name in different folders apart.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            files.insert(f.fileName(), f.readAll());
    }
    return files;
}

// What the key map holds for the class when it is read: no key, the key it was saved with, the key
// returned on opening it, or a key since replaced. `Damaged` has the right key but a sealed file
// cut in half.
enum class PreviousKey { None, Saved, Opened, OtherClass, Damaged };

} // namespace

// Lets the test table hold the enum as a column. The macro has to stand at global scope, outside
// the namespace above.
Q_DECLARE_METATYPE(PreviousKey)

class PupilRemarksCoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void linesOfEveryField();
    // Qt Test pairs a slot ending in `_data` with the slot of the same name and runs that test
    // once for each row it adds; renaming one means renaming both.
    void previousTermRow_data();
    void previousTermRow();
    void previousTermReadBack();
    void protectedPreviousTermOnlyWithItsKey_data();
    void protectedPreviousTermOnlyWithItsKey();
};

void PupilRemarksCoreTest::linesOfEveryField()
{
    const ClassContent c = smallClass();
    const CountRules rules;
    const QList<PupilRemarkLine> lines = pupilRemarkLines(c.fields, c.remarks, 1, rules);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0].fieldName, u"総合所見"_s);
    // The line carries the index of its field as well as its name.
    QCOMPARE(lines[0].field, 0);
    QCOMPARE(lines[0].remark, u"進んで発表しました。\n友達に優しくできました。"_s);
    QCOMPARE(lines[0].count.badgeText(), u"23/200"_s); // 10 + the break + 12
    QCOMPARE(lines[0].count.level, RemarkCount::Level::Within);
    QCOMPARE(lines[1].fieldName, u"特別の教科　道徳"_s);
    QCOMPARE(lines[1].count.description(), u"9文字／上限10文字"_s);
    QCOMPARE(lines[1].count.level, RemarkCount::Level::Near);
    QCOMPARE(lines[2].remark, QString());
    QCOMPARE(lines[2].count.badgeText(), u"0/100"_s);
    // Over the limit, and (within 100) beyond a box of 5 × 2.
    QCOMPARE(pupilRemarkLines(c.fields, c.remarks, 3, rules)[1].count.level,
             RemarkCount::Level::Over);
    QCOMPARE(pupilRemarkLines(c.fields, c.remarks, 2, rules)[2].count.level,
             RemarkCount::Level::Over);
    // The check's rules count: a line break as 2.
    QCOMPARE(pupilRemarkLines(c.fields, c.remarks, 1, CountRules{true, 2})[0].count.badgeText(),
             u"24/200"_s);
    // No pupil there: nothing.
    QVERIFY(pupilRemarkLines(c.fields, c.remarks, 40, rules).isEmpty());
    // Rows run from 0 to 39, so 40 and -1 are the nearest values outside at either end.
    QVERIFY(pupilRemarkLines(c.fields, c.remarks, -1, rules).isEmpty());
}

void PupilRemarksCoreTest::previousTermRow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("previous");
    // The row in `previous`, or -1 when no pupil can be settled on.
    QTest::addColumn<int>("found");
    QTest::addColumn<QStringList>("roster"); // the sheet's; empty: only `name` at `row`
    // Tells the two kinds of -1 apart: true when the name is there but could mean more than one
    // pupil, false when there is simply no match.
    QTest::addColumn<bool>("shared");
    const QStringList roster{u"青木　一郎"_s, u"井上 花子"_s, u"上田健太"_s, QString()};
    const QStringList none;
    QTest::newRow("same place") << u"井上 花子"_s << 1 << roster << 1 << none << false;
    QTest::newRow("moved") << u"上田健太"_s << 0 << roster << 2 << none << false;
    // Row 5 lies beyond the four names of the previous roster; a name that is unique is found
    // wherever it stands.
    QTest::newRow("spaces differ") << u"青木 一郎"_s << 5 << roster << 0 << none << false;
    QTest::newRow("no space in the roster") << u"上田　健太"_s << 2 << roster << 2 << none << false;
    QTest::newRow("not in that class") << u"江藤　咲"_s << 3 << roster << -1 << none << false;
    // Only the spacing may differ: the beginning of a longer name is no match.
    QTest::newRow("a near name is not the pupil")
        << u"井上 花"_s << 1 << roster << -1 << none << false;
    QTest::newRow("variant kanji and kana")
        << u"髙木 アキ"_s << 0 << QStringList{u"高木　あき"_s} << 0 << none << false;
    QTest::newRow("no name: the same number") << QString() << 3 << roster << 3 << none << false;
    // Without a name only the number is left to go by, and row 1 belonged to 井上 then, so her
    // remarks must not be shown for a nameless pupil.
    QTest::newRow("no name, a name there then") << QString() << 1 << roster << -1 << none << false;
    // Row 7 is past the end of the previous names and counts as nameless there too, so the number
    // matches.
    QTest::newRow("spaces alone are no name") << u"　 "_s << 7 << roster << 7 << none << false;
    QTest::newRow("no pupil") << QString() << 40 << roster << -1 << none << false;
    // One name, two pupils: only the same number tells which.
    const QStringList twoSato{u"佐藤"_s, u"青木"_s, u"佐藤"_s};
    QTest::newRow("two of the name then, one in its place")
        << u"佐藤"_s << 2 << twoSato << 2 << none << false;
    QTest::newRow("two of the name then, neither in its place")
        << u"佐藤"_s << 1 << twoSato << -1 << none << true;
    QTest::newRow("two of the name then, by variant kanji")
        << u"髙橋　優"_s << 5 << QStringList{u"高橋 優"_s, u"髙橋優"_s} << -1 << none << true;
    // The previous class has one 佐藤, at row 1, but the sheet now has two, at rows 0 and 2. Neither
    // stands at row 1, so it stays open which of them it was.
    QTest::newRow("two of the name now, one then")
        << u"佐藤"_s << 2 << QStringList{u"青木"_s, u"佐藤"_s} << -1
        << QStringList{u"佐藤"_s, u"井上"_s, u"佐藤"_s} << true;
    QTest::newRow("two of the name now, the one in its place")
        << u"佐藤"_s << 1 << QStringList{u"青木"_s, u"佐藤"_s} << 1
        << QStringList{u"佐藤"_s, u"佐藤"_s} << false;
    // Shared names matter only for the pupil asked about; the two 佐藤 on both sides do not make 青木
    // doubtful.
    QTest::newRow("the other name of the class still found")
        << u"青木"_s << 1 << twoSato << 1 << QStringList{u"佐藤"_s, u"青木"_s, u"佐藤"_s} << false;
}

void PupilRemarksCoreTest::previousTermRow()
{
    QFETCH(QString, name);
    QFETCH(int, row);
    QFETCH(QStringList, previous);
    QFETCH(int, found);
    QFETCH(QStringList, roster);
    QFETCH(bool, shared);
    // Builds a full sheet with just this name on it. The range check is needed for the row 40
    // case, which would otherwise index past the end of the list.
    if (roster.isEmpty()) {
        roster = QStringList(kPupilRows);
        if (row >= 0 && row < kPupilRows)
            roster[row] = name;
    }
    // Catches a table row whose roster and name disagree. For row 40 `value` gives an empty
    // string, which equals the empty name given there.
    QCOMPARE(roster.value(row), name);
    const PreviousTermPupil p = previousTermPupil(roster, row, previous);
    QCOMPARE(p.row, found);
    QCOMPARE(p.sharedName, shared);
}

void PupilRemarksCoreTest::previousTermReadBack()
{
    test::TempAppFolder app;
    ClassContent c = smallClass();
    QVERIFY(saveClass(app.path(), u"4年2組1学期"_s, c).ok());
    // No keys are passed, as a plain set needs none.
    const Result<PreviousTermClass> p = readPreviousTerm(app.path(), u"4年2組1学期"_s);
    QVERIFY2(p.ok(), qPrintable(p.message()));
    QCOMPARE(p->setName, u"4年2組1学期"_s);
    QCOMPARE(p->fields, c.fields);
    QCOMPARE(p->remarks.size(), 3);
    QCOMPARE(p->remarks[0][1], c.remarks[0][1]);
    QCOMPARE(p->remarks[2][2], c.remarks[2][2]);
    QCOMPARE(p->names.mid(0, 3), (QStringList{u"青木　一郎"_s, u"井上 花子"_s, u"上田健太"_s}));
    // A set of one field, as saved before fields.
    QVERIFY(saveClassDataSet(app.path(), u"3年1組"_s, SheetContent{c.remarks[1], c.roster}).ok());
    const Result<PreviousTermClass> one = readPreviousTerm(app.path(), u"3年1組"_s);
    QVERIFY(one.ok());
    QCOMPARE(one->fields.size(), 1);
    // The moral remarks were saved as the only field, so what was `remarks[1]` is now
    // `remarks[0]`, with the pupil rows unchanged.
    QCOMPARE(one->remarks[0][3], c.remarks[1][3]);
    // A set that is not there says so.
    const Result<PreviousTermClass> missing = readPreviousTerm(app.path(), u"ない組"_s);
    QVERIFY(!missing.ok());
    QCOMPARE(missing.error().code, ErrorCode::NotFound);
}

void PupilRemarksCoreTest::protectedPreviousTermOnlyWithItsKey_data()
{
    QTest::addColumn<PreviousKey>("given");
    // For rows expected to succeed, `Other` is only a marker and is not compared with an error.
    QTest::addColumn<ErrorCode>("refused"); // Other: read
    QTest::newRow("not opened in this run") << PreviousKey::None << ErrorCode::WrongPassphrase;
    QTest::newRow("saved in this run") << PreviousKey::Saved << ErrorCode::Other;
    QTest::newRow("opened with its passphrase") << PreviousKey::Opened << ErrorCode::Other;
    // A new class saved under the name since: the key is of the class it replaced.
    QTest::newRow("key that no longer opens it")
        << PreviousKey::OtherClass << ErrorCode::WrongPassphrase;
    // Cut short: unreadable, not taken for a class that is not opened.
    QTest::newRow("sealed file damaged") << PreviousKey::Damaged << ErrorCode::Truncated;
}

void PupilRemarksCoreTest::protectedPreviousTermOnlyWithItsKey()
{
    QFETCH(PreviousKey, given);
    QFETCH(ErrorCode, refused);
    if (!sealingAvailable())
        QSKIP("this build has no libsodium");
    test::TempAppFolder app;
    const QString name = u"4年2組1学期"_s;
    const ClassContent c = smallClass();
    const SetKey saved = newKey();
    QVERIFY(saveProtectedClass(app.path(), name, c, saved).ok());

    QHash<QString, SetKey> keys;
    // A key of another class is not this one's.
    keys.insert(u"3年1組"_s, newKey());
    switch (given) {
    case PreviousKey::None: break;
    case PreviousKey::Saved: keys.insert(name, saved); break;
    case PreviousKey::Opened: {
        const Result<OpenedClass> opened = openProtectedClass(app.path(), name, kPassphrase);
        QVERIFY2(opened.ok(), qPrintable(opened.message()));
        keys.insert(name, opened->key);
        break;
    }
    case PreviousKey::OtherClass:
        keys.insert(name, saved);
        // Saves over the same name with a new key while the map keeps the old one.
        QVERIFY(saveProtectedClass(app.path(), name, c, newKey()).ok());
        break;
    // The braces also end the life of `sealed`, so the file is closed and its new length is on
    // disk before the snapshot and the read.
    case PreviousKey::Damaged: {
        keys.insert(name, saved);
        QFile sealed(protectedClassPath(app.path(), name));
        QVERIFY(sealed.open(QIODevice::ReadWrite));
        QVERIFY(sealed.resize(sealed.size() / 2));
        break;
    }
    }

    // Taken after the switch, because some cases write to the folder themselves; only changes made
    // by the read are to count.
    const QHash<QString, QByteArray> before = filesUnder(app.path());
    const Result<PreviousTermClass> p = readPreviousTerm(app.path(), name, keys);
    // Read or not, nothing of it is written anywhere.
    QCOMPARE(filesUnder(app.path()), before);
    if (refused != ErrorCode::Other) {
        QVERIFY(!p.ok());
        QCOMPARE(p.error().code, refused);
        // The error names the sealed file, whether the key or the file is at fault.
        QCOMPARE(p.error().path, protectedClassPath(app.path(), name));
        return;
    }
    QVERIFY2(p.ok(), qPrintable(p.message()));
    // Every field, as its plain twin reads.
    QCOMPARE(p->fields, c.fields);
    QCOMPARE(p->remarks.size(), 3);
    QCOMPARE(p->remarks[0][1], c.remarks[0][1]);
    QCOMPARE(p->remarks[1][3], c.remarks[1][3]);
    QCOMPARE(p->remarks[2][2], c.remarks[2][2]);
    QCOMPARE(p->names.mid(0, 3), (QStringList{u"青木　一郎"_s, u"井上 花子"_s, u"上田健太"_s}));
}

// These tests use no widgets, so they run without a GUI application or a display.
QTEST_GUILESS_MAIN(PupilRemarksCoreTest)
#include "tst_pupilremarks_core.moc"
