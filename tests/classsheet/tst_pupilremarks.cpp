// "児童の所見一覧" as a teacher uses it: opened from screen ③'s menu or Ctrl+L, it shows the
// selected pupil's remark of every field with its count, follows the pupil and the edits,
// shows the previous term's class beside it, and a double-click goes to the field.
#include "app/ProgramWindows.h"
#include "classsheet/FrmHiper.h"
#include "classsheet/PupilRemarksPane.h"
#include "classsheet/SheetWidgets.h"
#include "classsheet/core/ProtectedClass.h"
#include "remarkcheck/core/CheckSettings.h"
#include "shell/Workbench.h"
#include "tests/support/Controls.h"
#include "tests/support/Doubles.h"
#include "tests/support/ProgramRig.h"
#include "tests/support/Screenshots.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kotopal;
using kotopal::test::control;

namespace {

// Screen ③ with the pane attached, the previous term's set named by `previousSet`.
struct Sheet : test::ClassScreenRig {
    QString previousSet;
    Sheet()
    {
        attachPupilRemarksPane(*hiper, env.services, [this] { return previousSet; });
    }
    PupilRemarksPane *open()
    {
        control<QAction>(hiper, u"mnuPupilRemarks")->trigger();
        return pupilRemarksPane(*hiper);
    }
    void fill(const QString &roster, const QList<std::pair<int, QString>> &remarks)
    {
        control<RosterBox>(hiper, u"Text8")->setText(roster);
        for (const auto &[row, text] : remarks)
            hiper->setPupilRemark(row, text);
    }
    void clickPupil(int row)
    {
        QTest::mouseClick(control<TextBox>(hiper, u"Text4", row)->viewport(), Qt::LeftButton);
    }
};

QTableWidget *tableOf(PupilRemarksPane *pane)
{
    return control<QTableWidget>(pane, u"remarkTable");
}

// The table as rows of its three cells' texts.
QList<QStringList> tableTexts(PupilRemarksPane *pane)
{
    QList<QStringList> rows;
    QTableWidget *t = tableOf(pane);
    for (int r = 0; r < t->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < t->columnCount(); ++c)
            cells.append(t->item(r, c) ? t->item(r, c)->text() : QString());
        rows.append(cells);
    }
    return rows;
}

// A class of one field, as saved before fields: three pupils, the second over 30 characters.
ClassContent lastTerm()
{
    ClassContent c;
    c.fields = {firstRemarkField()};
    c.remarks = {QStringList(40)};
    c.remarks[0][0] = u"植物の観察を続けました。"_s;
    c.remarks[0][1] = u"係の仕事に責任をもって取り組みました。"_s;
    c.remarks[0][2] = u"友達と協力して発表しました。"_s;
    // The order of the roster has changed since: 井上 was first.
    c.roster = u"井上　花子\r\n青木　一郎\r\n江藤　咲\r\n"_s;
    return c;
}

} // namespace

class PupilRemarksTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensFromTheMenuAndCtrlL();
    void followsThePupilAndTheEdits();
    void countsAgainstTheLimit();
    void previousTermBeside();
    void previousTermProblemsAreSaid();
    void previousTermOfTwoPupilsOfOneName();
    void previousTermNamedByTheCheck();
    void protectedPreviousTermOnceOpened();
    void doubleClickGoesToThePupil();
    void everyFieldSideBySide();
    void goingToAFieldKeepsWhatWasTypedThere();
};

