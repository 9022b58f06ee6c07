// The text editor window driven as a user would: its setup, code-page menu, Edit menu and
// keys, drops, captions, word wrap and font, and the questions before unsaved text goes.
#include "editor/EditorDialogs.h"
#include "editor/EditorEntry.h"
#include "editor/WndMain.h"
#include "editor/allsyoken.h"
#include "editor/vbs9907.h"
#include "platform/core/Cp932.h"
#include "platform/core/TextFile.h"
#include "tests/editor/EditorRig.h"
#include "tests/support/Controls.h"
#include "tests/support/Doubles.h"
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
using kotopal::test::control;
using namespace kotopal::test;

class TestEditorWindow : public QObject {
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
};

// Qt Test runs this after every test function and every data row, including failed ones, so no
// window carries over into the next.
void TestEditorWindow::cleanup()
{
    closeEditorWindows();
    // Objects released with deleteLater() normally wait for an event loop to come round.
    // Delivering the deferred deletions here makes them go before the next test starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestEditorWindow::windowSetup()
{
    Editor e;
    QCOMPARE(e.w->windowTitle(), u"全員分所見"_s);
    QVERIFY(e.w->text().isEmpty());
    QVERIFY(control<QAction>(e.w, u"mnuFormatMargin")->isChecked());
    QCOMPARE(control<EditorTextArea>(e.w, u"rtfEdit")->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QVERIFY(!control<QAction>(e.w, u"mnuProgress")->isVisible());
    // The menu bar holds the three command menus and the hidden progress item, in order.
    QStringList bar;
    // actions() also returns hidden entries, so the progress item "..." is in this list although
    // it was just found to be invisible.
    for (QAction *a : e.w->menuBar()->actions())
        bar.append(a->text());
    QCOMPARE(bar, (QStringList{u"ファイル(&F)"_s, u"編集(&E)"_s, u"書式(&E)"_s, u"..."_s}));
    QStringList file;
    // Separators are written as "-", so one comparison covers the captions, their order and their
    // grouping.
    for (QAction *a : control<QMenu>(e.w, u"mnuFile")->actions())
        file.append(a->isSeparator() ? u"-"_s : a->text());
    QCOMPARE(file,
             (QStringList{u"新規(&N)"_s, u"開く(&O)..."_s, u"最近使ったファイル(&R)"_s, u"-"_s,
                          u"上書き保存(&S)"_s, u"名前を付けて保存(&A)..."_s, u"-"_s,
                          u"印刷(&P)..."_s, u"-"_s, u"コードページ(&C)"_s, u"-"_s, u"終了(&X)"_s}));
    QStringList edit;
    // Caption and shortcut are joined by a space, so an item without a shortcut ends in a bare
    // space, as the last expected entry does. toString() gives the portable key names, which do
    // not depend on the system's language.
    for (QAction *a : control<QMenu>(e.w, u"mnuEdit")->actions())
        edit.append(a->isSeparator() ? u"-"_s : a->text() + u' ' + a->shortcut().toString());
    QCOMPARE(edit, (QStringList{u"元に戻す(&U) Ctrl+Z"_s, u"-"_s, u"切り取り(&T) Ctrl+X"_s,
                                u"コピー(&C) Ctrl+C"_s, u"-"_s, u"貼り付け(&P) Ctrl+V"_s, u"-"_s,
                                u"削除(&D) Del"_s, u"-"_s, u"全て選択(&A) Ctrl+A"_s,
                                u"選択解除(&I) "_s}));
    QCOMPARE(control<QAction>(e.w, u"mnuFileNew")->shortcut(), QKeySequence(u"Ctrl+N"_s));
    QCOMPARE(control<QAction>(e.w, u"mnuFileOpen")->shortcut(), QKeySequence(u"Ctrl+O"_s));
    QCOMPARE(control<QAction>(e.w, u"mnuFileSave")->shortcut(), QKeySequence(u"Ctrl+S"_s));
    QCOMPARE(control<QAction>(e.w, u"mnuFilePrint")->shortcut(), QKeySequence(u"Ctrl+P"_s));
}

void TestEditorWindow::codePageMenu()
{
    Editor e;
    QStringList captions;
    for (QAction *a : control<QMenu>(e.w, u"mnuFileCodePage")->actions())
        captions.append(a->text());
    QCOMPARE(captions, (QStringList{u"自動判別(日本語)，Shift-JISで書き込み"_s, u"Shift-JIS"_s,
                                    u"JIS"_s, u"EUC"_s, u"Unicode"_s, u"Unicode (Big-Endian)"_s,
                                    u"UTF-8"_s, u"UTF-7"_s}));
    QCOMPARE(control<QMenu>(e.w, u"mnuFileCodePage")->actions().size(), 8);
    // Comparing with a one-entry list also proves that no second code page is marked.
    QCOMPARE(checkedCodePages(*e.w), QStringList{u"自動判別(日本語)，Shift-JISで書き込み"_s});
    QCOMPARE(e.w->CurrentCodePage(), 50932);

    // The index counts from 0 in menu order, so 6 is the seventh entry, UTF-8.
    control<QAction>(e.w, u"mnuFileCodePageItem", 6)->trigger();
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

// Expected item states for a given text, selection and clipboard. The cut, copy and deselect items
// share a column because they depend on the same thing, a non-empty selection.
void TestEditorWindow::editMenuStates_data()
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

    QTest::newRow("no text, empty clipboard")
        << QString() << 0 << 0 << QString() << false << false << false << false;
    QTest::newRow("no text, text on clipboard")
        << QString() << 0 << 0 << u"例"_s << false << false << false << true;
    // The caret at 3 in a three-character text has nothing after it, so there is nothing to
    // delete. In the next row, at 2, one character still follows and Delete is offered.
    QTest::newRow("caret at the end")
        << u"あいう"_s << 3 << 3 << QString() << false << true << false << false;
    QTest::newRow("caret before the end")
        << u"あいう"_s << 2 << 2 << QString() << false << true << true << false;
    QTest::newRow("part selected")
        << u"あいうえお"_s << 1 << 3 << QString() << true << true << true << false;
    // Select All is off only because everything is already selected; the "part selected" row, 1 to
    // 3 of five characters, leaves it on.
    QTest::newRow("all selected") << u"あいう"_s << 0 << 3 << u"x"_s << true << false << true
                                  << true;
}

void TestEditorWindow::editMenuStates()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, clipboard);
    Editor e;
    // Set before the menu opens, since the Paste item is judged at that moment.
    e.env.clipboard.content = clipboard;
    e.w->InsertText(text, false);
    e.w->SetSelection(start, end);

    // Opening the menu brings its items up to date.
    control<QMenu>(e.w, u"mnuEdit")->popup(e.w->mapToGlobal(QPoint(10, 10)));
    // popup() returns without waiting for the menu to be used, so its appearance is polled for
    // instead of assumed.
    QTRY_VERIFY(control<QMenu>(e.w, u"mnuEdit")->isVisible());
    QTEST(control<QAction>(e.w, u"mnuEditCut")->isEnabled(), "selectionItems");
    QTEST(control<QAction>(e.w, u"mnuEditCopy")->isEnabled(), "selectionItems");
    QTEST(control<QAction>(e.w, u"mnuEditDisselect")->isEnabled(), "selectionItems");
    QTEST(control<QAction>(e.w, u"mnuEditSelectAll")->isEnabled(), "selectAll");
    QTEST(control<QAction>(e.w, u"mnuEditDelete")->isEnabled(), "del");
    QTEST(control<QAction>(e.w, u"mnuEditPaste")->isEnabled(), "paste");
    QVERIFY(!control<QAction>(e.w, u"mnuEditUndo")
                 ->isEnabled()); // text put in by the program is not undoable
    // An open popup takes mouse and keyboard input, so it is closed before the rig goes away.
    control<QMenu>(e.w, u"mnuEdit")->hide();
}

