// The remark check in the running program: the menu and Ctrl+K of screen ③, the window and
// its names, a double-click selecting the right pupil and words for every planted blunder,
// the list following the sheet without making typing wait, the frames and the header, the
// settings, "結果をコピー", and the "N人に使用中" marks of the example panes. Screenshots.
#include "app/ProgramWindows.h"
#include "classsheet/FrmHiper.h"
#include "classsheet/Rfiles.h"
#include "classsheet/SheetWidgets.h"
#include "classsheet/core/ClassDataSet.h"
#include "classsheet/core/ProtectedClass.h"
#include "examples/Form1.h"
#include "examples/Form2.h"
#include "platform/Accessible.h"
#include "remarkcheck/RemarkCheck.h"
#include "remarkcheck/RemarkCheckWindow.h"
#include "remarkcheck/core/Messages.h"
#include "shell/Workbench.h"
#include "tests/remarkcheck/FixtureClass.h"
#include "tests/support/Controls.h"
#include "tests/support/Doubles.h"
#include "tests/support/Screenshots.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>
#include <QtMath>

using namespace Qt::StringLiterals;
using namespace kotopal;
using kotopal::test::control;

namespace {

void copyDelivered(const test::TempAppFolder &folder, bool withWording = true)
{
    const QDir from(QStringLiteral(KOTOPAL_SOURCE_DIR "/data/Data"));
    for (const QString &name : from.entryList({u"*.dat"_s}, QDir::Files))
        QFile::copy(from.filePath(name), folder.file(u"Data/"_s + name));
    if (withWording)
        QFile::copy(QStringLiteral(KOTOPAL_SOURCE_DIR "/data/wording.txt"),
                    folder.file(u"wording.txt"_s));
}

// The running program with the check attached as main attaches it.
struct Program {
    test::TestEnv env;
    std::unique_ptr<Workbench> bench;
    FrmHiper *sheet = nullptr;
    RemarkCheck *check = nullptr;

    explicit Program(bool withWording = true)
    {
        copyDelivered(env.folder, withWording);
        bench = std::make_unique<Workbench>(env.services, programFactories());
        bench->startFromOk();
        sheet = &static_cast<FrmHiper &>(bench->frmHiper());
        check = sheet->findChild<RemarkCheck *>();
    }
    ~Program() { bench.reset(); }

    void fill(const test::FixtureClass &c)
    {
        control<RosterBox>(sheet, u"Text8")->setText(c.names.join(u'\n'));
        for (int row = 0; row < kPupilRows; ++row)
            control<TextBox>(sheet, u"Text4", row)->setText(c.remarks[row]);
    }
    RemarkCheckWindow *openWindow()
    {
        control<QAction>(sheet, u"mnuCheck")->trigger();
        return check ? check->window() : nullptr;
    }
};

QTreeWidgetItem *itemOf(RemarkCheckWindow *w, Rule rule, int row)
{
    for (int i = 0; i < control<QTreeWidget>(w, u"list")->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = control<QTreeWidget>(w, u"list")->topLevelItem(i);
        const Finding &f = w->findings()[item->data(0, Qt::UserRole + 1).toInt()];
        if (f.rule == rule && f.row() == row)
            return item;
    }
    return nullptr;
}

void doubleClick(QTreeWidget *list, QTreeWidgetItem *item)
{
    list->scrollToItem(item);
    const QRect r = list->visualItemRect(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

// Whether a strip of `image` holds a pixel of `colour` (allowing for antialiasing).
// `strip` in the widget's own pixels: the picture of a widget on a scaled screen (125 %) has
// more of them.
bool holdsColour(const QImage &image, const QRect &logicalStrip, const QColor &colour)
{
    const qreal s = image.devicePixelRatio();
    const QRect strip(QPoint(qFloor(logicalStrip.left() * s), qFloor(logicalStrip.top() * s)),
                      QPoint(qCeil((logicalStrip.right() + 1) * s) - 1,
                             qCeil((logicalStrip.bottom() + 1) * s) - 1));
    for (int y = std::max(0, strip.top()); y <= std::min(image.height() - 1, strip.bottom()); ++y) {
        for (int x = std::max(0, strip.left()); x <= std::min(image.width() - 1, strip.right());
             ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) < 8 && std::abs(c.green() - colour.green()) < 8
                && std::abs(c.blue() - colour.blue()) < 8)
                return true;
        }
    }
    return false;
}

// Counts the paint events of widgets (the pupil boxes' text areas) that paint more than the
// strip along their edge a pupil box's frame lies on.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(const QList<QWidget *> &widgets) : widgets_(widgets)
    {
        for (QWidget *w : widgets)
            w->installEventFilter(this);
        counts_ = QList<int>(widgets.size(), 0);
    }
    void reset() { counts_.fill(0); }
    const QList<int> &counts() const { return counts_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *w = static_cast<QWidget *>(watched);
            const qsizetype i = widgets_.indexOf(w);
            const QRegion edge = QRegion(w->rect()).subtracted(w->rect().adjusted(3, 3, -3, -3));
            if (i >= 0 && !static_cast<QPaintEvent *>(event)->region().subtracted(edge).isEmpty())
                ++counts_[i];
        }
        return false;
    }

private:
    QList<QWidget *> widgets_;
    QList<int> counts_;
};

} // namespace

class TestRemarkCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void menuAndCtrlK();
    void accessibleNames();
    void doubleClickSelectsThePupilAndTheWords();
    void enterCyclesThroughSharedPupils();
    void listFollowsTheSheetWithoutMakingTypingWait();
    void aResultForAnOlderSheetIsDropped();
    void loadPaintsTheBoxesOnce_data();
    void loadPaintsTheBoxesOnce();
    void framesAndHeader();
    void settingsAreKeptAndApplied();
    void previousTermIsChosenAndCompared();
    void protectedPreviousTermOnceOpened();
    void eachFieldIsCheckedAndNamed();
    void findingOfAnotherFieldKeepsWhatWasTyped();
    void filterSummaryAndCopy();
    void missingWordingListIsOneNote();
    void paneMarksLinesInUse();
};

void TestRemarkCheck::menuAndCtrlK()
{
    Program p;
    QVERIFY(p.check);
    QCOMPARE(control<QAction>(p.sheet, u"mnuCheck")->text(), u"所見チェック(&K)"_s);
    // In the bar's ツール menu.
    QMenu *tools = control<QMenu>(p.sheet, u"mnuTools");
    QVERIFY(tools);
    QCOMPARE(tools->title(), u"ツール(&T)"_s);
    QVERIFY(p.sheet->menuBar()->actions().contains(tools->menuAction()));
    QVERIFY(tools->actions().contains(control<QAction>(p.sheet, u"mnuCheck")));
    QCOMPARE(control<QAction>(p.sheet, u"mnuCheck")->shortcut(),
             QKeySequence(Qt::CTRL | Qt::Key_K));
    QVERIFY(!p.check->window());

    // Ctrl+K in a pupil box opens the check and leaves the box's text alone (the text
    // box's own Ctrl+K would delete to the end of the line).
    p.sheet->activateWindow();
    TextBox *box = control<TextBox>(p.sheet, u"Text4", 4);
    box->setText(u"毎日元気に登校しました。"_s);
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    QTest::keyClick(box, Qt::Key_K, Qt::ControlModifier);
    QVERIFY(p.check->window());
    QVERIFY(p.check->window()->isVisible());
    QCOMPARE(p.check->window()->windowTitle(), u"所見チェック"_s);
    QCOMPARE(box->text(), u"毎日元気に登校しました。"_s);
    // Once: the same window again.
    RemarkCheckWindow *first = p.check->window();
    control<QAction>(p.sheet, u"mnuCheck")->trigger();
    QCOMPARE(p.check->window(), first);
}

void TestRemarkCheck::accessibleNames()
{
    Program p;
    RemarkCheckWindow *w = p.openWindow();
    QVERIFY(w);
    QCOMPARE(w->accessibleName(), u"所見チェック"_s);
    QCOMPARE(withoutMnemonic(control<QAction>(p.sheet, u"mnuCheck")->text()), u"所見チェック"_s);
    const QStringList names = {u"チェック結果"_s, u"表示する種類"_s, u"結果をコピー"_s,
                               u"上限文字数"_s,   u"下限文字数"_s,   u"1行の文字数"_s,
                               u"行数"_s,         u"半角の数え方"_s, u"使える文字"_s,
                               u"共通文の人数"_s, u"前の学期"_s};
    for (const QString &n : names) {
        int found = 0;
        for (QWidget *c : w->findChildren<QWidget *>())
            found += c->accessibleName() == n ? 1 : 0;
        QVERIFY2(found == 1, qPrintable(n + u": "_s + QString::number(found)));
    }
}

void TestRemarkCheck::doubleClickSelectsThePupilAndTheWords()
{
    Program p;
    const test::FixtureClass c = test::fixtureClass();
    p.fill(c);
    RemarkCheckWindow *w = p.openWindow();
    QVERIFY(w);
    for (const test::PlantedBlunder &b : c.blunders) {
        QTreeWidgetItem *item = itemOf(w, b.rule, b.row);
        QVERIFY2(item, qPrintable(messages::remarkcheck::ruleCaption(b.rule)));
        // Start from another pupil, so that the double-click has to move.
        p.sheet->Text4_Click(b.row == 39 ? 38 : 39);
        doubleClick(control<QTreeWidget>(w, u"list"), item);
        QCOMPARE(p.sheet->selectedPupil(), b.row);
        QCOMPARE(control<TextBox>(p.sheet, u"Text6")->text(), c.remarks[b.row]);
        QCOMPARE(control<TextBox>(p.sheet, u"Text6")->selText(), b.words);
        QVERIFY(control<QPushButton>(p.sheet, u"Command3")->isEnabled());
        QVERIFY(control<QLabel>(p.sheet, u"Label3", 2)
                    ->text()
                    .startsWith(u"名簿番号　%1番"_s.arg(b.row + 1)));
    }
    // 修正 then writes the corrected words back into that pupil's box.
    QTreeWidgetItem *name = itemOf(w, Rule::OtherPupilName, 0);
    doubleClick(control<QTreeWidget>(w, u"list"), name);
    control<TextBox>(p.sheet, u"Text6")->insertAtCaret(u"友達"_s);
    control<QPushButton>(p.sheet, u"Command3")->click();
    QCOMPARE(control<TextBox>(p.sheet, u"Text4", 0)->text(),
             u"休み時間には友達と協力して、学級の掲示物を丁寧に仕上げました。"_s);
    p.check->checkNow();
    QVERIFY(!itemOf(w, Rule::OtherPupilName, 0));
    test::saveScreenshot(w, u"remarkcheck_window"_s);
}

