// What a sheet kept outside the class data set (the recovery file) may put back on screen ③:
// the same rules the sheet's own inputs follow. A set name must be one a save could use, the
// roster must be one the roster import would read, and a remark must be one the load of a
// pupil file would read. What breaks a rule is left out and said.
#pragma once

#include "classsheet/core/ClassDataSet.h"
#include "classsheet/core/ClassFields.h"

#include <QString>
#include <QStringList>

namespace kotopal {

struct RestoredSheet {
    QString setName;
    SheetContent sheet;
    QStringList leftOut; // one Japanese line for each part not put back, and why
};

// Checks `setName` and `sheet` for the application folder `appFolder`. Too many roster lines
// are cut to the first kPupilRows, as the import takes them; a roster the import would refuse
// (control characters, larger than its file limit) and a remark larger than a pupil file may
// be are left out whole; a set name a save would refuse is dropped, the sheet stays unnamed.
RestoredSheet checkRestoredSheet(const QString &appFolder, const QString &setName,
                                 const SheetContent &sheet);

struct RestoredClass {
    QString setName;
    ClassContent content;
    QStringList leftOut;
};

// The same for a class of several fields: the first field and the roster as above, every
// later field's remarks by the same rule (named with the field), and fields a save would
// refuse (an empty or repeated name, one that makes no set name) left out with their remarks.
RestoredClass checkRestoredClass(const QString &appFolder, const QString &setName,
                                 const ClassContent &content);

} // namespace kotopal
