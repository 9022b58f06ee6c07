// The idle lock of a protected class.
#include "classsheet/IdleLock.h"

#include "classsheet/FrmHiper.h"
#include "classsheet/SheetProtection.h"
#include "platform/Accessible.h"
#include "platform/Fonts.h"
#include "platform/Services.h"
#include "platform/core/SettingsStore.h"
#include "shell/Workbench.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {
const QString kApplication = u"Kotopal"_s;
const QString kSection = u"protection"_s;
const QString kKey = u"idleLockMinutes"_s;
constexpr int kMaxMinutes = 240;
} // namespace

int idleLockMinutes(const SettingsStore &settings)
{
    bool ok = false;
    const int minutes = settings.value(kApplication, kSection, kKey).value_or(QString()).toInt(&ok);
    return ok ? qBound(0, minutes, kMaxMinutes) : 0;
}

void setIdleLockMinutes(SettingsStore &settings, int minutes)
{
    settings.setValue(kApplication, kSection, kKey,
                      QString::number(qBound(0, minutes, kMaxMinutes)));
}

IdleLock::IdleLock(FrmHiper &sheet) : QObject(&sheet), sheet_(sheet)
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { idleTimer_Timer(); });
    qApp->installEventFilter(this);
    restart();
}

void IdleLock::restart()
{
    const int minutes = idleLockMinutes(sheet_.services().settings);
    if (minutes <= 0) {
        timer_.stop();
        return;
    }
    timer_.start(minutes * 60 * 1000);
}

bool IdleLock::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &sheet_ && event->type() == QEvent::Resize && cover_)
        cover_->setGeometry(sheet_.rect());
    if (isLocked() && takesKeyWhileLocked(watched, event))
        return true;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::InputMethod:
        // Input while locked is the teacher coming back: the lock stays until the passphrase.
        if (!isLocked())
            restart();
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

bool IdleLock::takesKeyWhileLocked(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType() || static_cast<QWidget *>(watched)->window() != &sheet_)
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // The screen's keys (its menus, Ctrl+L, Ctrl+PageDown, the hidden edit keys) would
        // reach what the cover hides: taken as a plain key press instead, which the case below
        // answers.
        event->accept();
        return true;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter would reach the screen's own Enter (作成データの読み込み); here it opens the
        // question, as Space does on the button.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            askToUnlock();
            return true;
        }
        return key != Qt::Key_Space && key != Qt::Key_Tab && key != Qt::Key_Backtab;
    }
    default: return false;
    }
}

void IdleLock::idleTimer_Timer()
{
    if (isLocked() || sheet_.bench().state().sheetKey.isNull()
        || idleLockMinutes(sheet_.services().settings) <= 0)
        return;
    // A cover over the whole screen: the remarks, the names and the edit box are out of sight,
    // and out of reach of the keyboard and of a screen reader, but untouched.
    auto *cover = named(new QWidget(&sheet_), u"idleLockCover"_s, u"画面を隠しています"_s);
    cover->setAutoFillBackground(true);
    QPalette p = cover->palette();
    p.setColor(QPalette::Window, QColor(0x30, 0x3a, 0x4a));
    p.setColor(QPalette::WindowText, Qt::white);
    cover->setPalette(p);
    cover->setGeometry(sheet_.rect());
    auto *text = named(new QLabel(cover), u"idleLockText"_s, u"説明"_s);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setFont(gothic(14, true));
    text->setText(
        u"しばらく操作がなかったため、児童の名前と所見を隠しています。\n続けるには、パスワードを入力してください。"_s);
    auto *open = named(new QPushButton(u"パスワードを入力して再開する"_s, cover), u"idleLockOpen"_s,
                       u"パスワードを入力して再開する"_s);
    auto *layout = new QVBoxLayout(cover);
    layout->addStretch();
    layout->addWidget(text);
    layout->addWidget(open, 0, Qt::AlignHCenter);
    layout->addStretch();
    connect(open, &QPushButton::clicked, this, [this] { askToUnlock(); });
    disabled_.clear();
    for (QWidget *w : sheet_.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (w != cover && w->isEnabled() && !w->isWindow()) {
            w->setEnabled(false);
            disabled_.append(w);
        }
    }
    // The sheet's own windows show names and remarks too; a modal one is left alone, as
    // hiding it would answer its question.
    hidden_.clear();
    QList<QWidget *> windows = sheet_.findChildren<QWidget *>();
    if (otherWindows_)
        windows += otherWindows_();
    for (QWidget *w : std::as_const(windows)) {
        if (w && w->isWindow() && w->isVisible() && !w->isModal()) {
            w->hide();
            hidden_.append(w);
        }
    }
    cover_ = cover;
    cover->show();
    cover->raise();
    open->setFocus();
}

void IdleLock::askToUnlock()
{
    if (!isLocked())
        return;
    if (prompt_) {
        prompt_->raise();
        return;
    }
    const SetKey key = sheet_.bench().state().sheetKey;
    prompt_ = new PassphrasePrompt(&sheet_, sheet_.services(), sheet_.setOnSheet(),
                                   [key](const QString &secret, Unlock how) {
                                       return key.verify(secret, how == Unlock::RecoveryKey);
                                   });
    connect(prompt_, &PassphrasePrompt::opened, this, [this] { unlock(); });
    prompt_->show();
    prompt_->focusSecret();
}

void IdleLock::unlock()
{
    for (const QPointer<QWidget> &w : std::as_const(disabled_)) {
        if (w)
            w->setEnabled(true);
    }
    disabled_.clear();
    for (const QPointer<QWidget> &w : std::as_const(hidden_)) {
        if (w)
            w->show();
    }
    hidden_.clear();
    delete cover_;
    restart();
}

} // namespace kotopal
