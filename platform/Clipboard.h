// The system clipboard, plain text only.
#pragma once

#include <QString>

namespace kotopal {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // False when the text could not be placed on the clipboard.
    virtual bool setText(const QString &text) = 0;
    virtual QString text() const = 0;
    virtual bool hasText() const = 0;
    virtual void clear() = 0;
};

class SystemClipboard final : public Clipboard {
public:
    bool setText(const QString &text) override;
    QString text() const override;
    bool hasText() const override;
    void clear() override;
};

} // namespace kotopal