void TestRemarkCheck::enterCyclesThroughSharedPupils()
{
    Program p;
    const test::FixtureClass c = test::fixtureClass();
    p.fill(c);
    RemarkCheckWindow *w = p.openWindow();
    QTreeWidgetItem *item = itemOf(w, Rule::SharedSentence, 7);
    QVERIFY(item);
    control<QTreeWidget>(w, u"list")->setCurrentItem(item);
    control<QTreeWidget>(w, u"list")->setFocus();
    QList<int> visited;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(control<QTreeWidget>(w, u"list"), Qt::Key_Return);
        visited.append(p.sheet->selectedPupil());
        QCOMPARE(control<TextBox>(p.sheet, u"Text6")->selText(),
                 u"どの教科にも意欲的に取り組みました。"_s);
    }
    QCOMPARE(visited, (QList<int>{7, 8, 9, 7}));

    // From screen ①, with the window still open: the pupil is shown on screen ③.
    control<QPushButton>(p.sheet, u"Command2")->click();
    QVERIFY(!p.sheet->isVisible());
    QVERIFY(w->isVisible());
    w->activateRow(0);
    QVERIFY(p.sheet->isVisible());
    QVERIFY(!p.bench->form1().isVisible());
    QCOMPARE(p.sheet->selectedPupil(), w->shownFinding(0)->row());
}

void TestRemarkCheck::listFollowsTheSheetWithoutMakingTypingWait()
{
    Program p;
    RemarkCheckWindow *w = p.openWindow();
    control<RosterBox>(p.sheet, u"Text8")->setText(u"山田 太郎\n佐藤 花子"_s);
    p.check->checkNow();
    QVERIFY(!itemOf(w, Rule::OtherPupilName, 0));
    TextBox *box = control<TextBox>(p.sheet, u"Text4", 0);
    box->setFocus();
    // Typed through the input method, as Japanese is, one committed word at a time.
    for (const QString &word : {u"花子"_s, u"さんと"_s}) {
        QInputMethodEvent commit;
        commit.setCommitString(word);
        QApplication::sendEvent(box, &commit);
    }
    // The words are in the box; the check waits for a quiet moment.
    QCOMPARE(box->text(), u"花子さんと"_s);
    QVERIFY(p.check->checkPending());
    QVERIFY(!itemOf(w, Rule::OtherPupilName, 0));
    QTRY_VERIFY(itemOf(w, Rule::OtherPupilName, 0));
    QVERIFY(!p.check->checkPending());
    // The roster changes too: the name is no longer a pupil's.
    control<RosterBox>(p.sheet, u"Text8")->setText(u"山田 太郎\n佐藤 葉子"_s);
    QTRY_VERIFY(!itemOf(w, Rule::OtherPupilName, 0));
}

void TestRemarkCheck::aResultForAnOlderSheetIsDropped()
{
    Program p;
    QTRY_VERIFY(!p.check->checkPending());
    // What the sheet holds whenever the check shows a result, checked afresh: the two must say
    // the same, or a result made for an older sheet was shown.
    RemarkChecker fresh;
    fresh.setWording(readWordingList(wordingFilePath(p.env.folder.path())));
    fresh.setVariants(readVariantEntries(variantsFilePath(p.env.folder.path())).entries);
    QStringList shown, expected;
    connect(p.check, &RemarkCheck::checked, this, [&] {
        const QStringList names = p.sheet->rosterNames();
        shown.append(findingsText(p.check->findings(), names));
        expected.append(findingsText(fresh.check(p.sheet->pupilRemarks(), names), names));
    });
    const test::FixtureClass c = test::fixtureClass();
    p.fill(c);
    // The fill changed every box: the check has started on its thread...
    QCoreApplication::sendPostedEvents(p.check, QEvent::MetaCall);
    QVERIFY(p.check->checkPending());
    // ... and the teacher writes another pupil's name before it is done.
    control<TextBox>(p.sheet, u"Text4", 20)->setText(u"花子さんと遊びました。"_s);
    QTRY_VERIFY(!p.check->checkPending());
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown, expected);
    QCOMPARE(p.sheet->pupilMark(20), FrmHiper::PupilMark::Error);
}

void TestRemarkCheck::loadPaintsTheBoxesOnce_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("40 x 200") << 200;
    QTest::newRow("40 x 1350") << 1350;
}

