// The program's one result type: a value, or an error that says what failed, on which file,
// and the system's reason. errorMessage() turns an error into the Japanese message a window
// shows. Functions that can fail return Result<T> (Result<> when there is no value); the type
// is [[nodiscard]], so a caller cannot forget to look.
#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace kotopal {

// What went wrong, as far as the program's messages need to tell the cases apart.
enum class ErrorCode {
    ReadFailed,      // a file could not be read (reason says why)
    WriteFailed,     // a file could not be written; the old file is unchanged
    NotFound,        // a file that should be there is not
    NotRegularFile,  // a folder, device, pipe or other non-file where a file was expected
    TooLarge,        // a file larger than the kind of file can be (reason gives the limit)
    SymbolicLink,    // a link where the program writes only real files
    InvalidContent,  // a file whose content is not what it should be (reason says what)
    Truncated,       // a file cut short: shorter than its own content says it is
    WrongPassphrase, // a protected file that the passphrase (or 回復キー) given does not open
    InvalidName,     // a name the program refuses (reason says why)
    Cancelled,       // the user stopped it
    Other,
};

struct Error {
    ErrorCode code = ErrorCode::Other;
    QString path;   // the file concerned, when there is one
    QString reason; // the system's (or the program's) reason, shown after 理由:
};

// The Japanese message for `error`, naming the file and the reason (the system's common
// reasons in Japanese); a failed write also says that the old file is unchanged.
QString errorMessage(const Error &error);

template <typename T = void>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(Error error) : state_(std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return std::get<0>(state_); }
    T &value() & { return std::get<0>(state_); }
    T &&value() && { return std::get<0>(std::move(state_)); }
    const T *operator->() const { return &value(); }
    const T &operator*() const & { return value(); }

    const Error &error() const { return std::get<1>(state_); }
    QString message() const { return ok() ? QString() : errorMessage(error()); }

private:
    std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)) {}

    bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }
    const Error &error() const { return *error_; }
    QString message() const { return ok() ? QString() : errorMessage(*error_); }

private:
    std::optional<Error> error_;
};

} // namespace kotopal
