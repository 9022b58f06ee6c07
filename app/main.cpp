// Kotopal: an assistant for writing the remarks of pupils' report cards.
#include "classsheet/FrmHiper.h"
#include "editor/EditorEntry.h"
#include "examples/Form1.h"
#include "examples/Form2.h"
#include "help/UsageWindow.h"
#include "help/frmAbout.h"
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
#include "stock/StockExportDialog.h"
#include "stock/StockTools.h"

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

    Workbench::Factories factories;
    // The stock commands are given their work before each example screen loads.
    factories.form1 = [](Workbench &b) -> ExampleScreen * {
        auto *f = new Form1(b);
        attachStockTools(*f);
        return f;
    };
    factories.form2 = [](Workbench &b) -> ExampleScreen * {
        auto *f = new Form2(b);
        attachStockTools(*f);
        return f;
    };
    factories.frmHiper = [](Workbench &b) -> WorkScreen * { return new FrmHiper(b); };
    factories.usageWindow = createUsageWindow;
    factories.about = createAboutBox;
    factories.openClassRemarkPicker = [](Workbench &b) {
        showClassRemarkPicker(
            b.services(), &b.frmHiper(),
            [&b](const QString &path) { b.state().viewerFilePath = path; },
            [&b](QWidget *w) { b.registerWindow(w); });
    };
    factories.openSavedRemarkPicker = [](Workbench &b) {
        QWidget *parent = b.form1().isVisible() ? static_cast<QWidget *>(&b.form1())
                                                : static_cast<QWidget *>(&b.form2());
        showSavedRemarkPicker(b.services(), parent, [&b](QWidget *w) { b.registerWindow(w); });
    };

    Workbench bench(services, std::move(factories));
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
