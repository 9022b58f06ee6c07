// The windows of a class protected with a passphrase: the protection part of the save-all
// dialog, the question for the passphrase (or the 回復キー) when a protected class is opened,
// and the window that shows a new class's 回復キー once.
#pragma once

#include "classsheet/core/ProtectedClass.h"
#include "platform/core/Result.h"
#include "platform/core/SetCrypto.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <functional>
#include <optional>
#include <variant>

namespace kotopal {

class SettingsStore;
struct Services;

// "パスワードで保護する" and the two passphrase boxes, laid out by the dialog that holds them.
class ProtectionFields : public QObject {
    Q_OBJECT
public:
    ProtectionFields(QWidget *parent, SettingsStore &settings);

    // `protectedNow`: the class is saved protected (ticked, and the boxes are for a new
    // passphrase only); `keyOnSheet`: the sheet holds its key, so no passphrase is needed.
    void showFor(bool protectedNow, bool keyOnSheet);
    // What the teacher chose, or why it cannot be saved so (the boxes differ, too short).
    struct Choice {
        bool protect = false;
        QString newPassphrase; // empty: keep the key on the sheet
    };
    std::variant<Choice, QString> choice() const;
    // Empties the boxes (after a save, and when the dialog closes).
    void clearPassphrases();
    // Places the choice and its boxes below the save-all dialog's own controls.
    void placeInSaveDialog();
    // Whether "パスワードで保護する" is ticked.
    bool isTicked() const;
    void focusPassphrase();

Q_SIGNALS:
    void layoutChanged();

private:
    QCheckBox *protect = nullptr;
    QLabel *passphraseLabel = nullptr;
    QLineEdit *passphrase = nullptr;
    QLabel *confirmLabel = nullptr;
    QLineEdit *confirm = nullptr;
    // That the boxes take the keys as typed: an input method does not compose there.
    QLabel *inputHint = nullptr;
    QLabel *note = nullptr;
    // The idle lock's minutes (0: off), kept in the settings store as they change.
    QLabel *idleLockLabel = nullptr;
    QSpinBox *idleLock = nullptr;

    void update();
    bool keyOnSheet_ = false;
};

// What the passphrase boxes say of the keys they take: the input method does not compose in
// them (Qt marks them hidden text, and the input method passes the keys through).
inline constexpr char16_t kPassphraseInputHint[] =
    u"半角の英数字と記号で入力します（日本語入力は使えません）";

// A passphrase of fewer characters than this is refused.
inline constexpr int kMinPassphraseLength = 8;

// The question for the passphrase of a protected class. `attempt` tries a passphrase (or a
// 回復キー) and gives the error when it does not open: a wrong one asks again, three times,
// then the boxes wait kPauseSeconds before a fourth; a damaged or cut file is told and the
// question closes. Not modal to the program: the rest of it stays usable meanwhile.
class PassphrasePrompt : public QDialog {
    Q_OBJECT
public:
    using Attempt = std::function<Result<>(const QString &secret, Unlock how)>;
    PassphrasePrompt(QWidget *parent, Services &services, const QString &className,
                     Attempt attempt);

    void okClicked();
    void cancelClicked();
    // The pause after three wrong tries; a test ticks it.
    void pauseTick();
    int failedTries() const { return failed_; }
    // The caret into the passphrase box.
    void focusSecret();

    static constexpr int kTries = 3;
    static constexpr int kPauseSeconds = 30;

Q_SIGNALS:
    void opened();

private:
    QLabel *prompt = nullptr;
    QLineEdit *secret = nullptr;
    QLabel *inputHint = nullptr;
    QCheckBox *useRecoveryKey = nullptr;
    QLabel *message = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    QTimer pause;
    Services &services_;
    Attempt attempt_;
    int failed_ = 0;
    int pauseLeft_ = 0;
};

// Asks for the passphrase (or 回復キー) of a sealed file and waits for the answer (the start's
// question for a protected set's recovery file): the key, or nothing when the teacher gave up.
std::optional<SetKey> askKeyOfSealed(QWidget *parent, Services &services, const QString &what,
                                     const QByteArray &sealed);

// Shows a new class's 回復キー once: what it is for, that a forgotten passphrase cannot be
// recovered without it, and buttons to print it, save it to a file elsewhere, and copy it.
class RecoveryKeyWindow : public QDialog {
    Q_OBJECT
public:
    RecoveryKeyWindow(QWidget *parent, Services &services, const QString &className,
                      const QString &recoveryKey);

    void saveClicked();
    void printClicked();
    void copyClicked();
    // The text a printout or a saved file holds.
    QString sheetText() const;
    // Escape, 閉じる and the window's close: before the key was saved, printed or copied,
    // asked first, since it is never shown again.
    void reject() override;
    bool isKept() const { return kept_; }

private:
    QLabel *warning = nullptr;
    QLineEdit *key = nullptr;
    QPushButton *save = nullptr;
    QPushButton *print = nullptr;
    QPushButton *copy = nullptr;
    QPushButton *done = nullptr;
    Services &services_;
    QString className_;
    bool kept_ = false; // saved, printed or copied
};

} // namespace kotopal
