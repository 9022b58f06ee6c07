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

// Wires one screen per call: an enableKeyboardAccess overload chains the focus, then hands
// shortcuts to the command buttons. Both example screens go through enableExampleScreen, differing
// only in the key of their switch button, and it also adds an event filter for the pane; the class
// sheet has its own key list and no filter. No state is kept here: shortcuts live in the buttons,
// and the filter belongs to its screen.
void setTabOrderChain(const QList<QWidget *> &order)
{
    for (qsizetype i = 1; i < order.size(); ++i) {
        // A null entry breaks the chain at its place: for A, null, B neither pair is linked, and A
        // is not joined to B.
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
    // An existing description is kept: "X" with F5 becomes "X（キー: F5）", an empty one just "キー:
    // F5". A second call would append again, while the tooltip would keep the first key.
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
    // The screen is the QObject parent, so it deletes the filter.
    explicit PaneEnter(ExampleForm &screen) : QObject(&screen), screen_(screen) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && screen_.isPane(watched)) {
            auto *ke = static_cast<QKeyEvent *>(event);
            const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
            // The keypad's Enter carries KeypadModifier, so that bit is masked out; Shift, Ctrl or
            // Alt with Enter still reaches the pane.
            if (enter && (ke->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
                && !screen_.paneSelection().isEmpty()) {
                screen_.Text1_MouseUp(Qt::LeftButton);
                // Consumes the key, or the pane would handle the same Enter as well.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    ExampleForm &screen_;
};

void enableExampleScreen(ExampleForm &s, const QKeySequence &switchKey5)
{
    using Command = ExampleForm::ExampleCommand;
    setTabOrderChain(s.readingOrder());
    s.watchPane(new PaneEnter(s));
    giveKey(s.commandButton(Command::Copy), QKeySequence(Qt::Key_F5));
    giveKey(s.commandButton(Command::SaveAndCopy), QKeySequence(Qt::Key_F6));
    giveKey(s.commandButton(Command::Switch), switchKey5);
    giveKey(s.commandButton(Command::ToClass), QKeySequence(Qt::ALT | Qt::Key_3));
}

} // namespace

void enableKeyboardAccess(Form1 &screen)
{
    // Alt with a digit leads to the same screen from wherever it is pressed: 1 and 2 the example
    // screens, 3 the class sheet.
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
