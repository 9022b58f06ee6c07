// The fields (記入欄) of a class on screen ③, driven as a teacher drives them: the control
// "記入欄" and Ctrl+PageUp / Ctrl+PageDown switch the 40 boxes between the fields, every
// field keeps what was typed into it, 修正 and Ctrl+Enter work in the field shown, the
// caption, the header and the counts follow the field, and a save-all and a load carry every
// field.
#include "classsheet/FieldSettings.h"
#include "classsheet/Formhozon3.h"
#include "classsheet/FrmHiper.h"
#include "classsheet/Rfiles.h"
#include "classsheet/SheetWidgets.h"
#include "classsheet/core/ClassFields.h"
#include "classsheet/core/FieldLayout.h"
#include "shell/TextBox.h"
#include "tests/support/Controls.h"
#include "tests/support/Doubles.h"
#include "tests/support/ProgramRig.h"
#include "tests/support/Screenshots.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kotopal;
using kotopal::test::control;

namespace {

const RemarkField kMoral{u"道徳"_s, RemarkLimit{100, 0, 0}, QString()};
const RemarkField kLanguage{u"外国語活動"_s, RemarkLimit{60, 0, 0}, u"3・4年"_s};

// Japanese as an input method commits it into the focused box.
void commitText(QWidget *box, const QString &text)
{
    box->setFocus();
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(box, &e);
}

struct Sheet : test::ClassScreenRig {
    FrmHiper *h() const { return hiper; }
    TextBox *box(int row) const { return control<TextBox>(hiper, u"Text4", row); }
    TextBox *editBox() const { return control<TextBox>(hiper, u"Text6"); }
    QString header() const { return control<QLabel>(hiper, u"Label3", 2)->text(); }
    QComboBox *fieldControl() const
    {
        for (QComboBox *c : hiper->findChildren<QComboBox *>()) {
            if (c->accessibleName() == u"記入欄"_s)
                return c;
        }
        QTest::qFail("no control named 記入欄", __FILE__, __LINE__);
        return nullptr;
    }
    // 総合所見, 道徳 (100), 外国語活動 (60), as 記入欄の設定 makes them.
    void threeFields()
    {
        hiper->arrangeFields({hiper->fields().first(), kMoral, kLanguage}, {0, -1, -1});
    }
    void roster(int pupils)
    {
        QString r;
        for (int i = 0; i < pupils; ++i)
            r += u"児童%1\n"_s.arg(i + 1);
        control<RosterBox>(hiper, u"Text8")->setText(r);
    }
    void activate()
    {
        if (QApplication::activeWindow() == hiper)
            return;
        hiper->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(hiper));
    }
    // 全データの保存とコピー under `name`.
    bool saveAs(const QString &name)
    {
        hiper->Command4_Click();
        Formhozon3 *save = hiper->saveDialog();
        if (!save)
            return false;
        control<QLineEdit>(save, u"Text3")->setText(name);
        control<QPushButton>(save, u"Command1")->click();
        QApplication::processEvents();
        return hiper->windowTitle().contains(name);
    }
    // A key on the sheet, as the teacher presses it in the window in front.
    void pressOnSheet(int key)
    {
        activate();
        QTest::keyClick(box(0), Qt::Key(key), Qt::ControlModifier);
    }
};

} // namespace

class TestSheetFields : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void oneFieldIsTheSheetAsBefore();
    void switchingKeepsEveryField_data();
    void switchingKeepsEveryField();
    void captionHeaderAndCountsNameTheField();
    void editBoxFollowsTheField();
    void ctrlEnterFillsOnlyTheFieldShown();
    void saveAllAndLoadCarryEveryField();
    void unsavedChangesCoverEveryField();
    void settingsWindowFromTheMenu();
    void remarksOfAFieldNotShownAreData();
    void newAndClearEmptyEveryField();
    void setOfAFieldNameSavedByHandIsNotLost();
    void removingTheFieldShownKeepsWhatWasTypedElsewhere();
    void headerWarnsAtTheLimitOfTheFieldShown();
    void firstFieldCountsAgainstTheChecksLimit();
    void loadSaysWhichFieldHasNoFiles();
    void headerShowsTheFieldWithinItsWidth_data();
    void headerShowsTheFieldWithinItsWidth();
    void undoStaysWithItsField();
};

