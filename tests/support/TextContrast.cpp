// The contrast of a window's texts, read off its rendering.
#include "tests/support/TextContrast.h"

#include "examples/PictureButton.h"
#include "platform/Contrast.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace kotopal::test {

namespace {

// One text to judge: where it is drawn (in its widget's coordinates) and the colours its kind
// of widget paints it in.
struct Probe {
    QWidget *widget = nullptr;
    QRect rect;
    QColor text;
    QString what;
    // The system's own selection colours (its Highlight and HighlightedText): the desktop's
    // theme chooses them, not the program.
    bool systemSelection = false;
};

int channelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

// How far `c` lies from the straight line between `a` and `b` (antialiased text blends its
// colour with the background's along it), in channel steps; large when it lies beyond either.
double offSegment(QRgb c, QRgb a, QRgb b)
{
    const double ax = qRed(a), ay = qGreen(a), az = qBlue(a);
    const double dx = qRed(b) - ax, dy = qGreen(b) - ay, dz = qBlue(b) - az;
    const double len2 = dx * dx + dy * dy + dz * dz;
    double t = 0;
    if (len2 > 0)
        t = ((qRed(c) - ax) * dx + (qGreen(c) - ay) * dy + (qBlue(c) - az) * dz) / len2;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = ax + t * dx - qRed(c), ey = ay + t * dy - qGreen(c),
                 ez = az + t * dz - qBlue(c);
    return std::sqrt(ex * ex + ey * ey + ez * ez);
}

QString shortText(QString s)
{
    s.replace(u'\n', u' ');
    return s.size() > 16 ? s.left(16) + u'…' : s;
}

QString nameOf(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

QColor role(const QWidget *w, QPalette::ColorRole r)
{
    return w->palette().color(w->palette().currentColorGroup(), r);
}

// The colours of the characters of a text document as it is painted: each character's own
// foreground, else `plain`; the selections a widget lays over it (the current row of a list
// drawn as text, marked words) paint theirs on top, the later ones over the earlier.
struct DocumentPiece {
    int start, end; // document positions
    QColor text;
};

QList<DocumentPiece> documentPieces(const QTextDocument *doc, const QColor &plain,
                                    const QList<QTextEdit::ExtraSelection> &extra, int from, int to)
{
    QList<DocumentPiece> pieces;
    for (QTextBlock b = doc->findBlock(from); b.isValid() && b.position() <= to; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat format = f.charFormat();
            const QColor own = format.hasProperty(QTextFormat::ForegroundBrush)
                                   ? format.foreground().color()
                                   : plain;
            for (int p = f.position(); p < f.position() + f.length(); ++p) {
                QColor c = own;
                for (const QTextEdit::ExtraSelection &s : extra) {
                    if (s.format.hasProperty(QTextFormat::ForegroundBrush)
                        && p >= s.cursor.selectionStart() && p < s.cursor.selectionEnd())
                        c = s.format.foreground().color();
                }
                if (doc->characterAt(p).isSpace())
                    continue;
                if (!pieces.isEmpty() && pieces.last().end == p && pieces.last().text == c)
                    ++pieces.last().end;
                else
                    pieces.append({p, p + 1, c});
            }
        }
    }
    return pieces;
}

// The rectangles (in the viewport) that the characters start … end take, one a line.
template <class Edit>
QList<QRect> pieceRects(Edit *edit, int start, int end)
{
    QList<QRect> rects;
    QTextCursor c(edit->document());
    int p = start;
    while (p < end) {
        c.setPosition(p);
        const QRect first = edit->cursorRect(c);
        int q = p + 1;
        QRect last = first;
        for (; q < end; ++q) {
            c.setPosition(q);
            const QRect r = edit->cursorRect(c);
            if (r.top() != first.top())
                break;
            last = r;
        }
        // The right edge of the last character: the caret after it on the same line.
        c.setPosition(q);
        QRect after = edit->cursorRect(c);
        const int right = after.top() == first.top()
                              ? after.left()
                              : last.left() + edit->fontMetrics().horizontalAdvance(u'あ');
        rects.append(QRect(QPoint(first.left(), first.top()), QPoint(right, first.bottom())));
        p = q;
    }
    return rects;
}

template <class Edit>
void textEditProbes(Edit *edit, const QTextDocument *doc, QList<Probe> &out)
{
    QWidget *view = edit->viewport();
    const int from = edit->cursorForPosition(QPoint(0, 0)).position();
    const int to =
        edit->cursorForPosition(QPoint(view->width() - 1, view->height() - 1)).position();
    const QColor plain = role(edit, QPalette::Text);
    QList<QTextEdit::ExtraSelection> extra = edit->extraSelections();
    const QTextCursor selection = edit->textCursor();
    if (selection.hasSelection()) {
        QTextEdit::ExtraSelection s;
        s.cursor = selection;
        s.format.setForeground(role(edit, QPalette::HighlightedText));
        extra.append(s);
    }
    for (const DocumentPiece &piece : documentPieces(doc, plain, extra, from, to)) {
        for (const QRect &r : pieceRects(edit, piece.start, piece.end)) {
            const QRect inView = r.intersected(view->rect());
            if (inView.height() < r.height() / 2 || inView.width() < 4)
                continue;
            QTextCursor c(edit->document());
            c.setPosition(piece.start);
            c.setPosition(piece.end, QTextCursor::KeepAnchor);
            out.append({view, inView, piece.text,
                        nameOf(edit) + u" 「"_s + shortText(c.selectedText()) + u"」"_s});
        }
    }
}

QStyleOptionButton buttonOption(QAbstractButton *b)
{
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    return opt;
}

void labelProbes(QLabel *l, QList<Probe> &out)
{
    if (l->text().trimmed().isEmpty())
        return;
    const QString what = nameOf(l) + u" 「"_s + shortText(l->text()) + u"」"_s;
    const QColor plain = role(l, l->foregroundRole());
    const bool rich = l->textFormat() == Qt::RichText
                      || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
    if (!rich) {
        out.append({l, l->contentsRect(), plain, what});
        return;
    }
    // Rich text: each colour the markup gives its own probe over the whole label, judged by
    // whether it is drawn there.
    QTextDocument doc;
    doc.setHtml(l->text());
    QList<QColor> colours;
    for (const DocumentPiece &p : documentPieces(&doc, plain, {}, 0, doc.characterCount())) {
        if (!colours.contains(p.text))
            colours.append(p.text);
    }
    if (l->text().contains(u"<a "_s))
        colours.append(role(l, QPalette::Link));
    for (const QColor &c : std::as_const(colours))
        out.append({l, l->contentsRect(), c, what});
}

void itemViewProbes(QAbstractItemView *view, QList<Probe> &out)
{
    const QAbstractItemModel *model = view->model();
    if (!model)
        return;
    QList<QModelIndex> todo;
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            todo.append(model->index(r, c));
    for (int i = 0; i < todo.size(); ++i) {
        const QModelIndex index = todo[i];
        if (model->hasChildren(index))
            for (int r = 0; r < model->rowCount(index); ++r)
                for (int c = 0; c < model->columnCount(index); ++c)
                    todo.append(model->index(r, c, index));
        const QString text = index.data(Qt::DisplayRole).toString();
        const QRect r = view->visualRect(index).intersected(view->viewport()->rect());
        if (text.trimmed().isEmpty() || r.height() < 4 || r.width() < 8)
            continue;
        const bool selected = view->selectionModel() && view->selectionModel()->isSelected(index);
        QColor fore = selected ? role(view, QPalette::HighlightedText) : role(view, QPalette::Text);
        if (!selected) {
            const QVariant brush = index.data(Qt::ForegroundRole);
            if (brush.canConvert<QBrush>() && brush.value<QBrush>().style() != Qt::NoBrush)
                fore = brush.value<QBrush>().color();
        }
        const bool systemColours =
            selected
            && view->palette().color(QPalette::Highlight)
                   == QApplication::palette(view).color(QPalette::Highlight)
            && fore == QApplication::palette(view).color(QPalette::HighlightedText);
        out.append({view->viewport(), r, fore, nameOf(view) + u" 「"_s + shortText(text) + u"」"_s,
                    systemColours});
    }
}

QList<Probe> probesOf(QWidget *w)
{
    QList<Probe> out;
    if (auto *l = qobject_cast<QLabel *>(w)) {
        labelProbes(l, out);
    } else if (auto *pic = qobject_cast<PictureButton *>(w)) {
        if (!pic->picture().isNull())
            out.append({pic, pic->rect().adjusted(6, 6, -6, -6), pic->wordColour(),
                        nameOf(pic) + u" 「"_s + pic->picture().word + u"」"_s});
    } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        if (b->text().trimmed().isEmpty())
            return out;
        // A button that shows only its icon (the text is its name for a screen reader).
        if (auto *tool = qobject_cast<QToolButton *>(b);
            tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
            return out;
        const QString what = nameOf(b) + u" 「"_s + shortText(b->text()) + u"」"_s;
        const QStyleOptionButton opt = buttonOption(b);
        if (qobject_cast<QCheckBox *>(b))
            out.append({b, b->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, b),
                        role(b, QPalette::WindowText), what});
        else if (qobject_cast<QRadioButton *>(b))
            out.append({b, b->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, b),
                        role(b, QPalette::WindowText), what});
        else // push and tool buttons: the caption on the button's face
            out.append({b, b->rect().adjusted(3, 3, -3, -3), role(b, QPalette::ButtonText), what});
    } else if (auto *bar = qobject_cast<QMenuBar *>(w)) {
        // Items that do not fit the bar are not drawn on it: they are in the menu of Qt's
        // overflow button at the bar's right end (their geometry still lies past it).
        const auto *overflow = bar->findChild<QToolButton *>(u"qt_menubar_ext_button"_s);
        const QList<QAction *> overflowed =
            overflow && overflow->isVisibleTo(bar) && overflow->menu() ? overflow->menu()->actions()
                                                                       : QList<QAction *>();
        for (QAction *a : bar->actions()) {
            const QRect r = bar->actionGeometry(a);
            if (!a->isVisible() || a->text().isEmpty() || r.isEmpty() || overflowed.contains(a))
                continue;
            out.append({bar, r.adjusted(2, 2, -2, -2), role(bar, QPalette::ButtonText),
                        nameOf(bar) + u" 「"_s + a->text() + u"」"_s});
        }
    } else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
        for (int i = 0; i < tabs->count(); ++i)
            out.append({tabs, tabs->tabRect(i).adjusted(3, 3, -3, -3),
                        tabs->tabTextColor(i).isValid() ? tabs->tabTextColor(i)
                                                        : role(tabs, QPalette::WindowText),
                        nameOf(tabs) + u" 「"_s + tabs->tabText(i) + u"」"_s});
    } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
        if (!group->title().isEmpty())
            out.append({group, QRect(0, 0, group->width(), group->fontMetrics().height() + 2),
                        role(group, QPalette::WindowText),
                        nameOf(group) + u" 「"_s + group->title() + u"」"_s});
    } else if (auto *line = qobject_cast<QLineEdit *>(w)) {
        if (!line->text().isEmpty())
            out.append({line, line->rect().adjusted(3, 3, -3, -3), role(line, QPalette::Text),
                        nameOf(line) + u" 「"_s + shortText(line->text()) + u"」"_s});
    } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
        if (!combo->isEditable() && !combo->currentText().isEmpty())
            out.append({combo, combo->rect().adjusted(4, 3, -24, -3),
                        role(combo, QPalette::ButtonText),
                        nameOf(combo) + u" 「"_s + combo->currentText() + u"」"_s});
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(w)) {
        textEditProbes(plain, plain->document(), out);
    } else if (auto *rich = qobject_cast<QTextEdit *>(w)) {
        textEditProbes(rich, rich->document(), out);
    } else if (auto *header = qobject_cast<QHeaderView *>(w)) {
        if (!header->isVisible() || !header->model())
            return out;
        for (int s = 0; s < header->count(); ++s) {
            const QString text = header->model()->headerData(s, header->orientation()).toString();
            const int pos = header->sectionViewportPosition(s);
            const int size = header->sectionSize(s);
            if (text.isEmpty() || size < 8 || header->isSectionHidden(s))
                continue;
            const QRect r = header->orientation() == Qt::Horizontal
                                ? QRect(pos, 0, size, header->height())
                                : QRect(0, pos, header->width(), size);
            out.append({header->viewport(), r.adjusted(3, 3, -3, -3),
                        role(header, QPalette::ButtonText),
                        nameOf(header) + u" 「"_s + text + u"」"_s});
        }
    } else if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
        itemViewProbes(view, out);
    }
    return out;
}

