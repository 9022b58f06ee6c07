// Balloon tips: a blue, balloon-shaped tip with white text that appears after the usual
// hover delay while the pointer rests on a registered box, also when its window is not
// the active one. And the window hook of the example screens: an interception point on a
// window's events that, as installed, changes nothing.
#pragma once

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPainterPath>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace kotopal {

// The tip window itself. Lines break only where the text has a line break, unless a line
// is wider than the maximum tip width.
class BalloonTipWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxTipWidth = 1000;

    explicit BalloonTipWindow(QWidget *owner);

    // Text with CR LF (or "\n") line breaks.
    void setTipText(const QString &text);
    QString tipText() const { return text_; }
    // The lines as laid out for painting.
    QStringList laidOutLines() const { return lines_; }
    // Shows the balloon with its stem pointing at `pointer` (global position).
    void showAt(const QPoint &pointer);

    QColor backgroundColour() const { return background_; }
    QColor textColour() const { return foreground_; }
    void setColours(const QColor &background, const QColor &text);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void relayout();
    QPainterPath shape(bool stemAbove) const;

    QString text_;
    QStringList lines_;
    QSize textSize_;
    bool stemAbove_ = true;
    int stemX_ = 0;
    QColor background_;
    QColor foreground_;
};

// The tips of one window: one tip window, any number of registered boxes, each with its
// own text.
class BalloonTips : public QObject {
    Q_OBJECT
public:
    // Creates the tip window for `owner`, with the blue background and white text.
    explicit BalloonTips(QWidget *owner);
    ~BalloonTips() override;

    static QColor defaultBackground() { return QColor(89, 96, 225); }
    static QColor defaultText() { return QColor(255, 255, 255); }

    // Registers `box`; the tip watches the box's own mouse events. False once destroyed.
    bool addTool(QWidget *box, const QString &text);
    QString toolText(QWidget *box) const { return tools_.value(box); }
    QList<QWidget *> tools() const;

    // The tip window (null after destroyTips()).
    BalloonTipWindow *tipWindow() const { return tip_; }
    bool isShowing() const;
    // The box whose tip is showing, if any.
    QWidget *shownFor() const;

    // Destroys the tip window; safe to call again, and when there are no tools.
    void destroyTips();

    int hoverDelay() const { return hover_.interval(); }
    // True while the pointer rests on a box and its tip is not yet due.
    bool isHoverPending() const { return hover_.isActive(); }
    void setHoverDelay(int ms) { hover_.setInterval(ms); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *toolOf(QObject *watched) const;
    void pointerEntered(QWidget *box);
    void pointerLeft(QWidget *box);
    void wake();
    void hideTip();

    QPointer<QWidget> owner_;
    QPointer<BalloonTipWindow> tip_;
    QHash<QWidget *, QString> tools_;
    QPointer<QWidget> current_;
    QPointer<QWidget> shownFor_;
    QTimer hover_;
    QTimer autoHide_;
};

// The window hook. The design keeps a list of hooked windows, calls the window's own
// handling first (`CallDefaultProc`) and then raises `WndProc`; an event filter that lets
// every event through is the same interception point here.
class CSubclass : public QObject {
    Q_OBJECT
public:
    explicit CSubclass(QObject *parent = nullptr);
    ~CSubclass() override;

    // Hooks `window`. Nothing happens when a hook of any object is already on that window.
    bool install(QWidget *window);
    // Removes the hook; nothing happens when there is none.
    void remove();

    QWidget *hWnd() const { return hWnd_; }
    bool isHooked() const { return hooked_; }
    // True from creation: the window's own handling runs for every event.
    bool CallDefaultProc = true;

    // The windows hooked now, by any object.
    static QList<QWidget *> hookedWindows();

Q_SIGNALS:
    void WndProc(QEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> hWnd_;
    bool hooked_ = false;
};

} // namespace kotopal
