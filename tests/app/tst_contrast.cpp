// Every text a teacher must read stands out from what it is drawn on by at least 4.5:1 (WCAG
// AA): the hints of 簡易ナビ in both colours, the teaser over the painted background, the
// stock, and the usage windows' labels. The backgrounds are read from what the windows paint.
#include "app/ProgramWindows.h"
#include "classsheet/Formhozon3.h"
#include "classsheet/FrmHiper.h"
#include "classsheet/Rfiles.h"
#include "classsheet/SheetWidgets.h"
#include "classsheet/frmFO.h"
#include "editor/FilePicker.h"
#include "editor/WndMain.h"
#include "examples/Form1.h"
#include "examples/Form2.h"
#include "examples/GradientBackdrop.h"
#include "platform/Contrast.h"
#include "platform/core/SingleInstance.h"
#include "remarkcheck/RemarkCheck.h"
#include "search/LibrarySearchWindow.h"
#include "search/ResultView.h"
#include "sheetio/ExportDialog.h"
#include "shell/Formdai.h"
#include "shell/Workbench.h"
#include "stock/StockTools.h"
#include "tests/support/Controls.h"
#include "tests/support/Doubles.h"
#include "tests/support/OpenWindows.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TextContrast.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;
using namespace kotopal;
using kotopal::test::control;

namespace {

// The lowest contrast of `text` with any pixel of `area` in the picture the backdrop paints.
double worstOnBackdrop(const QColor &text, GradientBackdrop *backdrop, const QRect &area)
{
    // The rectangle is in the backdrop's own coordinates, so a caller must map other widgets'
    // positions first. The loops below take their bounds from the grabbed picture, which can have
    // more pixels than `area` on a scaled display.
    const QImage picture = backdrop->grab(area).toImage();
    // 21:1 is black on white, the highest ratio there is, so the first pixel read can only keep or
    // lower it.
    double worst = 21;
    // Every second row is read, but each pixel within it.
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); ++x)
            worst = std::min(worst, contrastRatio(text, picture.pixelColor(x, y)));
    return worst;
}

} // namespace

class TestContrast : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ratios_data();
    void ratios();
    void lightnessMovesOnlyAsFarAsNeeded();
    void exampleScreens_data();
    void exampleScreens();
    void usageWindows();
    void aboutBox_data();
    void aboutBox();
    void classScreenUnderADarkPalette();
    void remarkCheckFindings_data();
    void remarkCheckFindings();
    void searchResults_data();
    void searchResults();
    void everyWindowsTexts_data();
    void everyWindowsTexts();
    void judgedByWhatIsDrawn_data();
    void judgedByWhatIsDrawn();
};

namespace {
// A dark theme as qt6ct or a desktop gives it to Fusion.
QPalette darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x2d, 0x2d, 0x2d));
    p.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    p.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    p.setColor(QPalette::AlternateBase, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    p.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
    p.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    p.setColor(QPalette::Highlight, QColor(0x3d, 0x7a, 0xd6));
    p.setColor(QPalette::HighlightedText, Qt::white);
    return p;
}

// Puts the application's palette back when a test ends, however it ends.
struct PaletteGuard {
    QPalette saved = QApplication::palette();
    ~PaletteGuard() { QApplication::setPalette(saved); }
};
} // namespace

void TestContrast::ratios_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    // Figures from the WCAG definition.
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    // Equal luminances cancel out, which makes 1 the lowest possible ratio.
    QTest::newRow("same colour") << QColor(128, 40, 40) << QColor(128, 40, 40) << 1.0;
    // Pure red has relative luminance 0.2126, so the ratio is (1 + 0.05) / (0.2126 + 0.05) =
    // 3.998, just short of 4.5.
    QTest::newRow("red on white") << QColor(255, 0, 0) << QColor(Qt::white) << 3.998;
    QTest::newRow("orange on pale yellow") << QColor(255, 128, 0) << QColor(250, 250, 209) << 2.36;
    QTest::newRow("grey 767676 on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
}

void TestContrast::ratios()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    // The expected figures are rounded, hence the tolerance.
    QVERIFY2(qAbs(contrastRatio(a, b) - ratio) < 0.01,
             qPrintable(QString::number(contrastRatio(a, b))));
    // The lighter colour goes on top of the fraction whichever argument it is, so swapping the two
    // must not change the result.
    QVERIFY(qAbs(contrastRatio(b, a) - ratio) < 0.01);
}

