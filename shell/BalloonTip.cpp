// Balloon tips and the window hook.
#include "shell/BalloonTip.h"

#include "platform/Fonts.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>
#include <QTextLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {
constexpr int kPadding = 8;     // between the text and the balloon's edge
constexpr int kStemHeight = 12; // the balloon's pointer
constexpr int kStemWidth = 14;
constexpr int kRadius = 8;
constexpr int kBelowPointer = 16; // room for the pointer's own picture
} // namespace

// The window takes neither focus nor mouse input. If it took the mouse, a balloon appearing under
// the pointer could send the box a Leave event, on which BalloonTips would hide it again.
BalloonTipWindow::BalloonTipWindow(QWidget *owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus
                         | Qt::WindowTransparentForInput),
      background_(BalloonTips::defaultBackground()), foreground_(BalloonTips::defaultText())
{
    setObjectName(u"BalloonTip"_s);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(pGothic(9));
}

void BalloonTipWindow::setColours(const QColor &background, const QColor &text)
{
    background_ = background;
    foreground_ = text;
    update();
}

void BalloonTipWindow::setTipText(const QString &text)
{
    text_ = text;
    relayout();
}

// Breaks the text into `lines_` and sizes the window to fit them. The stem's height is included
// whichever side it will be on: a text 100 wide and 24 high gives a window of 100 + 16 + 1 = 117
// by 24 + 16 + 12 + 1 = 53.
void BalloonTipWindow::relayout()
{
    lines_.clear();
    QString t = text_;
    // CR LF has to go first; if single CRs were replaced before it, each CR LF would become two
    // line breaks.
    t.replace(u"\r\n"_s, u"\n"_s);
    t.replace(u'\r', u'\n');
    const QFontMetrics fm(font());
    int widest = 0;
    const QStringList paragraphs = t.split(u'\n');
    for (const QString &para : paragraphs) {
        if (para.isEmpty()) {
            lines_.append(QString());
            continue;
        }
        QTextLayout layout(para, font());
        QTextOption opt;
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opt);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(kMaxTipWidth);
            lines_.append(para.mid(line.textStart(), line.textLength()));
            widest = qMax(widest, int(std::ceil(line.naturalTextWidth())));
        }
        layout.endLayout();
    }
    textSize_ = QSize(widest, int(lines_.size()) * fm.lineSpacing());
    resize(textSize_.width() + 2 * kPadding + 1,
           textSize_.height() + 2 * kPadding + kStemHeight + 1);
}

// Outline of body and stem in window coordinates, used for both the mask and the painting. The
// half pixels centre the one-pixel border on the pixel grid.
QPainterPath BalloonTipWindow::shape(bool stemAbove) const
{
    const QRectF body(0.5, stemAbove ? kStemHeight + 0.5 : 0.5, width() - 1.0,
                      height() - kStemHeight - 1.0);
    QPainterPath path;
    path.addRoundedRect(body, kRadius, kRadius);
    QPainterPath stem;
    const double x = stemX_;
    // The base of the stem lies one pixel inside the body, so that united() merges the two into
    // one outline without a line between them.
    if (stemAbove) {
        stem.moveTo(x, 0.5);
        stem.lineTo(x + 2, body.top() + 1);
        stem.lineTo(x + 2 + kStemWidth, body.top() + 1);
    } else {
        stem.moveTo(x, height() - 0.5);
        stem.lineTo(x + 2, body.bottom() - 1);
        stem.lineTo(x + 2 + kStemWidth, body.bottom() - 1);
    }
    stem.closeSubpath();
    return path.united(stem);
}

void BalloonTipWindow::showAt(const QPoint &pointer)
{
    QScreen *scr = QGuiApplication::screenAt(pointer);
    if (!scr)
        scr = QGuiApplication::primaryScreen();
    const QRect avail = scr ? scr->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);

    // The stem points at the pointer from below it; near the screen's lower edge the
    // balloon goes above the pointer instead.
    stemAbove_ = pointer.y() + kBelowPointer + height() <= avail.bottom();
    // The stem's tip normally sits 10 pixels from the left edge. Example at a right screen edge of
    // 1919, width 200, pointer at 1900: `left` is held at 1719, the tip would be at 181, and the
    // bound below makes it 176, so that the stem's base ends before the rounded corner.
    int left = pointer.x() - kPadding - 2;
    // The inner qMax keeps the upper bound from falling below the lower one; a balloon wider than
    // the screen starts at its left edge.
    left = qBound(avail.left(), left, qMax(avail.left(), avail.right() - width()));
    stemX_ = qBound(kRadius, pointer.x() - left, qMax(kRadius, width() - kRadius - kStemWidth - 2));
    const int top = stemAbove_ ? pointer.y() + kBelowPointer - 4 : pointer.y() - height() - 2;
    move(left, top);

    const QPainterPath path = shape(stemAbove_);
    // The mask cuts the rectangular window to the balloon. It depends on the size and the stem's
    // side, so it is set anew for each showing.
    setMask(QRegion(path.toFillPolygon().toPolygon()));
    show();
    raise();
    update();
}

void BalloonTipWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = shape(stemAbove_);
    p.fillPath(path, background_);
    p.setPen(QPen(background_.darker(140), 1));
    p.drawPath(path);
    p.setPen(foreground_);
    p.setFont(font());
    const QFontMetrics fm(font());
    // With the stem above, the text starts below it. The line step is the one relayout() used for
    // the height.
    int y = (stemAbove_ ? kStemHeight : 0) + kPadding;
    for (const QString &line : lines_) {
        p.drawText(QRect(kPadding, y, textSize_.width() + 1, fm.lineSpacing()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
        y += fm.lineSpacing();
    }
}

// The tip is a child of `owner` and may be deleted along with it, hence the QPointer. `hover_`
// runs while the pointer rests and ends in wake(); `autoHide_` ends the showing.
BalloonTips::BalloonTips(QWidget *owner) : QObject(owner), owner_(owner)
{
    tip_ = new BalloonTipWindow(owner);
    hover_.setSingleShot(true);
    hover_.setInterval(qApp->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay));
    connect(&hover_, &QTimer::timeout, this, [this] { wake(); });
    autoHide_.setSingleShot(true);
    connect(&autoHide_, &QTimer::timeout, this, [this] { hideTip(); });
    if (owner)
        owner->installEventFilter(this);
}

BalloonTips::~BalloonTips()
{
    destroyTips();
}

bool BalloonTips::addTool(QWidget *box, const QString &text)
{
    if (!tip_ || !box)
        return false;
    // Adding a box a second time replaces its text.
    tools_.insert(box, text);
    // What the balloon says on hover, a screen reader says with the box.
    QString said = text;
    said.replace(u"\r\n"_s, u" "_s);
    box->setAccessibleDescription(said.simplified());
    box->installEventFilter(this);
    // A scroll area takes the mouse in its viewport; the tip watches it too, with mouse
    // tracking so that a resting pointer can be told from a moving one.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(box)) {
        area->viewport()->installEventFilter(this);
        area->viewport()->setMouseTracking(true);
    }
    box->setMouseTracking(true);
    // The hash holds plain pointers. Dropping a dying box here keeps destroyTips() from touching a
    // deleted widget.
    connect(box, &QObject::destroyed, this, [this, box] { tools_.remove(box); });
    return true;
}

QList<QWidget *> BalloonTips::tools() const
{
    return tools_.keys();
}

bool BalloonTips::isShowing() const
{
    return tip_ && tip_->isVisible();
}

QWidget *BalloonTips::shownFor() const
{
    return isShowing() ? shownFor_.data() : nullptr;
}

// Takes back every event filter before the tip goes. `tip_` is null from then on, which makes
// addTool() refuse and wake() do nothing; a second call finds nothing left to do.
void BalloonTips::destroyTips()
{
    hover_.stop();
    autoHide_.stop();
    for (auto it = tools_.cbegin(); it != tools_.cend(); ++it) {
        it.key()->removeEventFilter(this);
        if (auto *area = qobject_cast<QAbstractScrollArea *>(it.key()))
            area->viewport()->removeEventFilter(this);
    }
    tools_.clear();
    if (owner_)
        owner_->removeEventFilter(this);
    delete tip_.data();
    tip_ = nullptr;
}

// Finds the registered box behind an event: the widget itself, or the scroll area whose viewport
// it is. Other children of a scroll area do not count.
QWidget *BalloonTips::toolOf(QObject *watched) const
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w)
        return nullptr;
    if (tools_.contains(w))
        return w;
    if (auto *parent = w->parentWidget()) {
        auto *area = qobject_cast<QAbstractScrollArea *>(parent);
        if (area && area->viewport() == w && tools_.contains(parent))
            return parent;
    }
    return nullptr;
}

