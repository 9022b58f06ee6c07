// The text editor window: a plain-text editor with a code-page menu that decides in which
// encoding files are read and written, loading and saving in blocks with a cancellable
// progress state, printing, and the whole-class remark text it is opened with.
#pragma once

#include "editor/EditorTextArea.h"
#include "platform/core/Result.h"

#include <QList>
#include <QMainWindow>
#include <QPair>

#include <chrono>
#include <memory>

class QAction;
class QActionGroup;
class QMenu;
class QMimeData;
class QTextDocument;

namespace kotopal {

struct Services;
class EditorDialogs;
class TextSaver;

class WndMain : public QMainWindow {
    Q_OBJECT
public:
    // Runs the window setup; a non-empty `viewerFilePath` naming an existing file is read
    // line by line in code page 932 into an untitled document. `dialogs` answers the print
    // and font dialogs (Qt's own when null).
    WndMain(Services &services, const QString &viewerFilePath = QString(),
            EditorDialogs *dialogs = nullptr);
    ~WndMain() override;

    // --- state
    QString CurrentPath() const { return currentPath_; }
    int CurrentCodePage() const { return currentCodePage_; }
    bool CancelRequested() const { return cancelRequested_; }
    // True while a load, save or print runs.
    bool inProgress() const { return inProgress_; }
    // Whether the text differs from what was last loaded or saved.
    bool isModified() const;
    // Whether the document holds only the start of its file (its load was cancelled or
    // could not read to the end).
    bool isPartial() const { return partial_; }
    // The text as the editor holds it, line breaks as "\n".
    QString text() const;

    // --- code pages
    struct CodePageEntry {
        int codePage;
        QString caption;
    };
    const QList<CodePageEntry> &codePageTable() const { return codePages_; }
    int IndexOfCodePage(int codePage) const;
    void SetCodePage(int codePage);

    // --- commands
    void NewDocument();
    // Shows a class remark file as the window's setup does (line by line in code page 932,
    // untitled), for the picker when the editor is already open. Asks first when the text
    // has unsaved changes; false when the user keeps it (or a load or save is running).
    bool showViewerFile(const QString &path);
    // Loads a file in the current code page. With `askForName` (or an empty path) the open
    // dialog chooses the file. False when nothing was loaded.
    bool OpenTextFile(const QString &path, bool askForName);
    // Writes the whole text in the current code page. False when nothing was written.
    bool SaveTextFile(const QString &path, bool askForName);
    void PrintText();
    void UpdateCaption();
    void UpdateEditMenu();
    void EditUndo();
    void EditCut();
    void EditCopy();
    void EditPaste();
    void EditDelete();
    void SelectAllOrNone(bool all);
    QPair<int, int> GetSelection() const;
    void SetSelection(int start, int end);
    // Replaces the selection with `text` (line breaks of any kind), optionally undoable.
    void InsertText(const QString &text, bool undoable);
    void SetProgress(const QString &text, bool cancellable);
    void mnuFormatMargin_Click();
    void mnuFormatFont_Click();
    void mnuProgress_Click();
    // A drop on the window or on the text area.
    void dropData(const QMimeData *mime);

private:
    // --- controls
    EditorTextArea *rtfEdit = nullptr;
    QMenu *mnuFile = nullptr;
    QAction *mnuFileNew = nullptr;
    QAction *mnuFileOpen = nullptr;
    QMenu *mnuFileRecent = nullptr; // 最近使ったファイル(&R)
    QAction *mnuFileSave = nullptr;
    QAction *mnuFileSaveAs = nullptr;
    QAction *mnuFilePrint = nullptr;
    QMenu *mnuFileCodePage = nullptr;
    QList<QAction *> mnuFileCodePageItem;
    QAction *mnuFileExit = nullptr;
    QMenu *mnuEdit = nullptr;
    QAction *mnuEditUndo = nullptr;
    QAction *mnuEditCut = nullptr;
    QAction *mnuEditCopy = nullptr;
    QAction *mnuEditPaste = nullptr;
    QAction *mnuEditDelete = nullptr;
    QAction *mnuEditSelectAll = nullptr;
    QAction *mnuEditDisselect = nullptr;
    QMenu *mnuFormat = nullptr;
    QAction *mnuFormatMargin = nullptr;
    QAction *mnuFormatFont = nullptr;
    QAction *mnuProgress = nullptr;

public:
    // How long the longest stretch without an event pass lasted in the last load or save,
    // in milliseconds (for the benchmark: Esc must be answered quickly throughout).
    qint64 longestEventGapMs() const { return longestGapMs_; }
    // How often a load brings its progress up to date in the progress item and the caption
    // (100 ms; tests set 0 to see every block).
    void setProgressInterval(std::chrono::milliseconds interval) { progressInterval_ = interval; }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    // The files last opened or saved, for 最近使ったファイル.
    void rememberRecentFile(const QString &file);
    void fillRecentMenu();

    void buildMenus();
    void answerDrag(QDragMoveEvent *e);
    void buildCodePageMenu();
    void viewerInitialLoad(const QString &path);
    // Asks before unsaved changes are dropped; true when the caller may go on.
    bool confirmDiscard();
    QString documentName() const;
    QString showFileDialog(bool forSaving);
    // Lets the window handle pending events (repaint, Esc, the progress item) and notes
    // how long it was since the last pass.
    void passEvents();
    void startEventClock();
    // Gives the text area a fresh, empty document that takes text without undo steps;
    // finishDocument() makes it an unchanged document with the caret at the start.
    QTextDocument *startDocument();
    void finishDocument();
    // Commits a complete save, letting events run while the disk syncs.
    Result<> commitWithEventPasses(TextSaver &saver);
    QString codePageName(int codePage) const;
    // What the load tells once when characters of the file could not be read.
    QString unreadableMessage(const QString &file, qsizetype count, int recognised) const;
    // Shows how much of `file` a load has read, in the progress item and the caption, when
    // the interval has passed since the last time (at once with `now`).
    void showLoadProgress(const QString &file, qint64 done, qint64 total, bool now = false);
    // SetProgress without its repaint.
    void setProgressState(const QString &text, bool cancellable);
    // Line breaks as "\n", from a text of the document or of its selection.
    QString widgetText(QString t) const;
    void setPartial(bool partial);
    void showPartialItem();
    // What a close asked for during a load or save: done once the operation has ended.
    void finishProgress();

    Services &services_;
    std::unique_ptr<EditorDialogs> ownDialogs_;
    EditorDialogs *dialogs_ = nullptr;
    QActionGroup *codePageGroup_ = nullptr;
    QAction *escAction_ = nullptr;
    QList<CodePageEntry> codePages_;
    QString currentPath_;
    int currentCodePage_ = 0;
    bool cancelRequested_ = false;
    bool inProgress_ = false;
    bool closeAfterProgress_ = false;
    // The load of the current document stopped before the end of its file.
    bool partial_ = false;
    // The document's U+2028 are line breaks (the load grouped the lines, LineGroups.h).
    bool joinedLines_ = false;
    // The line end the current document's file uses, written back on save.
    QString lineEnd_;
    qint64 lastPassNs_ = 0;
    // What SetProgress put in the progress item; a load adds how far it has come.
    QString progressText_;
    std::chrono::milliseconds progressInterval_{100};
    qint64 lastProgressNs_ = 0;
    qint64 longestGapMs_ = 0;
};

} // namespace kotopal