void TestSheetFields::oneFieldIsTheSheetAsBefore()
{
    Sheet s;
    QCOMPARE(s.h()->fields().size(), 1);
    QCOMPARE(s.h()->fields().first().name, u"総合所見"_s);
    QCOMPARE(s.h()->currentField(), 0);
    QCOMPARE(s.fieldControl()->count(), 1);
    // The design's captions stay as they are while there is one field.
    QVERIFY(s.h()->windowTitle().startsWith(u"Kotopal　画面 ③  "_s));
    QVERIFY(!s.h()->windowTitle().contains(u"総合所見"_s));
    QCOMPARE(s.header(), restingPupilHeader());
    QCOMPARE(control<QLabel>(s.h(), u"remarkHeading(0)")->text(), u"個人の所見(1～10)"_s);
    // Ctrl+PageDown with one field does nothing.
    s.box(2)->setText(u"そのまま"_s);
    s.pressOnSheet(Qt::Key_PageDown);
    QCOMPARE(s.h()->currentField(), 0);
    QCOMPARE(s.box(2)->text(), u"そのまま"_s);
    const ClassContent c = s.h()->classContent();
    QCOMPARE(c.fields.size(), 1);
    QCOMPARE(c.remarks.size(), 1);
    QCOMPARE(c.remarks[0][2], u"そのまま"_s);
}

void TestSheetFields::switchingKeepsEveryField_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the control") << u"control"_s;
    QTest::newRow("Ctrl+PageDown / Ctrl+PageUp") << u"keys"_s;
    QTest::newRow("setCurrentField") << u"call"_s;
}

void TestSheetFields::switchingKeepsEveryField()
{
    QFETCH(QString, how);
    Sheet s;
    s.threeFields();
    QCOMPARE(s.fieldControl()->count(), 3);
    QSignalSpy changed(s.h(), &FrmHiper::currentFieldChanged);
    const auto go = [&](int field) {
        if (how == u"control"_s) {
            QComboBox *c = s.fieldControl();
            c->setFocus();
            // The keyboard way through a combo: Down/Up choose and activate.
            while (c->currentIndex() < field)
                QTest::keyClick(c, Qt::Key_Down);
            while (c->currentIndex() > field)
                QTest::keyClick(c, Qt::Key_Up);
        } else if (how == u"keys"_s) {
            for (int tries = 0; tries < 3 && s.h()->currentField() != field; ++tries)
                s.pressOnSheet(field > s.h()->currentField() ? Qt::Key_PageDown : Qt::Key_PageUp);
        } else {
            s.h()->setCurrentField(field);
        }
        QCOMPARE(s.h()->currentField(), field);
        QCOMPARE(s.fieldControl()->currentIndex(), field);
    };
    s.box(0)->setText(u"総合の一"_s);
    commitText(s.box(39), u"総合の四十"_s);
    go(1);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.last().first().toInt(), 1);
    for (int row = 0; row < kPupilRows; ++row)
        QVERIFY(s.box(row)->text().isEmpty());
    commitText(s.box(0), u"道徳の一"_s);
    go(2);
    commitText(s.box(5), u"外国語の六"_s);
    go(0);
    QCOMPARE(s.box(0)->text(), u"総合の一"_s);
    QCOMPARE(s.box(39)->text(), u"総合の四十"_s);
    QVERIFY(s.box(5)->text().isEmpty());
    go(2);
    QCOMPARE(s.box(5)->text(), u"外国語の六"_s);
    QVERIFY(s.box(0)->text().isEmpty());
    // fieldRemarks gives each field's live text, the one shown included.
    QCOMPARE(s.h()->fieldRemarks(0)[0], u"総合の一"_s);
    QCOMPARE(s.h()->fieldRemarks(1)[0], u"道徳の一"_s);
    QCOMPARE(s.h()->fieldRemarks(2)[5], u"外国語の六"_s);
    QCOMPARE(s.h()->pupilRemarks(), s.h()->fieldRemarks(2));
    if (how == u"keys"_s) {
        // The keys go round: after the last field the first.
        s.pressOnSheet(Qt::Key_PageDown);
        QCOMPARE(s.h()->currentField(), 0);
        s.pressOnSheet(Qt::Key_PageUp);
        QCOMPARE(s.h()->currentField(), 2);
        // They work from the edit box too.
        QTest::keyClick(s.editBox(), Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(s.h()->currentField(), 1);
    }
}

