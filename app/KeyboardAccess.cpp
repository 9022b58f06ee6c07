// Keyboard access to the three screens.
#include "app/KeyboardAccess.h"

#include "classsheet/FrmHiper.h"
#include "classsheet/SheetWidgets.h"
#include "examples/Form1.h"
#include "examples/Form2.h"

#include <QAbstractButton>
#include <QKeyEvent>

using namespace Qt::StringLiterals;

namespace kotopal {

void setTabOrderChain(const QList<QWidget *> &order)
{
    for (qsizetype i = 1; i < order.size(); ++i) {
        if (order[i - 1] && order[i])
            QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

void giveKey(QAbstractButton *button, const QKeySequence &key)
{
    if (!button)
        return;
    button->setShortcut(key);
    const QString said = u"キー: "_s + key.toString(QKeySequence::NativeText);
    const QString description = button->accessibleDescription();
    button->setAccessibleDescription(
        description.isEmpty() ? said : description + u"（"_s + said + u"）"_s);
    if (button->toolTip().isEmpty())
        button->setToolTip(said);
}

namespace {

// Enter in the example pane with a selection: the selection goes into 選択所見文 by the same
// steps as a mouse-up after a drag. Without a selection Enter does what it always did.
class PaneEnter final : public QObject {
public:
    explicit PaneEnter(ExampleForm &screen) : QObject(&screen), screen_(screen) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && watched == screen_.Text1) {
            auto *ke = static_cast<QKeyEvent *>(event);
            const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
            if (enter && (ke->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
                && screen_.Text1->selLength() > 0) {
                screen_.Text1_MouseUp(Qt::LeftButton);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    ExampleForm &screen_;
};

QList<QWidget *> exampleScreenOrder(ExampleForm &s)
{
    QList<QWidget *> order;
    for (PictureButton *b : s.Image1)
        order.append(b);
    for (PictureButton *b : s.Image2)
        order.append(b);
    order << s.largerTextButton << s.Text1 << s.Command7 << s.Text4 << s.Text3 << s.Command3
          << s.Command2 << s.Command1 << s.Command4 << s.Command5 << s.Command6;
    return order;
}

void enableExampleScreen(ExampleForm &s, const QKeySequence &switchKey5)
{
    setTabOrderChain(exampleScreenOrder(s));
    s.Text1->installEventFilter(new PaneEnter(s));
    giveKey(s.Command1, QKeySequence(Qt::Key_F5));
    giveKey(s.Command4, QKeySequence(Qt::Key_F6));
    giveKey(s.Command5, switchKey5);
    giveKey(s.Command6, QKeySequence(Qt::ALT | Qt::Key_3));
}

} // namespace

void enableKeyboardAccess(Form1 &screen)
{
    enableExampleScreen(screen, QKeySequence(Qt::ALT | Qt::Key_2));
}

void enableKeyboardAccess(Form2 &screen)
{
    enableExampleScreen(screen, QKeySequence(Qt::ALT | Qt::Key_1));
}

void enableKeyboardAccess(FrmHiper &s)
{
    using Command = FrmHiper::SheetCommand;
    setTabOrderChain(s.readingOrder());
    giveKey(s.commandButton(Command::IndividualCopy), QKeySequence(Qt::Key_F5));
    giveKey(s.commandButton(Command::SaveAll), QKeySequence(Qt::Key_F6));
    giveKey(s.commandButton(Command::WriteBack), QKeySequence(Qt::Key_F2));
    giveKey(s.commandButton(Command::Load), QKeySequence(Qt::CTRL | Qt::Key_O));
    giveKey(s.commandButton(Command::ToScreen1), QKeySequence(Qt::ALT | Qt::Key_1));
    giveKey(s.commandButton(Command::ToScreen2), QKeySequence(Qt::ALT | Qt::Key_2));
}

} // namespace kotopal
