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

// The buttons and menu items that switch screens, by their design names. Each screen has
// some of them; designName() gives the name its control carries.
enum class SwitchControl {
    Command2, // screen ③'s "画面①へ"
    Command5, // ①'s "画面 ② へ", ②'s "画面 ① へ", ③'s "画面②へ"
    Command6, // "画面 ③ へ" of ① and ②
    mnujump1,
    mnujump2,
    mnujump3,
};

QString designName(SwitchControl control);

struct SwitchRow {
    ScreenId from;
    SwitchControl control;
    QString caption;
    ScreenId to;
    QList<SwitchStep> steps;
};

const QList<SwitchRow> &switchTable();
// The row of `control` on screen `from`, or nullptr.
const SwitchRow *findSwitch(ScreenId from, SwitchControl control);

} // namespace kotopal
