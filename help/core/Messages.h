// What the usage windows and the About box say beyond their fixed captions: the names a
// screen reader speaks for controls without a caption of their own, and the maker's notice.
// Kept here so that the wording can be read and changed without reading the windows' code.
#pragma once

#include <QString>

namespace kotopal::messages::help {

// Usage windows (Frmsetu, Frmsetu2, Frmsetu3) -------------------------------------------

// Spoken name of screen ③'s heading box.
QString usageHeadingName();
// Spoken name of the picture that opens the maker's web page (also the About box's).
QString makerPageLinkName();

// About box (frmAbout) ---------------------------------------------------------------------

// Spoken name of the program's icon.
QString aboutIconName();
// Spoken name of the system information button.
QString systemInformationName();
// The notice of the maker's rights and how to reach the maker.
QString makerNotice();

} // namespace kotopal::messages::help
