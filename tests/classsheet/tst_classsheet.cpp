// The class screen driven as a teacher drives it: individual copy and the blink, one
// pupil's header and correction, save-all, load, roster import, new and clear, the keys.
#include "classsheet/Formhozon3.h"
#include "classsheet/FrmHiper.h"
#include "classsheet/Rfiles.h"
#include "classsheet/SheetWidgets.h"
#include "classsheet/core/ClassDataSet.h"
#include "classsheet/frmFO.h"
#include "examples/Form1.h"
#include "examples/Form2.h"
#include "platform/core/DisplayPath.h"
#include "platform/core/TextFile.h"
#include "platform/core/Twips.h"
#include "shell/ExampleScreen.h"
#include "shell/Workbench.h"
#include "tests/classsheet/ReadOnlyFolder.h"
#include "tests/support/Controls.h"
#include "tests/support/Doubles.h"
#include "tests/support/ProgramRig.h"
#include "tests/support/Screenshots.h"
#include "tests/support/core/FullDisk.h"
#include "tests/support/core/LinuxOnly.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>

#include <QDirIterator>

using namespace Qt::StringLiterals;
using namespace kotopal;
using kotopal::test::control;
using kotopal::test::sjis;

namespace {

// The colours the screen is expected to report: check captions go between black and red, the
// header between navy and red, a remark box between kRest and kSelected. They are compared
// exactly, so a shade changed on the screen has to be changed here as well.
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);
const QColor kNavy(0, 0, 128);
const QColor kRest(250, 250, 209);
const QColor kSelected(236, 255, 255);

// The program after the start window's OK, on a fresh application folder.
struct Sheet : test::ClassScreenRig {
    QString file(const QString &rel) const { return env.folder.file(rel); }
    // Counts the recorded dialogs whose title is exactly `title`, since the rig was made or its
    // calls were last cleared. A result of 0 proves that a message, such as the one that a save is
    // complete, was not shown.
    int callsTitled(const QString &title) const
    {
        int n = 0;
        for (const auto &c : env.dialogs.calls)
            n += c.title == title ? 1 : 0;
        return n;
    }
    // A class of 40 named pupils, a few remarks.
    void fillClass()
    {
        static const QStringList family{u"青木"_s, u"井上"_s, u"上田"_s, u"江口"_s, u"大野"_s,
                                        u"加藤"_s, u"木村"_s, u"工藤"_s, u"小林"_s, u"佐藤"_s};
        static const QStringList given{u"一郎"_s, u"花子"_s, u"健太"_s, u"美咲"_s};
        QString roster;
        // Forty different names out of ten family and four given names: the family name repeats
        // every ten pupils, the given name changes every ten. Pupil 1 (i = 0) is 青木 一郎, pupil 11
        // (i = 10) 青木 花子, pupil 40 (i = 39) 佐藤 美咲.
        for (int i = 0; i < 40; ++i)
            roster += family[i % 10] + u' ' + given[i / 10] + u'\n';
        control<RosterBox>(hiper, u"Text8")->setText(roster);
        control<TextBox>(hiper, u"Text4", 0)
            ->setText(
                u"国語の音読に進んで取り組み、\n場面の様子を思い浮かべて読むことができました。"_s);
        control<TextBox>(hiper, u"Text4", 2)
            ->setText(u"(09/03/05)物語の登場人物の気持ちを考えながら読んでいます。"_s);
        control<TextBox>(hiper, u"Text4", 16)
            ->setText(u"(09/03/05)物語の登場人物の気持ちを考えながら読んでいます。"_s);
        control<TextBox>(hiper, u"Text4", 25)
            ->setText(u"計算の仕方をよく考え、ていねいに取り組みました。"_s);
        control<TextBox>(hiper, u"Text4", 39)->setText(u"係の仕事に責任をもって取り組みました。"_s);
    }
    // Save-all with the name typed into the dialog; returns the dialog for inspection.
    Formhozon3 *startSave()
    {
        // The handler first asks whether to save, and the rig's dialogs answer at once. The result
        // is null where the screen refuses (an empty sheet) or the answer is No, so callers check
        // it before they touch the dialog.
        hiper->Command4_Click();
        return hiper->saveDialog();
    }
    // Does a whole save-all under `name` and tells from the window title whether it went through:
    // after a save the title ends with the name of the set. The confirmation before the dialog and
    // the message after it are recorded like other dialogs, so a test that counts calls clears
    // them first or counts them in.
    bool saveAs(const QString &name)
    {
        Formhozon3 *d = startSave();
        if (!d)
            return false;
        // Written over what the dialog offers, which is the name of the set on the sheet, or
        // nothing when no set is on it.
        control<QLineEdit>(d, u"Text3")->setText(name);
        d->Command1_Click();
        QApplication::processEvents();
        return hiper->windowTitle().endsWith(name);
    }
    // Opens the load dialog without a question: whether the present sheet may be replaced is asked
    // later, by the dialog's own Command1, and then only if the sheet holds something.
    Rfiles *openLoad()
    {
        hiper->Command6_Click();
        return hiper->loadDialog();
    }
    // Selects the marker file `fileName`, ending included ("A.dta", not "A"), and is false when
    // the list has no such entry. Selecting makes the dialog read the marker file, so a bad one
    // brings its message here, before Command1 is clicked.
    bool choose(Rfiles *d, const QString &fileName)
    {
        const QList<QListWidgetItem *> items =
            control<QListWidget>(d, u"File1")->findItems(fileName, Qt::MatchExactly);
        if (items.isEmpty())
            return false;
        control<QListWidget>(d, u"File1")
            ->setCurrentItem(items.first()); // selects it, as a click does
        return true;
    }
    // The forty remarks in row order, as the boxes hold them, with LF line breaks. Two such lists,
    // taken before and after a step, show whether any pupil's text changed.
    QStringList remarks() const
    {
        QStringList r;
        for (int row = 0; row < kPupilRows; ++row)
            r.append(control<TextBox>(hiper, u"Text4", row)->text());
        return r;
    }
};

// Japanese as an input method commits it into the focused box.
void commitText(QWidget *box, const QString &text)
{
    // The event is sent, not posted, so the box has dealt with it when this function returns. A
    // key event sent next, such as Ctrl+Enter, therefore already finds the text in the box.
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(box, &e);
}

// The bytes of a text as the set's files hold them: one CR LF after the last character, also when
// the text itself ends with a line break. An empty remark thus makes a file of two bytes, not an
// empty one.
QByteArray crlf(const QByteArray &b)
{
    return b + "\r\n";
}

} // namespace

// Each test makes its own program on its own folder, so the order of the tests does not matter.
// Questions are answered without a user: from dialogs.answers first, and with
// dialogs.defaultAnswer once that queue is empty. Rows count from 0 while captions and messages
// count from 1, so row 4 is the pupil shown as 5番.
class TestClassSheet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Run before every test and every data row. The current folder is thereby the system's
    // temporary folder, so a relative path would lead there and not into the folder the test was
    // started from.
    void init() { QDir::setCurrent(QDir::tempPath()); }
    void sheetAfterLoad();
    void rowNumbersLineUpWithTheRoster();
    void rowZoneTogglesItsCheck();
    void rowNumbersPaintedInPart();
    void loadedSetFillsEveryBox();

    void individualCopyWithDateStamp();
    void copyChangesOnlyCheckedPupils();
    void copyRefusals_data();
    void copyRefusals();
    void copyWhenClipboardFails();
    void blinkSequence();
    void secondCopyDoesNotRestartTheBlink();

    void selectPupilHeaders();
    void writeBack();
    void ctrlEnterGoesThroughTheRoster();
    void ctrlEnterKeys_data();
    void ctrlEnterKeys();
    void countsOnTheBoxes_data();
    void countsOnTheBoxes();
    void countsFollowTheLimitAndTheText();
    void editBoxWidthAndFont();
    void enterOpensLoadDialog();
    void ctrlVOnTheClassScreen_data();
    void ctrlVOnTheClassScreen();
    void hiddenEditMenu();
    void ctrlVPastesIntoTheRoster();
    void remarkTooltips();
    void markerTextIsPlain();
    void saveOverAnotherSetAsksFirst();

    void saveAllWritesTheSet();
    void saveStartRefusals();
    void saveNameRefusals_data();
    void saveNameRefusals();
    void saveIntoReadOnlyFolder();
    void saveAllOnAFullDisk();
    void saveRefusesLinksAndLongNames();
    void stopAfterConfirmationWritesOnlyScratchAndPointer();
    void secondSaveOffersTheNameAndKeepsBackup();
    void charactersOutsideCodePage932AreAskedAbout();

    void loadGivesBackTheSheet();
    void loadRefusalsAndNo();
    void loadWithMissingPupilFile();
    void loadWhileClassScreenHidden();
    void badMarkerFileLoadsNothing();

    void rosterImport_data();
    void rosterImport();
    void rosterImportWildcardAndErrors();
    void rosterImportKeepsFolderAndName();
    void rosterImportRefusesWhatIsNoRoster();

    void newAndClear();
    void newAndClearNo();
    void unsavedChangesFollowTheSheet();
    void restoredSheetIsUnsaved();
    void screenshots();
};

// The state all other tests start from: no pupil selected, nothing checked, the blink at rest, the
// 修正 button off. The title carries the rig's date, 5 March 2009, the day that the copy tests find
// again in the stamp (09/03/05).
void TestClassSheet::sheetAfterLoad()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    QCOMPARE(h->windowTitle(), u"Kotopal　画面 ③  2009年 3月 5日"_s);
    QCOMPARE(h->editBoxWidth(), 680);
    // editBoxWidth() speaks in the design's units, the widget in pixels. Both are checked, since
    // the number could be right while the box on the screen was never resized.
    QCOMPARE(control<TextBox>(h, u"Text6")->width(), unitsToPixels(680, kSheetUnitAcross));
    QVERIFY(!control<QPushButton>(h, u"Command3")->isEnabled());
    QVERIFY(!control<QTimer>(h, u"Timer1")->isActive());
    QCOMPARE(control<QTimer>(h, u"Timer1")->interval(), 500);
    QVERIFY(!control<QCheckBox>(h, u"Check2")->isChecked());
    QCOMPARE(control<QLabel>(h, u"Label3", 2)->text(),
             u"個人の所見　確認・修正　（各個人の所見枠をクリック）"_s);
    QCOMPARE(h->headerColour(), kNavy);
    QCOMPARE(s.bench.state().copyCounter, 0);
    for (int row = 0; row < kPupilRows; ++row) {
        QCOMPARE(control<QCheckBox>(h, u"Check1", row)->text(), QString::number(row + 1) + u"番"_s);
        QVERIFY(!control<QCheckBox>(h, u"Check1", row)->isChecked());
        QVERIFY(control<TextBox>(h, u"Text4", row)->text().isEmpty());
        QCOMPARE(control<TextBox>(h, u"Text4", row)->accessibleName(),
                 QString::number(row + 1) + u"番の所見"_s);
        QCOMPARE(h->remarkBackground(row), kRest);
        QVERIFY(control<ClickZone>(h, u"Image1", row)->isEnabled());
    }
    // Two-digit captions get the wider checks.
    QVERIFY(control<QCheckBox>(h, u"Check1", 9)->width()
            > control<QCheckBox>(h, u"Check1", 8)->width());
    // isHidden() asks about the box itself, where isVisible() would also be false merely because
    // its window is not on the screen. The hidden box still holds the row numbers as text, of
    // which the first and the fortieth line are checked.
    QVERIFY(control<TextBox>(h, u"Text7")->isHidden());
    QCOMPARE(control<TextBox>(h, u"Text7")->text().split(u'\n').first(), u"1."_s);
    QCOMPARE(control<TextBox>(h, u"Text7")->text().split(u'\n').at(39), u"40"_s);
    for (QWidget *hidden : {static_cast<QWidget *>(control<TextBox>(h, u"Text1")),
                            static_cast<QWidget *>(control<TextBox>(h, u"Text2")),
                            static_cast<QWidget *>(control<TextBox>(h, u"Text5"))})
        QVERIFY(hidden->isHidden());
    // The design's File menu, in order, with the spreadsheet export before 終了, and the
    // hidden edit menu.
    QStringList items;
    // Separators are left out, so the comparison below covers the entries, their order and their
    // access keys, but not how they are grouped.
    for (QAction *a : control<QMenu>(h, u"mnuFILE")->actions()) {
        if (!a->isSeparator())
            items.append(a->text());
    }
    QCOMPARE(items, (QStringList{u"新規作成(&N)"_s, u"作成データの読み込み(&Y)"_s,
                                 u"名簿以外の表示データを消す(&K)"_s, u"名簿ファイルを開く(&i)"_s,
                                 u"表計算・校務システムへ書き出す(&E)..."_s,
                                 u"表計算ソフト用にコピー(&T)"_s, u"終了(&X)"_s}));
    QVERIFY(!control<QMenu>(h, u"mnuEDIT")->menuAction()->isVisible());
}

// The zones and the lines of the roster belong to different widgets, so nothing but the layout
// keeps them level. The test measures where the text lines really are, first for a short roster
// and then for a full class of forty, where a small error per row would have added up.
void TestClassSheet::rowNumbersLineUpWithTheRoster()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    // The line break after 三 makes a fourth, empty line. That is why the loop below may ask for
    // the line of row 3, although there are only three names.
    control<RosterBox>(h, u"Text8")->setText(u"一\n二\n三\n"_s);
    QApplication::processEvents();
    // Beside each line of the roster lies the zone (and number) of its row.
    for (int row = 0; row < 4; ++row) {
        const QRect caret =
            control<RosterBox>(h, u"Text8")
                ->cursorRect(QTextCursor(
                    control<RosterBox>(h, u"Text8")->document()->findBlockByNumber(row)));
        // The caret's rectangle is in the coordinates of the roster's viewport, the zone's
        // geometry in those of the body. Without the mapping the two heights would be measured
        // from different origins.
        const int lineMid =
            control<RosterBox>(h, u"Text8")->viewport()->mapTo(h->body(), caret.center()).y();
        const QRect zone = control<ClickZone>(h, u"Image1", row)->geometry();
        QVERIFY2(qAbs(zone.center().y() - lineMid) <= 2, qPrintable(QString::number(row)));
        QVERIFY(zone.right() < control<RosterBox>(h, u"Text8")->x());
    }
    // Rows without a line yet go on at the same spacing, and a whole class fits.
    const int pitch =
        control<ClickZone>(h, u"Image1", 1)->y() - control<ClickZone>(h, u"Image1", 0)->y();
    // The distance between the first two zones is the measure for all the others. Were it 0, rows
    // lying on top of each other would pass the comparison in the loop.
    QVERIFY(pitch > 0);
    for (int row = 1; row < kPupilRows; ++row) {
        QVERIFY2(control<ClickZone>(h, u"Image1", row)->isVisible(),
                 qPrintable(QString::number(row)));
        // One pixel of play for each step: the zones lie on whole pixels, whatever the height of a
        // text line comes to.
        QVERIFY(qAbs(control<ClickZone>(h, u"Image1", row)->y()
                     - control<ClickZone>(h, u"Image1", row - 1)->y() - pitch)
                <= 1);
    }
    QString forty;
    for (int i = 1; i <= 40; ++i)
        forty += u"児童%1\n"_s.arg(i);
    // The last line break is cut off, so the box holds forty lines and not a forty-first empty
    // one. The check that nothing has to be scrolled then speaks of exactly one full class.
    control<RosterBox>(h, u"Text8")->setText(forty.chopped(1));
    QApplication::processEvents();
    QCOMPARE(control<RosterBox>(h, u"Text8")->verticalScrollBar()->maximum(), 0);
    const QRect last = control<RosterBox>(h, u"Text8")
                           ->cursorRect(QTextCursor(
                               control<RosterBox>(h, u"Text8")->document()->findBlockByNumber(39)));
    QVERIFY(qAbs(control<ClickZone>(h, u"Image1", 39)->geometry().center().y()
                 - control<RosterBox>(h, u"Text8")->viewport()->mapTo(h->body(), last.center()).y())
            <= 2);
}

