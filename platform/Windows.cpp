// Helpers every window uses alike.
#include "platform/Windows.h"

#include "platform/Accessible.h"
#include "platform/Fonts.h"

#include <QLabel>
#include <QWidget>

namespace kotopal {

// Sets up windows and labels in one common way. makeToolWindow takes its flags from
// toolWindowFlags, and designLabel colours its text through setTextColour.
Qt::WindowFlags toolWindowFlags(bool onTop)
{
    // CustomizeWindowHint switches off the default title bar buttons, leaving just the hints
    // listed here.
    Qt::WindowFlags flags =
        Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (onTop)
        flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

void makeToolWindow(QWidget *window, const QString &designName, const QString &caption,
                    const QString &spokenName, bool onTop)
{
    window->setObjectName(designName);
    window->setWindowTitle(caption);
    window->setAccessibleName(spokenName);
    // Changing the flags hides a window that is already visible, so do this before bringForward.
    window->setWindowFlags(toolWindowFlags(onTop));
    // The window must live on the heap, and pointers to it dangle once it has closed.
    window->setAttribute(Qt::WA_DeleteOnClose);
}

void bringForward(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

QLabel *designLabel(QWidget *parent, const QString &designName, const QString &text,
                    const QFont &font, const QColor &colour)
{
    auto *label = named(new QLabel(text, parent), designName, text);
    label->setFont(font);
    setTextColour(label, colour);
    return label;
}

} // namespace kotopal
