// The screens' text box: laid out without shaping where that changes nothing, with shaping
// wherever the text needs it.
#include "platform/Fonts.h"
#include "shell/TextBox.h"
#include "shell/core/TextShaping.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

using namespace Qt::StringLiterals;
using namespace kotopal;

namespace {

const QString kRemark =
    u"国語の音読に進んで取り組み、「場面」の様子を思い浮かべながら読むことができました。"
    u"計算ドリルを毎日10ページ、ABCの歌も（楽しそうに）！　①②Ⅲ〜～髙﨑さんと。"_s;

// Both boxes drawn alone, with the same size, font, colours and text, and no caret.
QImage drawn(QPlainTextEdit &box, const QString &text)
{
    box.resize(360, 120);
    box.setFont(gothic(10.5));
    box.setPlainText(text);
    return box.grab().toImage();
}

} // namespace

class TestTextBox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textThatNeedsShaping_data();
    void textThatNeedsShaping();
    void looksAsAPlainBoxDoes_data();
    void looksAsAPlainBoxDoes();
    void followsWhatIsTyped();
    void followsTheWidgetsFont();
    void laidOutForItsScreensResolution();
    void altWithAKeyTypesNothing_data();
    void altWithAKeyTypesNothing();
};

void TestTextBox::textThatNeedsShaping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("needs");
    QTest::newRow("a remark") << kRemark << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("spacing voiced marks") << u"か゛ぱ゜ｶﾞｷﾞ"_s << false;
    QTest::newRow("a plain emoji") << u"がんばりました😀"_s << false;
    QTest::newRow("combining voiced mark") << u"か\u3099き"_s << true;
    QTest::newRow("combining accent") << u"cafe\u0301"_s << true;
    QTest::newRow("kanji variation selector") << u"葛\U000E0100城"_s << true;
    QTest::newRow("emoji variation selector") << u"☺\uFE0F"_s << true;
    QTest::newRow("joined emoji") << u"👨\u200D👩\u200D👧"_s << true;
    QTest::newRow("flag") << u"🇯🇵"_s << true;
    QTest::newRow("skin tone") << u"👍🏽"_s << true;
    QTest::newRow("tag sequence") << u"🏴\U000E0067\U000E0062\U000E007F"_s << true;
    QTest::newRow("lone high surrogate at the end") << u"あ"_s + QChar(0xD83C) << false;
}

void TestTextBox::textThatNeedsShaping()
{
    QFETCH(QString, text);
    QFETCH(bool, needs);
    QCOMPARE(needsShaping(text), needs);
}

// Shaping off must not change a pixel of what a teacher writes; where it would, the box
// shapes.
void TestTextBox::looksAsAPlainBoxDoes_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("a remark") << kRemark;
    QTest::newRow("combining marks") << u"か\u3099き\u3099と cafe\u0301 を書きました"_s;
}

void TestTextBox::looksAsAPlainBoxDoes()
{
    QFETCH(QString, text);
    QPlainTextEdit plain;
    TextBox box;
    box.setLightShaping(true);
    const QImage expected = drawn(plain, text);
    const QImage got = drawn(box, text);
    QCOMPARE(got, expected);
    QCOMPARE(box.shapingOff(), !needsShaping(text));
}

void TestTextBox::followsWhatIsTyped()
{
    TextBox box;
    box.setLightShaping(true);
    box.setText(kRemark);
    QVERIFY(box.shapingOff());
    box.moveCaretToEnd();
    box.insertAtCaret(u"が"_s);
    QVERIFY(box.shapingOff());
    box.insertAtCaret(u"\u3099"_s); // a mark typed or pasted on its own
    QVERIFY(!box.shapingOff());
    // Deleting the mark brings the quick layout back.
    QTextCursor c = box.textCursor();
    c.deletePreviousChar();
    box.setTextCursor(c);
    QVERIFY(box.shapingOff());
    box.setText(u"cafe\u0301"_s);
    QVERIFY(!box.shapingOff());
    box.setText(QString());
    QVERIFY(box.shapingOff());
    // A box that does not ask for it always shapes.
    TextBox ordinary;
    ordinary.setText(kRemark);
    QVERIFY(!ordinary.shapingOff());
}

void TestTextBox::followsTheWidgetsFont()
{
    TextBox box;
    box.setLightShaping(true);
    box.setFont(gothic(6));
    QVERIFY(box.shapingOff());
    QCOMPARE(box.document()->defaultFont().pointSizeF(), 6.0);
    QCOMPARE(box.document()->defaultFont().family(), gothic(6).family());
    // The widget's own font is what the screens set.
    QCOMPARE(box.font(), gothic(6));
    box.setFont(gothic(12, true));
    QVERIFY(box.shapingOff());
    QCOMPARE(box.document()->defaultFont().pointSizeF(), 12.0);
    QVERIFY(box.document()->defaultFont().bold());
}