// A repaint of part of the strip of numbers (the roster box covers its right edge and
// repaints that part with every change of its own) draws what a whole repaint draws there.
void TestClassSheet::rowNumbersPaintedInPart()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    s.fillClass();
    QApplication::processEvents();
    RowNumberStrip *strip = control<RowNumberStrip>(h, u"rowNumbers");
    // Both images start out transparent, so a pixel the strip does not paint stays recognisable
    // and cannot pass for white paper.
    QImage whole(strip->size(), QImage::Format_ARGB32);
    whole.fill(Qt::transparent);
    strip->render(&whole);
    // The part of the strip that lies under the roster box, in the strip's own coordinates: the
    // box's geometry moved back by the strip's position. If it were empty, the comparison below
    // would compare nothing, hence the check that follows.
    const QRect covered = strip->rect().intersected(
        control<RosterBox>(h, u"Text8")->geometry().translated(-strip->pos()));
    QVERIFY(!covered.isEmpty());
    const QRect row5 = strip->numberRect(5).translated(-strip->pos());
    // Three ways to cut the strip: the overlap with the roster box, the rectangle of one number,
    // and a band three pixels high through the middle of that number. The band cuts the figures
    // themselves, so it shows whether a partly covered number is still drawn in the right place.
    for (const QRect &part : {covered, row5, QRect(0, row5.center().y(), strip->width(), 3)}) {
        QImage partial(strip->size(), QImage::Format_ARGB32);
        partial.fill(Qt::transparent);
        // The part's corner lands at the offset given.
        strip->render(&partial, part.topLeft(), QRegion(part));
        // Compared within the part alone, because outside it the partial image was never painted
        // and is still transparent.
        QCOMPARE(partial.copy(part), whole.copy(part));
    }
    // The number itself is drawn: the row's rectangle is not all background.
    const QImage number = whole.copy(row5.intersected(strip->rect().adjusted(1, 1, -1, -1)));
    // Equal images would also result if neither paint drew any number. One pixel that is not white
    // is enough to rule that out, and the loops stop at the first one found.
    bool inked = false;
    for (int y = 0; y < number.height() && !inked; ++y)
        for (int x = 0; x < number.width() && !inked; ++x)
            inked = number.pixelColor(x, y) != QColor(255, 255, 255);
    QVERIFY(inked);
}

// A loaded set fills every box, the caret at its end and its tooltip showing the remark,
// and leaves the sheet saved until the next keystroke.
void TestClassSheet::loadedSetFillsEveryBox()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    SheetContent sheet;
    for (int row = 0; row < kPupilRows; ++row)
        sheet.remarks.append(u"%1番の所見です。"_s.arg(row + 1));
    // The content is given in the form of the files, with CR LF, and the box is expected to show
    // it with LF, as it does for typed text.
    sheet.roster = u"青木\r\n井上\r\n"_s;
    // Filling the boxes does raise sheetEdited, although the sheet counts as saved afterwards. The
    // signal tells that the content changed; whether there is something to save is a separate
    // question, answered by hasUnsavedChanges().
    QSignalSpy edited(h, &FrmHiper::sheetEdited);
    h->showLoadedSet(u"3年1組"_s, sheet);
    QVERIFY(!edited.isEmpty());
    QVERIFY(!h->hasUnsavedChanges());
    for (int row = 0; row < kPupilRows; ++row) {
        TextBox *box = control<TextBox>(h, u"Text4", row);
        QCOMPARE(box->text(), sheet.remarks[row]);
        // The caret stands behind the last character, so the position equals the length of the
        // remark. Typing into a loaded box therefore goes on where the text ends.
        QCOMPARE(box->textCursor().position(), int(sheet.remarks[row].size()));
        QCOMPARE(QTextDocumentFragment::fromHtml(box->toolTip()).toPlainText(), sheet.remarks[row]);
    }
    QCOMPARE(control<RosterBox>(h, u"Text8")->text(), u"青木\n井上\n"_s);
    // Row 12 stands for any box: a single key must turn the saved state into an unsaved one, which
    // also shows that the load did not switch the watching off for good.
    control<TextBox>(h, u"Text4", 12)->setFocus();
    QTest::keyClicks(control<TextBox>(h, u"Text4", 12), u"x"_s);
    QVERIFY(h->hasUnsavedChanges());
}

// The zone beside the roster is a second way to set a pupil's check, and clicking it twice must
// bring the check back. The text of the roster is left out of this, since a click there only
// places the caret.
void TestClassSheet::rowZoneTogglesItsCheck()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    control<RosterBox>(h, u"Text8")->setText(u"青木\n井上\n上田\n"_s);
    QApplication::processEvents();
    QTest::mouseClick(control<ClickZone>(h, u"Image1", 2), Qt::LeftButton);
    QVERIFY(control<QCheckBox>(h, u"Check1", 2)->isChecked());
    QTest::mouseClick(control<ClickZone>(h, u"Image1", 2), Qt::LeftButton);
    QVERIFY(!control<QCheckBox>(h, u"Check1", 2)->isChecked());
    // A click on the roster's text itself toggles nothing.
    const QRect line = control<RosterBox>(h, u"Text8")->lineRect(2);
    QTest::mouseClick(control<RosterBox>(h, u"Text8")->viewport(), Qt::LeftButton, {},
                      control<RosterBox>(h, u"Text8")
                          ->viewport()
                          ->mapFrom(control<RosterBox>(h, u"Text8"), line.center()));
    for (int row = 0; row < kPupilRows; ++row)
        QVERIFY(!control<QCheckBox>(h, u"Check1", row)->isChecked());
}

// An individual copy appends the selected remark to the checked pupils and puts it on the
// clipboard. It then empties the remark on all three screens, so the same text is not copied a
// second time by mistake.
void TestClassSheet::individualCopyWithDateStamp()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    control<TextBox>(h, u"Text4", 0)->setText(u"B"_s);
    control<TextBox>(h, u"Text3")->setText(u"A"_s);
    // The three screens are filled with the same remark by hand, to see below that the copy made
    // on this one empties all of them.
    control<TextBox>(&s.bench.form1(), u"Text3")->setText(u"A"_s);
    control<TextBox>(&s.bench.form2(), u"Text3")->setText(u"A"_s);
    control<QCheckBox>(h, u"Check2")->setChecked(true);
    control<QCheckBox>(h, u"Check1", 0)->setChecked(true);
    // While the message is open, the captions are already red.
    bool redDuringMessage = false;
    // The callback runs while the message is being shown, that is, inside the click on Command1.
    // This is the one moment at which the order of colouring and message can be seen; after the
    // click both have happened.
    s.env.dialogs.onCall = [&](const test::DialogCall &) {
        redDuringMessage = h->checkCaptionColour(0) == kRed;
    };
    QTest::mouseClick(control<QPushButton>(h, u"Command1"), Qt::LeftButton);
    // The stamp stands between the old text and the new one, with no break or space added: "B",
    // then "(09/03/05)", then "A".
    QCOMPARE(control<TextBox>(h, u"Text4", 0)->text(), u"B(09/03/05)A"_s);
    // The clipboard gets the stamp and the remark, but not the pupil's earlier text, since it
    // serves to paste the same remark elsewhere.
    QCOMPARE(s.env.clipboard.content, u"(09/03/05)A"_s);
    QCOMPARE(s.env.dialogs.calls.size(), 1);
    QCOMPARE(s.env.dialogs.last()->title, u"コピー終了"_s);
    QCOMPARE(
        s.env.dialogs.last()->text,
        u"「 クリップボード 」と「 チェック付き児童枠」に一つのデータをコピーしました！\r\n\r\n他のソフトに貼り付けが可能です。"_s);
    QVERIFY(redDuringMessage);
    QVERIFY(control<TextBox>(h, u"Text3")->text().isEmpty());
    QVERIFY(control<TextBox>(&s.bench.form1(), u"Text3")->text().isEmpty());
    QVERIFY(control<TextBox>(&s.bench.form2(), u"Text3")->text().isEmpty());
    QVERIFY(control<QTimer>(h, u"Timer1")->isActive());
    // The check stays on after the copy. It is the end of the blink that removes it, as
    // blinkSequence() follows step by step.
    QVERIFY(control<QCheckBox>(h, u"Check1", 0)->isChecked());

    // Without the date option the remark goes alone.
    control<QCheckBox>(h, u"Check2")->setChecked(false);
    control<TextBox>(h, u"Text3")->setText(u"C"_s);
    control<QCheckBox>(h, u"Check1", 0)->setChecked(true);
    h->Command1_Click();
    QCOMPARE(control<TextBox>(h, u"Text4", 0)->text(), u"B(09/03/05)AC"_s);
    QCOMPARE(s.env.clipboard.content, u"C"_s);
}

// Different two-line texts in all forty boxes make a remark written to the wrong row, or a lost
// line break, visible. Two rows far apart are checked, and the other thirty-eight have to keep
// both their text and their black caption.
void TestClassSheet::copyChangesOnlyCheckedPupils()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    for (int row = 0; row < kPupilRows; ++row)
        control<TextBox>(h, u"Text4", row)->setText(u"所見%1\n二行目"_s.arg(row + 1));
    const QStringList before = s.remarks();
    control<TextBox>(h, u"Text3")->setText(u"よく頑張りました。"_s);
    control<QCheckBox>(h, u"Check1", 2)->setChecked(true);
    control<QCheckBox>(h, u"Check1", 16)->setChecked(true);
    h->Command1_Click();
    for (int row = 0; row < kPupilRows; ++row) {
        if (row == 2 || row == 16) {
            QCOMPARE(control<TextBox>(h, u"Text4", row)->text(),
                     before[row] + u"よく頑張りました。"_s);
            QCOMPARE(h->checkCaptionColour(row), kRed);
        } else {
            QCOMPARE(control<TextBox>(h, u"Text4", row)->text(), before[row]);
            QCOMPARE(h->checkCaptionColour(row), kBlack);
        }
    }
}

// In each row one condition is missing and the other is met: a check without a remark, then a
// remark without a check. So each message can be traced to its own cause.
void TestClassSheet::copyRefusals_data()
{
    QTest::addColumn<QString>("remark");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("no remark") << QString() << true << u" ノ ー デ ー タ "_s
                               << u" データがありません "_s;
    QTest::newRow("no pupil checked")
        << u"A"_s << false << u" チ ェ ッ ク を 入 れ て ね ！"_s
        << u" 名簿のチェックがありません。コピー先にチェックを入れてください。 "_s;
}

void TestClassSheet::copyRefusals()
{
    QFETCH(QString, remark);
    QFETCH(bool, checked);
    QFETCH(QString, title);
    QFETCH(QString, text);
    Sheet s;
    FrmHiper *h = s.hiper;
    // A known text on the clipboard shows that a refused copy leaves it alone. The remark, the
    // pupil's box and the resting timer are checked for the same reason: a refusal comes before
    // any change.
    s.env.clipboard.content = u"before"_s;
    control<TextBox>(h, u"Text4", 5)->setText(u"B"_s);
    control<TextBox>(h, u"Text3")->setText(remark);
    control<QCheckBox>(h, u"Check1", 5)->setChecked(checked);
    h->Command1_Click();
    QCOMPARE(s.env.dialogs.calls.size(), 1);
    QCOMPARE(s.env.dialogs.last()->title, title);
    QCOMPARE(s.env.dialogs.last()->text, text);
    QCOMPARE(s.env.dialogs.last()->icon, MessageIcon::None);
    QCOMPARE(control<TextBox>(h, u"Text4", 5)->text(), u"B"_s);
    QCOMPARE(control<TextBox>(h, u"Text3")->text(), remark);
    QCOMPARE(s.env.clipboard.content, u"before"_s);
    QVERIFY(!control<QTimer>(h, u"Timer1")->isActive());
}

void TestClassSheet::copyWhenClipboardFails()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    control<TextBox>(h, u"Text3")->setText(u"A"_s);
    control<QCheckBox>(h, u"Check1", 3)->setChecked(true);
    // Makes the rig's clipboard refuse the next text, as a system clipboard held by another
    // program would.
    s.env.clipboard.failNextSet = true;
    h->Command1_Click();
    // The pupils still get the remark; the message does not claim the clipboard.
    QCOMPARE(control<TextBox>(h, u"Text4", 3)->text(), u"A"_s);
    QVERIFY(!s.env.dialogs.last()->text.contains(u"「 クリップボード 」と"_s));
    QVERIFY(s.env.dialogs.last()->text.contains(u"クリップボードにはコピーできませんでした"_s));
}

// The timer's handler is called by hand, so the test need not wait for the real 500 ms and sees
// the state after each single tick.
void TestClassSheet::blinkSequence()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    control<TextBox>(h, u"Text4", 10)->setText(u"x"_s);
    h->Text4_Click(10); // a selected row, whose highlight the blink's end removes
    control<TextBox>(h, u"Text3")->setText(u"A"_s);
    control<QCheckBox>(h, u"Check1", 2)->setChecked(true);
    control<QCheckBox>(h, u"Check1", 16)->setChecked(true);
    h->Command1_Click();
    // The copy itself has already turned the captions red, so the first tick turns them black.
    // Four ticks give black, red, black, red; the fifth ends the blink.
    const QList<QColor> expected{kBlack, kRed, kBlack, kRed};
    for (int tick = 0; tick < 4; ++tick) {
        h->Timer1_Timer();
        QCOMPARE(h->checkCaptionColour(2), expected[tick]);
        QCOMPARE(h->checkCaptionColour(16), expected[tick]);
        QVERIFY(control<QCheckBox>(h, u"Check1", 2)->isChecked());
        QVERIFY(control<QTimer>(h, u"Timer1")->isActive());
        QCOMPARE(h->blinkTicks(), tick + 1);
    }
    // After four ticks the row selected before the copy is still highlighted. Only the fifth tick
    // puts the backgrounds back, for all rows and not just for the two that were copied to.
    QCOMPARE(h->remarkBackground(10), kSelected);
    h->Timer1_Timer();
    QVERIFY(!control<QTimer>(h, u"Timer1")->isActive());
    // The count goes back to 0, so the next copy gets a full blink of five ticks again.
    QCOMPARE(h->blinkTicks(), 0);
    for (int row = 0; row < kPupilRows; ++row) {
        QVERIFY(!control<QCheckBox>(h, u"Check1", row)->isChecked());
        QCOMPARE(h->checkCaptionColour(row), kBlack);
        QCOMPARE(h->remarkBackground(row), kRest);
    }
}

