// The window 記入欄の設定 driven through its controls' accessible names, against a sheet of
// fields that keeps every field's remarks: adding, renaming, ordering, limits, removing (with
// its question) and the presets.
#include "classsheet/FieldSettings.h"
#include "tests/support/Doubles.h"
#include "tests/support/Screenshots.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kotopal;

namespace {

// The sheet's side: fields and their remarks, rearranged as the window asks.
struct FakeSheet final : FieldHost {
    // fields_ and remarks_ run in parallel: index i in both is the same field. Whatever adds or
    // rearranges one must do the same to the other.
    QList<RemarkField> fields_{firstRemarkField()};
    QList<QStringList> remarks_{QStringList(kPupilRows, QString())};
    QList<int> drafts_; // fields whose pupil has a draft in the edit box
    // Counts the arrangements that arrive, so a test can tell that a refused change never reached
    // the sheet.
    int arranged = 0;

    QList<RemarkField> fields() const override { return fields_; }
    QStringList fieldRemarks(int field) const override { return remarks_.value(field); }
    bool holdsDraft(int field) const override { return drafts_.contains(field); }
    // origins index remarks_ as it stands before this call. Since the result replaces remarks_,
    // each call has to count from the outcome of the previous one, not from the state when the
    // window was opened.
    void arrangeFields(const QList<RemarkField> &fields, const QList<int> &origins) override
    {
        // Must come before the assignments: a failed QVERIFY returns from this function, so
        // fields_ and remarks_ keep their old, matching state.
        QVERIFY(origins.size() == fields.size());
        fields_ = fields;
        remarks_ = arrangedRemarks(remarks_, origins);
        ++arranged;
    }
    QStringList names() const
    {
        QStringList n;
        for (const RemarkField &f : fields_)
            n.append(f.name);
        return n;
    }
    // Call it before the window is opened. `filled` is the number of pupils who get a remark.
    void addField(const RemarkField &f, int filled)
    {
        fields_.append(f);
        QStringList r(kPupilRows, QString());
        // Steps by three to spread the remarks over the class: 4 pupils fill rows 0, 3, 6 and 9.
        // The largest number used here, 12, ends at row 33, so no row is filled twice and the
        // count stays exact.
        for (int i = 0; i < filled; ++i)
            r[i * 3 % kPupilRows] = f.name + u"の所見"_s;
        remarks_.append(r);
    }
};

// Japanese as an input method commits it into `box`.
void commitText(QWidget *box, const QString &text)
{
    box->setFocus();
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(box, &e);
}

// Looks among the descendants of the window for type T and takes the first whose accessible name
// matches exactly. If there is none, the failure is recorded and null is returned, as qFail does
// not leave the test by itself.
template <class T>
T *byName(QWidget *window, const QString &spoken)
{
    const QList<T *> all = window->findChildren<T *>();
    for (T *w : all) {
        if (w->accessibleName() == spoken)
            return w;
    }
    QTest::qFail(qPrintable(u"no control \""_s + spoken + u'"'), __FILE__, __LINE__);
    return nullptr;
}

// The window works on the sheet and services held beside it. It is declared last so that it is
// destroyed first, while those two still exist.
struct Window {
    test::TestEnv env;
    FakeSheet sheet;
    std::unique_ptr<FieldSettings> window;
    // Separate from construction so that a test can put fields, remarks and drafts into the sheet
    // before the window reads them.
    void open()
    {
        window = std::make_unique<FieldSettings>(sheet, env.services);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    QListWidget *list() { return byName<QListWidget>(window.get(), u"記入欄の一覧"_s); }
    QLineEdit *name() { return byName<QLineEdit>(window.get(), u"記入欄の名前"_s); }
    QSpinBox *limit() { return byName<QSpinBox>(window.get(), u"上限文字数"_s); }
    QPushButton *button(const QString &caption)
    {
        return byName<QPushButton>(window.get(), caption);
    }
    void choose(int row) { list()->setCurrentRow(row); }
    void typeName(const QString &text)
    {
        // Emptied by a key press, as a user would do it: QLineEdit emits textEdited for that but
        // not for setText.
        name()->selectAll();
        QTest::keyClick(name(), Qt::Key_Backspace);
        commitText(name(), text);
    }
};

} // namespace

class TestFieldSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addRenameAndOrder();
    void firstFieldStays();
    void refusedName();
    void limitsReachTheSheet();
    void removingAsksWhenPupilsHoldText_data();
    void removingAsksWhenPupilsHoldText();
    void presetAsksForTheFieldsItDrops();
};

