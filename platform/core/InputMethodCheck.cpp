// Detecting an input method Qt 6 cannot talk to.
#include "platform/core/InputMethodCheck.h"

using namespace Qt::StringLiterals;

namespace kotopal {

bool uimWithoutQtModule(const QString &qtImModule, const QString &xModifiers,
                        const QStringList &pluginFiles)
{
    // QT_IM_MODULE decides when it is set; XMODIFIERS ("@im=uim") only names the X input
    // method, which Qt follows when QT_IM_MODULE is empty.
    const QString module = qtImModule.trimmed().toLower();
    bool wantsUim = module == u"uim"_s;
    if (module.isEmpty())
        wantsUim = xModifiers.simplified().toLower().contains(u"@im=uim"_s);
    if (!wantsUim)
        return false;
    for (const QString &file : pluginFiles) {
        if (file.toLower().contains(u"uim"_s))
            return false;
    }
    return true;
}

QString uimNotice()
{
    return u"いまの日本語入力（uim）は、このプログラムでは使えません。ローマ字のまま入力されます。\n\n"
           u"日本語を入力するには、fcitx5 か ibus に切り替えてください。\n"
           u"例: 端末で「im-config -n fcitx5」を実行してから、ログインし直します"
           u"（fcitx5-mozc と fcitx5-frontend-qt6 のパッケージが必要です）。"_s;
}

} // namespace kotopal
