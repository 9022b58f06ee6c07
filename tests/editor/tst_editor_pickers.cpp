// The class remark picker and the saved remark opener: their lists, their messages, and the
// editor they open or show their file in.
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

// Drives the two file pickers through EditorWindows the way a user would: files are written into
// the test folder, a picker is shown, a row and then a button are clicked, and the editor is
// checked. The class remark picker fills an untitled editor, while the saved remark picker opens
// the file under its own path. Message boxes and file dialogs are doubles that record calls and
// take their answers from queues, so an answer has to be queued before the click that needs it.
// Windows are top-level and outlive a click, so cleanup closes them between tests.
class TestEditorPickers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void classRemarkPicker();
    void pickerMessagesAndSecondOpening();
    void pickerShowsTheChosenFileInTheOpenEditor_data();
    void pickerShowsTheChosenFileInTheOpenEditor();
    void savedRemarkPicker();
};

void TestEditorPickers::cleanup()
{
    closeEditorWindows();
    // Objects given to deleteLater wait for an event loop, so their deletion is forced here.
    // Otherwise a closed window could still be among the top-level widgets when the next test
    // searches them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestEditorPickers::classRemarkPicker()
{
    test::TestEnv env;
    // Declared after env and so destroyed before it, while the services the windows use still
    // exist.
    WindowsClosedAtEnd windowsGo;
    env.folder.write(u"1組main.all"_s,
                     test::sjis(u"１番　読書が好きです。\r\n２番　よく発表します。\r\n"_s));
    env.folder.write(u"2組main.all"_s,
                     test::sjis(u"１番　元気です。\r\n２番　最後の行に改行なし"_s));
    // Three files that must stay out of the list: one whose ending differs in the last character,
    // one with another name, and one with a fitting name in a subfolder.
    env.folder.write(u"2組main.al$"_s, QByteArray("x"));
    env.folder.write(u"memo.txt"_s, QByteArray("x"));
    env.folder.write(u"syoken/3組main.all"_s, QByteArray("x"));
    // A file dialog left another folder current: the list still shows the application folder.
    QTemporaryDir elsewhere;
    const QString before = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    QStringList viewerPaths;
    QList<QWidget *> registered;
    // The callback holds a reference to registered, so that list is declared first and outlives
    // windows.
    EditorWindows windows(env.services, [&](QWidget *w) { registered.append(w); });
    auto showPicker = [&] {
        windows.showClassRemarkPicker(nullptr, [&](const QString &p) { viewerPaths.append(p); });
    };
    showPicker();
    // The current folder belongs to the whole process. It is put back before the first check,
    // because a failing check leaves the function at once and later tests would run in a deleted
    // folder.
    QDir::setCurrent(before);

    allsyoken *picker = openPicker();
    QVERIFY(picker);
    QVERIFY(registered.contains(picker));
    QCOMPARE(picker->windowTitle(), u"ファイルの読み込み"_s);
    QVERIFY(picker->windowFlags() & Qt::WindowStaysOnTopHint);
    QStringList listed;
    for (int i = 0; i < control<QListWidget>(picker, u"File1")->count(); ++i)
        listed.append(control<QListWidget>(picker, u"File1")->item(i)->text());
    QCOMPARE(listed, (QStringList{u"1組main.all"_s, u"2組main.all"_s}));
    QVERIFY(control<PathLabel>(picker, u"Label1")->text().isEmpty());

    clickRow(control<QListWidget>(picker, u"File1"), 1);
    const QString chosen = env.folder.file(u"2組main.all"_s);
    QCOMPARE(control<PathLabel>(picker, u"Label1")->text(), chosen);
    // Clicking the row alone has already called the viewer, once and with the full path; Command1
    // has not been pressed yet.
    QCOMPARE(viewerPaths, QStringList{chosen});
    test::saveScreenshot(picker, u"allsyoken"_s);

    QTest::mouseClick(control<QPushButton>(picker, u"Command1"), Qt::LeftButton);
    // Events are processed until the picker is gone, so the check does not depend on it closing
    // within the click.
    QTRY_VERIFY(!openPicker());
    WndMain *editor = windows.editor();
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
    // The name is queued first because the save asks for it while the action runs, and the file is
    // read right after.
    env.fileDialogs.saveAnswers.enqueue(env.folder.file(u"copy.txt"_s));
    control<QAction>(editor, u"mnuFileSave")->trigger();
    QCOMPARE(env.folder.read(u"copy.txt"_s),
             test::sjis(u"１番　元気です。\r\n２番　最後の行に改行なし\r\n"_s));
}

void TestEditorPickers::pickerMessagesAndSecondOpening()
{
    test::TestEnv env;
    WindowsClosedAtEnd windowsGo;
    EditorWindows windows(env.services);
    env.folder.write(u"1組main.all"_s, test::sjis(u"所見\r\n"_s));
    windows.showClassRemarkPicker(nullptr, {});
    allsyoken *picker = openPicker();
    QVERIFY(picker);
    // No row is chosen yet, so the button only brings up the message: the picker stays open and no
    // editor is created.
    QTest::mouseClick(control<QPushButton>(picker, u"Command1"), Qt::LeftButton);
    QVERIFY(env.dialogs.last());
    QCOMPARE(env.dialogs.last()->text, u"読み込むファイルを選んでください"_s);
    QVERIFY(env.dialogs.last()->title.isEmpty());
    QCOMPARE(env.dialogs.last()->icon, MessageIcon::None);
    QCOMPARE(openPicker(), picker);
    QVERIFY(!windows.editor());

    // A second "全員分所見を開く(&A)" shows the same picker.
    windows.showClassRemarkPicker(nullptr, {});
    // Only visible pickers count, since a closed one can stay in the list of top-level widgets
    // until it is deleted.
    int pickers = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        pickers += qobject_cast<allsyoken *>(w) && w->isVisible() ? 1 : 0;
    QCOMPARE(pickers, 1);

    // 戻る closes it; the next one starts without a chosen file.
    clickRow(control<QListWidget>(picker, u"File1"), 0);
    QTest::mouseClick(control<QPushButton>(picker, u"Command2"), Qt::LeftButton);
    QTRY_VERIFY(!openPicker());
    QVERIFY(!windows.editor());
    windows.showClassRemarkPicker(nullptr, {});
    QVERIFY(openPicker());
    QVERIFY(control<PathLabel>(openPicker(), u"Label1")->text().isEmpty());
}

void TestEditorPickers::pickerShowsTheChosenFileInTheOpenEditor_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("discard");
    QTest::addColumn<bool>("showsSecond");
    QTest::newRow("unchanged: shown without a question") << false << true << true;
    QTest::newRow("changed, discarded") << true << true << true;
    QTest::newRow("changed, kept") << true << false << false;
}

