// Usage windows.
#include "help/UsageWindow.h"

#include "help/core/Messages.h"
#include "platform/Accessible.h"
#include "platform/Contrast.h"
#include "platform/Fonts.h"
#include "platform/Services.h"
#include "platform/Windows.h"
#include "platform/core/Product.h"
#include "platform/core/Twips.h"
#include "shell/FitToScreen.h"
#include "shell/FramePlacement.h"
#include "shell/WorkScreen.h"
#include "shell/Workbench.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

// Builds a window of fixed explanatory texts beside one of three screens and closes it again on a
// click, a key or its button. The constructor picks caption, heading and colours by screen, has
// buildLabels turn that screen's table into labels, then takes the position from placement and
// fits it to the work area. The event filter keeps clicks on those labels away from
// mousePressEvent, which would otherwise take them for clicks on the background. The destructor
// reports to the Workbench, so the bench has to outlive the window.
enum class Face { Gothic, PGothic };

// One label of a usage window. The box is in twips (1/1440 inch) and the font size in points; name
// and text point to string literals, so the table owns no text.
struct LabelSpec {
    const char16_t *name;
    int left, top, width, height;
    QColor colour;
    Face face;
    double points;
    bool bold;
    bool italic;
    const char16_t *text;
};

// The design's colours. They pass through readableOn before they reach a label, so the shade on
// screen can differ.
const QColor kRed(255, 0, 0), kBlue(0, 0, 255), kBlack(0, 0, 0), kMagenta(255, 0, 255);

