// What the text editor and its pickers say beyond the design's captions: the questions
// before a change or a file is lost, what went wrong on the clipboard, the printer or a
// file, the load progress in the caption, the recent-files menu, and the names a screen
// reader speaks for controls without a caption. Kept here so that the wording can be read
// and changed without reading the code.
#pragma once

#include <QString>

namespace kotopal::messages::editor {

// Editor window (WndMain) ------------------------------------------------------------------

// Spoken names of the window and of its text area.
QString editorName();
QString textAreaName();
// A document whose load stopped before the end of its file says so after the caption's name
// and in the menu bar, since saving it over its file would cut the file.
QString partialMark();
QString partialItem();
// The question before an unsaved document is dropped (`name` as the caption shows it).
QString discardChangesQuestion(const QString &name);
// After the clipboard refused a cut or a copy.
QString clipboardFailed();
// While a file loads: the progress item's figures after its text (`share` like "42%", the
// sizes in MB as the locale writes them), and the caption before the file's name.
QString loadProgressFigures(const QString &share, const QString &doneMb, const QString &totalMb);
QString loadingCaption(const QString &share);
// The file dialogs' titles.
QString saveDialogTitle();
QString openDialogTitle();
// After a load that met bytes the code page cannot read: `readAs` names how the file was
// read (`codePageRead` or `autoDetectedRead`), `count` as the locale writes it.
QString codePageRead(const QString &codePage);
QString autoDetectedRead(const QString &codePage);
QString unreadableCharacters(const QString &fileName, const QString &readAs, const QString &count);
// "最近使ったファイル(&R)": the menu, its spoken name, its line when empty, the message when
// a listed file is gone (`shownPath` as the system spells it), and the item that clears it.
QString recentFilesMenu();
QString recentFilesName();
QString noRecentFiles();
QString recentFileMissing(const QString &shownPath);
QString clearRecentFiles();
// Saving under a name the dialog did not ask about (the extension was added).
QString overwriteQuestion(const QString &fileName);
// Saving a partly loaded document over its own file: the question and its first two
// buttons (the third is "名前を付けて保存(&A)...").
QString partialOverwriteQuestion(const QString &name);
QString yesButton();
QString noButton();
// Characters the chosen code page cannot hold; `codePage` is the one written, `characters`
// the list of them.
QString unmappableSaveQuestion(const QString &codePage, const QString &characters);
QString printFailed();

// File pickers (vbs9907, allsyoken) ------------------------------------------------------------

// Spoken names of the two pickers, of the file list and of the path label.
QString savedRemarksPickerName();
QString classRemarksPickerName();
QString fileListName();
QString chosenPathName();

// Saving (core) -----------------------------------------------------------------------------------

// Why a file was not saved.
QString noFileName();
QString folderOfThatName();
QString readOnlyFile();
QString noTargetFolder();
QString fileNotOpen();
QString writeNotFinished();

} // namespace kotopal::messages::editor
