// Bringing a teacher's own copy of the example library up to the edition delivered with the
// program, without losing what the teacher changed.
//
// Beside the delivered Data/ lies a manifest with the name and SHA-256 of every file of every
// edition shipped so far. A file of the teacher's Data/ that is byte for byte an earlier
// edition has never been touched and is replaced (atomically) by the new one; a file that is
// no edition at all is the teacher's own and stays, the new edition going beside it as
// <name>.new.dat. The save boxes z41..z50 belong to the teacher and are never looked at.
// The edition reached is recorded in the teacher's Data/, so each edition is offered once.
#pragma once

#include "platform/core/Result.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace kotopal {

// The manifest's file name; it lies beside the delivered Data/ folder.
inline constexpr char16_t kLibraryManifestName[] = u"library-editions.txt";
// The record of the edition a teacher's Data/ was brought to.
inline constexpr char16_t kLibraryEditionMark[] = u".library-edition";

struct LibraryEdition {
    int number = 0;
    QMap<QString, QByteArray> files; // path relative to Data/ ('/' separated) -> SHA-256, hex
};

// The editions in ascending order; the last is the one delivered now.
using LibraryManifest = QList<LibraryEdition>;

// Reads a manifest: lines "edition<TAB>file<TAB>sha256", '#' lines and blank lines ignored.
Result<LibraryManifest> readLibraryManifest(const QString &path);

// z41.dat .. z50.dat, in any case: the teacher's save boxes.
bool isSaveBox(const QString &relative);

// x13.dat -> x13.new.dat; extra/外国語.dat -> extra/外国語.new.dat.
QString newEditionName(const QString &relative);

struct LibraryUpdateReport {
    QString folder;        // the teacher's Data/
    int edition = 0;       // the edition delivered now (0: no manifest, nothing done)
    QStringList added;     // files the teacher's Data/ lacked
    QStringList updated;   // earlier editions replaced by the new one
    QStringList kept;      // the teacher's own versions, kept; the new one is <name>.new.dat
    QList<Error> failures; // what could not be done; the files concerned are as they were
};

// Brings `userData` to the edition of `deliveredData` (whose manifest lies beside it). Does
// nothing when there is no manifest or when `userData` has already reached that edition.
LibraryUpdateReport updateLibrary(const QString &deliveredData, const QString &userData);

// The one message a teacher gets about an update: the kept files and the failures. Empty when
// there is nothing the teacher needs to know.
QString libraryUpdateMessage(const LibraryUpdateReport &report);
// The title of that message.
QString libraryUpdateTitle();

} // namespace kotopal
