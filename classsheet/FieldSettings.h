// The window 記入欄の設定: the fields of the class on screen ③ (総合所見, 道徳 …), each with
// its name, its limit and a note; fields are added, renamed, ordered and removed here, or
// taken from one of the school's usual sets. Every change reaches the sheet at once.
#pragma once

#include "classsheet/core/FieldLayout.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace kotopal {

struct Services;

// What the window changes: the sheet's fields and their remarks.
class FieldHost {
public:
    virtual ~FieldHost() = default;
    virtual QList<RemarkField> fields() const = 0;
    // The 40 remarks of field `field` as the sheet holds them now.
    virtual QStringList fieldRemarks(int field) const = 0;
    // Whether the edit box holds, for a pupil of field `field`, what was typed and not yet
    // written back (shown, or waiting for the return to that field).
    virtual bool holdsDraft(int field) const
    {
        (void)field;
        return false;
    }
    // The sheet's fields become `fields`; field i takes the remarks of the sheet's field
    // origins[i], or none for -1. A field no origin names lets its remarks go.
    virtual void arrangeFields(const QList<RemarkField> &fields, const QList<int> &origins) = 0;
};

class FieldSettings : public QDialog {
    Q_OBJECT
public:
    FieldSettings(FieldHost &host, Services &services, QWidget *parent = nullptr);

    // Shows the host's fields again (after a load, say), keeping the chosen one where it
    // still is.
    void refresh();
    // Lists the fields again with what each holds now (the teacher typed on the sheet); the
    // editors stay as they are.
    void refreshList();
    // The field chosen in the list.
    int chosenField() const;
    void chooseField(int field);

    void addField();
    void renameField();
    void moveField(int step);
    void removeField();
    void applyPreset();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillList();
    void showChosen();
    void limitEdited();
    void noteEdited();
    // Applies `layout` to the host and lists it, `chosen` chosen; `showAgain` fills the
    // editors from it too.
    void apply(const FieldLayout &layout, int chosen, bool showAgain = true);
    // Asks before the entries `dropped` of the host's fields let their remarks go; true when
    // there is nothing to lose or the teacher says yes.
    bool mayDrop(const QList<int> &dropped, const QString &what);
    void tell(const QString &problem);

    FieldHost &host_;
    Services &services_;
    bool showing_ = false;  // the editors are being filled from the list
    bool applying_ = false; // the host is taking a change of this window

    QListWidget *fieldList_ = nullptr;
    QLineEdit *fieldName_ = nullptr;
    QSpinBox *maxLength_ = nullptr;
    QSpinBox *boxRows_ = nullptr;
    QSpinBox *boxColumns_ = nullptr;
    QLineEdit *note_ = nullptr;
    QPushButton *addButton_ = nullptr;
    QPushButton *renameButton_ = nullptr;
    QPushButton *upButton_ = nullptr;
    QPushButton *downButton_ = nullptr;
    QPushButton *removeButton_ = nullptr;
    QComboBox *presets_ = nullptr;
    QPushButton *presetButton_ = nullptr;
    QPushButton *closeButton_ = nullptr;
};

} // namespace kotopal