void TestSheetFields::captionHeaderAndCountsNameTheField()
{
    Sheet s;
    s.threeFields();
    s.h()->setCurrentField(1);
    QVERIFY2(s.h()->windowTitle().endsWith(u"［道徳］"_s), qPrintable(s.h()->windowTitle()));
    QVERIFY2(s.header().endsWith(u"［道徳］"_s), qPrintable(s.header()));
    QCOMPARE(control<QLabel>(s.h(), u"remarkHeading(1)")->text(), u"道徳(11～20)"_s);
    // The counts follow the field's own limit.
    QCOMPARE(s.h()->remarkLimit().maxLength, 100);
    s.box(3)->setText(u"字"_s.repeated(95));
    QCOMPARE(s.box(3)->accessibleDescription(), u"95文字／上限100文字"_s);
    QCOMPARE(s.h()->countBadge(3)->level(), CountBadge::Level::Near);
    s.h()->setCurrentField(2);
    QCOMPARE(s.h()->countBadge(3)->text(), u"0/60"_s);
    s.box(3)->setText(u"字"_s.repeated(61));
    QCOMPARE(s.h()->countBadge(3)->level(), CountBadge::Level::Over);
    QCOMPARE(s.box(3)->accessibleDescription(), u"61文字／上限60文字"_s);
    s.h()->setCurrentField(0);
    QCOMPARE(s.h()->countBadge(3)->text(), u"0/200"_s);
    QCOMPARE(control<QLabel>(s.h(), u"remarkHeading(0)")->text(), u"総合所見(1～10)"_s);
    // A pupil chosen: the header names the pupil and the field.
    s.roster(5);
    s.h()->setCurrentField(1);
    s.h()->Text4_Click(3);
    QVERIFY2(s.header().startsWith(u"名簿番号　4番 【 児童4 】(文字数： 95)"_s),
             qPrintable(s.header()));
    QVERIFY(s.header().endsWith(u"［道徳］"_s));
    // The pupil's count in every field: the line has no room, its tooltip and its spoken
    // description have them, following 修正 and the field's own box.
    QLabel *header = control<QLabel>(s.h(), u"Label3", 2);
    QCOMPARE(header->toolTip(), u"総合所見 0/200、道徳 95/100、外国語活動 61/60"_s);
    QCOMPARE(
        header->accessibleDescription(),
        u"総合所見 0文字／上限200文字、道徳 95文字／上限100文字、外国語活動 61文字／上限60文字"_s);
    s.editBox()->setText(u"字"_s.repeated(10));
    s.h()->Command3_Click();
    QCOMPARE(header->toolTip(), u"総合所見 0/200、道徳 10/100、外国語活動 61/60"_s);
    s.box(3)->setText(u"字"_s.repeated(12));
    QCOMPARE(header->toolTip(), u"総合所見 0/200、道徳 12/100、外国語活動 61/60"_s);
    test::saveScreenshot(s.h(), u"frmhiper_fields"_s);
}

