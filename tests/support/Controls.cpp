#include "tests/support/Controls.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace kotopal::test {

namespace {

void fail(const QString &message, const std::source_location &where)
{
    QTest::qFail(qPrintable(message), where.file_name(), int(where.line()));
}

} // namespace

QObject *findControl(const QObject *window, QStringView designName, int index,
                     const QMetaObject &type, const std::source_location &where)
{
    const QString name = index < 0 ? designName.toString() : u"%1(%2)"_s.arg(designName).arg(index);
    if (!window) {
        fail(u"control %1: no window to look in"_s.arg(name), where);
        return nullptr;
    }
    const QString windowName = window->objectName().isEmpty()
                                   ? QString::fromLatin1(window->metaObject()->className())
                                   : window->objectName();
    const QList<QObject *> named = window->findChildren<QObject *>(name);
    if (named.isEmpty()) {
        fail(u"%1 has no control %2"_s.arg(windowName, name), where);
        return nullptr;
    }
    if (named.size() > 1) {
        fail(u"%1 has %2 controls named %3"_s.arg(windowName).arg(named.size()).arg(name), where);
        return nullptr;
    }
    QObject *found = named.first();
    if (!found->metaObject()->inherits(&type)) {
        fail(u"%1's control %2 is a %3, not a %4"_s.arg(
                 windowName, name, QString::fromLatin1(found->metaObject()->className()),
                 QString::fromLatin1(type.className())),
             where);
        return nullptr;
    }
    return found;
}

} // namespace kotopal::test