// The tables are built once, on the first call, and live until the program ends, so the returned
// reference stays valid. Their order is the order in which the labels are created, and so also
// their stacking order: a later label lies above an earlier one where boxes overlap.
const QList<LabelSpec> &labelsFor(ScreenId screen)
{
    static const QList<LabelSpec> one{
        {u"Label2(0)", 120, 720, 3315, 735, kRed, Face::Gothic, 12, true, false,
         u"「画面①」と「画面②」は、文を探す、文を作成・編集するところです！"},
        {u"Label2(1)", 120, 1920, 3315, 1365, kBlue, Face::Gothic, 11.25, false, false,
         u"①　初めに教科等をクリックします。その横に観点が表れますので、探したい観点をクリックしてください。"},
        {u"Label2(2)", 120, 3120, 3315, 945, kBlue, Face::Gothic, 11.25, false, false,
         u"②　画面①と②では違う観点が表示されます。様々な所見の例文から必要な文を、必要なところまで"},
        {u"Label2(3)", 480, 4080, 2595, 645, kRed, Face::Gothic, 11.25, false, false,
         u"ドラッグして下さい。"},
        {u"Label2(4)", 120, 4440, 3315, 1005, kBlue, Face::Gothic, 11.25, false, false,
         u"③　マウスの左ボタンを放すと、「選択所見文」欄に文章がコピーされます。－－－－"},
        {u"Label2(5)", 120, 5520, 3315, 1665, kBlue, Face::Gothic, 11.25, false, false,
         u"④　学習や行動の所見ができましたら、画面③に移動しましょう！"},
        {u"Label2(9)", 120, 6600, 3315, 1785, kBlack, Face::Gothic, 9.75, false, false,
         u"■各観点は、よく使う文章や作成した所見を保存することができます。文章数の下をクリックして、スペースを作り、直接入力するか、他のソフトから貼り付け、「例文の保存」を押してください。"},
    };
    static const QList<LabelSpec> two{
        {u"Label2(0)", 120, 720, 3315, 1215, kRed, Face::Gothic, 12, true, false,
         u"「画面②」は、低中高学年ごとに分かれています。過去に作った文をまとめて保存することもできます。"},
        {u"Label2(1)", 120, 1800, 3315, 1005, kBlue, Face::Gothic, 11.25, false, false,
         u"①　最初に低学年、中学年、高学年を選択します。横に各項目が表れますので、選んでクリックしてください。"},
        {u"Label2(2)", 120, 2880, 3315, 945, kBlue, Face::Gothic, 11.25, false, false,
         u"②　画面①と②では違う観点・項目が表示されます。様々な所見の例文から必要な文を、必要なところまで"},
        {u"Label2(3)", 480, 3840, 2655, 645, kRed, Face::Gothic, 11.25, false, false,
         u"ドラッグして下さい。"},
        {u"Label2(4)", 120, 4200, 3315, 885, kBlue, Face::Gothic, 11.25, false, false,
         u"③　マウスの左ボタンを放すと、「選択所見文」欄に文章がコピーされます。　この文は編集することもできます。"},
        {u"Label2(5)", 120, 5400, 3315, 1665, kBlue, Face::Gothic, 11.25, false, false,
         u"④学習や行動の所見ができましたら、画面③に移動しましょう！"},
        {u"Label2(9)", 120, 6360, 3315, 1665, kBlack, Face::Gothic, 9.75, false, false,
         u"■　所見の保存箱には、過去に作った文章や所見を保存することができます。所見01～10のどこに保存するかを決め、その後他のソフト等から文章を貼り付け、最後に「例文の保存」を押してください。これで次回から活用できます。"},
    };
    // Listed from top to bottom, not by the number in the name. The first box starts at 1410, just
    // below the heading box, which ends at 540 + 855 = 1395.
    static const QList<LabelSpec> three{
        {u"Label2(8)", 1080, 1410, 1305, 960, kRed, Face::Gothic, 11.25, true, false, u"作成手順"},
        {u"Label2(0)", 120, 1680, 3615, 960, kBlack, Face::Gothic, 11.25, false, false,
         u"①画面①・②から所見文を探す。または、所見文枠で作る。"},
        {u"Label2(3)", 90, 2280, 3795, 675, kBlack, Face::Gothic, 11.25, false, false,
         u"②その文に該当する児童の名簿番号にチェックを入れる（複数可）"},
        {u"Label2(5)", 120, 2820, 3795, 615, kBlack, Face::Gothic, 11.25, false, false,
         u"③「個別コピー」ボタンを押す。"},
        {u"Label2(1)", 180, 3060, 3795, 315, kBlue, Face::Gothic, 9, false, false,
         u"（チェックした児童の欄にコピーされます）"},
        {u"Label2(11)", 540, 3360, 3315, 435, kBlack, Face::Gothic, 11.25, true, false,
         u"（①～③を繰り返す）"},
        {u"Label2(6)", 120, 3600, 3675, 855, kBlack, Face::Gothic, 11.25, false, false,
         u"④：「全データの保存とコピー」をクリックして、作成データを保存する。"},
        {u"Label2(2)", 900, 4080, 2895, 825, kRed, Face::Gothic, 9, true, false,
         u"（ 初めて保存するときは保存ファイルに名前をつけて下さい）"},
        {u"Label2(4)", 180, 4500, 3525, 285, kBlack, Face::Gothic, 9, true, false,
         u"------------------------------------"},
        {u"Label2(10)", 60, 4740, 3795, 825, kBlack, Face::Gothic, 9, false, false,
         u"＜注意！＞ 次回、続きから始める場合は「作成データの読み込み」をクリックして、データを読み込んでから、始めて下さい。"},
        {u"Label2(7)", 60, 5400, 3735, 1455, kBlue, Face::Gothic, 9, false, false,
         u"◆ 各児童の所見を確認するときは、各児童の所見枠内をクリックして下さい。"},
        {u"Label4(0)", 60, 5880, 3765, 645, kBlack, Face::Gothic, 9, false, false,
         u"◆個々の児童の所見文を修正した後は        「修正」ボタンを押して下さい。"},
        {u"Label4(1)", 60, 6360, 3720, 1005, kBlue, Face::Gothic, 9, false, false,
         u"●児童名があると更に分かりやすい。名簿データをコピーしてきたら、「クラス名簿」に貼り付けます。「全データの保存」をクリックし、名簿も保存します。"},
        {u"Label2(9)", 90, 7260, 3735, 1185, kMagenta, Face::Gothic, 9.75, false, true,
         u"個人情報の保護の観点からクラス名簿情報や所見データの取り扱いには十分ご注意下さい！"},
    };
    switch (screen) {
    case ScreenId::Form1: return one;
    case ScreenId::Form2: return two;
    case ScreenId::FrmHiper: return three;
    }
    // Reached only by a value outside the three enumerators; the reference must still refer to
    // something.
    return one;
}

} // namespace

