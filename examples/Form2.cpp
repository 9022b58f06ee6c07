// Screen ②.
#include "examples/Form2.h"

#include "examples/GradientBackdrop.h"
#include "examples/core/ExampleTexts.h"
#include "examples/core/Gradient.h"
#include "examples/core/Messages.h"
#include "platform/Accessible.h"
#include "platform/Contrast.h"
#include "platform/Fonts.h"
#include "platform/Services.h"
#include "platform/core/TextFile.h"
#include "platform/core/Twips.h"
#include "shell/Workbench.h"
#include "shell/core/Captions.h"

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {
// Builds and runs the example screen whose group buttons are three grade bands and the save boxes.
// The constructor sets out titles, buttons, the guide text and the common controls in twips;
// Form_Load then puts the screen in its starting state. After that a group click reaches
// Image1_Click, which records the group, refills the item buttons and swaps the guide for the hint
// or back. The group index 0 to 3 ties these together: it orders the colours and the button
// rectangles and tells the click handler which group is the save boxes.
const QList<QColor> &bandColours()
{
    static const QList<QColor> c{
        QColor(84, 176, 84),   // 低学年
        QColor(70, 136, 222),  // 中学年
        QColor(150, 104, 214), // 高学年
        QColor(222, 158, 44),  // 所見の保存箱
    };
    return c;
}
// The titles are built in this blue; kNavy is for the guide text and for the titles that
// afterComposing recolours.
const QColor kTitleBlue(0, 0, 192);
const QColor kNavy(0, 0, 128);
} // namespace

Form2::Form2(Workbench &bench)
    : ExampleForm(bench, ScreenId::Form2, form2CaptionPrefix(), gradeLibrary(),
                  rgbValue(255, 192, 128), rgbValue(255, 192, 255))
{
    setObjectName(u"Form2"_s);
    setBodySizeTwips(11550, 8565);
    buildMenus(u"☆ 画面 移動(&J)"_s, {{SwitchControl::mnujump1, u"画面　①　に移動"_s},
                                      {SwitchControl::mnujump3, u"画面　③　に移動"_s}});
    addExtraCategoryMenu();
    // The rectangle is read once, so the body must have its size before this line.
    backdrop->setGeometry(body()->rect());
    // The window's own font, which the controls use unless they name another.
    const QFont windowFont = gothic(9);
    body()->setFont(windowFont);

    makeTitle(0, u"① 学年"_s, 270, 30, kTitleBlue);
    makeTitle(1, u"② 項目など"_s, 1290, 30, kTitleBlue);
    makeTitle(2, u"③　所　見　例　文"_s, 2580, 30, kTitleBlue);
    makeTitle(5, u"④　選　択　所 見 文（　ここは文章を修正可能　）"_s, 2580, 5895, kTitleBlue);
    makeTitle(3, u"簡易ナビ"_s, 885, 6360, kTitleBlue);

    // The save-box button is slightly wider than the bands: it runs from 90 to 1140 twips, the
    // others from 120 to 1125.
    const QList<int> lefts{120, 120, 120, 90};
    const QList<int> tops{240, 870, 1500, 2115};
    QList<QRect> groupRects;
    for (int i = 0; i < 4; ++i)
        groupRects.append(twipsRect(lefts[i], tops[i], i == 3 ? 1050 : 1005, 465));
    makeGroupButtons(groupRects, bandColours());
    makeItemButtons(1305, 1095, {240, 870, 1500, 2100, 2730, 3315, 3960, 4575, 5220, 5850},
                    {435, 465, 435, 465, 465, 465, 465, 435, 450, 405});
    fillPictureSets(bandColours());

    Text5 = named(new TextBox(body()), u"Text5"_s, messages::examples::saveBoxGuideName());
    // Fits between the last group button, which ends at 2115 + 465 = 2580, and the title at 6360:
    // the guide runs from 2700 to 2700 + 3525 = 6225.
    Text5->setGeometry(twipsRect(135, 2700, 1005, 3525));
    Text5->setReadOnly(true);
    Text5->setFont(windowFont);
    // Five full-width characters a line, as the guide's text is broken, and eighteen lines:
    // with the Gothic faces here they fill the box to the pixel, so it goes without a frame
    // or a scroll bar, with a narrow margin at the left only.
    Text5->setFrameStyle(QFrame::NoFrame);
    Text5->document()->setDocumentMargin(0);
    setTextMargins(Text5, QMargins(3, 0, 0, 0));
    Text5->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With both bars off, guide text longer than the box would be cut off with no bar to show it.
    Text5->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setBackgroundColour(Text5, QColor(255, 255, 192));
    setTextColour(Text5, kNavy);
    Text5->setText(toWidgetText(exampletext::saveBoxGuide()));
    Text5->hide();

    CommonLayout layout;
    layout.pane = {2565, 315, 8850, 5505};
    layout.paneText = QColor(64, 64, 64);
    layout.stock = {9930, 360, 1455, 5415};
    layout.stockText = kTitleBlue;
    layout.stockFont = windowFont;
    layout.selectedRemark = {2565, 6075, 8850, 1635};
    layout.hint = {150, 6540, 2265, 1170};
    layout.hintFont = windowFont;
    layout.teaser = {3825, 8055};
    // The teaser is fixed here once, so Form_Load has no text to set, unlike screen ①.
    layout.teaserText = exampletext::gradeTeaser();
    layout.save = {8010, -45, 1770, 375};
    layout.largerText = {6555, -45, 1335, 375};
    layout.saveFont = pGothic(9);
    layout.stockButtonFont = windowFont;
    layout.saveAndCopy = {9720, 6120, 1605, 465};
    layout.deleteCurrent = {10020, 6360, 1305, 375};
    layout.deleteAll = {10020, 6840, 1305, 375};
    layout.copy = {9960, 7080, 1305, 375};
    layout.switchCaption = u"画面 ① へ"_s;
    layout.switchButton = {8055, 7965, 1605, 405};
    layout.classButton = {9855, 7965, 1605, 405};
    buildCommonControls(layout);

    // Comes after the controls exist, because the layout puts some over others: the stock spans
    // 9930 to 11385 twips, inside the pane's 2565 to 11415.
    arrangeOverlaps();
}

