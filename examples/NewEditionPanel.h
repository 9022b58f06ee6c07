// The strip under the example pane that shows the remarks of a new edition of the library
// that the teacher's own category file lacks (the update kept the teacher's file and put the
// new edition beside it). Each remark can be chosen and taken in; all can be taken in at once.
#pragma once

#include "examples/core/NewEdition.h"

#include <QFrame>

class QLabel;
class QListWidget;
class QPushButton;

namespace kotopal {

class NewEditionPanel : public QFrame {
    Q_OBJECT
public:
    explicit NewEditionPanel(QWidget *parent);

    // The remarks shown, for the category file named `fileName`; hidden when there are none.
    void setRemarks(const QList<NewRemark> &remarks, const QString &fileName);
    const QList<NewRemark> &remarks() const { return remarks_; }
    // The remarks whose boxes are checked, in the list's order.
    QList<NewRemark> chosen() const;

private:
    QLabel *title = nullptr;
    QListWidget *list = nullptr;
    QPushButton *takeInChosen = nullptr; // 選んだ例文を加える
    QPushButton *takeInAll = nullptr;    // すべて加える
    QPushButton *dismiss = nullptr;      // 表示しない

public:
    static QColor markColour();

Q_SIGNALS:
    // The teacher asks for these remarks to go into the category file.
    void takeInRequested(const QList<NewRemark> &remarks);
    // The teacher does not want this edition's remarks offered any more.
    void dismissRequested();

private:
    void updateButtons();

    QList<NewRemark> remarks_;
};

} // namespace kotopal
