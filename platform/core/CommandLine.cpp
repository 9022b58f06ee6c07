// The program's own options and the ones Qt's application object takes.
#include "platform/core/CommandLine.h"

#include "platform/core/Product.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {
// QGuiApplication's and QApplication's own options (with one dash or two), and whether the
// next argument is their value.
struct QtOption {
    // Without its dashes and without "=value", the form answerCommandLine() cuts an argument down
    // to before the lookup.
    QStringView name;
    bool takesValue;
};
constexpr std::array kQtOptions{
    QtOption{u"platform", true},
    QtOption{u"platformpluginpath", true},
    QtOption{u"platformtheme", true},
    QtOption{u"plugin", true},
    QtOption{u"qwindowgeometry", true},
    QtOption{u"qwindowicon", true},
    QtOption{u"qwindowtitle", true},
    QtOption{u"session", true},
    QtOption{u"style", true},
    QtOption{u"stylesheet", true},
    QtOption{u"display", true},
    QtOption{u"geometry", true},
    QtOption{u"name", true},
    QtOption{u"title", true},
    QtOption{u"visual", true},
    QtOption{u"qmljsdebugger", true},
    QtOption{u"reverse", false},
    QtOption{u"widgetcount", false},
    QtOption{u"nograb", false},
    QtOption{u"dograb", false},
    QtOption{u"sync", false},
    QtOption{u"testability", false},
};

// Null for a name not in the table. Otherwise the pointer leads into the constant table and stays
// valid for the whole run.
const QtOption *qtOption(QStringView name)
{
    const auto it = std::find_if(kQtOptions.begin(), kQtOptions.end(),
                                 [name](const QtOption &o) { return o.name == name; });
    return it == kQtOptions.end() ? nullptr : &*it;
}
} // namespace

QString versionText()
{
    return applicationTitle() + u' ' + QString::number(kVersionMajor) + u'.'
           + QString::number(kVersionMinor) + u'.' + QString::number(kVersionRevision) + u'\n';
}

QString helpText()
{
    return u"使い方: kotopal [オプション]\n"
           u"通知表の所見を文例から作成し、学級全員分を保存します。\n"
           u"\n"
           u"オプション:\n"
           u"  -h, --help     このヘルプを表示して終了します。\n"
           u"  -v, --version  バージョンを表示して終了します。\n"
           u"\n"
           u"Qt のオプション（-platform、-style など）も使えます。\n"
           u"すでに起動しているときは、そのことを知らせて起動中の画面を前面に出します。\n"_s;
}

// Goes from left to right, and the first argument that decides ends the search: "--help --bogus"
// prints the help, "--bogus --help" is refused. Nothing is printed here; the caller acts on the
// answer.
CommandLineAnswer answerCommandLine(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        // Whatever follows a bare "--" is not looked at, so it can neither be refused nor ask for
        // the help.
        if (arg == u"--"_s)
            break;
        if (arg == u"-h"_s || arg == u"--help"_s || arg == u"-help"_s || arg == u"-?"_s)
            return {CommandLineAnswer::Kind::PrintAndExit, helpText(), 0};
        if (arg == u"-v"_s || arg == u"--version"_s || arg == u"-version"_s)
            return {CommandLineAnswer::Kind::PrintAndExit, versionText(), 0};
        // Plain words and a single "-" are not options. They are passed over, and the options
        // after them are still checked.
        if (!arg.startsWith(u'-') || arg.size() == 1)
            continue;
        // "-style=fusion" and "--style=fusion" both become "style". The view points into `arg`,
        // which lives in the caller's list, so no copy is needed.
        QStringView name = QStringView(arg).mid(arg.startsWith(u"--"_s) ? 2 : 1);
        const qsizetype equals = name.indexOf(u'=');
        const bool hasValue = equals >= 0;
        if (hasValue)
            name = name.left(equals);
        if (const QtOption *option = qtOption(name)) {
            // In "-style fusion" the value is the next argument and is skipped, or a value
            // beginning with a dash would be refused as an unknown option. With "-style=fusion"
            // the next argument is examined as usual. If the value is missing at the end, the
            // index just runs past the list and the loop ends.
            if (option->takesValue && !hasValue)
                ++i;
            continue;
        }
        return {CommandLineAnswer::Kind::RefuseAndExit,
                u"kotopal: 知らないオプションです: "_s + arg
                    + u"\nkotopal --help で使い方を表示します。\n"_s,
                2};
    }
    return {};
}

} // namespace kotopal