void TestRemarkCheck::loadPaintsTheBoxesOnce()
{
    QFETCH(int, length);
    Program p;
    // A class whose remarks are all found over the limit, but every other one: a load gives
    // twenty boxes a red frame they did not have.
    SheetContent content;
    QStringList names;
    for (int row = 0; row < kPupilRows; ++row) {
        names.append(u"児童%1 太郎"_s.arg(QChar(u'あ' + row)));
        QString remark;
        while (remark.size() < length + 40)
            remark += u"%1番は係の仕事に進んで取り組み、学級のために働きました。"_s.arg(row + 1);
        content.remarks.append(row % 2 ? remark.left(150) : remark.left(length + 40));
    }
    content.roster = names.join(u"\r\n"_s);
    QVERIFY(saveClassDataSet(p.env.folder.path(), u"4年1組"_s, content).ok());

    p.sheet->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.sheet));
    QTRY_VERIFY(!p.check->checkPending());
    QList<TextBox *> boxes;
    QList<QWidget *> viewports;
    for (int row = 0; row < kPupilRows; ++row) {
        boxes.append(control<TextBox>(p.sheet, u"Text4", row));
        viewports.append(boxes.last()->viewport());
    }
    PaintCounter paints(viewports);

    p.sheet->Command6_Click();
    Rfiles *dialog = p.sheet->loadDialog();
    QVERIFY(dialog);
    const QList<QListWidgetItem *> items =
        control<QListWidget>(dialog, u"File1")->findItems(u"4年1組.dta"_s, Qt::MatchExactly);
    QVERIFY(!items.isEmpty());
    control<QListWidget>(dialog, u"File1")->setCurrentItem(items.first());
    paints.reset();
    dialog->Command1_Click();
    QCOMPARE(boxes[0]->text().size(), length + 40);
    // The check follows at once, not after the quiet time of typing, and does not hold up
    // the load: the load has returned before the frames are there.
    QVERIFY(p.check->checkPending());
    QTRY_VERIFY(!p.check->checkPending());
    QApplication::processEvents();
    for (int row = 0; row < kPupilRows; ++row)
        QVERIFY2(p.sheet->pupilMark(row)
                     == (row % 2 ? FrmHiper::PupilMark::None : FrmHiper::PupilMark::Error),
                 qPrintable(QString::number(row + 1)));
    // Each box's text is painted once: the frames that came with the check did not paint
    // the forty boxes a second time.
    QList<int> once;
    for (TextBox *box : boxes)
        once.append(box->visibleRegion().isEmpty() ? 0 : 1); // the fourth column may lie
                                                             // outside a small screen
    QVERIFY(once.count(1) >= 20);
    QCOMPARE(paints.counts(), once);
    // The frames are on the screen all the same.
    const QImage error = boxes[0]->grab().toImage();
    const QImage plain = boxes[1]->grab().toImage();
    const QRect leftEdge(0, 0, 3, error.height());
    QVERIFY(holdsColour(error, leftEdge, QColor(220, 0, 0)));
    QVERIFY(!holdsColour(plain, leftEdge, QColor(220, 0, 0)));

    // A check that finds what the boxes already show paints nothing.
    paints.reset();
    p.check->checkNow();
    QApplication::processEvents();
    QCOMPARE(paints.counts(), QList<int>(kPupilRows, 0));
}

void TestRemarkCheck::framesAndHeader()
{
    Program p;
    const test::FixtureClass c = test::fixtureClass();
    p.fill(c);
    p.check->checkNow(); // the window is closed: the frames show all the same
    QVERIFY(!p.check->window());
    QCOMPARE(p.sheet->pupilMark(0), FrmHiper::PupilMark::Error);   // another pupil's name
    QCOMPARE(p.sheet->pupilMark(3), FrmHiper::PupilMark::Warning); // ①
    QCOMPARE(p.sheet->pupilMark(7), FrmHiper::PupilMark::Warning); // shared sentence
    QCOMPARE(p.sheet->pupilMark(11), FrmHiper::PupilMark::None);   // only 参考
    QCOMPARE(p.sheet->pupilMark(20), FrmHiper::PupilMark::None);

    // Painted on the box's edge, not only remembered.
    const QImage error = control<TextBox>(p.sheet, u"Text4", 0)->grab().toImage();
    const QImage warning = control<TextBox>(p.sheet, u"Text4", 3)->grab().toImage();
    const QImage plain = control<TextBox>(p.sheet, u"Text4", 11)->grab().toImage();
    const QRect leftEdge(0, 0, 3, error.height());
    QVERIFY(holdsColour(error, leftEdge, QColor(220, 0, 0)));
    QVERIFY(holdsColour(warning, leftEdge, QColor(255, 153, 0)));
    QVERIFY(!holdsColour(plain, leftEdge, QColor(220, 0, 0)));
    QVERIFY(!holdsColour(plain, leftEdge, QColor(255, 153, 0)));

    // The header of an over-long remark, while the edit box holds it.
    QTest::mouseClick(control<TextBox>(p.sheet, u"Text4", 2)->viewport(), Qt::LeftButton);
    QCOMPARE(p.sheet->selectedPupil(), 2);
    QVERIFY(p.sheet->headerShowsOverLimit());
    QCOMPARE(p.sheet->headerColour(), QColor(255, 0, 0));
    test::saveScreenshot(p.sheet, u"remarkcheck_sheet_frames"_s);
    control<TextBox>(p.sheet, u"Text6")
        ->setText(c.remarks[2].left(150)); // corrected in the edit box
    QVERIFY(!p.sheet->headerShowsOverLimit());
    QTest::mouseClick(control<TextBox>(p.sheet, u"Text4", 1)->viewport(), Qt::LeftButton);
    QVERIFY(!p.sheet->headerShowsOverLimit());

    // Fixed: the frame goes.
    control<TextBox>(p.sheet, u"Text4", 0)->setText(u"休み時間には友達と協力しました。"_s);
    p.check->checkNow();
    QCOMPARE(p.sheet->pupilMark(0), FrmHiper::PupilMark::None);
    QVERIFY(!holdsColour(control<TextBox>(p.sheet, u"Text4", 0)->grab().toImage(), leftEdge,
                         QColor(220, 0, 0)));
}

