// The twelve screen switches: which control leads where, and the steps each one runs.
#pragma once

#include "shell/core/ProgramState.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace kotopal {

enum class SwitchStep {
    HideSource,      // hide the screen being left
    Mirror,          // its selected-remark box replaces the other two
    ResetHints,      // hint topic and hint step to 0
    StopHintTimer,   // screen ①'s hint rotation stops
    ShowTargetUsage, // the target's usage window, if open, is shown
    HideSourceUsage, // the source's usage window, if open, is hidden
    ShowTarget,
    EntryReminder, // the continue reminder test on entry to screen ③
};

struct SwitchRow {
    ScreenId from;
    QString control; // design name of the button or menu item
    QString caption;
    ScreenId to;
    QList<SwitchStep> steps;
};

const QList<SwitchRow> &switchTable();
// The row of `control` on screen `from`, or nullptr.
const SwitchRow *findSwitch(ScreenId from, QStringView control);

} // namespace kotopal