void TestSheetFields::editBoxFollowsTheField()
{
    Sheet s;
    s.threeFields();
    s.roster(10);
    s.box(4)->setText(u"総合の五"_s);
    s.h()->setCurrentField(1);
    s.box(4)->setText(u"道徳の五"_s);
    s.h()->setCurrentField(0);
    s.h()->Text4_Click(4);
    // Typed into the edit box, not written back yet.
    s.editBox()->moveCaretToEnd();
    commitText(s.editBox(), u"、書きかけ"_s);
    s.activate();
    QTest::keyClick(s.editBox(), Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(s.h()->currentField(), 1);
    // The same pupil, in the field now shown.
    QCOMPARE(s.editBox()->text(), u"道徳の五"_s);
    QCOMPARE(s.h()->selectedPupil(), 4);
    QVERIFY(s.header().contains(u"5番"_s));
    QVERIFY(s.header().endsWith(u"［道徳］"_s));
    // 修正 writes into this field only.
    s.editBox()->setText(u"道徳を直した"_s);
    s.h()->Command3_Click();
    QCOMPARE(s.box(4)->text(), u"道徳を直した"_s);
    // Back: what was typed for the pupil and not written back is there again.
    QTest::keyClick(s.editBox(), Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(s.editBox()->text(), u"総合の五、書きかけ"_s);
    QCOMPARE(s.box(4)->text(), u"総合の五"_s);
    QCOMPARE(s.h()->fieldRemarks(1)[4], u"道徳を直した"_s);
    s.h()->Command3_Click();
    QCOMPARE(s.box(4)->text(), u"総合の五、書きかけ"_s);
}

void TestSheetFields::ctrlEnterFillsOnlyTheFieldShown()
{
    Sheet s;
    s.threeFields();
    s.roster(35);
    s.box(10)->setText(u"総合の十一"_s);
    s.h()->setCurrentField(2);
    s.box(36)->setText(u"名簿の外"_s);
    s.h()->setCurrentField(1);
    s.editBox()->setFocus();
    s.h()->Text4_Click(0);
    for (int i = 0; i < 35; ++i) {
        commitText(s.editBox(), u"道徳%1"_s.arg(s.h()->selectedPupil() + 1));
        QTest::keyClick(s.editBox(), Qt::Key_Return, Qt::ControlModifier);
    }
    for (int row = 0; row < kPupilRows; ++row) {
        QCOMPARE(s.h()->fieldRemarks(1)[row], row < 35 ? u"道徳%1"_s.arg(row + 1) : QString());
        QCOMPARE(s.h()->fieldRemarks(0)[row], row == 10 ? u"総合の十一"_s : QString());
        QCOMPARE(s.h()->fieldRemarks(2)[row], row == 36 ? u"名簿の外"_s : QString());
    }
}

void TestSheetFields::saveAllAndLoadCarryEveryField()
{
    Sheet s;
    s.threeFields();
    s.roster(3);
    s.box(0)->setText(u"総合：音読に進んで取り組み、\n場面を思い浮かべて読みました。"_s);
    s.h()->setCurrentField(1);
    s.box(1)->setText(u"道徳：友達の立場で考えました。"_s);
    s.h()->setCurrentField(2);
    s.box(2)->setText(u"外国語：進んで挨拶をしました。"_s);

    QVERIFY(s.saveAs(u"4年2組"_s));
    QVERIFY(!s.h()->hasUnsavedChanges());
    // Each field a set; the class's own set holds the first field.
    const QString app = s.env.folder.path();
    QVERIFY(QFile::exists(app + u"/4年2組.dta"_s));
    QVERIFY(QFile::exists(app + u"/4年2組（道徳）.dta"_s));
    QVERIFY(QFile::exists(app + u"/4年2組（外国語活動）.dta"_s));
    QVERIFY(QFile::exists(fieldListPath(app, u"4年2組"_s)));
    const Result<LoadedClass> onDisk = loadClass(app, u"4年2組"_s);
    QVERIFY(onDisk.ok());
    QCOMPARE(onDisk->sets[1].sheet.remarks[1], u"道徳：友達の立場で考えました。"_s);
    QCOMPARE(onDisk->sets[0].sheet.remarks[0],
             u"総合：音読に進んで取り組み、\r\n場面を思い浮かべて読みました。"_s);

    // 新規作成 empties every field; the load brings every field back, and the load dialog
    // lists the class once.
    s.h()->mnuKESU_Click();
    QVERIFY(s.h()->fieldRemarks(1).join(QString()).isEmpty());
    s.h()->Command6_Click();
    Rfiles *load = s.h()->loadDialog();
    QVERIFY(load);
    auto *list = control<QListWidget>(load, u"File1");
    QStringList listed;
    for (int i = 0; i < list->count(); ++i)
        listed.append(list->item(i)->text());
    QCOMPARE(listed, QStringList{u"4年2組.dta"_s});
    list->setCurrentRow(0);
    control<QPushButton>(load, u"Command1")->click();
    QCOMPARE(s.h()->fields().size(), 3);
    QCOMPARE(s.h()->fields()[2], kLanguage);
    QCOMPARE(s.h()->currentField(), 0);
    QCOMPARE(s.box(0)->text(), u"総合：音読に進んで取り組み、\n場面を思い浮かべて読みました。"_s);
    QCOMPARE(s.h()->fieldRemarks(1)[1], u"道徳：友達の立場で考えました。"_s);
    QCOMPARE(s.h()->fieldRemarks(2)[2], u"外国語：進んで挨拶をしました。"_s);
    QVERIFY(!s.h()->hasUnsavedChanges());
    QCOMPARE(s.fieldControl()->count(), 3);

    // A later field's marker file dropped on the sheet chooses its class.
    QCOMPARE(classOfFieldSet(app, u"4年2組（外国語活動）"_s), u"4年2組"_s);
    QCOMPARE(classOfFieldSet(app, u"4年2組（算数）"_s), QString());
    QCOMPARE(classOfFieldSet(app, u"4年2組"_s), QString());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!s.h()->loadDialog()); // the load above closed it
    s.h()->offerSetOfMarker(app + u"/4年2組（道徳）.dta"_s);
    QVERIFY(s.h()->loadDialog());
    QCOMPARE(control<QLabel>(s.h()->loadDialog(), u"Label1")->text(), u"4年2組"_s);
}

void TestSheetFields::unsavedChangesCoverEveryField()
{
    Sheet s;
    QSignalSpy unsaved(s.h(), &FrmHiper::unsavedChangesChanged);
    s.threeFields();
    // New fields are a change to save, even before anything is typed into them.
    QVERIFY(s.h()->hasUnsavedChanges());
    QCOMPARE(unsaved.size(), 1);
    s.box(0)->setText(u"総合"_s);
    s.h()->setCurrentField(1);
    s.box(7)->setText(u"道徳"_s);
    QVERIFY(s.saveAs(u"1組"_s));
    QVERIFY(!s.h()->hasUnsavedChanges());
    QCOMPARE(unsaved.last().first().toBool(), false);
    // Going from field to field changes nothing.
    for (int f : {0, 2, 1, 0})
        s.h()->setCurrentField(f);
    QVERIFY(!s.h()->hasUnsavedChanges());
    // A change in a field that is not shown stays a change.
    s.h()->setCurrentField(1);
    commitText(s.box(7), u"を直した"_s);
    s.h()->setCurrentField(2);
    QVERIFY(s.h()->hasUnsavedChanges());
    QCOMPARE(unsaved.last().first().toBool(), true);
    // Taken back, it is none.
    s.h()->setCurrentField(1);
    s.box(7)->setText(u"道徳"_s);
    s.h()->setCurrentField(0);
    QVERIFY(!s.h()->hasUnsavedChanges());
    QCOMPARE(unsaved.last().first().toBool(), false);
    // A renamed field, a changed limit are changes too.
    QList<RemarkField> renamed = s.h()->fields();
    renamed[2].name = u"外国語"_s;
    s.h()->arrangeFields(renamed, {0, 1, 2});
    QVERIFY(s.h()->hasUnsavedChanges());
    QCOMPARE(s.h()->fieldRemarks(1)[7], u"道徳"_s);
    QVERIFY(s.saveAs(u"1組"_s));
    QList<RemarkField> wider = s.h()->fields();
    wider[1].limit.maxLength = 150;
    s.h()->arrangeFields(wider, {0, 1, 2});
    QVERIFY(s.h()->hasUnsavedChanges());
}

void TestSheetFields::settingsWindowFromTheMenu()
{
    Sheet s;
    s.roster(3);
    QAction *item = nullptr;
    for (QAction *a : control<QMenu>(s.h(), u"mnuTools")->actions()) {
        if (a->text() == u"記入欄の設定(&F)..."_s)
            item = a;
    }
    QVERIFY(item);
    item->trigger();
    FieldSettings *w = s.h()->fieldSettings();
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), u"記入欄の設定"_s);
    // Adding a field there puts it on screen ③ at once.
    auto *name = control<QLineEdit>(w, u"fieldName");
    name->setText(u"道徳"_s);
    control<QPushButton>(w, u"addButton")->click();
    QCOMPARE(s.h()->fields().size(), 2);
    QCOMPARE(s.fieldControl()->itemText(1), u"道徳"_s);
    s.h()->setCurrentField(1);
    for (int row = 0; row < 3; ++row)
        s.box(row)->setText(u"道徳の所見"_s);
    // The window lists what the sheet holds, and removing asks naming the pupils.
    QVERIFY(control<QListWidget>(w, u"fieldList")->item(1)->text().contains(u"記入 3人"_s));
    s.env.dialogs.answers.enqueue(true);
    control<QListWidget>(w, u"fieldList")->setCurrentRow(1);
    control<QPushButton>(w, u"removeButton")->click();
    QVERIFY(s.env.dialogs.last());
    QVERIFY(s.env.dialogs.last()->text.contains(u"記入欄「道徳」には 3人分"_s));
    QCOMPARE(s.h()->fields().size(), 1);
    QCOMPARE(s.h()->currentField(), 0);
    QCOMPARE(s.fieldControl()->count(), 1);
    for (int row = 0; row < 3; ++row)
        QVERIFY(s.box(row)->text().isEmpty());
    test::saveScreenshot(w, u"fieldsettings_on_sheet"_s);
}

