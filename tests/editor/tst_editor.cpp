// The text editor window, its pickers and its printing, driven as a user would: menus, keys,
// drops, the questions it asks, the files it leaves on disk.
#include "editor/EditorDialogs.h"
#include "editor/EditorEntry.h"
#include "editor/WndMain.h"
#include "editor/allsyoken.h"
#include "editor/vbs9907.h"
#include "platform/core/Cp932.h"
#include "platform/core/TextFile.h"
#include "tests/support/Doubles.h"
#include "tests/editor/EditorRig.h"
#include "tests/support/Screenshots.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace kotopal;

using namespace kotopal::test;

// Drives the editor window and its two file pickers through menu triggers, key presses and drops,
// then compares the text, the caption, the questions asked and the bytes on disk with what is
// expected. Window tests build an Editor, while picker tests build a TestEnv and open windows
// through the entry points. Scripted answers must be queued before the action that asks for them.
// A slot ending in _data supplies the rows for the slot of the same name, which runs once per row
// on fresh objects. Loads and saves are caught halfway by a timer set before the call.
class TestEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();

    void windowSetup();
    void codePageMenu();
    void editMenuStates_data();
    void editMenuStates();
    void contextMenuIsTheEditMenu();
    void deselectLeavesCaretAtStart();
    void clipboardKeysUseTheProgramsClipboard();
    void failedCutKeepsTheText();
    void dropOfTwoFilesOpensTheFirst();
    void dropOfTextGoesToTheSelectionAndUndoes();
    void dropOfOtherDataIsRefused();
    void captions_data();
    void captions();
    void wordWrapAndFont();
    void unsavedChangesQuestion_data();
    void unsavedChangesQuestion();
    void dismissedDialogsChangeNothing();

    void roundTrips_data();
    void roundTrips();
    void longLinesSavedWhole_data();
    void longLinesSavedWhole();
    void invalidBytesShowAsSubstitutes();
    void loadProgressAndCancel_data();
    void loadProgressAndCancel();
    void escBeforeALoadHasNoEffect();
    void tooLargeAndMissingFiles();
    void failedSaveLeavesEverything_data();
    void failedSaveLeavesEverything();
    void cancelledSaveLeavesTheOldFile();
    void unmappableCharactersAreAskedAbout();
    void emptyTextSavesZeroBytes();
    void closeDuringALoadWaitsForIt();

    void printing_data();
    void printing();
    void dismissedPrintDialogPrintsNothing();

    void classRemarkPicker();
    void pickerMessagesAndSecondOpening();
    void pickerShowsTheChosenFileInTheOpenEditor_data();
    void pickerShowsTheChosenFileInTheOpenEditor();
    void savedRemarkPicker();
};

// QtTest runs this after each test function and after each data row, also when a failed check left
// the function early. A window that survived would still be found by openPicker and
// openEditorWindow in the next test.
void TestEditor::cleanup()
{
    closeEditorWindows();
    // A deleteLater call normally waits until control returns to the event loop. Sending the
    // deferred deletions here completes them now, so such a widget does not linger among the top
    // level widgets of the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestEditor::windowSetup()
{
    Editor e;
    QCOMPARE(e.w->windowTitle(), u"全員分所見"_s);
    QVERIFY(e.w->text().isEmpty());
    QVERIFY(e.w->mnuFormatMargin->isChecked());
    QCOMPARE(e.w->rtfEdit->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QVERIFY(!e.w->mnuProgress->isVisible());
    // The menu bar holds the three command menus and the hidden progress item, in order.
    QStringList bar;
    // actions() lists hidden actions too, which is why the invisible progress item still appears
    // as the last entry of the list.
    for (QAction *a : e.w->menuBar()->actions())
        bar.append(a->text());
    QCOMPARE(bar, (QStringList{u"ファイル(&F)"_s, u"編集(&E)"_s, u"書式(&E)"_s, u"..."_s}));
    QStringList file;
    // Separators are written as "-", so a single list comparison checks captions, order and
    // grouping together.
    for (QAction *a : e.w->mnuFile->actions())
        file.append(a->isSeparator() ? u"-"_s : a->text());
    QCOMPARE(file, (QStringList{u"新規(&N)"_s, u"開く(&O)..."_s, u"-"_s, u"上書き保存(&S)"_s,
                                u"名前を付けて保存(&A)..."_s, u"-"_s, u"印刷(&P)..."_s, u"-"_s,
                                u"コードページ(&C)"_s, u"-"_s, u"終了(&X)"_s}));
    QStringList edit;
    // An item without a shortcut gives its caption and a trailing space, as the last entry
    // expected below shows. toString() uses the portable form by default, so the key names do not
    // change with the language of the system.
    for (QAction *a : e.w->mnuEdit->actions())
        edit.append(a->isSeparator() ? u"-"_s : a->text() + u' ' + a->shortcut().toString());
    QCOMPARE(edit, (QStringList{u"元に戻す(&U) Ctrl+Z"_s, u"-"_s, u"切り取り(&T) Ctrl+X"_s,
                                u"コピー(&C) Ctrl+C"_s, u"-"_s, u"貼り付け(&P) Ctrl+V"_s, u"-"_s,
                                u"削除(&D) Del"_s, u"-"_s, u"全て選択(&A) Ctrl+A"_s,
                                u"選択解除(&I) "_s}));
    QCOMPARE(e.w->mnuFileNew->shortcut(), QKeySequence(u"Ctrl+N"_s));
    QCOMPARE(e.w->mnuFileOpen->shortcut(), QKeySequence(u"Ctrl+O"_s));
    QCOMPARE(e.w->mnuFileSave->shortcut(), QKeySequence(u"Ctrl+S"_s));
    QCOMPARE(e.w->mnuFilePrint->shortcut(), QKeySequence(u"Ctrl+P"_s));
}

void TestEditor::codePageMenu()
{
    Editor e;
    QStringList captions;
    for (QAction *a : e.w->mnuFileCodePageItem)
        captions.append(a->text());
    QCOMPARE(captions, (QStringList{u"自動判別(日本語)，Shift-JISで書き込み"_s, u"Shift-JIS"_s,
                                    u"JIS"_s, u"EUC"_s, u"Unicode"_s, u"Unicode (Big-Endian)"_s,
                                    u"UTF-8"_s, u"UTF-7"_s}));
    // The menu holds as many actions as the array, so there is no separator or extra entry among
    // the code pages.
    QCOMPARE(e.w->mnuFileCodePage->actions().size(), 8);
    QCOMPARE(checkedCodePages(*e.w), QStringList{u"自動判別(日本語)，Shift-JISで書き込み"_s});
    QCOMPARE(e.w->CurrentCodePage(), 50932);

    // Index 6 is UTF-8 in the caption list above, and choosing it must move the single check mark
    // as well as the current code page to 65001.
    e.w->mnuFileCodePageItem[6]->trigger();
    QCOMPARE(checkedCodePages(*e.w), QStringList{u"UTF-8"_s});
    QCOMPARE(e.w->CurrentCodePage(), 65001);

    // The mark stays on UTF-8 through a load and a save, which rebuild the menu bar.
    const QString path = e.file(u"u8.txt"_s, utf8Bom(u"所見\r\n"_s));
    QVERIFY(e.w->OpenTextFile(path, false));
    QCOMPARE(checkedCodePages(*e.w), QStringList{u"UTF-8"_s});
    QVERIFY(e.w->SaveTextFile(path, false));
    QCOMPARE(checkedCodePages(*e.w), QStringList{u"UTF-8"_s});
    QCOMPARE(e.w->CurrentCodePage(), 65001);
}

// Positions count UTF-16 units between characters: in the five-character row, 1 to 3 selects the
// second and third characters. Delete is expected with a selection or with a character after the
// caret, so a caret at 3 in a three-character text disables it and a caret at 2 enables it. Select
// all is off when there is no text or when the whole text is selected already.
void TestEditor::editMenuStates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("clipboard");
    // cut/copy/deselect, select all, delete, paste
    QTest::addColumn<bool>("selectionItems");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<bool>("del");
    QTest::addColumn<bool>("paste");

    QTest::newRow("no text, empty clipboard") << QString() << 0 << 0 << QString() << false << false << false << false;
    QTest::newRow("no text, text on clipboard") << QString() << 0 << 0 << u"例"_s << false << false << false << true;
    QTest::newRow("caret at the end") << u"あいう"_s << 3 << 3 << QString() << false << true << false << false;
    QTest::newRow("caret before the end") << u"あいう"_s << 2 << 2 << QString() << false << true << true << false;
    QTest::newRow("part selected") << u"あいうえお"_s << 1 << 3 << QString() << true << true << true << false;
    QTest::newRow("all selected") << u"あいう"_s << 0 << 3 << u"x"_s << true << false << true << true;
}

void TestEditor::editMenuStates()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, clipboard);
    Editor e;
    // The clipboard double must hold its content before the menu opens, because the paste item is
    // judged at that moment.
    e.env.clipboard.content = clipboard;
    e.w->InsertText(text, false);
    e.w->SetSelection(start, end);

    // Opening the menu brings its items up to date.
    e.w->mnuEdit->popup(e.w->mapToGlobal(QPoint(10, 10)));
    // Showing a popup may need a turn of the event loop, so this waits for it instead of testing
    // once. The menu stays open while the item states are read.
    QTRY_VERIFY(e.w->mnuEdit->isVisible());
    QTEST(e.w->mnuEditCut->isEnabled(), "selectionItems");
    QTEST(e.w->mnuEditCopy->isEnabled(), "selectionItems");
    QTEST(e.w->mnuEditDisselect->isEnabled(), "selectionItems");
    QTEST(e.w->mnuEditSelectAll->isEnabled(), "selectAll");
    QTEST(e.w->mnuEditDelete->isEnabled(), "del");
    QTEST(e.w->mnuEditPaste->isEnabled(), "paste");
    QVERIFY(!e.w->mnuEditUndo->isEnabled()); // text put in by the program is not undoable
    e.w->mnuEdit->hide();
}

