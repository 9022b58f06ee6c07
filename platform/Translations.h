// Loads Qt's own Japanese translation so that standard dialogs speak Japanese.
#pragma once

class QCoreApplication;

namespace kotopal {
void installJapaneseTranslations(QCoreApplication &app);
}