void TestEditorWindow::contextMenuIsTheEditMenu()
{
    Editor e;
    QTest::keyClicks(control<EditorTextArea>(e.w, u"rtfEdit"), u"abc"_s);
    // Typing alone does not refresh the menu items. Undo still being off here is what makes the
    // later check meaningful: only opening the menu can have turned it on.
    QVERIFY(!control<QAction>(e.w, u"mnuEditUndo")->isEnabled());
    QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(5, 5),
                         control<EditorTextArea>(e.w, u"rtfEdit")->mapToGlobal(QPoint(5, 5)));
    // Sent to the viewport because that is the widget under the mouse in a scrolling text area,
    // and so the one that receives such events.
    QCoreApplication::sendEvent(control<EditorTextArea>(e.w, u"rtfEdit")->viewport(), &ev);
    QTRY_VERIFY(control<QMenu>(e.w, u"mnuEdit")->isVisible());
    // Brought up to date before it showed: typed text can be undone, the caret is at the end.
    QVERIFY(control<QAction>(e.w, u"mnuEditUndo")->isEnabled());
    QVERIFY(!control<QAction>(e.w, u"mnuEditDelete")->isEnabled());
    control<QMenu>(e.w, u"mnuEdit")->hide();
}

// The menu is opened before each trigger because trigger() does nothing on a disabled action, and
// the items are enabled or disabled only when the menu opens.
void TestEditorWindow::deselectLeavesCaretAtStart()
{
    Editor e;
    e.w->InsertText(u"0123456789abcdef"_s, false);
    e.w->SetSelection(5, 12);
    openEditMenu(*e.w);
    control<QAction>(e.w, u"mnuEditDisselect")->trigger();
    // The selection 5 to 12 collapses to its start, not to its end at 12.
    QCOMPARE(e.w->GetSelection(), qMakePair(5, 5));
    openEditMenu(*e.w);
    control<QAction>(e.w, u"mnuEditSelectAll")->trigger();
    QCOMPARE(e.w->GetSelection(), qMakePair(0, 16));
    e.w->SetSelection(3, 3);
    openEditMenu(*e.w);
    control<QAction>(e.w, u"mnuEditDelete")->trigger();
    // With the caret at 3 and nothing selected, Delete removes the one character after the caret,
    // the "3".
    QCOMPARE(e.w->text(), u"012456789abcdef"_s);
}

