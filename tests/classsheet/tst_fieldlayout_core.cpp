// Arranging a class's fields: the first field stays the class, every field's remarks go with
// it through renames and moves, a removed field lets its remarks go, and names that could not
// be saved are refused.
#include "classsheet/core/FieldLayout.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace kotopal;

namespace {

// The three numbers of a limit are the total length, the characters in a line and the lines: here
// 100 characters as 5 lines of 20.
const RemarkField kMoral{u"道徳"_s, RemarkLimit{150, 0, 0}, u"大くくりで"_s};
const RemarkField kLanguage{u"外国語活動"_s, RemarkLimit{100, 20, 5}, u"3・4年"_s};
const RemarkField kConduct{u"行動の記録"_s, RemarkLimit{80, 0, 0}, QString()};

// Only the pupil at index 3 has text and the others stay blank, so a single string tells whose
// list this is after the lists have been rearranged.
QStringList remarksTagged(const QString &tag)
{
    QStringList r(kPupilRows, QString());
    r[3] = tag;
    return r;
}

// Keeps the order of the fields, so a comparison of the result checks which fields there are and
// where they stand.
QStringList names(const QList<RemarkField> &fields)
{
    QStringList n;
    for (const RemarkField &f : fields)
        n.append(f.name);
    return n;
}

} // namespace

class TestFieldLayoutCore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pupilsWithTextCounts_data();
    void pupilsWithTextCounts();
    void namesThatCannotBeFields_data();
    void namesThatCannotBeFields();
    void namesOfOneFileAreOneName_data();
    void namesOfOneFileAreOneName();
    void firstFieldStaysTheClass();
    void remarksFollowTheirField();
    void presetKeepsFieldsOfTheSameName();
};

void TestFieldLayoutCore::pupilsWithTextCounts_data()
{
    QTest::addColumn<QStringList>("remarks");
    QTest::addColumn<int>("count");
    QTest::newRow("none") << QStringList(kPupilRows, QString()) << 0;
    // A half-width space, a full-width space and a line break together still count as no text.
    QStringList spaces(kPupilRows, QString());
    spaces[0] = u" 　\n"_s;
    QTest::newRow("spaces and a line break only") << spaces << 0;
    // Rows 0 and 39, the two ends of the list, hold text. Row 20 holds one full-width space and
    // must not be counted, which leaves 2. The line break in front of the text at row 39 must not
    // hide it.
    QStringList some(kPupilRows, QString());
    some[0] = u"よく"_s;
    some[39] = u"\n頑張りました"_s;
    some[20] = u"　"_s;
    QTest::newRow("two of forty") << some << 2;
}

void TestFieldLayoutCore::pupilsWithTextCounts()
{
    QFETCH(QStringList, remarks);
    QFETCH(int, count);
    QCOMPARE(pupilsWithText(remarks), count);
}

// Each refused row gives only a piece of the message, enough to tell which rule refused the name
// without fixing the full wording.
void TestFieldLayoutCore::namesThatCannotBeFields_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("problemHas"); // empty: the name is fine
    QTest::newRow("empty") << QString() << u"入力して"_s;
    QTest::newRow("spaces only") << u" 　"_s << u"入力して"_s;
    QTest::newRow("the same name") << u"道徳"_s << u"もうあります"_s;
    // A half-width space in front and a full-width one behind: both are cut off before the name is
    // compared with those already there.
    QTest::newRow("the same name with spaces") << u" 道徳　"_s << u"もうあります"_s;
    QTest::newRow("the class's own field") << u"総合所見"_s << u"もうあります"_s;
    QTest::newRow("a slash") << u"国語/算数"_s << u"使えません"_s;
    QTest::newRow("a tab") << u"国語\t算数"_s << u"制御文字"_s;
    QTest::newRow("not in Shift-JIS") << u"生活😀"_s << u"Shift-JIS"_s;
    QTest::newRow("a new name") << u"特別活動"_s << QString();
    QTest::newRow("full-width parentheses") << u"総合（探究）"_s << QString();
}