// Has one set for each of the four groups, numbered from 3 to 6. Any other number gives nullptr,
// so a caller must test the result.
const PictureSet *Form2::pictureSet(int n) const
{
    switch (n) {
    case 3: return &Image3;
    case 4: return &Image4;
    case 5: return &Image5;
    case 6: return &Image6;
    default: return nullptr;
    }
}

void Form2::Form_Load()
{
    fmypath();
    move(0, 0);
    applyTextSize();
    // This counter belongs to the workbench, not to the screen; loading screen ① resets the same
    // one.
    bench().state().copyCounter = 0;
    Command3->setEnabled(false);
    Command2->setEnabled(false);
    setCaptionFromClock();
    createTipsAndHook({Text1, Text3});
    // No group is chosen yet, so there are no items to pick; Image1_Click fills these buttons.
    for (PictureButton *b : Image2)
        b->setEnabled(false);
    // The first button has the focus when the screen first shows, so that Tab walks the
    // screen in reading order from its top (and the selected remark keeps its caret).
    Image1[0]->setFocus();
    Timer1.start();
}

// Moves the screen to group b, which must be 0 to 3 because it indexes Image1 unchecked.
void Form2::Image1_Click(int b)
{
    groupBase = 0;
    itemNumber = 0;
    // Gives 10, 20, 30 or 40 for b from 0 to 3, so a chosen group never has the base zero.
    groupBase = qint16(10 * b + 10);
    // Clearing comes before the fill and the new border; done later, it would wipe out what they
    // set.
    clearButtonBorders();
    clearItemButtons();
    Text5->hide();
    fillItemButtons(b);
    Image1[b]->setBorder(true);
    const bool saveBoxes = b == 3;
    if (saveBoxes) {
        Text5->show();
        Label2->hide();
        Label3[3]->hide();
    } else {
        // Needed when a band is chosen after the save boxes, which hid both the hint and its
        // title.
        Label2->show();
        Label3[3]->show();
    }
    Label2->setText(exampletext::groupChosenHint(ScreenId::Form2));
    Text1->setText(QString());
    setTextColour(Label2, readableOn(QColor(255, 128, 0), {QColor(250, 250, 209)}));
}

// Turns titles 0 to 2 from kTitleBlue to kNavy; titles 3 and 5 keep their colour. Nothing in this
// class turns them back.
void Form2::afterComposing()
{
    for (int i = 0; i < 3; ++i)
        setTextColour(Label3[size_t(i)], kNavy);
}

} // namespace kotopal
