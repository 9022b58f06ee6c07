// Work screen base.
#include "shell/WorkScreen.h"

#include "platform/Accessible.h"
#include "platform/Services.h"
#include "platform/core/Twips.h"
#include "shell/FitToScreen.h"
#include "shell/Workbench.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace kotopal {

WorkScreen::WorkScreen(Workbench &bench, ScreenId id) : bench_(bench), id_(id)
{
    // Fixed border, no control box: the menus are the way to minimise or leave.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    body_ = new QWidget(this);
    body_->setObjectName(u"body"_s);
    setCentralWidget(body_);
    Text3 = named(new TextBox(body_), u"Text3"_s, u"選択所見文"_s);
    // Items that do not fit the bar's width (a large system font) go into Qt's overflow
    // button at its right end: it gets a name a screen reader says and a tip that tells it.
    if (auto *overflow = menuBar()->findChild<QToolButton *>(u"qt_menubar_ext_button"_s)) {
        overflow->setAccessibleName(u"その他のメニュー"_s);
        overflow->setToolTip(u"入りきらないメニュー"_s);
    }
    Text3->setCaretToEndOnFocusOut(true);
    connect(Text3, &QPlainTextEdit::textChanged, this, &WorkScreen::selectedRemarkChanged);
    qApp->installEventFilter(this);
}

WorkScreen::~WorkScreen()
{
    disconnectControls();
    qApp->removeEventFilter(this);
}

void WorkScreen::disconnectControls()
{
    // The search is recursive, so boxes inside the body and menu actions are found as well. Only
    // connections whose receiver or context is this screen are cut, lambdas included; links
    // between two controls stay.
    const QList<QObject *> controls = findChildren<QObject *>();
    for (QObject *control : controls)
        QObject::disconnect(control, nullptr, this, nullptr);
}

QString WorkScreen::selectedRemark() const
{
    return Text3->text();
}

void WorkScreen::setSelectedRemark(const QString &text)
{
    Text3->setText(text);
}

void WorkScreen::insertIntoSelectedRemark(const QString &fragment)
{
    Text3->insertAtCaret(fragment);
}

void WorkScreen::collapseSelectedRemark()
{
    Text3->collapseSelection();
}

void WorkScreen::focusSelectedRemark(qsizetype start, qsizetype length)
{
    if (start >= 0)
        Text3->setSelection(start, length);
    Text3->setFocus();
}

void WorkScreen::setBodySizeTwips(int width, int height)
{
    // Only the body gets a size. The fixed-size constraint then makes the window follow its
    // layout, so the menu bar's height comes on top of the given height instead of out of it.
    body_->setFixedSize(twipsToPixels(width), twipsToPixels(height));
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
}

Services &WorkScreen::services() const
{
    return bench_.services();
}

QString WorkScreen::fmypath()
{
    const QString folder = services().appFolder;
    // The current folder belongs to the whole process: relative file names used anywhere after
    // this call resolve against the application folder.
    QDir::setCurrent(folder);
    return folder;
}

QAction *WorkScreen::addCommandMenu(const QString &designName, const QString &caption)
{
    QAction *a = menuBar()->addAction(caption);
    a->setObjectName(designName);
    return a;
}

