// Helpers for control names.
#include "platform/Accessible.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kotopal {

QString withoutMnemonic(QString caption)
{
    static const QRegularExpression mnemonic(u"\\(&.\\)"_s);
    caption.remove(mnemonic);
    caption.remove(u'&');
    return caption;
}

} // namespace kotopal
