// Caption texts and the start window's bounce, kept apart from the windows.
#pragma once

#include <QDate>
#include <QString>

namespace kotopal {

// "2009年 3月 5日": four-digit year, month and day without leading zeros.
QString captionDate(const QDate &date);

inline const QString &form1CaptionPrefix()
{
    static const QString p = QStringLiteral("  Kotopal\u3000画面 ① (所見作成支援）    ");
    return p;
}
inline const QString &form2CaptionPrefix()
{
    static const QString p = QStringLiteral("  Kotopal\u3000画面 ② \u3000(所見作成支援）    ");
    return p;
}

// One tick of the OK button's bounce, in twips: returns the new step; the button then
// moves by it. The button travels between the window's two margins of 20 twips.
int bounceStep(int left, int width, int innerWidth, int step);

} // namespace kotopal
