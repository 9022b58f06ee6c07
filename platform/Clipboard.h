// The system clipboard: plain text, and a table as text and HTML for spreadsheets.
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
    // A table for a paste into a spreadsheet: `text` as text/plain and `html` as text/html
    // in one clipboard content. A clipboard without HTML keeps the text alone.
    virtual bool setTable(const QString &text, const QString &html)
    {
        (void)html;
        return setText(text);
    }
};

class SystemClipboard final : public Clipboard {
public:
    bool setText(const QString &text) override;
    QString text() const override;
    bool hasText() const override;
    void clear() override;
    bool setTable(const QString &text, const QString &html) override;
};

} // namespace kotopal
