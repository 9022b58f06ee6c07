// Every control carries the design's name and a name a screen reader speaks.
#pragma once

#include <QLabel>
#include <QString>

#include <QWidget>
#include <functional>

namespace kotopal {

// objectName is the design's name as the design writes it ("Command3", and "Text4(12)" for
// an element of a control array); the accessible name is the caption or the control's role
// in Japanese.
template <typename W>
W *named(W *widget, const QString &designName, const QString &spokenName)
{
    widget->setObjectName(designName);
    widget->setAccessibleName(spokenName);
    return widget;
}

// A caption without its "&" mnemonic marker, for spoken names.
QString withoutMnemonic(QString caption);

// A label that opens something when clicked becomes a link the keyboard reaches too: Tab
// stops on it (with a dotted frame), Enter or Space runs `open`, and a screen reader hears
// that it is a link.
void makeKeyboardLink(QLabel *label, std::function<void()> open);

} // namespace kotopal
