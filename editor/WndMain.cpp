// The text editor window.
#include "editor/WndMain.h"

#include "editor/EditorDialogs.h"
#include "editor/core/CodePages.h"
#include "editor/core/DocumentText.h"
#include "editor/core/LineGroups.h"
#include "editor/core/Messages.h"
#include "editor/core/ReadAhead.h"
#include "editor/core/RecentFiles.h"
#include "editor/core/TextLoader.h"
#include "editor/core/TextSaver.h"
#include "platform/Accessible.h"
#include "platform/Fonts.h"
#include "platform/Services.h"
#include "platform/core/AppFolder.h"
#include "platform/core/Cp932.h"
#include "platform/core/DisplayPath.h"
#include "platform/core/TextFile.h"
#include "platform/core/Twips.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QPointer>
#include <QPrinter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

const QString kUntitledCaption = u"全員分所見"_s;
const QString kCaptionSuffix = u" - VozaDodu"_s;

// Decoded text goes into the document in pieces of about this many characters.
constexpr qsizetype kInsertBatch = 262144;
// How long a load waits for the next block before it lets the window's events run anyway.
constexpr std::chrono::milliseconds kBlockWait{50};

// The text area's document as the lines DocumentText reads: block by block, and in a block
// whose lines are joined by U+2028 line by line; a long block in slices through a cursor
// rather than copied whole.
class DocumentLines final : public LineCursor {
public:
    DocumentLines(const QTextDocument *doc, bool joined) : doc_(doc), joined_(joined)
    {
        enter(doc->begin());
    }

    // What DocumentText::joinedLength needs of the document: its characters and its lines.
    // The paragraphs of joined lines are counted through, calling `between` now and then.
    template <typename F>
    static std::pair<qsizetype, qsizetype> size(const QTextDocument *doc, bool joined, F between)
    {
        qsizetype characters = qsizetype(doc->characterCount()) - doc->blockCount();
        qsizetype lines = doc->blockCount();
        if (!joined)
            return {characters, lines};
        int counted = 0;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            const qsizetype n = b.text().count(kJoinedLineBreak);
            characters -= n;
            lines += n;
            if (++counted % 1024 == 0)
                between();
        }
        return {characters, lines};
    }

    bool atEnd() const override { return !block_.isValid(); }
    qsizetype length() const override { return end_ - start_; }
    QString slice(qsizetype from, qsizetype n) const override
    {
        if (!text_.isNull())
            return from == 0 && n == text_.size() ? text_ : text_.mid(start_ + from, n);
        return cut(start_ + from, n);
    }
    void next() override
    {
        if (breakAt_ < breaks_.size()) {
            start_ = breaks_[breakAt_++] + 1;
            end_ = breakAt_ < breaks_.size() ? breaks_[breakAt_] : blockLength_;
            return;
        }
        enter(block_.next());
    }

private:
    // Blocks up to this long are copied once; longer ones are read in slices.
    static constexpr qsizetype kCopied = 1 << 20;

    QString cut(qsizetype from, qsizetype n) const
    {
        QTextCursor c(block_);
        c.setPosition(block_.position() + int(from));
        c.setPosition(block_.position() + int(from + n), QTextCursor::KeepAnchor);
        return c.selectedText();
    }
    void enter(const QTextBlock &b)
    {
        block_ = b;
        breaks_.clear();
        breakAt_ = 0;
        text_ = QString();
        start_ = 0;
        end_ = blockLength_ = b.isValid() ? b.length() - 1 : 0;
        if (!b.isValid())
            return;
        if (blockLength_ <= kCopied)
            text_ = b.text();
        if (!joined_)
            return;
        for (qsizetype at = 0; at < blockLength_; at += DocumentText::kLongLineSlice) {
            const QString piece =
                text_.isNull() ? cut(at, qMin(DocumentText::kLongLineSlice, blockLength_ - at))
                               : QString();
            const QStringView view =
                text_.isNull() ? QStringView(piece)
                               : QStringView(text_).mid(
                                   at, qMin(DocumentText::kLongLineSlice, blockLength_ - at));
            for (qsizetype i = view.indexOf(kJoinedLineBreak); i >= 0;
                 i = view.indexOf(kJoinedLineBreak, i + 1))
                breaks_.append(at + i);
        }
        if (!breaks_.isEmpty())
            end_ = breaks_.first();
    }

    const QTextDocument *doc_;
    const bool joined_;
    QTextBlock block_;
    QString text_;            // the block's text, when it is not long
    QList<qsizetype> breaks_; // where its U+2028 are
    qsizetype breakAt_ = 0;
    qsizetype start_ = 0, end_ = 0, blockLength_ = 0;
};

// Turns the U+2028 of `doc` after `from` into paragraph breaks, up to `count` of them; false
// once there are none left.
bool splitJoinedLines(QTextDocument *doc, QTextCursor &from, int count)
{
    const QString joint(kJoinedLineBreak);
    for (int i = 0; i < count; ++i) {
        from = doc->find(joint, from);
        if (from.isNull())
            return false;
        from.insertBlock();
    }
    return true;
}

qint64 monotonicNs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.nsecsElapsed();
}

} // namespace

