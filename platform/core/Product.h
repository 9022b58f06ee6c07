// The program's name, version and the maker's web page, kept in one place.
#pragma once

#include <QString>

namespace kotopal {

inline constexpr char16_t kApplicationTitle[] = u"Kotopal";
inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 8;
inline constexpr int kVersionRevision = 5;
inline constexpr char16_t kMakerWebPage[] = u"https://kotopal.example.jp/";

inline QString applicationTitle()
{
    return QString::fromUtf16(kApplicationTitle);
}
inline QString makerWebPage()
{
    return QString::fromUtf16(kMakerWebPage);
}

} // namespace kotopal