void PupilRemarksTest::opensFromTheMenuAndCtrlL()
{
    // The program as main puts it together.
    test::TestEnv env;
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    auto *hiper = static_cast<FrmHiper *>(&bench.frmHiper());
    QAction *item = control<QAction>(hiper, u"mnuPupilRemarks");
    QVERIFY(item);
    QCOMPARE(item->text(), u"児童の所見一覧(&L)"_s);
    QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
    // In the bar's ツール menu.
    QMenu *tools = control<QMenu>(hiper, u"mnuTools");
    QVERIFY(tools);
    QCOMPARE(tools->title(), u"ツール(&T)"_s);
    QVERIFY(hiper->menuBar()->actions().contains(tools->menuAction()));
    QVERIFY(tools->actions().contains(item));
    QVERIFY(!pupilRemarksPane(*hiper));

    // Ctrl+L with the caret in a pupil box; the box's text stays as it was.
    hiper->activateWindow();
    TextBox *box = control<TextBox>(hiper, u"Text4", 2);
    box->setText(u"毎日元気に登校しました。"_s);
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    QTest::keyClick(box, Qt::Key_L, Qt::ControlModifier);
    PupilRemarksPane *pane = pupilRemarksPane(*hiper);
    QVERIFY(pane);
    QTRY_VERIFY(pane->isVisible());
    QCOMPARE(pane->accessibleName(), u"児童の所見一覧"_s);
    QCOMPARE(pane->windowTitle(), u"児童の所見一覧"_s);
    QCOMPARE(box->text(), u"毎日元気に登校しました。"_s);
    // On the screen, and beside screen ③ where there is room, not over its pupil boxes.
    const QRect avail = hiper->screen()->availableGeometry();
    QVERIFY(avail.contains(pane->frameGeometry()));
    if (avail.right() - hiper->frameGeometry().right() >= pane->frameGeometry().width())
        QVERIFY(!pane->frameGeometry().intersects(hiper->frameGeometry()));
    // Chosen again, the same pane comes forward.
    item->trigger();
    QCOMPARE(hiper->findChildren<PupilRemarksPane *>().size(), 1);

    // It goes with screen ③ to screen ① and comes back with it; closed, it stays closed.
    bench.runSwitch(ScreenId::FrmHiper, SwitchControl::Command2);
    QVERIFY(!hiper->isVisible());
    QVERIFY(!pane->isVisible());
    bench.runSwitch(ScreenId::Form1, SwitchControl::Command6);
    QVERIFY(hiper->isVisible());
    QVERIFY(pane->isVisible());
    // Esc closes it, as the sheet's other small windows close.
    pane->activateWindow();
    QTRY_VERIFY(pane->isActiveWindow());
    QTest::keyClick(tableOf(pane), Qt::Key_Escape);
    QVERIFY(!pane->isVisible());
    bench.runSwitch(ScreenId::FrmHiper, SwitchControl::Command2);
    bench.runSwitch(ScreenId::Form1, SwitchControl::Command6);
    QVERIFY(!pane->isVisible());
}

