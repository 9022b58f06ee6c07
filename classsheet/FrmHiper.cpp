// Screen ③.
#include "classsheet/FrmHiper.h"

#include "platform/Fonts.h"
#include "platform/Services.h"
#include "platform/core/Twips.h"
#include "shell/Workbench.h"
#include "shell/core/Captions.h"

#include <QMenuBar>

using namespace Qt::StringLiterals;

namespace kotopal {

FrmHiper::FrmHiper(Workbench &bench) : WorkScreen(bench, ScreenId::FrmHiper)
{
    setObjectName(u"FrmHiper"_s);
    setBodySizeTwips(14745, 9885);
    setStyleSheet(u"QMainWindow#FrmHiper > QWidget#body { background: white; }"_s);

    mnuFILE = menuBar()->addMenu(u"ファイル(&F)"_s);
    mnuFILE->setObjectName(u"mnuFILE"_s);
    auto fileItem = [this](const QString &name, const QString &caption) {
        QAction *a = mnuFILE->addAction(caption);
        a->setObjectName(name);
        return a;
    };
    mnuKESU = fileItem(u"mnuKESU"_s, u"新規作成(&N)"_s);
    mnuYomikomi = fileItem(u"mnuYomikomi"_s, u"作成データの読み込み(&Y)"_s);
    mnuKESU2 = fileItem(u"mnuKESU2"_s, u"名簿以外の表示データを消す(&K)"_s);
    mnuMEIBO = fileItem(u"mnuMEIBO"_s, u"名簿ファイルを開く(&i)"_s);
    QAction *exit = fileItem(u"mnuEXIT"_s, u"終了(&X)"_s);
    connect(exit, &QAction::triggered, this, [this] { this->bench().exitCommand(ScreenId::FrmHiper); });

    addHiddenEditMenu();
    addSwitchMenu(u"★ 画面 移動(&J)"_s,
                  {{u"mnujump1"_s, u"画面　①　に移動"_s}, {u"mnujump2"_s, u"画面　②　に移動"_s}});
    mnuloadAll = addCommandMenu(u"mnuload"_s, u"全員分所見を開く(&A)"_s);
    connect(mnuloadAll, &QAction::triggered, this, [this] { this->bench().openClassRemarkPicker(); });
    addMinimiseMenu();
    addUsageMenu();
    addAboutMenu(u"バージョン情報(&V)"_s);
    addExitMenu(u"mnuEXIT2"_s);

    Text3->setGeometry(twipsRect(2895, 8100, 8835, 1485));
    Command2 = makeSwitchButton(u"Command2"_s, u"画面①へ"_s);
    Command2->setGeometry(twipsRect(11880, 9135, 1215, 405));
    Command5 = makeSwitchButton(u"Command5"_s, u"画面②へ"_s);
    Command5->setGeometry(twipsRect(13140, 9135, 1215, 405));
    for (QPushButton *b : {Command2, Command5})
        b->setFont(gothic(9.75));
}

void FrmHiper::setDateCaption()
{
    setWindowTitle(u"Kotopal　画面 ③  "_s + captionDate(services().clock.today()));
}

void FrmHiper::Form_Load()
{
    setDateCaption();
    fmypath();
    move(0, 0);
    bench().state().copyCounter = 0;
}

} // namespace kotopal
