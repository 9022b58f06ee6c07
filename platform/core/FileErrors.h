// The system's reasons for a failed read or write, said in Japanese for the common cases
// a teacher meets: a full disk, no permission, a read-only medium, a missing folder, a name
// that is too long. Qt reports them in the system's (English) words.
#pragma once

#include <QString>

namespace kotopal {

// The Japanese wording of `systemReason` (as QFileDevice::errorString() gives it) where it
// is one of the common reasons; any other text is returned as it is.
QString japaneseFileReason(const QString &systemReason);

} // namespace kotopal
