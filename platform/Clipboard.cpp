// The system clipboard through QClipboard.
#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace kotopal {

// Wraps QClipboard and reads each write back, so success means the content is really there.
// Without a clipboard object, writes return false, reads give an empty string and clearing does
// nothing.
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
    // Content without text, such as an image alone, counts as none.
    return !text().isEmpty();
}

void SystemClipboard::clear()
{
    if (QClipboard *cb = QGuiApplication::clipboard())
        cb->clear();
}

bool SystemClipboard::setTable(const QString &text, const QString &html)
{
    QClipboard *cb = QGuiApplication::clipboard();
    if (!cb)
        return false;
    auto *data = new QMimeData;
    data->setText(text);
    data->setHtml(html);
    cb->setMimeData(data); // the clipboard owns it
    const QMimeData *now = cb->mimeData();
    // The text is compared in full, but the HTML only for its presence.
    return now && now->text() == text && now->hasHtml();
}

} // namespace kotopal
