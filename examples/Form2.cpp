// Screen ②.
#include "examples/Form2.h"

#include "platform/Fonts.h"
#include "platform/Services.h"
#include "platform/core/Twips.h"
#include "shell/Workbench.h"
#include "shell/core/Captions.h"

using namespace Qt::StringLiterals;

namespace kotopal {

Form2::Form2(Workbench &bench) : ExampleScreen(bench, ScreenId::Form2, form2CaptionPrefix())
{
    setObjectName(u"Form2"_s);
    setBodySizeTwips(11550, 8565);
    buildMenus(u"☆ 画面 移動(&J)"_s,
               {{u"mnujump1"_s, u"画面　①　に移動"_s}, {u"mnujump3"_s, u"画面　③　に移動"_s}});

    Text4->setGeometry(twipsRect(9930, 360, 1455, 5415));
    Text3->setGeometry(twipsRect(2565, 6075, 8850, 1635));
    Command5 = makeSwitchButton(u"Command5"_s, u"画面 ① へ"_s);
    Command5->setGeometry(twipsRect(8055, 7965, 1605, 405));
    Command5->setFont(gothic(11.25));
    Command6 = makeSwitchButton(u"Command6"_s, u"画面 ③ へ"_s);
    Command6->setGeometry(twipsRect(9855, 7965, 1605, 405));
    Command6->setFont(gothic(11.25));
}

void Form2::Form_Load()
{
    fmypath();
    move(0, 0);
    bench().state().copyCounter = 0;
    setCaptionFromClock();
    Timer1.start();
}

} // namespace kotopal
