// A class of several fields (記入欄) survives a program that ends without its exit command:
// the recovery file keeps every field, its name, limit and note and its remarks, and a start
// puts all of them back; fields a save would refuse are left out and said, and the work
// written out for the teacher names every field.
#include "app/ProgramWindows.h"
#include "classsheet/FrmHiper.h"
#include "classsheet/SheetWidgets.h"
#include "classsheet/core/RestoredSheet.h"
#include "remarkcheck/core/CheckSettings.h"
#include "shell/RecoveryKeeper.h"
#include "shell/Workbench.h"
#include "shell/core/Recovery.h"
#include "tests/support/Controls.h"
#include "tests/support/Doubles.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace kotopal;
using kotopal::test::control;

namespace {

// The whole program on one application folder; a second run uses the same folder.
struct Run {
    explicit Run(test::TestEnv &e) : env(e)
    {
        bench = std::make_unique<Workbench>(env.services, programFactories());
        bench->startFromOk();
    }
    // The end without the exit command: the windows go, nothing else runs.
    ~Run()
    {
        if (bench && bench->screensLoaded()) {
            for (ScreenId id : {ScreenId::Form1, ScreenId::Form2, ScreenId::FrmHiper})
                bench->screen(id).allowClose();
        }
    }
    FrmHiper &sheet() const { return static_cast<FrmHiper &>(bench->frmHiper()); }
    test::TestEnv &env;
    std::unique_ptr<Workbench> bench;
};

const RemarkField kMoral{u"特別の教科　道徳"_s, RemarkLimit{100, 20, 5}, u"大くくりで"_s};
const RemarkField kLanguage{u"外国語活動"_s, RemarkLimit{60, 0, 0}, QString()};

QStringList fortyTagged(const QString &tag)
{
    QStringList r;
    for (int i = 0; i < kPupilRows; ++i)
        r.append(i % 9 == 0 ? tag + u"の所見%1\r\n二行目"_s.arg(i + 1) : QString());
    return r;
}

RecoveryData threeFieldData()
{
    RecoveryData d;
    d.setName = u"4年2組"_s;
    d.remarks = fortyTagged(u"総合"_s);
    d.roster = u"青木\r\n井上\r\n"_s;
    d.selected = {QString(), QString(), QString()};
    d.fields = {RecoveryField{u"総合所見"_s, 250, 0, 0, QString(), {}},
                RecoveryField{kMoral.name, 100, 20, 5, kMoral.note, fortyTagged(u"道徳"_s)},
                RecoveryField{kLanguage.name, 60, 0, 0, QString(), fortyTagged(u"外国語"_s)}};
    return d;
}

} // namespace

class TestFieldRecovery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyFieldComesBack();
    void formatKeepsFields();
    void refusedFieldsAreLeftOutAndSaid_data();
    void refusedFieldsAreLeftOutAndSaid();
    void keptWorkNamesEveryField();
};

void TestFieldRecovery::everyFieldComesBack()
{
    test::TestEnv env;
    ClassContent before;
    {
        Run first(env);
        FrmHiper &h = first.sheet();
        h.arrangeFields({h.fields().first(), kMoral, kLanguage}, {0, -1, -1});
        control<RosterBox>(&h, u"Text8")->setText(u"青木\n井上\n"_s);
        control<TextBox>(&h, u"Text4", 0)->setText(u"総合の一"_s);
        h.setCurrentField(1);
        control<TextBox>(&h, u"Text4", 1)->setText(u"道徳の二\n二行目"_s);
        h.setCurrentField(2);
        control<TextBox>(&h, u"Text4", 39)->setText(u"外国語の四十😀"_s);
        h.setCurrentField(1); // shown when the program ends
        first.bench->recovery().writeNow();
        before = h.classContent();
    } // killed: no exit command

    env.dialogs.clear();
    env.dialogs.answers.enqueue(true);
    Run second(env);
    FrmHiper &h = second.sheet();
    QCOMPARE(h.fields(), before.fields);
    QCOMPARE(h.classContent().remarks, before.remarks);
    QCOMPARE(h.classContent().roster, before.roster);
    QCOMPARE(h.fieldRemarks(1)[1], u"道徳の二\n二行目"_s);
    QCOMPARE(h.fieldRemarks(2)[39], u"外国語の四十😀"_s);
    QVERIFY(h.hasUnsavedChanges());
    // The boxes show a field of the class, its counts by its limit.
    QCOMPARE(control<TextBox>(&h, u"Text4", 0)->text(), h.fieldRemarks(h.currentField())[0]);
    QCOMPARE(h.remarkLimit(), h.fields()[h.currentField()].limit);
}

