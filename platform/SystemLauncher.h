// Starts the web browser and other programs of the desktop.
#pragma once

#include "platform/core/Launcher.h"

namespace kotopal {

class SystemLauncher final : public Launcher {
public:
    bool openWebPage(const QString &url) override;
    bool startProgram(const QString &program, const QStringList &arguments) override;
    QString findProgram(const QString &name) const override;
};

} // namespace kotopal
