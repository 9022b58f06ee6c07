// A child process for the crash test of the class data set save: saves one version of a class
// and, when KOTOPAL_CUT_AT_STEP is set, kills itself with SIGKILL at that step of the switch
// from the old files to the new ones (see FileSetOptions::progress), as a crash or a power cut
// would stop the program there.
//
//   class_set_save_child <application folder> <set name> <version tag>
//
// Every pupil remark and the roster carry the tag, so each file tells which save wrote it.
// With KOTOPAL_PROTECT_PASSPHRASE set, the class is saved protected with that passphrase (a new
// key the first time, the sealed file's own after), and every remark and name also carries the
// text of KOTOPAL_PLANTED, which must then never reach the disk in the clear.
// Exits 0 when the save completed, 1 when it failed (the message on stderr).
#include "classsheet/core/ClassDataSet.h"
#include "classsheet/core/ClassSheet.h"
#include "classsheet/core/ProtectedClass.h"
#include "platform/core/BoundedRead.h"

#include <QCoreApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>
#ifdef _WIN32
#include <windows.h>
#endif

using namespace Qt::StringLiterals;
using namespace kotopal;

// What the test sees of a kill where there are no signals (Windows).
constexpr unsigned kKilledExitCode = 137;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fputs("usage: class_set_save_child <application folder> <set name> <tag>\n", stderr);
        return 2;
    }
    const QString folder = args[1];
    const QString setName = args[2];
    const QString tag = args[3];

    const QString passphrase = qEnvironmentVariable("KOTOPAL_PROTECT_PASSPHRASE");
    const QString planted = qEnvironmentVariable("KOTOPAL_PLANTED");
    SheetContent sheet;
    QStringList names;
    for (int row = 0; row < kPupilRows; ++row) {
        sheet.remarks.append(u"%1番の所見（%2）\r\n二行目 %2"_s.arg(row + 1).arg(tag) + planted);
        names.append(u"児童%1 %2"_s.arg(row + 1).arg(tag) + planted);
    }
    sheet.roster = names.join(u"\r\n"_s);

    FileSetOptions options;
    bool ok = false;
    const int cutAt = qEnvironmentVariableIntValue("KOTOPAL_CUT_AT_STEP", &ok);
    if (ok) {
        options.progress = [cutAt](int step) {
            if (step != cutAt)
                return;
#ifdef _WIN32
            ::TerminateProcess(::GetCurrentProcess(), kKilledExitCode);
#else
            std::raise(SIGKILL);
#endif
        };
    }
    if (!passphrase.isEmpty()) {
        SetKey key;
        const QString sealedPath = protectedClassPath(folder, setName);
        if (Result<QByteArray> sealed = readRegularFile(sealedPath, kProtectedClassLimit)) {
            Result<SetKey> opened = SetKey::open(sealed.value(), passphrase, sealedPath);
            if (!opened) {
                std::fputs(qPrintable(opened.message()), stderr);
                return 1;
            }
            key = opened.value();
        } else {
            QString recoveryKey;
            Result<SetKey> created = SetKey::create(passphrase, KdfCost::fastest(), &recoveryKey);
            if (!created) {
                std::fputs(qPrintable(created.message()), stderr);
                return 1;
            }
            key = created.value();
        }
        const ClassContent content{{firstRemarkField()}, {sheet.remarks}, sheet.roster};
        const Result<SavedSet> saved = saveProtectedClass(folder, setName, content, key, options);
        if (!saved) {
            std::fputs(qPrintable(saveFailedMessage(saved.error())), stderr);
            return 1;
        }
        return 0;
    }
    if (Result<> r = writeRosterScratch(folder, sheet.roster); !r) {
        std::fputs(qPrintable(r.message()), stderr);
        return 1;
    }
    const Result<SavedSet> saved = saveClassDataSet(folder, setName, sheet, options);
    if (!saved) {
        std::fputs(qPrintable(saveFailedMessage(saved.error())), stderr);
        return 1;
    }
    return 0;
}
