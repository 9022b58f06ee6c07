// "書き出し": the class table out to an Excel workbook, a CSV or a tab-separated file for a
// spreadsheet or the school's system, in the columns, rows and line breaks the teacher
// chooses — one row a pupil, a column for each field of the class (and its 文字数 where
// chosen); and the same table put on the clipboard for a paste into a spreadsheet.
#pragma once

#include "classsheet/core/ClassDataSet.h"
#include "classsheet/core/ClassFields.h"
#include "platform/Services.h"
#include "sheetio/core/ExportChoices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QThread>

namespace kotopal {

class ExportDialog : public QDialog {
    Q_OBJECT
public:
    // `content` is the class at the moment the dialog opens (it is modal), every field;
    // `className` names the class on the sheet, empty when none.
    ExportDialog(Services &services, ClassContent content, QString className,
                 QWidget *parent = nullptr);
    // A class of one field.
    ExportDialog(Services &services, const SheetContent &sheet, QString setName,
                 QWidget *parent = nullptr);
    // Waits for a file being written: it is never left half done.
    ~ExportDialog() override;

    // The choices as the widgets show them.
    ExportChoices choices() const;
    void showChoices(const ExportChoices &choices);

    // 書き出す: checks, asks, and starts writing. The file is made and replaced on a thread of
    // its own while the dialog answers (and cannot be closed); the dialog closes only when
    // the file was written.
    void exportClicked();
    // Whether a file is being written.
    bool isWriting() const { return writer_ != nullptr; }
    void moveColumn(int by);

    // The class on the sheet is protected with a passphrase: the dialog says that the file it
    // writes is not (clearNote).
    void sayWritesInTheClear(bool protectedClass);

    // The file the last successful export wrote.
    QString writtenPath() const { return writtenPath_; }

private:
    QComboBox *formatBox = nullptr;    // 形式
    QComboBox *encodingBox = nullptr;  // 文字コード
    QListWidget *columnList = nullptr; // 列, checkable, in the order written
    QPushButton *upButton = nullptr;
    QPushButton *downButton = nullptr;
    QComboBox *rowsBox = nullptr;        // 行
    QComboBox *lineBreakBox = nullptr;   // 所見の改行
    QCheckBox *formulaBox = nullptr;     // 数式: CSV and TSV cells neutralised
    QLabel *formulaNote = nullptr;       // what that does
    QPushButton *exportButton = nullptr; // 書き出す
    QPushButton *cancelButton = nullptr; // やめる
    QLabel *noteLabel = nullptr;
    QLabel *clearNote = nullptr; // shown for a protected class

public:
    void reject() override;

private:
    void updateEnabled();
    void setWriting(bool writing);
    void writeFinished(const QString &path, qsizetype pupils, ExportChoices c,
                       const Result<> &written);
    QString suggestedPath(const ExportChoices &c) const;

    Services &services_;
    ClassContent content_;
    QStringList fieldNames_; // of a class of several fields; empty for one
    QString className_;
    QString writtenPath_;
    QString folder_;           // of the last export, kept with the choices
    ExportChoices kept_;       // as the settings had them when the dialog opened
    bool rowsTouched_ = false; // the teacher chose the rows in this dialog
    QThread *writer_ = nullptr;
};

// "表計算ソフト用にコピー": the table, in the columns, rows and line breaks of the last export,
// on the clipboard as tab-separated text and as an HTML table; a message says what was done.
void copyTableForSpreadsheet(Services &services, const ClassContent &content, QWidget *parent);
void copyTableForSpreadsheet(Services &services, const SheetContent &sheet, QWidget *parent);

// The class of one field that `sheet` is.
ClassContent oneFieldClass(const SheetContent &sheet);
// The names of the fields of a class of several, for the table's titles and the kept
// choices; empty for a class of one field.
QStringList exportFieldNames(const ClassContent &content);

} // namespace kotopal