void TestRemarkCheck::settingsAreKeptAndApplied()
{
    Program p;
    control<RosterBox>(p.sheet, u"Text8")->setText(u"山田 太郎"_s);
    control<TextBox>(p.sheet, u"Text4", 0)->setText(QString(60, u'あ'));
    RemarkCheckWindow *w = p.openWindow();
    QVERIFY(!itemOf(w, Rule::OverLimit, 0));
    control<QSpinBox>(w, u"maxLength")->setValue(50);
    control<QComboBox>(w, u"characters")->setCurrentIndex(1);
    QCOMPARE(p.env.settings.value(u"Sazanami"_s, u"remarkcheck"_s, u"maxLength"_s),
             std::optional(u"50"_s));
    QCOMPARE(readCheckSettings(p.env.settings).target, CharacterTarget::Cp932);
    QTRY_VERIFY(itemOf(w, Rule::OverLimit, 0));
    QCOMPARE(p.sheet->pupilMark(0), FrmHiper::PupilMark::Error);
    // The boxes' counts take the new limit at once.
    QCOMPARE(control<TextBox>(p.sheet, u"Text4", 0)->accessibleDescription(),
             u"60文字／上限50文字"_s);
    QCOMPARE(p.sheet->countBadge(0)->level(), CountBadge::Level::Over);

    // The box shape: 20 × 2 does not hold 60 characters.
    control<QSpinBox>(w, u"maxLength")->setValue(100);
    control<QSpinBox>(w, u"boxColumns")->setValue(20);
    control<QSpinBox>(w, u"boxRows")->setValue(2);
    p.check->checkNow();
    QVERIFY(!itemOf(w, Rule::OverLimit, 0));
    QVERIFY(itemOf(w, Rule::BoxOverflow, 0));
    QCOMPARE(control<TextBox>(p.sheet, u"Text4", 0)->accessibleDescription(),
             u"60文字／上限100文字"_s);
    QCOMPARE(p.sheet->countBadge(0)->level(), CountBadge::Level::Over);

    // A later start reads them back.
    Program again;
    again.env.settings.values = p.env.settings.values;
    RemarkCheck fresh(*again.sheet, {}, again.env.services);
    QCOMPARE(fresh.settings().maxLength, 100);
    QCOMPARE(again.sheet->remarkLimit(), (RemarkLimit{100, 20, 2}));
    QCOMPARE(fresh.settings().boxColumns, 20);
    QCOMPARE(fresh.settings().target, CharacterTarget::Cp932);
}

void TestRemarkCheck::previousTermIsChosenAndCompared()
{
    Program p;
    const QString sentence = u"係の仕事に責任をもって取り組みました。"_s;
    SheetContent before;
    before.remarks = QStringList(kPupilRows);
    before.remarks[1] = u"算数が得意です。"_s + sentence;
    before.roster = u"山田 太郎\r\n佐藤 花子"_s;
    QVERIFY(saveClassDataSet(p.env.folder.path(), u"4年1組 1学期"_s, before).ok());
    QVERIFY(saveClassDataSet(p.env.folder.path(), u"3年2組"_s, SheetContent{}).ok());
    // This term the pupils stand the other way round; 佐藤 花子 wrote the sentence before.
    control<RosterBox>(p.sheet, u"Text8")->setText(u"佐藤 花子\n山田 太郎"_s);
    control<TextBox>(p.sheet, u"Text4", 0)->setText(u"絵が上手です。"_s + sentence);
    control<TextBox>(p.sheet, u"Text4", 1)->setText(u"絵が上手です。"_s + sentence);
    RemarkCheckWindow *w = p.openWindow();
    QVERIFY(w);
    QCOMPARE(control<QTreeWidget>(w, u"list")->headerItem()->text(3), u"記入欄"_s);
    QVERIFY(!itemOf(w, Rule::PreviousTerm, 0));
    QStringList offered;
    for (int i = 0; i < control<QComboBox>(w, u"previousTerm")->count(); ++i)
        offered.append(control<QComboBox>(w, u"previousTerm")->itemText(i));
    QCOMPARE(offered, (QStringList{u"なし"_s, u"3年2組"_s, u"4年1組 1学期"_s}));

    control<QComboBox>(w, u"previousTerm")->setCurrentIndex(2);
    QCOMPARE(readCheckSettings(p.env.settings).previousTermSet, u"4年1組 1学期"_s);
    QTRY_VERIFY(itemOf(w, Rule::PreviousTerm, 0));
    QTreeWidgetItem *item = itemOf(w, Rule::PreviousTerm, 0);
    QCOMPARE(item->text(0), u"参考"_s);
    QCOMPARE(item->text(3), u"総合所見"_s);
    QVERIFY(item->text(5).contains(u"前の学期にも同じ文があります"_s));
    QVERIFY(!itemOf(w, Rule::PreviousTerm, 1)); // 山田 太郎 did not write it then
    doubleClick(control<QTreeWidget>(w, u"list"), item);
    QCOMPARE(p.sheet->selectedPupil(), 0);
    QCOMPARE(control<TextBox>(p.sheet, u"Text6")->selText(), sentence);

    // A set that has gone since: said in the list, and the setting is kept.
    QVERIFY(QFile::remove(p.env.folder.file(u"4年1組 1学期.dta"_s)));
    p.openWindow();
    QCOMPARE(control<QComboBox>(w, u"previousTerm")->currentText(), u"4年1組 1学期"_s);
    bool told = false;
    for (const Finding &f : w->findings())
        told = told || (f.places.isEmpty() && f.detail.contains(u"4年1組 1学期"_s));
    QVERIFY(told);
    QVERIFY(!itemOf(w, Rule::PreviousTerm, 0));
    // A class under a passphrase: said, not opened.
    QVERIFY(saveClassDataSet(p.env.folder.path(), u"4年1組 1学期"_s, before).ok());
    QVERIFY(test::writeBytes(protectedClassPath(p.env.folder.path(), u"4年1組 1学期"_s), "sealed"));
    p.openWindow();
    told = false;
    for (const Finding &f : w->findings())
        told = told || (f.places.isEmpty() && f.detail.contains(u"パスワードで保護"_s));
    QVERIFY(told);
    QVERIFY(!itemOf(w, Rule::PreviousTerm, 0));

    control<QComboBox>(w, u"previousTerm")->setCurrentIndex(0);
    QCOMPARE(readCheckSettings(p.env.settings).previousTermSet, QString());
}

