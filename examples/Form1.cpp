// Screen ①.
#include "examples/Form1.h"

#include "examples/GradientBackdrop.h"
#include "examples/core/ExampleTexts.h"
#include "examples/core/Gradient.h"
#include "platform/Accessible.h"
#include "platform/Contrast.h"
#include "platform/Fonts.h"
#include "platform/Services.h"
#include "platform/core/Twips.h"
#include "shell/Workbench.h"
#include "shell/core/Captions.h"

#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {
// One colour per subject; its viewpoint cards take a paler shade of it.
const QList<QColor> &subjectColours()
{
    static const QList<QColor> c{
        QColor(226, 92, 92),   // 国語
        QColor(76, 160, 88),   // 社会
        QColor(66, 126, 214),  // 算数
        QColor(40, 160, 156),  // 理科
        QColor(150, 186, 56),  // 生活科
        QColor(222, 108, 172), // 音楽
        QColor(236, 136, 46),  // 図工
        QColor(156, 110, 206), // 家庭科
        QColor(56, 172, 222),  // 体育
        QColor(196, 152, 58),  // 行動
    };
    return c;
}
} // namespace

Form1::Form1(Workbench &bench)
    : ExampleForm(bench, ScreenId::Form1, form1CaptionPrefix(), subjectLibrary(),
                  rgbValue(128, 128, 255), rgbValue(192, 255, 255))
{
    setObjectName(u"Form1"_s);
    setBodySizeTwips(11550, 8565);
    buildMenus(u"★ 画面 移動(&J)"_s, {{SwitchControl::mnujump2, u"画面　②　に移動"_s},
                                      {SwitchControl::mnujump3, u"画面　③　に移動"_s}});
    addExtraCategoryMenu();
    backdrop->setGeometry(body()->rect());

    const QColor navy(0, 0, 128);
    makeTitle(0, u"① 教科など"_s, 120, 30, navy);
    makeTitle(1, u"② 観点など"_s, 1305, 30, navy);
    makeTitle(2, u"③　所　見　例　文"_s, 2655, 45, navy);
    makeTitle(5, u"④　選　択　所 見 文（ ここは文章を修正可能 )"_s, 2580, 5880, navy);
    makeTitle(4, u"所見ストック"_s, 9945, 90, navy);
    makeTitle(3, u"簡易ナビ"_s, 885, 6360, navy);

    const QList<int> groupTops{210, 840, 1470, 2100, 2730, 3330, 3960, 4560, 5190, 5820};
    QList<QRect> groupRects;
    for (int i = 0; i < 10; ++i)
        groupRects.append(twipsRect(120, groupTops[i], i == 9 ? 1035 : 1005, 465));
    makeGroupButtons(groupRects, subjectColours());
    makeItemButtons(1320, 1095, {240, 870, 1470, 2100, 2730, 3330, 3960, 4590, 5220, 5850},
                    {465, 465, 435, 465, 435, 465, 465, 435, 465, 405});

    fillPictureSets(subjectColours());

    CommonLayout layout;
    layout.pane = {2565, 315, 8850, 5550};
    layout.paneText = Qt::black;
    layout.stock = {9930, 345, 1455, 5475};
    layout.stockText = readableOn(QColor(255, 0, 0), {Text4->palette().color(QPalette::Base)});
    layout.stockFont = pGothic(9);
    layout.selectedRemark = {2550, 6090, 8865, 1635};
    layout.hint = {150, 6540, 2265, 1170};
    layout.hintFont = gothic(9);
    layout.teaser = {3870, 8010}; // the text comes at each load
    layout.save = {7965, 0, 1770, 330};
    layout.largerText = {6510, 0, 1335, 330};
    layout.saveFont = pGothic(9);
    layout.stockButtonFont = pGothic(9);
    layout.saveAndCopy = {9600, 6120, 1620, 465};
    layout.saveAndCopyShown = false;
    layout.deleteCurrent = {9960, 6390, 1425, 375};
    layout.deleteAll = {9960, 6870, 1425, 375};
    layout.copy = {9840, 7320, 1425, 375};
    layout.switchCaption = u"画面 ② へ"_s;
    layout.switchButton = {8010, 7920, 1695, 405};
    layout.classButton = {9855, 7920, 1605, 405};
    buildCommonControls(layout);

    arrangeOverlaps();

    // The screen's own child, named as the design names it; the stock tools are handed it and
    // give it its tick.
    Timer2.setParent(this);
    Timer2.setObjectName(u"Timer2"_s);
    Timer2.setInterval(15000);
    // Fifteen seconds the user can count: a restarted period is restarted to the millisecond.
    Timer2.setTimerType(Qt::PreciseTimer);
}

const PictureSet *Form1::pictureSet(int n) const
{
    switch (n) {
    case 3: return &Image3;
    case 4: return &Image4;
    case 5: return &Image5;
    case 6: return &Image6;
    case 7: return &Image7;
    case 8: return &Image8;
    case 9: return &Image9;
    case 10: return &Image10;
    case 11: return &Image11;
    case 12: return &Image12;
    default: return nullptr;
    }
}

void Form1::Form_Load()
{
    setCaptionFromClock();
    fmypath();
    move(0, 0);
    applyTextSize();
    bench().state().copyCounter = 0;
    Command3->setEnabled(false);
    Command2->setEnabled(false);
    createTipsAndHook({Text1, Text3, Text4});
    for (PictureButton *b : Image2)
        b->setEnabled(false);

    // Seeded from the clock, so that every start may show another line.
    QRandomGenerator random(quint32(services().clock.now().toMSecsSinceEpoch() & 0xFFFFFFFF));
    const QString teaser = exampletext::teaser(exampletext::teaserNumber(random.generateDouble()));
    Label4->setText(teaser);
    Label4->setAccessibleName(teaser);
    Label4->adjustSize();

    // The first subject has the focus when the screen first shows: Tab walks the screen in
    // reading order from its top, and a remark carried over by a switch keeps its caret at
    // the start until the user works in the box.
    Image1[0]->setFocus();
    Timer1.start();
}

void Form1::Image1_Click(int s)
{
    groupBase = 0;
    itemNumber = 0;
    // A click while tips rotate starts the period again, so the new subject's first tip
    // gets its full fifteen seconds.
    Timer2.start();
    bench().state().hintStep = 0;
    bench().state().hintTopic = s;
    groupBase = qint16(10 * s + 10);
    clearButtonBorders();
    clearItemButtons();
    fillItemButtons(s);
    Image1[s]->setBorder(true);
    Label2->setText(exampletext::groupChosenHint(ScreenId::Form1));
    Text1->setText(QString());
    setTextColour(Label2, readableOn(QColor(255, 128, 0), {QColor(250, 250, 209)}));
}

} // namespace kotopal
