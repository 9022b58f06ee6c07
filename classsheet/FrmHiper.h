// Screen ③, the class screen: the sheet of one class of up to 40 pupils.
#pragma once

#include "shell/WorkScreen.h"

#include <QAction>
#include <QPushButton>

namespace kotopal {

class FrmHiper : public WorkScreen {
    Q_OBJECT
public:
    explicit FrmHiper(Workbench &bench);
    void Form_Load() override;
    // "Kotopal　画面 ③  " and today's date.
    void setDateCaption();

    QPushButton *Command2 = nullptr; // 画面①へ
    QPushButton *Command5 = nullptr; // 画面②へ

    QMenu *mnuFILE = nullptr;
    QAction *mnuKESU = nullptr;
    QAction *mnuYomikomi = nullptr;
    QAction *mnuKESU2 = nullptr;
    QAction *mnuMEIBO = nullptr;
    QAction *mnuloadAll = nullptr; // "全員分所見を開く(&A)", mnuload of the design
};

} // namespace kotopal
