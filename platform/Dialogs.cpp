// Message boxes on QMessageBox.
#include "platform/Dialogs.h"

#include "platform/core/Product.h"

#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

// Shows modal message boxes built on the stack. Each method lets prepare set the title, text, icon
// and stay-on-top flag, adds its own buttons, runs the box and derives its answer from the button
// that was clicked. Default and escape buttons are set explicitly where there is a choice, so
// Enter and Esc have a defined answer.
QMessageBox::Icon qtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::None: return QMessageBox::NoIcon;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Warning:
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Critical: return QMessageBox::Critical;
    }
    // Reached only by a value outside the enumerators.
    return QMessageBox::NoIcon;
}

void prepare(QMessageBox &box, const QString &title, const QString &text, MessageIcon icon)
{
    box.setWindowTitle(title.isEmpty() ? applicationTitle() : title);
    box.setText(displayText(text));
    // The default format guesses whether a text is rich text. Plain text shows characters such as
    // "<" as they are and keeps the line breaks made by displayText.
    box.setTextFormat(Qt::PlainText);
    box.setIcon(qtIcon(icon));
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

} // namespace

QString displayText(const QString &text)
{
    QString t = text;
    // Pairs must be replaced before the lone CR. "a\r\nb" becomes "a\nb" here; with the single
    // replacement first it would turn into "a\n\nb", an extra blank line.
    t.replace(u"\r\n"_s, u"\n"_s);
    t.replace(u"\n\r"_s, u"\n"_s);
    t.replace(u'\r', u'\n');
    return t;
}

void MessageBoxDialogs::inform(QWidget *parent, const QString &title, const QString &text,
                               MessageIcon icon)
{
    QMessageBox box(parent);
    prepare(box, title, text, icon);
    box.addButton(u"OK"_s, QMessageBox::AcceptRole);
    box.exec();
}

namespace {
bool yesNo(QWidget *parent, const QString &title, const QString &text, MessageIcon icon,
           bool defaultYes)
{
    QMessageBox box(parent);
    prepare(box, title, text, icon);
    QPushButton *yes = box.addButton(u"はい(&Y)"_s, QMessageBox::YesRole);
    QPushButton *no = box.addButton(u"いいえ(&N)"_s, QMessageBox::NoRole);
    box.setDefaultButton(defaultYes ? yes : no);
    // Esc and the close box count as No whichever button is the default, so only a real choice of
    // Yes returns true.
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}
} // namespace

bool MessageBoxDialogs::askYesNo(QWidget *parent, const QString &title, const QString &text,
                                 MessageIcon icon)
{
    return yesNo(parent, title, text, icon, true);
}

bool MessageBoxDialogs::askYesNoDefaultNo(QWidget *parent, const QString &title,
                                          const QString &text, MessageIcon icon)
{
    return yesNo(parent, title, text, icon, false);
}

bool MessageBoxDialogs::askRetryCancel(QWidget *parent, const QString &title, const QString &text,
                                       MessageIcon icon)
{
    QMessageBox box(parent);
    prepare(box, title, text, icon);
    QPushButton *retry = box.addButton(u"再試行(&R)"_s, QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(u"キャンセル"_s, QMessageBox::RejectRole);
    // Enter retries, while Esc or closing the box cancels and returns false.
    box.setDefaultButton(retry);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == retry;
}

bool MessageBoxDialogs::askChoice(QWidget *parent, const QString &title, const QString &text,
                                  const QString &go, const QString &stop, MessageIcon icon)
{
    QMessageBox box(parent);
    prepare(box, title, text, icon);
    QPushButton *goButton = box.addButton(go, QMessageBox::AcceptRole);
    QPushButton *stopButton = box.addButton(stop, QMessageBox::RejectRole);
    // Stopping is the safe answer to a warning: Enter does not write.
    box.setDefaultButton(stopButton);
    box.setEscapeButton(stopButton);
    box.exec();
    return box.clickedButton() == goButton;
}

int MessageBoxDialogs::chooseButton(QWidget *parent, const QString &title, const QString &text,
                                    const QStringList &buttons, int defaultButton, MessageIcon icon)
{
    QMessageBox box(parent);
    prepare(box, title, text, icon);
    // QMessageBox may arrange buttons in the platform's order, so the caller's order is kept here
    // and the returned index refers to it.
    QList<QPushButton *> added;
    for (const QString &caption : buttons)
        added.append(box.addButton(caption, QMessageBox::ActionRole));
    // With no captions the box is never shown, and the caller must be ready for -1.
    if (added.isEmpty())
        return -1;
    // An index out of range falls back to the first button: 5 with three buttons selects button 0.
    box.setDefaultButton(added.value(defaultButton, added.first()));
    box.setEscapeButton(added.last());
    box.exec();
    const qsizetype chosen = added.indexOf(qobject_cast<QPushButton *>(box.clickedButton()));
    // If no added button was clicked, the result is the last index, the same answer as Esc: 2 with
    // three buttons.
    return chosen < 0 ? int(added.size() - 1) : int(chosen);
}

} // namespace kotopal