// Which widget each pixel of the window shows: painted in stacking order, each widget over its
// parent and the siblings before it. Widgets that let the mouse through (a painted backdrop
// behind, a frame drawn over a box) own nothing.
struct Owners {
    QImage map;
    QList<QWidget *> widgets;

    static constexpr QRgb kMixed = 0xffffffu; // a see-through widget over another one

    void paint(QWidget *w, QWidget *window, const QRect &clip, QList<int> &ancestors)
    {
        if (!w->isVisibleTo(window)
            || (w != window && w->testAttribute(Qt::WA_TransparentForMouseEvents)))
            return;
        const QRect at = QRect(w->mapTo(window, QPoint(0, 0)), w->size()).intersected(clip);
        if (at.isEmpty())
            return;
        widgets.append(w);
        const int id = int(widgets.size() - 1);
        // A widget that paints all of itself hides what lies below; a see-through one (a
        // label, a check box) shows its parent through it, but where it stands over a sibling
        // the pixels are that sibling's as much as its own.
        const bool opaque = w->isWindow() || w->autoFillBackground()
                            || w->testAttribute(Qt::WA_OpaquePaintEvent)
                            || qobject_cast<QPushButton *>(w);
        for (int y = at.top(); y <= at.bottom(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(map.scanLine(y));
            for (int x = at.left(); x <= at.right(); ++x) {
                const int old = int(line[x] & 0xffffffu);
                line[x] = 0xff000000u
                          | (opaque || old == int(kMixed) ? (opaque ? QRgb(id) : kMixed)
                             : ancestors.contains(old)    ? QRgb(id)
                                                          : kMixed);
            }
        }
        ancestors.append(id);
        for (QObject *o : w->children()) {
            if (auto *c = qobject_cast<QWidget *>(o); c && !c->isWindow())
                paint(c, window, at, ancestors);
        }
        ancestors.removeLast();
    }

    explicit Owners(QWidget *window) : map(window->size(), QImage::Format_RGB32)
    {
        map.fill(QColor::fromRgb(0xff000000u | kMixed));
        QList<int> ancestors;
        paint(window, window, window->rect(), ancestors);
    }

    QWidget *at(int x, int y) const
    {
        const int i = int(map.pixel(x, y) & 0xffffffu);
        return i < widgets.size() ? widgets[i] : nullptr;
    }
};

// Where `r` of `w` lies in the window, clipped by `w`'s parents.
QRect inWindow(QWidget *w, const QRect &r, QWidget *window)
{
    QRect clipped = r;
    for (QWidget *p = w; p && p != window; p = p->parentWidget()) {
        clipped = clipped.intersected(p->rect());
        clipped.translate(p->pos());
    }
    return clipped.intersected(window->rect());
}

// The pixels of `area` that `owner` (or a widget inside it) shows, and its neighbours too: at
// a fractional scale a neighbour's edge may be painted a pixel into it.
QList<QRgb> shownPixels(const QImage &picture, const Owners &owners, const QRect &area,
                        QWidget *owner)
{
    QHash<QWidget *, bool> inside;
    const auto ours = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= owners.map.width() || y >= owners.map.height())
            return false;
        QWidget *o = owners.at(x, y);
        auto it = inside.find(o);
        if (it == inside.end())
            it = inside.insert(o, o && (o == owner || owner->isAncestorOf(o)));
        return *it;
    };
    QList<QRgb> pixels;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (ours(x, y) && ours(x - 1, y) && ours(x + 1, y) && ours(x, y - 1) && ours(x, y + 1))
                pixels.append(picture.pixel(x, y) | 0xff000000u);
        }
    }
    return pixels;
}

