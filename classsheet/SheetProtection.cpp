// The windows of a protected class.
#include "classsheet/SheetProtection.h"

#include "classsheet/IdleLock.h"
#include "platform/Accessible.h"
#include "platform/Contrast.h"
#include "platform/Fonts.h"
#include "platform/Services.h"
#include "platform/Windows.h"
#include "platform/core/DisplayPath.h"
#include "platform/core/TextFile.h"
#include "platform/core/Twips.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kotopal {

// --- The save-all dialog's part --------------------------------------------------------

ProtectionFields::ProtectionFields(QWidget *parent, SettingsStore &settings) : QObject(parent)
{
    // The widgets belong to `parent`, the dialog that shows them, while this object only keeps
    // pointers to them. It is itself a child of `parent`, so the dialog's end frees them all.
    protect = named(new QCheckBox(u"パスワードで保護する"_s, parent), u"protectCheck"_s,
                    u"パスワードで保護する"_s);
    passphraseLabel = new QLabel(u"パスワード"_s, parent);
    passphrase = named(new QLineEdit(parent), u"passphraseEdit"_s, u"パスワード"_s);
    confirmLabel = new QLabel(u"パスワード（確認）"_s, parent);
    confirm = named(new QLineEdit(parent), u"passphraseConfirmEdit"_s, u"パスワード（確認）"_s);
    for (QLineEdit *e : {passphrase, confirm}) {
        e->setEchoMode(QLineEdit::Password);
        // What is typed there is never offered back by an input method or kept in its history.
        e->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    }
    passphraseLabel->setBuddy(passphrase);
    confirmLabel->setBuddy(confirm);
    const QString hint = QString::fromUtf16(kPassphraseInputHint);
    inputHint = named(new QLabel(hint, parent), u"passphraseHint"_s, hint);
    for (QLineEdit *e : {passphrase, confirm})
        e->setAccessibleDescription(hint);
    note = named(new QLabel(parent), u"protectNote"_s, u"保護についての注意"_s);
    note->setWordWrap(true);
    note->setTextFormat(Qt::PlainText);
    // Without sealing the box can't be ticked by hand, and showFor() leaves it unticked too, so
    // choice() then gives an unprotected save.
    if (!sealingAvailable()) {
        protect->setEnabled(false);
        protect->setToolTip(sealingUnavailableMessage());
    }
    idleLockLabel = new QLabel(u"操作がないとき画面を隠すまで（分、0 は隠さない）"_s, parent);
    idleLock = named(new QSpinBox(parent), u"idleLockBox"_s,
                     u"操作がないとき画面を隠すまで（分、0 は隠さない）"_s);
    idleLock->setRange(0, 240);
    // Loaded before valueChanged is connected, so that showing the stored minutes does not write
    // them back. The range is set first: a stored 300 would show as 240 and stay 300 in the store
    // until the teacher changes the box.
    idleLock->setValue(idleLockMinutes(settings));
    idleLockLabel->setBuddy(idleLock);
    // The lambda keeps a reference to `settings`, so the store must outlive this object. Each
    // change is stored at once and does not wait for the dialog to be accepted.
    connect(idleLock, &QSpinBox::valueChanged, this,
            [&settings](int minutes) { setIdleLockMinutes(settings, minutes); });
    connect(protect, &QCheckBox::toggled, this, [this] { update(); });
    // Gives the boxes and the note their first state, since nothing has toggled yet.
    update();
}

void ProtectionFields::showFor(bool protectedNow, bool keyOnSheet)
{
    // Set before the tick below, because a changed tick runs update() at once and that reads
    // keyOnSheet_. A key counts only while the class is protected: with `protectedNow` false,
    // ticking the box later asks for a passphrase even if `keyOnSheet` was true.
    keyOnSheet_ = keyOnSheet && protectedNow;
    protect->setChecked(protectedNow && sealingAvailable());
    clearPassphrases();
    // setChecked() signals only when the tick changes. When the same state is shown again, this
    // call is what brings the note in line with keyOnSheet_.
    update();
}