// With the editor open on one class's remarks, choosing another class's file shows that file
// (asking first when the text has unsaved changes) in the same window.
void TestEditorPickers::pickerShowsTheChosenFileInTheOpenEditor()
{
    QFETCH(bool, changed);
    QFETCH(bool, discard);
    QFETCH(bool, showsSecond);
    test::TestEnv env;
    WindowsClosedAtEnd windowsGo;
    EditorWindows windows(env.services);
    const QString first = classRemarkFile(u"6年1組"_s);
    const QString second = classRemarkFile(u"6年2組"_s);
    env.folder.write(u"6年1組main.all"_s, test::sjis(first));
    env.folder.write(u"6年2組main.all"_s, test::sjis(second));
    windows.showClassRemarkPicker(nullptr, {});
    clickRow(control<QListWidget>(openPicker(), u"File1"), 0);
    QTest::mouseClick(control<QPushButton>(openPicker(), u"Command1"), Qt::LeftButton);
    WndMain *editor = windows.editor();
    QVERIFY(editor);
    QCOMPARE(editor->text(), toWidgetText(first));
    test::saveScreenshot(editor, u"wndmain_class_remarks"_s);
    if (changed) {
        // The caret goes to the very start, so the added text stands in front of the first file's
        // text, which is what the kept case expects below.
        editor->SetSelection(0, 0);
        editor->InsertText(u"追記"_s, true);
    }

    // Queued in the unchanged case too, where the number of recorded calls shows that no question
    // used it.
    env.dialogs.answers.enqueue(discard);
    windows.showClassRemarkPicker(nullptr, {});
    clickRow(control<QListWidget>(openPicker(), u"File1"), 1);
    QTest::mouseClick(control<QPushButton>(openPicker(), u"Command1"), Qt::LeftButton);
    // The same pointer as before: the second file goes into the existing window instead of a new
    // one.
    QCOMPARE(windows.editor(), editor);
    QCOMPARE(env.dialogs.calls.size(), changed ? 1 : 0);
    if (changed)
        QVERIFY(env.dialogs.calls.first().text.contains(u"保存されていません"_s));
    QCOMPARE(editor->text(), showsSecond ? toWidgetText(second) : u"追記"_s + toWidgetText(first));
    QCOMPARE(editor->windowTitle(), u"全員分所見"_s);
    QVERIFY(editor->CurrentPath().isEmpty());
    // Showing the second file leaves an unmodified document. When the user keeps the changes, the
    // inserted text is still there and still unsaved.
    QCOMPARE(editor->isModified(), !showsSecond);
}

