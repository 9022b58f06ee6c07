// "書き出し": the class table out to an Excel workbook, a CSV or a tab-separated file for a
// spreadsheet or the school's system, in the columns, rows and line breaks the teacher
// chooses; and the same table put on the clipboard for a paste into a spreadsheet.
#pragma once

#include "classsheet/core/ClassDataSet.h"
#include "platform/Services.h"
#include "sheetio/core/ExportChoices.h"

#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>

namespace kotopal {

class ExportDialog : public QDialog {
    Q_OBJECT
public:
    // `sheet` is the class sheet at the moment the dialog opens (it is modal); `setName` is
    // the set loaded on the sheet, empty when none.
    ExportDialog(Services &services, SheetContent sheet, QString setName,
                 QWidget *parent = nullptr);

    // The choices as the widgets show them.
    ExportChoices choices() const;
    void showChoices(const ExportChoices &choices);

    // 書き出す: checks, asks, writes. The dialog closes only when the file was written.
    void exportClicked();
    void moveColumn(int by);

    // The file the last successful export wrote.
    QString writtenPath() const { return writtenPath_; }

    QComboBox *formatBox = nullptr;    // 形式
    QComboBox *encodingBox = nullptr;  // 文字コード
    QListWidget *columnList = nullptr; // 列, checkable, in the order written
    QPushButton *upButton = nullptr;
    QPushButton *downButton = nullptr;
    QComboBox *rowsBox = nullptr;        // 行
    QComboBox *lineBreakBox = nullptr;   // 所見の改行
    QPushButton *exportButton = nullptr; // 書き出す
    QPushButton *cancelButton = nullptr; // やめる

private:
    void updateEnabled();
    QString suggestedPath(const ExportChoices &c) const;

    Services &services_;
    SheetContent sheet_;
    QString setName_;
    QString writtenPath_;
    QString folder_; // of the last export, kept with the choices
};

// "表計算ソフト用にコピー": the table, in the columns, rows and line breaks of the last export,
// on the clipboard as tab-separated text and as an HTML table; a message says what was done.
void copyTableForSpreadsheet(Services &services, const SheetContent &sheet, QWidget *parent);

} // namespace kotopal