// Brings the visible fields and the note in line with the tick and keyOnSheet_. The idle lock's
// row is left out of the list because it applies with or without protection and stays in view.
void ProtectionFields::update()
{
    const bool on = protect->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{passphraseLabel, passphrase, confirmLabel,
                                                       confirm, inputHint, note})
        w->setVisible(on);
    if (!sealingAvailable())
        note->setText(sealingUnavailableMessage());
    else if (keyOnSheet_)
        note->setText(
            u"このデータはパスワードで保護されています。パスワードを変えるときだけ、新しいパスワードを入力してください（回復キーはそのまま使えます）。"_s);
    else
        note->setText(
            u"パスワードを忘れると、回復キーがなければ、このデータは誰にも開けなくなります（Kotopal の作者にも開けません）。保存のあと回復キーを一度だけ表示しますので、印刷するか、USB メモリーなど別の場所に保存してください。"_s);
    // Sent on each call, even when nothing was shown or hidden, so a slot must not call back into
    // showFor() or it would loop.
    Q_EMIT layoutChanged();
}

// The places are fixed, so hidden rows leave their gap and the idle lock does not move up. The
// rows share one right edge: 540 + 5775, 2200 + 4115 and 5350 + 965 all give 6315. The note ends
// at 5520 + 1050 = 6570, just above the idle lock's box at 6630; a taller note needs both idle
// lock lines moved.
void ProtectionFields::placeInSaveDialog()
{
    protect->setGeometry(twipsRect(540, 3870, 5775, 330));
    passphraseLabel->setGeometry(twipsRect(540, 4290, 1600, 330));
    passphrase->setGeometry(twipsRect(2200, 4260, 4115, 375));
    confirmLabel->setGeometry(twipsRect(540, 4740, 1600, 330));
    confirm->setGeometry(twipsRect(2200, 4710, 4115, 375));
    inputHint->setGeometry(twipsRect(540, 5130, 5775, 330));
    note->setGeometry(twipsRect(540, 5520, 5775, 1050));
    idleLockLabel->setGeometry(twipsRect(540, 6660, 4700, 330));
    idleLock->setGeometry(twipsRect(5350, 6630, 965, 375));
}

bool ProtectionFields::isTicked() const
{
    return protect->isChecked();
}

void ProtectionFields::focusPassphrase()
{
    passphrase->setFocus();
}

// Gives a Choice when the save can go on, or the text to show the teacher when it can't. The order
// of the tests decides which message appears: an empty first box, then a difference, then the
// length. "abc" against "abd" is thus told as a difference, not as too short.
std::variant<ProtectionFields::Choice, QString> ProtectionFields::choice() const
{
    Choice c;
    c.protect = protect->isChecked();
    if (!c.protect)
        return c;
    const QString a = passphrase->text();
    const QString b = confirm->text();
    // Both boxes must be empty to keep the present key. If only the confirmation is filled, the
    // next test asks for the passphrase, so a half-made change is not taken for no change.
    if (a.isEmpty() && b.isEmpty() && keyOnSheet_)
        return c;
    if (a.isEmpty())
        return u"パスワードを入力してください。"_s;
    if (a != b)
        return u"「パスワード」と「パスワード（確認）」が違います。同じパスワードを二度入力してください。"_s;
    if (a.size() < kMinPassphraseLength)
        return u"パスワードは %1 文字以上にしてください。"_s.arg(kMinPassphraseLength);
    // Taken exactly as typed, spaces at the ends included. An empty newPassphrase can't come from
    // here, which leaves the empty value free to mean that the key stays.
    c.newPassphrase = a;
    return c;
}

void ProtectionFields::clearPassphrases()
{
    passphrase->clear();
    confirm->clear();
}

// --- The question for the passphrase ---------------------------------------------------

