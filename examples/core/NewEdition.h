// The remarks of a new edition of the example library that a teacher's own category file
// lacks. When the teacher has changed a category file, the library update keeps it and puts
// the new edition beside it as <name>.new.dat; its new remarks are offered on the category
// and can be taken into the teacher's file one by one or all at once.
#pragma once

#include "examples/core/ExampleFiles.h"

#include <QList>
#include <QString>

namespace kotopal {

// x12.dat -> x12.new.dat, in the same folder.
QString newEditionPath(const QString &examplePath);

struct NewRemark {
    QString text;    // one line of the new edition
    QString heading; // the heading line (【中学年】) it stands under there, or empty
    int line = 0;    // its line in the new edition, 0 first
    bool operator==(const NewRemark &) const = default;
};

// The remarks of `newer` (a new edition's text, "\n" line breaks) that `own` (the teacher's
// text) does not hold, in the new edition's order, each once. A remark counts as held when a
// line of `own` is the same text, spaces around it aside. Headings and empty lines are no
// remarks.
QList<NewRemark> missingRemarks(const QString &own, const QString &newer);

// `own` with `remarks` taken in: each one after the last remark under its heading where `own`
// has that heading, else at the end (under its heading, added once, when `own` lacks it).
// Remarks `own` already holds are not added again.
QString withRemarksTakenIn(const QString &own, const QList<NewRemark> &remarks);

// The new remarks for the category file at `examplePath`: empty when there is no new edition
// beside it, or when either file cannot be read.
QList<NewRemark> newRemarksFor(const QString &examplePath);

// Takes `remarks` into the category file at `examplePath` as it is on disk (an atomic
// replacement). The file and the pane are separate: the pane's unsaved edits stay the
// pane's.
Result<> takeInRemarks(const QString &examplePath, const QList<NewRemark> &remarks);

} // namespace kotopal