void TestRemarkCheck::protectedPreviousTermOnceOpened()
{
    if (!sealingAvailable())
        QSKIP("this build has no libsodium");
    Program p;
    const QString sentence = u"係の仕事に責任をもって取り組みました。"_s;
    const QString set = u"4年1組 1学期"_s;
    ClassContent before{
        {firstRemarkField()}, {QStringList(kPupilRows)}, u"山田 太郎\r\n佐藤 花子"_s};
    before.remarks[0][1] = u"算数が得意です。"_s + sentence;
    const QString passphrase = u"さくら咲く 2027"_s;
    QString recoveryKey;
    const Result<SetKey> key = SetKey::create(passphrase, KdfCost::fastest(), &recoveryKey);
    QVERIFY(key.ok());
    QVERIFY(saveProtectedClass(p.env.folder.path(), set, before, key.value()).ok());
    control<RosterBox>(p.sheet, u"Text8")->setText(u"佐藤 花子\n山田 太郎"_s);
    control<TextBox>(p.sheet, u"Text4", 0)->setText(u"絵が上手です。"_s + sentence);
    RemarkCheckWindow *w = p.openWindow();
    QVERIFY(w);
    auto *previous = control<QComboBox>(w, u"previousTerm");
    previous->setCurrentIndex(previous->findData(set));
    QCOMPARE(readCheckSettings(p.env.settings).previousTermSet, set);
    // Not opened in this run: said, with how to open it, and not compared.
    const auto told = [w] {
        for (const Finding &f : w->findings()) {
            if (f.places.isEmpty() && f.detail.contains(u"パスワードで保護"_s))
                return f.detail;
        }
        return QString();
    };
    QTRY_VERIFY(!told().isEmpty());
    QVERIFY2(told().contains(u"「作成データの読み込み」で一度開く"_s), qPrintable(told()));
    QVERIFY(!itemOf(w, Rule::PreviousTerm, 0));
    // Opened since (the load dialog keeps its key): compared at the next check, the window
    // left open.
    const Result<OpenedClass> opened = openProtectedClass(p.env.folder.path(), set, passphrase);
    QVERIFY(opened.ok());
    p.bench->state().openedClassKeys.insert(set, opened->key);
    control<TextBox>(p.sheet, u"Text4", 1)->setText(u"よく発表しました。"_s);
    QTRY_VERIFY(itemOf(w, Rule::PreviousTerm, 0));
    QVERIFY(itemOf(w, Rule::PreviousTerm, 0)->text(5).contains(u"前の学期にも同じ文があります"_s));
    QVERIFY(told().isEmpty());
    // Its key gone (the program started again): said again.
    p.bench->state().openedClassKeys.clear();
    control<TextBox>(p.sheet, u"Text4", 1)->setText(u"よく発表しました！"_s);
    QTRY_VERIFY(!told().isEmpty());
    QVERIFY(!itemOf(w, Rule::PreviousTerm, 0));
}

void TestRemarkCheck::eachFieldIsCheckedAndNamed()
{
    Program p;
    const RemarkField moral{u"特別の教科　道徳"_s, RemarkLimit{100, 0, 0}, QString()};
    const RemarkField language{u"外国語活動"_s, RemarkLimit{100, 0, 0}, QString()};
    p.sheet->arrangeFields({firstRemarkField(), moral, language}, {0, -1, -1});
    control<RosterBox>(p.sheet, u"Text8")->setText(u"山田 太郎\n佐藤 花子"_s);
    // 120 characters: within 総合所見's 200, over 道徳's 100. The same sentence stands in two
    // fields of 佐藤 花子.
    const QString long120 = u"体育では"_s + QString(114, u'あ') + u"ました。"_s;
    const QString shared = u"友達の考えを聞いて、自分の考えを広げました。"_s;
    control<TextBox>(p.sheet, u"Text4", 0)->setText(long120.left(60) + u"。"_s);
    control<TextBox>(p.sheet, u"Text4", 1)->setText(u"計算が速くなりました。"_s + shared);
    p.sheet->setCurrentField(1);
    control<TextBox>(p.sheet, u"Text4", 0)->setText(long120);
    control<TextBox>(p.sheet, u"Text4", 1)->setText(shared + u"よく発表しました。"_s);
    p.sheet->setCurrentField(2);
    control<TextBox>(p.sheet, u"Text4", 0)->setText(u"英語で挨拶ができました。"_s);
    control<TextBox>(p.sheet, u"Text4", 1)->setText(u"英語の歌を楽しく歌いました。"_s);
    p.sheet->setCurrentField(0);

    RemarkCheckWindow *w = p.openWindow();
    QVERIFY(w);
    QTreeWidgetItem *over = itemOf(w, Rule::OverLimit, 0);
    QVERIFY(over);
    QCOMPARE(over->text(3), u"特別の教科　道徳"_s);
    QVERIFY(over->text(5).contains(u"上限100文字"_s));
    QTreeWidgetItem *twice = itemOf(w, Rule::SameInFields, 1);
    QVERIFY(twice);
    QCOMPARE(twice->text(0), u"注意"_s);
    QCOMPARE(twice->text(3), u"総合所見・特別の教科　道徳"_s);
    // Every finding about a pupil names its field.
    for (int i = 0; i < control<QTreeWidget>(w, u"list")->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = control<QTreeWidget>(w, u"list")->topLevelItem(i);
        if (!item->text(1).isEmpty())
            QVERIFY2(!item->text(3).isEmpty(), qPrintable(item->text(5)));
    }

    // The frames are those of the field on the boxes.
    QCOMPARE(p.sheet->pupilMark(0), FrmHiper::PupilMark::None);
    QCOMPARE(p.sheet->pupilMark(1), FrmHiper::PupilMark::Warning);
    p.sheet->setCurrentField(1);
    QCOMPARE(p.sheet->pupilMark(0), FrmHiper::PupilMark::Error);
    p.sheet->setCurrentField(2);
    QCOMPARE(p.sheet->pupilMark(0), FrmHiper::PupilMark::None);
    QCOMPARE(p.sheet->pupilMark(1), FrmHiper::PupilMark::None);

    // A double-click on a finding of another field shows that field and selects the words.
    doubleClick(control<QTreeWidget>(w, u"list"), itemOf(w, Rule::OverLimit, 0));
    QCOMPARE(p.sheet->currentField(), 1);
    QCOMPARE(p.sheet->selectedPupil(), 0);
    QVERIFY(long120.endsWith(control<TextBox>(p.sheet, u"Text6")->selText()));
    QVERIFY(!control<TextBox>(p.sheet, u"Text6")->selText().isEmpty());
    // Each repeat of the finding across fields goes to its next field.
    doubleClick(control<QTreeWidget>(w, u"list"), itemOf(w, Rule::SameInFields, 1));
    QCOMPARE(p.sheet->currentField(), 0);
    QCOMPARE(control<TextBox>(p.sheet, u"Text6")->selText(), shared);
    doubleClick(control<QTreeWidget>(w, u"list"), itemOf(w, Rule::SameInFields, 1));
    QCOMPARE(p.sheet->currentField(), 1);
    QCOMPARE(control<TextBox>(p.sheet, u"Text6")->selText(), shared);

    // The copied list carries the field.
    QTest::mouseClick(control<QPushButton>(w, u"copyButton"), Qt::LeftButton);
    QVERIFY(p.env.clipboard.content.contains(
        u"エラー\t1番\t山田 太郎\t特別の教科　道徳\t文字数の超過\t"_s));
    test::saveScreenshot(w, u"remarkcheck_fields"_s);
}

