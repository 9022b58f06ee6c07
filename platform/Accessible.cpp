// Helpers for control names.
#include "platform/Accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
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
    void open() const { open_(); }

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

namespace {
constexpr char kLinkOpen[] = "kotopalLinkOpen";

// A label that opens a page is a link to a screen reader, and its press action opens it.
class LinkAccessible final : public QAccessibleWidget {
public:
    explicit LinkAccessible(QLabel *label) : QAccessibleWidget(label, QAccessible::Link) {}
    QString text(QAccessible::Text t) const override
    {
        QString s = QAccessibleWidget::text(t);
        if (s.isEmpty() && t == QAccessible::Name)
            s = static_cast<QLabel *>(widget())->text();
        return s;
    }
    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &name) override
    {
        if (name == pressAction()) {
            for (QObject *child : widget()->children()) {
                if (auto *links = dynamic_cast<LinkKeys *>(child)) {
                    links->open();
                    return;
                }
            }
            return;
        }
        QAccessibleWidget::doAction(name);
    }
};

// The first Qt class a widget's class derives from.
QString qtBaseClass(const QMetaObject *meta)
{
    for (; meta; meta = meta->superClass()) {
        const QString name = QString::fromLatin1(meta->className());
        if (name.startsWith(u'Q') && !name.contains(u"::"_s))
            return name;
    }
    return QString();
}

// A window of the program built on a plain QWidget would be announced as a "filler": it is
// a window. Links become links. Everything else keeps Qt's own interface.
QAccessibleInterface *programAccessible(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType()
        || className != QString::fromLatin1(object->metaObject()->className()))
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (auto *label = qobject_cast<QLabel *>(widget); label && label->property(kLinkOpen).toBool())
        return new LinkAccessible(label);
    if (widget->isWindow() && qtBaseClass(widget->metaObject()) == u"QWidget"_s)
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

void installProgramAccessible()
{
    QAccessible::installFactory(programAccessible);
}
} // namespace

Q_CONSTRUCTOR_FUNCTION(installProgramAccessible)

void makeKeyboardLink(QLabel *label, std::function<void()> open)
{
    label->setProperty(kLinkOpen, true);
    // Qt's own factories, installed with the application object, are asked before ours and
    // would make it a static text: ours goes in front of them.
    QAccessible::removeFactory(programAccessible);
    QAccessible::installFactory(programAccessible);
    // A reader that met the label before it became a link gets the link from now on.
    if (QAccessibleInterface *before = QAccessible::queryAccessibleInterface(label);
        before && before->role() != QAccessible::Link)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(before));
    label->setFocusPolicy(Qt::TabFocus);
    // A style of bare declarations must become a rule before a second rule can follow it.
    QString style = label->styleSheet().trimmed();
    if (!style.isEmpty() && !style.contains(u'{'))
        style = u"QLabel { "_s + style + u" }"_s;
    label->setStyleSheet(style + u" QLabel:focus { border: 2px dotted rgb(0,0,128); }"_s);
    label->setAccessibleDescription(u"リンク（Enter キーで開きます）"_s);
    label->installEventFilter(new LinkKeys(label, std::move(open)));
}

} // namespace kotopal
