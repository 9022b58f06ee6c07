// Opening a web page in the user's browser and starting another program.
#pragma once

#include <QString>
#include <QStringList>

namespace kotopal {

class Launcher {
public:
    virtual ~Launcher() = default;
    virtual bool openWebPage(const QString &url) = 0;
    // Starts `program` with `arguments` as separate arguments (never through a shell).
    virtual bool startProgram(const QString &program, const QStringList &arguments) = 0;
    // The full path of a program found on PATH, or empty.
    virtual QString findProgram(const QString &name) const = 0;
};

} // namespace kotopal