void TestSheetFields::remarksOfAFieldNotShownAreData()
{
    // The field shown is empty, the roster too; only 道徳 holds a remark.
    Sheet s;
    s.threeFields();
    s.h()->setCurrentField(1);
    s.box(12)->setText(u"道徳だけの所見"_s);
    s.h()->setCurrentField(0);
    QVERIFY(s.h()->sheetHasData());
    // The save-all goes ahead (no "保存する所見データがありません") and keeps it.
    QVERIFY(s.saveAs(u"道徳のみ"_s));
    QCOMPARE(loadClass(s.env.folder.path(), u"道徳のみ"_s)->sets[1].sheet.remarks[12],
             u"道徳だけの所見"_s);
    // A load over it asks first; No keeps it.
    s.h()->setCurrentField(1);
    commitText(s.box(12), u"、書き足し"_s);
    s.h()->setCurrentField(2);
    s.env.dialogs.clear();
    s.env.dialogs.answers.enqueue(false);
    s.h()->Command6_Click();
    Rfiles *load = s.h()->loadDialog();
    QVERIFY(load);
    control<QListWidget>(load, u"File1")->setCurrentRow(0);
    control<QPushButton>(load, u"Command1")->click();
    QCOMPARE(s.env.dialogs.calls.size(), 1);
    QVERIFY(s.env.dialogs.last()->text.contains(u"消失します"_s));
    QCOMPARE(s.h()->fieldRemarks(1)[12], u"道徳だけの所見、書き足し"_s);
}

void TestSheetFields::newAndClearEmptyEveryField()
{
    Sheet s;
    s.threeFields();
    s.roster(2);
    s.box(0)->setText(u"総合"_s);
    s.h()->setCurrentField(2);
    s.box(1)->setText(u"外国語"_s);
    // 名簿以外の表示データを消す: every field, and the question says so.
    s.env.dialogs.answers.enqueue(true);
    s.h()->mnuKESU2_Click();
    QVERIFY(s.env.dialogs.last()->text.contains(u"すべての記入欄の所見が消えます。"_s));
    for (int f = 0; f < 3; ++f)
        QCOMPARE(pupilsWithText(s.h()->fieldRemarks(f)), 0);
    QCOMPARE(control<RosterBox>(s.h(), u"Text8")->text(), u"児童1\n児童2\n"_s);
    // 新規作成: the fields stay for the new class, empty, with nothing to lose.
    s.h()->setCurrentField(1);
    s.box(3)->setText(u"道徳"_s);
    s.env.dialogs.answers.enqueue(true);
    s.h()->mnuKESU_Click();
    QCOMPARE(s.h()->fields().size(), 3);
    for (int f = 0; f < 3; ++f)
        QCOMPARE(pupilsWithText(s.h()->fieldRemarks(f)), 0);
    QVERIFY(!s.h()->hasUnsavedChanges());
    QVERIFY(!s.h()->sheetHasData());
}

