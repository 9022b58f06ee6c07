// The balloon tips of screens ① and ②: which box has one, and its text.
#pragma once

#include "shell/core/ProgramState.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kotopal {

struct BalloonTipRow {
    ScreenId screen;
    QString control;   // design name of the text box
    int hyphens = 0;   // ASCII hyphens in each rule line
    QStringList lines; // the text lines between the rules
};

// Every tip, in the order each screen registers them.
const QList<BalloonTipRow> &balloonTipTable();

// A rule line, CR LF, each text line followed by CR LF, and the rule line again.
QString balloonTipText(const BalloonTipRow &row);
// The tip of `control` on `screen`; empty when that box has none.
QString balloonTipText(ScreenId screen, const QString &control);

} // namespace kotopal
