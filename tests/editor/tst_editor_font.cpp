// The editor's font dialog under a Japanese desktop, where the system names the installed
// Japanese families in Japanese ("IPAゴシック" for IPAGothic): the dialog is offered the
// family the text area's font resolved to, by the name the dialog lists, and OK without a
// change leaves the font as it was.
#include "editor/WndMain.h"
#include "tests/editor/EditorRig.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kotopal;
using namespace kotopal::test;

class TestEditorFont : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fontDialog_data();
    void fontDialog();
};

void TestEditorFont::fontDialog_data()
{
    QTest::addColumn<QString>("answer"); // "dismissed", "as offered", or a family
    QTest::addColumn<bool>("changes");
    QTest::newRow("dismissed") << u"dismissed"_s << false;
    // The dialog shows whole points: the 9.75-point font comes back as 10 points.
    QTest::newRow("OK without a change") << u"as offered"_s << false;
    QTest::newRow("another family") << u"Noto Sans CJK JP"_s << true;
}

void TestEditorFont::fontDialog()
{
    QFETCH(QString, answer);
    QFETCH(bool, changes);
    Editor e;
    const QFont before = control<EditorTextArea>(e.w, u"rtfEdit")->font();
    const QString resolved = QFontInfo(before).family();
    if (answer == u"as offered"_s)
        e.dialogs.font = QFont(resolved, qRound(before.pointSizeF()));
    else if (answer != u"dismissed"_s)
        e.dialogs.font = QFont(answer, 12);
    control<QAction>(e.w, u"mnuFormatFont")->trigger();

    QCOMPARE(e.dialogs.fontDialogs, 1);
    QCOMPARE(e.dialogs.offeredFont.family(), resolved);
    QVERIFY2(QFontDatabase::families().contains(e.dialogs.offeredFont.family()),
             qPrintable(e.dialogs.offeredFont.family()));
    QCOMPARE(e.dialogs.offeredFont.pointSizeF(), 9.75);
    if (changes) {
        QCOMPARE(control<EditorTextArea>(e.w, u"rtfEdit")->font().family(), answer);
        QCOMPARE(control<EditorTextArea>(e.w, u"rtfEdit")->font().pointSizeF(), 12.0);
    } else {
        QCOMPARE(control<EditorTextArea>(e.w, u"rtfEdit")->font(), before);
    }
}

int main(int argc, char **argv)
{
    // The system names font families in the user's language from the first font lookup on.
    qputenv("LANG", "ja_JP.UTF-8");
    qputenv("LC_ALL", "ja_JP.UTF-8");
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    TestEditorFont test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_editor_font.moc"