TextContrast judge(const QList<QRgb> &pixels, const QColor &text)
{
    TextContrast result;
    result.text = text;
    const QRgb fore = text.rgb();
    QHash<QRgb, int> counts;
    for (QRgb c : pixels)
        ++counts[c];
    QList<std::pair<int, QRgb>> byCount;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        byCount.append({it.value(), it.key()});
    std::sort(byCount.begin(), byCount.end(), std::greater<>());
    const int total = int(pixels.size());
    // The background: the text's own colour when it covers most of the area (text drawn on
    // its own colour), then the most common colour and every colour that covers a visible
    // share of the area and is neither the text's colour nor a blend of it with a background
    // already taken.
    QList<QRgb> backs;
    int foreLike = 0;
    for (const auto &[count, colour] : byCount)
        if (channelDistance(colour, fore) <= 12)
            foreLike += count;
    if (foreLike * 10 > total * 6)
        backs.append(fore);
    for (const auto &[count, colour] : byCount) {
        if (!backs.isEmpty() && (count * 100 < total * 2 || count < 6))
            break;
        if (channelDistance(colour, fore) <= 12)
            continue;
        const bool blend = std::any_of(backs.cbegin(), backs.cend(),
                                       [&](QRgb b) { return offSegment(colour, fore, b) <= 24; });
        if (!blend)
            backs.append(colour);
    }
    for (QRgb b : backs) {
        result.backgrounds.append(QColor(b));
        result.ratio = std::min(result.ratio, contrastRatio(text, QColor(b)));
    }
    // The text's colour is what is painted: some pixels lie on the way from the background to
    // it, most of the way there (thin strokes are never painted at full strength). A colour
    // the widget does not paint its text in would leave none.
    if (!backs.isEmpty() && channelDistance(backs.first(), fore) > 12) {
        const QRgb back = backs.first();
        const double dr = qRed(fore) - qRed(back), dg = qGreen(fore) - qGreen(back),
                     db = qBlue(fore) - qBlue(back);
        const double len2 = dr * dr + dg * dg + db * db;
        int strong = 0;
        for (const auto &[count, colour] : byCount) {
            const double t =
                ((qRed(colour) - qRed(back)) * dr + (qGreen(colour) - qGreen(back)) * dg
                 + (qBlue(colour) - qBlue(back)) * db)
                / len2;
            if (t >= 0.7 && offSegment(colour, back, fore) <= 24)
                strong += count;
        }
        result.drawn = strong >= 2;
    }
    return result;
}

