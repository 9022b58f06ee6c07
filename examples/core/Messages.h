// What screens ① and ② say beyond the design's fixed texts (those are in ExampleTexts.h):
// the other categories menu, example files that cannot be read or written, the strip of
// new-edition remarks, and the names a screen reader speaks for boxes without a caption.
// Kept here so that the wording can be read and changed without reading the code.
#pragma once

#include <QList>
#include <QString>

namespace kotopal::messages::examples {

// Screens ① and ② (ExampleForm) ----------------------------------------------------------

// The menu of the categories without buttons: its title, spoken name, and the line it shows
// when there are none.
QString extraCategoryMenu();
QString extraCategoryMenuName();
QString noExtraCategories();
// The text of the box shown when an example file is missing; `shownPath` as the system
// spells it.
QString missingFile(const QString &shownPath);
// Our own question when the pane holds characters code page 932 cannot store.
QString unmappableSaveQuestion(const QString &fileName, const QList<char32_t> &chars);
// "表示しない" of the new-edition strip: the question (the new edition's file and the
// teacher's own), and the message when the new edition's file cannot be removed.
QString dismissNewEditionQuestion(const QString &newEditionFile, const QString &ownFile);
QString newEditionNotRemoved(const QString &shownPath, const QString &reason);

// Screen ② (Form2) -----------------------------------------------------------------------------

// Spoken name of the save-box guide.
QString saveBoxGuideName();

// Example files (core) -------------------------------------------------------------------------

// Why an example file was not read: not a regular file, or more than `limitKb` KB.
QString notAnExampleFile();
QString exampleFileTooLarge(qint64 limitKb);
// Why new-edition remarks were not written into a file with undecodable bytes.
QString notTakenInUndecodable();

// New-edition strip (NewEditionPanel) ----------------------------------------------------------

// The strip's spoken name, and its title's before the remarks are known.
QString newEditionName();
// What the buttons say and, where it differs, how a screen reader names them.
QString takeInChosen();
QString takeInAll();
QString dismissNewEdition();
QString dismissNewEditionName();
// Spoken name of the list.
QString newEditionListName();
// The mark before each remark of the list.
QString newRemarkMark();
// A list line's tooltip, without and with the heading it belongs under.
QString newRemarkTip();
QString newRemarkTip(const QString &heading);
// The strip's title: `count` remarks missing from the teacher's file `fileName`.
QString newEditionTitle(qsizetype count, const QString &fileName);
// The title's tooltip and the strip's spoken description.
QString newEditionExplained(const QString &fileName);
// The buttons' tooltips.
QString takeInChosenTip(const QString &fileName);
QString takeInAllTip(const QString &fileName);
QString dismissNewEditionTip();

} // namespace kotopal::messages::examples
