// "児童の所見一覧": the selected pupil's remarks of every field of the class side by side, each
// with its count against its field's limit, and the same pupil's remarks of the previous
// term's class when one is named. It follows screen ③: the pupil chosen there, the field
// switched to, every edit of a box. A double-click (or Enter) on a field of this term goes
// to that field on screen ③ with the pupil selected.
#pragma once

#include "classsheet/core/PupilRemarks.h"
#include "platform/Services.h"

#include <QLabel>
#include <QPointer>
#include <QTableWidget>
#include <QWidget>

#include <functional>
#include <optional>

namespace kotopal {

class FrmHiper;

class PupilRemarksPane : public QWidget {
    Q_OBJECT
public:
    // `previousTermSet` names the class data set of the previous term (empty: none); it is
    // asked each time the pane is shown.
    PupilRemarksPane(FrmHiper &sheet, Services &services,
                     std::function<QString()> previousTermSet = {});

    // The pupil shown (0..39).
    int pupil() const { return pupil_; }
    // What the table shows: this term's fields, then the previous term's.
    QList<PupilRemarkLine> currentLines() const { return current_; }
    QList<PupilRemarkLine> previousLines() const { return previous_; }
    // The table row of this term's field `field`, or of the previous term's; -1 when none.
    int tableRowOfField(int field) const;
    int tableRowOfPreviousField(int field) const;
    // Goes to what table row `row` shows: a field of this term is made screen ③'s current
    // field with the pupil selected in it (caret at the end of its remark). False for a row
    // that is no field of this term.
    bool openRow(int row);

    // Reads the sheet again (and the previous term's class when `rereadPrevious` or when
    // another set is named).
    void refresh(bool rereadPrevious = false);

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillTable();
    void addLine(const PupilRemarkLine &line, bool current);
    // The set named as the previous term's, unless it is the class on the sheet.
    QString previousTermName() const;
    void readPreviousTerm(const QString &name);

    FrmHiper &sheet_;
    Services &services_;
    std::function<QString()> previousTermSet_;
    int pupil_ = 0;
    QList<PupilRemarkLine> current_;
    QList<PupilRemarkLine> previous_;
    QString previousName_; // the set last read as the previous term's
    std::optional<PreviousTermClass> previousClass_;
    QString previousNote_;       // why the previous term shows nothing, or empty
    bool previousKeyed_ = false; // the previous term's key was there when it was read
    bool openedBySheet_ = false; // shown with screen ③, hidden when it is

    QLabel *pupilLabel_ = nullptr;
    QTableWidget *table_ = nullptr;
    QLabel *noteLabel_ = nullptr;
};

// Opens the pane from screen ③'s menu item (once made, the same pane is shown again).
void attachPupilRemarksPane(FrmHiper &sheet, Services &services,
                            std::function<QString()> previousTermSet);
// The pane of `sheet`, once opened; null before.
PupilRemarksPane *pupilRemarksPane(const FrmHiper &sheet);

} // namespace kotopal
