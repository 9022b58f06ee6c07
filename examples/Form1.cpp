// Screen ①.
#include "examples/Form1.h"

#include "platform/Fonts.h"
#include "platform/Services.h"
#include "platform/core/Twips.h"
#include "shell/Workbench.h"
#include "shell/core/Captions.h"

using namespace Qt::StringLiterals;

namespace kotopal {

Form1::Form1(Workbench &bench) : ExampleScreen(bench, ScreenId::Form1, form1CaptionPrefix())
{
    setObjectName(u"Form1"_s);
    setBodySizeTwips(11550, 8565);
    buildMenus(u"★ 画面 移動(&J)"_s,
               {{u"mnujump2"_s, u"画面　②　に移動"_s}, {u"mnujump3"_s, u"画面　③　に移動"_s}});

    Text4->setGeometry(twipsRect(9930, 345, 1455, 5475));
    Text3->setGeometry(twipsRect(2550, 6090, 8865, 1635));
    Command5 = makeSwitchButton(u"Command5"_s, u"画面 ② へ"_s);
    Command5->setGeometry(twipsRect(8010, 7920, 1695, 405));
    Command5->setFont(gothic(11.25));
    Command6 = makeSwitchButton(u"Command6"_s, u"画面 ③ へ"_s);
    Command6->setGeometry(twipsRect(9855, 7920, 1605, 405));
    Command6->setFont(gothic(11.25));
}

void Form1::Form_Load()
{
    setCaptionFromClock();
    fmypath();
    move(0, 0);
    bench().state().copyCounter = 0;
    Timer1.start();
}

} // namespace kotopal
