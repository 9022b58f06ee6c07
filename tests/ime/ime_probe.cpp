// Shows screen ③ on a real display with the first pupil box focused and writes that box's
// text to the file given as the first argument whenever it changes, so that a script can type
// into it through an input method and read back what the input method committed. Ends after
// the number of seconds given as the second argument.
#include "app/ProgramWindows.h"
#include "classsheet/FrmHiper.h"
#include "shell/Workbench.h"
#include "tests/support/Controls.h"
#include "tests/support/Doubles.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

using namespace kotopal;
using kotopal::test::control;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    const int seconds = QString::fromLocal8Bit(argv[2]).toInt();
    test::TestEnv env;
    Workbench bench(env.services, programFactories());
    bench.startFromOk();
    auto &f3 = static_cast<FrmHiper &>(bench.frmHiper());
    TextBox *box = control<TextBox>(&f3, u"Text4", 0);
    f3.activateWindow();
    box->setFocus();
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, out] {
        QFile f(out);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(box->toPlainText().toUtf8());
    });
    QFile ready(out + QStringLiteral(".ready"));
    QTimer::singleShot(500, &app, [&] {
        box->setFocus();
        if (ready.open(QIODevice::WriteOnly))
            ready.close();
    });
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    return app.exec();
}
