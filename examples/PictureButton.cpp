// Picture buttons.
#include "examples/PictureButton.h"

#include "platform/Contrast.h"

#include "platform/Fonts.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {
constexpr double kMaxWordPoints = 11.0;
constexpr double kMinWordPoints = 6.0;
constexpr double kReadablePoints = 9.0;
constexpr double kMargin = 4.0; // space between the word and the card's edge, in pixels
constexpr double kInset = 2.0;  // the card stands this far inside the button: room for the border
} // namespace

PictureButton::PictureButton(QWidget *parent) : QAbstractButton(parent)
{
    // A click leaves the caret of the text boxes where it was, as the design's pictures do;
    // the keyboard reaches the buttons with Tab and presses them with Space or Enter.
    setFocusPolicy(Qt::NoFocus); // until it has a picture
    setAttribute(Qt::WA_NoSystemBackground);
}

void PictureButton::setPicture(const Picture &picture)
{
    if (picture_ == picture)
        return;
    picture_ = picture;
    setText(picture.word);
    setAccessibleName(picture.word);
    // A button without a picture is not drawn: neither the keyboard nor a screen reader
    // should meet it.
    setFocusPolicy(picture.isNull() ? Qt::NoFocus : Qt::TabFocus);
    update();
}

void PictureButton::setBorder(bool on)
{
    if (border_ == on)
        return;
    border_ = on;
    update();
}

QSize PictureButton::sizeHint() const
{
    return {73, 31};
}

PictureButton::WordLayout PictureButton::layout() const
{
    WordLayout out;
    if (picture_.isNull())
        return out;
    const QRectF card = QRectF(rect()).adjusted(kInset, kInset, -kInset, -kInset);
    const double room = card.width() - 2 * kMargin;
    const double tall = card.height() - 2;
    // The largest size at which all `lines` fit the card.
    auto fit = [&](const QStringList &lines) {
        double points = kMaxWordPoints;
        while (points > kMinWordPoints) {
            const QFontMetricsF fm(gothic(points, true));
            double widest = 0;
            for (const QString &l : lines)
                widest = qMax(widest, fm.horizontalAdvance(l));
            if (widest <= room && fm.height() * lines.size() <= tall)
                break;
            points -= 0.5;
        }
        return points;
    };
    const QString &word = picture_.word;
    out.lines = QStringList{word};
    out.points = fit(out.lines);
    if (out.points >= kReadablePoints || word.size() < 4)
        return out;
    // Two lines, broken where the halves are most even; after "の", "年" or "的" a word
    // reads naturally, so such a break wins a tie.
    const QFontMetricsF fm(gothic(kReadablePoints, true));
    qsizetype best = -1;
    double bestCost = 0;
    for (qsizetype i = 1; i < word.size(); ++i) {
        double cost = qMax(fm.horizontalAdvance(word.left(i)), fm.horizontalAdvance(word.mid(i)));
        if (QStringView(u"の年的").contains(word.at(i - 1)))
            cost -= fm.averageCharWidth();
        if (best < 0 || cost < bestCost) {
            best = i;
            bestCost = cost;
        }
    }
    const QStringList two{word.left(best), word.mid(best)};
    const double points = fit(two);
    if (points > out.points) {
        out.lines = two;
        out.points = points;
    }
    return out;
}

QColor PictureButton::wordColour() const
{
    // The picture's ink, darkened as far as needed to read on every shade of the card.
    return readableOn(picture_.ink,
                      {picture_.face, picture_.face.lighter(120), picture_.face.lighter(165)});
}

void PictureButton::paintEvent(QPaintEvent *)
{
    if (picture_.isNull() && !border_)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    if (!picture_.isNull()) {
        const QRectF card = QRectF(rect()).adjusted(kInset, kInset, -kInset, -kInset);
        const double radius = qMin(card.height() / 3.0, 7.0);
        QPainterPath path;
        path.addRoundedRect(card, radius, radius);

        QLinearGradient fill(card.topLeft(), card.bottomLeft());
        fill.setColorAt(0.0, picture_.face.lighter(165));
        fill.setColorAt(0.45, picture_.face.lighter(120));
        fill.setColorAt(1.0, picture_.face);
        p.fillPath(path, fill);

        // A gloss on the upper half, so the card reads as a button.
        QPainterPath gloss;
        const QRectF upper(card.left() + 2, card.top() + 1.5, card.width() - 4,
                           card.height() * 0.42);
        gloss.addRoundedRect(upper, radius - 1, radius - 1);
        p.fillPath(gloss, QColor(255, 255, 255, 90));

        p.setPen(QPen(picture_.face.darker(150), 1.0));
        p.drawPath(path);

        const WordLayout word = layout();
        p.setFont(gothic(word.points, true));
        p.setPen(wordColour());
        p.drawText(card, Qt::AlignCenter, word.lines.join(u'\n'));
    }

    if (hasFocus() && !picture_.isNull()) {
        // Where the keyboard is: a dotted frame inside the card, clear of the chosen mark.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(rect()).adjusted(3, 3, -4, -4));
    }

    if (border_) {
        // The design's "chosen" mark: a thin single line around the whole control.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(rect()).adjusted(0, 0, -1, -1));
    }
}

void PictureButton::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier) {
            click();
            return;
        }
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Up:
        if (PictureButton *next =
                neighbour(e->key() == Qt::Key_Right || e->key() == Qt::Key_Down ? 1 : -1)) {
            next->setFocus(Qt::OtherFocusReason);
            return;
        }
        break;
    default: break;
    }
    QAbstractButton::keyPressEvent(e);
}

PictureButton *PictureButton::neighbour(int step) const
{
    if (!parentWidget())
        return nullptr;
    QList<PictureButton *> group;
    for (PictureButton *b :
         parentWidget()->findChildren<PictureButton *>(Qt::FindDirectChildrenOnly)) {
        if (b->keyGroup_ == keyGroup_
            && (b == this || (b->isVisible() && b->isEnabled() && b->focusPolicy() != Qt::NoFocus)))
            group.append(b);
    }
    std::sort(group.begin(), group.end(), [](const PictureButton *a, const PictureButton *b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    const qsizetype at = group.indexOf(const_cast<PictureButton *>(this));
    if (at < 0 || group.size() < 2)
        return nullptr;
    return group[(at + step + group.size()) % group.size()];
}

} // namespace kotopal