void TestRemarkCheck::findingOfAnotherFieldKeepsWhatWasTyped()
{
    Program p;
    const RemarkField moral{u"道徳"_s, RemarkLimit{100, 0, 0}, QString()};
    p.sheet->arrangeFields({firstRemarkField(), moral}, {0, -1});
    control<RosterBox>(p.sheet, u"Text8")->setText(u"山田 太郎\n佐藤 花子"_s);
    const QString long120 = u"体育では"_s + QString(114, u'あ') + u"ました。"_s;
    p.sheet->setCurrentField(1);
    control<TextBox>(p.sheet, u"Text4", 0)->setText(long120);
    // The teacher shortens it in the edit box, then looks at 総合所見 before 修正.
    p.sheet->Text4_Click(0);
    const QString shorter = u"体育では進んで運動しました。"_s;
    p.sheet->setEditBoxText(shorter);
    p.sheet->setCurrentField(0);
    RemarkCheckWindow *w = p.openWindow();
    QVERIFY(w);
    doubleClick(control<QTreeWidget>(w, u"list"), itemOf(w, Rule::OverLimit, 0));
    QCOMPARE(p.sheet->currentField(), 1);
    QCOMPARE(p.sheet->selectedPupil(), 0);
    QCOMPARE(p.sheet->editBoxText(), shorter);
    QCOMPARE(p.sheet->pupilRemark(0), long120);
    p.sheet->Command3_Click();
    QCOMPARE(p.sheet->pupilRemark(0), shorter);
}

void TestRemarkCheck::filterSummaryAndCopy()
{
    Program p;
    const test::FixtureClass c = test::fixtureClass();
    p.fill(c);
    RemarkCheckWindow *w = p.openWindow();
    QCOMPARE(control<QLabel>(w, u"summary")->text(), findingSummary(w->findings()));
    QVERIFY(control<QLabel>(w, u"summary")->text().startsWith(u"エラー 3件・注意 "_s));
    const int all = w->shownRowCount();
    QCOMPARE(all, int(w->findings().size()));
    control<QComboBox>(w, u"filter")->setCurrentIndex(1);
    QCOMPARE(control<QComboBox>(w, u"filter")->currentText(), u"エラーと注意"_s);
    int serious = 0;
    for (const Finding &f : w->findings())
        serious += f.severity == Severity::Info ? 0 : 1;
    QCOMPARE(w->shownRowCount(), serious);
    QVERIFY(serious < all);
    for (int i = 0; i < w->shownRowCount(); ++i)
        QVERIFY(w->shownFinding(i)->severity != Severity::Info);

    // What is shown goes to the clipboard, one finding a line.
    QList<Finding> shown;
    for (int i = 0; i < w->shownRowCount(); ++i)
        shown.append(*w->shownFinding(i));
    QTest::mouseClick(control<QPushButton>(w, u"copyButton"), Qt::LeftButton);
    QCOMPARE(p.env.clipboard.content, findingsText(shown, c.names));
    QCOMPARE(p.env.clipboard.content.count(u'\n'), serious);
    // A clipboard another program holds: told, nothing lost.
    p.env.clipboard.failNextSet = true;
    QTest::mouseClick(control<QPushButton>(w, u"copyButton"), Qt::LeftButton);
    QVERIFY(control<QLabel>(w, u"note")->isVisibleTo(w));
    QVERIFY(control<QLabel>(w, u"note")->text().contains(u"コピーできませんでした"_s));
}

