// Every control carries the design's name and a name a screen reader speaks.
#pragma once

#include <QString>
#include <QWidget>

namespace kotopal {

// objectName is the design's name ("Text4(12)" becomes "Text4_12"); the accessible name is
// the caption or the control's role in Japanese.
template <typename W>
W *named(W *widget, const QString &designName, const QString &spokenName)
{
    QString obj = designName;
    obj.replace(u'(', u'_');
    obj.remove(u')');
    widget->setObjectName(obj);
    widget->setAccessibleName(spokenName);
    return widget;
}

// A caption without its "&" mnemonic marker, for spoken names.
QString withoutMnemonic(QString caption);

} // namespace kotopal