PassphrasePrompt::PassphrasePrompt(QWidget *parent, Services &services, const QString &className,
                                   Attempt attempt)
    : QDialog(parent), services_(services), attempt_(std::move(attempt))
{
    makeToolWindow(this, u"passphrasePrompt"_s, u"パスワードの入力"_s, u"パスワードの入力"_s, true);
    // Blocks only the parent's window, and the program's other windows go on taking input.
    setWindowModality(Qt::WindowModal);
    setFont(gothic(10));
    prompt = named(new QLabel(this), u"passphrasePromptText"_s, u"説明"_s);
    prompt->setTextFormat(Qt::PlainText);
    prompt->setWordWrap(true);
    prompt->setText(u"「"_s + className
                    + u"」はパスワードで保護されています。パスワードを入力してください。"_s);
    secret = named(new QLineEdit(this), u"passphraseEdit"_s, u"パスワード"_s);
    secret->setEchoMode(QLineEdit::Password);
    secret->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    const QString hint = QString::fromUtf16(kPassphraseInputHint);
    inputHint = named(new QLabel(hint, this), u"passphraseHint"_s, hint);
    inputHint->setWordWrap(true);
    secret->setAccessibleDescription(hint);
    useRecoveryKey =
        named(new QCheckBox(u"回復キーで開く"_s, this), u"recoveryKeyCheck"_s, u"回復キーで開く"_s);
    message = named(new QLabel(this), u"passphraseMessage"_s, u"メッセージ"_s);
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    setReadableTextColour(message, QColor(192, 0, 0)); // on the system's background, dark too
    ok = named(new QPushButton(u"開く"_s, this), u"openButton"_s, u"開く"_s);
    ok->setDefault(true);
    cancel = named(new QPushButton(u"やめる"_s, this), u"cancelButton"_s, u"やめる"_s);
    // Keeps this button from becoming the default when it gains the focus, so that Enter still
    // means 開く.
    cancel->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    auto *label = new QLabel(u"パスワード"_s, this);
    label->setBuddy(secret);
    layout->addWidget(label);
    layout->addWidget(secret);
    layout->addWidget(inputHint);
    layout->addWidget(useRecoveryKey);
    layout->addWidget(message);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // The box grows with what the message says, so that no line is cut.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    setMinimumWidth(460);

    // Switches the one box between the two kinds of secret. What was typed is cleared on each
    // switch, so a passphrase never turns readable when the echo mode becomes Normal. failed_ is
    // not reset: wrong tries of both kinds count together.
    connect(useRecoveryKey, &QCheckBox::toggled, this, [this, label](bool on) {
        label->setText(on ? u"回復キー"_s : u"パスワード"_s);
        secret->setAccessibleName(on ? u"回復キー"_s : u"パスワード"_s);
        // A 回復キー is read off paper: shown as typed. Its letters and digits are taken as the
        // keys give them, as the passphrase's are, not composed by the input method into kana.
        secret->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
        // Must follow setEchoMode(), which itself changes these hints by mode: going to Normal
        // would drop them and let the input method compose again.
        secret->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData
                                    | Qt::ImhNoPredictiveText);
        inputHint->setVisible(!on);
        secret->clear();
        secret->setFocus();
    });
    connect(ok, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(cancel, &QPushButton::clicked, this, [this] { cancelClicked(); });
    pause.setInterval(1000);
    connect(&pause, &QTimer::timeout, this, [this] { pauseTick(); });
}

void PassphrasePrompt::focusSecret()
{
    secret->setFocus();
}

// Runs one try. An empty box, or a call during the pause, is not a try and leaves failed_ alone.
// Otherwise attempt_ decides: success and an unusable file both close the question, and only a
// wrong secret is counted and asked again.
void PassphrasePrompt::okClicked()
{
    if (pauseLeft_ > 0 || secret->text().isEmpty()) {
        secret->setFocus();
        return;
    }
    // Read before the try, since the tick decides how attempt_ takes the text.
    const Unlock how = useRecoveryKey->isChecked() ? Unlock::RecoveryKey : Unlock::Passphrase;
    // The key derivation takes about half a second.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Runs on the window's own thread, so the window stands still until it returns. The override
    // cursors form a stack, so the restore below has to run once for each set, whatever the
    // result.
    const Result<> r = attempt_(secret->text(), how);
    QApplication::restoreOverrideCursor();
    // Cleared before the result is looked at, so the secret does not stay in the box on any of the
    // paths below.
    secret->clear();
    if (r) {
        // Sent before close(), so that a slot runs while the question is still open.
        Q_EMIT opened();
        close();
        return;
    }
    if (r.error().code != ErrorCode::WrongPassphrase) {
        // A damaged or cut file: no passphrase opens it, so the question ends here.
        services_.dialogs.inform(
            this, u"パスワードの入力"_s,
            r.message()
                + u"\n\nバックアップ（USB メモリーなどに保存したもの）があれば、そちらを読み込んでください。"_s,
            MessageIcon::Warning);
        close();
        return;
    }
    ++failed_;
    // failed_ keeps growing, so the pause returns at every third wrong try: after 3, 6, 9, while
    // tries 4 and 5 are asked again at once.
    if (failed_ % kTries == 0) {
        pauseLeft_ = kPauseSeconds;
        secret->setEnabled(false);
        ok->setEnabled(false);
        message->setText(
            r.message() + u"\n"_s
            + u"%1 回続けて違ったため、%2 秒待ってからもう一度入力してください。"_s.arg(kTries).arg(
                pauseLeft_));
        pause.start();
    } else {
        message->setText(r.message());
        secret->setFocus();
    }
    // The pause's text has a line more than a plain error, so the window is fitted to it again.
    adjustSize();
}

