// Today's date and time, which tests set.
#pragma once

#include <QDateTime>

namespace kotopal {

// Gives the time through an interface, so a clock that stands still can replace the system's;
// today() derives from now(), the one method to override.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

class FixedClock final : public Clock {
public:
    // Without an argument now() is null until set() is called.
    explicit FixedClock(QDateTime t = {}) : t_(t) {}
    QDateTime now() const override { return t_; }
    void set(QDateTime t) { t_ = t; }

private:
    QDateTime t_;
};

} // namespace kotopal
