// The About box.
#include "help/frmAbout.h"

#include "help/core/Messages.h"
#include "platform/Accessible.h"
#include "platform/Contrast.h"
#include "platform/Fonts.h"
#include "platform/Services.h"
#include "platform/Windows.h"
#include "platform/core/Product.h"
#include "platform/core/Twips.h"
#include "shell/Assets.h"
#include "shell/Workbench.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {
// Builds a label through designLabel, then hands the colour to setReadableTextColour, which
// overrides the palette colour just set and keeps adjusting it on palette changes. Text wraps
// inside the fixed geometry; no layout moves it.
QLabel *label(QWidget *parent, const QString &name, const QString &text, QRect geometry,
              const QFont &font, QColor colour, Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop)
{
    QLabel *l = designLabel(parent, name, text, font, colour);
    // The box stands on the system's background, light or dark.
    setReadableTextColour(l, colour);
    l->setGeometry(geometry);
    l->setAlignment(align);
    l->setWordWrap(true);
    return l;
}
} // namespace

frmAbout::frmAbout(Workbench &bench) : bench_(bench)
{
    // This also sets WA_DeleteOnClose, so the box must live on the heap, as createAboutBox makes
    // it.
    makeToolWindow(this, u"frmAbout"_s, u"ﾊﾞｰｼﾞｮﾝ情報 "_s, u"バージョン情報"_s, true);
    setFixedSize(twipsToPixels(5850), twipsToPixels(4400));

    initAssets();
    picIcon = named(new QLabel(this), u"picIcon"_s, messages::help::aboutIconName());
    picIcon->setGeometry(twipsRect(150, 180, 540, 540));
    picIcon->setStyleSheet(u"background: rgb(192,192,192);"_s);
    {
        // The pixmap is sized in device pixels but painted in logical ones: at a ratio of 2, a
        // 36-pixel label gets a 72-pixel pixmap, and the render rectangle stays 36 wide. The ratio
        // must be set before the painter opens.
        QPixmap pm(picIcon->size() * devicePixelRatioF());
        pm.setDevicePixelRatio(devicePixelRatioF());
        // A new pixmap's content is undefined; clearing it lets the label's grey show around the
        // icon.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        QSvgRenderer(u":/kotopal/icon.svg"_s)
            .render(&p, QRectF(QPointF(0, 0), QSizeF(picIcon->size())));
        picIcon->setPixmap(pm);
    }

    const QColor navy(0, 0, 128);
    lblTitle = label(this, u"lblTitle"_s, u"Kotopal(所見作成支援）"_s,
                     twipsRect(750, 210, 4785, 360), pGothic(14.25, true), navy, Qt::AlignCenter);
    const QString version = u"ﾊﾞｰｼﾞｮﾝ "_s + QString::number(kVersionMajor) + u'.'
                            + QString::number(kVersionMinor) + u'.'
                            + QString::number(kVersionRevision);
    lblVersion = label(this, u"lblVersion"_s, version, twipsRect(1020, 570, 4095, 225),
                       gothic(9.75, true), navy, Qt::AlignCenter);
    lblDescription = label(
        this, u"lblDescription"_s,
        u"　小学校の所見を作成するときの支援ソフト。様々な例文からデータを選択し、ＷＯＲＤやＥＸＣＥＬ、一太郎などの好みのソフトに貼り付けることができます。特に新たな「画面③」では作成した所見をクラスの児童分だけ個別に一気にコピーできるので、効率よく短時間でクラス分の所見作成が可能です。"_s,
        twipsRect(870, 840, 4305, 1410), pGothic(9.75), QColor(64, 64, 64));
    lblDisclaimer0 = label(this, u"lblDisclaimer(0)"_s, messages::help::makerNotice(),
                           twipsRect(390, 2370, 3480, 945), gothic(9), QColor(255, 128, 0));
    cmdOK = named(new QPushButton(u"OK"_s, this), u"cmdOK"_s, u"OK"_s);
    cmdOK->setGeometry(twipsRect(4230, 2985, 1467, 495));
    cmdOK->setFont(pGothic(11.25));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    // The design's box runs under the link label below it, which hides the second line in
    // the installed Gothic: the box keeps its left edge and width and ends just above the
    // link, taking the free room above it instead.
    Label1 = label(this, u"Label1"_s,
                   u"最新版及びソフトの使用法は下記のサイトにアクセスしてください。"_s,
                   twipsRect(720, 3330, 2910, 3825 - 45 - 3330), gothic(8.25), Qt::black,
                   Qt::AlignLeft | Qt::AlignBottom);
    lblDisclaimer1 =
        label(this, u"lblDisclaimer(1)"_s, u"Kotopalのページへ(クリック)"_s,
              twipsRect(105, 3825, 3975, 360), gothic(9.75), QColor(0, 0, 255), Qt::AlignCenter);
    lblDisclaimer1->setFrameShape(QFrame::Box);
    // Created after lblDisclaimer1, so it lies above it where they overlap. It starts at 3915
    // against 3825, leaving the top 90 twips of the link label to take clicks themselves; the
    // filter below treats both alike.
    Image1 = named(new QLabel(this), u"Image1"_s, messages::help::makerPageLinkName());
    Image1->setGeometry(twipsRect(150, 3915, 3975, 375));
    Image1->setCursor(Qt::PointingHandCursor);
    cmdSysInfo = named(new QPushButton(u"ｼｽﾃﾑ情報(&S)..."_s, this), u"cmdSysInfo"_s,
                       messages::help::systemInformationName());
    cmdSysInfo->setGeometry(twipsRect(4230, 3750, 1452, 465));
    cmdSysInfo->setFont(pGothic(9.75));
    // Otherwise this button would become the default when focused, and Enter would no longer press
    // cmdOK.
    cmdSysInfo->setAutoDefault(false);
    connect(cmdSysInfo, &QPushButton::clicked, this, [this] { cmdSysInfo_Click(); });
    // QLabel has no clicked signal, so mouse presses on these three are caught in eventFilter.
    for (QLabel *l : {Image1, lblDisclaimer0, lblDisclaimer1})
        l->installEventFilter(this);
    // Keys go through a separate filter owned by the label; mouse presses pass through it to this
    // dialog's filter.
    makeKeyboardLink(lblDisclaimer1, [this] { openMakerPage(); });

    // Centres within the area free of taskbars, adding its origin because that area need not start
    // at 0: 1920 wide from x = 0 puts a 400-wide box at 760. Needs the fixed size set above.
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
}