void TestSheetFields::setOfAFieldNameSavedByHandIsNotLost()
{
    Sheet s;
    // A set saved before, by hand, under the name the class's 道徳 field takes.
    s.roster(2);
    s.box(0)->setText(u"手で分けていた道徳の所見"_s);
    QVERIFY(s.saveAs(u"1組（道徳）"_s));
    s.env.dialogs.answers.enqueue(true);
    s.h()->mnuKESU_Click();
    s.threeFields();
    s.h()->setCurrentField(1);
    s.box(0)->setText(u"新しい道徳の所見"_s);
    // No: nothing is written, the old set stays.
    s.env.dialogs.clear();
    s.env.dialogs.answers.enqueue(true);  // the save's own question
    s.env.dialogs.answers.enqueue(false); // the overwrite
    s.h()->Command4_Click();
    control<QLineEdit>(s.h()->saveDialog(), u"Text3")->setText(u"1組"_s);
    control<QPushButton>(s.h()->saveDialog(), u"Command1")->click();
    QVERIFY(s.env.dialogs.last()->text.contains(
        u"・「1組（道徳）」（記入欄「道徳」で置き換わります）"_s));
    QVERIFY(s.env.dialogs.last()->defaultNo);
    QVERIFY(!QFile::exists(s.env.folder.path() + u"/1組.dta"_s));
    QCOMPARE(loadClassDataSet(s.env.folder.path(), u"1組（道徳）"_s)->sheet.remarks[0],
             u"手で分けていた道徳の所見"_s);
    // Yes: the class is saved; saving it again asks no more (the set is its field now).
    s.env.dialogs.answers.enqueue(true);
    control<QPushButton>(s.h()->saveDialog(), u"Command1")->click();
    QApplication::processEvents();
    QCOMPARE(loadClassDataSet(s.env.folder.path(), u"1組（道徳）"_s)->sheet.remarks[0],
             u"新しい道徳の所見"_s);
    s.env.dialogs.clear();
    QVERIFY(s.saveAs(u"1組"_s));
    for (const test::DialogCall &c : s.env.dialogs.calls)
        QVERIFY2(!c.text.contains(u"上書き"_s), qPrintable(c.text));
}

void TestSheetFields::removingTheFieldShownKeepsWhatWasTypedElsewhere()
{
    Sheet s;
    s.threeFields();
    s.roster(10);
    s.box(4)->setText(u"総合の五"_s);
    s.h()->Text4_Click(4);
    s.editBox()->moveCaretToEnd();
    commitText(s.editBox(), u"、書きかけ"_s);
    s.h()->setCurrentField(1);
    QCOMPARE(s.editBox()->text(), QString());
    // 道徳, the field shown, is removed in 記入欄の設定: the boxes go back to 総合所見, and
    // the edit box to what was typed there for the pupil and not written back.
    const QList<RemarkField> f = s.h()->fields();
    QVERIFY(s.h()->holdsDraft(0));  // 総合所見's, waiting
    QVERIFY(!s.h()->holdsDraft(1)); // the edit box holds 道徳's remark as it is
    s.h()->arrangeFields({f[0], f[2]}, {0, 2});
    QCOMPARE(s.h()->currentField(), 0);
    QVERIFY(s.h()->holdsDraft(0)); // now in the edit box
    QCOMPARE(s.h()->selectedPupil(), 4);
    QCOMPARE(s.editBox()->text(), u"総合の五、書きかけ"_s);
    QCOMPARE(s.box(4)->text(), u"総合の五"_s);
    s.h()->Command3_Click();
    QCOMPARE(s.box(4)->text(), u"総合の五、書きかけ"_s);
    QVERIFY(!s.h()->holdsDraft(0));
}

