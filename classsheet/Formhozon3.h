// The save-all dialog: confirms or takes the set name and saves the whole class as a class
// data set, putting the whole-class text on the clipboard.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kotopal {

class FrmHiper;

class Formhozon3 : public QDialog {
    Q_OBJECT
public:
    explicit Formhozon3(FrmHiper &sheet);

    // Opening: place, fill the name box from the last-save pointer.
    void Form_Load();
    void Command1_Click(); // 保存
    void Command2_Click(); // やめる

private:
    QLabel *Label3 = nullptr; // 新規保存
    QLabel *Label2 = nullptr;
    QLabel *Label4_0 = nullptr; // 上書き保存, Label4(0)
    QLabel *Label1 = nullptr;
    QLabel *Label4_1 = nullptr; // ファイル名入力欄, Label4(1)
    QLineEdit *Text3 = nullptr; // the set name
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QLineEdit *Text1 = nullptr; // the save folder, never shown

private:
    void refuseName(const QString &message);

    FrmHiper &sheet_;
};

} // namespace kotopal
