// Window screenshots for people to look at.
#include "tests/support/Screenshots.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace kotopal::test {

QString saveScreenshot(QWidget *window, const QString &name)
{
    const QString dir = qEnvironmentVariable("KOTOPAL_SCREENSHOT_DIR");
    if (dir.isEmpty() || !window)
        return {};
    QDir().mkpath(dir);
    QApplication::processEvents();
    // On a real display (Xvfb with a window manager) the whole screen as the display shows
    // it, frames and all, when KOTOPAL_SCREENSHOT_WHOLE_SCREEN is set.
    const bool wholeScreen = qEnvironmentVariableIsSet("KOTOPAL_SCREENSHOT_WHOLE_SCREEN")
                             && QGuiApplication::platformName() == u"xcb"_s && window->screen();
    if (wholeScreen) {
        window->raise();
        QApplication::processEvents();
    }
    const QPixmap shot = wholeScreen ? window->screen()->grabWindow(0) : window->grab();
    const QString path = QDir(dir).filePath(name + u".png"_s);
    return shot.save(path) ? path : QString();
}

} // namespace kotopal::test