UsageWindow::UsageWindow(Workbench &bench, ScreenId screen) : bench_(bench), screen_(screen)
{
    const char16_t *names[] = {u"Frmsetu", u"Frmsetu2", u"Frmsetu3"};
    const char16_t *captions[] = {u"Kotopalの使い方 1", u"Kotopalの使い方 2",
                                  u"Kotopalの使い方 ３"};
    const char16_t *headings[] = {u"使い方 画面 ①", u"使い方 画面　②", u"使い方 画面　③"};
    // Index into the three arrays above, so the enumerators have to run 0, 1, 2 in the order
    // Form1, Form2, FrmHiper.
    const int i = int(screen);
    // Close box only, no taskbar entry, not kept on top.
    makeToolWindow(this, QString::fromUtf16(names[i]), QString::fromUtf16(captions[i]),
                   QString::fromUtf16(captions[i]), false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    if (screen == ScreenId::FrmHiper)
        setFont(gothic(9.75));

    const QColor headingBg =
        screen == ScreenId::Form1 ? QColor(255, 255, 192) : QColor(192, 255, 192);
    const QColor headingFg = screen == ScreenId::FrmHiper ? kRed : kBlue;
    const QString heading = QString::fromUtf16(headings[i]);
    Label1 = named(new QLabel(heading, this), u"Label1"_s, heading);
    Label1->setGeometry(twipsRect(150, 90, screen == ScreenId::Form1 ? 2415 : 2385, 390));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFrameShape(QFrame::Box);
    Label1->setFont(pGothic(14.25, true));
    Label1->setAutoFillBackground(true);
    QPalette lp = Label1->palette();
    lp.setColor(QPalette::Window, headingBg);
    // The text colour is fitted to the heading's own background, not to the white of the window.
    lp.setColor(QPalette::WindowText, readableOn(headingFg, {headingBg}));
    Label1->setPalette(lp);

    Command1 =
        named(new QPushButton(u"この画面を閉じる"_s, this), u"Command1"_s, u"この画面を閉じる"_s);
    Command1->setGeometry(twipsRect(screen == ScreenId::FrmHiper ? 3150 : 2850, 60, 795, 465));
    // The button is narrower than its caption: it wraps onto two lines, as buttons of the
    // design's toolkit do.
    Command1->setFont(pGothic(8.25));
    // Only the visible caption gets the line break; the name handed to named above stays in one
    // piece.
    Command1->setText(u"この画面を\n閉じる"_s);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    // Must come before the link is made. Image1 (7680 to 7920 twips down) lies inside the box of
    // screen ③'s Label2(9) (7260 to 8445), and the sibling created later is on top, so the link is
    // the one that gets the click.
    buildLabels();

    if (screen == ScreenId::FrmHiper) {
        auto *t = named(new QTextEdit(this), u"Text1"_s, messages::help::usageHeadingName());
        t->setFrameShape(QFrame::NoFrame);
        t->setTabChangesFocus(true); // Tab goes on to the link below, as everywhere
        t->setGeometry(twipsRect(210, 540, 3135, 855));
        t->setFont(gothic(12, true, true));
        t->setPlainText(u"選ぶ！貼る！の繰り返しで所見を簡単作成しよう"_s);
        Image1 = named(new QLabel(this), u"Image1"_s, messages::help::makerPageLinkName());
        Image1->setGeometry(twipsRect(2280, 7680, 1080, 240));
        Image1->setText(u"<u>Kotopal HP</u>"_s);
        // The design's picture has its size: its text keeps the design's size too, whatever
        // the system's font (a larger one cut it).
        Image1->setFont(pGothic(9));
        Image1->setAlignment(Qt::AlignCenter);
        Image1->setStyleSheet(
            u"color: rgb(0,0,255); background: rgb(230,240,255); border: 1px solid rgb(0,0,255);"_s);
        Image1->setCursor(Qt::PointingHandCursor);
        // The mouse opens the page through eventFilter, the keyboard through the callback below; a
        // change to the link's action belongs in both places.
        Image1->installEventFilter(this);
        makeKeyboardLink(Image1,
                         [this] { bench_.services().launcher.openWebPage(makerWebPage()); });
    }

    // Placement beside the screen it explains.
    int interior = 0;
    // Without loaded screens the width stays 0, and placement then gives x = -350 for screen ③ and
    // 0 for the others; keepInWorkArea at the end deals with a place off the screen.
    if (bench_.screensLoaded())
        interior = bench_.screen(screen).body()->width();
    const QRect place = placement(screen, interior);
    resize(place.size());
    // placement counts from the corner of the work area, so that corner is added here.
    QPoint frameTopLeft = workAreaTopLeft() + place.topLeft();
    // Taller than a small screen (a laptop at 125 %): the text scrolls, the window stays on it.
    if (scrollContentsIfTooLarge(*this, size())) {
        // Qualified because this class has its own screen(), which returns a ScreenId and hides
        // the one from QWidget, as does the parameter of the same name.
        const QRect area = QWidget::screen()->availableGeometry();
        // The size may have changed, so the position is bounded anew. The inner qMax keeps the
        // upper bound from falling below the lower one when the window is larger than the area;
        // the window then starts at the left or top edge.
        frameTopLeft =
            QPoint(qBound(area.left(), frameTopLeft.x(), qMax(area.left(), area.right() - width())),
                   qBound(area.top(), frameTopLeft.y(),
                          qMax(area.top(), area.bottom() - kWindowFrameAllowance - height())));
    }
    placeFrame(*this, frameTopLeft);
    // Where the design's place runs off a small screen, the window moves (and scrolls) onto it.
    keepInWorkArea(this);
}

// Tells the bench which screen's usage window is gone, whichever way it was closed or deleted.
UsageWindow::~UsageWindow()
{
    bench_.usageWindowClosed(screen_);
}

void UsageWindow::buildLabels()
{
    for (const LabelSpec &s : labelsFor(screen_)) {
        const QString text = QString::fromUtf16(s.text);
        auto *l = named(new QLabel(text, this), QString::fromUtf16(s.name), text);
        // The box has to be set before the font loop below, which measures the text against the
        // label's width and height.
        l->setGeometry(twipsRect(s.left, s.top, s.width, s.height));
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QFont font = s.face == Face::Gothic ? gothic(s.points, s.bold, s.italic)
                                            : pGothic(s.points, s.bold, s.italic);
        l->setFont(font);
        // The installed Gothic runs a little larger than the design's face; a text that would
        // be cut off at the bottom of its box is set a little smaller instead.
        while (font.pointSizeF() > 7.0 && l->heightForWidth(l->width()) > l->height()) {
            // Quarter-point steps down to 7 points: a label of 11.25 points takes at most 17 of
            // them. A text that is still too tall at 7 points stays cut off. Each label shrinks on
            // its own, so neighbours can end up with different sizes.
            font.setPointSizeF(font.pointSizeF() - 0.25);
            l->setFont(font);
        }
        // The design's red and magenta are too light on white to read: same hue, darker.
        setTextColour(l, readableOn(s.colour, {palette().color(QPalette::Window)}));
        // Some boxes overlap: on screen ① Label2(1) reaches down to 1920 + 1365 = 3285 twips while
        // Label2(2) starts at 3120. The upper label must not paint a background over the text
        // below it.
        l->setAttribute(Qt::WA_TranslucentBackground);
        // Clicking a label must not count as a click on the background.
        l->installEventFilter(this);
    }
}

// Turns the interior width into the design's horizontal units, with a scale of its own for screen
// ③. It uses no window state, so it can be called without a UsageWindow.
QRect UsageWindow::placement(ScreenId screen, int interiorWidthPixels)
{
    const double interiorTwips = pixelsToTwips(interiorWidthPixels);
    if (screen == ScreenId::FrmHiper) {
        const double unit = 14835.0 / 1100.0;
        // An interior of 14835 twips is 1100 units, so x is 1100 - 350 = 750 and the window covers
        // the right part of the screen it explains.
        return QRect(int(std::lround(interiorTwips / unit)) - 350, 130, 270, 622);
    }
    const double unit = 11640.0 / 780.0;
    // An interior of 11640 twips gives x = 780, so the window starts where the interior ends.
    return QRect(int(std::lround(interiorTwips / unit)), 0, 250, 622);
}

void UsageWindow::Command1_Click()
{
    // Both members are copied first, so that nothing after close() depends on this window still
    // existing.
    const ScreenId s = screen_;
    Workbench &bench = bench_;
    close();
    // Screens ② and ③ are brought back to the front; for screen ① closing is all that happens. The
    // bench is asked for a screen only once its screens are loaded.
    if (s != ScreenId::Form1 && bench.screensLoaded()) {
        bench.screen(s).activateWindow();
        bench.screen(s).raise();
    }
}

void UsageWindow::mousePressEvent(QMouseEvent *e)
{
    // A left click on the background closes windows ① and ②. Window ③ stays open, and other
    // buttons go to the base class.
    if (screen_ != ScreenId::FrmHiper && e->button() == Qt::LeftButton) {
        close();
        return;
    }
    QWidget::mousePressEvent(e);
}

void UsageWindow::keyPressEvent(QKeyEvent *e)
{
    // Esc closes it, as the close box does, from whatever has the focus.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    // Only while the window itself, not its button, has the focus.
    QWidget *focus = focusWidget();
    // No focus widget at all also counts as the window having the focus.
    const bool windowHasFocus = focus == nullptr || focus == this;
    // A letter or a space closes windows ① and ②. Arrow and modifier keys carry no text, and Enter
    // or Tab give control characters, which are not printable, so these pass on. The test for
    // empty text has to come before at(0).
    if (screen_ != ScreenId::FrmHiper && windowHasFocus && !e->text().isEmpty()
        && e->text().at(0).isPrint()) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool UsageWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // Asked before the general label test, because Image1 is a QLabel too and would otherwise
        // just swallow the click. On screens ① and ② Image1 is null and never matches.
        if (watched == Image1) {
            bench_.services().launcher.openWebPage(makerWebPage());
            return true;
        }
        // A click on a label is no click on the background: keep the window open.
        return qobject_cast<QLabel *>(watched) != nullptr;
    }
    return QWidget::eventFilter(watched, event);
}

QWidget *createUsageWindow(Workbench &bench, ScreenId screen)
{
    // Created without a parent, so no parent widget deletes it.
    return new UsageWindow(bench, screen);
}

} // namespace kotopal
