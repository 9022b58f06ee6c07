// Class screen widgets.
#include "classsheet/SheetWidgets.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextDocumentLayout>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextBlock>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace kotopal {

WrapButton::WrapButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent) {}

void WrapButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // The style draws the button's face without a caption, since its own would be one unwrapped
    // line; the text is drawn over it below.
    opt.text.clear();
    p.drawControl(QStyle::CE_PushButton, opt);
    p.setFont(font());
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    // A pressed button moves its caption one pixel right and down. All four edges shift together,
    // so the text area keeps its size and the wrapping does not change.
    const int shift = isDown() ? 1 : 0;
    p.drawText(rect().adjusted(3 + shift, 2 + shift, -3 + shift, -2 + shift),
               Qt::AlignCenter | Qt::TextWordWrap, text());
}

namespace {
// The click zones lie over the pupils' numbers, which their checks already name: a screen
// reader must not meet forty more nameless controls.
class HiddenFromReaders final : public QAccessibleWidget {
public:
    explicit HiddenFromReaders(QWidget *w) : QAccessibleWidget(w, QAccessible::NoRole) {}
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Both flags are needed: one takes the zone out of what is shown to readers, the other out
        // of what they can focus.
        s.invisible = true;
        s.focusable = false;
        return s;
    }
};

// Qt asks this for every object that needs an accessible interface. Null for the others lets Qt go
// on to its remaining factories. The widget test comes before the cast, which does no check of its
// own, and Qt takes over the returned object.
QAccessibleInterface *clickZoneAccessible(const QString &key, QObject *object)
{
    if (key == QLatin1String(ClickZone::staticMetaObject.className()) && object->isWidgetType())
        return new HiddenFromReaders(static_cast<QWidget *>(object));
    return nullptr;
}
} // namespace

ClickZone::ClickZone(QWidget *parent) : QWidget(parent)
{
    // A local static, so the factory is installed once, with the first zone, however many are
    // made.
    static const bool installed = [] {
        QAccessible::installFactory(clickZoneAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::PointingHandCursor);
}

void ClickZone::mousePressEvent(QMouseEvent *e)
{
    // Assigned on every press, so a right press after a left one cancels the click.
    pressed_ = e->button() == Qt::LeftButton;
    e->accept();
}

void ClickZone::mouseReleaseEvent(QMouseEvent *e)
{
    // A click needs the left button pressed and released inside the zone; dragging out before
    // letting go cancels it.
    const bool click =
        pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    pressed_ = false;
    e->accept();
    // Sent last, after the zone's own state is settled, since a slot may do anything, even delete
    // the zone.
    if (click)
        Q_EMIT clicked();
}

RosterBox::RosterBox(QWidget *parent) : TextBox(parent)
{
    // One name per line, never wrapped, so that line n stays beside number n.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Blocks are measured in the viewport's coordinates, with contentOffset() adding the scroll
// position, and `origin` moves the result into the box's. There are three cases: a line before the
// last, the last one without its margin, and a line past the text.
QRect RosterBox::lineRect(int line) const
{
    const QPoint origin = viewport()->mapTo(this, QPoint(0, 0));
    const QTextDocument *doc = document();
    const QTextBlock last = doc->lastBlock();
    QTextBlock block = doc->findBlockByNumber(line);
    // The last block's rectangle also holds the document's bottom margin.
    QRectF lastRect = blockBoundingGeometry(last).translated(contentOffset());
    lastRect.setHeight(lastRect.height() - doc->documentMargin());
    QRectF r;
    if (block.isValid() && block != last) {
        r = blockBoundingGeometry(block).translated(contentOffset());
    } else if (block.isValid()) {
        r = lastRect;
    } else {
        const qreal h = lastRect.height() / qMax(1, last.lineCount());
        r = QRectF(lastRect.left(), lastRect.top() + h * (line - last.blockNumber()),
                   lastRect.width(), h);
    }
    return QRect(origin.x(), origin.y() + qRound(r.top()), viewport()->width(), qRound(r.height()));
}

void RosterBox::fitLines(int lines, const QFont &font)
{
    document()->setDocumentMargin(2);
    // The margin is set first, as it takes 2 from the top and bottom. A contents height of 600
    // leaves 596, so 40 lines fit once a line is at most 14.9 high.
    const qreal available = contentsRect().height() - 2 * document()->documentMargin();
    QFont f = font;
    // Goes down in quarter points and stops at the first size that fits. If none does, the last
    // size tried, not below 6, is used and the box scrolls.
    for (qreal pt = font.pointSizeF(); pt >= 6; pt -= 0.25) {
        f.setPointSizeF(pt);
        QTextDocument probe;
        probe.setDocumentLayout(new QPlainTextDocumentLayout(&probe));
        probe.setDocumentMargin(0);
        probe.setDefaultFont(f);
        // Two blocks, so that the measured one is not the last, which would include the bottom
        // margin. The layout is of the kind the box itself uses, so the heights agree.
        probe.setPlainText(u"青\nab"_s);
        const qreal lineHeight =
            probe.documentLayout()->blockBoundingRect(probe.firstBlock()).height();
        if (lineHeight * lines <= available)
            break;
    }
    setFont(f);
}

RowNumberStrip::RowNumberStrip(QWidget *parent, RosterBox *roster, int rows)
    : QWidget(parent), roster_(roster), rows_(rows)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString RowNumberStrip::label(int row)
{
    const int n = row + 1;
    return n < 10 ? QString::number(n) + u'.' : QString::number(n);
}

QRect RowNumberStrip::numberRect(int row) const
{
    // From the roster's coordinates to those of the strip's parent, which must therefore be an
    // ancestor of the roster too. Only the height and top come from the line; the left edge and
    // width are the strip's.
    const QRect line = roster_->lineRect(row);
    const QPoint top = roster_->mapTo(parentWidget(), line.topLeft());
    return QRect(x(), top.y(), width(), line.height());
}

void RowNumberStrip::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(255, 255, 255));
    p.setPen(QColor(160, 160, 160));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setFont(roster_->font());
    p.setPen(QColor(0, 0, 128));
    p.setClipRect(rect().adjusted(1, 1, -1, -1));
    const QRect visible = roster_->viewport()->geometry();
    const int visTop = roster_->mapTo(parentWidget(), visible.topLeft()).y();
    const int visBottom = visTop + visible.height();
    // The roster box covers the strip's right edge; the numbers end where it begins. Every
    // change of the roster box repaints the strip where the box covers it, which holds no
    // number.
    const int numbersRight = qMin(width(), roster_->x() - x()) - 3;
    if (e->region().boundingRect().left() > numbersRight)
        return;
    for (int row = 0; row < rows_; ++row) {
        QRect r = numberRect(row).translated(-x(), -y());
        // Back in the parent's coordinates, to compare with the roster's visible part. A number
        // shows while the middle of its line does, so scrolled-off lines lose theirs.
        const int mid = r.center().y() + y();
        if (mid < visTop || mid > visBottom)
            continue;
        r.setLeft(1);
        r.setRight(numbersRight);
        // One pixel wider than the number's area, so that a glyph reaching slightly over its edge
        // is repainted too.
        if (!e->region().intersects(r.adjusted(-1, -1, 1, 1)))
            continue;
        p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, label(row));
    }
}

