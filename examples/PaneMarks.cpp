// Marks on the example pane.
#include "examples/PaneMarks.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace kotopal {

// Paints the counts over the pane's viewport; the mouse goes through it to the pane.
class PaneCountOverlay : public QWidget {
public:
    PaneCountOverlay(PaneMarks *marks, QWidget *viewport) : QWidget(viewport), marks_(marks)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setObjectName(u"paneCounts"_s);
        resize(viewport->size());
        show();
    }

protected:
    void paintEvent(QPaintEvent *) override { marks_->paintCounts(this); }

private:
    PaneMarks *marks_;
};

PaneMarks::PaneMarks(QPlainTextEdit *pane) : QObject(pane), pane_(pane)
{
    viewport_ = pane->viewport();
    overlay_ = new PaneCountOverlay(this, viewport_);
    viewport_->installEventFilter(this);
    connect(pane, &QPlainTextEdit::updateRequest, this, [this] {
        if (overlay_)
            overlay_->update();
    });
    // A new text keeps no marks of the old one until the owner gives new counts.
    connect(pane->document(), &QTextDocument::contentsChange, this,
            [this](int, int removed, int added) {
                if (removed == 0 && added == 0)
                    return;
                if (pane_->document()->blockCount() != marks_.size() && !marks_.isEmpty()) {
                    marks_.clear();
                    applyTint();
                }
            });
}

QColor PaneMarks::tint()
{
    return QColor(255, 238, 204);
}

QColor PaneMarks::countColour()
{
    return QColor(176, 88, 0);
}

void PaneMarks::setMarks(const QList<PaneLineMark> &marks)
{
    if (marks == marks_)
        return;
    marks_ = marks;
    applyTint();
    if (overlay_)
        overlay_->update();
}

void PaneMarks::applyTint()
{
    QList<QTextEdit::ExtraSelection> marks;
    QTextBlock block = pane_->document()->firstBlock();
    for (qsizetype line = 0; block.isValid() && line < marks_.size();
         ++line, block = block.next()) {
        if (marks_[line].label.isEmpty() || block.length() <= 1)
            continue;
        QTextEdit::ExtraSelection s;
        s.cursor = QTextCursor(block);
        s.cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        s.format.setBackground(tint());
        s.format.setProperty(QTextFormat::FullWidthSelection, true);
        marks.append(s);
    }
    pane_->setExtraSelections(marks);
}

void PaneMarks::paintCounts(QWidget *overlay)
{
    if (marks_.isEmpty())
        return;
    QPainter p(overlay);
    QFont f = pane_->font();
    f.setPointSizeF(std::max(6.0, f.pointSizeF() * 0.8));
    f.setBold(true);
    p.setFont(f);
    p.setPen(countColour());
    const QFontMetrics fm(f);
    const QRect area = overlay->rect();
    QTextBlock block = pane_->document()->firstBlock();
    for (qsizetype line = 0; block.isValid() && line < marks_.size();
         ++line, block = block.next()) {
        if (marks_[line].label.isEmpty() || block.length() <= 1)
            continue;
        QTextCursor end(block);
        end.movePosition(QTextCursor::EndOfBlock);
        const QRect caret = pane_->cursorRect(end);
        if (caret.bottom() < area.top() || caret.top() > area.bottom())
            continue;
        const QString &label = marks_[line].label;
        const int w = fm.horizontalAdvance(label) + 4;
        // Right after the line's last character, or at the right edge when the line is full.
        const int left = std::min(caret.right() + 4, area.right() - w);
        p.drawText(QRect(left, caret.top(), w, caret.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   label);
    }
}

QString PaneMarks::toolTipAt(const QPoint &viewportPos) const
{
    const QTextCursor c = pane_->cursorForPosition(viewportPos);
    const int line = c.block().blockNumber();
    if (line < 0 || line >= marks_.size() || marks_[line].label.isEmpty())
        return QString();
    // Below the last line the cursor is the last line's: only its own rows count.
    const QRect first = pane_->cursorRect(QTextCursor(c.block()));
    QTextCursor last(c.block());
    last.movePosition(QTextCursor::EndOfBlock);
    const QRect end = pane_->cursorRect(last);
    if (viewportPos.y() < first.top() || viewportPos.y() > end.bottom())
        return QString();
    return marks_[line].toolTip;
}

bool PaneMarks::eventFilter(QObject *watched, QEvent *event)
{
    // Compared with the viewport kept at the start: while the pane is being destroyed its
    // viewport still has events, and the pane is no longer a scroll area to ask.
    if (watched == viewport_) {
        if (event->type() == QEvent::Resize && overlay_)
            overlay_->resize(viewport_->size());
        if (event->type() == QEvent::ToolTip) {
            auto *he = static_cast<QHelpEvent *>(event);
            const QString tip = toolTipAt(he->pos());
            if (tip.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(he->globalPos(), tip, pane_->viewport());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kotopal
