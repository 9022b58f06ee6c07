// Printing from the text editor window (to a PDF file instead of a printer): what each
// print range prints, and a dismissed print dialog.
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

// Prints from the editor window into a PDF file and judges the printed range by the number of
// pages. The print dialog is a double: its fields are set before the print action is triggered,
// and afterwards it tells how often it was shown and whether a selection was offered. The tests
// also check that printing leaves the selection, the code page and the menus as they were, and
// that a dismissed dialog creates no file.
class TestEditorPrinting : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void printing_data();
    void printing();
    void dismissedPrintDialogPrintsNothing();
};

void TestEditorPrinting::cleanup()
{
    closeEditorWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestEditorPrinting::printing_data()
{
    QTest::addColumn<bool>("select");
    QTest::addColumn<bool>("keepSelectionRange");
    QTest::addColumn<bool>("onePage");
    QTest::newRow("selection range with a selection") << true << true << true;
    QTest::newRow("all pages with a selection") << true << false << false;
    // The selection range is left set here, but with nothing selected the whole document has to be
    // printed.
    QTest::newRow("no selection") << false << true << false;
}

void TestEditorPrinting::printing()
{
    QFETCH(bool, select);
    QFETCH(bool, keepSelectionRange);
    Editor e;
    e.w->SetCodePage(65001);
    // With 300 lines the whole text needs at least four pages, while the short selection fits on
    // one, so the page count tells the two ranges apart.
    e.w->InsertText(lines(300, u"印刷する所見の行"_s), false);
    if (select)
        e.w->SetSelection(3, 10);
    else
        e.w->SetSelection(20, 20);
    // Kept for comparison after printing, which must not move or drop the user's selection.
    const auto selection = e.w->GetSelection();
    e.dialogs.keepSelectionRange = keepSelectionRange;
    QTest::keyClick(e.w, Qt::Key_Escape); // no lasting effect
    control<QAction>(e.w, u"mnuFilePrint")->trigger();

    QCOMPARE(e.dialogs.printDialogs, 1);
    // The dialog may offer the selection range only when something is selected; a bare caret at 20
    // does not count.
    QCOMPARE(e.dialogs.selectionOffered, select);
    const int pages = pdfPages(e.dialogs.pdfPath);
    QFETCH(bool, onePage);
    if (onePage)
        QCOMPARE(pages, 1);
    else
        QVERIFY2(pages >= 4, qPrintable(QString::number(pages)));
    QCOMPARE(e.w->GetSelection(), selection);
    QVERIFY(!e.w->inProgress());
    QVERIFY(control<QMenu>(e.w, u"mnuFile")->menuAction()->isVisible());
    QCOMPARE(checkedCodePages(*e.w), QStringList{u"UTF-8"_s});
    QVERIFY(e.env.dialogs.calls.isEmpty());
}

void TestEditorPrinting::dismissedPrintDialogPrintsNothing()
{
    Editor e;
    e.w->InsertText(u"所見"_s, false);
    e.dialogs.acceptPrint = false;
    control<QAction>(e.w, u"mnuFilePrint")->trigger();
    QCOMPARE(e.dialogs.printDialogs, 1);
    // The missing file shows that printing never began, and the visible menu that the window is
    // back in its normal state.
    QVERIFY(!QFileInfo::exists(e.dialogs.pdfPath));
    QVERIFY(control<QMenu>(e.w, u"mnuFile")->menuAction()->isVisible());
}

QTEST_MAIN(TestEditorPrinting)
#include "tst_editor_printing.moc"
