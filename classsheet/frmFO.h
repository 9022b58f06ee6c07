// The roster import dialog: a small picker for text files whose first 40 lines become the
// class roster. It is hidden, not closed, so it keeps its folder, pattern and name.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace kotopal {

class FrmHiper;

class frmFO : public QDialog {
    Q_OBJECT
public:
    explicit frmFO(FrmHiper &sheet);

    // The first showing's preparation: patterns, the folder list in the current folder.
    void Form_Load();

    void cboFileType_Click();
    void dirF_Change(const QString &path); // the folder list moves to `path`
    void drvF_Change(int index);
    void filF_Click(int row);
    void filF_DblClick(int row);
    void cmdOK_Click();
    void cmdCancel_Click();

    // The folder the lists show, the pattern of the file list.
    QString folder() const { return folder_; }
    QString pattern() const { return pattern_; }
    void setPattern(const QString &pattern);
    // Drives of this system: the file system roots and the mounted volumes.
    static QStringList driveRoots();

private:
    QLabel *Label1 = nullptr;
    QLineEdit *txtFileName = nullptr;
    QListWidget *filF = nullptr;
    QLabel *Label3 = nullptr;
    QComboBox *cboFileType = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *lblDirName = nullptr;
    QListWidget *dirF = nullptr;
    QLabel *Label4 = nullptr;
    QComboBox *drvF = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Image1 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillFolderList();
    void fillFileList();
    void selectDriveOf(const QString &path);
    void focusName();

    FrmHiper &sheet_;
    QString folder_;
    QString pattern_;
    bool prepared_ = false;
};

} // namespace kotopal