void TestContrast::lightnessMovesOnlyAsFarAsNeeded()
{
    const QColor pale(250, 250, 209);
    for (const QColor design : {QColor(255, 0, 0), QColor(255, 128, 0), QColor(255, 0, 255)}) {
        const QColor readable = readableOn(design, {pale});
        QVERIFY(contrastRatio(readable, pale) >= kReadableContrast);
        // As painted, eight bits a channel (#b35a00 was 4.49:1 on the hint's yellow).
        const QColor painted(readable.red(), readable.green(), readable.blue());
        QVERIFY2(contrastRatio(painted, pale) >= kReadableContrast,
                 qPrintable(painted.name() + u' ' + QString::number(contrastRatio(painted, pale))));
        // Just past the line, not black.
        QVERIFY2(contrastRatio(readable, pale) < kReadableContrast + 0.3,
                 qPrintable(readable.name()));
        QCOMPARE(readable.toHsl().hslHue(), design.toHsl().hslHue());
    }
    // A colour that already reads is left as it is; on a dark background text gets lighter.
    QCOMPARE(readableOn(QColor(0, 0, 255), {Qt::white}), QColor(0, 0, 255));
    const QColor onDark = readableOn(QColor(128, 0, 0), {QColor(20, 20, 60)});
    QVERIFY(onDark.lightness() > QColor(128, 0, 0).lightness());
    QVERIFY(contrastRatio(onDark, QColor(20, 20, 60)) >= kReadableContrast);
}

void TestContrast::exampleScreens_data()
{
    QTest::addColumn<int>("screen");
    QTest::newRow("screen ①") << int(ScreenId::Form1);
    QTest::newRow("screen ②") << int(ScreenId::Form2);
}

void TestContrast::exampleScreens()
{
    QFETCH(int, screen);
    test::TestEnv env;
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    auto &f = static_cast<ExampleForm &>(bench.screen(ScreenId(screen)));
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));

    auto hint = [&f] {
        return contrastRatio(
            control<HintLabel>(&f, u"Label2")->palette().color(QPalette::WindowText),
            control<HintLabel>(&f, u"Label2")->palette().color(QPalette::Window));
    };
    QVERIFY2(hint() >= kReadableContrast, qPrintable(QString::number(hint())));
    control<PictureButton>(&f, u"Image1", 0)->click(); // the hint turns orange
    QVERIFY2(hint() >= kReadableContrast, qPrintable(QString::number(hint())));

    control<QLabel>(&f, u"Label4")->setText(u"クラス所見編集は画面③へ　→"_s);
    control<QLabel>(&f, u"Label4")->adjustSize();
    const QRect teaser(
        control<GradientBackdrop>(&f, u"Backdrop")
            ->mapFrom(f.body(), control<QLabel>(&f, u"Label4")->mapTo(f.body(), QPoint(0, 0))),
        control<QLabel>(&f, u"Label4")->size());
    const double onGradient =
        worstOnBackdrop(control<QLabel>(&f, u"Label4")->palette().color(QPalette::WindowText),
                        control<GradientBackdrop>(&f, u"Backdrop"), teaser);
    QVERIFY2(onGradient >= kReadableContrast, qPrintable(QString::number(onGradient)));

    const double stock =
        contrastRatio(control<TextBox>(&f, u"Text4")->palette().color(QPalette::Text),
                      control<TextBox>(&f, u"Text4")->palette().color(QPalette::Base));
    QVERIFY2(stock >= kReadableContrast, qPrintable(QString::number(stock)));
}

void TestContrast::usageWindows()
{
    test::TestEnv env;
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    for (ScreenId id : {ScreenId::Form1, ScreenId::Form2, ScreenId::FrmHiper}) {
        bench.openUsageWindow(id);
        QWidget *w = bench.usageWindow(id);
        QVERIFY(w);
        int checked = 0;
        for (QLabel *l : w->findChildren<QLabel *>()) {
            // Only labels with text whose object names start with "Label2" are measured.
            if (l->text().isEmpty() || !l->objectName().startsWith(u"Label2"_s))
                continue;
            // A label that does not fill its own background lets the window show through, so the
            // window's colour is the one behind the text.
            const QColor back = l->autoFillBackground() ? l->palette().color(QPalette::Window)
                                                        : w->palette().color(QPalette::Window);
            const double ratio = contrastRatio(l->palette().color(QPalette::WindowText), back);
            QVERIFY2(ratio >= kReadableContrast,
                     qPrintable(l->objectName() + u": "_s + QString::number(ratio)));
            ++checked;
        }
        // Without this count, renamed labels would match nothing and the loop would pass without
        // measuring anything.
        QVERIFY(checked >= 5);
    }
}

