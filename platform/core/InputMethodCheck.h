// Whether the teacher's input method can reach the program. Qt 6 on Debian talks to ibus
// (built in) and to fcitx5 (fcitx5-frontend-qt6); uim has no Qt 6 module, and under uim a
// teacher would type raw romaji without knowing why.
#pragma once

#include <QString>
#include <QStringList>

namespace kotopal {

// True when the environment asks for uim (QT_IM_MODULE, else XMODIFIERS) and none of the
// input-context plugins Qt can load (`pluginFiles`, file names) is a uim one.
bool uimWithoutQtModule(const QString &qtImModule, const QString &xModifiers,
                        const QStringList &pluginFiles);

// The message that says so, and how to switch to fcitx5 or ibus.
QString uimNotice();

// Settings key under which the program remembers that it has said so.
inline constexpr char16_t kInputMethodNoticeSection[] = u"input";
inline constexpr char16_t kInputMethodNoticeKey[] = u"uimNoticeShown";

} // namespace kotopal