bool BalloonTips::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == owner_) {
        // A screen that is switched away takes its tip with it. Deactivation does not:
        // the tips show whether or not their window is the active one.
        if (event->type() == QEvent::Hide || event->type() == QEvent::Close)
            hideTip();
        return false;
    }
    QWidget *box = toolOf(watched);
    if (!box)
        return false;
    switch (event->type()) {
    case QEvent::Enter: pointerEntered(box); break;
    case QEvent::Leave:
        // A Leave from the viewport alone is ignored, since the pointer may only have gone to a
        // scroll bar of the same box.
        if (watched == box)
            pointerLeft(box);
        break;
    case QEvent::MouseMove:
        if (current_ != box)
            pointerEntered(box);
        else if (!isShowing())
            hover_.start(); // the pointer has to rest before the tip shows
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        // A click or a turn of the wheel dismisses the tip. `current_` stays set, so the next
        // mouse move starts the delay again without a new Enter.
        hideTip();
        hover_.stop();
        break;
    case QEvent::Hide:
        if (watched == box)
            pointerLeft(box);
        break;
    default: break;
    }
    return false;
}

void BalloonTips::pointerEntered(QWidget *box)
{
    // Box and viewport may both report an Enter; a tip already showing for this box is left as it
    // is.
    if (current_ == box && isShowing())
        return;
    if (current_ != box)
        hideTip();
    current_ = box;
    hover_.start();
}

void BalloonTips::pointerLeft(QWidget *box)
{
    // A late Leave from an earlier box must not end the tip of the box entered since.
    if (current_ != box)
        return;
    current_ = nullptr;
    hover_.stop();
    hideTip();
}

// The delay has run out. The box may have been hidden, deleted or unregistered meanwhile, so
// everything is looked up afresh. The text is set before showAt(), because the balloon's size
// decides where it goes.
void BalloonTips::wake()
{
    if (!tip_ || !current_ || !current_->isVisible())
        return;
    const QString text = tools_.value(current_);
    if (text.isEmpty())
        return;
    tip_->setTipText(text);
    shownFor_ = current_;
    tip_->showAt(QCursor::pos());
    // As long as the platform's own tips stay: ten seconds, more for a long text.
    autoHide_.start(10000 + 40 * qMax(0, int(text.size()) - 100));
}

// Stops the timer first, so that an old time limit cannot cut short the next tip. `current_` is
// left alone: the pointer may still be on the box.
void BalloonTips::hideTip()
{
    autoHide_.stop();
    if (tip_)
        tip_->hide();
    shownFor_ = nullptr;
}

// The hooked windows of every hook object, as the design's module keeps them.
static QList<CSubclass *> &hookList()
{
    static QList<CSubclass *> list;
    return list;
}

CSubclass::CSubclass(QObject *parent) : QObject(parent) {}

// The shared list holds plain pointers, so the object has to leave it before it is gone.
CSubclass::~CSubclass()
{
    remove();
}

// One window per object and one hook per window. If the window is deleted, `hooked_` stays true,
// and remove() has to be called before this object can hook another.
bool CSubclass::install(QWidget *window)
{
    if (!window || hooked_)
        return false;
    for (CSubclass *other : hookList()) {
        if (other->hWnd_ == window)
            return false;
    }
    hWnd_ = window;
    hooked_ = true;
    hookList().append(this);
    window->installEventFilter(this);
    return true;
}

void CSubclass::remove()
{
    if (!hooked_)
        return;
    // Null when the window was deleted first; the list entry still has to go.
    if (hWnd_)
        hWnd_->removeEventFilter(this);
    hookList().removeAll(this);
    hooked_ = false;
}

QList<QWidget *> CSubclass::hookedWindows()
{
    QList<QWidget *> out;
    // An object whose window has been deleted is still listed until remove(), so it is passed over
    // here.
    for (CSubclass *c : hookList()) {
        if (c->hWnd_)
            out.append(c->hWnd_);
    }
    return out;
}

bool CSubclass::eventFilter(QObject *watched, QEvent *event)
{
    if (!hooked_ || watched != hWnd_)
        return false;
    // Raised before the window handles the event. A directly connected slot runs within this call,
    // so it can change `CallDefaultProc` in time for the same event.
    Q_EMIT WndProc(event);
    // The window's own handling always runs unless a hook asks to keep an event from it.
    return !CallDefaultProc;
}

} // namespace kotopal