// A copy made during a blink joins the one that is running. Its pupil therefore blinks for a
// shorter time, and both checks go off together.
void TestClassSheet::secondCopyDoesNotRestartTheBlink()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    control<TextBox>(h, u"Text3")->setText(u"A"_s);
    control<QCheckBox>(h, u"Check1", 0)->setChecked(true);
    h->Command1_Click();
    h->Timer1_Timer();
    h->Timer1_Timer();
    control<TextBox>(h, u"Text3")->setText(u"B"_s);
    control<QCheckBox>(h, u"Check1", 1)->setChecked(true);
    h->Command1_Click();
    // Two ticks were counted before the second copy and the copy leaves the count alone. Were it
    // set back to 0, the three ticks below would only reach 3 and the checks would stay on.
    QCOMPARE(h->blinkTicks(), 2);
    h->Timer1_Timer();
    h->Timer1_Timer();
    h->Timer1_Timer(); // the fifth tick since the first copy
    QVERIFY(!control<QTimer>(h, u"Timer1")->isActive());
    QVERIFY(!control<QCheckBox>(h, u"Check1", 0)->isChecked());
    QVERIFY(!control<QCheckBox>(h, u"Check1", 1)->isChecked());
}

// The header over the edit box shows number, name and character count of the selected pupil. Where
// the name comes from depends on the sheet: from the roster box while no set is on it, from the
// set's own roster file once one is loaded.
void TestClassSheet::selectPupilHeaders()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    control<RosterBox>(h, u"Text8")->setText(u"青木\n井上\n上田\n"_s);
    // Row 4 has no line in the roster of three names, so the header shows 5番 with an empty pair of
    // brackets.
    QTest::mouseClick(control<TextBox>(h, u"Text4", 4)->viewport(), Qt::LeftButton);
    QCOMPARE(control<QLabel>(h, u"Label3", 2)->text(), u"名簿番号　5番 【　】(文字数： 0)"_s);
    QCOMPARE(h->headerColour(), kRed);
    QVERIFY(control<QPushButton>(h, u"Command3")->isEnabled());
    QCOMPARE(h->selectedPupil(), 4);
    QCOMPARE(h->checkCaptionColour(4), kRed);
    QCOMPARE(h->remarkBackground(4), kSelected);
    QCOMPARE(h->remarkBackground(3), kRest);
    // No set on the sheet: the roster box names the pupil (as pasted, not yet saved).
    h->Text4_Click(1);
    QCOMPARE(control<QLabel>(h, u"Label3", 2)->text(), u"名簿番号　2番 【 井上 】(文字数： 0)"_s);
    QCOMPARE(h->selectedPupilName(), u"井上"_s);
    // A name that looks like markup: the label must show it letter for letter. With a label that
    // guesses its format, the tags would vanish and the name would turn bold.
    control<RosterBox>(h, u"Text8")->setText(u"<b>青木</b>\n"_s);
    h->Text4_Click(0);
    QCOMPARE(control<QLabel>(h, u"Label3", 2)->text(),
             u"名簿番号　1番 【 <b>青木</b> 】(文字数： 0)"_s);
    QCOMPARE(control<QLabel>(h, u"Label3", 2)->textFormat(), Qt::PlainText);
    control<RosterBox>(h, u"Text8")->setText(u"青木\n井上\n上田\n"_s);

    // Load a set whose roster file has three lines: names for pupils 1 to 3 only.
    QVERIFY(saveClassDataSet(
                s.env.folder.path(), u"A"_s,
                SheetContent{QStringList(40, u"ab"_s + u"あい"_s), u"青木\r\n井上\r\n上田"_s})
                .ok());
    Rfiles *d = s.openLoad();
    QVERIFY(s.choose(d, u"A.dta"_s));
    d->Command1_Click();
    h->Text4_Click(1);
    // Each remark is "abあい". The two half-width letters count half each and the two kana one each,
    // so 2 × 0.5 + 2 gives the 3 in the header.
    QCOMPARE(control<QLabel>(h, u"Label3", 2)->text(), u"名簿番号　2番 【 井上 】(文字数： 3)"_s);
    QCOMPARE(h->selectedPupilName(), u"井上"_s);
    // Pupil 4 has a remark but no line in the roster file. The name has to become empty and must
    // not stay that of the pupil selected before.
    h->Text4_Click(3);
    QCOMPARE(control<QLabel>(h, u"Label3", 2)->text(), u"名簿番号　4番 【　】(文字数： 3)"_s);
    QVERIFY(h->selectedPupilName().isEmpty());
    // Selecting another pupil takes the red off the earlier caption, so just one pupil is marked
    // at a time.
    QCOMPARE(h->checkCaptionColour(1), kBlack);
    QCOMPARE(h->checkCaptionColour(3), kRed);

    // The name comes from the set's roster file; the box only has to hold something.
    control<RosterBox>(h, u"Text8")->setText(u"別の名前\n"_s);
    h->Text4_Click(0);
    QCOMPARE(control<QLabel>(h, u"Label3", 2)->text(), u"名簿番号　1番 【 青木 】(文字数： 3)"_s);
    // With an empty roster box the header gives no name, even though the set's roster file still
    // holds 青木 for this pupil.
    control<RosterBox>(h, u"Text8")->setText(QString());
    h->Text4_Click(0);
    QCOMPARE(control<QLabel>(h, u"Label3", 2)->text(), u"名簿番号　1番 【　】(文字数： 3)"_s);
}

// 修正 puts the text of the edit box in place of the selected pupil's remark and renews the header
// with the new count. It does not append, unlike the individual copy.
void TestClassSheet::writeBack()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    control<TextBox>(h, u"Text4", 6)->setText(u"元の所見"_s);
    h->Text4_Click(6);
    QCOMPARE(control<TextBox>(h, u"Text6")->text(), u"元の所見"_s);
    control<TextBox>(h, u"Text6")->setText(QString());
    control<TextBox>(h, u"Text6")->setText(u"直した所見a"_s);
    QTest::mouseClick(control<QPushButton>(h, u"Command3"), Qt::LeftButton);
    QCOMPARE(control<TextBox>(h, u"Text4", 6)->text(), u"直した所見a"_s);
    // Five full-width characters and one half-width letter: 5 + 0.5 = 5.5. With no name, the
    // brackets hold two ordinary spaces here, whereas selecting such a pupil puts one full-width
    // space between them.
    QCOMPARE(control<QLabel>(h, u"Label3", 2)->text(), u"名簿番号　7番 【  】(文字数： 5.5)"_s);
    QCOMPARE(h->headerColour(), kRed);
    // After 新規作成 the button still writes into the same row.
    s.env.dialogs.defaultAnswer = true;
    h->mnuKESU_Click();
    QVERIFY(control<QPushButton>(h, u"Command3")->isEnabled());
    h->Command3_Click();
    // Clearing the sheet keeps the selection, so the button still belongs to row 6. The edit box
    // is empty by now, and so is what the button writes.
    QCOMPARE(control<TextBox>(h, u"Text4", 6)->text(), QString());
}

void TestClassSheet::ctrlEnterGoesThroughTheRoster()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    // 35 pupils; line 21 of the roster is blank (no pupil), boxes 21 and 37 to 40 are not
    // the class's and hold something that must stay.
    QString roster;
    for (int row = 0; row < 36; ++row)
        roster += (row == 20 ? QString() : u"児童%1"_s.arg(row + 1)) + u'\n';
    control<RosterBox>(h, u"Text8")->setText(roster);
    for (int row : {20, 36, 37, 38, 39})
        control<TextBox>(h, u"Text4", row)->setText(u"ほかの所見"_s);
    // A remark begun earlier: the new text has to be added behind it, giving 前半所見4, which also
    // shows that the caret stood at the end when row 3 came up.
    control<TextBox>(h, u"Text4", 3)->setText(u"前半"_s);
    // On a screen smaller than the sheet the window scrolls (the test platform's is).
    auto *area = h->findChild<QScrollArea *>(u"fitScroll"_s);
    QApplication::processEvents();
    if (area)
        area->verticalScrollBar()->setValue(0);

    control<TextBox>(h, u"Text6")->setFocus();
    h->Text4_Click(0);
    QList<int> visited;
    // One round for each of the 35 pupils: note the row, type, press Ctrl+Enter. The last round is
    // pressed on row 35, which has no next pupil, so its text is written and the selection stays.
    for (int i = 0; i < 35; ++i) {
        visited.append(h->selectedPupil());
        commitText(control<TextBox>(h, u"Text6"), u"所見%1"_s.arg(h->selectedPupil() + 1));
        QTest::keyClick(control<TextBox>(h, u"Text6"), Qt::Key_Return, Qt::ControlModifier);
        // The edit box holds the next pupil's remark, the caret after its last character,
        // and that pupil's box shows.
        QCOMPARE(control<TextBox>(h, u"Text6")->text(),
                 control<TextBox>(h, u"Text4", h->selectedPupil())->text());
        QCOMPARE(control<TextBox>(h, u"Text6")->textCursor().position(),
                 control<TextBox>(h, u"Text6")->text().size());
        QVERIFY(!control<TextBox>(h, u"Text6")->textCursor().hasSelection());
        QCOMPARE(h->focusWidget(), control<TextBox>(h, u"Text6"));
        // The pupil's box is mapped into the viewport of the scroll area and must lie in it
        // completely. On a screen that holds the whole sheet there may be no scroll area, and then
        // there is nothing to check.
        if (area) {
            const QRect box(control<TextBox>(h, u"Text4", h->selectedPupil())
                                ->mapTo(area->viewport(), QPoint()),
                            control<TextBox>(h, u"Text4", h->selectedPupil())->size());
            QVERIFY2(area->viewport()->rect().contains(box),
                     qPrintable(u"row %1"_s.arg(h->selectedPupil() + 1)));
        }
    }
    // The last pupil stays in the edit box.
    QCOMPARE(h->selectedPupil(), 35);
    QVERIFY(!visited.contains(20));
    for (int row = 0; row < kPupilRows; ++row) {
        // Three kinds of row: row 3 had text before, row 20 and those from 36 on belong to no
        // pupil and keep what they held, and the rest hold exactly what was typed while they were
        // selected.
        const QString want = row == 3                 ? u"前半所見4"_s
                             : row == 20 || row >= 36 ? u"ほかの所見"_s
                                                      : u"所見%1"_s.arg(row + 1);
        QCOMPARE(control<TextBox>(h, u"Text4", row)->text(), want);
    }
    QVERIFY2(control<QLabel>(h, u"Label3", 2)->text().startsWith(u"名簿番号　36番 【 児童36 】"_s),
             qPrintable(control<QLabel>(h, u"Label3", 2)->text()));
}

void TestClassSheet::ctrlEnterKeys_data()
{
    // Pupil 6 (row 5) in the edit box, "直し" typed after its remark, then one key.
    QTest::addColumn<int>("startRow"); // -1: no pupil selected yet
    QTest::addColumn<int>("key");
    // Key and modifiers travel as plain int, a type the test table knows already, and are turned
    // back into Qt's own types where the key is sent.
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("rowAfter");
    QTest::addColumn<QString>("editBoxAfter");
    QTest::addColumn<QString>("startBoxAfter");
    const int ctrl = Qt::ControlModifier;
    const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // Row 5 holds 六 and gets 直し added, so its box becomes 六直し while the edit box goes on to 七, the
    // remark of row 6.
    QTest::newRow("Ctrl+Return: next")
        << 5 << int(Qt::Key_Return) << ctrl << 6 << u"七"_s << u"六直し"_s;
    QTest::newRow("Ctrl+keypad Enter: next")
        << 5 << int(Qt::Key_Enter) << (ctrl | int(Qt::KeypadModifier)) << 6 << u"七"_s
        << u"六直し"_s;
    QTest::newRow("Ctrl+Shift+Return: previous")
        << 5 << int(Qt::Key_Return) << ctrlShift << 4 << u"五"_s << u"六直し"_s;
    // At either end of the class the text is still written back. Only the move is left out, so the
    // edit box and the pupil's box show the same thing afterwards.
    QTest::newRow("previous of the first stays")
        << 0 << int(Qt::Key_Return) << ctrlShift << 0 << u"一直し"_s << u"一直し"_s;
    QTest::newRow("next of the last stays")
        << 39 << int(Qt::Key_Return) << ctrl << 39 << u"四十直し"_s << u"四十直し"_s;
    // The line break goes into the edit box and nothing is written back, so the pupil's box still
    // holds the old 六.
    QTest::newRow("Shift+Return breaks the line")
        << 5 << int(Qt::Key_Return) << int(Qt::ShiftModifier) << 5 << u"六直し\n"_s << u"六"_s;
    // The typed text has no owner yet. It must neither go into the first pupil's box, which keeps
    // 一, nor be replaced by that pupil's remark in the edit box.
    QTest::newRow("no pupil yet: nothing written")
        << -1 << int(Qt::Key_Return) << ctrl << 0 << u"直し"_s << u"一"_s;
}

void TestClassSheet::ctrlEnterKeys()
{
    QFETCH(int, startRow);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, rowAfter);
    QFETCH(QString, editBoxAfter);
    QFETCH(QString, startBoxAfter);
    Sheet s;
    FrmHiper *h = s.hiper;
    static const QStringList numbers{u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s,
                                     u"六"_s, u"七"_s, u"八"_s, u"九"_s, u"十"_s};
    // The numerals repeat every ten rows, so neighbouring rows always differ and a step in the
    // wrong direction shows. Row 39 gets its own text, 四十, because it is the one tested as the
    // last.
    for (int row = 0; row < kPupilRows; ++row)
        control<TextBox>(h, u"Text4", row)->setText(row == 39 ? u"四十"_s : numbers[row % 10]);
    control<TextBox>(h, u"Text6")->setFocus();
    if (startRow >= 0)
        h->Text4_Click(startRow);
    control<TextBox>(h, u"Text6")->moveCaretToEnd();
    commitText(control<TextBox>(h, u"Text6"), u"直し"_s);
    QTest::keyClick(control<TextBox>(h, u"Text6"), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(h->selectedPupil(), rowAfter);
    QCOMPARE(control<TextBox>(h, u"Text6")->text(), editBoxAfter);
    // Looks at the box of the row the key was pressed on, not of the row reached. Without a
    // selected pupil (-1) it is the first box, the one that might have been written by mistake.
    QCOMPARE(control<TextBox>(h, u"Text4", std::max(startRow, 0))->text(), startBoxAfter);
    // Enter without Ctrl opens the load dialog from other boxes of this screen. The combinations
    // tried here must not set that off as well.
    QVERIFY(!h->loadDialog());
}