void TestContrast::aboutBox_data()
{
    QTest::addColumn<int>("palette"); // 0 the system's light one, 1 dark from the start,
                                      // 2 dark chosen while the box is open
    QTest::newRow("light") << 0;
    QTest::newRow("dark") << 1;
    QTest::newRow("dark, chosen while open") << 2;
}

// The About box stands on the system's background: its texts read on it, light or dark (the
// disclaimer's orange was 2.19:1 on the light grey).
void TestContrast::aboutBox()
{
    QFETCH(int, palette);
    PaletteGuard guard;
    if (palette == 1)
        QApplication::setPalette(darkPalette());
    test::TestEnv env;
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    bench.openAbout();
    QWidget *about = bench.aboutBox();
    QVERIFY(about);
    if (palette == 2) {
        QApplication::setPalette(darkPalette());
        QCoreApplication::processEvents();
    }
    const QColor back = about->palette().color(QPalette::Window);
    QCOMPARE(back, palette == 0 ? guard.saved.color(QPalette::Window)
                                : darkPalette().color(QPalette::Window));
    int checked = 0;
    for (QLabel *l : about->findChildren<QLabel *>()) {
        if (l->text().isEmpty() || l->autoFillBackground())
            continue;
        const double ratio = contrastRatio(l->palette().color(QPalette::WindowText), back);
        QVERIFY2(ratio >= kReadableContrast,
                 qPrintable(l->objectName() + u": "_s + QString::number(ratio)));
        ++checked;
    }
    QVERIFY(checked >= 5);
    test::saveScreenshot(about, palette == 0 ? u"frmabout-light"_s : u"frmabout-dark"_s);
}

// Screen ③ draws its own white: under a dark theme the texts on it keep the design's dark
// colours (日付の挿入 was white on white), while the About box (above) follows the theme.
void TestContrast::classScreenUnderADarkPalette()
{
    PaletteGuard guard;
    QApplication::setPalette(darkPalette());
    test::TestEnv env;
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    auto &f3 = static_cast<FrmHiper &>(bench.frmHiper());
    f3.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f3));
    const QColor sheet = f3.body()->palette().color(QPalette::Window);
    QCOMPARE(sheet, QColor(Qt::white));
    QList<QWidget *> texts{control<QCheckBox>(&f3, u"Check2")};
    for (int row = 0; row < kPupilRows; ++row)
        texts.append(control<QCheckBox>(f3, u"Check1", row));
    for (QWidget *t : texts) {
        const double ratio = contrastRatio(t->palette().color(QPalette::WindowText), sheet);
        QVERIFY2(ratio >= kReadableContrast,
                 qPrintable(t->objectName() + u": "_s + QString::number(ratio)));
    }
    test::saveScreenshot(&f3, u"dark-frmhiper"_s);
}

void TestContrast::remarkCheckFindings_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// 所見チェック's severities on the plain and the shaded rows (「注意」 was 4.28:1 on the shade).
void TestContrast::remarkCheckFindings()
{
    QFETCH(bool, dark);
    PaletteGuard guard;
    if (dark)
        QApplication::setPalette(darkPalette());
    test::TestEnv env;
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    auto &f3 = static_cast<FrmHiper &>(bench.frmHiper());
    // Findings of every severity, on several rows.
    for (int row = 0; row < 6; ++row)
        control<TextBox>(&f3, u"Text4", row)
            ->setPlainText(row % 2 ? u"音読を頑張った。発表もしました。"_s
                                   : u"苦手な計算にも取り組みました。"_s);
    auto *check = f3.findChild<RemarkCheck *>();
    QVERIFY(check);
    check->openWindow();
    auto *list = check->window()->findChild<QTreeWidget *>(u"list"_s);
    QVERIFY(list);
    QVERIFY(list->topLevelItemCount() >= 2);
    const QColor base = list->palette().color(QPalette::Base);
    const QColor shade = list->palette().color(QPalette::AlternateBase);
    QVERIFY(base != shade);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QColor text = list->topLevelItem(i)->foreground(0).color();
        for (const QColor &back : {base, shade}) {
            const double ratio = contrastRatio(text, back);
            QVERIFY2(ratio >= kReadableContrast,
                     qPrintable(list->topLevelItem(i)->text(0) + u' ' + text.name() + u" on "_s
                                + back.name() + u": "_s + QString::number(ratio)));
        }
    }
}