// Counts one second down. From 30 the first tick shows 29, and the thirtieth reaches 0, stops the
// timer and opens the box again. A tick outside a pause does nothing.
void PassphrasePrompt::pauseTick()
{
    if (pauseLeft_ <= 0)
        return;
    --pauseLeft_;
    if (pauseLeft_ > 0) {
        message->setText(u"%1 秒待ってからもう一度入力してください。"_s.arg(pauseLeft_));
        return;
    }
    pause.stop();
    secret->setEnabled(true);
    ok->setEnabled(true);
    message->setText(u"もう一度入力してください。"_s);
    // Only after setEnabled(true), because a disabled box can't take the focus.
    secret->setFocus();
}

void PassphrasePrompt::cancelClicked()
{
    secret->clear();
    close();
}

std::optional<SetKey> askKeyOfSealed(QWidget *parent, Services &services, const QString &what,
                                     const QByteArray &sealed)
{
    // Filled by the lambda only when a try succeeds. It stays empty when the teacher cancels, and
    // also when the file is unusable and the question closes itself.
    std::optional<SetKey> key;
    auto *prompt = new PassphrasePrompt(
        parent, services, what, [&key, &sealed](const QString &secret, Unlock how) -> Result<> {
            Result<SetKey> opened = how == Unlock::RecoveryKey
                                        ? SetKey::openWithRecoveryKey(sealed, secret)
                                        : SetKey::open(sealed, secret);
            if (!opened)
                return opened.error();
            key = opened.value();
            return {};
        });
    // Closing must only end exec(). If it also deleted the dialog, the delete below would free it
    // a second time.
    prompt->setAttribute(Qt::WA_DeleteOnClose, false);
    prompt->exec();
    delete prompt;
    return key;
}

// --- The 回復キー ------------------------------------------------------------------------

RecoveryKeyWindow::RecoveryKeyWindow(QWidget *parent, Services &services, const QString &className,
                                     const QString &recoveryKey)
    : QDialog(parent), services_(services), className_(className)
{
    makeToolWindow(this, u"recoveryKeyWindow"_s, u"回復キー"_s, u"回復キー"_s, true);
    setFont(gothic(10));
    warning = named(new QLabel(this), u"recoveryKeyWarning"_s, u"回復キーについて"_s);
    warning->setTextFormat(Qt::PlainText);
    warning->setWordWrap(true);
    warning->setText(
        u"「"_s + className
        + u"」の回復キーです。パスワードを忘れたときは、この回復キーでだけデータを開けます。パスワードと回復キーの両方をなくすと、このデータは誰にも開けません。\n\n回復キーが表示されるのは今回だけです。印刷するか、USB メモリーなどパソコンとは別の場所に保存して、大切に保管してください。"_s);
    // This box is where the window holds the key: sheetText() and copyClicked() read it back from
    // here. Being read-only, it can't be altered before it is saved or printed.
    key = named(new QLineEdit(recoveryKey, this), u"recoveryKeyText"_s, u"回復キー"_s);
    key->setReadOnly(true);
    key->setFont(gothic(14, true));
    key->setAlignment(Qt::AlignCenter);
    save = named(new QPushButton(u"ファイルに保存(&S)"_s, this), u"saveRecoveryKey"_s,
                 u"ファイルに保存"_s);
    print = named(new QPushButton(u"印刷(&P)"_s, this), u"printRecoveryKey"_s, u"印刷"_s);
    copy = named(new QPushButton(u"コピー(&C)"_s, this), u"copyRecoveryKey"_s, u"コピー"_s);
    done = named(new QPushButton(u"閉じる"_s, this), u"closeRecoveryKey"_s, u"閉じる"_s);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(warning);
    layout->addWidget(key);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {save, print, copy})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(done);
    layout->addLayout(buttons);
    setMinimumWidth(520);
    connect(save, &QPushButton::clicked, this, [this] { saveClicked(); });
    connect(print, &QPushButton::clicked, this, [this] { printClicked(); });
    connect(copy, &QPushButton::clicked, this, [this] { copyClicked(); });
    // close() goes through QDialog's close event to reject(), so this button meets the same
    // question as Escape.
    connect(done, &QPushButton::clicked, this, [this] { close(); });
}