// The badge has three states against the usual limit of 200: the box's own colour, amber when the
// limit is near, red when it is passed. The same count is given as a description in words, so that
// it does not rest on colour alone.
void TestClassSheet::countsOnTheBoxes_data()
{
    QTest::addColumn<QString>("remark");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QColor>("fill"); // invalid: the box's own colour
    const QString kanji = u"字"_s;
    QTest::newRow("86 of 200") << kanji.repeated(86) << u"86/200"_s << u"86文字／上限200文字"_s
                               << QColor();
    // 190 of 200 is amber already, and so is the full 200 in the last row. Red begins only above
    // the limit, with half a character too many in the row that follows.
    QTest::newRow("190 of 200: amber")
        << kanji.repeated(190) << u"190/200"_s << u"190文字／上限200文字"_s << QColor(255, 153, 0);
    // Half-width letters count half, as the check counts them: 200.5 is beyond 200.
    QTest::newRow("200.5 of 200: red") << kanji.repeated(200) + u'a' << u"200.5/200"_s
                                       << u"200.5文字／上限200文字"_s << QColor(220, 0, 0);
    // 99 kanji and a line break make 100, and twice that makes 200. If line breaks were not
    // counted, the badge would show 198.
    QTest::newRow("line breaks count")
        << QString(kanji.repeated(99) + u'\n').repeated(2) << u"200/200"_s
        << u"200文字／上限200文字"_s << QColor(255, 153, 0);
}

void TestClassSheet::countsOnTheBoxes()
{
    QFETCH(QString, remark);
    QFETCH(QString, badge);
    QFETCH(QString, description);
    QFETCH(QColor, fill);
    Sheet s;
    FrmHiper *h = s.hiper;
    control<TextBox>(h, u"Text4", 5)->setText(remark);
    QCOMPARE(control<TextBox>(h, u"Text4", 5)->accessibleDescription(), description);
    QCOMPARE(control<TextBox>(h, u"Text4", 6)->accessibleDescription(), u"0文字／上限200文字"_s);
    QCOMPARE(h->countBadge(5)->text(), badge);

    // What the teacher sees: the corner of the box, left of its scroll bar, under the text.
    const QImage shot = control<TextBox>(h, u"Text4", 5)->grab().toImage();
    const QRect corner = h->countBadge(5)->geometry();
    // The badge must lie inside the viewport, so it never covers the scroll bar of the box.
    QVERIFY(control<TextBox>(h, u"Text4", 5)->viewport()->geometry().contains(corner));
    QVERIFY(corner.width() >= 20 && corner.height() >= 8);
    const QColor base = h->remarkBackground(5);
    int filled = 0, red = 0, amber = 0, ink = 0;
    // The picture is in device pixels, the badge's geometry in logical ones. On a screen scaled to
    // 200 % a badge 40 wide covers 80 pixels of the picture, and without the factor the loops
    // would look at the wrong place.
    const qreal dpr = shot.devicePixelRatio();
    for (int y = 0; y < int(corner.height() * dpr); ++y) {
        for (int x = 0; x < int(corner.width() * dpr); ++x) {
            const QColor c = shot.pixelColor(int(corner.x() * dpr) + x, int(corner.y() * dpr) + y);
            red += c == QColor(220, 0, 0) ? 1 : 0;
            amber += c == QColor(255, 153, 0) ? 1 : 0;
            // Counts the pixels of the expected background: the given colour where the row names
            // one, otherwise the colour of the box itself.
            filled += (fill.isValid() ? c == fill : c == base) ? 1 : 0;
            ink += c.lightness() < 160 || c == Qt::white ? 1 : 0;
        }
    }
    const int area = int(corner.width() * dpr) * int(corner.height() * dpr);
    // More than a third of the badge must have its background colour. The rest is left to the
    // figures and to the blended pixels at their edges, which match no colour exactly.
    QVERIFY2(filled > area / 3, qPrintable(u"%1 of %2"_s.arg(filled).arg(area)));
    QVERIFY(ink > 10); // the figures are drawn
    // Compared as two booleans, so it works both ways: red has to appear in the row that expects
    // it and must not appear in the others. The next line does the same for amber.
    QCOMPARE(red > 0, fill == QColor(220, 0, 0));
    QCOMPARE(amber > 0, fill == QColor(255, 153, 0));
}

void TestClassSheet::countsFollowTheLimitAndTheText()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    control<TextBox>(h, u"Text4", 0)->setText(u"字"_s.repeated(95));
    // A hundred half-width letters, which count as 50 under the usual rules. Under the rules set
    // below each letter counts whole, so the same text comes to 100.
    control<TextBox>(h, u"Text4", 39)->setText(u"ab"_s.repeated(50));
    QCOMPARE(h->countBadge(0)->level(), CountBadge::Level::Within);
    // A field of 100 characters, letters counted whole: 95 is near, 100 letters at the limit.
    h->setRemarkLimit(RemarkLimit{100, 0, 0}, CountRules{false, 1});
    // The text is the same 95 characters as before. A new limit alone must renew badge and
    // description, without a change to any box.
    QCOMPARE(control<TextBox>(h, u"Text4", 0)->accessibleDescription(), u"95文字／上限100文字"_s);
    QCOMPARE(h->countBadge(0)->level(), CountBadge::Level::Near);
    QCOMPARE(h->countBadge(39)->text(), u"100/100"_s);
    QCOMPARE(h->countBadge(20)->text(), u"0/100"_s);
    // Typing in a box and 修正 both move its count.
    control<TextBox>(h, u"Text4", 0)->moveCaretToEnd();
    // Six characters more: 95 + 6 = 101, one beyond the limit of 100.
    commitText(control<TextBox>(h, u"Text4", 0), u"六文字の追加"_s);
    QCOMPARE(h->countBadge(0)->text(), u"101/100"_s);
    QCOMPARE(h->countBadge(0)->level(), CountBadge::Level::Over);
    h->Text4_Click(39);
    control<TextBox>(h, u"Text6")->setText(u"短く"_s);
    h->Command3_Click();
    // Writing back goes through the same count as typing: the hundred letters are replaced by two
    // characters.
    QCOMPARE(control<TextBox>(h, u"Text4", 39)->accessibleDescription(), u"2文字／上限100文字"_s);
    // A loaded set counts too.
    SheetContent sheet;
    // Row 7 gets 120 characters, which is within the usual 200 but beyond the 100 set above. So
    // the last checks also show that loading a set does not bring the old limit back.
    sheet.remarks = QStringList(40, QString());
    sheet.remarks[7] = u"字"_s.repeated(120);
    h->showLoadedSet(u"1組"_s, sheet);
    QCOMPARE(h->countBadge(7)->level(), CountBadge::Level::Over);
    QCOMPARE(h->countBadge(0)->text(), u"0/100"_s);
}

// Width and font size of the boxes are set by buttons. The width has an upper and a lower stop,
// the font just two sizes.
void TestClassSheet::editBoxWidthAndFont()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    const int left = control<TextBox>(h, u"Text6")->x();
    // From 680 three clicks lead to 700 and no further: that is the upper stop.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(control<QPushButton>(h, u"Command8", 1), Qt::LeftButton);
    QCOMPARE(h->editBoxWidth(), 700);
    QCOMPARE(control<TextBox>(h, u"Text6")->width(), unitsToPixels(700, kSheetUnitAcross));
    // The left edge stays where it was, so the box grows and shrinks at its right side only.
    QCOMPARE(control<TextBox>(h, u"Text6")->x(), left);
    // More clicks than the way down takes, so that the width comes to rest at its lower stop of
    // 150.
    for (int i = 0; i < 60; ++i)
        h->Command8_Click(0);
    QCOMPARE(h->editBoxWidth(), 150);

    QCOMPARE(control<TextBox>(h, u"Text6")->font().pointSizeF(), 10.0);
    QCOMPARE(control<TextBox>(h, u"Text4", 0)->font().pointSizeF(), 6.0);
    h->Command7_Click();
    QCOMPARE(control<TextBox>(h, u"Text6")->font().pointSizeF(), 12.0);
    // The pupil boxes grow with it, all forty.
    for (int row = 0; row < kPupilRows; ++row)
        QCOMPARE(control<TextBox>(h, u"Text4", row)->font().pointSizeF(), 8.0);
    // The caption names what the next click will do, so it changes together with the size.
    QCOMPARE(control<QPushButton>(h, u"Command7")->text(), u"文字を小さく"_s);
    h->Command7_Click();
    QCOMPARE(control<TextBox>(h, u"Text6")->font().pointSizeF(), 10.0);
    QCOMPARE(control<TextBox>(h, u"Text4", 39)->font().pointSizeF(), 6.0);
    QCOMPARE(control<QPushButton>(h, u"Command7")->text(), u"文字を大きく"_s);
}

// In the roster and in the pupils' boxes a plain Enter opens the load dialog and is not typed,
// while Ctrl+Enter breaks the line. This differs from the edit box, where Ctrl+Enter goes on to
// the next pupil.
void TestClassSheet::enterOpensLoadDialog()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    control<RosterBox>(h, u"Text8")->setText(u"青木"_s);
    control<RosterBox>(h, u"Text8")->moveCaretToEnd();
    QTest::keyClick(control<RosterBox>(h, u"Text8"), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(control<RosterBox>(h, u"Text8")->text(), u"青木\n"_s);
    QVERIFY(!h->loadDialog());
    QTest::keyClick(control<RosterBox>(h, u"Text8"), Qt::Key_Return);
    QCOMPARE(control<RosterBox>(h, u"Text8")->text(), u"青木\n"_s);
    QVERIFY(h->loadDialog());
    QVERIFY(h->loadDialog()->isVisible());
    h->loadDialog()->Command2_Click();
    // The dialog goes away through the event loop and not inside the click, so the test waits for
    // it. Without the wait, the next check for a dialog could find the old one.
    QTRY_VERIFY(!h->loadDialog());

    QTest::keyClick(control<TextBox>(h, u"Text4", 12), Qt::Key_Enter);
    QVERIFY(h->loadDialog());
    QVERIFY(control<TextBox>(h, u"Text4", 12)->text().isEmpty());
    // The key is sent straight to the box while the load dialog is still open, so it must break
    // the line there without depending on the dialog being closed.
    QTest::keyClick(control<TextBox>(h, u"Text4", 12), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(control<TextBox>(h, u"Text4", 12)->text(), u"\n"_s);
}

void TestClassSheet::ctrlVOnTheClassScreen_data()
{
    // The focused control, the system clipboard, the screen's hidden buffer, and what the
    // selected-remark box, the edit box, pupil box 5 and screen ②'s box hold afterwards.
    // Every box starts with its first characters selected.
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("buffer");
    QTest::addColumn<QStringList>("after");
    const QString clip = u"ワープロの文\r\n二行目"_s;
    const QStringList untouched{u"選択所見文"_s, u"個人の所見"_s, u"五番の所見"_s, u"画面②の文"_s};
    QTest::newRow("selected remark, clipboard")
        << u"Text3"_s << clip << QString()
        << QStringList{u"ワープロの文\n二行目所見文"_s, u"個人の所見"_s, u"五番の所見"_s,
                       u"画面②の文"_s};
    // The first two characters, 個人, are selected and get replaced, so の所見 remains behind the
    // pasted text. The CR LF of the clipboard becomes LF in the box.
    QTest::newRow("edit box, clipboard")
        << u"Text6"_s << clip << QString()
        << QStringList{u"選択所見文"_s, u"ワープロの文\n二行目の所見"_s, u"五番の所見"_s,
                       u"画面②の文"_s};
    QTest::newRow("pupil box, clipboard")
        << u"Text4"_s << clip << QString()
        << QStringList{u"選択所見文"_s, u"個人の所見"_s, u"ワープロの文\n二行目の所見"_s,
                       u"画面②の文"_s};
    // Nothing to paste: the selections stay, nothing is deleted.
    QTest::newRow("selected remark, empty clipboard")
        << u"Text3"_s << QString() << QString() << untouched;
    QTest::newRow("edit box, empty clipboard") << u"Text6"_s << QString() << QString() << untouched;
    // With the focus on a button, Ctrl+V has no box to go to. None of the four may take the text
    // in its place.
    QTest::newRow("a button, clipboard") << u"Command4"_s << clip << QString() << untouched;
    // A fragment in the buffer is inserted into both selected-remark boxes, as ever.
    QTest::newRow("selected remark, buffer")
        << u"Text3"_s << clip << u"断片"_s
        << QStringList{u"断片所見文"_s, u"個人の所見"_s, u"五番の所見"_s, u"断片②の文"_s};
}

// The four boxes are read together after the one key press, so a paste that goes to a second box,
// or to another screen, shows just as a missing one does.
void TestClassSheet::ctrlVOnTheClassScreen()
{
    QFETCH(QString, focus);
    QFETCH(QString, clipboard);
    QFETCH(QString, buffer);
    QFETCH(QStringList, after);
    Sheet s;
    FrmHiper *h = s.hiper;
    const QList<TextBox *> boxes{control<TextBox>(h, u"Text3"), control<TextBox>(h, u"Text6"),
                                 control<TextBox>(h, u"Text4", 4),
                                 control<TextBox>(&s.bench.form2(), u"Text3")};
    const QStringList before{u"選択所見文"_s, u"個人の所見"_s, u"五番の所見"_s, u"画面②の文"_s};
    for (int i = 0; i < boxes.size(); ++i) {
        boxes[i]->setText(before[i]);
        // Selects the first two characters. A paste replaces them, and where nothing is pasted
        // they must still be there; a box that deletes its selection first would lose them.
        boxes[i]->setSelection(0, 2);
    }
    s.env.clipboard.content = clipboard;
    control<TextBox>(h, u"Text2")->setText(buffer);
    // A widget has the focus only in an active window, so the window is activated and waited for
    // before setFocus(). Otherwise the key might meet a screen on which nothing has the focus.
    h->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(h));
    const QMap<QString, QWidget *> controls{{u"Text3"_s, control<TextBox>(h, u"Text3")},
                                            {u"Text6"_s, control<TextBox>(h, u"Text6")},
                                            {u"Text4"_s, control<TextBox>(h, u"Text4", 4)},
                                            {u"Command4"_s, control<QPushButton>(h, u"Command4")}};
    QWidget *target = controls.value(focus);
    QVERIFY(target);
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    QStringList now;
    for (TextBox *b : boxes)
        now.append(b->text());
    QCOMPARE(now, after);
    // Pasting only reads the clipboard, also when the text came from the hidden buffer.
    QCOMPARE(s.env.clipboard.content, clipboard);
}

void TestClassSheet::hiddenEditMenu()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    s.env.clipboard.content = u"clip"_s;
    control<TextBox>(h, u"Text3")->setText(u"所見文"_s);
    control<TextBox>(h, u"Text3")->setSelection(0, 2);
    control<TextBox>(&s.bench.form2(), u"Text2")->setText(u"buffer"_s);
    // In spite of its name the entry copies nothing here: it drops the selection and empties the
    // buffer of screen ②, while the clipboard and the text stay as they were.
    h->mnuCOPY_Click();
    QCOMPARE(control<TextBox>(h, u"Text3")->selLength(), 0);
    QCOMPARE(control<TextBox>(h, u"Text3")->text(), u"所見文"_s);
    QCOMPARE(control<TextBox>(&s.bench.form2(), u"Text2")->text(), QString());
    QCOMPARE(s.env.clipboard.content, u"clip"_s);
    // The selection is gone since the step before, so there is nothing to cut and the text stays
    // whole.
    h->mnuCUT_Click();
    QCOMPARE(control<TextBox>(h, u"Text3")->text(), u"所見文"_s);
}

