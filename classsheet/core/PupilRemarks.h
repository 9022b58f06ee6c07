// One pupil's remarks side by side: every field of the class on the sheet, and of the
// previous term's class when one is named, each counted against its field's limit as the
// pupil boxes count.
#pragma once

#include "classsheet/core/ClassFields.h"
#include "classsheet/core/ClassSheet.h"
#include "platform/core/SetCrypto.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace kotopal {

struct PupilRemarkLine {
    QString fieldName;
    int field = 0;  // the field's place in its class
    QString remark; // "\n" line breaks
    RemarkCount count;
};

// Pupil `row`'s remark of each of `fields`, counted against the field's limit; `remarks[field]`
// holds the field's 40 remarks (CR LF or "\n" line breaks).
QList<PupilRemarkLine> pupilRemarkLines(const QList<RemarkField> &fields,
                                        const QList<QStringList> &remarks, int row,
                                        const CountRules &rules);

// Where pupil `row` of `names` (the roster on the sheet, line by line) was in the previous
// term's class, as the remark check finds it: the same name in its roster (the order may have
// changed between terms; spaces, the width of letters, katakana for hiragana and the variant
// kanji of names do not count), else, for a pupil without a name, the same number where that
// roster names nobody. A name that more than one pupil holds, now or then, tells no pupil
// apart: only the same number with that name is the pupil.
struct PreviousTermPupil {
    int row = -1;            // -1: none, or `row` is not a pupil's
    bool sharedName = false; // none because the name is more than one pupil's
};
PreviousTermPupil previousTermPupil(const QStringList &names, int row,
                                    const QStringList &previousNames);

// The previous term's class, as the pane shows it.
struct PreviousTermClass {
    QString setName;
    QList<RemarkField> fields;
    QList<QStringList> remarks; // remarks[field][row], CR LF
    QStringList names;          // roster lines 1 to 40
};
// Reads the class `setName` of the application folder (every field), or says why not. A class
// under a passphrase is read only with its key among `openedKeys` (loadClassIfOpened).
Result<PreviousTermClass> readPreviousTerm(const QString &appFolder, const QString &setName,
                                           const QHash<QString, SetKey> &openedKeys = {});

} // namespace kotopal
