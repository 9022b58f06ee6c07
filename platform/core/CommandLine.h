// What `kotopal` does with its command line before any window exists: --help and --version
// print and end the program (no display is needed for them); an option neither the program
// nor Qt knows ends it with a message; everything else starts the program.
#pragma once

#include <QString>
#include <QStringList>

namespace kotopal {

struct CommandLineAnswer {
    enum class Kind { Start, PrintAndExit, RefuseAndExit };
    Kind kind = Kind::Start;
    QString text;     // printed on stdout (PrintAndExit) or stderr (RefuseAndExit)
    int exitCode = 0; // the program's exit status when it does not start
};

// `arguments` as QCoreApplication::arguments() gives them: the program's name first.
CommandLineAnswer answerCommandLine(const QStringList &arguments);

QString versionText();
QString helpText();

} // namespace kotopal