void TestClassSheet::ctrlVPastesIntoTheRoster()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    TextBox *other = control<TextBox>(&s.bench.form2(), u"Text3");
    control<TextBox>(h, u"Text3")->setText(u"選択所見文"_s);
    other->setText(u"画面②の文"_s);
    control<RosterBox>(h, u"Text8")->setText(u"担任\n"_s);
    s.env.clipboard.content = u"青木\r\n井上\r\n上田\r\n"_s;
    h->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(h));
    control<RosterBox>(h, u"Text8")->setFocus();
    // With the caret at the end the pasted names go behind 担任 and its line break, and the line
    // already there is kept.
    control<RosterBox>(h, u"Text8")->moveCaretToEnd();
    QTest::keyClick(control<RosterBox>(h, u"Text8"), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(control<RosterBox>(h, u"Text8")->text(), u"担任\n青木\n井上\n上田\n"_s);
    // The other boxes and the hidden buffers are untouched.
    QCOMPARE(control<TextBox>(h, u"Text3")->text(), u"選択所見文"_s);
    QCOMPARE(other->text(), u"画面②の文"_s);
    QCOMPARE(s.env.clipboard.content, u"青木\r\n井上\r\n上田\r\n"_s);
    // What is selected in the roster is replaced, as a paste does.
    control<RosterBox>(h, u"Text8")->setSelection(0, 3);
    // The selection of three characters is 担任 and the line break after it. The pasted 佐藤 brings no
    // line break of its own, so it ends up on the same line as 青木.
    s.env.clipboard.content = u"佐藤"_s;
    QTest::keyClick(control<RosterBox>(h, u"Text8"), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(control<RosterBox>(h, u"Text8")->text(), u"佐藤青木\n井上\n上田\n"_s);
}

void TestClassSheet::remarkTooltips()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    QVERIFY(control<TextBox>(h, u"Text4", 5)->toolTip().isEmpty());
    // Holds what rich text would change: a line break, tags and an ampersand. All of it has to
    // come back unchanged when the tooltip is read as HTML.
    const QString remark =
        u"一行目は長い所見です。ここまで見えないことがあります。\n二行目 <b>太字?</b> & 記号"_s;
    control<TextBox>(h, u"Text4", 5)->setText(remark);
    const QString tip = control<TextBox>(h, u"Text4", 5)->toolTip();
    // Shown as rich text only to keep it plain: the markup of the remark is text.
    QCOMPARE(QTextDocumentFragment::fromHtml(tip).toPlainText(), remark);
    // The raw tag may not occur in the tooltip; it has to be written escaped, or it would turn the
    // words bold instead of being shown.
    QVERIFY(!tip.contains(u"<b>"_s));
    // It follows every change, typing included.
    control<TextBox>(h, u"Text4", 5)->setFocus();
    control<TextBox>(h, u"Text4", 5)->moveCaretToEnd();
    QTest::keyClicks(control<TextBox>(h, u"Text4", 5), u"!"_s);
    QCOMPARE(
        QTextDocumentFragment::fromHtml(control<TextBox>(h, u"Text4", 5)->toolTip()).toPlainText(),
        remark + u"!"_s);
    control<TextBox>(h, u"Text4", 5)->setText(QString());
    // An empty remark has an empty tooltip, not an empty piece of markup, so no blank window pops
    // up over the box.
    QVERIFY(control<TextBox>(h, u"Text4", 5)->toolTip().isEmpty());
}

void TestClassSheet::markerTextIsPlain()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    KOTOPAL_LINUX_ONLY("Windows refuses < and > in file names, so no program leaves such a set");
    const QString name = u"<font color=red size=7>組"_s;
    // A set of files no save would make (the name holds < and >), as another program left it.
    QVERIFY(s.env.folder.write(name + u".dta"_s, sjis(name + u"\r\n"_s)));
    // The pupils' files are numbered from 0 to 39, so the file ending in 0 belongs to the pupil
    // shown as 1番. The set has no roster or class remark file and must load nevertheless.
    for (int row = 0; row < kPupilRows; ++row)
        QVERIFY(s.env.folder.write(u"syoken/"_s + name + QString::number(row) + u".txt"_s,
                                   sjis(u"所見\r\n"_s)));
    Rfiles *d = s.openLoad();
    QVERIFY(s.choose(d, name + u".dta"_s));
    QCOMPARE(control<QLabel>(d, u"Label1")->text(), name);
    QCOMPARE(control<QLabel>(d, u"Label1")->textFormat(), Qt::PlainText);
    d->Command1_Click();
    QCOMPARE(h->windowTitle(), u"速攻 Kotopal　画面 ③   ファイル名 : "_s + name);
    QCOMPARE(control<TextBox>(h, u"Text4", 0)->text(), u"所見"_s);
}

void TestClassSheet::saveOverAnotherSetAsksFirst()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    control<TextBox>(h, u"Text4", 0)->setText(u"組の所見"_s);
    QVERIFY(s.saveAs(u"組"_s));
    // The bytes of the first set as saved, to show that asking alone, and the answer No, leave
    // them as they are.
    const QByteArray kumi = s.env.folder.read(u"syoken/組0.txt"_s);

    // A new class typed in, then saved under the existing name: asked, No by default.
    s.env.dialogs.defaultAnswer = true;
    // New leaves no set on the sheet. This is what makes the coming save a danger: the name 組 then
    // belongs to other work and not to what is being typed.
    h->mnuKESU_Click();
    control<TextBox>(h, u"Text4", 0)->setText(u"別のクラスの所見"_s);
    Formhozon3 *d = s.startSave();
    QVERIFY(d);
    // No name is offered after New, so the teacher has to type 組, and that is where the screen can
    // notice the set that already exists.
    QVERIFY(control<QLineEdit>(d, u"Text3")->text().isEmpty());
    control<QLineEdit>(d, u"Text3")->setText(u"組"_s);
    s.env.dialogs.clear();
    s.env.dialogs.answers.enqueue(false);
    d->Command1_Click();
    QCOMPARE(s.env.dialogs.calls.size(), 1);
    const test::DialogCall ask = *s.env.dialogs.last();
    QCOMPARE(ask.kind, test::DialogCall::YesNo);
    // No is the default button, so pressing Enter without reading does not overwrite the other
    // class.
    QVERIFY(ask.defaultNo);
    QVERIFY2(ask.text.contains(u"「組」"_s) && ask.text.contains(u"新しく作成中のデータ"_s),
             qPrintable(ask.text));
    QCOMPARE(s.env.folder.read(u"syoken/組0.txt"_s), kumi);
    QVERIFY(d->isVisible());
    QVERIFY(h->setOnSheet().isEmpty());

    // Yes writes it, and it is now the set on the sheet: the next save asks nothing.
    s.env.dialogs.answers.enqueue(true);
    // The same dialog is used again: No left it open, with the name still in it.
    d->Command1_Click();
    QCOMPARE(s.env.folder.read(u"syoken/組0.txt"_s), crlf(sjis(u"別のクラスの所見"_s)));
    QCOMPARE(h->setOnSheet(), u"組"_s);
    s.env.dialogs.clear();
    QVERIFY(s.saveAs(u"組"_s));
    // Saving a set over itself still brings the usual confirmation, so the number of dialogs
    // proves nothing. The question about another set is recognised by its default of No.
    for (const auto &c : s.env.dialogs.calls)
        QVERIFY(!c.defaultNo);

    // From one saved set onto another: the question names both.
    QVERIFY(s.saveAs(u"成長テスト"_s));
    d = s.startSave();
    QCOMPARE(control<QLineEdit>(d, u"Text3")->text(), u"成長テスト"_s);
    control<QLineEdit>(d, u"Text3")->setText(u"組"_s);
    s.env.dialogs.clear();
    s.env.dialogs.answers.enqueue(false);
    d->Command1_Click();
    QVERIFY(s.env.dialogs.last()->defaultNo);
    QVERIFY(s.env.dialogs.last()->text.contains(u"「成長テスト」のデータ"_s));
    d->Command2_Click();
}

// Follows one save-all from the button to the files and checks each file byte by byte. The steps
// have an order: the question, the clipboard emptied and the scratch roster written, the dialog
// for the name, and then the files, the clipboard, the stocks and the title.
void TestClassSheet::saveAllWritesTheSet()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    control<RosterBox>(h, u"Text8")->setText(u"青木\n井上\n上田"_s);
    control<TextBox>(h, u"Text4", 0)->setText(u"A\nB"_s);
    control<TextBox>(h, u"Text4", 16)->setText(u"よく頑張りました。"_s);
    control<TextBox>(&s.bench.form1(), u"Text4")->setText(u"1-stock\r\n\r\n"_s);
    control<TextBox>(&s.bench.form2(), u"Text4")->setText(u"1-stock\r\n\r\n"_s);
    s.env.clipboard.content = u"old"_s;

    QTest::mouseClick(control<QPushButton>(h, u"Command4"), Qt::LeftButton);
    QCOMPARE(s.env.dialogs.calls.size(), 1);
    QCOMPARE(s.env.dialogs.last()->kind, test::DialogCall::YesNo);
    QCOMPARE(s.env.dialogs.last()->title, u"（（　所見データの保存　））"_s);
    QCOMPARE(s.env.dialogs.last()->text,
             u"クリップボードとファイルに「全所見データ 」を保存します。いいですか？"_s);
    // The old clipboard text is gone as soon as the save starts, before a name is given. A save
    // that is broken off later therefore leaves the clipboard empty.
    QVERIFY(s.env.clipboard.content.isEmpty());
    QCOMPARE(s.env.folder.read(u"meibo.txt"_s), crlf(sjis(u"青木\r\n井上\r\n上田"_s)));
    Formhozon3 *d = h->saveDialog();
    QVERIFY(d);
    QVERIFY(d->isVisible());
    QCOMPARE(d->windowTitle(), u"全所見データの保存　"_s);
    QVERIFY(control<QLineEdit>(d, u"Text3")->text().isEmpty());
    // The first dialog after installation creates the pointer.
    QCOMPARE(s.env.folder.read(u"ydata.dtt"_s), QByteArray("\r\n"));
    QVERIFY(control<QLineEdit>(d, u"Text1")->text().endsWith(displayPath(u"/syoken/"_s)));

    control<QLineEdit>(d, u"Text3")->setText(u"3年1組"_s);
    QTest::mouseClick(control<QPushButton>(d, u"Command1"), Qt::LeftButton);
    // File 0 holds the remark of pupil 1. The box's LF has become CR LF, with one more at the end,
    // so "A", "B" makes six bytes. File 1 belongs to a pupil without a remark and is a single CR
    // LF.
    QCOMPARE(s.env.folder.read(u"syoken/3年1組0.txt"_s), QByteArray("A\r\nB\r\n"));
    QCOMPARE(s.env.folder.read(u"syoken/3年1組1.txt"_s), QByteArray("\r\n"));
    QCOMPARE(s.env.folder.read(u"syoken/3年1組meibo.txt"_s), crlf(sjis(u"青木\r\n井上\r\n上田"_s)));
    QCOMPARE(s.env.folder.read(u"3年1組.dta"_s), crlf(sjis(u"3年1組"_s)));
    QCOMPARE(s.env.folder.read(u"ydata.dtt"_s), crlf(sjis(u"3年1組"_s)));
    // The class remark file puts all pupils into one text: a line with the set's name, then for
    // each pupil the number and name, the remark, and a blank line. Here the numbers start at 1,
    // unlike those in the file names.
    const QByteArray all = s.env.folder.read(u"3年1組main.all"_s);
    QVERIFY(all.startsWith(sjis(u"所見ファイル名　：3年1組\r\n\r\n1番　青木\r\nA\r\nB\r\n\r\n"_s)));
    QVERIFY(all.contains(sjis(u"\r\n17番　\r\nよく頑張りました。\r\n\r\n18番　\r\n"_s)));
    QVERIFY(all.endsWith(sjis(u"\r\n40番　\r\n\r\n\r\n\r\n"_s)));

    // The clipboard holds the whole-class text, as the widgets hold text.
    QVERIFY(s.env.clipboard.content.startsWith(u"1番　青木\nA\nB\n\n2番　井上\n"_s));
    // The hidden box Text5 holds the same whole-class text. Unlike the file, it starts straight
    // with the first pupil, without the line that names the set.
    QCOMPARE(s.env.clipboard.content, control<TextBox>(h, u"Text5")->text());
    // The stocks collected on screens ① and ② are emptied by a successful save.
    // saveIntoReadOnlyFolder() and saveAllOnAFullDisk() check that a failed one leaves them.
    QVERIFY(control<TextBox>(&s.bench.form1(), u"Text4")->text().isEmpty());
    QVERIFY(control<TextBox>(&s.bench.form2(), u"Text4")->text().isEmpty());
    QCOMPARE(s.env.dialogs.last()->title, u"全データの保存・コピー完了"_s);
    QCOMPARE(
        s.env.dialogs.last()->text,
        u"保存が完了しました。再度読み込む場合は\r\n\r\n「作成データの読み込み」をクリックしてください。\r\n\r\nクリップボードに全児童分のデータをコピーしました！"_s);
    QCOMPARE(h->windowTitle(), u"速攻 Kotopal　画面 ③   ファイル名 : 3年1組"_s);
    QTRY_VERIFY(!h->saveDialog());
    // A save leaves the sheet alone; the saved set is now the one on the sheet.
    QCOMPARE(control<TextBox>(h, u"Text4", 0)->text(), u"A\nB"_s);
    QCOMPARE(h->setOnSheet(), u"3年1組"_s);
}

void TestClassSheet::saveStartRefusals()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    s.env.clipboard.content = u"old"_s;
    // On an empty sheet the save stops at its first check: neither the question nor the dialog
    // comes, and the scratch roster is not written. The clipboard has been emptied all the same.
    h->Command4_Click();
    QCOMPARE(s.env.dialogs.last()->title, u" ノーデータ "_s);
    QCOMPARE(s.env.dialogs.last()->text, u" 保存する所見データがありません "_s);
    QVERIFY(s.env.clipboard.content.isEmpty());
    QVERIFY(!h->saveDialog());
    QVERIFY(!s.env.folder.exists(u"meibo.txt"_s));

    // With only the roster filled the save goes ahead: 40 pupil files of two bytes.
    control<RosterBox>(h, u"Text8")->setText(u"青木\n"_s);
    QVERIFY(s.saveAs(u"R"_s));
    // Pupils without a remark get a file too, so a set has its forty files whatever was typed.
    for (int row = 0; row < kPupilRows; ++row)
        QCOMPARE(s.env.folder.read(u"syoken/R%1.txt"_s.arg(row)), QByteArray("\r\n"));
}

void TestClassSheet::saveNameRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected"); // part of the message
    QTest::newRow("empty") << QString() << u"ファイル名がありません。入力してください。 "_s;
    QTest::newRow("path separator") << u"../x"_s << u"使えません"_s;
    QTest::newRow("device name") << u"NUL"_s << u"機器の名前"_s;
    QTest::newRow("trailing dot") << u"3年."_s << u"「.」"_s;
    // The name is refused because of the set A already in the folder. A's pupil files are called
    // A0 to A39, and A1 would start with A1 followed by 0, that is A10, which is the file of A's
    // eleventh pupil.
    QTest::newRow("shares pupil files") << u"A1"_s << u"「A」"_s;
}