void TestEditor::contextMenuIsTheEditMenu()
{
    Editor e;
    QTest::keyClicks(e.w->rtfEdit, u"abc"_s);
    // Text has been typed, yet undo is still disabled because no menu has been opened. This makes
    // the later check meaningful: only the opening of the context menu can have enabled the item.
    QVERIFY(!e.w->mnuEditUndo->isEnabled());
    QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(5, 5), e.w->rtfEdit->mapToGlobal(QPoint(5, 5)));
    // A scroll area receives its context menu events through its viewport, so the event is sent
    // there and not to the text area itself.
    QCoreApplication::sendEvent(e.w->rtfEdit->viewport(), &ev);
    QTRY_VERIFY(e.w->mnuEdit->isVisible());
    // Brought up to date before it showed: typed text can be undone, the caret is at the end.
    QVERIFY(e.w->mnuEditUndo->isEnabled());
    QVERIFY(!e.w->mnuEditDelete->isEnabled());
    e.w->mnuEdit->hide();
}

// Covers three menu commands by their effect on the selection: deselecting 5 to 12 leaves the
// caret at 5, select all spans the 16 characters, and delete with the caret at 3 removes the "3"
// that follows it.
void TestEditor::deselectLeavesCaretAtStart()
{
    Editor e;
    e.w->InsertText(u"0123456789abcdef"_s, false);
    e.w->SetSelection(5, 12);
    // Triggering a disabled action does nothing in Qt, and the enabled states follow the selection
    // only when the menu opens. The menu is therefore opened again after each change of selection,
    // before the next trigger.
    openEditMenu(*e.w);
    e.w->mnuEditDisselect->trigger();
    QCOMPARE(e.w->GetSelection(), qMakePair(5, 5));
    openEditMenu(*e.w);
    e.w->mnuEditSelectAll->trigger();
    QCOMPARE(e.w->GetSelection(), qMakePair(0, 16));
    e.w->SetSelection(3, 3);
    openEditMenu(*e.w);
    e.w->mnuEditDelete->trigger();
    QCOMPARE(e.w->text(), u"012456789abcdef"_s);
}

