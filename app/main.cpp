// Kotopal: an assistant for writing the remarks of pupils' report cards.
#include "app/ProgramWindows.h"
#include "platform/Clipboard.h"
#include "platform/Dialogs.h"
#include "platform/FileDialogs.h"
#include "platform/Services.h"
#include "platform/SystemLauncher.h"
#include "platform/Translations.h"
#include "platform/core/AppFolder.h"
#include "platform/core/Clock.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/SingleInstance.h"
#include "shell/Assets.h"
#include "shell/Formdai.h"
#include "shell/Workbench.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace kotopal;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Kotopal"_s);
    QApplication::setOrganizationName(u"Kotopal"_s);
    // The start window closes before the work screens open: the program ends only when an
    // exit command has closed every window.
    QApplication::setQuitOnLastWindowClosed(false);
    installJapaneseTranslations(app);
    initAssets();
    QApplication::setWindowIcon(QIcon(u":/kotopal/icon.svg"_s));

    MessageBoxDialogs dialogs;
    SystemClipboard clipboard;
    QSettingsStore settings;
    SystemLauncher launcher;
    SystemClock clock;
    QtFileDialogs fileDialogs;
    Services services{dialogs, clipboard, settings, launcher, clock, fileDialogs,
                      resolveAppFolder(QApplication::applicationDirPath())};

    Workbench bench(services, programFactories());
    QObject::connect(&bench, &Workbench::finished, &app, &QCoreApplication::quit);

    SingleInstance instance;
    Formdai start(services, instance, [&bench] { bench.startFromOk(); });
    if (!start.Form_Load())
        return 0;
    // The start-up benchmark asks the program to end as soon as the start window is up and
    // the event loop has nothing left to do.
    if (qEnvironmentVariableIsSet("KOTOPAL_QUIT_WHEN_IDLE"))
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
