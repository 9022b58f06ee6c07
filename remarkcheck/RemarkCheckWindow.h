// The window "所見チェック": the findings of the whole class sheet, a filter, the count of
// each severity, "結果をコピー", and the check's settings. It shows what it is given and
// says what the teacher chose; the owner of the sheet does the selecting.
#pragma once

#include "remarkcheck/core/RemarkChecker.h"

#include <QHash>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace kotopal {

class Clipboard;

class RemarkCheckWindow : public QWidget {
    Q_OBJECT
public:
    RemarkCheckWindow(Clipboard &clipboard, QWidget *parent = nullptr);

    // The findings, the roster names and the class's field names (記入欄) they are about;
    // the chosen row stays chosen when it is still there.
    void showFindings(const QList<Finding> &findings, const QStringList &names,
                      const QStringList &fieldNames = {});
    const QList<Finding> &findings() const { return findings_; }

    void setSettings(const CheckSettings &settings);
    // The sets 前の学期 offers besides なし.
    void setPreviousTermChoices(const QStringList &sets);
    CheckSettings settings() const;
    // A line under the settings, e.g. when they could not be kept.
    void setNote(const QString &note);

    // What a double-click or Enter on the list's `visibleRow`-th shown row does.
    void activateRow(int visibleRow);
    int shownRowCount() const;
    // The finding shown in the list's `visibleRow`-th row.
    const Finding *shownFinding(int visibleRow) const;

private:
    QLabel *summary = nullptr;
    QComboBox *filter = nullptr; // すべて / エラーと注意
    QTreeWidget *list = nullptr;
    QPushButton *copyButton = nullptr;
    QSpinBox *maxLength = nullptr;
    QSpinBox *minLength = nullptr;
    QSpinBox *boxColumns = nullptr;
    QSpinBox *boxRows = nullptr;
    QComboBox *halfWidth = nullptr;  // 0.5文字 / 1文字
    QComboBox *lineBreak = nullptr;  // 0文字 / 1文字 / 2文字
    QComboBox *characters = nullptr; // the three targets
    QSpinBox *sharedPupils = nullptr;
    QComboBox *previousTerm = nullptr; // なし, then the class data sets
    QLabel *note = nullptr;

Q_SIGNALS:
    // The teacher chose a place to look at (the next one of the finding on each repeat).
    void placeChosen(const kotopal::FindingPlace &place);
    void settingsEdited(const kotopal::CheckSettings &settings);

private:
    void refill();
    void applyFilter();
    void itemActivated(QTreeWidgetItem *item);
    void copyFindings();
    void choosePreviousTerm();

    Clipboard &clipboard_;
    QList<Finding> findings_;
    QStringList names_;
    QStringList fieldNames_;
    QStringList previousTermChoices_;
    QHash<int, int> nextPlace_; // finding index -> the place the next activation selects
    bool settingUp_ = false;
    QString previousTermSet_;
};

} // namespace kotopal
