// The save-all dialog: confirms or takes the set name and saves the whole class as a class
// data set, putting the whole-class text on the clipboard.
#pragma once

#include "classsheet/core/ClassFields.h"
#include "platform/core/SetCrypto.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kotopal {

class FrmHiper;
class ProtectionFields;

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

    // "パスワードで保護する" and its boxes, below the buttons.
    ProtectionFields *protection() const { return protection_; }

private:
    void refuseName(const QString &message);

    // Protection with a passphrase, the dialog's own part.
    void buildProtection();
    void showProtectionFor(const QString &name);
    void fitToProtection();
    // What protection needs before the save: the boxes filled in, and a Yes before a protected
    // class is saved in the clear. False: not saved now.
    bool protectionReady(const QString &name);
    // Saves the class protected or in the clear, as chosen.
    Result<SavedSet> saveAsChosen(const QString &name, const ClassContent &content);
    // After the save: the key goes with the class on the sheet, and a new 回復キー is shown.
    void afterSave(const QString &name);

    FrmHiper &sheet_;
    ProtectionFields *protection_ = nullptr;
    SetKey savedKey_;
    QString newRecoveryKey_;
};

} // namespace kotopal