void TestRemarkCheck::missingWordingListIsOneNote()
{
    Program p(false);
    control<RosterBox>(p.sheet, u"Text8")->setText(u"山田 太郎"_s);
    control<TextBox>(p.sheet, u"Text4", 0)->setText(u"乱暴な言葉を使わずに話しました。"_s);
    RemarkCheckWindow *w = p.openWindow();
    int notes = 0;
    for (const Finding &f : w->findings())
        notes += f.rule == Rule::WordingList ? 1 : 0;
    QCOMPARE(notes, 1);
    QVERIFY(!itemOf(w, Rule::Wording, 0));
    // Put back, it is read the next time the window is opened.
    QVERIFY(QFile::copy(QStringLiteral(KOTOPAL_SOURCE_DIR "/data/wording.txt"),
                        p.env.folder.file(u"wording.txt"_s)));
    p.openWindow();
    QVERIFY(itemOf(w, Rule::Wording, 0));
}

void TestRemarkCheck::paneMarksLinesInUse()
{
    Program p;
    auto &f1 = static_cast<Form1 &>(p.bench->form1());
    control<QPushButton>(p.sheet, u"Command2")->click();
    QVERIFY(f1.isVisible());
    QTest::mouseClick(control<PictureButton>(&f1, u"Image1", 0), Qt::LeftButton);
    QTest::mouseClick(control<PictureButton>(&f1, u"Image2", 2), Qt::LeftButton);
    const QStringList lines = f1.paneText().split(u'\n');
    QVERIFY(lines.size() > 5);
    int first = 0;
    while (lines[first].trimmed().isEmpty() || lines[first].startsWith(u'【'))
        ++first;
    const QString used = lines[first];
    const QString other = lines[first + 1];
    // Two pupils use the line, one of them with a date stamp and a line break in it.
    control<TextBox>(p.sheet, u"Text4", 2)
        ->setText(u"(26/12/22)"_s + used.left(10) + u"\n"_s + used.mid(10));
    control<TextBox>(p.sheet, u"Text4", 16)->setText(u"係の仕事をしました。"_s + used);
    control<TextBox>(p.sheet, u"Text4", 20)
        ->setText(other.left(other.size() / 2)); // half a line is not the line
    p.check->checkNow();
    const QList<PaneLineMark> marks = f1.paneLineMarks();
    QCOMPARE(marks.size(), lines.size());
    QCOMPARE(marks[first].label, u"2人"_s);
    QCOMPARE(marks[first].toolTip, u"2人に使用中"_s);
    QVERIFY(marks[first + 1].label.isEmpty());

    // The tooltip over the line, the tint painted on it, none on the next.
    QTextCursor at(control<TextBox>(&f1, u"Text1")->document()->findBlockByNumber(first));
    const QRect r = control<TextBox>(&f1, u"Text1")->cursorRect(at);
    QCOMPARE(f1.paneToolTipAt(r.center() + QPoint(4, 0)), u"2人に使用中"_s);
    QTextCursor next(control<TextBox>(&f1, u"Text1")->document()->findBlockByNumber(first + 1));
    const QRect rn = control<TextBox>(&f1, u"Text1")->cursorRect(next);
    QVERIFY(f1.paneToolTipAt(rn.center() + QPoint(4, 0)).isEmpty());
    const QImage pane = control<TextBox>(&f1, u"Text1")->viewport()->grab().toImage();
    const int viewportWidth = control<TextBox>(&f1, u"Text1")->viewport()->width();
    QVERIFY(
        holdsColour(pane, QRect(0, r.top() + 1, viewportWidth, r.height() - 2), PaneMarks::tint()));
    QVERIFY(!holdsColour(pane, QRect(0, rn.top() + 1, viewportWidth, rn.height() - 2),
                         PaneMarks::tint()));
    test::saveScreenshot(&f1, u"remarkcheck_pane_marks"_s);

    // The other example screen learns of it as well, and a changed sheet changes the mark.
    control<TextBox>(p.sheet, u"Text4", 16)->setText(QString());
    QTRY_COMPARE(f1.paneLineMarks().value(first).label, u"1人"_s);
    // A new category keeps no old marks: the new file's lines are counted anew.
    QTest::mouseClick(control<PictureButton>(&f1, u"Image2", 0), Qt::LeftButton);
    p.check->markPanesNow();
    const QStringList newLines = f1.paneText().split(u'\n');
    QCOMPARE(f1.paneLineMarks().size(), newLines.size());
    for (const PaneLineMark &m : f1.paneLineMarks())
        QVERIFY(m.label.isEmpty());

    // Screen ② marks its pane the same way.
    auto &f2 = static_cast<Form2 &>(p.bench->form2());
    QTest::mouseClick(control<PictureButton>(&f2, u"Image1", 0), Qt::LeftButton);
    QTest::mouseClick(control<PictureButton>(&f2, u"Image2", 0), Qt::LeftButton);
    const QStringList lines2 = f2.paneText().split(u'\n');
    QVERIFY(lines2.size() > 3);
    const int last = int(lines2.size()) - 1 - (lines2.last().trimmed().isEmpty() ? 1 : 0);
    control<TextBox>(p.sheet, u"Text4", 30)->setText(lines2[last]);
    p.check->checkNow();
    QCOMPARE(f2.paneLineMarks().value(last).toolTip, u"1人に使用中"_s);
}

QTEST_MAIN(TestRemarkCheck)
#include "tst_remarkcheck.moc"
