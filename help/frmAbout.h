// The About box: name, version, description, the maker's page and the system information tool.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace kotopal {

class Workbench;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(Workbench &bench);

    void cmdOK_Click();
    void cmdSysInfo_Click();
    void openMakerPage();

    // The desktop's system information tools, looked for on PATH in this order.
    static QStringList systemInformationTools();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *e) override;

private:
    QLabel *picIcon = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblDescription = nullptr;
    QLabel *lblDisclaimer0 = nullptr; // lblDisclaimer(0) of the design
    QLabel *lblDisclaimer1 = nullptr; // lblDisclaimer(1)
    QLabel *Label1 = nullptr;
    QLabel *Image1 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdSysInfo = nullptr;

    Workbench &bench_;
};

QWidget *createAboutBox(Workbench &bench);

} // namespace kotopal