// Goes from an empty start to three fields, then carries one remark through a rename and two
// moves, looking at the window and the sheet after the steps.
void TestFieldSettings::addRenameAndOrder()
{
    Window w;
    w.open();
    QCOMPARE(w.list()->count(), 1);
    QVERIFY(w.list()->item(0)->text().startsWith(u"総合所見"_s));

    w.typeName(u"道徳"_s);
    QTest::mouseClick(w.button(u"追加"_s), Qt::LeftButton);
    w.typeName(u"外国語活動"_s);
    QTest::keyClick(w.name(), Qt::Key_Return); // Enter adds as well
    QCOMPARE(w.sheet.names(), (QStringList{u"総合所見"_s, u"道徳"_s, u"外国語活動"_s}));
    // ... and leaves the window open for the next one.
    QVERIFY(w.window->isVisible());
    QTest::keyClick(w.name(), Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(w.window->isVisible());
    QCOMPARE(w.sheet.names().size(), 3); // the chosen field's own name adds nothing
    // Alt+N goes to the name box from anywhere in the window.
    w.window->activateWindow();
    // A shortcut is only delivered in an active window. The focus is put on the list first, so
    // that the name box can only have gained it through Alt+N.
    QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
    w.list()->setFocus();
    QTest::keyClick(w.window.get(), Qt::Key_N, Qt::AltModifier);
    QVERIFY(w.name()->hasFocus());
    QCOMPARE(w.list()->count(), 3);
    QCOMPARE(w.list()->currentRow(), 2); // the new field is chosen
    // A field added by name alone starts with a limit of 100 characters.
    QCOMPARE(w.sheet.fields_[2].limit.maxLength, 100);

    // Remarks typed into 道徳 go with it through a rename and a move.
    w.sheet.remarks_[1][5] = u"思いやりの心をもって接しました。"_s;
    w.choose(1);
    // Choosing a row loads its name into the box, which the rename then replaces.
    QCOMPARE(w.name()->text(), u"道徳"_s);
    w.typeName(u"特別の教科　道徳"_s);
    QTest::mouseClick(w.button(u"名前の変更"_s), Qt::LeftButton);
    QTest::mouseClick(w.button(u"下へ"_s), Qt::LeftButton);
    QCOMPARE(w.sheet.names(), (QStringList{u"総合所見"_s, u"外国語活動"_s, u"特別の教科　道徳"_s}));
    // 道徳 went from row 1 to row 2, and the remark of the pupil at index 5 is now found there. Row
    // 1 has the blank list of 外国語活動, so the two lists were exchanged and not copied.
    QCOMPARE(w.sheet.remarks_[2][5], u"思いやりの心をもって接しました。"_s);
    QCOMPARE(w.sheet.remarks_[1], QStringList(kPupilRows, QString()));
    // The selection follows the field that was moved, so a second press would act on the same
    // field. It is now in the last row, where 下へ is disabled.
    QCOMPARE(w.list()->currentRow(), 2);
    QVERIFY(!w.button(u"下へ"_s)->isEnabled());
    QTest::mouseClick(w.button(u"上へ"_s), Qt::LeftButton);
    QCOMPARE(w.sheet.names()[1], u"特別の教科　道徳"_s);
    // Row 1 is as high as this field can go, since row 0 belongs to 総合所見.
    QVERIFY(!w.button(u"上へ"_s)->isEnabled());
    // The row's text also gives the number of pupils with a remark, here the one typed above.
    QVERIFY(w.list()->item(1)->text().contains(u"記入 1人"_s));
    test::saveScreenshot(w.window.get(), u"fieldsettings"_s);
}

// Uses two fields, so that 下へ is disabled for the first because it is fixed and not because
// nothing is below it.
void TestFieldSettings::firstFieldStays()
{
    Window w;
    w.sheet.addField(RemarkField{u"道徳"_s, RemarkLimit{100, 0, 0}, QString()}, 0);
    w.open();
    w.choose(0);
    for (const QString &b : {u"名前の変更"_s, u"上へ"_s, u"下へ"_s, u"削除"_s})
        QVERIFY2(!w.button(b)->isEnabled(), qPrintable(b));
    QVERIFY(w.button(u"追加"_s)->isEnabled());
    // Its limit is the remark check's setting, which the check holds it to: shown, changed
    // there.
    for (const QString &spin : {u"上限文字数"_s, u"行数"_s, u"1行の文字数"_s})
        QVERIFY2(!byName<QSpinBox>(w.window.get(), spin)->isEnabled(), qPrintable(spin));
    QCOMPARE(w.limit()->value(), firstRemarkField().limit.maxLength);
    QVERIFY(byName<QLineEdit>(w.window.get(), u"記入欄のメモ"_s)->isEnabled());
    w.choose(1);
    QVERIFY(w.limit()->isEnabled());
    for (const QString &b : {u"名前の変更"_s, u"削除"_s})
        QVERIFY2(w.button(b)->isEnabled(), qPrintable(b));
    QVERIFY(!w.button(u"上へ"_s)->isEnabled()); // nothing goes above 総合所見
}

void TestFieldSettings::refusedName()
{
    Window w;
    w.sheet.addField(RemarkField{u"道徳"_s, RemarkLimit{100, 0, 0}, QString()}, 0);
    w.open();
    // Read after opening, so that the comparison below covers only what the two refused names
    // cause.
    const int before = w.sheet.arranged;
    w.typeName(u"道徳"_s);
    QTest::mouseClick(w.button(u"追加"_s), Qt::LeftButton);
    // A refusal shows one message. The calls add up over the test, so the second refusal makes it
    // 2.
    QCOMPARE(w.env.dialogs.calls.size(), 1);
    QVERIFY(w.env.dialogs.last()->text.contains(u"もうあります"_s));
    w.choose(1);
    w.typeName(u"国語/算数"_s);
    QTest::mouseClick(w.button(u"名前の変更"_s), Qt::LeftButton);
    QCOMPARE(w.env.dialogs.calls.size(), 2);
    QVERIFY(w.env.dialogs.last()->text.contains(u"使えません"_s));
    QCOMPARE(w.sheet.arranged, before);
    QCOMPARE(w.sheet.names(), (QStringList{u"総合所見"_s, u"道徳"_s}));
    // The name typed stays for the teacher to mend.
    QCOMPARE(w.name()->text(), u"国語/算数"_s);
}

// There is no button to confirm limits and notes: each change in a control must be in the sheet as
// soon as it is made.
void TestFieldSettings::limitsReachTheSheet()
{
    Window w;
    w.sheet.addField(RemarkField{u"道徳"_s, RemarkLimit{100, 0, 0}, QString()}, 0);
    w.open();
    w.choose(1);
    w.limit()->setValue(120);
    byName<QSpinBox>(w.window.get(), u"行数"_s)->setValue(6);
    byName<QSpinBox>(w.window.get(), u"1行の文字数"_s)->setValue(20);
    // Committed in two parts. The second must land behind the first, which fails if the window
    // refills the box or moves the cursor when the first part reaches the sheet.
    commitText(byName<QLineEdit>(w.window.get(), u"記入欄のメモ"_s), u"大くくり"_s);
    commitText(byName<QLineEdit>(w.window.get(), u"記入欄のメモ"_s), u"で"_s);
    QCOMPARE(w.sheet.fields_[1],
             (RemarkField{u"道徳"_s, RemarkLimit{120, 20, 6}, u"大くくりで"_s}));
    // The list names the lines first, 6行×20字, whereas RemarkLimit holds the 20 characters before
    // the 6 lines.
    QVERIFY(w.list()->item(1)->text().contains(u"120文字・6行×20字"_s));
    QCOMPARE(w.sheet.fields_[0], firstRemarkField());
    // A name being typed is not swept away by a change of limit.
    w.typeName(u"行動の記録"_s);
    w.limit()->setValue(90);
    QCOMPARE(w.name()->text(), u"行動の記録"_s);
    QCOMPARE(w.sheet.fields_[1].limit.maxLength, 90);
}

// The columns give the pupils with text, whether a draft is open, the answer waiting in the dialog
// double, and whether the field must be gone afterwards.
void TestFieldSettings::removingAsksWhenPupilsHoldText_data()
{
    QTest::addColumn<int>("filled");
    QTest::addColumn<bool>("draft"); // typed in the edit box for it, not written back
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("removed");
    // The waiting answer is No and the field still goes: with nothing to lose no question is
    // asked, so the answer is never used.
    QTest::newRow("no text: no question") << 0 << false << false << true;
    QTest::newRow("12 pupils, yes") << 12 << false << true << true;
    QTest::newRow("12 pupils, no") << 12 << false << false << false;
    QTest::newRow("one pupil, no") << 1 << false << false << false;
    // A draft is not among the field's remarks, so a check that only counted pupils would find 0
    // and remove it without asking.
    QTest::newRow("only a draft, no") << 0 << true << false << false;
    QTest::newRow("a draft and 2 pupils, yes") << 2 << true << true << true;
}

void TestFieldSettings::removingAsksWhenPupilsHoldText()
{
    QFETCH(int, filled);
    QFETCH(bool, draft);
    QFETCH(bool, answer);
    QFETCH(bool, removed);
    Window w;
    w.sheet.addField(RemarkField{u"道徳"_s, RemarkLimit{100, 0, 0}, QString()}, filled);
    // A neighbour with 3 remarks. After a removal it must move up to row 1 with its own 3, which
    // shows that the right list was taken out.
    w.sheet.addField(RemarkField{u"特別活動"_s, RemarkLimit{60, 0, 0}, QString()}, 3);
    if (draft)
        w.sheet.drafts_ = {1};
    w.open();
    w.env.dialogs.answers.enqueue(answer);
    w.choose(1);
    QTest::mouseClick(w.button(u"削除"_s), Qt::LeftButton);
    if (filled == 0 && !draft) {
        QVERIFY(w.env.dialogs.calls.isEmpty());
    } else {
        QCOMPARE(w.env.dialogs.calls.size(), 1);
        const test::DialogCall &c = *w.env.dialogs.last();
        QCOMPARE(c.kind, test::DialogCall::YesNo);
        QVERIFY(c.defaultNo);
        // The two reasons are independent parts of one question: the count appears only when
        // pupils have text, the draft only when there is one. The row with a draft and 2 pupils
        // must show both.
        QCOMPARE(c.text.contains(u"記入欄「道徳」には "_s + QString::number(filled) + u"人分"_s),
                 filled > 0);
        QCOMPARE(c.text.contains(u"記入欄「道徳」には、まだ「修正」していない書きかけの所見"_s),
                 draft);
    }
    if (removed) {
        QCOMPARE(w.sheet.names(), (QStringList{u"総合所見"_s, u"特別活動"_s}));
        QCOMPARE(pupilsWithText(w.sheet.remarks_[1]), 3);
        QCOMPARE(w.list()->count(), 2);
    } else {
        QCOMPARE(w.sheet.names(), (QStringList{u"総合所見"_s, u"道徳"_s, u"特別活動"_s}));
        QCOMPARE(pupilsWithText(w.sheet.remarks_[1]), filled);
    }
}

// Applies the same preset twice, first answering No and then Yes, so that the refusal is checked
// on the very state that the second attempt then changes.
void TestFieldSettings::presetAsksForTheFieldsItDrops()
{
    Window w;
    // The caption of the preset says only 道徳, but its field has this longer name. Fields are
    // matched by that name, so this one is kept.
    w.sheet.addField(RemarkField{u"特別の教科　道徳"_s, RemarkLimit{150, 0, 0}, QString()}, 4);
    w.sheet.addField(RemarkField{u"行動の記録"_s, RemarkLimit{60, 0, 0}, QString()}, 7);
    w.sheet.remarks_[0][0] = u"総合の所見"_s;
    w.open();
    auto *presets = byName<QComboBox>(w.window.get(), u"よく使う組み合わせ"_s);
    presets->setCurrentText(u"総合所見＋道徳＋外国語活動"_s);
    // On a box that cannot be edited, setCurrentText does nothing if no item has the text. This
    // check keeps the test from going on with another preset.
    QCOMPARE(presets->currentText(), u"総合所見＋道徳＋外国語活動"_s);

    w.env.dialogs.answers.enqueue(false);
    QTest::mouseClick(w.button(u"この組み合わせにする"_s), Qt::LeftButton);
    QCOMPARE(w.env.dialogs.calls.size(), 1);
    QVERIFY(w.env.dialogs.last()->text.contains(u"記入欄「行動の記録」には 7人分"_s));
    // Kept, so not named.
    QVERIFY(!w.env.dialogs.last()->text.contains(u"記入欄「特別の教科　道徳」"_s));
    // After No the whole preset is dropped: 外国語活動 has not been added either.
    QCOMPARE(w.sheet.names().size(), 3);
    QCOMPARE(w.sheet.names()[2], u"行動の記録"_s);

    w.env.dialogs.answers.enqueue(true);
    QTest::mouseClick(w.button(u"この組み合わせにする"_s), Qt::LeftButton);
    QCOMPARE(w.sheet.names(), (QStringList{u"総合所見"_s, u"特別の教科　道徳"_s, u"外国語活動"_s}));
    // The kept field retains its own limit of 150 and its 4 remarks.
    QCOMPARE(w.sheet.fields_[1].limit.maxLength, 150);
    QCOMPARE(pupilsWithText(w.sheet.remarks_[1]), 4);
    // 外国語活動 now stands where 行動の記録 stood with 7 remarks. It must start blank, as remarks follow a
    // field and not a position.
    QCOMPARE(pupilsWithText(w.sheet.remarks_[2]), 0);
    QCOMPARE(w.sheet.remarks_[0][0], u"総合の所見"_s);
}

QTEST_MAIN(TestFieldSettings)
#include "tst_fieldsettings.moc"