void frmAbout::cmdOK_Click()
{
    // Closing also destroys the dialog, so no member may be used after control returns to the
    // event loop.
    close();
}

QStringList frmAbout::systemInformationTools()
{
    return {u"hardinfo2"_s,         u"hardinfo"_s, u"kinfocenter"_s, u"gnome-system-monitor"_s,
            u"xfce4-taskmanager"_s, u"lxtask"_s};
}

void frmAbout::cmdSysInfo_Click()
{
    Launcher &launcher = bench_.services().launcher;
    for (const QString &tool : systemInformationTools()) {
        const QString path = launcher.findProgram(tool);
        // A tool that is found but fails to start does not end the search; the message appears
        // only after the whole list has failed.
        if (!path.isEmpty() && launcher.startProgram(path, {}))
            return;
    }
    bench_.services().dialogs.inform(this, QString(), u"現時点ではｼｽﾃﾑ情報を使用できません"_s,
                                     MessageIcon::None);
}

void frmAbout::openMakerPage()
{
    bench_.services().launcher.openWebPage(makerWebPage());
}

bool frmAbout::eventFilter(QObject *watched, QEvent *event)
{
    // Acts on the press of any mouse button, and returning true stops the label from seeing it.
    // Other events go on to QDialog.
    if (event->type() == QEvent::MouseButtonPress
        && (watched == Image1 || watched == lblDisclaimer0 || watched == lblDisclaimer1)) {
        openMakerPage();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmAbout::paintEvent(QPaintEvent *e)
{
    QDialog::paintEvent(e);
    // The etched separator: a grey line over a white one.
    QPainter p(this);
    p.setPen(QPen(QColor(128, 128, 128), 1));
    p.drawLine(twipsToPixels(240), twipsToPixels(2250), twipsToPixels(5672), twipsToPixels(2250));
    // Drawn second and 30 twips lower, in the gap between the description's end at 2250 and the
    // notice's start at 2370.
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(twipsToPixels(270), twipsToPixels(2280), twipsToPixels(5687), twipsToPixels(2280));
}

QWidget *createAboutBox(Workbench &bench)
{
    // No parent owns the box: the caller shows it, and closing it frees it.
    return new frmAbout(bench);
}

} // namespace kotopal