MarkFrame::MarkFrame(QWidget *box) : QWidget(box)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    fitTo(box);
    // The box does not tell its children of a new size, so the frame watches for it.
    box->installEventFilter(this);
    hide();
}

void MarkFrame::fitTo(QWidget *box)
{
    setGeometry(box->rect());
    // Only the edge is the frame's: showing, changing or hiding it paints the edge again,
    // not the box's text.
    setMask(QRegion(rect()).subtracted(QRegion(rect().adjusted(3, 3, -3, -3))));
}

void MarkFrame::setColour(const QColor &colour)
{
    // Skips the repaint when a check gives the same result again. An invalid colour hides the
    // frame.
    if (colour == colour_)
        return;
    colour_ = colour;
    setVisible(colour.isValid());
    raise();
    update();
}

void MarkFrame::paintEvent(QPaintEvent *)
{
    if (!colour_.isValid())
        return;
    QPainter p(this);
    QPen pen(colour_, 2);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    // A pen 2 wide, centred 1 inside the edge, covers the outer 2 pixels and so stays within the
    // mask's ring of 3.
    p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

bool MarkFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize) {
        // A resize event arrives after the geometry has changed, so the box's rect() is already
        // the new one. The event is passed on for the box to handle.
        fitTo(parentWidget());
        raise();
    }
    return QWidget::eventFilter(watched, event);
}

CountBadge::CountBadge(QAbstractScrollArea *box)
    : QWidget(box), box_(box), viewport_(box->viewport())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    QFont f = font();
    f.setPixelSize(9);
    setFont(f);
    box->installEventFilter(this);
    // The viewport can change size while the box does not, as when a scroll bar appears.
    viewport_->installEventFilter(this);
}

QColor CountBadge::fill(Level level)
{
    switch (level) {
    case Level::Near: return QColor(255, 153, 0);
    case Level::Over: return QColor(220, 0, 0);
    case Level::Within: break;
    }
    return QColor();
}

void CountBadge::setCount(const QString &text, Level level)
{
    if (text == text_ && level == level_)
        return;
    // True for any change of length, shorter as well: "99" to "100" moves the badge, "98" to "99"
    // only repaints it. isVisibleTo() below is false until the first place(), and ignores whether
    // the box itself is on screen.
    const bool longer = text.size() != text_.size();
    text_ = text;
    level_ = level;
    if (longer || !isVisibleTo(box_))
        place();
    update();
}

void CountBadge::place()
{
    const QFontMetrics fm(font());
    const QSize size(fm.horizontalAdvance(text_) + 4, fm.height());
    const QRect area = viewport_->geometry();
    // bottomRight() is the last pixel inside, hence the - 1. In a viewport ending at x 199, a
    // badge 34 wide starts at 166 and ends on 199.
    setGeometry(QRect(area.bottomRight() - QPoint(size.width() - 1, size.height() - 1), size));
    raise();
    show();
}

void CountBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor back = fill(level_);
    if (back.isValid()) {
        p.fillRect(rect(), back);
        p.setPen(level_ == Level::Over ? Qt::white : Qt::black);
    } else {
        // On the box's own colour, so that the remark's last line does not run through it.
        p.fillRect(rect(), viewport_->palette().color(QPalette::Base));
        p.setPen(QColor(96, 96, 96));
    }
    p.drawText(rect(), Qt::AlignCenter, text_);
}

bool CountBadge::eventFilter(QObject *watched, QEvent *event)
{
    // Compared by address only: while the box is being destroyed it is no scroll area any more.
    if ((watched == box_ || watched == viewport_) && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

} // namespace kotopal