// Checks that the shortcuts go to the clipboard double and that line ends are handled on the way.
// Selection 2 to 5 covers the third character, the line break and the first character of the
// second line, so the cut joins the two lines. The pasted CR LF becomes one line break in the
// text.
void TestEditor::clipboardKeysUseTheProgramsClipboard()
{
    Editor e;
    e.w->InsertText(u"一行目\n二行目"_s, false);
    e.w->SetSelection(2, 5);
    QTest::keyClick(e.w->rtfEdit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(e.env.clipboard.content, u"目\n二"_s);
    QTest::keyClick(e.w->rtfEdit, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(e.w->text(), u"一行行目"_s);
    e.env.clipboard.content = u"貼\r\n付"_s;
    QTest::keyClick(e.w->rtfEdit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(e.w->text(), u"一行貼\n付行目"_s);
    // The keys work whatever the Edit menu showed when it was last opened.
    openEditMenu(*e.w);
    QVERIFY(!e.w->mnuEditCut->isEnabled());
    // The selection is made after the menu was opened, so the cut item is still disabled from
    // then. Ctrl+X has to work all the same, and one undo has to bring back just this cut, leaving
    // the earlier paste in place.
    e.w->SetSelection(0, 1);
    QTest::keyClick(e.w->rtfEdit, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(e.env.clipboard.content, u"一"_s);
    QTest::keyClick(e.w->rtfEdit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e.w->text(), u"一行貼\n付行目"_s);
}

// A cut must not remove the selection until the copy has succeeded; otherwise a refused clipboard
// would lose the user's text.
void TestEditor::failedCutKeepsTheText()
{
    Editor e;
    e.w->InsertText(u"大切な所見"_s, false);
    e.w->SetSelection(0, 3);
    e.env.clipboard.failNextSet = true;
    openEditMenu(*e.w);
    e.w->mnuEditCut->trigger();
    QCOMPARE(e.w->text(), u"大切な所見"_s);
    // last() is checked before it is dereferenced below, so a missing message is reported as a
    // failed check and not as a crash.
    QVERIFY(e.env.dialogs.last());
    QCOMPARE(e.env.dialogs.last()->text, u"クリップボードにコピーできませんでした。"_s);
}

void TestEditor::dropOfTwoFilesOpensTheFirst()
{
    Editor e;
    const QString first = e.file(u"first.txt"_s, test::sjis(u"一つ目のファイル\r\n"_s));
    const QString second = e.file(u"second.txt"_s, test::sjis(u"二つ目\r\n"_s));
    // The code page is fixed before the drop so that the short fixture is read as Shift-JIS
    // without depending on automatic detection.
    e.w->SetCodePage(932);
    // filesData returns a bare pointer and the drag events take no ownership of it, so the test
    // keeps the data alive across both events and frees it afterwards.
    std::unique_ptr<QMimeData> data(filesData({first, second}));
    QVERIFY(dragAndDrop(e.w->rtfEdit->viewport(), data.get()));
    QCOMPARE(e.w->text(), u"一つ目のファイル\n"_s);
    QCOMPARE(e.w->CurrentPath(), first);
    QCOMPARE(e.w->windowTitle(), u"first.txt - VozaDodu"_s);
    // Dropped on the window's frame (here: the menu bar side of the window) as well.
    QVERIFY(dragAndDrop(e.w, data.get()));
    QCOMPARE(e.w->CurrentPath(), first);
    // Dropping the first file again leaves path and text as they were. Dropping only the second
    // file shows by a visible change that the window itself, and not just the text area, opens
    // what it is given.
    std::unique_ptr<QMimeData> other(filesData({second}));
    QVERIFY(dragAndDrop(e.w, other.get()));
    QCOMPARE(e.w->text(), u"二つ目\n"_s);
}

// The dropped data offers both plain text and HTML with different wording, so the result shows
// which one was used: "cd" at 2 to 4 is replaced by the plain text. A single undo must restore
// both the removed and the inserted part.
void TestEditor::dropOfTextGoesToTheSelectionAndUndoes()
{
    Editor e;
    e.w->InsertText(u"abcdef"_s, false);
    e.w->SetSelection(2, 4);
    QMimeData data;
    data.setText(u"所見"_s);
    data.setHtml(u"<b>太字の所見</b>"_s);
    QVERIFY(dragAndDrop(e.w->rtfEdit->viewport(), &data));
    QCOMPARE(e.w->text(), u"ab所見ef"_s);
    QVERIFY(e.w->isModified());
    QTest::keyClick(e.w->rtfEdit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e.w->text(), u"abcdef"_s);
}

// dragAndDrop returns false as soon as the drag enter event is refused, so a refusal there means
// that no drop event is sent at all. Both the text area and the window are tried with the image.
void TestEditor::dropOfOtherDataIsRefused()
{
    Editor e;
    e.w->InsertText(u"abc"_s, false);
    QMimeData image;
    image.setData(u"image/png"_s, QByteArray("\x89PNG"));
    QVERIFY(!dragAndDrop(e.w->rtfEdit->viewport(), &image));
    QVERIFY(!dragAndDrop(e.w, &image));
    // A source that only lets its data be moved away gets no drop either.
    QMimeData text;
    text.setText(u"x"_s);
    // The default of dragAndDrop offers copy and move; here copy is missing, and that alone must
    // be enough to refuse text that would otherwise be accepted.
    QVERIFY(!dragAndDrop(e.w->rtfEdit->viewport(), &text, Qt::MoveAction));
    QCOMPARE(e.w->text(), u"abc"_s);
}

void TestEditor::captions_data()
{
    QTest::addColumn<QString>("name"); // file opened, relative to the current folder
    QTest::addColumn<QString>("caption");
    QTest::newRow("untitled") << QString() << u"全員分所見"_s;
    QTest::newRow("no folder in the path") << u"memo.txt"_s << u"memo.txt - VozaDodu"_s;
    QTest::newRow("in a folder") << u"syoken/1組main.txt"_s << u"1組main.txt - VozaDodu"_s;
}

void TestEditor::captions()
{
    QFETCH(QString, name);
    Editor e;
    const QString before = QDir::currentPath();
    // A relative name is resolved against the current folder of the process, so that folder has to
    // be the one that holds the fixture while the file is opened.
    QDir::setCurrent(e.env.folder.path());
    if (!name.isEmpty()) {
        e.file(name, test::sjis(u"所見\r\n"_s));
        QVERIFY(e.w->OpenTextFile(name, false));
    }
    QDir::setCurrent(before);
    QTEST(e.w->windowTitle(), "caption");
    // The path is kept exactly as it was passed in: a relative name stays relative, and the
    // untitled document has an empty path. Only the caption is cut down to the file name.
    QCOMPARE(e.w->CurrentPath(), name);
}

void TestEditor::wordWrapAndFont()
{
    Editor e;
    e.w->mnuFormatMargin->trigger();
    QVERIFY(!e.w->mnuFormatMargin->isChecked());
    QCOMPARE(e.w->rtfEdit->lineWrapMode(), QPlainTextEdit::NoWrap);
    e.w->mnuFormatMargin->trigger();
    QVERIFY(e.w->mnuFormatMargin->isChecked());
    QCOMPARE(e.w->rtfEdit->lineWrapMode(), QPlainTextEdit::WidgetWidth);

    const QFont before = e.w->rtfEdit->font();
    QCOMPARE(before.pointSizeF(), 9.75);
    // The scripted font is still an empty optional at this point, which is how the dialog double
    // reports that the user gave up.
    e.w->mnuFormatFont->trigger(); // dismissed
    QCOMPARE(e.dialogs.fontDialogs, 1);
    // The dialog is offered the family that the system resolved the font to, which can differ from
    // the name requested; hence the comparison goes through QFontInfo.
    QCOMPARE(e.dialogs.offeredFont.family(), QFontInfo(before).family());
    QCOMPARE(e.dialogs.offeredFont.pointSizeF(), 9.75);
    QCOMPARE(e.w->rtfEdit->font(), before);

    QFont chosen(u"Noto Sans CJK JP"_s, 14);
    chosen.setBold(true);
    e.dialogs.font = chosen;
    e.w->mnuFormatFont->trigger();
    QCOMPARE(e.w->rtfEdit->font().family(), chosen.family());
    QCOMPARE(e.w->rtfEdit->font().pointSizeF(), 14.0);
    QVERIFY(!e.w->rtfEdit->font().bold()); // only face and size are taken
}

// Four ways of leaving a document times three situations give twelve rows. In the unchanged rows
// the queued answer is "no", so a question asked by mistake would also stop the action and be
// noticed twice.
void TestEditor::unsavedChangesQuestion_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("edited");
    QTest::addColumn<bool>("yes");
    for (const QString &a : {u"new"_s, u"open"_s, u"drop"_s, u"close"_s}) {
        QTest::addRow("%s, unchanged", qPrintable(a)) << a << false << false;
        QTest::addRow("%s, changed, discard", qPrintable(a)) << a << true << true;
        QTest::addRow("%s, changed, keep", qPrintable(a)) << a << true << false;
    }
}

void TestEditor::unsavedChangesQuestion()
{
    QFETCH(QString, action);
    QFETCH(bool, edited);
    QFETCH(bool, yes);
    Editor e;
    e.w->SetCodePage(932);
    const QString a = e.file(u"a.txt"_s, test::sjis(u"Ａの所見\r\n"_s));
    const QString b = e.file(u"b.txt"_s, test::sjis(u"Ｂの所見\r\n"_s));
    QVERIFY(e.w->OpenTextFile(a, false));
    if (edited) {
        // An end of -1 selects up to the end of the text, so the typed word replaces the whole
        // document and marks it as modified.
        e.w->SetSelection(0, -1);
        QTest::keyClicks(e.w->rtfEdit, u"edit"_s);
    }
    const QString textBefore = e.w->text();
    // Both answers are queued whatever the row needs. The first is used only if a question is
    // asked, the second only if the open dialog appears; otherwise they are left in their queues.
    e.env.dialogs.answers.enqueue(yes);
    e.env.fileDialogs.openAnswers.enqueue(b);

    bool closed = false;
    if (action == u"new"_s) {
        e.w->mnuFileNew->trigger();
    } else if (action == u"open"_s) {
        e.w->mnuFileOpen->trigger();
    } else if (action == u"drop"_s) {
        std::unique_ptr<QMimeData> data(filesData({b}));
        dragAndDrop(e.w->rtfEdit->viewport(), data.get());
    } else {
        closed = e.w->close();
    }

    QCOMPARE(e.askedQuestion(), edited);
    // The action is carried out when nothing would be lost or when the user agreed to discard, and
    // the checks below split on this value.
    const bool goesOn = !edited || yes;
    if (edited) {
        const test::DialogCall &q = *e.env.dialogs.last();
        QCOMPARE(q.icon, MessageIcon::Question);
        QVERIFY(q.text.contains(u"「a.txt」"_s));
        QVERIFY(q.text.contains(u"保存されていません"_s));
    }
    if (action == u"close"_s) {
        QCOMPARE(closed, goesOn);
        // The window pointer is a QPointer and becomes null if closing destroyed the window, so it
        // is tested before it is used.
        if (!goesOn)
            QVERIFY(e.w && e.w->isVisible());
        return;
    }
    if (!goesOn) {
        QCOMPARE(e.w->text(), textBefore);
        QCOMPARE(e.w->CurrentPath(), a);
        // The question has to come before the file dialog: after a refusal the user must not be
        // asked for a file that will not be opened.
        QVERIFY(e.env.fileDialogs.asked.isEmpty());
        return;
    }
    if (action == u"new"_s) {
        QVERIFY(e.w->text().isEmpty());
        QCOMPARE(e.w->windowTitle(), u"全員分所見"_s);
    } else {
        QCOMPARE(e.w->text(), u"Ｂの所見\n"_s);
        QCOMPARE(e.w->CurrentPath(), b);
    }
}

// Nothing is queued for the file dialogs, so they end without a name. Agreeing to discard the
// changes must not clear the text by itself; that may happen only once a file has been chosen.
void TestEditor::dismissedDialogsChangeNothing()
{
    Editor e;
    e.w->SetCodePage(932);
    const QString a = e.file(u"a.txt"_s, test::sjis(u"元の所見\r\n"_s));
    QVERIFY(e.w->OpenTextFile(a, false));
    e.w->SetSelection(0, -1);
    QTest::keyClicks(e.w->rtfEdit, u"new"_s);
    // Questions are answered with yes by default here, so that the one about unsaved changes lets
    // the command go on as far as its file dialog.
    e.env.dialogs.defaultAnswer = true;
    e.w->mnuFileOpen->trigger(); // the open dialog is dismissed
    e.w->mnuFileSaveAs->trigger(); // so is the save dialog
    QCOMPARE(e.env.fileDialogs.asked.size(), 2);
    QVERIFY(e.env.fileDialogs.asked[0].contains(a)); // pre-filled with the document's path
    QCOMPARE(e.w->text(), u"new"_s);
    QCOMPARE(e.w->CurrentPath(), a);
    QCOMPARE(e.read(u"a.txt"_s), test::sjis(u"元の所見\r\n"_s));
    // An untitled document's "上書き保存(&S)" asks for a name.
    e.w->mnuFileNew->trigger();
    e.w->mnuFileSave->trigger();
    QCOMPARE(e.env.fileDialogs.asked.size(), 3);
}

void TestEditor::roundTrips_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");

    // The sample gathers what a careless conversion loses. QTextDocument::toPlainText turns a
    // no-break space into an ordinary one, the emoji and one of the kanji need surrogate pairs,
    // and the NUL would end the text wherever it was handled as a C string.
    const QString text = u"通知表の所見\u00A0（ＮＢＳＰ）\r\n絵文字😀と𠮷野家\r\n"_s + QChar(0)
        + u"ＮＵＬのあとも続く\r\n"_s;
    QString shown = text;
    shown.replace(u"\r\n"_s, u"\n"_s);
    QTest::newRow("UTF-8 with BOM") << 65001 << utf8Bom(text) << shown;
    QTest::newRow("UTF-16LE") << 1200 << utf16le(text) << shown;
    QTest::newRow("UTF-16BE") << 1201 << utf16be(text) << shown;
    QTest::newRow("UTF-8, LF lines kept") << 65001 << utf8Bom(u"一行目\n二行目\n"_s) << u"一行目\n二行目\n"_s;
    // The wave dash, minus and cent sign are the fullwidth forms that Windows code page 932 uses,
    // where other Shift-JIS tables map the same bytes to different characters. The last line has
    // no line end, and none may be added.
    const QString sj = u"①②Ⅰ髙﨑～－￠\r\n最後の行"_s;
    QTest::newRow("Shift-JIS, NEC and IBM rows") << 932 << test::sjis(sj) << u"①②Ⅰ髙﨑～－￠\n最後の行"_s;
    // Automatic detection has no byte order mark to go by here, so the sample is forty lines of
    // Japanese text. What is read this way must come back as the same Shift-JIS bytes.
    QTest::newRow("auto, Shift-JIS written back") << 50932 << test::sjis(lines(40, u"所見の例文"_s))
                                                  << QString(lines(40, u"所見の例文"_s)).replace(u"\r\n"_s, u"\n"_s);
}

void TestEditor::roundTrips()
{
    QFETCH(int, codePage);
    QFETCH(QByteArray, bytes);
    Editor e;
    e.w->SetCodePage(codePage);
    const QString path = e.file(u"in.txt"_s, bytes);
    QVERIFY(e.w->OpenTextFile(path, false));
    QTEST(e.w->text(), "shown");
    // After a load the caret stands at the start, not behind the text that was put in.
    QCOMPARE(e.w->rtfEdit->textCursor().position(), 0);
    // The copy goes to a second file, so an input file that was merely left untouched cannot pass
    // for a correct save.
    e.env.fileDialogs.saveAnswers.enqueue(e.env.folder.file(u"out.txt"_s));
    e.w->mnuFileSaveAs->trigger();
    QVERIFY(e.env.dialogs.calls.isEmpty());
    QCOMPARE(e.read(u"out.txt"_s), bytes);
    QCOMPARE(e.w->windowTitle(), u"out.txt - VozaDodu"_s);
    QVERIFY(!e.w->isModified());
}

// The save reads the document in slices; a line far longer than a slice, with a surrogate
// pair across the first slice's end and a no-break space, is written as it was read.
void TestEditor::longLinesSavedWhole_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("bytes");

    // "😀見" is three code units: the pair stands across every third position, the 65536th
    // of the line among them.
    const QString longLine = u"😀見"_s.repeated(80000) + u"\u00A0"_s;
    // Counted from zero, unit 65535 of the long line is 3 x 21845 and thus the first half of a
    // pair, with its second half at 65536. A slice of 65536 units would cut between them. The line
    // occurs twice, so the same must hold for a line that starts further into the document.
    const QString text = u"一行目\r\n"_s + longLine + u"\r\n"_s + longLine + u"\r\n最後"_s;
    QTest::newRow("UTF-8") << 65001 << utf8Bom(text);
    QTest::newRow("UTF-16LE") << 1200 << utf16le(text);
    QTest::newRow("UTF-16BE, LF lines") << 1201 << utf16be(QString(text).replace(u"\r\n"_s, u"\n"_s));
    // This document is a single block of 480001 units without any line end, so slicing cannot rely
    // on line breaks.
    QTest::newRow("UTF-8, one line only") << 65001 << utf8Bom(u"😀見"_s.repeated(160000) + u"\u00A0"_s);
}

void TestEditor::longLinesSavedWhole()
{
    QFETCH(int, codePage);
    QFETCH(QByteArray, bytes);
    Editor e;
    e.w->SetCodePage(codePage);
    QVERIFY(e.w->OpenTextFile(e.file(u"long.txt"_s, bytes), false));
    QVERIFY(e.w->SaveTextFile(e.env.folder.file(u"out.txt"_s), false));
    QVERIFY(e.env.dialogs.calls.isEmpty()); // no lone half of a pair taken for unmappable
    // The sizes are compared first, so a lost or added character shows up as two numbers. The
    // comparison of the content then reports only true or false and does not print these very long
    // texts.
    QCOMPARE(e.read(u"out.txt"_s).size(), bytes.size());
    QVERIFY(e.read(u"out.txt"_s) == bytes);
}

void TestEditor::invalidBytesShowAsSubstitutes()
{
    Editor e;
    e.w->SetCodePage(65001);
    // The byte FF never occurs in valid UTF-8 and must become one substitute without swallowing
    // its neighbours. The literal is split in two because the hexadecimal escape would otherwise
    // take "cd" as further digits.
    QVERIFY(e.w->OpenTextFile(e.file(u"bad.txt"_s, QByteArray("ab\xFF" "cd")), false));
    QCOMPARE(e.w->text(), u"ab\uFFFDcd"_s);
    e.w->SetCodePage(1200);
    // The mark and two characters take six bytes, so the added one is half of a UTF-16 unit. It is
    // shown as a substitute and not dropped silently.
    QVERIFY(e.w->OpenTextFile(e.file(u"odd.txt"_s, utf16le(u"所見"_s) + QByteArray("A")), false));
    QCOMPARE(e.w->text(), u"所見\uFFFD"_s);
}

// The numbers for the first block follow from the 18-byte line: 1820 lines fill 32760 bytes, and
// the 8 left over hold four whole characters. With one byte in front only 7 are left, three
// characters and the first half of a fourth, so one byte fewer is shown.
void TestEditor::loadProgressAndCancel_data()
{
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<int>("firstBlockBytes"); // of the file's first 32768, the ones shown
    QTest::addColumn<bool>("byMenuItem");
    // 18-byte lines: byte 32768 ends a double-byte character...
    QTest::newRow("block ends on a character, Esc") << QByteArray() << 32768 << false;
    // ...and with one byte in front it is the first byte of one, carried and then dropped.
    QTest::newRow("block cuts a character, progress item") << QByteArray("x") << 32767 << true;
}

void TestEditor::loadProgressAndCancel()
{
    QFETCH(QByteArray, prefix);
    QFETCH(int, firstBlockBytes);
    QFETCH(bool, byMenuItem);
    Editor e;
    e.w->SetCodePage(932);
    QByteArray bytes = prefix;
    while (bytes.size() < 100000)
        bytes += test::sjis(u"所見の例文です。\r\n"_s);
    // The file needs more than three blocks of 32768 bytes, so the load is far from finished when
    // the cancel arrives after the first.
    bytes.truncate(100000);
    const QString path = e.file(u"big.txt"_s, bytes);

    QString progressCaption;
    bool menusHidden = false, areaDisabled = false;
    // The timer is set before the load and fires when the load first lets events through, which is
    // the only moment at which the test can see the window busy. The states are stored and checked
    // after the call, because a failed check inside the lambda would leave only the lambda.
    QTimer::singleShot(0, e.w, [&] {
        progressCaption = e.w->mnuProgress->isVisible() ? e.w->mnuProgress->text() : QString();
        menusHidden = !e.w->mnuFile->menuAction()->isVisible() && !e.w->mnuEdit->menuAction()->isVisible()
            && !e.w->mnuFormat->menuAction()->isVisible();
        areaDisabled = !e.w->rtfEdit->isEnabled();
        if (byMenuItem)
            e.w->mnuProgress->trigger();
        else
            QTest::keyClick(e.w, Qt::Key_Escape);
    });
    // A cancelled load still returns true, since the part read so far has become the document. A
    // cancelled save, by contrast, returns false.
    QVERIFY(e.w->OpenTextFile(path, false));
    QCOMPARE(progressCaption, u"読み込み中... ([ESC]キーでキャンセル)"_s);
    QVERIFY(menusHidden);
    QVERIFY(areaDisabled);

    QCOMPARE(e.w->text(), toWidgetText(decodeCp932(bytes.left(firstBlockBytes)).text));
    // The document is the start of the file, and says so.
    QVERIFY(e.w->isPartial());
    QCOMPARE(e.w->windowTitle(), u"big.txt（途中まで読み込み） - VozaDodu"_s);
    QCOMPARE(e.w->GetSelection(), qMakePair(0, 0));
    // The request to cancel must not outlive the load it was meant for, or the next operation
    // would stop at once.
    QVERIFY(!e.w->CancelRequested());
    QVERIFY(e.w->mnuProgress->isVisible());
    // The progress item now serves as a notice: it stays visible with a new caption but can no
    // longer be triggered.
    QVERIFY(!e.w->mnuProgress->isEnabled());
    QCOMPARE(e.w->mnuProgress->text(), u"途中まで読み込んだ文書です（ファイルの全体ではありません）"_s);
    QVERIFY(e.w->mnuFile->menuAction()->isVisible());
    QVERIFY(e.w->rtfEdit->isEnabled());
    QCOMPARE(checkedCodePages(*e.w), QStringList{u"Shift-JIS"_s});
}

void TestEditor::escBeforeALoadHasNoEffect()
{
    Editor e;
    e.w->SetCodePage(932);
    // The six thousand lines make 94890 bytes in Shift-JIS, more than two blocks of 32768, so a
    // remembered Esc would have a chance to cut the load short. The key is pressed once on the
    // window and once in the text area.
    const QString body = lines(6000, u"所見の例文"_s);
    const QString path = e.file(u"big.txt"_s, test::sjis(body));
    QTest::keyClick(e.w, Qt::Key_Escape);
    QTest::keyClick(e.w->rtfEdit, Qt::Key_Escape);
    QVERIFY(e.w->OpenTextFile(path, false));
    QCOMPARE(e.w->text(), toWidgetText(body));
}

void TestEditor::tooLargeAndMissingFiles()
{
    Editor e;
    e.w->InsertText(u"そのまま"_s, false);
    // The document is marked as unchanged so that no question about unsaved changes can mix with
    // the messages counted below.
    e.w->rtfEdit->document()->setModified(false);
    QVERIFY(!e.w->OpenTextFile(e.env.folder.file(u"none.txt"_s), false));
    QVERIFY(e.env.dialogs.calls.isEmpty());

    const QString huge = e.env.folder.file(u"huge.txt"_s);
    {
        QFile f(huge);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 2147483648 is 2 to the power of 31, one more than a signed 32-bit integer can hold. The
        // file occupies almost no disk space, and the surrounding block closes it before the
        // editor tries to open it.
        QVERIFY(f.resize(Q_INT64_C(2147483648))); // sparse
    }
    QVERIFY(!e.w->OpenTextFile(huge, false));
    QFile::remove(huge);
    QVERIFY(e.env.dialogs.last());
    QCOMPARE(e.env.dialogs.last()->text, u"2ギガバイト超なので開けません"_s);
    QCOMPARE(e.env.dialogs.last()->icon, MessageIcon::None);
    // A refused file must be turned away before anything is replaced: text and caption are still
    // those from before the attempt.
    QCOMPARE(e.w->text(), u"そのまま"_s);
    QCOMPARE(e.w->windowTitle(), u"全員分所見"_s);
}

void TestEditor::failedSaveLeavesEverything_data()
{
    QTest::addColumn<QString>("target"); // "readonly" or a path below the folder
    QTest::newRow("read-only file, 上書き保存") << u"readonly"_s;
    QTest::newRow("folder that does not exist") << u"nofolder/x.txt"_s;
}

// After a failed save the editor has to stand as if nothing had been tried: the same path and
// caption, still modified, no operation running, and the old bytes on disk. Otherwise the user
// could close the window believing the text was stored.
void TestEditor::failedSaveLeavesEverything()
{
    QFETCH(QString, target);
    Editor e;
    e.w->SetCodePage(932);
    const QByteArray old = test::sjis(u"前の内容\r\n"_s);
    const QString path = e.file(u"old.txt"_s, old);
    QVERIFY(e.w->OpenTextFile(path, false));
    e.w->SetSelection(0, -1);
    QTest::keyClicks(e.w->rtfEdit, u"changed"_s);

    QString failing;
    if (target == u"readonly"_s) {
        // Only the file is made read-only; its folder stays writable. Replacing a file by renaming
        // another over it needs rights on the folder alone, so the refusal cannot be left to such
        // a rename.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        failing = path;
        e.w->mnuFileSave->trigger();
    } else {
        failing = e.env.folder.file(target);
        e.env.fileDialogs.saveAnswers.enqueue(failing);
        e.w->mnuFileSaveAs->trigger();
    }
    QVERIFY(e.env.dialogs.last());
    QCOMPARE(e.env.dialogs.last()->kind, test::DialogCall::Inform);
    // The message has to name the file concerned, and on failure the text that was really shown is
    // printed.
    QVERIFY2(e.env.dialogs.last()->text.contains(QFileInfo(failing).fileName()),
             qPrintable(e.env.dialogs.last()->text));
    QCOMPARE(e.read(u"old.txt"_s), old);
    // A save into a folder that is missing must not create that folder.
    QVERIFY(!QFileInfo::exists(e.env.folder.file(u"nofolder"_s)));
    QCOMPARE(e.w->CurrentPath(), path);
    QCOMPARE(e.w->windowTitle(), u"old.txt - VozaDodu"_s);
    QVERIFY(e.w->isModified());
    QVERIFY(!e.w->inProgress());
}

void TestEditor::cancelledSaveLeavesTheOldFile()
{
    Editor e;
    e.w->SetCodePage(65001);
    const QByteArray old = utf8Bom(u"前の内容\r\n"_s);
    const QString path = e.file(u"old.txt"_s, old);
    QVERIFY(e.w->OpenTextFile(path, false));
    e.w->SetSelection(0, -1);
    // The old content is selected first, so the three thousand lines replace it; the final check
    // on the file expects these lines and nothing else.
    e.w->InsertText(lines(3000, u"新しい所見"_s), true); // several chunks

    QString progressCaption;
    QTimer::singleShot(0, e.w, [&] {
        progressCaption = e.w->mnuProgress->text();
        QTest::keyClick(e.w, Qt::Key_Escape);
    });
    // A cancelled save reports false and leaves the previous bytes in place, so nothing of the new
    // text may reach the target before the save is complete.
    QVERIFY(!e.w->SaveTextFile(path, false));
    QCOMPARE(progressCaption, u"書き込み中... ([ESC]キーでキャンセル)"_s);
    QCOMPARE(e.read(u"old.txt"_s), old);
    QVERIFY(e.w->isModified());

    // Saved under a new name and cancelled: the new file does not appear.
    QTimer::singleShot(0, e.w, [&] { e.w->mnuProgress->trigger(); });
    e.env.fileDialogs.saveAnswers.enqueue(e.env.folder.file(u"new.txt"_s));
    e.w->mnuFileSaveAs->trigger();
    QVERIFY(!QFileInfo::exists(e.env.folder.file(u"new.txt"_s)));
    // The name chosen in the dialog is adopted only after a successful save, so the document still
    // belongs to the old file.
    QCOMPARE(e.w->CurrentPath(), path);
    QVERIFY(!e.w->inProgress());

    // Without a cancel the same save goes through.
    QVERIFY(e.w->SaveTextFile(path, false));
    QCOMPARE(e.read(u"old.txt"_s), utf8Bom(lines(3000, u"新しい所見"_s)));
}

void TestEditor::unmappableCharactersAreAskedAbout()
{
    Editor e;
    e.w->SetCodePage(932);
    // The emoji does not exist in Shift-JIS while the characters around it do, so exactly one
    // character is in question and the message must show it together with the name of the
    // encoding.
    e.w->InsertText(u"花丸😀です"_s, true);
    const QString path = e.env.folder.file(u"emoji.txt"_s);
    e.env.dialogs.answers.enqueue(false);
    QVERIFY(!e.w->SaveTextFile(path, false));
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(e.env.dialogs.calls.size(), 1);
    QCOMPARE(e.env.dialogs.calls[0].kind, test::DialogCall::YesNo);
    QVERIFY(e.env.dialogs.calls[0].text.contains(u"😀"_s));
    QVERIFY(e.env.dialogs.calls[0].text.contains(u"Shift-JIS"_s));
    QCOMPARE(e.w->windowTitle(), u"全員分所見"_s);

    e.env.dialogs.answers.enqueue(true);
    QVERIFY(e.w->SaveTextFile(path, false));
    // Only the text on both sides of the emoji is checked. What is written in its place is left
    // open by this test.
    QVERIFY(e.read(u"emoji.txt"_s).startsWith(test::sjis(u"花丸"_s)));
    QVERIFY(e.read(u"emoji.txt"_s).endsWith(test::sjis(u"です"_s)));

    // The same text in UTF-8 holds every character: no question.
    e.env.dialogs.clear();
    e.w->SetCodePage(65001);
    QVERIFY(e.w->SaveTextFile(path, false));
    QVERIFY(e.env.dialogs.calls.isEmpty());
    QCOMPARE(e.read(u"emoji.txt"_s), utf8Bom(u"花丸😀です"_s));
}

// An empty document becomes a file of zero bytes, without even the byte order mark that the UTF-16
// original carried.
void TestEditor::emptyTextSavesZeroBytes()
{
    Editor e;
    e.w->SetCodePage(1200);
    const QString path = e.file(u"full.txt"_s, utf16le(u"消える"_s));
    QVERIFY(e.w->OpenTextFile(path, false));
    e.w->SetSelection(0, -1);
    e.w->EditDelete();
    // An empty path makes the save go to the document's current file.
    QVERIFY(e.w->SaveTextFile(QString(), false));
    QCOMPARE(e.read(u"full.txt"_s), QByteArray());
    // And an empty file loads as an empty document with its name.
    e.w->InsertText(u"x"_s, true);
    e.env.dialogs.defaultAnswer = true;
    QVERIFY(e.w->OpenTextFile(path, false));
    // The "x" inserted before the load is gone, so the empty text really comes from the empty
    // file.
    QVERIFY(e.w->text().isEmpty());
    QCOMPARE(e.w->windowTitle(), u"full.txt - VozaDodu"_s);
}

void TestEditor::closeDuringALoadWaitsForIt()
{
    Editor e;
    e.w->SetCodePage(932);
    // Eight thousand lines give 78890 bytes, more than two blocks, so the load is still under way
    // when the timer fires.
    const QString path = e.file(u"big.txt"_s, test::sjis(lines(8000, u"所見"_s)));
    bool refusedWhileLoading = false;
    QTimer::singleShot(0, e.w, [&] {
        std::unique_ptr<QMimeData> data(filesData({path}));
        // Neither a drop nor a close starts anything while the load runs.
        refusedWhileLoading = !dragAndDrop(e.w, data.get()) && !e.w->close();
    });
    // The close requested in the middle must not break off the load: the call still returns true
    // and the window is still there to be asked for its state.
    QVERIFY(e.w->OpenTextFile(path, false));
    QVERIFY(refusedWhileLoading);
    QVERIFY(!e.w->inProgress());
    // The close asked for during the load follows once it is over.
    QTRY_VERIFY(!e.w || !e.w->isVisible());
}

// The selection range is printed only if there is a selection and the dialog keeps that choice.
// The last row has the range but no selection and must therefore print the whole document.
void TestEditor::printing_data()
{
    QTest::addColumn<bool>("select");
    QTest::addColumn<bool>("keepSelectionRange");
    QTest::addColumn<bool>("onePage");
    QTest::newRow("selection range with a selection") << true << true << true;
    QTest::newRow("all pages with a selection") << true << false << false;
    QTest::newRow("no selection") << false << true << false;
}

void TestEditor::printing()
{
    QFETCH(bool, select);
    QFETCH(bool, keepSelectionRange);
    Editor e;
    e.w->SetCodePage(65001);
    e.w->InsertText(lines(300, u"印刷する所見の行"_s), false);
    if (select)
        e.w->SetSelection(3, 10);
    else
        e.w->SetSelection(20, 20);
    // Printing must leave the user's selection or caret where it was, so it is noted here and
    // compared at the end.
    const auto selection = e.w->GetSelection();
    e.dialogs.keepSelectionRange = keepSelectionRange;
    QTest::keyClick(e.w, Qt::Key_Escape); // no lasting effect
    e.w->mnuFilePrint->trigger();

    QCOMPARE(e.dialogs.printDialogs, 1);
    QCOMPARE(e.dialogs.selectionOffered, select);
    // The pages are counted as page objects in the PDF file. A file that cannot be read gives -1,
    // which fails both branches below.
    const int pages = pdfPages(e.dialogs.pdfPath);
    QFETCH(bool, onePage);
    if (onePage)
        QCOMPARE(pages, 1);
    else
        QVERIFY2(pages >= 4, qPrintable(QString::number(pages)));
    QCOMPARE(e.w->GetSelection(), selection);
    QVERIFY(!e.w->inProgress());
    QVERIFY(e.w->mnuFile->menuAction()->isVisible());
    QCOMPARE(checkedCodePages(*e.w), QStringList{u"UTF-8"_s});
    QVERIFY(e.env.dialogs.calls.isEmpty());
}

void TestEditor::dismissedPrintDialogPrintsNothing()
{
    Editor e;
    e.w->InsertText(u"所見"_s, false);
    // The dialog double returns before it sets the output file, so a PDF that exists afterwards
    // would mean that the editor printed in spite of the refusal.
    e.dialogs.acceptPrint = false;
    e.w->mnuFilePrint->trigger();
    QCOMPARE(e.dialogs.printDialogs, 1);
    QVERIFY(!QFileInfo::exists(e.dialogs.pdfPath));
    QVERIFY(e.w->mnuFile->menuAction()->isVisible());
}


void TestEditor::classRemarkPicker()
{
    test::TestEnv env;
    WindowsClosedAtEnd windowsGo;
    env.folder.write(u"1組main.all"_s, test::sjis(u"１番　読書が好きです。\r\n２番　よく発表します。\r\n"_s));
    env.folder.write(u"2組main.all"_s, test::sjis(u"１番　元気です。\r\n２番　最後の行に改行なし"_s));
    // This name differs from a listed one only in its last character. Together with the text file
    // and the file in a subfolder it shows that the list takes the exact ending and stays in one
    // folder.
    env.folder.write(u"2組main.al$"_s, QByteArray("x"));
    env.folder.write(u"memo.txt"_s, QByteArray("x"));
    env.folder.write(u"syoken/3組main.all"_s, QByteArray("x"));
    // A file dialog left another folder current: the list still shows the application folder.
    QTemporaryDir elsewhere;
    const QString before = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    QStringList viewerPaths;
    QList<QWidget *> registered;
    // The two callbacks record what the picker reports to its caller: the path when a row is
    // clicked, and each window that is opened, which later includes the editor.
    auto showPicker = [&] {
        showClassRemarkPicker(env.services, nullptr,
                              [&](const QString &p) { viewerPaths.append(p); },
                              [&](QWidget *w) { registered.append(w); });
    };
    showPicker();
    QDir::setCurrent(before);

    allsyoken *picker = openPicker();
    QVERIFY(picker);
    QVERIFY(registered.contains(picker));
    QCOMPARE(picker->windowTitle(), u"ファイルの読み込み"_s);
    QVERIFY(picker->windowFlags() & Qt::WindowStaysOnTopHint);
    QStringList listed;
    for (int i = 0; i < picker->File1->count(); ++i)
        listed.append(picker->File1->item(i)->text());
    QCOMPARE(listed, (QStringList{u"1組main.all"_s, u"2組main.all"_s}));
    QVERIFY(picker->Label1->text().isEmpty());

    clickRow(picker->File1, 1);
    const QString chosen = env.folder.file(u"2組main.all"_s);
    QCOMPARE(picker->Label1->text(), chosen);
    QCOMPARE(viewerPaths, QStringList{chosen});
    test::saveScreenshot(picker, u"allsyoken"_s);

    QTest::mouseClick(picker->Command1, Qt::LeftButton);
    // The picker may close only after further events have been handled, so this waits until no
    // visible one is left.
    QTRY_VERIFY(!openPicker());
    WndMain *editor = openEditorWindow();
    QVERIFY(editor);
    QVERIFY(registered.contains(editor));
    // Each line with its line end, the last one too; an untitled document.
    QCOMPARE(editor->text(), u"１番　元気です。\n２番　最後の行に改行なし\n"_s);
    QCOMPARE(editor->windowTitle(), u"全員分所見"_s);
    QVERIFY(editor->CurrentPath().isEmpty());
    QVERIFY(!editor->isModified());
    QVERIFY(env.dialogs.calls.isEmpty());

    // "上書き保存(&S)" asks for a name and writes the lines with CR LF.
    editor->SetCodePage(932);
    // The document has no path yet, so the save has to ask for one. Its result shows that the line
    // end added to the last line is written to the file too.
    env.fileDialogs.saveAnswers.enqueue(env.folder.file(u"copy.txt"_s));
    editor->mnuFileSave->trigger();
    QCOMPARE(env.folder.read(u"copy.txt"_s),
             test::sjis(u"１番　元気です。\r\n２番　最後の行に改行なし\r\n"_s));
}

void TestEditor::pickerMessagesAndSecondOpening()
{
    test::TestEnv env;
    WindowsClosedAtEnd windowsGo;
    env.folder.write(u"1組main.all"_s, test::sjis(u"所見\r\n"_s));
    showClassRemarkPicker(env.services, nullptr, {}, {});
    allsyoken *picker = openPicker();
    QVERIFY(picker);
    // No row has been chosen, so the button must give a message and leave the same picker open
    // without creating an editor.
    QTest::mouseClick(picker->Command1, Qt::LeftButton);
    QVERIFY(env.dialogs.last());
    QCOMPARE(env.dialogs.last()->text, u"読み込むファイルを選んでください"_s);
    QVERIFY(env.dialogs.last()->title.isEmpty());
    QCOMPARE(env.dialogs.last()->icon, MessageIcon::None);
    QCOMPARE(openPicker(), picker);
    QVERIFY(!openEditorWindow());

    // A second "全員分所見を開く(&A)" shows the same picker.
    showClassRemarkPicker(env.services, nullptr, {}, {});
    // Only visible pickers are counted, since a closed one can remain among the top level widgets
    // until it is deleted.
    int pickers = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        pickers += qobject_cast<allsyoken *>(w) && w->isVisible() ? 1 : 0;
    QCOMPARE(pickers, 1);

    // 戻る closes it; the next one starts without a chosen file.
    clickRow(picker->File1, 0);
    QTest::mouseClick(picker->Command2, Qt::LeftButton);
    QTRY_VERIFY(!openPicker());
    QVERIFY(!openEditorWindow());
    showClassRemarkPicker(env.services, nullptr, {}, {});
    QVERIFY(openPicker());
    QVERIFY(openPicker()->Label1->text().isEmpty());
}

void TestEditor::pickerShowsTheChosenFileInTheOpenEditor_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("discard");
    QTest::addColumn<bool>("showsSecond");
    // An answer is queued in this row although none should be needed; the number of recorded calls
    // shows that it was not used.
    QTest::newRow("unchanged: shown without a question") << false << true << true;
    QTest::newRow("changed, discarded") << true << true << true;
    QTest::newRow("changed, kept") << true << false << false;
}