void TestSheetFields::headerWarnsAtTheLimitOfTheFieldShown()
{
    Sheet s;
    s.threeFields(); // 総合所見 200 (the check's), 道徳 100, 外国語活動 60
    s.roster(3);
    // As the remark check tells for 総合所見.
    s.h()->setOverLimitTest([](const QString &r) { return r.size() > 200; });
    s.h()->Text4_Click(0);
    s.editBox()->setText(u"字"_s.repeated(150));
    QVERIFY(!s.h()->headerShowsOverLimit());
    s.h()->setCurrentField(1);
    s.editBox()->setText(u"字"_s.repeated(150));
    QVERIFY(s.h()->headerShowsOverLimit());
    QVERIFY(
        control<QLabel>(s.h(), u"Label3", 2)->toolTip().startsWith(u"上限文字数を超えています"_s));
    s.editBox()->setText(u"字"_s.repeated(100));
    QVERIFY(!s.h()->headerShowsOverLimit());
    // A narrower limit from 記入欄の設定 holds at once.
    QList<RemarkField> narrower = s.h()->fields();
    narrower[1].limit.maxLength = 80;
    s.h()->arrangeFields(narrower, {0, 1, 2});
    QVERIFY(s.h()->headerShowsOverLimit());
    // Rows × characters of the field count as the box's count does.
    QList<RemarkField> boxed = s.h()->fields();
    boxed[2].limit = RemarkLimit{60, 10, 2};
    s.h()->arrangeFields(boxed, {0, 1, 2});
    s.h()->setCurrentField(2);
    s.editBox()->setText(u"一行目\n二行目\n三行目"_s);
    QVERIFY(s.h()->headerShowsOverLimit());
    QCOMPARE(s.h()->countBadge(0)->level(), CountBadge::Level::Within);
    s.h()->Command3_Click();
    QCOMPARE(s.h()->countBadge(0)->level(), CountBadge::Level::Over);
    // Back in 総合所見: the 150 characters typed there are within its 200.
    s.h()->setCurrentField(0);
    QCOMPARE(s.editBox()->text().size(), 150);
    QVERIFY(!s.h()->headerShowsOverLimit());
}

void TestSheetFields::firstFieldCountsAgainstTheChecksLimit()
{
    // The remark check's settings are 総合所見's limit; a class whose field list was saved
    // under another setting (on another computer, say) counts by the check's all the same,
    // as the check itself does.
    Sheet s;
    s.h()->setRemarkLimit(RemarkLimit{250, 0, 0}, CountRules{});
    ClassContent c;
    c.fields = {RemarkField{u"総合所見"_s, RemarkLimit{150, 0, 0}, QString()}, kMoral};
    c.remarks = {QStringList(kPupilRows), QStringList(kPupilRows)};
    c.remarks[0][0] = u"字"_s.repeated(160);
    c.roster = u"児童1\r\n"_s;
    s.h()->showLoadedClass(u"1組"_s, c);
    QCOMPARE(s.h()->fields()[0].limit.maxLength, 250);
    QCOMPARE(s.h()->countBadge(0)->text(), u"160/250"_s);
    QCOMPARE(s.h()->countBadge(0)->level(), CountBadge::Level::Within);
    QVERIFY(!s.h()->hasUnsavedChanges());
    // Kept work put back, and fields arranged, the same.
    s.h()->restoreClass(u"1組"_s, c);
    QCOMPARE(s.h()->countBadge(0)->text(), u"160/250"_s);
    QList<RemarkField> f = s.h()->fields();
    f[0].limit.maxLength = 100;
    s.h()->arrangeFields(f, {0, 1});
    QCOMPARE(s.h()->fields()[0].limit.maxLength, 250);
    QCOMPARE(s.h()->countBadge(0)->text(), u"160/250"_s);
}

void TestSheetFields::loadSaysWhichFieldHasNoFiles()
{
    Sheet s;
    s.threeFields();
    s.roster(2);
    s.box(0)->setText(u"総合の一"_s);
    s.h()->setCurrentField(1);
    s.box(0)->setText(u"道徳の一"_s);
    QVERIFY(s.saveAs(u"1組"_s));
    // The class brought over without the files of its 道徳 field.
    const ClassDataSet moral(s.env.folder.path(), u"1組（道徳）"_s);
    QStringList gone{moral.rosterFile(), moral.remarkCopyFile(), moral.remarkFile(),
                     moral.remarkBackupFile(), moral.markerFile()};
    for (int row = 0; row < kPupilRows; ++row)
        gone.append(moral.pupilFile(row));
    for (const QString &f : gone)
        QFile::remove(f);
    s.env.dialogs.answers.enqueue(true); // the sheet holds data: load anyway
    s.h()->Command6_Click();
    Rfiles *load = s.h()->loadDialog();
    QVERIFY(load);
    control<QListWidget>(load, u"File1")->setCurrentRow(0);
    s.env.dialogs.clear();
    control<QPushButton>(load, u"Command1")->click();
    QCOMPARE(s.h()->fields().size(), 3);
    QCOMPARE(s.h()->fieldRemarks(0)[0], u"総合の一"_s);
    QCOMPARE(s.h()->fieldRemarks(1)[0], QString());
    QVERIFY(s.env.dialogs.last());
    QVERIFY2(
        s.env.dialogs.last()->text.contains(
            u"記入欄「道徳」：この記入欄のデータ「1組（道徳）」が見つからないため、空のまま表示しています。"_s),
        qPrintable(s.env.dialogs.last()->text));
    QVERIFY(!s.env.dialogs.last()->text.contains(u"外国語活動"_s));
}

