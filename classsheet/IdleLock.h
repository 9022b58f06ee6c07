// The idle lock of a protected class: after the minutes the teacher set (section "protection",
// key "idleLockMinutes" of the settings store; 0, the default, is off) without a key or a mouse
// move anywhere in the program, screen ③ is covered while a protected class is on it, until
// its passphrase (or 回復キー) is given again; the sheet's own windows (the remarks list, the
// check's findings) are hidden meanwhile. Nothing on the sheet changes meanwhile, and the
// recovery file goes on keeping the work.
#pragma once

#include <QList>

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class QLabel;
class QPushButton;
class QWidget;

namespace kotopal {

class FrmHiper;
class PassphrasePrompt;
class SettingsStore;

int idleLockMinutes(const SettingsStore &settings);
void setIdleLockMinutes(SettingsStore &settings, int minutes);

class IdleLock : public QObject {
    Q_OBJECT
public:
    explicit IdleLock(FrmHiper &sheet);

    // The timer's tick: locks when a protected class is on the sheet.
    void idleTimer_Timer();
    bool isLocked() const { return cover_ != nullptr; }
    // The 開く button of the cover: asks for the passphrase.
    void askToUnlock();
    PassphrasePrompt *prompt() const { return prompt_; }
    // Windows of other folders that show a protected class's remarks (the library search once
    // it has read one): hidden with the sheet's own while locked.
    void setOtherWindows(std::function<QList<QWidget *>()> windows)
    {
        otherWindows_ = std::move(windows);
    }
    QTimer &timer() { return timer_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restart();
    void unlock();
    // While locked: what a key would do on the covered screen. True when it is taken here.
    bool takesKeyWhileLocked(QObject *watched, QEvent *event);

    FrmHiper &sheet_;
    QTimer timer_;
    QPointer<QWidget> cover_;
    QList<QPointer<QWidget>> disabled_; // what the lock disabled, enabled again after
    QList<QPointer<QWidget>> hidden_;   // the sheet's own windows it hid, shown again after
    QPointer<PassphrasePrompt> prompt_;
    std::function<QList<QWidget *>()> otherWindows_;
};

} // namespace kotopal
