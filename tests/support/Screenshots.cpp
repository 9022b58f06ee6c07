// Window screenshots for people to look at.
#include "tests/support/Screenshots.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace kotopal::test {

// Grabs the window into a PNG and returns an empty string at each point where no file results.
QString saveScreenshot(QWidget *window, const QString &name)
{
    const QString dir = qEnvironmentVariable("KOTOPAL_SCREENSHOT_DIR");
    if (dir.isEmpty() || !window)
        return {};
    QDir().mkpath(dir);
    // Pending layout and paint events run first, so the picture shows the window's current state.
    QApplication::processEvents();
    const QPixmap shot = window->grab();
    const QString path = QDir(dir).filePath(name + u".png"_s);
    return shot.save(path) ? path : QString();
}

} // namespace kotopal::test
