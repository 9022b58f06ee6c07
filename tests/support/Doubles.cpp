// Test doubles.
#include "tests/support/Doubles.h"

using namespace Qt::StringLiterals;

namespace kotopal::test {

// Stands in for the message boxes: each request is recorded in calls, then handed to onCall, and a
// question is finally answered from a queue or by a default. The yes/no style questions share
// answer() and the answers queue, while chooseButton draws on choices. TestEnv puts these dialogs
// together with the other doubles into one set of services.
void ScriptedDialogs::inform(QWidget *, const QString &title, const QString &text, MessageIcon icon)
{
    DialogCall c{DialogCall::Inform, title, text, icon};
    calls.append(c);
    if (onCall)
        onCall(c);
}

bool ScriptedDialogs::askYesNo(QWidget *, const QString &title, const QString &text,
                               MessageIcon icon)
{
    return answer(DialogCall{DialogCall::YesNo, title, text, icon});
}

bool ScriptedDialogs::askYesNoDefaultNo(QWidget *, const QString &title, const QString &text,
                                        MessageIcon icon)
{
    // The kind stays YesNo; only the defaultNo flag tells this question from askYesNo in the
    // record.
    return answer(DialogCall{DialogCall::YesNo, title, text, icon, true});
}

bool ScriptedDialogs::askRetryCancel(QWidget *, const QString &title, const QString &text,
                                     MessageIcon icon)
{
    return answer(DialogCall{DialogCall::RetryCancel, title, text, icon});
}

bool ScriptedDialogs::askChoice(QWidget *, const QString &title, const QString &text,
                                const QString &go, const QString &stop, MessageIcon icon)
{
    // The second button, stop, is the default.
    return answer(DialogCall{DialogCall::Choice, title, text, icon, true, {go, stop}});
}

int ScriptedDialogs::chooseButton(QWidget *, const QString &title, const QString &text,
                                  const QStringList &buttons, int defaultButton, MessageIcon icon)
{
    // The kind is Choice, as for askChoice, but defaultButton is filled in here and stays -1
    // there.
    const DialogCall call{DialogCall::Choice, title, text, icon, false, buttons, defaultButton};
    calls.append(call);
    if (onCall)
        onCall(call);
    return choices.isEmpty() ? defaultButton : choices.dequeue();
}

bool ScriptedDialogs::answer(DialogCall call)
{
    calls.append(call);
    if (onCall)
        onCall(call);
    // The queue is read after onCall has run, so the callback can still supply the answer to the
    // very question it is shown.
    return answers.isEmpty() ? defaultAnswer : answers.dequeue();
}

QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const DialogCall &c : calls)
        out.append(c.text);
    return out;
}

// The services member is declared last, so the doubles and the folder path passed to it are
// already constructed. The fixed date keeps results that depend on the day the same in every run.
TestEnv::TestEnv()
    : clock(QDateTime(QDate(2009, 3, 5), QTime(10, 0))), services{dialogs,      clipboard,
                                                                  settings,     launcher,
                                                                  clock,        fileDialogs,
                                                                  folder.path()}
{}

} // namespace kotopal::test
