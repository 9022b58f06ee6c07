// Marks on the lines of the example pane that the class sheet already uses: a light tint,
// a small count at the line's end and a tooltip "N人に使用中". The pane keeps working as
// before; the marks only paint over it and follow its scrolling and wrapping.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QPlainTextEdit;
class QWidget;

namespace kotopal {

// The mark of one line: a short label painted at its end ("3人") and its tooltip.
struct PaneLineMark {
    QString label; // empty: the line is not marked
    QString toolTip;
    bool operator==(const PaneLineMark &) const = default;
};

class PaneMarks : public QObject {
    Q_OBJECT
public:
    explicit PaneMarks(QPlainTextEdit *pane);

    // One mark per line of the pane's text, in order; lines beyond the list are unmarked.
    // Editing the pane so that its lines no longer match drops the marks until new ones come.
    void setMarks(const QList<PaneLineMark> &marks);
    const QList<PaneLineMark> &marks() const { return marks_; }

    // The tooltip for a point of the pane's viewport, or empty.
    QString toolTipAt(const QPoint &viewportPos) const;

    static QColor tint();
    static QColor countColour();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyTint();
    void paintCounts(QWidget *overlay);
    friend class PaneCountOverlay;

    QPlainTextEdit *pane_;
    QWidget *viewport_ = nullptr;
    QPointer<QWidget> overlay_;
    QList<PaneLineMark> marks_;
};

} // namespace kotopal