// With the editor open on one class's remarks, choosing another class's file shows that file
// (asking first when the text has unsaved changes) in the same window.
void TestEditor::pickerShowsTheChosenFileInTheOpenEditor()
{
    QFETCH(bool, changed);
    QFETCH(bool, discard);
    QFETCH(bool, showsSecond);
    test::TestEnv env;
    WindowsClosedAtEnd windowsGo;
    const QString first = classRemarkFile(u"6年1組"_s);
    const QString second = classRemarkFile(u"6年2組"_s);
    env.folder.write(u"6年1組main.all"_s, test::sjis(first));
    env.folder.write(u"6年2組main.all"_s, test::sjis(second));
    showClassRemarkPicker(env.services, nullptr, {}, {});
    clickRow(openPicker()->File1, 0);
    QTest::mouseClick(openPicker()->Command1, Qt::LeftButton);
    WndMain *editor = openEditorWindow();
    QVERIFY(editor);
    QCOMPARE(editor->text(), toWidgetText(first));
    test::saveScreenshot(editor, u"wndmain_class_remarks"_s);
    if (changed) {
        // The caret is put at the start so that the addition stands in front of the class's text,
        // which is where the expected text has it when the change is kept.
        editor->SetSelection(0, 0);
        editor->InsertText(u"追記"_s, true);
    }

    env.dialogs.answers.enqueue(discard);
    showClassRemarkPicker(env.services, nullptr, {}, {});
    clickRow(openPicker()->File1, 1);
    QTest::mouseClick(openPicker()->Command1, Qt::LeftButton);
    // The same pointer must come back: the second file goes into the window that is already open,
    // not into a new one.
    QCOMPARE(openEditorWindow(), editor);
    QCOMPARE(env.dialogs.calls.size(), changed ? 1 : 0);
    if (changed)
        QVERIFY(env.dialogs.calls.first().text.contains(u"保存されていません"_s));
    QCOMPARE(editor->text(), showsSecond ? toWidgetText(second)
                                         : u"追記"_s + toWidgetText(first));
    QCOMPARE(editor->windowTitle(), u"全員分所見"_s);
    QVERIFY(editor->CurrentPath().isEmpty());
    // Loading the second class leaves an unmodified document, while declining keeps the edited
    // text and its modified state.
    QCOMPARE(editor->isModified(), !showsSecond);
}