void TestFieldRecovery::formatKeepsFields()
{
    const RecoveryData d = threeFieldData();
    const auto back = decodeRecovery(encodeRecovery(d));
    QVERIFY(back);
    QCOMPARE(*back, d);
    // A file without fields (an older program's, or a class of one field) is a class of one.
    RecoveryData one = d;
    one.fields.clear();
    QVERIFY(!encodeRecovery(one).contains("\"fields\""));
    QCOMPARE(decodeRecovery(encodeRecovery(one))->fields, QList<RecoveryField>());
    // A later field must hold 40 remarks, as the sheet does.
    RecoveryData shortField = d;
    shortField.fields[2].remarks.removeLast();
    QVERIFY(!decodeRecovery(encodeRecovery(shortField)));
    QByteArray noName = encodeRecovery(d);
    noName.replace("\"name\": \"外国語活動\"", "\"name\": 7");
    QVERIFY(noName != encodeRecovery(d));
    QVERIFY(!decodeRecovery(noName));
}

void TestFieldRecovery::refusedFieldsAreLeftOutAndSaid_data()
{
    QTest::addColumn<QString>("laterName");
    QTest::addColumn<QString>("leftOut"); // empty: nothing is left out
    QTest::addColumn<int>("fieldsBack");
    QTest::newRow("fields a save takes") << u"外国語活動"_s << QString() << 3;
    QTest::newRow("a repeated name") << kMoral.name << u"二つあります"_s << 1;
    QTest::newRow("an empty name") << QString() << u"名前のない記入欄"_s << 1;
    QTest::newRow("a name that makes no set name") << u"英語/外国語"_s << u"使えません"_s << 1;
}

void TestFieldRecovery::refusedFieldsAreLeftOutAndSaid()
{
    QFETCH(QString, laterName);
    QFETCH(QString, leftOut);
    QFETCH(int, fieldsBack);
    test::TestEnv env;
    RecoveryData d = threeFieldData();
    d.fields[2].name = laterName;
    QVERIFY(env.folder.write(u"recovery.json"_s, encodeRecovery(d)));
    env.dialogs.answers.enqueue(true);
    Run r(env);
    FrmHiper &h = r.sheet();
    QCOMPARE(h.fields().size(), fieldsBack);
    QCOMPARE(h.fieldRemarks(0),
             QStringList(fortyTagged(u"総合"_s)).replaceInStrings(u"\r\n"_s, u"\n"_s));
    if (leftOut.isEmpty()) {
        QCOMPARE(env.dialogs.calls.size(), 1); // the question only
        QCOMPARE(h.fields()[2].name, laterName);
        // 総合所見 is held to the remark check's settings, whatever limit the kept work
        // recorded for it (250 here).
        const CheckSettings check = readCheckSettings(env.settings);
        QCOMPARE(h.fields()[0].limit,
                 (RemarkLimit{check.maxLength, check.boxColumns, check.boxRows}));
        QVERIFY(check.maxLength != 250);
        QCOMPARE(h.fields()[1].limit.maxLength, kMoral.limit.maxLength);
        return;
    }
    QCOMPARE(env.dialogs.calls.size(), 2);
    const QString told = env.dialogs.calls[1].text;
    QVERIFY2(told.contains(u"総合所見のほかの記入欄："_s) && told.contains(leftOut),
             qPrintable(told));
    // What was left out went out to the teacher's file, every field of it.
    const QDir folder(r.bench->recovery().keptWorkFolder());
    const QStringList files = folder.entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    QFile f(folder.filePath(files.first()));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    QVERIFY2(text.contains(u"道徳の所見10"_s) && text.contains(u"外国語の所見19"_s),
             qPrintable(text.left(400)));
}

void TestFieldRecovery::keptWorkNamesEveryField()
{
    const QString text = keptWorkText(threeFieldData(), QDateTime());
    const qsizetype general = text.indexOf(u"■ 所見（総合所見）"_s);
    const qsizetype moral = text.indexOf(u"■ 所見（特別の教科　道徳）"_s);
    const qsizetype language = text.indexOf(u"■ 所見（外国語活動）"_s);
    QVERIFY2(general >= 0 && moral > general && language > moral, qPrintable(text));
    // Each field's remark under its own heading, with the pupil's number and name.
    QVERIFY(text.indexOf(u"1番　青木\r\n道徳の所見1\r\n二行目"_s) > moral);
    QVERIFY(text.indexOf(u"1番　青木\r\n外国語の所見1"_s) > language);
    QVERIFY(text.indexOf(u"10番\r\n総合の所見10"_s) > general);
    QVERIFY(text.indexOf(u"10番\r\n総合の所見10"_s) < moral);
}

QTEST_MAIN(TestFieldRecovery)
#include "tst_fieldrecovery.moc"