void TestEditorPickers::savedRemarkPicker()
{
    test::TestEnv env;
    WindowsClosedAtEnd windowsGo;
    // The quotes and blank lines belong to the file's content: the editor is expected to show them
    // as they are, with only the line ends turned into the widget's.
    const QString exported = u"\"1-読書が好きです。\r\n\r\n2-よく発表します。\r\n\r\n\"\r\n"_s;
    env.folder.write(u"所見2009年3月5日.txt"_s, test::sjis(exported));
    // A class remark file must not appear in this picker, so the list is expected to hold one
    // entry.
    env.folder.write(u"1組main.all"_s, QByteArray("x"));
    QList<QWidget *> registered;
    EditorWindows windows(env.services, [&](QWidget *w) { registered.append(w); });
    windows.showSavedRemarkPicker(nullptr);
    vbs9907 *picker = nullptr;
    // openPicker returns the class remark picker, so this one is looked up by its own type among
    // the visible windows.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *p = qobject_cast<vbs9907 *>(w); p && p->isVisible())
            picker = p;
    }
    QVERIFY(picker);
    QCOMPARE(picker->windowTitle(), u"ファイルの読み込み"_s);
    QCOMPARE(control<QListWidget>(picker, u"File1")->count(), 1);
    QCOMPARE(control<QListWidget>(picker, u"File1")->item(0)->text(), u"所見2009年3月5日.txt"_s);
    QCOMPARE(control<QLabel>(picker, u"Label5")->text(), u"(読み込むデータを選択して下さい）"_s);
    QCOMPARE(control<QLabel>(picker, u"Label2")->text(), u"フルパス　＆　ファイル名"_s);
    clickRow(control<QListWidget>(picker, u"File1"), 0);
    QCOMPARE(control<PathLabel>(picker, u"Label1")->text(),
             env.folder.file(u"所見2009年3月5日.txt"_s));
    test::saveScreenshot(picker, u"vbs9907"_s);

    QTest::mouseClick(control<QPushButton>(picker, u"Command1"), Qt::LeftButton);
    WndMain *editor = windows.editor();
    QVERIFY(editor);
    QVERIFY(registered.contains(editor));
    QCOMPARE(editor->text(), toWidgetText(exported));
    QCOMPARE(editor->windowTitle(), u"所見2009年3月5日.txt - VozaDodu"_s);
    // Unlike the class remarks, this document keeps the path of its file, and the title carries
    // the file name.
    QCOMPARE(editor->CurrentPath(), env.folder.file(u"所見2009年3月5日.txt"_s));
}

QTEST_MAIN(TestEditorPickers)
#include "tst_editor_pickers.moc"
