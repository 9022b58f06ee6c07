// The tests reach a window's controls by their object names, which are the names the design
// gives them: "Command3", and for an element of a control array "Text4(5)". The windows keep
// their controls private; this is the one way in from a test.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QStringView>
#include <source_location>

namespace kotopal::test {

// The child of `window` (at any depth) named `designName`, or with `index` >= 0 the element
// `designName(index)`, of class `type` or a subclass. Fails the running test (QTest::qFail,
// naming the control and the caller's line) and returns null when there is no such child,
// when there are several, or when it is of another class.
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

} // namespace kotopal::test
