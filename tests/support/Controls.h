// The tests reach a window's controls by their object names, which are the names the design
// gives them: "Command3", and for an element of a control array "Text4(5)". The windows keep
// their controls private; this is the one way in from a test.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QStringView>
#include <QWidget>
#include <source_location>

namespace kotopal::test {

// The child of `window` (at any depth) named `designName`, or with `index` >= 0 the element
// `designName(index)`, of class `type` or a subclass (a menu and its menu action share a
// name; the class tells them apart). Fails the running test (QTest::qFail, naming the control
// and the caller's line) and returns null when there is no such child, when there are several
// of the class, or when the name is another class's.
QObject *findControl(const QObject *window, QStringView designName, int index,
                     const QMetaObject &type, const std::source_location &where);

template <class T = QWidget>
T *control(const QObject *window, QStringView designName, int index = -1,
           const std::source_location &where = std::source_location::current())
{
    return static_cast<T *>(findControl(window, designName, index, T::staticMetaObject, where));
}

template <class T = QWidget>
T *control(const QObject &window, QStringView designName, int index = -1,
           const std::source_location &where = std::source_location::current())
{
    return control<T>(&window, designName, index, where);
}

// The elements of the control array `designName`: "designName(0)", "designName(1)", … up to
// the first index that is missing. Fails the running test when there is no element 0 or an
// element is of another class.
QList<QObject *> findControlArray(const QObject *window, QStringView designName,
                                  const QMetaObject &type, const std::source_location &where);

template <class T = QWidget>
QList<T *> controlArray(const QObject *window, QStringView designName,
                        const std::source_location &where = std::source_location::current())
{
    QList<T *> out;
    for (QObject *o : findControlArray(window, designName, T::staticMetaObject, where))
        out.append(static_cast<T *>(o));
    return out;
}

template <class T = QWidget>
QList<T *> controlArray(const QObject &window, QStringView designName,
                        const std::source_location &where = std::source_location::current())
{
    return controlArray<T>(&window, designName, where);
}

} // namespace kotopal::test
