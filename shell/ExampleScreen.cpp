// Example screen base.
#include "shell/ExampleScreen.h"

#include "platform/Accessible.h"
#include "platform/Services.h"
#include "shell/HintLabel.h"
#include "shell/Workbench.h"
#include "shell/core/Captions.h"

#include <QMenuBar>
#include <QTextCursor>

using namespace Qt::StringLiterals;

namespace kotopal {

// Builds the controls and menus common to the two example screens and gives other code access to
// the text boxes through small methods instead of the boxes themselves. Menu actions pass their
// work on to the workbench, which also supplies the opposite screen. The caption is the prefix
// given here followed by the clock's date, renewed at each tick of the timer. The constructor
// neither calls buildMenus() nor starts the timer.
ExampleScreen::ExampleScreen(Workbench &bench, ScreenId id, QString captionPrefix)
    : WorkScreen(bench, id), captionPrefix_(std::move(captionPrefix))
{
    Text1 = named(new TextBox(body()), u"Text1"_s, u"所見例文"_s);
    Text2 = named(new TextBox(body()), u"Text2"_s, u"コピーバッファ"_s);
    Text2->hide();
    Text4 = named(new TextBox(body()), u"Text4"_s, u"所見ストック"_s);
    Text4->setReadOnly(true);
    Text4->setCaretToEndOnFocusOut(true);
    Text4->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Comes after setReadOnly(), which sets interaction flags of its own; in the other order
    // selecting by keyboard would be lost.
    Text4->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Label2 = named(new HintLabel(body()), u"Label2"_s, u"簡易ナビ"_s);
    // The timer is a member as well as a child: it is destroyed before the QObject base deletes
    // children and takes itself off that list, so it is not deleted twice.
    Timer1.setParent(this);
    Timer1.setObjectName(u"Timer1"_s);
    // In milliseconds: while the timer runs, a new date reaches the caption within about a minute
    // after midnight.
    Timer1.setInterval(60000);
    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

ExampleScreen &ExampleScreen::other() const
{
    // Any id but Form1 leads to form1().
    return screenId() == ScreenId::Form1 ? bench().form2() : bench().form1();
}

void ExampleScreen::setCaptionFromClock()
{
    setWindowTitle(captionPrefix_ + captionDate(services().clock.today()));
}

QString ExampleScreen::paneSelection() const
{
    return Text1->selText();
}

void ExampleScreen::collapsePaneSelection()
{
    Text1->collapseSelection();
}

void ExampleScreen::removePaneSelection()
{
    // Replaces the selection with an empty text; with nothing selected the box is left untouched.
    if (Text1->selLength() > 0)
        Text1->insertAtCaret(QString());
}

void ExampleScreen::showHint(const QString &text)
{
    Label2->setText(text);
}

QString ExampleScreen::copyBuffer() const
{
    return Text2->text();
}

void ExampleScreen::setCopyBuffer(const QString &text)
{
    Text2->setText(text);
}

QString ExampleScreen::remarkStock() const
{
    return Text4->text();
}

void ExampleScreen::setRemarkStock(const QString &text)
{
    Text4->setText(text);
}

void ExampleScreen::appendToRemarkStock(const QString &entry)
{
    // A cursor of its own on the document: it can insert although the box is read-only, and it
    // leaves the user's selection out of the edit.
    QTextCursor c(Text4->document());
    c.movePosition(QTextCursor::End);
    c.insertText(entry);
}

void ExampleScreen::Timer1_Timer()
{
    setCaptionFromClock();
}

void ExampleScreen::buildMenus(const QString &switchCaption,
                               const QList<std::pair<SwitchControl, QString>> &switches)
{
    addExitMenu(u"mnuEXIT"_s);
    addHiddenEditMenu();
    addSwitchMenu(switchCaption, switches);
    mnuSearch = addCommandMenu(u"mnuSearch"_s, u"文例検索(&K)"_s);
    mnuSearch->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    mnuSearch->setShortcutContext(Qt::WindowShortcut);
    // Carried by the window too, so that the key works wherever the focus is on the screen.
    addAction(mnuSearch);
    // The screen's id goes along, so the workbench knows which of the two screens asked for the
    // search.
    connect(mnuSearch, &QAction::triggered, this,
            [this] { bench().openLibrarySearch(screenId()); });
    addMinimiseMenu();
    addUsageMenu();
    addAboutMenu(u"バージョン情報(&A)"_s);
    mnuload = addCommandMenu(u"mnuload"_s, u"保存所見を開く(&F)"_s);
    connect(mnuload, &QAction::triggered, this, [this] { bench().openSavedRemarkPicker(); });
    addExitMenu(u"mnuEXIT2"_s);
}

} // namespace kotopal
