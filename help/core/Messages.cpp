// What the usage windows and the About box say beyond their fixed captions.
#include "help/core/Messages.h"

using namespace Qt::StringLiterals;

namespace kotopal::messages::help {

// Usage windows ------------------------------------------------------------------------------

QString usageHeadingName()
{
    return u"使い方の見出し"_s;
}

QString makerPageLinkName()
{
    return u"Kotopalのページへ"_s;
}

// About box ----------------------------------------------------------------------------------

QString aboutIconName()
{
    return u"Kotopalのアイコン"_s;
}

QString systemInformationName()
{
    return u"システム情報"_s;
}

QString makerNotice()
{
    return u"このソフトウェアの著作権は作者に帰属します。ご意見・ご連絡は下記のサイトからお寄せください。"_s;
}

} // namespace kotopal::messages::help