// A row runs through nameProblem first and then through add and, if refused, rename, so the three
// must agree. Both add and rename return the problem as text, and an empty optional means that the
// change was made.
void TestFieldLayoutCore::namesThatCannotBeFields()
{
    QFETCH(QString, name);
    QFETCH(QString, problemHas);
    FieldLayout layout({firstRemarkField(), kMoral});
    const std::optional<QString> problem = layout.nameProblem(name);
    if (problemHas.isEmpty()) {
        QVERIFY2(!problem, qPrintable(problem.value_or(QString())));
        QVERIFY(!layout.add(RemarkField{name, RemarkLimit{}, QString()}));
        // The name is stored trimmed, which is also the form that the duplicate check sees.
        QCOMPARE(layout.fields().last().name, name.trimmed());
    } else {
        QVERIFY(problem);
        QVERIFY2(problem->contains(problemHas), qPrintable(*problem));
        // Neither added nor given to a field by a rename.
        QCOMPARE(layout.add(RemarkField{name, RemarkLimit{}, QString()}), problem);
        // Field 1 is 道徳 itself. For the two rows whose trimmed name is 道徳 the rename hits the
        // field's own name, so its result is left open. The list of names must be unchanged in
        // either case.
        const std::optional<QString> renamed = layout.rename(1, name);
        if (name.trimmed() != kMoral.name)
            QVERIFY(renamed);
        QCOMPARE(names(layout.fields()), (QStringList{u"総合所見"_s, u"道徳"_s}));
    }
}

void TestFieldLayoutCore::namesOfOneFileAreOneName_data()
{
    // On Windows "<class>（ICT）" and "<class>（ict）" are the same files: a second field of
    // that name would be saved over the first.
    QTest::addColumn<QString>("there");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    QTest::newRow("lower case") << u"ICT活用"_s << u"ict活用"_s << true;
    QTest::newRow("full-width letters") << u"ＩＣＴ"_s << u"ｉｃｔ"_s << true;
    QTest::newRow("mixed") << u"English"_s << u"ENGLISH"_s << true;
    // Other widths are other files.
    QTest::newRow("half and full width") << u"ICT"_s << u"ＩＣＴ"_s << false;
    QTest::newRow("hiragana and katakana") << u"どうとく"_s << u"ドウトク"_s << false;
}

// Tries one pair of names by three routes: adding the second beside the first, checking a finished
// list with fieldsProblem, and renaming the first to the second. The first two must give the same
// verdict, while the rename must succeed for each pair.
void TestFieldLayoutCore::namesOfOneFileAreOneName()
{
    QFETCH(QString, there);
    QFETCH(QString, name);
    QFETCH(bool, refused);
    FieldLayout layout({firstRemarkField(), RemarkField{there, RemarkLimit{100, 0, 0}, {}}});
    const std::optional<QString> problem = layout.add(RemarkField{name, RemarkLimit{}, {}});
    QCOMPARE(bool(problem), refused);
    if (refused) {
        // The message quotes the field already there, not the name just given: adding ict活用 is
        // answered with 「ICT活用」.
        QVERIFY2(problem->contains(u"「"_s + there + u"」"_s), qPrintable(*problem));
        QCOMPARE(layout.fields().size(), 2);
    }
    // What the save refuses in the same way.
    QCOMPARE(bool(fieldsProblem(u"1組"_s, {firstRemarkField(), RemarkField{there, {}, {}},
                                           RemarkField{name, {}, {}}})),
             refused);
    // The field's own name in another case is a rename, not a second field.
    FieldLayout own({firstRemarkField(), RemarkField{there, RemarkLimit{100, 0, 0}, {}}});
    QVERIFY(!own.rename(1, name));
    // The new spelling is stored as given. A rename that took the two for equal and did nothing
    // would fail here.
    QCOMPARE(own.fields()[1].name, name);
}

// Asks each can... question first and then attempts the change itself, because a caller may skip
// the question.
void TestFieldLayoutCore::firstFieldStaysTheClass()
{
    FieldLayout layout({firstRemarkField(), kMoral, kLanguage});
    QVERIFY(!layout.canRename(0));
    QVERIFY(!layout.canRemove(0));
    QVERIFY(!layout.canMove(0, 1));
    QVERIFY(!layout.canMove(1, -1)); // nothing goes above it
    QVERIFY(layout.canMove(2, -1));
    QVERIFY(!layout.canMove(2, 1));
    // rename reports a refusal as text, so true means refused here. remove and move return true on
    // success, hence the negation in the lines that follow.
    QVERIFY(layout.rename(0, u"所見"_s));
    QVERIFY(!layout.remove(0));
    QVERIFY(!layout.move(1, -1));
    QVERIFY(!layout.move(0, 1));
    QCOMPARE(names(layout.fields()), (QStringList{u"総合所見"_s, u"道徳"_s, u"外国語活動"_s}));
    // An origin is the position a field had when the layout was built. Untouched origins show that
    // the refused calls left nothing half done.
    QCOMPARE(layout.origins(), (QList<int>{0, 1, 2}));
    // Its limit is the teacher's to set, like any field's.
    layout.setLimit(0, RemarkLimit{250, 25, 10});
    QCOMPARE(layout.fields().first().limit, (RemarkLimit{250, 25, 10}));
}

