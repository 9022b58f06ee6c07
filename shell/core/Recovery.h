// The recovery file: the unsaved class sheet and the three selected-remark boxes, kept in
// the application folder while the program runs, so that a program that ended without
// its exit command (a crash, a power cut, a killed session) can offer them back.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace kotopal {

// A field (記入欄) of a class of several: its name, its limit and note, and for every field
// but the first its 40 remarks in file form (the first field's are RecoveryData::remarks).
struct RecoveryField {
    QString name;
    int maxLength = 0;
    int boxColumns = 0;
    int boxRows = 0;
    QString note;
    QStringList remarks;

    bool operator==(const RecoveryField &) const = default;
};

struct RecoveryData {
    QString setName;      // the set on the sheet (empty before any load or save)
    QStringList remarks;  // the 40 pupil remarks of the first field, in the sheet's file form
    QString roster;       // the class roster box, in the same form
    QStringList selected; // the selected-remark boxes of screens ①, ② and ③
    // A class of several fields: every field, in order. Empty for a class of one field (a
    // file of an older program has none).
    QList<RecoveryField> fields;

    bool operator==(const RecoveryData &) const = default;
};

// The recovery file of the application folder.
QString recoveryFilePath(const QString &appFolder);
// A recovery file is never larger than this (40 remarks, a roster and three boxes).
inline constexpr qint64 kMaxRecoveryFileBytes = 16 * 1024 * 1024;

// The file's bytes: UTF-8 JSON, so that every character comes back as it was, whatever
// code page 932 could hold.
QByteArray encodeRecovery(const RecoveryData &data);
// Empty when the bytes are not a recovery file of this program (its sheet has exactly
// kRecoveryPupilRows remark boxes and three selected-remark boxes, every later field
// kRecoveryPupilRows remarks too).
std::optional<RecoveryData> decodeRecovery(const QByteArray &bytes);
inline constexpr int kRecoveryPupilRows = 40;

// --- Work the teacher did not take back -------------------------------------------------
//
// Work that is not restored (the teacher answered No, or part of it broke the sheet's rules)
// is written out as a readable text file, so that nothing is lost with one key. Such files
// are never offered again; the program removes them after kKeptWorkDays days.

inline constexpr int kKeptWorkDays = 30;

// The folder the files go in, under the folder where the teacher's files are offered.
QString keptWorkFolder(const QString &teacherFolder);
// "前回の作業_20270102_063015.txt" for the moment it was written out.
QString keptWorkFileName(const QDateTime &at);
// When `fileName` is one of those files, the moment in its name; otherwise invalid.
QDateTime keptWorkTime(const QString &fileName);
// The text of such a file (CR LF lines): the set name, the roster, every pupil's remark
// that is not empty with the pupil's number and name (field by field, in a class of several),
// and the selected-remark boxes.
// `workTime` is when the work was last kept safe (the recovery file's time).
QString keptWorkText(const RecoveryData &data, const QDateTime &workTime);
// The files of `folder` this program wrote out more than kKeptWorkDays days before `now`.
QStringList expiredKeptWork(const QString &folder, const QDateTime &now);

} // namespace kotopal