// The text is laid out for the resolution of the screen the box is on, as a plain box's is:
// on a screen of 96 and one of 144 logical dots per inch, before and after moving there, and
// on one drawn at 125 %.
void TestTextBox::laidOutForItsScreensResolution()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    QCOMPARE(screens.size(), 3);
    QCOMPARE(screens[1]->logicalDotsPerInchY(), 144.0);
    QWidget window;
    window.resize(400, 300);
    auto *plain = new QPlainTextEdit(&window);
    auto *box = new TextBox(&window);
    box->setLightShaping(true);
    for (QPlainTextEdit *b : {plain, static_cast<QPlainTextEdit *>(box)}) {
        b->setGeometry(0, b == plain ? 0 : 150, 360, 120);
        b->setFont(gothic(10.5));
        b->setPlainText(kRemark);
        b->setFocusPolicy(Qt::NoFocus); // no caret in either
    }
    auto same = [&] {
        return plain->viewport()->grab().toImage() == box->viewport()->grab().toImage();
    };
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(box->layoutDpi(), QSize(96, 96));
    QVERIFY(same());
    auto lines = [&] { return box->document()->firstBlock().layout()->lineCount(); };
    const int lines96 = lines();
    window.setScreen(screens[1]);
    QTRY_COMPARE(box->viewport()->logicalDpiY(), 144);
    QCOMPARE(box->layoutDpi(), QSize(144, 144));
    QVERIFY(same());
    // Laid out again: at 144 dpi the same text takes more lines than at 96.
    QVERIFY(lines() > lines96);
    window.setScreen(screens[0]);
    QTRY_COMPARE(box->layoutDpi(), QSize(96, 96));
    QVERIFY(same());
    // A screen drawn at 1.25 device pixels a pixel (a laptop at 125 %).
    window.setScreen(screens[2]);
    QTRY_COMPARE(box->viewport()->devicePixelRatioF(), 1.25);
    QCOMPARE(box->layoutDpi(), QSize(96, 96));
    QVERIFY(same());
}

// Alt with a key is a menu or a screen's shortcut: it must not type into the remark the caret
// is in (Alt+3 pressed on screen ③ itself reached the roster box as "3").
void TestTextBox::altWithAKeyTypesNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("typed");
    QTest::newRow("Alt+3") << int(Qt::Key_3) << int(Qt::AltModifier) << QString();
    QTest::newRow("Alt+Shift+A") << int(Qt::Key_A) << int(Qt::AltModifier | Qt::ShiftModifier)
                                 << QString();
    QTest::newRow("3") << int(Qt::Key_3) << int(Qt::NoModifier) << u"3"_s;
    QTest::newRow("Shift+A") << int(Qt::Key_A) << int(Qt::ShiftModifier) << u"A"_s;
}

void TestTextBox::altWithAKeyTypesNothing()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, typed);
    TextBox box;
    box.setText(u"所見"_s);
    box.moveCaretToEnd();
    const QString text =
        key == Qt::Key_3 ? u"3"_s : (modifiers & Qt::ShiftModifier ? u"A"_s : u"a"_s);
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    QApplication::sendEvent(&box, &press);
    QCOMPARE(box.text(), u"所見"_s + typed);
    // Ignored, so that the window's shortcuts and menus get it.
    QCOMPARE(press.isAccepted(), !typed.isEmpty());
}

// Screens of different resolutions, whatever the test runner chose.
int main(int argc, char **argv)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(u"screens.json"_s);
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly)
        || f.write(
               R"({"screens":[)"
               R"({"name":"a","x":0,"y":0,"width":1280,"height":800,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1},)"
               R"({"name":"b","x":1280,"y":0,"width":1280,"height":800,"logicalDpi":144,"logicalBaseDpi":96,"dpr":1},)"
               R"({"name":"c","x":2560,"y":0,"width":1280,"height":800,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1.25})"
               R"(]})")
               < 0)
        return 1;
    f.close();
    // Qt splits the platform's arguments at colons, so a drive letter ("C:/...") cannot be in
    // the path: on Windows the path is given from the root of its drive, made the current one.
    QString configArgument = config;
    if (configArgument.size() > 2 && configArgument[1] == u':') {
        QDir::setCurrent(configArgument.left(3));
        configArgument = configArgument.mid(2);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(configArgument));
    // Without scaling the second screen's resolution reaches the widgets as it is (as on an
    // X server whose Xft.dpi is set, where the program runs unscaled).
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    // A scale the runner set (QT_SCALE_FACTOR=1.25 to look at the windows at 125 %) would
    // multiply every screen's own.
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    QApplication app(argc, argv);
    TestTextBox test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_textbox.moc"