// Each refused name has to leave the folder untouched, the clipboard empty and the dialog open, so
// that another name can be typed.
void TestClassSheet::saveNameRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    Sheet s;
    FrmHiper *h = s.hiper;
    // Puts the set A on the disk without going through the screen. The sheet thus has no set on
    // it, and the name can clash for one of the test rows.
    QVERIFY(saveClassDataSet(s.env.folder.path(), u"A"_s,
                             SheetContent{QStringList(40, QString()), QString()})
                .ok());
    control<TextBox>(h, u"Text4", 0)->setText(u"x"_s);
    Formhozon3 *d = s.startSave();
    QVERIFY(d);
    // Listed after the dialog has opened, because the start of a save already writes the scratch
    // roster and the pointer. Taken earlier, the list would differ for that reason alone.
    const QStringList before = QDir(s.env.folder.path()).entryList(QDir::Files);
    const QStringList beforeSaved = QDir(s.file(u"syoken"_s)).entryList(QDir::Files);
    s.env.dialogs.clear();
    control<QLineEdit>(d, u"Text3")->setText(name);
    d->Command1_Click();
    QCOMPARE(s.env.dialogs.calls.size(), 1);
    QVERIFY2(s.env.dialogs.last()->text.contains(expected), qPrintable(s.env.dialogs.last()->text));
    QVERIFY(d->isVisible());
    QCOMPARE(QDir(s.file(u"syoken"_s)).entryList(QDir::Files), beforeSaved);
    QCOMPARE(QDir(s.env.folder.path()).entryList(QDir::Files), before);
    QVERIFY(s.env.clipboard.content.isEmpty());
}

void TestClassSheet::saveIntoReadOnlyFolder()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    control<TextBox>(h, u"Text4", 0)->setText(u"x"_s);
    control<TextBox>(&s.bench.form1(), u"Text4")->setText(u"1-stock"_s);
    const QString title = h->windowTitle();
    Formhozon3 *d = s.startSave();
    QVERIFY(d);
    control<QLineEdit>(d, u"Text3")->setText(u"A"_s);
    s.env.dialogs.clear();
    {
        // The folder is locked only for this block, after the dialog has opened, so it is the
        // writing of the set that fails and not the start of the save.
        test::ReadOnlyFolder locked(s.file(u"syoken"_s));
        if (!locked.ok)
            QSKIP("this system lets the test write into a read-only folder");
        d->Command1_Click();
    }
    QCOMPARE(s.env.dialogs.calls.size(), 1);
    // The message names the file that could not be written, here the first pupil's, with its whole
    // path as the user's system writes it.
    QVERIFY(s.env.dialogs.last()->text.contains(displayPath(s.file(u"syoken/A0.txt"_s))));
    QVERIFY(s.env.dialogs.last()->text.contains(u"書き込めませんでした"_s));
    QCOMPARE(s.callsTitled(u"全データの保存・コピー完了"_s), 0);
    QCOMPARE(control<TextBox>(&s.bench.form1(), u"Text4")->text(), u"1-stock"_s);
    QCOMPARE(h->windowTitle(), title);
    QVERIFY(s.env.clipboard.content.isEmpty());
    QVERIFY(d->isVisible());
    // The marker file is what puts a set into the load list. As none was written, the failed save
    // cannot be offered for loading later.
    QVERIFY(!s.env.folder.exists(u"A.dta"_s));
}

void TestClassSheet::saveAllOnAFullDisk()
{
    // Made first and so destroyed last: the program below works in this folder until its own end.
    test::FullDisk disk;
    if (!disk.usable())
        QSKIP("no temporary folder");
    // The program is put together by hand here, on the disk that can be filled, so the folder for
    // the pupils' files has to be made as well.
    QVERIFY(QDir().mkpath(disk.file(u"syoken"_s)));
    test::TestEnv env;
    env.services.appFolder = disk.path();
    Workbench bench(env.services, test::threeScreens());
    bench.startFromOk();
    auto *h = static_cast<FrmHiper *>(&bench.frmHiper());
    // Opens the save dialog and types the name, but leaves the click to the caller. That leaves
    // room to fill the disk between the two.
    auto save = [&](const QString &name) {
        h->Command4_Click();
        Formhozon3 *d = h->saveDialog();
        if (d)
            control<QLineEdit>(d, u"Text3")->setText(name);
        return d;
    };
    control<RosterBox>(h, u"Text8")->setText(u"青木\n井上\n"_s);
    for (int row = 0; row < kPupilRows; ++row)
        control<TextBox>(h, u"Text4", row)->setText(u"一回目の所見%1"_s.arg(row + 1));
    Formhozon3 *d = save(u"3年1組"_s);
    QVERIFY(d);
    d->Command1_Click();
    // The second save gives the set its backup, the file ending in al$. With it the folder holds
    // all kinds of file that the failing save could damage.
    control<TextBox>(h, u"Text4", 0)->setText(u"二回目"_s);
    d = save(u"3年1組"_s);
    QVERIFY(d);
    d->Command1_Click();
    QTRY_VERIFY(!h->saveDialog());
    QVERIFY(QFileInfo::exists(disk.file(u"3年1組main.al$"_s)));

    // All files on the disk with their bytes, hidden ones included, so that a temporary file left
    // behind would show. The file that fills the disk is not part of the comparison.
    auto files = [&] {
        QMap<QString, QByteArray> all;
        QDirIterator it(disk.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            if (!path.endsWith(u"filler.bin"_s) && f.open(QIODevice::ReadOnly))
                all.insert(path, f.readAll());
        }
        return all;
    };
    const QMap<QString, QByteArray> before = files();
    // Forty pupils' files and seven others, so 47 in all. The fixed number makes sure the
    // comparison below is not between two empty or incomplete lists.
    QCOMPARE(before.size(), kPupilRows + 7); // the set, the scratch roster and the pointer

    // A day's work on top, the stocks of ① and ② full, then a save onto a full disk.
    for (int row = 0; row < kPupilRows; ++row)
        control<TextBox>(h, u"Text4", row)
            ->setText(u"三回目の長い所見、これは書けないはずの文です。%1"_s.arg(row + 1));
    control<TextBox>(&bench.form1(), u"Text4")->setText(u"1-ストック\n\n"_s);
    control<TextBox>(&bench.form2(), u"Text4")->setText(u"1-ストック\n\n"_s);
    const QString title = h->windowTitle();
    // The dialog is opened while there is still room, since opening it writes too. The roster is
    // the same as before, so the scratch file keeps its bytes and the comparison with `before`
    // stays valid.
    d = save(u"3年1組"_s);
    QVERIFY(d);
    env.clipboard.content.clear();
    env.dialogs.clear();
    // Filled just before the click and released straight after it, so the lack of room concerns
    // the save alone and not the checks.
    disk.fill();
    QTest::mouseClick(control<QPushButton>(d, u"Command1"), Qt::LeftButton);
    disk.release();

    QCOMPARE(env.dialogs.calls.size(), 1);
    const QString msg = env.dialogs.last()->text;
    QVERIFY2(msg.contains(displayPath(disk.path())) && msg.contains(u"書き込めませんでした"_s),
             qPrintable(msg));
    if (disk.isRealFileSystem())
        QVERIFY2(msg.contains(u"ディスクの空き容量が足りません"_s), qPrintable(msg));
    for (const auto &call : env.dialogs.calls)
        QVERIFY(!call.text.contains(u"保存が完了しました"_s));
    // The main point: a save that runs out of room leaves the earlier set byte for byte, with no
    // file cut short, missing or added.
    QCOMPARE(files(), before);
    QCOMPARE(control<TextBox>(&bench.form1(), u"Text4")->text(), u"1-ストック\n\n"_s);
    QCOMPARE(control<TextBox>(&bench.form2(), u"Text4")->text(), u"1-ストック\n\n"_s);
    QVERIFY(env.clipboard.content.isEmpty());
    QCOMPARE(h->windowTitle(), title);
    QVERIFY(d->isVisible());
    QVERIFY(h->hasUnsavedChanges());

    // With room again the same click saves.
    env.dialogs.clear();
    // The dialog stayed open with its name, so nothing has to be typed again. This save must also
    // clear the unsaved state that the failed one rightly left.
    d->Command1_Click();
    QCOMPARE(env.dialogs.last()->title, u"全データの保存・コピー完了"_s);
    QVERIFY(!h->hasUnsavedChanges());
}

void TestClassSheet::saveRefusesLinksAndLongNames()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    control<TextBox>(h, u"Text4", 0)->setText(u"所見"_s);
    // The link in the set's place points out of the application folder, to a file that does not
    // exist. Writing through it would create that file, which the check further down would notice.
    QTemporaryDir outside;
    const QString target = outside.filePath(u"x.txt"_s);
    KOTOPAL_MAKE_SYMLINK(target, s.file(u"syoken/A0.txt"_s));
    Formhozon3 *d = s.startSave();
    QVERIFY(d);
    control<QLineEdit>(d, u"Text3")->setText(u"A"_s);
    s.env.dialogs.clear();
    d->Command1_Click();
    QCOMPARE(s.env.dialogs.calls.size(), 1);
    QVERIFY2(s.env.dialogs.last()->text.contains(displayPath(s.file(u"syoken/A0.txt"_s))),
             qPrintable(s.env.dialogs.last()->text));
    QVERIFY(s.env.dialogs.last()->text.contains(u"シンボリックリンク"_s));
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(!s.env.folder.exists(u"A.dta"_s));
    QVERIFY(d->isVisible());

    // A name whose files the file system cannot hold is refused before anything is written.
    s.env.dialogs.clear();
    // 組 takes three bytes in UTF-8, so 85 of them make 255, which is the longest name common Linux
    // file systems hold. The name alone would just fit; with the endings of the set's files it no
    // longer does.
    control<QLineEdit>(d, u"Text3")->setText(QString(85, u'組'));
    d->Command1_Click();
    QCOMPARE(s.env.dialogs.calls.size(), 1);
    QVERIFY(s.env.dialogs.last()->text.contains(u"ファイル名が長すぎます"_s));
    // Only the (dangling) link is there.
    QCOMPARE(QDir(s.file(u"syoken"_s)).entryList(QDir::System | QDir::Files | QDir::Hidden),
             QStringList{u"A0.txt"_s});
    QVERIFY(d->isVisible());
}

void TestClassSheet::stopAfterConfirmationWritesOnlyScratchAndPointer()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    control<RosterBox>(h, u"Text8")->setText(u"青木"_s);
    // No to the first question. By then the scratch roster has been written, but the pointer has
    // not, since that is made when the dialog opens.
    s.env.dialogs.answers.enqueue(false);
    h->Command4_Click();
    QVERIFY(!h->saveDialog());
    QVERIFY(s.env.folder.exists(u"meibo.txt"_s));
    QVERIFY(!s.env.folder.exists(u"ydata.dtt"_s));

    Formhozon3 *d = s.startSave();
    QVERIFY(d);
    // 戻る in the dialog: the pointer exists by now, but neither a pupil's file nor a marker file
    // has been written.
    QTest::mouseClick(control<QPushButton>(d, u"Command2"), Qt::LeftButton);
    QTRY_VERIFY(!h->saveDialog());
    QCOMPARE(QDir(s.env.folder.path()).entryList(QDir::Files),
             (QStringList{u"meibo.txt"_s, u"ydata.dtt"_s}));
    QVERIFY(QDir(s.file(u"syoken"_s)).entryList(QDir::Files).isEmpty());
    QVERIFY(s.env.clipboard.content.isEmpty());
}

void TestClassSheet::secondSaveOffersTheNameAndKeepsBackup()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    control<TextBox>(h, u"Text4", 0)->setText(u"一回目"_s);
    QVERIFY(s.saveAs(u"3年1組"_s));
    // Kept as bytes, because the backup has to be the first save's class remark file itself and
    // not a text written anew.
    const QByteArray first = s.env.folder.read(u"3年1組main.all"_s);
    control<TextBox>(h, u"Text4", 0)->setText(u"二回目"_s);
    Formhozon3 *d = s.startSave();
    QVERIFY(d);
    QCOMPARE(control<QLineEdit>(d, u"Text3")->text(), u"3年1組"_s);
    d->Command1_Click();
    QCOMPARE(s.env.folder.read(u"3年1組main.al$"_s), first);
    QVERIFY(s.env.folder.read(u"3年1組main.all"_s).contains(sjis(u"二回目"_s)));
}

// The set's files are in code page 932, which has no emoji. The save asks before it writes
// anything; No leaves the dialog open, and Yes saves with a substitute.
void TestClassSheet::charactersOutsideCodePage932AreAskedAbout()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    control<TextBox>(h, u"Text4", 0)->setText(u"花丸😀"_s);
    Formhozon3 *d = s.startSave();
    QVERIFY(d);
    control<QLineEdit>(d, u"Text3")->setText(u"A"_s);
    s.env.dialogs.clear();
    s.env.dialogs.answers.enqueue(false);
    d->Command1_Click();
    QCOMPARE(s.env.dialogs.calls.size(), 1);
    QCOMPARE(s.env.dialogs.last()->kind, test::DialogCall::YesNo);
    QVERIFY(s.env.dialogs.last()->text.contains(u"😀"_s));
    QVERIFY(!s.env.folder.exists(u"syoken/A0.txt"_s));
    QVERIFY(d->isVisible());

    s.env.dialogs.answers.enqueue(true);
    d->Command1_Click();
    // The emoji becomes one question mark, although it takes two UTF-16 units in a QString.
    // Counting by units would give two.
    QCOMPARE(s.env.folder.read(u"syoken/A0.txt"_s), crlf(sjis(u"花丸"_s) + "?"));
}