QMenu *WorkScreen::addHiddenEditMenu()
{
    mnuEDIT = menuBar()->addMenu(u"編集(&E)"_s);
    mnuEDIT->setObjectName(u"mnuEDIT"_s);
    mnuEDIT->menuAction()->setVisible(false);
    auto item = [this](const QString &name, const QString &caption, QKeySequence key) {
        QAction *a = mnuEDIT->addAction(caption);
        a->setObjectName(name);
        a->setShortcut(key);
        // The keys act only while this window is the active one, so several screens can each carry
        // their own Ctrl+X, Ctrl+C and Ctrl+V without ambiguity.
        a->setShortcutContext(Qt::WindowShortcut);
        // The menu is never shown; the window carries the actions so their keys stay live.
        addAction(a);
        return a;
    };
    mnuCUT = item(u"mnuCUT"_s, u"切り取り(&T)"_s, QKeySequence(Qt::CTRL | Qt::Key_X));
    mnuCOPY = item(u"mnuCOPY"_s, u"コピー(&C)"_s, QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuPASTE = item(u"mnuPASTE"_s, u"貼り付け(&P)"_s, QKeySequence(Qt::CTRL | Qt::Key_V));
    connect(mnuCUT, &QAction::triggered, this, [this] { mnuCUT_Click(); });
    connect(mnuCOPY, &QAction::triggered, this, [this] { mnuCOPY_Click(); });
    connect(mnuPASTE, &QAction::triggered, this, [this] { mnuPASTE_Click(); });
    return mnuEDIT;
}

QMenu *WorkScreen::addSwitchMenu(const QString &caption,
                                 const QList<std::pair<SwitchControl, QString>> &items)
{
    QMenu *m = menuBar()->addMenu(caption);
    m->setObjectName(u"mnujump"_s);
    for (const auto &[control, text] : items) {
        QAction *a = m->addAction(text);
        a->setObjectName(designName(control));
        connect(a, &QAction::triggered, this, [this, control] { bench_.runSwitch(id_, control); });
    }
    return m;
}

void WorkScreen::addExitMenu(const QString &designName)
{
    QAction *a = addCommandMenu(designName, u"終了(&X)"_s);
    connect(a, &QAction::triggered, this, [this] { bench_.exitCommand(id_); });
}

void WorkScreen::addMinimiseMenu()
{
    QAction *a = addCommandMenu(u"mnuMINI"_s, u"最小化(&M)"_s);
    connect(a, &QAction::triggered, this, [this] { bench_.minimise(id_); });
}

void WorkScreen::addUsageMenu()
{
    QAction *a = addCommandMenu(u"mnusetu"_s, u"使い方(&S)"_s);
    connect(a, &QAction::triggered, this, [this] { bench_.openUsageWindow(id_); });
}

void WorkScreen::addAboutMenu(const QString &caption)
{
    QAction *a = addCommandMenu(u"mnuVer"_s, caption);
    connect(a, &QAction::triggered, this, [this] { bench_.openAbout(); });
}

QPushButton *WorkScreen::makeSwitchButton(SwitchControl control, const QString &caption)
{
    auto *b = named(new QPushButton(caption, body_), designName(control), caption);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, control] { bench_.runSwitch(id_, control); });
    return b;
}

void WorkScreen::setLargerText(bool on)
{
    if (largerText_ == on)
        return;
    largerText_ = on;
    applyTextSize();
}

void WorkScreen::changeEvent(QEvent *e)
{
    // The system's font changed (the window has no font of its own, so the application's
    // reaches it).
    if (e->type() == QEvent::FontChange) {
        applyTextSize();
        // The menu bar grows with the font: the screen fits the work area again once it has.
        if (isVisible())
            QMetaObject::invokeMethod(
                this, [this] { scrollCentralWidgetIfTooLarge(*this); }, Qt::QueuedConnection);
    }
    QMainWindow::changeEvent(e);
}

void WorkScreen::showEvent(QShowEvent *e)
{
    // On a screen too small for the design's layout the screen scrolls instead of running
    // off it; decided when it is first shown, when its menus are built.
    scrollCentralWidgetIfTooLarge(*this);
    QMainWindow::showEvent(e);
}

void WorkScreen::closeEvent(QCloseEvent *e)
{
    // closing_ is set through allowClose just before the workbench closes the screens; without
    // that the close would be refused and the exit question asked again.
    if (closing_) {
        e->accept();
        return;
    }
    // Alt+F4 or the desktop's close: the screen's own exit command, question and all.
    e->ignore();
    // Queued, so that this close event is finished before the question opens and, on a yes, before
    // the screens are closed.
    QMetaObject::invokeMethod(
        this, [this] { bench_.exitCommand(id_); }, Qt::QueuedConnection);
}

bool WorkScreen::eventFilter(QObject *watched, QEvent *event)
{
    // The hidden edit menu's keys win over the text boxes' own clipboard keys: a text box
    // that claims the key in ShortcutOverride would otherwise keep it.
    if (event->type() == QEvent::ShortcutOverride && mnuEDIT && isVisible()) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && w->window() == this) {
            auto *ke = static_cast<QKeyEvent *>(event);
            // Ctrl with X gives the same sequence as mnuCUT's shortcut, while Ctrl+Shift+X differs
            // and passes on to the box.
            const QKeySequence seq(ke->modifiers() | ke->key());
            for (QAction *a : {mnuCUT, mnuCOPY, mnuPASTE}) {
                if (a && a->isEnabled() && a->shortcut() == seq) {
                    // Ignoring the event tells Qt that no widget claims the key, so the shortcut
                    // fires; returning true keeps the box from seeing the event and accepting it.
                    // A disabled item does not get here, which leaves its key to the box.
                    ke->ignore();
                    return true;
                }
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace kotopal
