// Launching through QDesktopServices and QProcess.
#include "platform/SystemLauncher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace kotopal {

// Opens web addresses in the desktop's browser, finds executables on the search path and starts
// programs detached, so they keep running after this one ends.
bool SystemLauncher::openWebPage(const QString &url)
{
    const QUrl u(url, QUrl::StrictMode);
    // QUrl lowercases the scheme, so "HTTPS:" passes, while "file:" never reaches openUrl.
    if (!u.isValid()
        || (u.scheme() != QLatin1String("https") && u.scheme() != QLatin1String("http")))
        return false;
    return QDesktopServices::openUrl(u);
}

bool SystemLauncher::startProgram(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

QString SystemLauncher::findProgram(const QString &name) const
{
    return QStandardPaths::findExecutable(name);
}

} // namespace kotopal