void TestClassSheet::loadGivesBackTheSheet()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    s.fillClass();
    // Blank lines before and after the text are the hardest case for a round trip: each file gets
    // one CR LF of its own at the end, and loading has to take off that one and no more.
    control<TextBox>(h, u"Text4", 5)->setText(u"\n前に空行、後ろに空行\n\n"_s);
    const QStringList remarks = s.remarks();
    const QString roster = control<RosterBox>(h, u"Text8")->text();
    QVERIFY(s.saveAs(u"3年1組"_s));
    QVERIFY(s.saveAs(u"4年2組"_s));
    s.env.dialogs.defaultAnswer = true;
    // Empties the sheet, so that what is found after the load can only have come from the files,
    // and so that the load has no reason to ask.
    h->mnuKESU_Click();
    control<TextBox>(h, u"Text3")->setText(u"選択中"_s);
    control<QCheckBox>(h, u"Check2")->setChecked(true);

    Rfiles *d = s.openLoad();
    QVERIFY(d);
    QCOMPARE(d->windowTitle(), u"所見ファイルの読み込み"_s);
    QStringList listed;
    for (int i = 0; i < control<QListWidget>(d, u"File1")->count(); ++i)
        listed.append(control<QListWidget>(d, u"File1")->item(i)->text());
    // The set saved last comes first.
    QCOMPARE(listed, (QStringList{u"4年2組.dta"_s, u"3年1組.dta"_s}));
    QVERIFY(s.choose(d, u"3年1組.dta"_s));
    QCOMPARE(control<QLabel>(d, u"Label1")->text(), u"3年1組"_s);
    // Choosing alone changes neither the set on the sheet nor the pointer.
    QVERIFY(h->setOnSheet().isEmpty());
    QCOMPARE(s.env.folder.read(u"ydata.dtt"_s), crlf(sjis(u"4年2組"_s)));
    s.env.dialogs.clear();
    QTest::mouseClick(control<QPushButton>(d, u"Command1"), Qt::LeftButton);
    // The sheet was empty: no question.
    QCOMPARE(s.env.dialogs.calls.size(), 0);
    QCOMPARE(h->setOnSheet(), u"3年1組"_s);
    QCOMPARE(s.env.folder.read(u"ydata.dtt"_s), crlf(sjis(u"3年1組"_s)));
    QCOMPARE(s.remarks(), remarks);
    QCOMPARE(control<RosterBox>(h, u"Text8")->text(), roster);
    QCOMPARE(h->windowTitle(), u"速攻 Kotopal　画面 ③   ファイル名 : 3年1組"_s);
    // The remark being prepared and the date option are the teacher's tools and not part of a set,
    // so a load leaves them alone.
    QCOMPARE(control<TextBox>(h, u"Text3")->text(), u"選択中"_s);
    QVERIFY(control<QCheckBox>(h, u"Check2")->isChecked());
    // After a load no pupil is selected: the button is off, the edit box empty and the header back
    // to its first colour. Otherwise 修正 could write an old text into the new class.
    QVERIFY(!control<QPushButton>(h, u"Command3")->isEnabled());
    QVERIFY(control<TextBox>(h, u"Text6")->text().isEmpty());
    QCOMPARE(h->headerColour(), kNavy);
    QTRY_VERIFY(!h->loadDialog());
    // A text document counts one character more than it shows, for the end of its last paragraph.
    // The last caret position is therefore characterCount() - 1, also in a remark of several
    // lines.
    for (int row = 0; row < kPupilRows; ++row)
        QCOMPARE(control<TextBox>(h, u"Text4", row)->textCursor().position(),
                 control<TextBox>(h, u"Text4", row)->document()->characterCount() - 1);

    // Save again and load again: nothing grows.
    QVERIFY(s.saveAs(u"3年1組"_s));
    d = s.openLoad();
    QVERIFY(s.choose(d, u"3年1組.dta"_s));
    // This time the sheet is not empty, so the load asks and needs a Yes.
    s.env.dialogs.answers.enqueue(true);
    d->Command1_Click();
    QCOMPARE(s.remarks(), remarks);
    QCOMPARE(control<RosterBox>(h, u"Text8")->text(), roster);
}

void TestClassSheet::loadRefusalsAndNo()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    control<TextBox>(h, u"Text4", 0)->setText(u"保存前"_s);
    QVERIFY(s.saveAs(u"A"_s));
    control<TextBox>(h, u"Text4", 0)->setText(u"編集中"_s);
    h->Text4_Click(0);
    QVERIFY(control<QPushButton>(h, u"Command3")->isEnabled());

    Rfiles *d = s.openLoad();
    s.env.dialogs.clear();
    // Without a choice the click only brings a message: the sheet, the selected pupil and the
    // dialog all stay.
    d->Command1_Click();
    QCOMPARE(s.env.dialogs.last()->text, u"読み込むファイルを選んでください"_s);
    QVERIFY(d->isVisible());
    QCOMPARE(control<TextBox>(h, u"Text4", 0)->text(), u"編集中"_s);
    QVERIFY(control<QPushButton>(h, u"Command3")->isEnabled());

    QVERIFY(s.choose(d, u"A.dta"_s));
    s.env.dialogs.answers.enqueue(false);
    d->Command1_Click();
    QCOMPARE(s.env.dialogs.last()->kind, test::DialogCall::YesNo);
    QCOMPARE(
        s.env.dialogs.last()->text,
        u"保存データを読み込むと\r\n\r\n現在編集中のデータは保存していなければ、消失します 。続けますか？"_s);
    QCOMPARE(control<TextBox>(h, u"Text4", 0)->text(), u"編集中"_s);
    // The answer No keeps the remarks, but the selection has been dropped by then: the edit box is
    // empty and 修正 is off. What had been typed there and not written back does not return.
    QVERIFY(!control<QPushButton>(h, u"Command3")->isEnabled());
    QVERIFY(control<TextBox>(h, u"Text6")->text().isEmpty());
    QTRY_VERIFY(!h->loadDialog());

    // Choosing and then 戻る loads nothing and changes neither the set on the sheet nor
    // the pointer.
    QVERIFY(s.saveAs(u"B"_s));
    d = s.openLoad();
    QVERIFY(s.choose(d, u"A.dta"_s));
    d->Command2_Click();
    QCOMPARE(control<TextBox>(h, u"Text4", 0)->text(), u"編集中"_s);
    QCOMPARE(h->setOnSheet(), u"B"_s);
    QCOMPARE(s.env.folder.read(u"ydata.dtt"_s), crlf(sjis(u"B"_s)));
}

void TestClassSheet::loadWithMissingPupilFile()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    for (int row = 0; row < kPupilRows; ++row)
        control<TextBox>(h, u"Text4", row)->setText(u"所見%1"_s.arg(row + 1));
    QVERIFY(s.saveAs(u"A"_s));
    // The files count from 0, so A7 is the one of pupil 8. That is the number the message has to
    // give.
    QVERIFY(QFile::remove(s.file(u"syoken/A7.txt"_s)));
    // Emptied boxes serve two ends: the texts found later must come from the files, and the load
    // asks no question, so the one dialog counted below is the message about the missing file.
    for (int row = 0; row < kPupilRows; ++row)
        control<TextBox>(h, u"Text4", row)->setText(QString());

    Rfiles *d = s.openLoad();
    QVERIFY(s.choose(d, u"A.dta"_s));
    s.env.dialogs.clear();
    d->Command1_Click();
    QCOMPARE(control<TextBox>(h, u"Text4", 6)->text(), u"所見7"_s);
    // The missing pupil gets an empty box, and the next one keeps its own remark. The rest must
    // not move up by one row to fill the gap.
    QVERIFY(control<TextBox>(h, u"Text4", 7)->text().isEmpty());
    QCOMPARE(control<TextBox>(h, u"Text4", 8)->text(), u"所見9"_s);
    QCOMPARE(s.env.dialogs.calls.size(), 1);
    QVERIFY(s.env.dialogs.last()->text.contains(u"8番"_s));
}

void TestClassSheet::loadWhileClassScreenHidden()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    control<TextBox>(h, u"Text4", 3)->setText(u"所見"_s);
    QVERIFY(s.saveAs(u"A"_s));
    control<TextBox>(h, u"Text4", 3)->setText(QString());
    Rfiles *d = s.openLoad();
    QVERIFY(s.choose(d, u"A.dta"_s));
    // Switches to screen ① while the load dialog is still open. The load has to fill the class
    // screen without bringing it back in front.
    s.bench.runSwitch(ScreenId::FrmHiper, SwitchControl::Command2);
    QVERIFY(!h->isVisible());
    d->Command1_Click();
    QCOMPARE(control<TextBox>(h, u"Text4", 3)->text(), u"所見"_s);
    QVERIFY(!h->isVisible());
    QVERIFY(s.bench.form1().isVisible());
}

void TestClassSheet::badMarkerFileLoadsNothing()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    // A marker file without a single byte, where a saved one holds the set's name and CR LF.
    QVERIFY(s.env.folder.write(u"empty.dta"_s, QByteArray()));
    control<TextBox>(h, u"Text4", 0)->setText(u"そのまま"_s);
    Rfiles *d = s.openLoad();
    s.env.dialogs.clear();
    // The message comes with the choice already, since selecting reads the marker file. The choice
    // is then not kept, and that is why the click on Command1 below finds nothing chosen.
    QVERIFY(s.choose(d, u"empty.dta"_s));
    QCOMPARE(s.env.dialogs.calls.size(), 1);
    QVERIFY(s.env.dialogs.last()->text.contains(displayPath(s.file(u"empty.dta"_s))));
    QVERIFY(control<QLabel>(d, u"Label6")->text().isEmpty());
    QVERIFY(s.bench.state().currentSetName.isEmpty());
    QVERIFY(!s.env.folder.exists(u"ydata.dtt"_s));
    d->Command1_Click();
    QCOMPARE(s.env.dialogs.last()->text, u"読み込むファイルを選んでください"_s);
    QCOMPARE(control<TextBox>(h, u"Text4", 0)->text(), u"そのまま"_s);
}

void TestClassSheet::rosterImport_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("expected");
    QTest::newRow("3 lines") << 3 << 3;
    // The class has forty rows, so the forty-first line of the file is dropped and the import
    // still succeeds.
    QTest::newRow("41 lines") << 41 << 40;
    // An empty file is a valid roster of no names: it empties the box instead of being refused.
    QTest::newRow("empty file") << 0 << 0;
}

void TestClassSheet::rosterImport()
{
    QFETCH(int, lines);
    QFETCH(int, expected);
    Sheet s;
    FrmHiper *h = s.hiper;
    QString old;
    // Thirty old names, more than the shortest files bring. If the import only wrote over the
    // first lines, the rest of them would remain.
    for (int i = 1; i <= 30; ++i)
        old += u"旧%1\n"_s.arg(i);
    control<RosterBox>(h, u"Text8")->setText(old);
    control<TextBox>(h, u"Text4", 0)->setText(u"所見"_s);
    QByteArray bytes;
    QString want;
    for (int i = 1; i <= lines; ++i) {
        bytes += sjis(u"児童%1\r\n"_s.arg(i));
        if (i <= 40)
            want += u"児童%1\n"_s.arg(i);
    }
    // Written before the dialog is opened, so that the file is there when the dialog lists its
    // folder.
    QVERIFY(s.env.folder.write(u"roster.txt"_s, bytes));

    h->mnuMEIBO_Click();
    frmFO *d = h->rosterDialog();
    QVERIFY(d);
    QVERIFY(d->isVisible());
    QCOMPARE(d->windowTitle(), u"名簿ファイルの参照　（テキストファイルのみ）"_s);
    QCOMPARE(d->folder(), QDir::cleanPath(s.env.folder.path()));
    // The design's two "*.txt" entries, then the spreadsheet rosters.
    QCOMPARE(control<QComboBox>(d, u"cboFileType")->count(), 3);
    QCOMPARE(control<QComboBox>(d, u"cboFileType")->itemText(1), u"*.txt"_s);
    QCOMPARE(control<QComboBox>(d, u"cboFileType")->itemText(2), u"*.csv;*.tsv;*.xlsx"_s);
    QCOMPARE(d->pattern(), u"*.txt"_s);
    QVERIFY(
        !control<QListWidget>(d, u"filF")->findItems(u"roster.txt"_s, Qt::MatchExactly).isEmpty());
    control<QListWidget>(d, u"filF")
        ->setCurrentItem(
            control<QListWidget>(d, u"filF")->findItems(u"roster.txt"_s, Qt::MatchExactly).first());
    QCOMPARE(control<QLineEdit>(d, u"txtFileName")->text(), u"roster.txt"_s);
    QTest::mouseClick(control<QPushButton>(d, u"cmdOK"), Qt::LeftButton);
    QVERIFY(!d->isVisible());
    QCOMPARE(control<RosterBox>(h, u"Text8")->text(), want);
    QCOMPARE(control<RosterBox>(h, u"Text8")->text().count(u'\n'), expected);
    QCOMPARE(control<TextBox>(h, u"Text4", 0)->text(), u"所見"_s);
    // Saved, the roster is exactly the imported lines, each with CR LF, and CR LF more.
    QVERIFY(s.saveAs(u"A"_s));
    // `want` ends with a line break already, and saving adds another CR LF, so the file ends with
    // two. The remark file of a pupil follows the same rule.
    QCOMPARE(s.env.folder.read(u"syoken/Ameibo.txt"_s), crlf(sjis(toFileText(want))));
}

void TestClassSheet::rosterImportWildcardAndErrors()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    control<RosterBox>(h, u"Text8")->setText(u"元の名簿\n"_s);
    QVERIFY(s.env.folder.write(u"list.csv"_s, "a,b\r\n"));
    QVERIFY(s.env.folder.write(u"names.txt"_s, "x\r\n"));
    h->mnuMEIBO_Click();
    frmFO *d = h->rosterDialog();
    QVERIFY(d);

    // A name with a wildcard is taken as a new filter for the list and not as a file to open, so
    // the dialog stays and the roster is unchanged.
    control<QLineEdit>(d, u"txtFileName")->setText(u"*.csv"_s);
    QTest::keyClick(control<QLineEdit>(d, u"txtFileName"), Qt::Key_Return);
    QCOMPARE(d->pattern(), u"*.csv"_s);
    QCOMPARE(control<QListWidget>(d, u"filF")->count(), 1);
    QCOMPARE(control<QListWidget>(d, u"filF")->item(0)->text(), u"list.csv"_s);
    QVERIFY(d->isVisible());
    // The text is selected after filtering, so that the next name typed replaces it.
    QCOMPARE(control<QLineEdit>(d, u"txtFileName")->selectedText(), u"*.csv"_s);
    QCOMPARE(control<RosterBox>(h, u"Text8")->text(), u"元の名簿\n"_s);

    s.env.dialogs.clear();
    control<QLineEdit>(d, u"txtFileName")->setText(u"nosuch.txt"_s);
    d->cmdOK_Click();
    QCOMPARE(s.env.dialogs.last()->text, u"指定されたファイルが見つかりません"_s);
    QCOMPARE(s.env.dialogs.last()->icon, MessageIcon::Warning);
    QVERIFY(d->isVisible());
    // An empty name is answered like the name of a file that does not exist, and the dialog
    // remains open.
    control<QLineEdit>(d, u"txtFileName")->clear();
    d->cmdOK_Click();
    QCOMPARE(s.env.dialogs.last()->text, u"指定されたファイルが見つかりません"_s);
    QCOMPARE(control<RosterBox>(h, u"Text8")->text(), u"元の名簿\n"_s);

    QTest::keyClick(d, Qt::Key_Escape);
    QVERIFY(!d->isVisible());
    QCOMPARE(control<RosterBox>(h, u"Text8")->text(), u"元の名簿\n"_s);

    // The drives are the file system's roots and volumes.
    QVERIFY(frmFO::driveRoots().contains(QDir::cleanPath(QDir::rootPath())));
    QVERIFY(control<QComboBox>(d, u"drvF")->count() >= 1);

    // A drive that does not answer: Retry asks again, Cancel keeps the folder.
    const QString folder = d->folder();
    const int before = control<QComboBox>(d, u"drvF")->currentIndex();
    // A folder that was never made stands in for a drive without a disk, since a real one cannot
    // be counted on where the test runs.
    control<QComboBox>(d, u"drvF")->addItem(s.file(u"gone"_s));
    s.env.dialogs.clear();
    // The first answer is Retry and the second Cancel. Two recorded calls therefore prove that
    // Retry really looked again and did not simply give up.
    s.env.dialogs.answers.enqueue(true);
    s.env.dialogs.answers.enqueue(false);
    d->drvF_Change(control<QComboBox>(d, u"drvF")->count() - 1);
    QCOMPARE(s.env.dialogs.calls.size(), 2);
    QCOMPARE(s.env.dialogs.last()->kind, test::DialogCall::RetryCancel);
    QCOMPARE(s.env.dialogs.last()->text, u"ディスクの準備ができていません"_s);
    QCOMPARE(d->folder(), folder);
    // The drive box returns to its old entry. Otherwise it would show a drive whose folders are
    // not the ones listed below it.
    QCOMPARE(control<QComboBox>(d, u"drvF")->currentIndex(), before);
}

