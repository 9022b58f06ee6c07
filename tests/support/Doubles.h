// Test doubles of the platform services: they record what the program asked and answer
// from a script.
#pragma once

#include "platform/Services.h"
#include "tests/support/core/MemorySettings.h"
#include "tests/support/core/TempAppFolder.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace kotopal::test {

struct DialogCall {
    enum Kind { Inform, YesNo, RetryCancel, Choice } kind;
    QString title;
    QString text;
    MessageIcon icon;
    bool defaultNo = false;   // a Yes/No question whose default button is No
    QStringList buttons = {}; // the captions of a Choice
    int defaultButton = -1;   // of a Choice asked with chooseButton
};

class ScriptedDialogs final : public Dialogs {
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

    // Answers for the next questions, in order; when empty, `defaultAnswer` is given.
    QQueue<bool> answers;
    // Buttons chosen in the next chooseButton questions; when empty, the default button.
    QQueue<int> choices;
    bool defaultAnswer = true;
    // Runs while an inform box would be open (e.g. to look at the screen at that moment).
    std::function<void(const DialogCall &)> onCall;
    QList<DialogCall> calls;

    void clear() { calls.clear(); }
    const DialogCall *last() const { return calls.isEmpty() ? nullptr : &calls.last(); }
    QStringList texts() const;

private:
    bool answer(DialogCall call);
};

class FakeClipboard final : public Clipboard {
public:
    bool setText(const QString &t) override
    {
        ++sets;
        if (failNextSet) {
            failNextSet = false;
            return false;
        }
        content = t;
        html.clear();
        return true;
    }
    QString text() const override { return content; }
    bool hasText() const override { return !content.isEmpty(); }
    void clear() override
    {
        content.clear();
        html.clear();
        ++clears;
    }
    bool setTable(const QString &t, const QString &h) override
    {
        if (!setText(t))
            return false;
        html = h;
        return true;
    }
    QString content;
    QString html; // the HTML of the last table, empty after a plain text
    int sets = 0;
    int clears = 0;
    bool failNextSet = false;
};

class FakeLauncher final : public Launcher {
public:
    bool openWebPage(const QString &url) override
    {
        pages.append(url);
        return result;
    }
    bool startProgram(const QString &program, const QStringList &args) override
    {
        programs.append(QStringList{program} + args);
        return result;
    }
    QString findProgram(const QString &name) const override
    {
        return installed.contains(name) ? u"/usr/bin/"_qs + name : QString();
    }
    QStringList pages;
    QList<QStringList> programs;
    QStringList installed;
    bool result = true;
};

class FakeFileDialogs final : public FileDialogs {
public:
    QString openFileName(QWidget *, const QString &caption, const QString &folder,
                         const QString &filter) override
    {
        asked.append(caption + u'|' + folder + u'|' + filter);
        return openAnswers.isEmpty() ? QString() : openAnswers.dequeue();
    }
    QString saveFileName(QWidget *, const QString &caption, const QString &suggested,
                         const QString &filter) override
    {
        asked.append(caption + u'|' + suggested + u'|' + filter);
        return saveAnswers.isEmpty() ? QString() : saveAnswers.dequeue();
    }
    QQueue<QString> openAnswers;
    QQueue<QString> saveAnswers;
    QStringList asked;
};

// Everything a window needs, on a fresh temporary application folder.
struct TestEnv {
    TestEnv();
    TempAppFolder folder;
    ScriptedDialogs dialogs;
    FakeClipboard clipboard;
    MemorySettings settings;
    FakeLauncher launcher;
    FixedClock clock;
    FakeFileDialogs fileDialogs;
    Services services;
};

} // namespace kotopal::test
