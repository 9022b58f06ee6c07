// The fixed texts that screens ① and ② show: navigation hints of their own events, the
// teaser line, the save question and warnings, and the save-box guide.
#pragma once

#include "shell/core/ProgramState.h"

#include <QString>
#include <QStringList>

namespace kotopal::exampletext {

// Navigation hint when the screen loads.
QString initialHint(ScreenId screen);
// After a subject (①) or grade-band (②) click.
QString groupChosenHint(ScreenId screen);
// After a viewpoint or item click (both screens).
QString itemChosenHint();
// After a mouse-up over a pane that holds text (both screens).
QString composingHint();

// Screen ①'s teaser: the text for n = 1 … 5, and n from a random fraction in [0, 1).
QString teaser(int n);
int teaserNumber(double fraction);
// Screen ②'s fixed teaser.
QString gradeTeaser();

// "例 文 の 保 存" before a category is complete: text and title.
QString saveIncompleteWarning(ScreenId screen);
QString saveIncompleteTitle(ScreenId screen);
// The question before the pane is written back.
QString saveQuestion();
// Title of the box shown when an example file cannot be read (its text is empty).
QString missingFileTitle();

// The save-box guide of screen ②, one short line each, CR LF after every line.
QString saveBoxGuide();

} // namespace kotopal::exampletext