QScrollArea *scrollAreaAround(QWidget *w, QWidget *window)
{
    for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (auto *s = qobject_cast<QScrollArea *>(p);
            s && s->widget() && s->widget()->isAncestorOf(w))
            return s;
    }
    return nullptr;
}

} // namespace

QList<TextContrast> textContrasts(QWidget *window)
{
    QList<TextContrast> results;
    // The caret of the box with the focus is no part of the text's background: hidden while
    // the window is judged.
    QList<std::pair<QPointer<QWidget>, int>> carets;
    for (QPlainTextEdit *e : window->findChildren<QPlainTextEdit *>()) {
        carets.append({e, e->cursorWidth()});
        e->setCursorWidth(0);
    }
    for (QTextEdit *e : window->findChildren<QTextEdit *>()) {
        carets.append({e, e->cursorWidth()});
        e->setCursorWidth(0);
    }
    const auto restoreCarets = qScopeGuard([&carets] {
        for (const auto &[w, width] : carets) {
            if (auto *plain = qobject_cast<QPlainTextEdit *>(w.data()))
                plain->setCursorWidth(width);
            else if (auto *rich = qobject_cast<QTextEdit *>(w.data()))
                rich->setCursorWidth(width);
        }
    });
    QImage picture;
    const auto render = [&] {
        QApplication::processEvents();
        picture = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The picture at one pixel a device-independent pixel, like the rectangles.
        if (picture.size() != window->size())
            picture = picture.scaled(window->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    };
    render();
    std::optional<Owners> owners(window);
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *w : std::as_const(widgets)) {
        if (!w->isVisibleTo(window) || !w->isEnabled())
            continue;
        if (QScrollArea *scroll = scrollAreaAround(w, window)) {
            const QRect inView(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
            if (!scroll->viewport()->rect().contains(inView)) {
                scroll->ensureWidgetVisible(w, 0, 0);
                render();
                owners.emplace(window);
            }
        }
        for (const Probe &probe : probesOf(w)) {
            const QRect at = inWindow(probe.widget, probe.rect, window);
            if (at.width() < 3 || at.height() < 3)
                continue;
            const QList<QRgb> pixels = shownPixels(picture, *owners, at, probe.widget);
            // Mostly covered by another control (the design lets some overlap).
            if (pixels.size() * 5 < probe.rect.width() * probe.rect.height() * 2)
                continue;
            TextContrast t = judge(pixels, probe.text);
            t.where = probe.what;
            t.systemSelection = probe.systemSelection;
            // A text of signs only ("/") has strokes too thin to be found at full strength.
            const QString shown = probe.what.section(u'「', 1);
            if (std::none_of(shown.cbegin(), shown.cend(),
                             [](QChar c) { return c.isLetterOrNumber(); }))
                t.drawn = true;
            results.append(t);
        }
    }
    return results;
}

QStringList unreadableTexts(const QList<TextContrast> &texts, double minimum)
{
    QStringList problems;
    for (const TextContrast &t : texts) {
        QStringList backs;
        for (const QColor &b : t.backgrounds)
            backs.append(b.name());
        if (t.systemSelection)
            continue;
        if (!t.drawn)
            problems.append(u"%1: its colour %2 is not drawn (on %3)"_s.arg(t.where, t.text.name(),
                                                                            backs.join(u',')));
        else if (t.ratio < minimum)
            problems.append(u"%1: %2 on %3, %4:1"_s.arg(t.where, t.text.name(), backs.join(u','))
                                .arg(t.ratio, 0, 'f', 2));
    }
    return problems;
}

} // namespace kotopal::test
