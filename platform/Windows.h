// What every window of the program does alike with its own widgets: the flags of a small
// tool window, bringing a window forward, and a label with its design name.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <Qt>

class QLabel;
class QWidget;

namespace kotopal {

// A small window with a title and a close box only and no taskbar entry; `onTop` keeps it
// above the work screens (the design's topmost dialogs).
Qt::WindowFlags toolWindowFlags(bool onTop);

// Makes `window` one of the program's small windows: its design name, its caption, the name
// a screen reader speaks, toolWindowFlags(onTop), and deleted when it is closed.
void makeToolWindow(QWidget *window, const QString &designName, const QString &caption,
                    const QString &spokenName, bool onTop);

// Shows `window`, raises it above the others and gives it the focus.
void bringForward(QWidget *window);

// Minimises `window` so that showRestored() brings it back as it was.
void showMinimisedToRestore(QWidget &window);
// Shows `window` restored (never minimised), also after showMinimisedToRestore().
void showRestored(QWidget &window);

// A label named as the design names it, speaking its text, in `font` and `colour`.
QLabel *designLabel(QWidget *parent, const QString &designName, const QString &text,
                    const QFont &font, const QColor &colour);

// Sets a word-wrapped label of a fixed size a little smaller, down to `smallestPoints`, when a
// font with taller lines than the design's would cut its last line.
void fitWrappedLabel(QLabel *label, qreal smallestPoints);

// Shows `path` in `label` shortened in the middle ("C:\Users\…\所見") to the label's width,
// the whole path in its tooltip and spoken description; shortened again when the label's
// size or font changes.
void showPathIn(QLabel *label, const QString &path);

} // namespace kotopal