void TestEditor::savedRemarkPicker()
{
    test::TestEnv env;
    WindowsClosedAtEnd windowsGo;
    // The sample is enclosed in quotation marks and has empty lines between its entries. The
    // editor is expected to show these as they stand, so the file is not parsed on the way.
    const QString exported = u"\"1-読書が好きです。\r\n\r\n2-よく発表します。\r\n\r\n\"\r\n"_s;
    env.folder.write(u"所見2009年3月5日.txt"_s, test::sjis(exported));
    env.folder.write(u"1組main.all"_s, QByteArray("x"));
    QList<QWidget *> registered;
    showSavedRemarkPicker(env.services, nullptr, [&](QWidget *w) { registered.append(w); });
    // openPicker looks for the other picker class only, so this one is searched for here by its
    // own type.
    vbs9907 *picker = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *p = qobject_cast<vbs9907 *>(w); p && p->isVisible())
            picker = p;
    }
    QVERIFY(picker);
    QCOMPARE(picker->windowTitle(), u"ファイルの読み込み"_s);
    QCOMPARE(picker->File1->count(), 1);
    QCOMPARE(picker->File1->item(0)->text(), u"所見2009年3月5日.txt"_s);
    QCOMPARE(picker->Label5->text(), u"(読み込むデータを選択して下さい）"_s);
    QCOMPARE(picker->Label2->text(), u"フルパス　＆　ファイル名"_s);
    clickRow(picker->File1, 0);
    QCOMPARE(picker->Label1->text(), env.folder.file(u"所見2009年3月5日.txt"_s));
    test::saveScreenshot(picker, u"vbs9907"_s);

    QTest::mouseClick(picker->Command1, Qt::LeftButton);
    WndMain *editor = openEditorWindow();
    QVERIFY(editor);
    QVERIFY(registered.contains(editor));
    QCOMPARE(editor->text(), toWidgetText(exported));
    // Unlike the class remark picker, which leaves an untitled document, this one opens the file
    // itself, so the caption and the path are those of the chosen file.
    QCOMPARE(editor->windowTitle(), u"所見2009年3月5日.txt - VozaDodu"_s);
    QCOMPARE(editor->CurrentPath(), env.folder.file(u"所見2009年3月5日.txt"_s));
}

// The macro supplies main() with a QApplication, which the widgets need. The generated moc file is
// included below because the class with its slots is declared in this source file and not in a
// header.
QTEST_MAIN(TestEditor)
#include "tst_editor.moc"