// Follows the origins through a chain of changes. They start as 0, 1, 2; moving the third field up
// gives 0, 2, 1; adding one appends -1; moving 道徳 below it gives 0, 2, -1, 1. The rename changes
// no origin.
void TestFieldLayoutCore::remarksFollowTheirField()
{
    const QList<QStringList> remarks{remarksTagged(u"総合"_s), remarksTagged(u"道徳"_s),
                                     remarksTagged(u"外国語"_s)};
    FieldLayout layout({firstRemarkField(), kMoral, kLanguage});
    QVERIFY(!layout.rename(1, u"特別の教科　道徳"_s));
    QVERIFY(layout.move(2, -1));
    QVERIFY(!layout.add(kConduct));
    QVERIFY(layout.move(2, 1)); // 道徳 below 行動の記録
    layout.setNote(1, u"英語"_s);
    QCOMPARE(names(layout.fields()),
             (QStringList{u"総合所見"_s, u"外国語活動"_s, u"行動の記録"_s, u"特別の教科　道徳"_s}));
    QCOMPARE(layout.origins(), (QList<int>{0, 2, -1, 1}));
    QCOMPARE(layout.fields()[3].limit, kMoral.limit);
    QCOMPARE(layout.fields()[1].note, u"英語"_s);

    // Position i of the result takes the list at origins[i]: position 1 has origin 2 and so
    // receives 外国語. Origin -1 has no source and gets a full list of blank rows, not an empty list.
    QList<QStringList> arranged = arrangedRemarks(remarks, layout.origins());
    QCOMPARE(arranged.size(), 4);
    QCOMPARE(arranged[0][3], u"総合"_s);
    QCOMPARE(arranged[1][3], u"外国語"_s);
    QCOMPARE(arranged[2], QStringList(kPupilRows, QString()));
    QCOMPARE(arranged[3][3], u"道徳"_s);

    QVERIFY(layout.remove(1));
    QCOMPARE(layout.origins(), (QList<int>{0, -1, 1}));
    // Starts again from the first lists, not from the arranged ones, because origins still count
    // from the layout's beginning after several changes. With origin 2 gone, nothing can fetch 外国語
    // any more.
    arranged = arrangedRemarks(remarks, layout.origins());
    for (const QStringList &r : arranged)
        QVERIFY(!r.contains(u"外国語"_s));
}

void TestFieldLayoutCore::presetKeepsFieldsOfTheSameName()
{
    // Kept in a local list because the iterators found below point into it.
    const QList<FieldPreset> presets = fieldPresets();
    const auto preset = std::find_if(presets.begin(), presets.end(), [](const FieldPreset &p) {
        return p.caption == u"総合所見＋道徳＋総合的な学習の時間＋特別活動"_s;
    });
    QVERIFY(preset != presets.end());
    // Copied from the preset so that the names match exactly. Limit and note are then changed, to
    // show whose values survive.
    RemarkField moral = preset->fields[1];
    moral.limit = RemarkLimit{150, 15, 10}; // as the teacher set it
    moral.note = u"大くくりで"_s;
    FieldLayout layout({firstRemarkField(), kConduct, moral});
    QCOMPARE(layout.droppedBy(*preset), (QList<int>{1}));
    layout.applyPreset(*preset);
    QCOMPARE(names(layout.fields()), names(preset->fields));
    // 道徳 stood at position 2 and is found by name, though the preset puts it at 1. The last two
    // fields are new to the layout and have no origin.
    QCOMPARE(layout.origins(), (QList<int>{0, 2, -1, -1}));
    QCOMPARE(layout.fields()[1], moral);
    QCOMPARE(layout.fields()[3], preset->fields[3]);

    // Back to the class alone: everything but the first is let go.
    const auto alone = std::find_if(presets.begin(), presets.end(),
                                    [](const FieldPreset &p) { return p.fields.size() == 1; });
    QVERIFY(alone != presets.end());
    // droppedBy answers with positions in the layout as it is now, not with origins: these three
    // fields have the origins 2, -1 and -1.
    QCOMPARE(layout.droppedBy(*alone), (QList<int>{1, 2, 3}));
    layout.applyPreset(*alone);
    QCOMPARE(layout.origins(), (QList<int>{0}));
}

QTEST_GUILESS_MAIN(TestFieldLayoutCore)
#include "tst_fieldlayout_core.moc"
