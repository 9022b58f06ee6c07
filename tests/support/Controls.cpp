/*
 * Finds a window's children by object name and reports a miss as a failure of the running test at
 * the caller's line. findControlArray calls findControl for index 0, 1, 2 and so on until a name
 * is missing. A failure is recorded but does not leave the test function, so the caller goes on
 * with null or an empty list.
 */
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
    // Index -1 gives "Command3" as it is, index 5 gives "Text4(5)".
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
    // A menu and the action that opens it carry the same name: the class asked for decides.
    QList<QObject *> ofType;
    for (QObject *o : named) {
        if (o->metaObject()->inherits(&type))
            ofType.append(o);
    }
    if (ofType.isEmpty()) {
        fail(u"%1's control %2 is a %3, not a %4"_s.arg(
                 windowName, name, QString::fromLatin1(named.first()->metaObject()->className()),
                 QString::fromLatin1(type.className())),
             where);
        return nullptr;
    }
    if (ofType.size() > 1) {
        fail(u"%1 has %2 controls named %3"_s.arg(windowName).arg(ofType.size()).arg(name), where);
        return nullptr;
    }
    return ofType.first();
}

QList<QObject *> findControlArray(const QObject *window, QStringView designName,
                                  const QMetaObject &type, const std::source_location &where)
{
    QList<QObject *> out;
    if (!window) {
        // Called only for its failure message; the null it returns is not needed.
        findControl(window, designName, 0, type, where);
        return out;
    }
    for (int i = 0;; ++i) {
        const QString name = u"%1(%2)"_s.arg(designName).arg(i);
        // Index 0 skips this test, so a missing array reaches findControl and fails. A later gap
        // just ends the list: with 0, 1 and 3 present, two elements come back.
        if (i > 0 && !window->findChild<QObject *>(name))
            break;
        QObject *o = findControl(window, designName, i, type, where);
        if (!o)
            return {};
        out.append(o);
    }
    return out;
}

} // namespace kotopal::test
