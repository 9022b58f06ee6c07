// The recovery file: the unsaved class sheet and the three selected-remark boxes, kept in
// the application folder while the program runs, so that a program that ended without
// its exit command (a crash, a power cut, a killed session) can offer them back.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace kotopal {

struct RecoveryData {
    QString setName;      // the set on the sheet (empty before any load or save)
    QStringList remarks;  // the 40 pupil remark boxes, in the sheet's file form
    QString roster;       // the class roster box, in the same form
    QStringList selected; // the selected-remark boxes of screens ①, ② and ③

    bool operator==(const RecoveryData &) const = default;
};

// The recovery file of the application folder.
QString recoveryFilePath(const QString &appFolder);
// A recovery file is never larger than this (40 remarks, a roster and three boxes).
inline constexpr qint64 kMaxRecoveryFileBytes = 16 * 1024 * 1024;

// The file's bytes: UTF-8 JSON, so that every character comes back as it was, whatever
// code page 932 could hold.
QByteArray encodeRecovery(const RecoveryData &data);
// Empty when the bytes are not a recovery file of this program.
std::optional<RecoveryData> decodeRecovery(const QByteArray &bytes);

} // namespace kotopal
