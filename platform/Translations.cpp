// Qt's Japanese translation for the standard dialogs and context menus.
#include "platform/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace kotopal {

// Makes Japanese the default locale, then installs the translators that load from Qt's own
// translations folder; the application owns them.
void installJapaneseTranslations(QCoreApplication &app)
{
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Qt asks the last installed translator first, so qt_ja wins over qtbase_ja.
    for (const QString &name : {u"qtbase_ja"_s, u"qt_ja"_s}) {
        auto *t = new QTranslator(&app);
        if (t->load(name, dir))
            QCoreApplication::installTranslator(t);
        else
            delete t;
    }
}

} // namespace kotopal