WndMain::WndMain(Services &services, const QString &viewerFilePath, EditorDialogs *dialogs)
    : services_(services)
{
    if (!dialogs) {
        ownDialogs_ = std::make_unique<QtEditorDialogs>();
        dialogs = ownDialogs_.get();
    }
    dialogs_ = dialogs;

    setObjectName(u"WndMain"_s);
    setAccessibleName(messages::editor::editorName());
    setAttribute(Qt::WA_DeleteOnClose);
    setAcceptDrops(true);
    resize(twipsToPixels(8565), twipsToPixels(7860));

    rtfEdit = named(new EditorTextArea(this), u"rtfEdit"_s, messages::editor::textAreaName());
    rtfEdit->setFont(gothic(9.75));
    rtfEdit->document()->setDefaultFont(rtfEdit->font());
    setCentralWidget(rtfEdit);
    connect(rtfEdit, &EditorTextArea::cutRequested, this, [this] { EditCut(); });
    connect(rtfEdit, &EditorTextArea::copyRequested, this, [this] { EditCopy(); });
    connect(rtfEdit, &EditorTextArea::pasteRequested, this, [this] { EditPaste(); });
    connect(rtfEdit, &EditorTextArea::dropped, this, [this](const QMimeData *d) { dropData(d); });
    connect(rtfEdit, &EditorTextArea::contextMenuRequested, this, [this](const QPoint &at) {
        UpdateEditMenu();
        mnuEdit->popup(at);
    });

    buildMenus();

    // Window setup: the code pages the converter offers both ways, the first of them
    // current, an untitled empty document, word wrap on, then the viewer's file.
    for (const CodePageInfo &cp : editorCodePages()) {
        if (isCodePageAvailable(cp.codePage))
            codePages_.append({cp.codePage, cp.menuCaption});
    }
    buildCodePageMenu();
    if (!codePages_.isEmpty())
        SetCodePage(codePages_.first().codePage);
    NewDocument();
    UpdateEditMenu();
    mnuFormatMargin_Click();
    viewerInitialLoad(viewerFilePath);
}

WndMain::~WndMain() = default;

