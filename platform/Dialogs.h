// Message boxes. Every window asks through this interface, so tests can script the answers.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace kotopal {

enum class MessageIcon { None, Question, Warning, Exclamation, Information, Critical };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // An OK box. An empty title means the application title "Kotopal".
    virtual void inform(QWidget *parent, const QString &title, const QString &text,
                        MessageIcon icon = MessageIcon::None) = 0;
    // Yes/No; true for Yes.
    virtual bool askYesNo(QWidget *parent, const QString &title, const QString &text,
                          MessageIcon icon = MessageIcon::Question) = 0;
    // Yes/No whose default button (Enter) is No, for a question whose Yes would replace or
    // lose something. An implementation without its own gives the plain question.
    virtual bool askYesNoDefaultNo(QWidget *parent, const QString &title, const QString &text,
                                   MessageIcon icon = MessageIcon::Question)
    {
        return askYesNo(parent, title, text, icon);
    }
    // Retry/Cancel; true for Retry.
    virtual bool askRetryCancel(QWidget *parent, const QString &title, const QString &text,
                                MessageIcon icon = MessageIcon::Exclamation) = 0;
    // A question whose two buttons say what they do ("書き出す" / "やめる"); true for the
    // first. The second is the default and the answer to Esc. Without its own boxes a
    // service asks it as Yes/No.
    virtual bool askChoice(QWidget *parent, const QString &title, const QString &text,
                           const QString &go, const QString &stop,
                           MessageIcon icon = MessageIcon::Question)
    {
        (void)go;
        (void)stop;
        return askYesNo(parent, title, text, icon);
    }
    // A question with any buttons, in order (captions with their & mnemonics). Enter chooses
    // `defaultButton`; Esc and the close box choose the last button. Returns the index of the
    // button chosen.
    virtual int chooseButton(QWidget *parent, const QString &title, const QString &text,
                             const QStringList &buttons, int defaultButton,
                             MessageIcon icon = MessageIcon::Question) = 0;
};

// QMessageBox with Japanese button texts and the application title.
class MessageBoxDialogs final : public Dialogs {
public:
    void inform(QWidget *parent, const QString &title, const QString &text,
                MessageIcon icon) override;
    bool askYesNo(QWidget *parent, const QString &title, const QString &text,
                  MessageIcon icon) override;
    bool askYesNoDefaultNo(QWidget *parent, const QString &title, const QString &text,
                           MessageIcon icon) override;
    bool askRetryCancel(QWidget *parent, const QString &title, const QString &text,
                        MessageIcon icon) override;
    bool askChoice(QWidget *parent, const QString &title, const QString &text, const QString &go,
                   const QString &stop, MessageIcon icon) override;
    int chooseButton(QWidget *parent, const QString &title, const QString &text,
                     const QStringList &buttons, int defaultButton, MessageIcon icon) override;
};

// Line breaks as the message texts carry them (CR LF, LF CR, lone CR) shown as breaks.
QString displayText(const QString &text);

} // namespace kotopal
