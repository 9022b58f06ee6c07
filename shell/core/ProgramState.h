// The values that belong to no single screen; one copy for the whole program.
#pragma once

#include "platform/core/SetCrypto.h"

#include <QHash>
#include <QString>

namespace kotopal {

enum class ScreenId { Form1 = 0, Form2 = 1, FrmHiper = 2 };

struct ProgramState {
    // Number of the last stock entry. Kept wide: a long evening of copies never wraps.
    qint64 copyCounter = 0;
    int hintTopic = 0; // subject index 0..9 last clicked on screen ①
    int hintStep = 0;  // position 0..5 in that subject's tips
    QString currentSetName;
    // The key of the set on the sheet when it is protected (null otherwise): its save-all, its
    // recovery file and the idle lock use it. Every change of the set on the sheet clears it;
    // a protected load or save sets it again.
    SetKey sheetKey;
    // The keys of the protected classes opened (or saved protected) since the program started,
    // by class name: held in memory for this run only, never written. The library search reads
    // these classes with them; a protected class not here is not searched.
    QHash<QString, SetKey> openedClassKeys;
    QString viewerFilePath;
};

} // namespace kotopal
