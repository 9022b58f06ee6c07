// Helpers for control names.
#include "platform/Accessible.h"

#include <QKeyEvent>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kotopal {

// Prepares captions for speech and makes labels work as links from the keyboard. The link's key
// filter is a child of its label, so it is deleted with it and needs no other owner.
QString withoutMnemonic(QString caption)
{
    // The bracketed form must go first and whole: "情報(&S)..." becomes "情報...", where removing only
    // "&" would leave "(S)" to be spoken.
    static const QRegularExpression mnemonic(u"\\(&.\\)"_s);
    caption.remove(mnemonic);
    caption.remove(u'&');
    return caption;
}

namespace {
class LinkKeys final : public QObject {
public:
    LinkKeys(QLabel *label, std::function<void()> open) : QObject(label), open_(std::move(open)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                open_();
                // Consuming the key keeps Enter from also pressing a dialog's default button.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> open_;
};
} // namespace

void makeKeyboardLink(QLabel *label, std::function<void()> open)
{
    label->setFocusPolicy(Qt::TabFocus);
    // A style of bare declarations must become a rule before a second rule can follow it.
    QString style = label->styleSheet().trimmed();
    // For example, "color: red;" becomes "QLabel { color: red; }".
    if (!style.isEmpty() && !style.contains(u'{'))
        style = u"QLabel { "_s + style + u" }"_s;
    label->setStyleSheet(style + u" QLabel:focus { border: 2px dotted rgb(0,0,128); }"_s);
    label->setAccessibleDescription(u"リンク（Enter キーで開きます）"_s);
    label->installEventFilter(new LinkKeys(label, std::move(open)));
}

} // namespace kotopal
