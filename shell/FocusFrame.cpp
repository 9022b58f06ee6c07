// Focus frame around a group of boxes.
#include "shell/FocusFrame.h"

#include <QEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace kotopal {

// Focus, move, resize and hide events of the watched boxes steer one sibling widget. The event
// filter keeps framed_ in step with them, and frame() sets the geometry from which paintEvent()
// cuts its ring.
FocusFrame::FocusFrame(const QList<QWidget *> &boxes, const QColor &colour, int width)
    : QWidget(boxes.isEmpty() ? nullptr : boxes.first()->parentWidget()), boxes_(boxes),
      colour_(colour), width_(width)
{
    setObjectName(u"focusFrame"_s);
    // Only drawn: the mouse goes through to the box and what lies around it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // Without this the frame would appear together with its parent, before a box has focus.
    hide();
    for (QWidget *box : boxes_)
        box->installEventFilter(this);
}

bool FocusFrame::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::FocusIn: frame(box); break;
    case QEvent::FocusOut:
        if (box == framed_) {
            framed_ = nullptr;
            hide();
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
        if (box == framed_)
            frame(box);
        break;
    case QEvent::Hide:
        if (box == framed_) {
            framed_ = nullptr;
            hide();
        }
        break;
    default: break;
    }
    // The box still handles the event itself.
    return false;
}

void FocusFrame::frame(QWidget *box)
{
    // Geometry is relative to the parent, so a box with another parent would be framed in the
    // wrong place.
    if (!box || box->parentWidget() != parentWidget())
        return;
    framed_ = box;
    setGeometry(box->geometry().adjusted(-width_, -width_, width_, width_));
    raise();
    show();
    update();
}

void FocusFrame::paintEvent(QPaintEvent *)
{
    // Only the ring: the box inside shows through.
    QPainter p(this);
    QRegion ring(rect());
    // With width_ 2, a 100×20 box gives a 104×24 frame, less the inner 100×20.
    ring -= QRegion(rect().adjusted(width_, width_, -width_, -width_));
    p.setClipRegion(ring);
    p.fillRect(rect(), colour_);
}

} // namespace kotopal
