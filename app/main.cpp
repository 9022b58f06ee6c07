// Kotopal: an assistant for writing the remarks of pupils' report cards.
#include "app/ProgramWindows.h"
#include "platform/Clipboard.h"
#include "platform/Dialogs.h"
#include "platform/FileDialogs.h"
#include "platform/Fonts.h"
#include "platform/Services.h"
#include "platform/SystemLauncher.h"
#include "platform/Translations.h"
#include "platform/Windows.h"
#include "platform/core/AppFolder.h"
#include "platform/core/Clock.h"
#include "platform/core/CommandLine.h"
#include "platform/core/InputMethodCheck.h"
#include "platform/core/LibraryUpdate.h"
#include "platform/core/Product.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/SingleInstance.h"
#include "shell/Assets.h"
#include "shell/FirstPaintReport.h"
#include "shell/Formdai.h"
#include "shell/Workbench.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <utility>

using namespace Qt::StringLiterals;
using namespace kotopal;

namespace {
// Under uim, which Qt 6 cannot talk to, the teacher would type romaji without knowing why:
// say it once, with how to switch.
void noticeInputMethodOnce(Services &services)
{
    const QString section = QString::fromUtf16(kInputMethodNoticeSection);
    const QString key = QString::fromUtf16(kInputMethodNoticeKey);
    if (services.settings.value(u"Kotopal"_s, section, key).value_or(QString()) == u"1"_s)
        return;
    const QString plugins =
        QLibraryInfo::path(QLibraryInfo::PluginsPath) + u"/platforminputcontexts"_s;
    if (!uimWithoutQtModule(qEnvironmentVariable("QT_IM_MODULE"),
                            qEnvironmentVariable("XMODIFIERS"),
                            QDir(plugins).entryList(QDir::Files)))
        return;
    services.dialogs.inform(nullptr, applicationTitle(), uimNotice(), MessageIcon::Information);
    services.settings.setValue(u"Kotopal"_s, section, key, u"1"_s);
}
} // namespace

int main(int argc, char *argv[])
{
    // --help and --version answer before any window system is asked for (they work without a
    // display), and an unknown option is refused rather than ignored.
    {
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments.append(QString::fromLocal8Bit(argv[i]));
        const CommandLineAnswer answer = answerCommandLine(arguments);
        if (answer.kind != CommandLineAnswer::Kind::Start) {
            const QByteArray text = answer.text.toUtf8();
            std::FILE *out = answer.kind == CommandLineAnswer::Kind::PrintAndExit ? stdout : stderr;
            std::fwrite(text.constData(), 1, size_t(text.size()), out);
            std::fflush(out);
            return answer.exitCode;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Kotopal"_s);
    QApplication::setOrganizationName(u"Kotopal"_s);
    QGuiApplication::setDesktopFileName(u"kotopal"_s);
    // The start window closes before the work screens open: the program ends only when an
    // exit command has closed every window.
    QApplication::setQuitOnLastWindowClosed(false);
    installJapaneseTranslations(app);
    QApplication::setFont(interfaceFont());
    initAssets();
    // The icon is drawn from SVG at several sizes when a window that carries it is shown; the
    // start window is a frameless tool window without taskbar entry and shows none, so the
    // icon is set only for the windows after it (a tenth of the time to the start window).
    const auto setProgramIcon = [] { QApplication::setWindowIcon(QIcon(u":/kotopal/icon.svg"_s)); };

    MessageBoxDialogs dialogs;
    SystemClipboard clipboard;
    QSettingsStore settings;
    SystemLauncher launcher;
    SystemClock clock;
    QtFileDialogs fileDialogs;
    LibraryUpdateReport libraryUpdate;
    Services services{dialogs,
                      clipboard,
                      settings,
                      launcher,
                      clock,
                      fileDialogs,
                      resolveAppFolder(QApplication::applicationDirPath(), &libraryUpdate)};

    Workbench bench(services, programFactories());
    QObject::connect(&bench, &Workbench::finished, &app, &QCoreApplication::quit);

    // What the start window does not wait for: it runs once the window is on the screen, and
    // before the work screens open in any case. The lock is held by then: no other copy is
    // writing in the folder.
    bool housekeepingDone = false;
    const auto housekeeping = [&] {
        if (std::exchange(housekeepingDone, true))
            return;
        tidyAppFolder(services.appFolder);
        noticeInputMethodOnce(services);
        if (const QString kept = libraryUpdateMessage(libraryUpdate); !kept.isEmpty())
            dialogs.inform(nullptr, libraryUpdateTitle(), kept, MessageIcon::Information);
    };

    SingleInstance instance;
    Formdai start(services, instance, [&bench, setProgramIcon, housekeeping] {
        housekeeping();
        setProgramIcon();
        bench.startFromOk();
    });
    // A second start of the program asks this copy to show where the teacher is.
    QObject::connect(&instance, &SingleInstance::showRequested, &bench, [&bench, &start] {
        if (bench.screensLoaded())
            bench.bringCurrentScreenForward();
        else if (start.isVisible())
            bringForward(&start);
    });
    // The start-up benchmark times the program until its start window is on the display.
    if (qEnvironmentVariableIsSet(kReportFirstPaintVariable))
        reportFirstPaint(start);
    if (!start.Form_Load())
        return 0;
    // The install check asks the program to end as soon as the start window is up and the
    // event loop has nothing left to do.
    const bool quitWhenIdle = qEnvironmentVariableIsSet("KOTOPAL_QUIT_WHEN_IDLE");
    start.whenOnScreen([&app, housekeeping, quitWhenIdle] {
        housekeeping();
        if (quitWhenIdle)
            QTimer::singleShot(0, &app, &QCoreApplication::quit);
    });
    return app.exec();
}