void TestContrast::searchResults_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// 文例検索's rows: the category and the note on the system's background, the current row's
// tint and the marked words on their own colours (white on the tint, 1.19:1, and white on
// yellow, 1.4:1, under a dark theme).
void TestContrast::searchResults()
{
    QFETCH(bool, dark);
    PaletteGuard guard;
    if (dark)
        QApplication::setPalette(darkPalette());
    ResultView view;
    ResultRow first;
    first.source.label = u"国語・読む"_s;
    first.text = u"音読を進んで行いました。"_s;
    first.marks = {{0, 2}};
    first.note = u"3人に使用中"_s;
    ResultRow second = first;
    second.source.label = u"算数・数と計算"_s;
    view.setRows({first, second});
    view.setCurrentRow(0);
    const QColor base = view.palette().color(QPalette::Base);
    const QColor text = view.palette().color(QPalette::Text);

    // The rows that are not current: every piece of text on what it stands on.
    int pieces = 0;
    for (QTextBlock b = view.document()->findBlockByNumber(2); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            const QColor fore =
                f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : text;
            const QColor back =
                f.hasProperty(QTextFormat::BackgroundBrush) ? f.background().color() : base;
            const double ratio = contrastRatio(fore, back);
            QVERIFY2(ratio >= kReadableContrast,
                     qPrintable(u"「%1」 %2 on %3: %4"_s
                                    .arg(it.fragment().text(), fore.name(), back.name())
                                    .arg(ratio)));
            ++pieces;
        }
    }
    QVERIFY(pieces >= 4);
    // The current row's tint and its marks: their own text colour on their own background.
    const QList<QTextEdit::ExtraSelection> marks = view.extraSelections();
    QVERIFY(marks.size() >= 3);
    for (const QTextEdit::ExtraSelection &m : marks) {
        QVERIFY(m.format.hasProperty(QTextFormat::ForegroundBrush));
        const double ratio =
            contrastRatio(m.format.foreground().color(), m.format.background().color());
        QVERIFY2(ratio >= kReadableContrast, qPrintable(QString::number(ratio)));
    }
}

void TestContrast::everyWindowsTexts_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("dark");
    const QStringList windows = test::programWindowNames();
    for (bool dark : {false, true})
        for (const QString &w : windows)
            QTest::newRow(qPrintable(w + (dark ? u" dark"_s : u" light"_s))) << w << dark;
}

// Every window, under the system's light palette and a dark one: each text it shows reads on
// what it is drawn on, judged from the window's rendering.
void TestContrast::everyWindowsTexts()
{
    QFETCH(QString, window);
    QFETCH(bool, dark);
    PaletteGuard guard;
    if (dark)
        QApplication::setPalette(darkPalette());
    test::TestEnv env;
    std::vector<std::unique_ptr<QObject>> owned;
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    QWidget *w = test::openProgramWindow(window, bench, env, owned);
    QVERIFY(w);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QApplication::processEvents();
    const QList<test::TextContrast> texts = test::textContrasts(w);
    QVERIFY(!texts.isEmpty());
    const QStringList problems = test::unreadableTexts(texts, kReadableContrast);
    test::saveScreenshot(w, u"contrast-%1-%2"_s.arg(window, dark ? u"dark"_s : u"light"_s));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"\n"_s)));
}