void WndMain::buildMenus()
{
    QMenuBar *bar = menuBar();
    auto menu = [this, bar](const QString &name, const QString &caption) {
        QMenu *m = named(bar->addMenu(caption), name, withoutMnemonic(caption));
        m->menuAction()->setObjectName(name);
        return m;
    };
    auto item = [this](QMenu *m, const QString &name, const QString &caption,
                       const QKeySequence &key = QKeySequence()) {
        QAction *a = m->addAction(caption);
        a->setObjectName(name);
        if (!key.isEmpty())
            a->setShortcut(key);
        return a;
    };
    auto bar_ = [](QMenu *m, const QString &name) { m->addSeparator()->setObjectName(name); };

    mnuFile = menu(u"mnuFile"_s, u"ファイル(&F)"_s);
    mnuFileNew = item(mnuFile, u"mnuFileNew"_s, u"新規(&N)"_s, QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuFileOpen =
        item(mnuFile, u"mnuFileOpen"_s, u"開く(&O)..."_s, QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuFileRecent = named(mnuFile->addMenu(messages::editor::recentFilesMenu()), u"mnuFileRecent"_s,
                          messages::editor::recentFilesName());
    mnuFileRecent->menuAction()->setObjectName(u"mnuFileRecent"_s);
    connect(mnuFileRecent, &QMenu::aboutToShow, this, [this] { fillRecentMenu(); });
    fillRecentMenu();
    bar_(mnuFile, u"mnuFileReadBar"_s);
    mnuFileSave =
        item(mnuFile, u"mnuFileSave"_s, u"上書き保存(&S)"_s, QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuFileSaveAs = item(mnuFile, u"mnuFileSaveAs"_s, u"名前を付けて保存(&A)..."_s);
    bar_(mnuFile, u"mnuFileWriteBar"_s);
    mnuFilePrint =
        item(mnuFile, u"mnuFilePrint"_s, u"印刷(&P)..."_s, QKeySequence(Qt::CTRL | Qt::Key_P));
    bar_(mnuFile, u"mnuFilePrintBar"_s);
    mnuFileCodePage =
        named(mnuFile->addMenu(u"コードページ(&C)"_s), u"mnuFileCodePage"_s, u"コードページ"_s);
    mnuFileCodePage->menuAction()->setObjectName(u"mnuFileCodePage"_s);
    bar_(mnuFile, u"mnuFilePropertyBar"_s);
    mnuFileExit = item(mnuFile, u"mnuFileExit"_s, u"終了(&X)"_s);

    connect(mnuFileNew, &QAction::triggered, this, [this] {
        if (!inProgress_ && confirmDiscard())
            NewDocument();
    });
    connect(mnuFileOpen, &QAction::triggered, this, [this] { OpenTextFile(currentPath_, true); });
    connect(mnuFileSave, &QAction::triggered, this, [this] { SaveTextFile(currentPath_, false); });
    connect(mnuFileSaveAs, &QAction::triggered, this, [this] { SaveTextFile(QString(), true); });
    connect(mnuFilePrint, &QAction::triggered, this, [this] { PrintText(); });
    connect(mnuFileExit, &QAction::triggered, this, [this] { close(); });

    mnuEdit = menu(u"mnuEdit"_s, u"編集(&E)"_s);
    mnuEditUndo =
        item(mnuEdit, u"mnuEditUndo"_s, u"元に戻す(&U)"_s, QKeySequence(Qt::CTRL | Qt::Key_Z));
    bar_(mnuEdit, u"mnuEditDoBar"_s);
    mnuEditCut =
        item(mnuEdit, u"mnuEditCut"_s, u"切り取り(&T)"_s, QKeySequence(Qt::CTRL | Qt::Key_X));
    mnuEditCopy =
        item(mnuEdit, u"mnuEditCopy"_s, u"コピー(&C)"_s, QKeySequence(Qt::CTRL | Qt::Key_C));
    bar_(mnuEdit, u"mnuEditCBOBar"_s);
    mnuEditPaste =
        item(mnuEdit, u"mnuEditPaste"_s, u"貼り付け(&P)"_s, QKeySequence(Qt::CTRL | Qt::Key_V));
    bar_(mnuEdit, u"mnuEditCBIBar"_s);
    mnuEditDelete = item(mnuEdit, u"mnuEditDelete"_s, u"削除(&D)"_s, QKeySequence(Qt::Key_Delete));
    bar_(mnuEdit, u"mnuEditDeleteBar"_s);
    mnuEditSelectAll =
        item(mnuEdit, u"mnuEditSelectAll"_s, u"全て選択(&A)"_s, QKeySequence(Qt::CTRL | Qt::Key_A));
    mnuEditDisselect = item(mnuEdit, u"mnuEditDisselect"_s, u"選択解除(&I)"_s);
    connect(mnuEdit, &QMenu::aboutToShow, this, [this] { UpdateEditMenu(); });
    connect(mnuEditUndo, &QAction::triggered, this, [this] { EditUndo(); });
    connect(mnuEditCut, &QAction::triggered, this, [this] { EditCut(); });
    connect(mnuEditCopy, &QAction::triggered, this, [this] { EditCopy(); });
    connect(mnuEditPaste, &QAction::triggered, this, [this] { EditPaste(); });
    connect(mnuEditDelete, &QAction::triggered, this, [this] { EditDelete(); });
    connect(mnuEditSelectAll, &QAction::triggered, this, [this] { SelectAllOrNone(true); });
    connect(mnuEditDisselect, &QAction::triggered, this, [this] { SelectAllOrNone(false); });

    mnuFormat = menu(u"mnuFormat"_s, u"書式(&E)"_s);
    mnuFormatMargin = item(mnuFormat, u"mnuFormatMargin"_s, u"右端で折り返す(&W)"_s);
    mnuFormatMargin->setCheckable(true);
    bar_(mnuFormat, u"mnuFormatVertBar"_s);
    mnuFormatFont = item(mnuFormat, u"mnuFormatFont"_s, u"フォント(&F)..."_s);
    // triggered() has already flipped the check mark; the handler flips it itself.
    connect(mnuFormatMargin, &QAction::triggered, this, [this] {
        mnuFormatMargin->setChecked(!mnuFormatMargin->isChecked());
        if (!inProgress_)
            mnuFormatMargin_Click();
    });
    connect(mnuFormatFont, &QAction::triggered, this, [this] { mnuFormatFont_Click(); });

    mnuProgress = bar->addAction(u"..."_s);
    mnuProgress->setObjectName(u"mnuProgress"_s);
    mnuProgress->setVisible(false);
    connect(mnuProgress, &QAction::triggered, this, [this] { mnuProgress_Click(); });

    // Esc reaches the window whichever of its parts has the focus, also while the text
    // area is disabled during a load or save.
    escAction_ = new QAction(this);
    escAction_->setObjectName(u"escCancel"_s);
    escAction_->setShortcut(QKeySequence(Qt::Key_Escape));
    escAction_->setShortcutContext(Qt::WindowShortcut);
    addAction(escAction_);
    connect(escAction_, &QAction::triggered, this, [this] { cancelRequested_ = true; });
}

void WndMain::buildCodePageMenu()
{
    codePageGroup_ = new QActionGroup(this);
    codePageGroup_->setExclusive(true);
    if (codePages_.isEmpty()) {
        QAction *none = mnuFileCodePage->addAction(u"(なし)"_s);
        none->setObjectName(u"mnuFileCodePageItem(0)"_s);
        none->setEnabled(false);
        mnuFileCodePageItem.append(none);
        return;
    }
    for (int i = 0; i < codePages_.size(); ++i) {
        QAction *a = mnuFileCodePage->addAction(codePages_[i].caption);
        a->setObjectName(u"mnuFileCodePageItem(%1)"_s.arg(i));
        a->setCheckable(true);
        codePageGroup_->addAction(a);
        mnuFileCodePageItem.append(a);
        const int codePage = codePages_[i].codePage;
        connect(a, &QAction::triggered, this, [this, codePage] {
            // A load or save in progress keeps the code page it started with.
            if (inProgress_)
                SetCodePage(currentCodePage_);
            else
                SetCodePage(codePage);
        });
    }
}

int WndMain::IndexOfCodePage(int codePage) const
{
    for (int i = 0; i < codePages_.size(); ++i) {
        if (codePages_[i].codePage == codePage)
            return i;
    }
    return -1;
}

void WndMain::SetCodePage(int codePage)
{
    const int i = IndexOfCodePage(codePage);
    if (i < 0)
        return;
    currentCodePage_ = codePage;
    mnuFileCodePageItem[i]->setChecked(true);
}

QString WndMain::widgetText(QString t) const
{
    t.replace(QChar::ParagraphSeparator, u'\n');
    if (joinedLines_)
        t.replace(kJoinedLineBreak, u'\n');
    return t;
}

bool WndMain::isModified() const
{
    return rtfEdit->document()->isModified();
}

QString WndMain::text() const
{
    return widgetText(rtfEdit->document()->toRawText());
}

void WndMain::NewDocument()
{
    currentPath_.clear();
    setPartial(false);
    lineEnd_ = u"\r\n"_s;
    UpdateCaption();
    startDocument();
    finishDocument();
}

void WndMain::UpdateCaption()
{
    if (currentPath_.isEmpty()) {
        setWindowTitle(kUntitledCaption);
        return;
    }
    setWindowTitle(QFileInfo(currentPath_).fileName()
                   + (partial_ ? messages::editor::partialMark() : QString()) + kCaptionSuffix);
}

QString WndMain::documentName() const
{
    return currentPath_.isEmpty() ? kUntitledCaption : QFileInfo(currentPath_).fileName();
}

bool WndMain::confirmDiscard()
{
    if (!isModified())
        return true;
    return services_.dialogs.askYesNo(this, QString(),
                                      messages::editor::discardChangesQuestion(documentName()),
                                      MessageIcon::Question);
}

QPair<int, int> WndMain::GetSelection() const
{
    const QTextCursor c = rtfEdit->textCursor();
    return {c.selectionStart(), c.selectionEnd()};
}

void WndMain::SetSelection(int start, int end)
{
    const int length = rtfEdit->document()->characterCount() - 1;
    if (end < 0)
        end = length;
    start = qBound(0, start, length);
    end = qBound(0, end, length);
    QTextCursor c = rtfEdit->textCursor();
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    rtfEdit->setTextCursor(c);
}

void WndMain::InsertText(const QString &text, bool undoable)
{
    QTextDocument *doc = rtfEdit->document();
    QTextCursor c = rtfEdit->textCursor();
    if (!undoable) {
        doc->setUndoRedoEnabled(false);
        c.insertText(text);
        doc->setUndoRedoEnabled(true);
    } else {
        c.insertText(text);
    }
    rtfEdit->setTextCursor(c);
}

void WndMain::EditUndo()
{
    if (inProgress_)
        return;
    rtfEdit->undo();
}

void WndMain::EditCut()
{
    if (inProgress_)
        return;
    QTextCursor c = rtfEdit->textCursor();
    if (!c.hasSelection())
        return;
    const QString t = widgetText(c.selectedText());
    // The text leaves the document only once it is safe on the clipboard.
    if (!services_.clipboard.setText(t)) {
        services_.dialogs.inform(this, QString(), messages::editor::clipboardFailed(),
                                 MessageIcon::Exclamation);
        return;
    }
    c.removeSelectedText();
    rtfEdit->setTextCursor(c);
}

void WndMain::EditCopy()
{
    const QTextCursor c = rtfEdit->textCursor();
    if (!c.hasSelection())
        return;
    const QString t = widgetText(c.selectedText());
    if (!services_.clipboard.setText(t))
        services_.dialogs.inform(this, QString(), messages::editor::clipboardFailed(),
                                 MessageIcon::Exclamation);
}

void WndMain::EditPaste()
{
    if (inProgress_)
        return;
    if (!services_.clipboard.hasText())
        return;
    InsertText(services_.clipboard.text(), true);
}

void WndMain::EditDelete()
{
    if (inProgress_)
        return;
    QTextCursor c = rtfEdit->textCursor();
    c.deleteChar(); // the selection, or the character after the caret
    rtfEdit->setTextCursor(c);
}

void WndMain::SelectAllOrNone(bool all)
{
    if (inProgress_)
        return;
    if (all) {
        SetSelection(0, -1);
        return;
    }
    const int start = GetSelection().first;
    SetSelection(start, start);
}

void WndMain::UpdateEditMenu()
{
    const int length = rtfEdit->document()->characterCount() - 1;
    const auto [start, end] = GetSelection();
    const bool selected = end - start > 0;
    mnuEditCut->setEnabled(selected);
    mnuEditCopy->setEnabled(selected);
    mnuEditDisselect->setEnabled(selected);
    mnuEditSelectAll->setEnabled(end - start < length);
    mnuEditDelete->setEnabled(length != 0 && start != length);
    mnuEditPaste->setEnabled(services_.clipboard.hasText());
    mnuEditUndo->setEnabled(rtfEdit->document()->isUndoAvailable());
}

void WndMain::mnuFormatMargin_Click()
{
    mnuFormatMargin->setChecked(!mnuFormatMargin->isChecked());
    rtfEdit->setLineWrapMode(mnuFormatMargin->isChecked() ? QPlainTextEdit::WidgetWidth
                                                          : QPlainTextEdit::NoWrap);
}

void WndMain::mnuFormatFont_Click()
{
    if (inProgress_)
        return;
    // The dialog lists families by the names the system gives them in the user's language
    // (IPAGothic is "IPAゴシック" under a Japanese locale): it is offered the family the font
    // resolved to, by that name, and the size it shows (whole points).
    QFont offered = rtfEdit->font();
    offered.setFamilies({QFontInfo(offered).family()});
    const std::optional<QFont> chosen = dialogs_->chooseFont(this, offered);
    if (!chosen)
        return;
    if (chosen->family() == offered.family()
        && qRound(chosen->pointSizeF()) == qRound(offered.pointSizeF()))
        return; // what the dialog was given: nothing changed
    // Only the face and the size are taken, as a fresh font of that face and size.
    QFont f;
    f.setFamilies(chosen->families().isEmpty() ? QStringList{chosen->family()}
                                               : chosen->families());
    if (chosen->pointSizeF() > 0)
        f.setPointSizeF(chosen->pointSizeF());
    else if (chosen->pixelSize() > 0)
        f.setPixelSize(chosen->pixelSize());
    rtfEdit->setFont(f);
    rtfEdit->document()->setDefaultFont(f);
}

void WndMain::mnuProgress_Click()
{
    cancelRequested_ = true;
}

void WndMain::SetProgress(const QString &text, bool cancellable)
{
    setProgressState(text, cancellable);
    if (!text.isEmpty())
        menuBar()->repaint();
}

void WndMain::setProgressState(const QString &text, bool cancellable)
{
    const bool on = !text.isEmpty();
    inProgress_ = on;
    for (QMenu *m : {mnuFile, mnuEdit, mnuFormat})
        m->menuAction()->setVisible(!on);
    if (on) {
        progressText_ =
            text
            + (cancellable ? u"... ([ESC]キーでキャンセル)"_s : u"... (キャンセルできません)"_s);
        mnuProgress->setText(progressText_);
    }
    mnuProgress->setVisible(on);
    mnuProgress->setEnabled(true);
    rtfEdit->setEnabled(!on);
    cancelRequested_ = false;
    if (on) {
        setFocus();
    } else {
        SetCodePage(currentCodePage_);
        showPartialItem();
        if (isActiveWindow())
            rtfEdit->setFocus();
    }
}

void WndMain::showLoadProgress(const QString &file, qint64 done, qint64 total, bool now)
{
    const qint64 at = monotonicNs();
    if (!now && at - lastProgressNs_ < qint64(progressInterval_.count()) * 1000000)
        return;
    lastProgressNs_ = at;
    done = qBound<qint64>(0, done, total);
    const int percent = total > 0 ? int(done * 100 / total) : 100;
    const QLocale japanese(QLocale::Japanese);
    auto megabytes = [&japanese](qint64 bytes) {
        return japanese.toString(double(bytes) / 1e6, 'f', 1);
    };
    const QString share = QString::number(percent) + u"%"_s;
    // The figures change with every few hundred kilobytes: something moves even while the
    // percentage stays.
    mnuProgress->setText(
        progressText_
        + messages::editor::loadProgressFigures(share, megabytes(done), megabytes(total)));
    // The percentage first: a taskbar that cuts long captions keeps it.
    setWindowTitle(messages::editor::loadingCaption(share) + QFileInfo(file).fileName()
                   + kCaptionSuffix);
}

void WndMain::setPartial(bool partial)
{
    partial_ = partial;
    if (!inProgress_)
        showPartialItem();
}

void WndMain::showPartialItem()
{
    // Outside the progress state the item is only a notice: disabled, it starts nothing.
    if (partial_) {
        mnuProgress->setText(messages::editor::partialItem());
        mnuProgress->setEnabled(false);
    }
    mnuProgress->setVisible(partial_);
}

void WndMain::startEventClock()
{
    lastPassNs_ = monotonicNs();
    longestGapMs_ = 0;
}

void WndMain::passEvents()
{
    const qint64 now = monotonicNs();
    longestGapMs_ = qMax(longestGapMs_, (now - lastPassNs_) / 1000000);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    lastPassNs_ = monotonicNs();
}

QTextDocument *WndMain::startDocument()
{
    joinedLines_ = false;
    // A fresh document rather than clearing the old one: no undo steps, no formats and no
    // laid-out lines of the old text stay behind.
    // The text area deletes only the document it made itself when another replaces it;
    // those given to it stay: a long text would stay in memory for every file opened.
    const QPointer<QTextDocument> old = rtfEdit->document();
    auto *doc = new QTextDocument(rtfEdit);
    doc->setDocumentLayout(new QPlainTextDocumentLayout(doc));
    doc->setDefaultFont(rtfEdit->font());
    rtfEdit->setDocument(doc);
    doc->setUndoRedoEnabled(false);
    if (old && old != doc && old->parent() == rtfEdit)
        delete old.data();
    return doc;
}

void WndMain::finishDocument()
{
    QTextDocument *doc = rtfEdit->document();
    doc->setUndoRedoEnabled(true);
    doc->setModified(false);
    QTextCursor c(doc);
    c.setPosition(0);
    rtfEdit->setTextCursor(c);
}

bool WndMain::showViewerFile(const QString &path)
{
    if (inProgress_ || !confirmDiscard())
        return false;
    NewDocument();
    viewerInitialLoad(path);
    return true;
}

void WndMain::viewerInitialLoad(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    const Result<TextLines> r = readLines(path);
    if (!r) {
        services_.dialogs.inform(this, QString(), readFailedMessage(path, r.error().reason),
                                 MessageIcon::Exclamation);
        return;
    }
    // Each line comes with a line end, the last one too; the document stays untitled.
    QString t;
    qsizetype size = 0;
    for (const QString &line : r->lines)
        size += line.size() + 1;
    t.reserve(size);
    for (const QString &line : r->lines) {
        t += line;
        t += u'\n';
    }
    QTextCursor(startDocument()).insertText(t);
    finishDocument();
}

QString WndMain::showFileDialog(bool forSaving)
{
    const QString filter = u"テキスト・ファイル(*.txt);;すべてのファイル(*.*)"_s;
    const QString start =
        currentPath_.isEmpty() ? teacherFilesFolder(services_.appFolder) : currentPath_;
    if (forSaving)
        return services_.fileDialogs.saveFileName(this, messages::editor::saveDialogTitle(), start,
                                                  filter);
    return services_.fileDialogs.openFileName(this, messages::editor::openDialogTitle(), start,
                                              filter);
}

QString WndMain::unreadableMessage(const QString &file, qsizetype count, int recognised) const
{
    QString readAs = messages::editor::codePageRead(codePageName(currentCodePage_));
    if (currentCodePage_ == CodePage::AutoJapanese && recognised != 0)
        readAs = messages::editor::autoDetectedRead(codePageName(recognised));
    return messages::editor::unreadableCharacters(QFileInfo(file).fileName(), readAs,
                                                  QLocale(QLocale::Japanese).toString(count));
}

QString WndMain::codePageName(int codePage) const
{
    const int i = IndexOfCodePage(codePage);
    return i < 0 ? QString::number(codePage) : codePages_[i].caption;
}

bool WndMain::OpenTextFile(const QString &path, bool askForName)
{
    if (inProgress_ || !confirmDiscard())
        return false;
    QString file = path;
    if (file.isEmpty())
        askForName = true;
    if (askForName) {
        file = showFileDialog(false);
        if (file.isEmpty())
            return false;
    }

    TextLoader loader(currentCodePage_);
    const Result<TextLoader::OpenStatus> opened = loader.open(file);
    if (!opened) {
        // No such file: nothing happens, without a word.
        if (opened.error().code == ErrorCode::TooLarge)
            services_.dialogs.inform(this, QString(), opened.error().reason, MessageIcon::None);
        else if (opened.error().code != ErrorCode::NotFound)
            services_.dialogs.inform(this, QString(), opened.message(), MessageIcon::Exclamation);
        return false;
    }
    switch (*opened) {
    case TextLoader::OpenStatus::Empty:
        startDocument();
        finishDocument();
        currentPath_ = file;
        setPartial(false);
        lineEnd_ = u"\r\n"_s;
        UpdateCaption();
        rememberRecentFile(file);
        return true;
    case TextLoader::OpenStatus::Ready: break;
    }

    // A thread reads and decodes the blocks ahead; here each block taken is followed by an
    // event pass, so Esc and the progress item are answered at once, and a block that is
    // slow to come (a network folder) does not keep the window from answering either. The
    // lines go into the document a few dozen to a paragraph (LineGroups.h), a few hundred
    // thousand characters at a time, which spares the document most of its work. The text
    // area, disabled meanwhile, shows the first block at once and then waits for the end.
    QTextDocument *doc = startDocument();
    rtfEdit->setUpdatesEnabled(false);
    // The progress state, painted at once with how far the load has come.
    const qint64 fileSize = loader.fileSize();
    const qint64 blockSize = loader.blockSize();
    setProgressState(u"読み込み中"_s, true);
    showLoadProgress(file, 0, fileSize, true);
    menuBar()->repaint();
    QTextCursor at(doc);
    QString pending;
    pending.reserve(kInsertBatch + 2 * TextLoader::kBlockSize);
    QString lineEnd;
    LineGrouper grouper;
    bool grouping = true, shown = false;
    ReadAhead ahead(loader);
    startEventClock();
    while (!ahead.atEnd()) {
        const std::optional<QString> block = ahead.take(kBlockWait);
        showLoadProgress(file, ahead.blocksTaken() * blockSize, fileSize);
        if (block) {
            if (lineEnd.isEmpty())
                lineEnd = detectLineEnd(*block);
            if (grouping && holdsLineSeparator(*block)) {
                // The file has U+2028 of its own: one line a paragraph from here on, and
                // before it too.
                at.insertText(pending);
                pending.resize(0);
                // In steps, with event passes between them; a cancel meanwhile waits for
                // the end of it, since the document must hold one kind of line break.
                QTextCursor split(doc);
                while (splitJoinedLines(doc, split, 2000))
                    passEvents();
                at.movePosition(QTextCursor::End);
                grouping = false;
            }
            if (grouping)
                grouper.append(*block, pending);
            else
                pending += *block;
            if (pending.size() >= kInsertBatch || !shown) {
                at.insertText(pending);
                pending.resize(0); // keeps its room for the next batch
            }
            if (!shown && !doc->isEmpty()) {
                shown = true;
                rtfEdit->setUpdatesEnabled(true);
                rtfEdit->viewport()->repaint();
                rtfEdit->setUpdatesEnabled(false);
            }
        }
        passEvents();
        if (cancelRequested_) {
            ahead.cancel();
            break;
        }
    }
    if (!ahead.cancelled())
        showLoadProgress(file, fileSize, fileSize, true);
    passEvents();
    if (!pending.isEmpty())
        at.insertText(pending);
    pending = QString();
    joinedLines_ = grouping;
    const std::optional<Error> error = ahead.readError();
    finishDocument();
    rtfEdit->setUpdatesEnabled(true);
    currentPath_ = file;
    // A cancel, or a read that failed on the way, leaves only the start of the file.
    partial_ = ahead.cancelled() || error.has_value();
    lineEnd_ = lineEnd.isEmpty() ? u"\r\n"_s : lineEnd;
    SetProgress(QString(), false);
    UpdateCaption();
    if (error)
        services_.dialogs.inform(this, QString(), errorMessage(*error), MessageIcon::Exclamation);
    if (ahead.invalidSequences() > 0 && !closeAfterProgress_)
        services_.dialogs.inform(
            this, QString(),
            unreadableMessage(file, ahead.invalidSequences(), ahead.recognisedCodePage()),
            MessageIcon::Exclamation);
    finishProgress();
    rememberRecentFile(file);
    return true;
}

void WndMain::rememberRecentFile(const QString &file)
{
    writeRecentFiles(services_.settings, withRecentFile(readRecentFiles(services_.settings), file));
    fillRecentMenu();
}

void WndMain::fillRecentMenu()
{
    mnuFileRecent->clear();
    const QStringList files = readRecentFiles(services_.settings);
    if (files.isEmpty()) {
        mnuFileRecent->addAction(messages::editor::noRecentFiles())->setEnabled(false);
        return;
    }
    int number = 0;
    for (const QString &file : files) {
        ++number;
        const QFileInfo info(file);
        // "1 所見.txt  (/home/…/Kotopal)": the name first, the folder to tell two apart.
        QAction *a = mnuFileRecent->addAction(
            (number < 10 ? u"&%1 "_s.arg(number) : u"%1 "_s.arg(number))
            + info.fileName().replace(u'&', u"&&"_s) + u"  ("_s
            + displayPath(info.absolutePath()).replace(u'&', u"&&"_s) + u')');
        a->setObjectName(u"mnuFileRecentItem"_s);
        a->setData(file);
        connect(a, &QAction::triggered, this, [this, file] {
            if (!QFileInfo::exists(file)) {
                services_.dialogs.inform(this, QString(),
                                         messages::editor::recentFileMissing(displayPath(file)),
                                         MessageIcon::Exclamation);
                QStringList list = readRecentFiles(services_.settings);
                list.removeAll(file);
                writeRecentFiles(services_.settings, list);
                fillRecentMenu();
                return;
            }
            OpenTextFile(file, false);
        });
    }
    mnuFileRecent->addSeparator();
    QAction *clear = mnuFileRecent->addAction(messages::editor::clearRecentFiles());
    clear->setObjectName(u"mnuFileRecentClear"_s);
    connect(clear, &QAction::triggered, this, [this] {
        writeRecentFiles(services_.settings, {});
        fillRecentMenu();
    });
}

Result<> WndMain::commitWithEventPasses(TextSaver &saver)
{
    // The commit waits for the disk (the file is synced before it replaces the old one):
    // it runs on a thread of its own while the window goes on answering, the progress
    // state kept until it has ended. Nothing else touches the saver meanwhile.
    std::optional<Result<>> done;
    std::mutex lock;
    std::condition_variable finished;
    std::thread worker([&] {
        Result<> r = saver.commit();
        const std::lock_guard<std::mutex> guard(lock);
        done.emplace(std::move(r));
        finished.notify_one();
    });
    for (;;) {
        std::unique_lock<std::mutex> guard(lock);
        if (finished.wait_for(guard, std::chrono::milliseconds(10),
                              [&] { return done.has_value(); }))
            break;
        guard.unlock();
        passEvents();
    }
    worker.join();
    return std::move(*done);
}

bool WndMain::SaveTextFile(const QString &path, bool askForName)
{
    if (inProgress_)
        return false;
    QString file = path.isEmpty() ? currentPath_ : path;
    if (file.isEmpty())
        askForName = true;
    if (askForName) {
        file = showFileDialog(true);
        if (file.isEmpty())
            return false;
        // A name typed without an extension gets the text files' one, as the dialog's
        // first filter promises; the dialog asked about the name typed, not this one.
        if (QFileInfo(file).suffix().isEmpty()) {
            file += file.endsWith(u'.') ? u"txt"_s : u".txt"_s;
            if (QFileInfo::exists(file)
                && !services_.dialogs.askYesNoDefaultNo(
                    this, QString(),
                    messages::editor::overwriteQuestion(QFileInfo(file).fileName()),
                    MessageIcon::Question))
                return false;
        }
    }
    if (partial_ && !currentPath_.isEmpty()
        && QFileInfo(file).absoluteFilePath() == QFileInfo(currentPath_).absoluteFilePath()) {
        const int choice = services_.dialogs.chooseButton(
            this, QString(), messages::editor::partialOverwriteQuestion(documentName()),
            {messages::editor::yesButton(), messages::editor::noButton(),
             u"名前を付けて保存(&A)..."_s},
            1, MessageIcon::Warning);
        if (choice == 2)
            return SaveTextFile(QString(), true);
        if (choice != 0)
            return false;
    }

    // An empty text is written at once, as 0 bytes, without the progress state.
    const bool empty = rtfEdit->document()->isEmpty();
    if (!empty) {
        SetProgress(u"書き込み中"_s, true);
        startEventClock();
    }
    const QTextDocument *doc = rtfEdit->document();
    DocumentLines lines(doc, joinedLines_);
    DocumentText source(lines, lineEnd_);
    const auto [characters, lineCount] = DocumentLines::size(doc, joinedLines_, [this, empty] {
        if (!empty)
            passEvents();
    });
    TextSaver saver(currentCodePage_, DocumentText::joinedLength(characters, lineCount, lineEnd_),
                    [&source](QString &into) { return source.read(into, TextSaver::kChunkSize); });
    Result<> written = saver.open(file);
    bool cancelled = false;
    while (written && !saver.atEnd()) {
        written = saver.writeNextChunk();
        if (!written)
            break;
        passEvents();
        if (cancelRequested_ && !saver.atEnd()) {
            cancelled = true;
            break;
        }
    }
    // The document is read once: each chunk is encoded into the temporary file while the
    // characters the code page cannot hold are collected. When there are any, the question
    // comes before the temporary file replaces anything; "no" throws it away.
    if (written && !cancelled && !saver.substitutedCharacters().isEmpty()) {
        if (inProgress_)
            SetProgress(QString(), false);
        const bool go = services_.dialogs.askYesNo(
            this, QString(),
            messages::editor::unmappableSaveQuestion(
                codePageName(TextSaver::writingCodePage(currentCodePage_)),
                describeCharacters(saver.substitutedCharacters())),
            MessageIcon::Question);
        if (!go || closeAfterProgress_) {
            saver.cancel();
            finishProgress();
            return false;
        }
        SetProgress(u"書き込み中"_s, true);
    }
    // A save that did not finish leaves the file as it was, and the document as it was:
    // its path, caption and unsaved state.
    if (!written || cancelled)
        saver.cancel();
    else
        written = commitWithEventPasses(saver);
    const bool failed = !written;
    if (inProgress_)
        SetProgress(QString(), false);
    if (failed) {
        services_.dialogs.inform(this, QString(), written.message(), MessageIcon::Exclamation);
    } else if (!cancelled) {
        currentPath_ = file;
        setPartial(false); // the file now holds exactly the document
        rtfEdit->document()->setModified(false);
        UpdateCaption();
        rememberRecentFile(file);
    }
    finishProgress();
    return !failed && !cancelled;
}

void WndMain::PrintText()
{
    if (inProgress_)
        return;
    const auto [start, end] = GetSelection();
    const bool hasSelection = end > start;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentName());
    if (!dialogs_->choosePrinter(this, printer, hasSelection))
        return;

    SetProgress(u"印刷中"_s, false);
    // The selection when that range is chosen and there is one, otherwise the whole text;
    // the text area's own selection and caret are left as they are.
    QString t;
    if (printer.printRange() == QPrinter::Selection && hasSelection) {
        t = widgetText(rtfEdit->textCursor().selectedText());
    } else {
        t = text();
    }
    if (printer.printRange() == QPrinter::Selection)
        printer.setPrintRange(QPrinter::AllPages);
    QTextDocument page;
    page.setDefaultFont(rtfEdit->font());
    page.setPlainText(t);
    page.print(&printer);
    const bool failed = printer.printerState() == QPrinter::Error;
    SetProgress(QString(), false);
    if (failed)
        services_.dialogs.inform(this, QString(), messages::editor::printFailed(),
                                 MessageIcon::Exclamation);
}

void WndMain::finishProgress()
{
    if (closeAfterProgress_) {
        closeAfterProgress_ = false;
        QTimer::singleShot(0, this, [this] { close(); });
    }
}

void WndMain::dropData(const QMimeData *mime)
{
    if (!mime || inProgress_)
        return;
    if (mime->hasUrls()) {
        for (const QUrl &u : mime->urls()) {
            if (u.isLocalFile()) {
                // Only the first file is opened; the others are ignored.
                OpenTextFile(u.toLocalFile(), false);
                return;
            }
        }
    }
    if (mime->hasText())
        InsertText(mime->text(), true);
}

void WndMain::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        cancelRequested_ = true;
        e->accept();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

void WndMain::closeEvent(QCloseEvent *e)
{
    if (inProgress_) {
        // A load or save is under way in this very window: stop it after the current
        // block and close once it has finished.
        cancelRequested_ = true;
        closeAfterProgress_ = true;
        e->ignore();
        return;
    }
    if (!confirmDiscard()) {
        e->ignore();
        return;
    }
    e->accept();
}

void WndMain::answerDrag(QDragMoveEvent *e)
{
    if (!inProgress_ && EditorTextArea::acceptsDropData(e->mimeData())
        && (e->possibleActions() & Qt::CopyAction)) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
}

void WndMain::dragEnterEvent(QDragEnterEvent *e)
{
    answerDrag(e);
}

void WndMain::dragMoveEvent(QDragMoveEvent *e)
{
    answerDrag(e);
}

void WndMain::dropEvent(QDropEvent *e)
{
    if (!EditorTextArea::acceptsDropData(e->mimeData())) {
        e->ignore();
        return;
    }
    e->setDropAction(Qt::CopyAction);
    e->accept();
    dropData(e->mimeData());
}

} // namespace kotopal