void PupilRemarksTest::followsThePupilAndTheEdits()
{
    Sheet s;
    s.fill(u"青木　一郎\n井上　花子\n上田　健太\n"_s,
           {{0, u"進んで発表しました。"_s},
            {1, u"係の仕事に取り組みました。\n最後までやり遂げました。"_s}});
    s.clickPupil(1);
    PupilRemarksPane *pane = s.open();
    QVERIFY(pane);
    QVERIFY(QTest::qWaitForWindowExposed(pane));
    QCOMPARE(control<QLabel>(pane, u"pupilLabel")->text(), u"名簿番号　2番　井上　花子"_s);
    QCOMPARE(tableTexts(pane),
             (QList<QStringList>{{u"総合所見"_s, u"26/200"_s,
                                  u"係の仕事に取り組みました。\n最後までやり遂げました。"_s}}));
    // Every line of the remark shows: the row is as tall as its text.
    const QTableWidget *t = tableOf(pane);
    QVERIFY(t->rowHeight(0) >= 2 * t->fontMetrics().lineSpacing());
    test::saveScreenshot(pane, u"pupil_remarks"_s);

    // Another pupil chosen on screen ③, and a box edited there.
    s.clickPupil(0);
    QCOMPARE(control<QLabel>(pane, u"pupilLabel")->text(), u"名簿番号　1番　青木　一郎"_s);
    QCOMPARE(tableTexts(pane)[0][2], u"進んで発表しました。"_s);
    QTest::keyClicks(control<TextBox>(s.hiper, u"Text4", 0), u"ab"_s);
    QCOMPARE(tableTexts(pane)[0][1], u"11/200"_s);
    // A pupil without a name.
    s.clickPupil(7);
    QCOMPARE(control<QLabel>(pane, u"pupilLabel")->text(), u"名簿番号　8番"_s);
    QCOMPARE(tableTexts(pane)[0], (QStringList{u"総合所見"_s, u"0/200"_s, QString()}));
    // Ctrl+Enter's next pupil is followed too.
    s.clickPupil(0);
    control<TextBox>(s.hiper, u"Text6")->setFocus();
    QTest::keyClick(control<TextBox>(s.hiper, u"Text6"), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(pane->pupil(), 1);
}

void PupilRemarksTest::countsAgainstTheLimit()
{
    // The count of each field against its limit, coloured as the boxes' counts, and spoken.
    Sheet s;
    s.hiper->setRemarkLimit(RemarkLimit{10, 0, 0}, CountRules{});
    s.fill(QString(),
           {{0, u"あいうえおかきくけこさ"_s}, {1, u"あいうえおかきくけ"_s}, {2, u"あい"_s}});
    PupilRemarksPane *pane = s.open();
    QVERIFY(QTest::qWaitForWindowExposed(pane));
    const struct {
        int row;
        QString badge;
        QString spoken;
        QColor fill;
    } cases[] = {
        {0, u"11/10"_s, u"11文字／上限10文字"_s, CountBadge::fill(CountBadge::Level::Over)},
        {1, u"9/10"_s, u"9文字／上限10文字"_s, CountBadge::fill(CountBadge::Level::Near)},
        {2, u"2/10"_s, u"2文字／上限10文字"_s, QColor()},
    };
    for (const auto &c : cases) {
        s.clickPupil(c.row);
        const QTableWidgetItem *count = tableOf(pane)->item(0, 1);
        QCOMPARE(count->text(), c.badge);
        QCOMPARE(count->data(Qt::AccessibleTextRole).toString(), c.spoken);
        // What is painted there, not only what the item holds.
        QTableWidget *t = tableOf(pane);
        const QRect r = t->visualItemRect(count);
        const QImage shot = t->viewport()->grab(r).toImage();
        const QColor painted = shot.pixelColor(2, 2);
        if (c.fill.isValid())
            QCOMPARE(painted, c.fill);
        else
            QVERIFY2(painted != CountBadge::fill(CountBadge::Level::Over)
                         && painted != CountBadge::fill(CountBadge::Level::Near),
                     qPrintable(painted.name()));
    }
    s.clickPupil(0);
    test::saveScreenshot(pane, u"pupil_remarks_over"_s);
}

void PupilRemarksTest::previousTermBeside()
{
    Sheet s;
    QVERIFY(saveClass(s.env.services.appFolder, u"4年2組1学期"_s, lastTerm()).ok());
    s.previousSet = u"4年2組1学期"_s;
    s.fill(u"青木 一郎\n井上 花子\n上田 健太\n"_s, {{0, u"観察を続け、記録をまとめました。"_s}});
    s.clickPupil(0);
    PupilRemarksPane *pane = s.open();
    QVERIFY(QTest::qWaitForWindowExposed(pane));
    // 青木 was the second pupil last term: found by name, the spaces written otherwise.
    QCOMPARE(tableTexts(pane),
             (QList<QStringList>{
                 {u"総合所見"_s, u"16/200"_s, u"観察を続け、記録をまとめました。"_s},
                 {u"前の学期（4年2組1学期）"_s, QString(), QString()},
                 {u"総合所見"_s, u"19/200"_s, u"係の仕事に責任をもって取り組みました。"_s}}));
    QCOMPARE(tableOf(pane)->columnSpan(1, 0), 3);
    test::saveScreenshot(pane, u"pupil_remarks_previous_term"_s);
    // Its 総合所見 counts against the limit the sheet's does (the remark check's setting).
    s.hiper->setRemarkLimit(RemarkLimit{18, 0, 0}, CountRules{});
    s.clickPupil(0);
    QCOMPARE(tableTexts(pane)[0][1], u"16/18"_s);
    QCOMPARE(tableTexts(pane)[2][1], u"19/18"_s);
    QCOMPARE(tableOf(pane)->item(2, 1)->background().color(),
             CountBadge::fill(CountBadge::Level::Over));
    s.hiper->setRemarkLimit(RemarkLimit{}, CountRules{});
    s.clickPupil(1);
    QCOMPARE(tableTexts(pane)[2][2], u"植物の観察を続けました。"_s);
    // 上田 was not in the class: said, nothing shown in place of it.
    s.clickPupil(2);
    QCOMPARE(tableTexts(pane).size(), 1);
    QVERIFY(control<QLabel>(pane, u"noteLabel")
                ->text()
                .contains(u"前の学期の「4年2組1学期」の名簿に、この児童の名前がありません。"_s));
    // Another set named while the pane is open is read at the next pupil; none, nothing.
    ClassContent other = lastTerm();
    other.remarks[0][1] = u"二つ目の学期の所見です。"_s;
    QVERIFY(saveClass(s.env.services.appFolder, u"4年2組2学期"_s, other).ok());
    s.previousSet = u"4年2組2学期"_s;
    s.clickPupil(0);
    QCOMPARE(tableTexts(pane).value(1).value(0), u"前の学期（4年2組2学期）"_s);
    QCOMPARE(tableTexts(pane).value(2).value(2), u"二つ目の学期の所見です。"_s);
    s.previousSet.clear();
    s.clickPupil(0);
    QCOMPARE(tableTexts(pane).size(), 1);
    QVERIFY(!control<QLabel>(pane, u"noteLabel")->text().contains(u"前の学期"_s));
}

void PupilRemarksTest::previousTermProblemsAreSaid()
{
    Sheet s;
    s.fill(u"青木　一郎\n"_s, {{0, u"よく頑張りました。"_s}});
    s.previousSet = u"ない組"_s;
    PupilRemarksPane *pane = s.open();
    QVERIFY(QTest::qWaitForWindowExposed(pane));
    QCOMPARE(tableTexts(pane).size(), 1);
    QVERIFY2(control<QLabel>(pane, u"noteLabel")
                 ->text()
                 .contains(u"前の学期の「ない組」を読めませんでした。"_s),
             qPrintable(control<QLabel>(pane, u"noteLabel")->text()));
    // Named once it is there: read again when the pane is opened.
    QVERIFY(saveClass(s.env.services.appFolder, u"ない組"_s, lastTerm()).ok());
    s.open();
    QCOMPARE(tableTexts(pane).size(), 3);
}

void PupilRemarksTest::previousTermOfTwoPupilsOfOneName()
{
    Sheet s;
    ClassContent then = lastTerm();
    then.roster = u"佐藤\r\n青木\r\n佐藤\r\n"_s;
    QVERIFY(saveClass(s.env.services.appFolder, u"前"_s, then).ok());
    s.previousSet = u"前"_s;
    s.fill(u"青木\n佐藤\n佐藤\n"_s, {});
    // The second 佐藤 stands where a 佐藤 stood: that one.
    s.clickPupil(2);
    PupilRemarksPane *pane = s.open();
    QVERIFY(QTest::qWaitForWindowExposed(pane));
    QCOMPARE(tableTexts(pane).value(2).value(2), then.remarks[0][2]);
    // The first stands where 青木 stood: neither 佐藤's remarks are hers, and the pane says why.
    s.clickPupil(1);
    QCOMPARE(tableTexts(pane).size(), 1);
    const QString note = control<QLabel>(pane, u"noteLabel")->text();
    QVERIFY2(
        note.contains(
            u"同じ名前の児童がほかにもいるため、前の学期の「前」のどの児童かを決められません。"_s),
        qPrintable(note));
    // 青木 is found where he stood then.
    s.clickPupil(0);
    QCOMPARE(tableTexts(pane).value(2).value(2), then.remarks[0][1]);
}

void PupilRemarksTest::previousTermNamedByTheCheck()
{
    // The program as main puts it together: the remark check's settings name the set.
    test::TestEnv env;
    QVERIFY(saveClass(env.services.appFolder, u"4年2組1学期"_s, lastTerm()).ok());
    CheckSettings settings = readCheckSettings(env.settings);
    settings.previousTermSet = u"4年2組1学期"_s;
    QVERIFY(writeCheckSettings(env.settings, settings));
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    auto *hiper = static_cast<FrmHiper *>(&bench.frmHiper());
    control<RosterBox>(hiper, u"Text8")->setText(u"江藤　咲\n"_s);
    control<QAction>(hiper, u"mnuPupilRemarks")->trigger();
    PupilRemarksPane *pane = pupilRemarksPane(*hiper);
    QVERIFY(pane);
    QCOMPARE(tableTexts(pane).value(1).value(0), u"前の学期（4年2組1学期）"_s);
    QCOMPARE(tableTexts(pane).value(2).value(2), u"友達と協力して発表しました。"_s);
}

void PupilRemarksTest::protectedPreviousTermOnceOpened()
{
    if (!sealingAvailable())
        QSKIP("this build has no libsodium");
    test::TestEnv env;
    const QString passphrase = u"さくら咲く 2027"_s;
    QString recoveryKey;
    const Result<SetKey> key = SetKey::create(passphrase, KdfCost::fastest(), &recoveryKey);
    QVERIFY(key.ok());
    QVERIFY(
        saveProtectedClass(env.services.appFolder, u"4年2組1学期"_s, lastTerm(), key.value()).ok());
    CheckSettings settings = readCheckSettings(env.settings);
    settings.previousTermSet = u"4年2組1学期"_s;
    QVERIFY(writeCheckSettings(env.settings, settings));
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    auto *hiper = static_cast<FrmHiper *>(&bench.frmHiper());
    control<RosterBox>(hiper, u"Text8")->setText(u"江藤　咲\n"_s);
    control<QAction>(hiper, u"mnuPupilRemarks")->trigger();
    PupilRemarksPane *pane = pupilRemarksPane(*hiper);
    QVERIFY(pane);
    // Not opened in this run: said, with how to open it, and nothing of it shown.
    QCOMPARE(tableTexts(pane).size(), 1);
    const QString note = control<QLabel>(pane, u"noteLabel")->text();
    QVERIFY2(note.contains(u"前の学期の「4年2組1学期」はパスワードで保護されています。"
                           u"「作成データの読み込み」で一度開くと"_s),
             qPrintable(note));
    test::saveScreenshot(pane, u"pupil_remarks_previous_term_protected"_s);
    // Opened since (as the load dialog keeps its key): read at the next pupil, with the pane
    // left open.
    const Result<OpenedClass> opened =
        openProtectedClass(env.services.appFolder, u"4年2組1学期"_s, passphrase);
    QVERIFY(opened.ok());
    bench.state().openedClassKeys.insert(u"4年2組1学期"_s, opened->key);
    QTest::mouseClick(control<TextBox>(hiper, u"Text4", 0)->viewport(), Qt::LeftButton);
    QCOMPARE(tableTexts(pane).value(1).value(0), u"前の学期（4年2組1学期）"_s);
    QCOMPARE(tableTexts(pane).value(2).value(2), u"友達と協力して発表しました。"_s);
    QVERIFY(!control<QLabel>(pane, u"noteLabel")->text().contains(u"パスワード"_s));
}

void PupilRemarksTest::doubleClickGoesToThePupil()
{
    Sheet s;
    QVERIFY(saveClass(s.env.services.appFolder, u"前"_s, lastTerm()).ok());
    s.previousSet = u"前"_s;
    s.fill(u"青木　一郎\n井上　花子\n"_s, {{1, u"係の仕事に取り組みました。"_s}});
    s.clickPupil(1);
    PupilRemarksPane *pane = s.open();
    QVERIFY(QTest::qWaitForWindowExposed(pane));
    // The teacher goes on in screen ③ after choosing pupil 1 there; the pane follows, and a
    // double-click on its field takes pupil 2's remark into the edit box again.
    s.hiper->setEditBoxText(QString());
    QTableWidget *t = tableOf(pane);
    const int row = pane->tableRowOfField(0);
    QCOMPARE(row, 0);
    const QRect r = t->visualItemRect(t->item(row, 2));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(s.hiper->selectedPupil(), 1);
    QCOMPARE(s.hiper->editBoxText(), u"係の仕事に取り組みました。"_s);
    // Screen ③ comes forward with the caret in the edit box, ready for typing.
    QTRY_VERIFY(s.hiper->isActiveWindow());
    QTRY_VERIFY(control<TextBox>(s.hiper, u"Text6")->hasFocus());
    // A row of the previous term is no field on the sheet: nothing happens there.
    s.clickPupil(0);
    const int previous = pane->tableRowOfPreviousField(0);
    QVERIFY(previous > 0);
    QVERIFY(!pane->openRow(previous));
    QCOMPARE(s.hiper->selectedPupil(), 0);
}

void PupilRemarksTest::everyFieldSideBySide()
{
    Sheet s;
    const RemarkField moral{u"特別の教科　道徳"_s, RemarkLimit{100, 0, 0}, QString()};
    const RemarkField language{u"外国語活動"_s, RemarkLimit{10, 0, 0}, u"3・4年"_s};
    s.hiper->arrangeFields({s.hiper->fields().first(), moral, language}, {0, -1, -1});
    s.fill(u"青木　一郎\n井上　花子\n"_s, {{1, u"進んで発表しました。"_s}});
    s.hiper->setCurrentField(1);
    s.hiper->setPupilRemark(1, u"友達の考えを聞き、自分の考えを深めました。"_s);
    s.hiper->setCurrentField(2);
    s.hiper->setPupilRemark(1, u"英語で元気に挨拶しました。"_s); // 13 of 10
    s.clickPupil(1);
    PupilRemarksPane *pane = s.open();
    QVERIFY(QTest::qWaitForWindowExposed(pane));
    QCOMPARE(tableTexts(pane),
             (QList<QStringList>{{u"総合所見"_s, u"10/200"_s, u"進んで発表しました。"_s},
                                 {u"特別の教科　道徳"_s, u"21/100"_s,
                                  u"友達の考えを聞き、自分の考えを深めました。"_s},
                                 {u"外国語活動"_s, u"13/10"_s, u"英語で元気に挨拶しました。"_s}}));
    QTableWidget *t = tableOf(pane);
    QCOMPARE(t->item(2, 1)->background().color(), CountBadge::fill(CountBadge::Level::Over));
    // The field screen ③ shows is in bold, and follows a switch there.
    auto bold = [&](int row) { return t->item(row, 0)->font().bold(); };
    QVERIFY(bold(2) && !bold(0) && !bold(1));
    QCOMPARE(t->currentRow(), 2);
    s.hiper->setCurrentField(0);
    QVERIFY(bold(0) && !bold(2));
    QCOMPARE(t->currentRow(), 0);
    test::saveScreenshot(pane, u"pupil_remarks_fields"_s);
    // A field renamed or given another limit in 記入欄の設定 shows so at once.
    s.hiper->arrangeFields(
        {s.hiper->fields()[0], RemarkField{u"道徳"_s, RemarkLimit{20, 0, 0}, QString()}, language},
        {0, 1, 2});
    QCOMPARE(tableTexts(pane)[1].mid(0, 2), (QStringList{u"道徳"_s, u"21/20"_s}));

    // A double-click on 外国語活動 takes pupil 2 into the edit box in that field.
    s.hiper->setCurrentField(0);
    s.clickPupil(0);
    s.clickPupil(1);
    const QRect r = t->visualItemRect(t->item(2, 2));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(s.hiper->currentField(), 2);
    QCOMPARE(s.hiper->selectedPupil(), 1);
    QCOMPARE(s.hiper->editBoxText(), u"英語で元気に挨拶しました。"_s);
    // Enter on 道徳 from the keyboard does the same.
    pane->activateWindow();
    QTRY_VERIFY(pane->isActiveWindow());
    t->setFocus();
    t->setCurrentCell(1, 0);
    QTest::keyClick(t, Qt::Key_Return);
    QCOMPARE(s.hiper->currentField(), 1);
    QCOMPARE(s.hiper->editBoxText(), u"友達の考えを聞き、自分の考えを深めました。"_s);
    // The other fields are untouched by all this.
    QCOMPARE(s.hiper->fieldRemarks(0).value(1), u"進んで発表しました。"_s);
    QCOMPARE(s.hiper->fieldRemarks(2).value(1), u"英語で元気に挨拶しました。"_s);
}

void PupilRemarksTest::goingToAFieldKeepsWhatWasTypedThere()
{
    Sheet s;
    const RemarkField moral{u"道徳"_s, RemarkLimit{100, 0, 0}, QString()};
    s.hiper->arrangeFields({s.hiper->fields().first(), moral}, {0, -1});
    s.fill(u"青木　一郎\n井上　花子\n"_s, {{1, u"進んで発表しました。"_s}});
    s.hiper->setCurrentField(1);
    s.hiper->setPupilRemark(1, u"友達の考えを聞きました。"_s);
    s.clickPupil(1);
    // Typed for 井上 in 道徳, not written back; the teacher looks at 総合所見 meanwhile.
    s.hiper->setEditBoxText(u"友達の考えを聞き、自分の考えを深めました。"_s);
    s.hiper->setCurrentField(0);
    QCOMPARE(s.hiper->editBoxText(), u"進んで発表しました。"_s);
    PupilRemarksPane *pane = s.open();
    QVERIFY(QTest::qWaitForWindowExposed(pane));
    // Back to 道徳 from the pane: what was typed is there again, not the remark of the box.
    QVERIFY(pane->openRow(pane->tableRowOfField(1)));
    QCOMPARE(s.hiper->currentField(), 1);
    QCOMPARE(s.hiper->selectedPupil(), 1);
    QCOMPARE(s.hiper->editBoxText(), u"友達の考えを聞き、自分の考えを深めました。"_s);
    QCOMPARE(s.hiper->pupilRemark(1), u"友達の考えを聞きました。"_s);
    QTRY_VERIFY(control<TextBox>(s.hiper, u"Text6")->hasFocus());
    // Written back, it is the box's remark in that field.
    s.hiper->Command3_Click();
    QCOMPARE(s.hiper->pupilRemark(1), u"友達の考えを聞き、自分の考えを深めました。"_s);
}

QTEST_MAIN(PupilRemarksTest)
#include "tst_pupilremarks.moc"