void TestSheetFields::headerShowsTheFieldWithinItsWidth_data()
{
    // Whether the whole name fits beside the header at rest, and beside a pupil's.
    // And over the columns of boxes, up to the next column's "名簿".
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("wholeAtRest");
    QTest::addColumn<bool>("wholeForAPupil");
    QTest::addColumn<bool>("wholeOverTheColumns");
    QTest::newRow("short") << u"道徳"_s << true << true << true;
    QTest::newRow("nine characters") << u"総合的な学習の時間"_s << true << false << false;
    QTest::newRow("latin letters") << u"ICT活用"_s << true << true << true;
    QTest::newRow("a long latin name")
        << u"Moral education and citizenship"_s << false << false << false;
    QTest::newRow("as long as a name may be")
        << u"特別の教科　道徳（大くくりの評価・記述式）特別活動・学級活動・児童会活動"_s << false
        << false << false;
}

void TestSheetFields::headerShowsTheFieldWithinItsWidth()
{
    QFETCH(QString, name);
    QFETCH(bool, wholeAtRest);
    QFETCH(bool, wholeForAPupil);
    QFETCH(bool, wholeOverTheColumns);
    Sheet s;
    s.h()->arrangeFields({s.h()->fields().first(), RemarkField{name, {100, 0, 0}, {}}}, {0, -1});
    control<RosterBox>(s.h(), u"Text8")->setText(u"山田　太郎\n"_s);
    s.h()->setCurrentField(1);
    QLabel *header = control<QLabel>(s.h(), u"Label3", 2);
    const QFontMetrics fm(header->font());
    for (bool chosen : {false, true}) {
        if (chosen) {
            s.h()->Text4_Click(0);
            s.h()->setEditBoxText(u"字"_s.repeated(99));
            s.h()->Command3_Click();
        }
        const QString text = header->text();
        QVERIFY2(fm.horizontalAdvance(text) <= header->width(), qPrintable(text));
        if (chosen ? wholeForAPupil : wholeAtRest)
            QVERIFY2(text.endsWith(u"［"_s + name + u"］"_s), qPrintable(text));
        else
            QVERIFY2(text.contains(u"［"_s + name.left(3)) && text.endsWith(u"…］"_s),
                     qPrintable(text));
        if (chosen)
            QVERIFY2(text.startsWith(u"名簿番号　1番 【 山田　太郎 】(文字数： 99)"_s),
                     qPrintable(text));
        else
            QVERIFY2(text.startsWith(u"確認・修正　（各個人の所見枠をクリック）"_s),
                     qPrintable(text));
    }
    // The caption names the field whole.
    QVERIFY(s.h()->windowTitle().endsWith(u"［"_s + name + u"］"_s));
    const QString ranges[4] = {u"(1～10)"_s, u"(11～20)"_s, u"(21～30)"_s, u"(31～40)"_s};
    for (int c = 0; c < 4; ++c) {
        auto *heading = control<QLabel>(s.h(), u"remarkHeading(%1)"_s.arg(c));
        const QString text = heading->text();
        QVERIFY2(text.endsWith(ranges[c]), qPrintable(text));
        QVERIFY2(QFontMetrics(heading->font()).horizontalAdvance(text) <= heading->width(),
                 qPrintable(text));
        if (c < 3) {
            auto *next = control<QLabel>(s.h(), u"rosterHeading(%1)"_s.arg(c + 1));
            QVERIFY2(heading->geometry().right() < next->x(), qPrintable(text));
        }
        // The last column has the room to the sheet's edge.
        if (wholeOverTheColumns)
            QCOMPARE(text, name + ranges[c]);
        else if (c < 3)
            QVERIFY2(text.startsWith(name.left(2)) && text.contains(u"…"_s), qPrintable(text));
        QCOMPARE(heading->accessibleName(), name + ranges[c]);
    }
}

void TestSheetFields::undoStaysWithItsField()
{
    Sheet s;
    s.threeFields();
    // Typed into pupil 4's box of 総合所見 and taken out again: the box is as empty as
    // pupil 4's 道徳 box.
    commitText(s.box(3), u"総合のつもりの文"_s);
    QTest::keyClick(s.box(3), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(s.box(3)->text(), QString());
    s.h()->setCurrentField(1);
    // Ctrl+Z (and Ctrl+Y) in 道徳 bring nothing of 総合所見 into it.
    QTest::keyClick(s.box(3), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(s.box(3), Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(s.box(3), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(s.box(3)->text(), QString());
    QCOMPARE(s.h()->fieldRemarks(1)[3], QString());
    // Undo still works for what is typed in the field now shown.
    commitText(s.box(3), u"道徳の文"_s);
    QTest::keyClick(s.box(3), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(s.box(3)->text(), QString());
    s.h()->setCurrentField(0);
    QCOMPARE(s.box(3)->text(), QString());
}

QTEST_MAIN(TestSheetFields)
#include "tst_sheetfields.moc"