void TestContrast::judgedByWhatIsDrawn_data()
{
    // One control on a window of the dark palette, the colours it gets, and whether the
    // judge finds it readable.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QColor>("windowText");
    QTest::addColumn<QColor>("buttonText");
    QTest::addColumn<bool>("reads");
    // A push button writes ButtonText on its face, whatever WindowText is.
    QTest::newRow("button, light caption on the dark face")
        << u"button"_s << QColor(Qt::black) << QColor(0xee, 0xee, 0xee) << true;
    QTest::newRow("button, dark caption on the dark face")
        << u"button"_s << QColor(0xee, 0xee, 0xee) << QColor(0x20, 0x20, 0x20) << false;
    // A check box writes WindowText on what is behind it: here a white panel.
    QTest::newRow("check box, white on the white panel")
        << u"check"_s << QColor(Qt::white) << QColor(Qt::black) << false;
    QTest::newRow("check box, navy on the white panel")
        << u"check"_s << QColor(0, 0, 128) << QColor(Qt::white) << true;
    // A label's markup colour is what is drawn, not its palette's: green reads on the dark
    // window, and the palette's black (which would not) is not held against it.
    QTest::newRow("label in its markup's green")
        << u"rich"_s << QColor(Qt::black) << QColor(Qt::black) << true;
    QTest::newRow("label in its markup's dark blue")
        << u"rich-dark"_s << QColor(Qt::white) << QColor(Qt::white) << false;
    // A menu bar too narrow for its items: those on the bar are judged in ButtonText, those
    // in the overflow button's menu are not drawn on the bar and not held against it.
    QTest::newRow("menu bar, black items, some in the overflow")
        << u"menu"_s << QColor(Qt::white) << QColor(Qt::black) << true;
    QTest::newRow("menu bar, pale items, some in the overflow")
        << u"menu"_s << QColor(Qt::black) << QColor(0xdd, 0xdd, 0xdd) << false;
}

void TestContrast::judgedByWhatIsDrawn()
{
    QFETCH(QString, kind);
    QFETCH(QColor, windowText);
    QFETCH(QColor, buttonText);
    QFETCH(bool, reads);
    PaletteGuard guard;
    QApplication::setPalette(darkPalette());
    QWidget window;
    window.resize(240, 80);
    auto *panel = new QWidget(&window);
    panel->setGeometry(0, 0, 240, 80);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, windowText);
    p.setColor(QPalette::ButtonText, buttonText);
    panel->setPalette(p);
    panel->setAutoFillBackground(kind == u"check"_s);
    QWidget *control = nullptr;
    if (kind == u"menu"_s) {
        auto *bar = new QMenuBar(panel);
        for (const QString &item : {u"終了(&X)"_s, u"保存所見を開く(&F)"_s, u"バージョン情報(&A)"_s,
                                    u"使い方(&S)"_s, u"終了(&X)"_s})
            bar->addAction(item);
        bar->setGeometry(0, 0, 240, bar->sizeHint().height());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *overflow = bar->findChild<QToolButton *>(u"qt_menubar_ext_button"_s);
        QVERIFY(overflow && overflow->isVisible());
        const QList<test::TextContrast> texts = test::textContrasts(&window);
        QVERIFY(!texts.isEmpty());
        QVERIFY(texts.size() < bar->actions().size());
        for (const test::TextContrast &t : texts) {
            const QString seen = t.where + u": "_s + t.text.name() + u" on "_s
                                 + t.backgrounds.value(0).name() + u": "_s
                                 + QString::number(t.ratio);
            QVERIFY2(t.drawn, qPrintable(seen));
            QVERIFY2((t.ratio >= kReadableContrast) == reads, qPrintable(seen));
        }
        QCOMPARE(test::unreadableTexts(texts, kReadableContrast).isEmpty(), reads);
        return;
    }
    if (kind == u"button"_s)
        control = new QPushButton(u"保存する"_s, panel);
    else if (kind == u"check"_s)
        control = new QCheckBox(u"日付の挿入"_s, panel);
    else
        control =
            new QLabel(kind == u"rich"_s ? u"<span style='color:#00c000'>緑の文字です</span>"_s
                                         : u"<span style='color:#000060'>紺の文字です</span>"_s,
                       panel);
    control->setGeometry(10, 10, 200, 40);
    control->setFont(QFont(control->font().family(), 14));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QList<test::TextContrast> texts = test::textContrasts(&window);
    QCOMPARE(texts.size(), 1);
    const test::TextContrast &t = texts[0];
    const QString seen = t.text.name() + u" on "_s + t.backgrounds.value(0).name() + u": "_s
                         + QString::number(t.ratio);
    QVERIFY2(t.drawn, qPrintable(seen));
    QVERIFY2((t.ratio >= kReadableContrast) == reads, qPrintable(seen));
    QCOMPARE(test::unreadableTexts(texts, kReadableContrast).isEmpty(), reads);
}

QTEST_MAIN(TestContrast)
#include "tst_contrast.moc"