QString RecoveryKeyWindow::sheetText() const
{
    // Lines end in CR LF for the saved file; printClicked() turns them into plain line feeds
    // before drawing.
    return u"Kotopal　回復キー\r\n\r\nデータ: "_s + className_ + u"\r\n回復キー: "_s + key->text()
           + u"\r\n\r\nパスワードを忘れたときは、読み込みの画面で「回復キーで開く」を選んで、この回復キーを入力してください。\r\n"_s;
}

void RecoveryKeyWindow::saveClicked()
{
    const QString path = services_.fileDialogs.saveFileName(this, u"回復キーの保存"_s,
                                                            u"回復キー_"_s + className_ + u".txt"_s,
                                                            u"テキストファイル (*.txt)"_s);
    // An empty path means that the teacher cancelled: kept_ stays as it was, and closing the
    // window still asks.
    if (path.isEmpty())
        return;
    // UTF-8 with its byte order mark, which every editor reads.
    const Result<> w = writeFileAtomically(path, QByteArray("\xEF\xBB\xBF") + sheetText().toUtf8(),
                                           WriteTarget::ChosenFile);
    if (!w) {
        services_.dialogs.inform(this, u"回復キーの保存"_s, w.message(), MessageIcon::Warning);
        return;
    }
    // Set only after the write succeeded. A failed one returns above, so closing still warns that
    // the key was not kept.
    kept_ = true;
    services_.dialogs.inform(
        this, u"回復キーの保存"_s,
        u"回復キーを保存しました。\n"_s + displayPath(path)
            + u"\n\nこのファイルは、パソコンとは別の場所（USB メモリーなど）に移して保管してください。"_s,
        MessageIcon::None);
}

void RecoveryKeyWindow::printClicked()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Declared after `printer`, so it is destroyed first and ends the print job while the printer
    // still exists.
    QPainter painter(&printer);
    painter.setFont(gothic(14));
    painter.drawText(painter.viewport().adjusted(72, 72, -72, -72), Qt::TextWordWrap,
                     QString(sheetText()).replace(u"\r\n"_s, u"\n"_s));
    kept_ = true;
}

void RecoveryKeyWindow::copyClicked()
{
    // The key alone, without sheetText()'s words, so that it can be pasted straight into the
    // question's box.
    services_.clipboard.setText(key->text());
    kept_ = true;
}

// Returning without QDialog::reject() leaves the window visible, and QDialog then ignores the
// close event as well. One successful save, print or copy is enough to skip the question, whose
// default answer is No.
void RecoveryKeyWindow::reject()
{
    if (!kept_
        && !services_.dialogs.askYesNoDefaultNo(
            this, u"回復キー"_s,
            u"回復キーをまだ保存も印刷もコピーもしていません。\r\n\r\nこの画面を閉じると、回復キーは二度と表示できません。パスワードを忘れたときに、このデータを開けなくなります。\r\n\r\n閉じますか？"_s,
            MessageIcon::Question)) {
        // Kept: back to the key, which the window manager may have left for another window.
        activateWindow();
        raise();
        key->setFocus();
        return;
    }
    QDialog::reject();
}

} // namespace kotopal
