// The Japanese messages of the program's errors.
#include "platform/core/Result.h"

#include "platform/core/DisplayPath.h"
#include "platform/core/FileErrors.h"
#include "platform/core/Messages.h"
#include "platform/core/TextFile.h"

using namespace Qt::StringLiterals;

namespace kotopal {

// Turns an error into the text a window shows: failed reads and writes, links and wrong
// passphrases have wording of their own, and the rest share a plain form of path and reason.
QString errorMessage(const Error &error)
{
    switch (error.code) {
    case ErrorCode::WriteFailed: return writeFailedMessage(error.path, error.reason);
    case ErrorCode::ReadFailed:
    case ErrorCode::NotFound:
    case ErrorCode::NotRegularFile:
    case ErrorCode::TooLarge:
    case ErrorCode::InvalidContent:
    case ErrorCode::Truncated: return readFailedMessage(error.path, error.reason);
    case ErrorCode::WrongPassphrase:
        // A reason given by the caller, such as the one for a wrong 回復キー, replaces the general
        // text.
        return error.reason.isEmpty() ? messages::wrongPassphrase() : error.reason;
    case ErrorCode::SymbolicLink:
        return messages::symbolicLinkNotWritten(displayPath(error.path))
               + (error.reason.isEmpty() ? QString() : messages::reasonLine(error.reason));
    case ErrorCode::InvalidName:
    case ErrorCode::Cancelled:
    case ErrorCode::Other: break;
    }
    // Without a path the message is the reason alone, with no empty brackets before it.
    QString msg = error.path.isEmpty() ? QString() : u"「"_s + displayPath(error.path) + u"」: "_s;
    return msg + japaneseFileReason(error.reason);
}

} // namespace kotopal
