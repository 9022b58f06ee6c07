// The screens' text box: laid out without shaping where that changes nothing, with shaping
// wherever the text needs it.
#include "platform/Fonts.h"
#include "shell/TextBox.h"
#include "shell/core/TextShaping.h"

#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QTest>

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

QTEST_MAIN(TestTextBox)
#include "tst_textbox.moc"
