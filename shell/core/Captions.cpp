// Caption texts.
#include "shell/core/Captions.h"

using namespace Qt::StringLiterals;

namespace kotopal {

QString captionDate(const QDate &date)
{
    return QString::number(date.year()) + u"年 "_s + QString::number(date.month()) + u"月 "_s
           + QString::number(date.day()) + u"日"_s;
}

int bounceStep(int left, int width, int innerWidth, int step)
{
    // Turning by direction rather than by flipping the sign keeps the button from
    // getting stuck outside a margin when a tick lands exactly on it.
    const int size = step < 0 ? -step : step;
    if (left < 20)
        return size;
    if (left + width > innerWidth - 20)
        return -size;
    return step;
}

} // namespace kotopal
