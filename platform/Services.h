// The platform services a window needs, handed down from main (or from a test).
#pragma once

#include "platform/Clipboard.h"
#include "platform/Dialogs.h"
#include "platform/FileDialogs.h"
#include "platform/core/Clock.h"
#include "platform/core/Launcher.h"
#include "platform/core/SettingsStore.h"

#include <QString>

namespace kotopal {

struct Services {
    Dialogs &dialogs;
    Clipboard &clipboard;
    SettingsStore &settings;
    Launcher &launcher;
    Clock &clock;
    FileDialogs &fileDialogs;
    QString appFolder; // absolute, without trailing slash
};

} // namespace kotopal
