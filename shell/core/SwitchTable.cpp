// The switch table as data, so every switch runs the same code.
#include "shell/core/SwitchTable.h"

using namespace Qt::StringLiterals;

namespace kotopal {

// Describes each screen switch as a row of source, control, caption, target and ordered steps, and
// finds a row by source and control. The list is built on the first call and kept until the
// program ends, so the row pointers from findSwitch() stay valid. A route's button and menu item
// share one step list and so behave alike.
const QList<SwitchRow> &switchTable()
{
    using S = SwitchStep;
    using I = ScreenId;
    using C = SwitchControl;
    // Leaving ① also stops its hint rotation; entering ③ runs the reminder test. The order of
    // showing the target and its usage window differs between the routes, as the screens
    // have always done it.
    const QList<S> from1to2{S::HideSource,      S::Mirror,          S::ResetHints, S::StopHintTimer,
                            S::ShowTargetUsage, S::HideSourceUsage, S::ShowTarget};
    // The target appears before its usage window here, unlike in the other three lists.
    // EntryReminder comes last, when ③ is already showing.
    const QList<S> from1to3{S::HideSource,      S::Mirror,       S::ResetHints,
                            S::StopHintTimer,   S::ShowTarget,   S::ShowTargetUsage,
                            S::HideSourceUsage, S::EntryReminder};
    // For the routes to ① from ② and ③, and from ③ to ②: none leaves ① or enters ③, so neither the
    // timer step nor the reminder is needed.
    const QList<S> plain{S::HideSource,      S::Mirror,          S::ResetHints,
                         S::ShowTargetUsage, S::HideSourceUsage, S::ShowTarget};
    const QList<S> from2to3{S::HideSource,      S::Mirror,     S::ResetHints,   S::ShowTargetUsage,
                            S::HideSourceUsage, S::ShowTarget, S::EntryReminder};
    static const QList<SwitchRow> table{
        {I::Form1, C::Command5, u"画面 ② へ"_s, I::Form2, from1to2},
        {I::Form1, C::mnujump2, u"画面　②　に移動"_s, I::Form2, from1to2},
        {I::Form1, C::Command6, u"画面 ③ へ"_s, I::FrmHiper, from1to3},
        {I::Form1, C::mnujump3, u"画面　③　に移動"_s, I::FrmHiper, from1to3},
        {I::Form2, C::Command5, u"画面 ① へ"_s, I::Form1, plain},
        {I::Form2, C::mnujump1, u"画面　①　に移動"_s, I::Form1, plain},
        {I::Form2, C::Command6, u"画面 ③ へ"_s, I::FrmHiper, from2to3},
        {I::Form2, C::mnujump3, u"画面　③　に移動"_s, I::FrmHiper, from2to3},
        {I::FrmHiper, C::Command2, u"画面①へ"_s, I::Form1, plain},
        {I::FrmHiper, C::mnujump1, u"画面　①　に移動"_s, I::Form1, plain},
        {I::FrmHiper, C::Command5, u"画面②へ"_s, I::Form2, plain},
        {I::FrmHiper, C::mnujump2, u"画面　②　に移動"_s, I::Form2, plain},
    };
    return table;
}

QString designName(SwitchControl control)
{
    switch (control) {
    case SwitchControl::Command2: return u"Command2"_s;
    case SwitchControl::Command5: return u"Command5"_s;
    case SwitchControl::Command6: return u"Command6"_s;
    case SwitchControl::mnujump1: return u"mnujump1"_s;
    case SwitchControl::mnujump2: return u"mnujump2"_s;
    case SwitchControl::mnujump3: return u"mnujump3"_s;
    }
    // Reached only by a value outside the enumerators; the result is a null string.
    return {};
}

const SwitchRow *findSwitch(ScreenId from, SwitchControl control)
{
    for (const SwitchRow &row : switchTable()) {
        // Both fields must match, because Command5 stands on all three screens: on ① it leads to
        // ②, on ② to ①.
        if (row.from == from && row.control == control)
            return &row;
    }
    return nullptr;
}

} // namespace kotopal