void TestEditorWindow::clipboardKeysUseTheProgramsClipboard()
{
    Editor e;
    e.w->InsertText(u"一行目\n二行目"_s, false);
    // The line break counts as one position: 2 to 5 covers 目, the break and 二.
    e.w->SetSelection(2, 5);
    QTest::keyClick(control<EditorTextArea>(e.w, u"rtfEdit"), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(e.env.clipboard.content, u"目\n二"_s);
    // Copying left the selection in place, so the same three characters are cut. That joins 一行 and
    // 行目 and leaves the caret between them for the paste below.
    QTest::keyClick(control<EditorTextArea>(e.w, u"rtfEdit"), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(e.w->text(), u"一行行目"_s);
    // The CR LF pair must arrive in the text as a single line break.
    e.env.clipboard.content = u"貼\r\n付"_s;
    QTest::keyClick(control<EditorTextArea>(e.w, u"rtfEdit"), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(e.w->text(), u"一行貼\n付行目"_s);
    // The keys work whatever the Edit menu showed when it was last opened.
    openEditMenu(*e.w);
    QVERIFY(!control<QAction>(e.w, u"mnuEditCut")->isEnabled());
    e.w->SetSelection(0, 1);
    QTest::keyClick(control<EditorTextArea>(e.w, u"rtfEdit"), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(e.env.clipboard.content, u"一"_s);
    // One undo takes back the last cut alone; the earlier paste stays in the text.
    QTest::keyClick(control<EditorTextArea>(e.w, u"rtfEdit"), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e.w->text(), u"一行貼\n付行目"_s);
}

// A cut may remove the selection only once the clipboard has accepted it. Otherwise the user would
// lose text that exists nowhere else.
void TestEditorWindow::failedCutKeepsTheText()
{
    Editor e;
    e.w->InsertText(u"大切な所見"_s, false);
    e.w->SetSelection(0, 3);
    e.env.clipboard.failNextSet = true;
    openEditMenu(*e.w);
    control<QAction>(e.w, u"mnuEditCut")->trigger();
    QCOMPARE(e.w->text(), u"大切な所見"_s);
    // Checked before the next line dereferences it, so a missing message fails the test instead of
    // crashing it.
    QVERIFY(e.env.dialogs.last());
    QCOMPARE(e.env.dialogs.last()->text, u"クリップボードにコピーできませんでした。"_s);
}

void TestEditorWindow::dropOfTwoFilesOpensTheFirst()
{
    Editor e;
    const QString first = e.file(u"first.txt"_s, test::sjis(u"一つ目のファイル\r\n"_s));
    const QString second = e.file(u"second.txt"_s, test::sjis(u"二つ目\r\n"_s));
    // The files are written in Shift-JIS, so the matching code page is chosen rather than left to
    // automatic detection.
    e.w->SetCodePage(932);
    std::unique_ptr<QMimeData> data(filesData({first, second}));
    QVERIFY(dragAndDrop(control<EditorTextArea>(e.w, u"rtfEdit")->viewport(), data.get()));
    QCOMPARE(e.w->text(), u"一つ目のファイル\n"_s);
    QCOMPARE(e.w->CurrentPath(), first);
    QCOMPARE(e.w->windowTitle(), u"first.txt - VozaDodu"_s);
    // Dropped on the window's frame (here: the menu bar side of the window) as well.
    QVERIFY(dragAndDrop(e.w, data.get()));
    QCOMPARE(e.w->CurrentPath(), first);
    // This time a different file is dropped, so the changed text shows that the window itself, and
    // not just its text area, loads what it receives.
    std::unique_ptr<QMimeData> other(filesData({second}));
    QVERIFY(dragAndDrop(e.w, other.get()));
    QCOMPARE(e.w->text(), u"二つ目\n"_s);
}

// The dropped text replaces the selected "cd", giving "ab所見ef". The data offers plain text and
// HTML with different wording, so the result also shows that the plain form is used. Unlike text
// inserted by the program, a drop marks the document as modified and can be undone.
void TestEditorWindow::dropOfTextGoesToTheSelectionAndUndoes()
{
    Editor e;
    e.w->InsertText(u"abcdef"_s, false);
    e.w->SetSelection(2, 4);
    QMimeData data;
    data.setText(u"所見"_s);
    data.setHtml(u"<b>太字の所見</b>"_s);
    QVERIFY(dragAndDrop(control<EditorTextArea>(e.w, u"rtfEdit")->viewport(), &data));
    QCOMPARE(e.w->text(), u"ab所見ef"_s);
    QVERIFY(e.w->isModified());
    QTest::keyClick(control<EditorTextArea>(e.w, u"rtfEdit"), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e.w->text(), u"abcdef"_s);
}

// A refused drop has to be turned down by both the text area and the window around it, because
// each accepts drops of its own.
void TestEditorWindow::dropOfOtherDataIsRefused()
{
    Editor e;
    e.w->InsertText(u"abc"_s, false);
    QMimeData image;
    image.setData(u"image/png"_s, QByteArray("\x89PNG"));
    QVERIFY(!dragAndDrop(control<EditorTextArea>(e.w, u"rtfEdit")->viewport(), &image));
    QVERIFY(!dragAndDrop(e.w, &image));
    // A source that only lets its data be moved away gets no drop either.
    QMimeData text;
    text.setText(u"x"_s);
    QVERIFY(
        !dragAndDrop(control<EditorTextArea>(e.w, u"rtfEdit")->viewport(), &text, Qt::MoveAction));
    QCOMPARE(e.w->text(), u"abc"_s);
}

void TestEditorWindow::captions_data()
{
    QTest::addColumn<QString>("name"); // file opened, relative to the current folder
    QTest::addColumn<QString>("caption");
    // An empty name means that no file is opened.
    QTest::newRow("untitled") << QString() << u"全員分所見"_s;
    QTest::newRow("no folder in the path") << u"memo.txt"_s << u"memo.txt - VozaDodu"_s;
    QTest::newRow("in a folder") << u"syoken/1組main.txt"_s << u"1組main.txt - VozaDodu"_s;
}

void TestEditorWindow::captions()
{
    QFETCH(QString, name);
    Editor e;
    const QString before = QDir::currentPath();
    // The file is opened by its relative name, so the current folder must be the rig's folder
    // while that happens.
    QDir::setCurrent(e.env.folder.path());
    if (!name.isEmpty()) {
        e.file(name, test::sjis(u"所見\r\n"_s));
        QVERIFY(e.w->OpenTextFile(name, false));
    }
    // Put back before the comparisons below, because a failing one returns from the function at
    // once.
    QDir::setCurrent(before);
    QTEST(e.w->windowTitle(), "caption");
    // The path is kept exactly as it was given, still relative; only the caption is cut down to
    // the file name.
    QCOMPARE(e.w->CurrentPath(), name);
}

void TestEditorWindow::wordWrapAndFont()
{
    Editor e;
    // The item starts checked, so the first trigger turns wrapping off and the second turns it on
    // again. The mark and the wrap mode must change together.
    control<QAction>(e.w, u"mnuFormatMargin")->trigger();
    QVERIFY(!control<QAction>(e.w, u"mnuFormatMargin")->isChecked());
    QCOMPARE(control<EditorTextArea>(e.w, u"rtfEdit")->lineWrapMode(), QPlainTextEdit::NoWrap);
    control<QAction>(e.w, u"mnuFormatMargin")->trigger();
    QVERIFY(control<QAction>(e.w, u"mnuFormatMargin")->isChecked());
    QCOMPARE(control<EditorTextArea>(e.w, u"rtfEdit")->lineWrapMode(), QPlainTextEdit::WidgetWidth);

    const QFont before = control<EditorTextArea>(e.w, u"rtfEdit")->font();
    QCOMPARE(before.pointSizeF(), 9.75);
    control<QAction>(e.w, u"mnuFormatFont")->trigger(); // dismissed
    QCOMPARE(e.dialogs.fontDialogs, 1);
    // QFontInfo gives the family actually in use, which can differ from the one requested. The
    // dialog is expected to start from the real one.
    QCOMPARE(e.dialogs.offeredFont.family(), QFontInfo(before).family());
    QCOMPARE(e.dialogs.offeredFont.pointSizeF(), 9.75);
    QCOMPARE(control<EditorTextArea>(e.w, u"rtfEdit")->font(), before);

    QFont chosen(u"Noto Sans CJK JP"_s, 14);
    // Bold is set so that the last check would fail if the chosen font were applied whole.
    chosen.setBold(true);
    e.dialogs.font = chosen;
    control<QAction>(e.w, u"mnuFormatFont")->trigger();
    QCOMPARE(control<EditorTextArea>(e.w, u"rtfEdit")->font().family(), chosen.family());
    QCOMPARE(control<EditorTextArea>(e.w, u"rtfEdit")->font().pointSizeF(), 14.0);
    QVERIFY(
        !control<EditorTextArea>(e.w, u"rtfEdit")->font().bold()); // only face and size are taken
}

// Four ways of leaving a document, each with three cases, make twelve rows. In the unchanged rows
// the prepared answer is "no", so an unnecessary question would also stop the action.
void TestEditorWindow::unsavedChangesQuestion_data()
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

void TestEditorWindow::unsavedChangesQuestion()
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
        // An end of -1 reaches to the end of the text, so the keys typed next replace the whole
        // document.
        e.w->SetSelection(0, -1);
        QTest::keyClicks(control<EditorTextArea>(e.w, u"rtfEdit"), u"edit"_s);
    }
    const QString textBefore = e.w->text();
    e.env.dialogs.answers.enqueue(yes);
    // Queued for every action, though only "open" should use it. If the user keeps the text, not
    // even the file dialog may appear, which is checked further down.
    e.env.fileDialogs.openAnswers.enqueue(b);

    bool closed = false;
    if (action == u"new"_s) {
        control<QAction>(e.w, u"mnuFileNew")->trigger();
    } else if (action == u"open"_s) {
        control<QAction>(e.w, u"mnuFileOpen")->trigger();
    } else if (action == u"drop"_s) {
        std::unique_ptr<QMimeData> data(filesData({b}));
        dragAndDrop(control<EditorTextArea>(e.w, u"rtfEdit")->viewport(), data.get());
    } else {
        // close() returns whether the window agreed to close, so keeping the text must yield
        // false.
        closed = e.w->close();
    }

    QCOMPARE(e.askedQuestion(), edited);
    // Unchanged goes on without asking, changed goes on after a yes, and only changed with a no
    // stops.
    const bool goesOn = !edited || yes;
    if (edited) {
        const test::DialogCall &q = *e.env.dialogs.last();
        QCOMPARE(q.icon, MessageIcon::Question);
        QVERIFY(q.text.contains(u"「a.txt」"_s));
        QVERIFY(q.text.contains(u"保存されていません"_s));
    }
    if (action == u"close"_s) {
        QCOMPARE(closed, goesOn);
        if (!goesOn)
            QVERIFY(e.w && e.w->isVisible());
        // Once closed, the window may no longer exist, so the text and path checks below are left
        // to the other actions.
        return;
    }
    if (!goesOn) {
        QCOMPARE(e.w->text(), textBefore);
        QCOMPARE(e.w->CurrentPath(), a);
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

// Agreeing to discard the text is not enough to lose it: if the file dialog that follows is
// dismissed, the text, the path and the file on disk all stay as they were.
void TestEditorWindow::dismissedDialogsChangeNothing()
{
    Editor e;
    e.w->SetCodePage(932);
    const QString a = e.file(u"a.txt"_s, test::sjis(u"元の所見\r\n"_s));
    QVERIFY(e.w->OpenTextFile(a, false));
    e.w->SetSelection(0, -1);
    QTest::keyClicks(control<EditorTextArea>(e.w, u"rtfEdit"), u"new"_s);
    // Every question about unsaved text is answered with yes, so the commands get as far as their
    // file dialogs.
    e.env.dialogs.defaultAnswer = true;
    control<QAction>(e.w, u"mnuFileOpen")->trigger();   // the open dialog is dismissed
    control<QAction>(e.w, u"mnuFileSaveAs")->trigger(); // so is the save dialog
    QCOMPARE(e.env.fileDialogs.asked.size(), 2);
    QVERIFY(e.env.fileDialogs.asked[0].contains(a)); // pre-filled with the document's path
    QCOMPARE(e.w->text(), u"new"_s);
    QCOMPARE(e.w->CurrentPath(), a);
    QCOMPARE(e.read(u"a.txt"_s), test::sjis(u"元の所見\r\n"_s));
    // An untitled document's "上書き保存(&S)" asks for a name.
    control<QAction>(e.w, u"mnuFileNew")->trigger();
    // New has cleared the path, so a plain save has no file to write to and must raise the third
    // file dialog.
    control<QAction>(e.w, u"mnuFileSave")->trigger();
    QCOMPARE(e.env.fileDialogs.asked.size(), 3);
}

// Supplies a main() with a QApplication, which widgets need. The moc output is included after it
// because the class with Q_OBJECT is defined in this source file rather than in a header.
QTEST_MAIN(TestEditorWindow)
#include "tst_editor_window.moc"
