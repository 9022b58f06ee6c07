// The system clipboard through QClipboard.
#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace kotopal {

bool SystemClipboard::setText(const QString &text)
{
    QClipboard *cb = QGuiApplication::clipboard();
    if (!cb)
        return false;
    cb->setText(text);
    return cb->text() == text;
}

QString SystemClipboard::text() const
{
    QClipboard *cb = QGuiApplication::clipboard();
    return cb ? cb->text() : QString();
}

bool SystemClipboard::hasText() const
{
    return !text().isEmpty();
}

void SystemClipboard::clear()
{
    if (QClipboard *cb = QGuiApplication::clipboard())
        cb->clear();
}

} // namespace kotopal