void TestClassSheet::rosterImportKeepsFolderAndName()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    QVERIFY(s.env.folder.write(u"rosters/class.txt"_s, QString(u"青木\r\n"_s).toUtf8()));
    h->mnuMEIBO_Click();
    frmFO *d = h->rosterDialog();
    d->dirF_Change(s.file(u"rosters"_s));
    // The folder's whole path in the tooltip; on the label, shortened in the middle where it
    // is longer than the label.
    QLabel *dirName = control<QLabel>(d, u"lblDirName");
    const QString shown = dirName->text();
    QCOMPARE(dirName->toolTip(), displayPath(s.file(u"rosters"_s)));
    // 0x2026 is the ellipsis character. A path that fits is shown whole; a longer one loses its
    // middle, so that the last folder, the one that matters most, stays readable.
    QVERIFY(shown == dirName->toolTip() || shown.contains(QChar(0x2026)));
    QVERIFY(QFontMetrics(dirName->font()).horizontalAdvance(shown) <= dirName->width());
    QVERIFY(shown.endsWith(u"rosters"_s));
    d->filF_DblClick(0);
    QVERIFY(!d->isVisible());
    QCOMPARE(control<RosterBox>(h, u"Text8")->text(), u"青木\n"_s);

    h->mnuMEIBO_Click();
    // The same dialog is shown again and not a new one, which is how the folder and the file name
    // survive from one import to the next.
    QCOMPARE(h->rosterDialog(), d);
    QCOMPARE(d->folder(), QDir::cleanPath(s.file(u"rosters"_s)));
    QCOMPARE(control<QLineEdit>(d, u"txtFileName")->text(), u"class.txt"_s);
    d->cmdCancel_Click();
}

void TestClassSheet::rosterImportRefusesWhatIsNoRoster()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    control<RosterBox>(h, u"Text8")->setText(u"元の名簿\n"_s);
    // Opening a pipe that nobody writes to can wait for ever, so the import has to tell from the
    // kind of file that this is no roster, before it tries to read.
    KOTOPAL_MAKE_FIFO(s.file(u"pipe.txt"_s));
    // The length is given because the bytes contain zeros. Without it the array would end at the
    // first of them and the file would be shorter than intended.
    QVERIFY(s.env.folder.write(u"picture.txt"_s, QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)));
    QVERIFY(s.env.folder.write(u"big.txt"_s, QByteArray(300 * 1024, 'a')));
    QStringEncoder euc("EUC-JP");
    QVERIFY(s.env.folder.write(u"euc.txt"_s, QByteArray(euc(u"谷 花子\r\n名取 健太\r\n"_s))));
    h->mnuMEIBO_Click();
    frmFO *d = h->rosterDialog();
    QVERIFY(d);
    // Three files with fitting names that are no rosters: one is not a regular file, one is not
    // text, one is far too long. Each message has to give the file's path and say that the roster
    // is unchanged.
    for (const QString &name : {u"pipe.txt"_s, u"picture.txt"_s, u"big.txt"_s}) {
        s.env.dialogs.clear();
        control<QLineEdit>(d, u"txtFileName")->setText(name);
        d->cmdOK_Click();
        QCOMPARE(s.env.dialogs.calls.size(), 1);
        const QString msg = s.env.dialogs.last()->text;
        QVERIFY2(msg.contains(s.file(name)) && msg.contains(u"クラス名簿は変わっていません"_s),
                 qPrintable(msg));
        QVERIFY(d->isVisible());
        QCOMPARE(control<RosterBox>(h, u"Text8")->text(), u"元の名簿\n"_s);
    }
    // An EUC-JP roster (from another system) is read as such.
    control<QLineEdit>(d, u"txtFileName")->setText(u"euc.txt"_s);
    d->cmdOK_Click();
    QVERIFY(!d->isVisible());
    QCOMPARE(control<RosterBox>(h, u"Text8")->text(), u"谷 花子\n名取 健太\n"_s);
}

// There are two ways to clear: mnuKESU2 leaves the roster, mnuKESU empties it too. Neither touches
// the files, the pointer or the remark on the other screens' boxes that the test looks at.
void TestClassSheet::newAndClear()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    s.fillClass();
    control<TextBox>(h, u"Text4", 4)->setText(u"x"_s);
    h->Text4_Click(4);
    control<TextBox>(h, u"Text6")->setText(u"編集中"_s);
    control<TextBox>(h, u"Text3")->setText(u"選択"_s);
    control<TextBox>(&s.bench.form1(), u"Text3")->setText(u"①の文"_s);
    // One more line break at the end of the roster: clearing the rest must keep the box exactly,
    // down to its trailing empty line.
    const QString roster = control<RosterBox>(h, u"Text8")->text() + u"\n"_s;
    control<RosterBox>(h, u"Text8")->setText(roster);
    QVERIFY(s.saveAs(u"A"_s));
    control<QCheckBox>(h, u"Check1", 1)->setChecked(true);

    s.env.dialogs.clear();
    h->mnuKESU2_Click();
    QCOMPARE(s.env.dialogs.last()->title, u"（（　クラス名簿以外のデータの消去　））"_s);
    QCOMPARE(s.env.dialogs.last()->text,
             u"現在表示されている、「クラス名簿以外のデータ」を消去します。いいですか？"_s);
    QCOMPARE(s.env.dialogs.last()->icon, MessageIcon::Question);
    for (int row = 0; row < kPupilRows; ++row)
        QVERIFY(control<TextBox>(h, u"Text4", row)->text().isEmpty());
    QVERIFY(control<TextBox>(h, u"Text6")->text().isEmpty());
    QVERIFY(control<TextBox>(h, u"Text3")->text().isEmpty());
    QCOMPARE(control<RosterBox>(h, u"Text8")->text(), roster);
    QCOMPARE(h->windowTitle(), u"Kotopal　画面 ③  2009年 3月 5日"_s);
    // Clearing removes texts and not the state of the controls: the pupil stays selected, with the
    // highlight and 修正 on, and the check stays set.
    QVERIFY(control<QPushButton>(h, u"Command3")->isEnabled());
    QVERIFY(control<QCheckBox>(h, u"Check1", 1)->isChecked());
    QCOMPARE(h->remarkBackground(4), kSelected);
    QCOMPARE(control<TextBox>(&s.bench.form1(), u"Text3")->text(), u"①の文"_s);

    h->mnuKESU_Click();
    QCOMPARE(s.env.dialogs.last()->title, u"（（　新規作成　））"_s);
    QCOMPARE(
        s.env.dialogs.last()->text,
        u"新規作成します。\r\n\r\n表示されているデータがある場合は、消去します。いいですか？"_s);
    QVERIFY(control<RosterBox>(h, u"Text8")->text().isEmpty());
    // Files are left alone; no set is on the sheet now, so the next save-all offers none.
    QVERIFY(s.env.folder.exists(u"A.dta"_s));
    // The pointer still names A, and yet the dialog below offers no name. The offer follows the
    // set on the sheet, not the last save.
    QCOMPARE(s.env.folder.read(u"ydata.dtt"_s), crlf(sjis(u"A"_s)));
    control<TextBox>(h, u"Text4", 0)->setText(u"新しい"_s);
    Formhozon3 *d = s.startSave();
    QVERIFY(control<QLineEdit>(d, u"Text3")->text().isEmpty());
    d->Command2_Click();
}

void TestClassSheet::newAndClearNo()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    s.fillClass();
    control<TextBox>(h, u"Text3")->setText(u"選択"_s);
    QVERIFY(s.saveAs(u"A"_s));
    const QString title = h->windowTitle();
    const QStringList remarks = s.remarks();
    const QString roster = control<RosterBox>(h, u"Text8")->text();
    s.env.dialogs.defaultAnswer = false;
    // Goes through the menu entries themselves, so that their connection to the handlers is
    // covered as well.
    control<QAction>(h, u"mnuKESU")->trigger();
    control<QAction>(h, u"mnuKESU2")->trigger();
    QCOMPARE(s.env.dialogs.calls.size(), 2 + 1 /* the save's confirmation */ + 1 /* done */);
    QCOMPARE(s.remarks(), remarks);
    QCOMPARE(control<RosterBox>(h, u"Text8")->text(), roster);
    QCOMPARE(control<TextBox>(h, u"Text3")->text(), u"選択"_s);
    QCOMPARE(h->windowTitle(), title);
}

// Whether there are unsaved changes is found by comparing the sheet with its last saved or loaded
// content, not by remembering that a key was pressed. unsavedChangesChanged comes when the answer
// changes, sheetEdited with the edits themselves.
void TestClassSheet::unsavedChangesFollowTheSheet()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    QSignalSpy flips(h, &FrmHiper::unsavedChangesChanged);
    QSignalSpy edits(h, &FrmHiper::sheetEdited);
    QVERIFY(!h->hasUnsavedChanges());

    // Typing, and typing back what was there, in a pupil box.
    control<TextBox>(h, u"Text4", 7)->setFocus();
    QTest::keyClicks(control<TextBox>(h, u"Text4", 7), u"ab"_s);
    QVERIFY(h->hasUnsavedChanges());
    QCOMPARE(flips.size(), 1);
    QCOMPARE(flips.at(0).at(0).toBool(), true);
    // Two keys make two edits, but only the first changes the saved state, so the other signal
    // came once.
    QCOMPARE(edits.size(), 2);
    QTest::keyClick(control<TextBox>(h, u"Text4", 7), Qt::Key_Backspace);
    QTest::keyClick(control<TextBox>(h, u"Text4", 7), Qt::Key_Backspace);
    // Both letters are deleted again, so the content is the saved one and the state goes back
    // without a save.
    QVERIFY(!h->hasUnsavedChanges());
    QCOMPARE(flips.size(), 2);

    // An individual copy changes the sheet; a save-all makes it saved.
    control<TextBox>(h, u"Text3")->setText(u"よく頑張りました。"_s);
    control<QCheckBox>(h, u"Check1", 3)->setChecked(true);
    h->Command1_Click();
    QVERIFY(h->hasUnsavedChanges());
    QVERIFY(s.saveAs(u"A"_s));
    QVERIFY(!h->hasUnsavedChanges());
    QCOMPARE(h->setOnSheet(), u"A"_s);

    // The roster counts too; a load gives the saved state back.
    control<RosterBox>(h, u"Text8")->setText(u"青木\n"_s);
    QVERIFY(h->hasUnsavedChanges());
    Rfiles *d = s.openLoad();
    QVERIFY(s.choose(d, u"A.dta"_s));
    s.env.dialogs.answers.enqueue(true);
    d->Command1_Click();
    QVERIFY(!h->hasUnsavedChanges());
    QVERIFY(control<RosterBox>(h, u"Text8")->text().isEmpty());

    // Clearing all but the roster: the cleared remarks lose nothing, a roster typed since
    // the load is still unsaved, and no set is on the sheet any more.
    control<RosterBox>(h, u"Text8")->setText(u"井上\n"_s);
    s.env.dialogs.defaultAnswer = true;
    h->mnuKESU2_Click();
    // The remarks were cleared on purpose and are not missed, but the roster line typed since the
    // load is in no file. Emptying the roster below therefore ends the unsaved state.
    QVERIFY(h->hasUnsavedChanges());
    QVERIFY(h->setOnSheet().isEmpty());
    control<RosterBox>(h, u"Text8")->setText(QString());
    QVERIFY(!h->hasUnsavedChanges());

    // New: an empty sheet, nothing to save.
    control<TextBox>(h, u"Text4", 0)->setText(u"x"_s);
    QVERIFY(h->hasUnsavedChanges());
    h->mnuKESU_Click();
    QVERIFY(!h->hasUnsavedChanges());
    QVERIFY(h->setOnSheet().isEmpty());
}

void TestClassSheet::restoredSheetIsUnsaved()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    SheetContent kept{QStringList(kPupilRows, QString()), u"青木\r\n井上\r\n"_s};
    kept.remarks[0] = u"一行目\r\n二行目"_s;
    kept.remarks[39] = u"最後"_s;
    // Puts back a sheet kept from earlier work. It fills the boxes and the title as a load does,
    // but the content counts as not saved, since it may be newer than the files of that set.
    h->restoreSheet(u"3年1組"_s, kept);
    QCOMPARE(control<TextBox>(h, u"Text4", 0)->text(), u"一行目\n二行目"_s);
    QCOMPARE(control<TextBox>(h, u"Text4", 39)->text(), u"最後"_s);
    QCOMPARE(control<RosterBox>(h, u"Text8")->text(), u"青木\n井上\n"_s);
    // sheetContent() gives the texts in the form of the files again, with CR LF, although the
    // boxes hold LF. What is kept and what is restored thus stay the same over any number of
    // rounds.
    QCOMPARE(h->sheetContent().remarks, kept.remarks);
    QCOMPARE(h->sheetContent().roster, kept.roster);
    QCOMPARE(h->setOnSheet(), u"3年1組"_s);
    QCOMPARE(h->windowTitle(), u"速攻 Kotopal　画面 ③   ファイル名 : 3年1組"_s);
    QVERIFY(h->hasUnsavedChanges());
}

// Walks through one day's use and takes a picture of each window on the way. The pictures are
// compared with nothing; the checks only make sure that the steps before them worked.
void TestClassSheet::screenshots()
{
    Sheet s;
    FrmHiper *h = s.hiper;
    test::saveScreenshot(h, u"frmhiper_empty"_s);

    s.fillClass();
    Formhozon3 *save = s.startSave();
    QVERIFY(save);
    control<QLineEdit>(save, u"Text3")->setText(u"3年1組"_s);
    test::saveScreenshot(save, u"formhozon3"_s);
    save->Command1_Click();

    Rfiles *load = s.openLoad();
    QVERIFY(s.choose(load, u"3年1組.dta"_s));
    test::saveScreenshot(load, u"rfiles"_s);
    load->Command1_Click();

    // A day's work: a remark ready to copy, two pupils checked, one pupil being read.
    control<TextBox>(h, u"Text3")
        ->setText(u"友達の話を最後まで聞き、自分の考えと比べながら話し合うことができました。"_s);
    control<QCheckBox>(h, u"Check2")->setChecked(true);
    control<QCheckBox>(h, u"Check1", 5)->setChecked(true);
    control<QCheckBox>(h, u"Check1", 12)->setChecked(true);
    h->Text4_Click(2);
    test::saveScreenshot(h, u"frmhiper_class40"_s);

    QVERIFY(s.env.folder.write(u"名簿.txt"_s, sjis(u"青木\r\n"_s)));
    h->mnuMEIBO_Click();
    h->rosterDialog()->setPattern(u"*.txt"_s);
    // There are two .txt files by now, the scratch roster meibo.txt from the save and the one
    // written above, so an entry 1, the second in the list, exists.
    h->rosterDialog()->filF_Click(1);
    test::saveScreenshot(h->rosterDialog(), u"frmfo"_s);
    h->rosterDialog()->cmdCancel_Click();
}

// Makes the application object with widgets that all these tests need, and then runs the tests one
// after another.
QTEST_MAIN(TestClassSheet)
#include "tst_classsheet.moc"
