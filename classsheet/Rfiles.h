// The load dialog: lists the marker files of the saved class data sets and loads the one
// chosen into the class screen.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace kotopal {

class FrmHiper;

class Rfiles : public QDialog {
    Q_OBJECT
public:
    explicit Rfiles(FrmHiper &sheet);

    // Opening: list the marker files of the application folder and place the dialog.
    void Form_Load();
    void File1_Click(int row); // choose a set
    // Chooses the set of the listed marker file `fileName` as a click on it does and puts
    // the focus on ＯＫ. False when the list has no such file.
    bool chooseMarkerFile(const QString &fileName);
    void Command1_Click(); // ＯＫ: load
    void Command2_Click(); // 戻る

private:
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QListWidget *File1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label1 = nullptr; // the chosen set
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QLabel *Label6 = nullptr; // set name read from the chosen marker file, never shown
    QLabel *Label7 = nullptr; // value written into the last-save pointer, never shown

private:
    // Protected classes: a lock and "（保護）" on their items, and the load through the question
    // for the passphrase (the dialog's own part).
    void markProtectedSets();
    void openProtected(const QString &name, const QString &pointer);

    FrmHiper &sheet_;
};

} // namespace kotopal
