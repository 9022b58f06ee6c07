// Screen ③.
#include "classsheet/FrmHiper.h"

#include "classsheet/Formhozon3.h"
#include "classsheet/Rfiles.h"
#include "classsheet/SheetWidgets.h"
#include "classsheet/core/RecentSets.h"
#include "classsheet/core/RosterFile.h"
#include "classsheet/frmFO.h"
#include "platform/Accessible.h"
#include "platform/Fonts.h"
#include "platform/Services.h"
#include "platform/Windows.h"
#include "platform/core/DisplayPath.h"
#include "platform/core/TextFile.h"
#include "platform/core/Twips.h"
#include "sheetio/core/SpreadsheetRoster.h"
#include "shell/ExampleScreen.h"
#include "shell/FitToScreen.h"
#include "shell/FocusFrame.h"
#include "shell/TextSize.h"
#include "shell/Workbench.h"
#include "shell/core/Captions.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QShortcut>
#include <QUrl>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

// Shows a class as forty remark boxes with ticks and a roster, and lets the user edit, copy, save
// and load it. Clicking a pupil's box copies its remark to the edit box Text6, and Command3 writes
// it back. The boxes are compared with savedTexts_, the content last loaded or saved, to know
// whether something is unsaved, while the name of the set on the sheet lives in the workbench's
// state. Saving and loading run through separate dialogs that call back with sheetSavedAs or
// showLoadedSet. buildSheet creates the controls, and Form_Load later sets the working fonts and
// enables the click zones.
const QColor kNavy(0, 0, 128);
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);
const QColor kRemarkRest(250, 250, 209);
const QColor kRemarkSelected(236, 255, 255);
const QColor kDarkText(64, 64, 64);

// Row grid of the design, in twips.
constexpr int kRowTop = 2820;
// Ten rows fill a column: the last starts at 2820 + 9 x 495 = 7275 and ends at 7275 + 457 = 7732,
// just above the date check box at 7800. A larger pitch would run into it.
constexpr int kRowPitch = 495;
constexpr int kRowHeight = 457;
constexpr int kRemarkLeft[4] = {3525, 6360, 9195, 12030};
constexpr int kRemarkWidth = 2205;
constexpr int kCheckLeft[4] = {2910, 5730, 8565, 11400};
constexpr int kCheckWidth = 645;
// Counted in the sheet's own units and converted by unitsToPixels, unlike the twips above.
constexpr int kCheckWideUnits = 49; // rows 9 to 39: room for two digits

// An invalid colour means "leave this role alone", so callers can change the background or the
// text by itself. All three colour groups get the same value, so the look does not change when the
// window loses the focus or the widget is disabled.
void setColours(QWidget *w, const QColor &base, const QColor &text)
{
    QPalette p = w->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        if (base.isValid())
            p.setColor(g, QPalette::Base, base);
        if (text.isValid()) {
            p.setColor(g, QPalette::Text, text);
            p.setColor(g, QPalette::WindowText, text);
        }
    }
    w->setPalette(p);
    // A scroll area's viewport paints the background and keeps the palette it was polished
    // with; it has to be told as well.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(w))
        area->viewport()->setPalette(p);
}

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, int left, int top,
                  double points, const QColor &colour)
{
    QLabel *l = designLabel(parent, name, text, gothic(points), colour);
    l->adjustSize();
    l->move(twipsToPixels(left), twipsToPixels(top));
    return l;
}

} // namespace

FrmHiper::FrmHiper(Workbench &bench) : WorkScreen(bench, ScreenId::FrmHiper)
{
    setObjectName(u"FrmHiper"_s);
    setBodySizeTwips(14745, 9885);
    // White by the palette, not a style sheet: a style sheet would put every one of the
    // screen's controls under the style-sheet style, which makes painting the sheet slower.
    body()->setAutoFillBackground(true);
    {
        QPalette p = body()->palette();
        p.setColor(QPalette::Window, Qt::white);
        // Text on the design's white stays dark under a dark system palette (日付の挿入).
        p.setColor(QPalette::WindowText, Qt::black);
        body()->setPalette(p);
    }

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
    mnuFILE->addSeparator();
    mnuExport = fileItem(u"mnuExport"_s, u"表計算・校務システムへ書き出す(&E)..."_s);
    mnuCopyTable = fileItem(u"mnuCopyTable"_s, u"表計算ソフト用にコピー(&T)"_s);
    mnuFILE->addSeparator();
    QAction *exit = fileItem(u"mnuEXIT"_s, u"終了(&X)"_s);
    connect(exit, &QAction::triggered, this,
            [this] { this->bench().exitCommand(ScreenId::FrmHiper); });
    connect(mnuKESU, &QAction::triggered, this, [this] { mnuKESU_Click(); });
    connect(mnuYomikomi, &QAction::triggered, this, [this] { mnuYomikomi_Click(); });
    connect(mnuKESU2, &QAction::triggered, this, [this] { mnuKESU2_Click(); });
    connect(mnuMEIBO, &QAction::triggered, this, [this] { mnuMEIBO_Click(); });
    connect(mnuExport, &QAction::triggered, this, &FrmHiper::exportRequested);
    connect(mnuCopyTable, &QAction::triggered, this, &FrmHiper::tableCopyRequested);

    addHiddenEditMenu();
    addSwitchMenu(u"★ 画面 移動(&J)"_s, {{SwitchControl::mnujump1, u"画面　①　に移動"_s},
                                         {SwitchControl::mnujump2, u"画面　②　に移動"_s}});
    mnuloadAll = addCommandMenu(u"mnuload"_s, u"全員分所見を開く(&A)"_s);
    connect(mnuloadAll, &QAction::triggered, this,
            [this] { this->bench().openClassRemarkPicker(); });
    // The bar is full at large fonts: the commands beyond the design's menus share one menu.
    mnuTools = menuBar()->addMenu(u"ツール(&T)"_s);
    mnuTools->setObjectName(u"mnuTools"_s);
    const auto toolItem = [this](const QString &name, const QString &caption) {
        QAction *a = mnuTools->addAction(caption);
        a->setObjectName(name);
        return a;
    };
    fieldSettingsAction_ = toolItem(u"fieldSettingsAction"_s, u"記入欄の設定(&F)..."_s);
    connect(fieldSettingsAction_, &QAction::triggered, this, [this] { openFieldSettings(); });
    mnuCheck = toolItem(u"mnuCheck"_s, u"所見チェック(&K)"_s);
    mnuCheck->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    connect(mnuCheck, &QAction::triggered, this, [this] { Q_EMIT remarkCheckRequested(); });
    mnuPupilRemarks = toolItem(u"mnuPupilRemarks"_s, u"児童の所見一覧(&L)"_s);
    mnuPupilRemarks->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(mnuPupilRemarks, &QAction::triggered, this, &FrmHiper::pupilRemarksRequested);
    addMinimiseMenu();
    addUsageMenu();
    addAboutMenu(u"バージョン情報(&V)"_s);
    addExitMenu(u"mnuEXIT2"_s);

    buildSheet();

    Text3->setGeometry(twipsRect(2895, 8100, 8835, 1485));
    Command2 = makeSwitchButton(SwitchControl::Command2, u"画面①へ"_s);
    Command2->setGeometry(twipsRect(11880, 9135, 1215, 405));
    Command5 = makeSwitchButton(SwitchControl::Command5, u"画面②へ"_s);
    Command5->setGeometry(twipsRect(13140, 9135, 1215, 405));
    for (QPushButton *b : {Command2, Command5})
        b->setFont(gothic(9.75));
}

FrmHiper::~FrmHiper()
{
    // The lambdas connected to the boxes use members of this class, which are gone before the base
    // class deletes the child widgets. The connections have to be cut before that point.
    disconnectControls();
    // The workbench deletes the dialogs it knows first; these are what is left.
    delete saveDialog_.data();
    // The dialogs are built on a reference to this screen and must not outlive it. Deleting a null
    // pointer does nothing, which covers a dialog that is not there.
    delete loadDialog_.data();
    delete rosterDialog_.data();
}

// Null as long as no such dialog is open, so callers have to test it. The same holds for the two
// getters below.
Formhozon3 *FrmHiper::saveDialog() const
{
    return saveDialog_.data();
}

Rfiles *FrmHiper::loadDialog() const
{
    return loadDialog_.data();
}

frmFO *FrmHiper::rosterDialog() const
{
    return rosterDialog_.data();
}

void FrmHiper::buildSheet()
{
    QWidget *b = body();

    // The row number strip lies under the roster box's left edge, the click zones over it.
    Text8 = named(new RosterBox(b), u"Text8"_s, u"クラス名簿"_s);
    rowNumbers = new RowNumberStrip(b, Text8, kPupilRows);
    rowNumbers->setObjectName(u"rowNumbers"_s);
    rowNumbers->setGeometry(twipsRect(210, 240, 375, 8115));
    Text8->setGeometry(twipsRect(540, 270, 2115, 8115));
    Text8->fitLines(kPupilRows, gothic(9.75));
    Text8->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text8->setLightShaping(true);
    setColours(Text8, Qt::white, kDarkText);
    Text8->raise();
    rosterLabel = makeLabel(b, u"rosterLabel"_s, u"クラス名簿 (貼り付け可）"_s, 120, 30, 9, kNavy);

    Text7 = named(new TextBox(b), u"Text7"_s, u"番号"_s);
    QString numbers;
    for (int row = 0; row < kPupilRows; ++row)
        numbers += RowNumberStrip::label(row) + u'\n';
    Text7->setText(numbers);
    Text7->hide();

    for (int row = 0; row < kPupilRows; ++row) {
        auto *zone = new ClickZone(b);
        named(zone, u"Image1(%1)"_s.arg(row), pupilCheckCaption(row) + u"のチェック"_s);
        zone->setEnabled(false);
        connect(zone, &ClickZone::clicked, this, [this, row] { Image1_Click(row); });
        Image1[row] = zone;
    }
    connect(Text8, &QPlainTextEdit::updateRequest, this, [this] { placeRowZones(); });

    Label3_2 = named(new QLabel(restingPupilHeader(), b), u"Label3(2)"_s, u"個人の所見の見出し"_s);
    Label3_2->setFont(gothic(9.75));
    Label3_2->setTextFormat(Qt::PlainText); // names come from files
    Label3_2->setGeometry(twipsRect(2940, 150, 6255, 240));
    setHeader(restingPupilHeader(), kNavy);

    Text6 = named(new TextBox(b), u"Text6"_s, u"個人の所見"_s);
    // The edit box leaves a strip under it for the field choice.
    Text6->setGeometry(twipsRect(2940, 390, 9165, 1605));
    Text6->setFont(gothic(9.75));
    Text6->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setColours(Text6, kRemarkSelected, kDarkText);
    {
        // The edit box hides its selection when it loses the focus.
        QPalette p = Text6->palette();
        p.setColor(QPalette::Inactive, QPalette::Highlight, kRemarkSelected);
        p.setColor(QPalette::Inactive, QPalette::HighlightedText, kDarkText);
        Text6->setPalette(p);
    }

    fieldLabel_ = makeLabel(b, u"fieldLabel"_s, u"記入欄："_s, 2940, 2070, 9, kNavy);
    fieldChoice_ = named(new QComboBox(b), u"fieldChoice"_s, u"記入欄"_s);
    fieldChoice_->setFont(gothic(9));
    fieldChoice_->setGeometry(twipsRect(3720, 2010, 3600, 330));
    fieldChoice_->setToolTip(u"記入欄を切り替えます（Ctrl+PageUp / Ctrl+PageDown）"_s);
    fieldLabel_->setBuddy(fieldChoice_);
    connect(fieldChoice_, &QComboBox::activated, this,
            [this](int field) { setCurrentField(field); });
    for (const auto &[key, step] :
         {std::pair{Qt::Key_PageDown, 1}, std::pair{Qt::Key_PageUp, -1}}) {
        auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | key), this);
        shortcut->setObjectName(step > 0 ? u"nextFieldKey"_s : u"previousFieldKey"_s);
        connect(shortcut, &QShortcut::activated, this, [this, step = step] {
            const int n = int(fields_.size());
            if (n > 1)
                setCurrentField((currentField_ + step + n) % n);
        });
    }
    fillFieldChoice();

    Command7 = named(new QPushButton(u"文字を大きく"_s, b), u"Command7"_s, u"文字を大きく"_s);
    Command7->setGeometry(twipsRect(9240, 60, 1335, 315));
    Command7->setFont(gothic(9));
    Command8[0] = named(new QPushButton(u"←"_s, b), u"Command8(0)"_s, u"所見の枠を狭く"_s);
    Command8[0]->setGeometry(twipsRect(10740, 60, 585, 315));
    Command8[1] = named(new QPushButton(u"→"_s, b), u"Command8(1)"_s, u"所見の枠を広く"_s);
    Command8[1]->setGeometry(twipsRect(11490, 60, 555, 315));
    for (QPushButton *c : Command8)
        c->setFont(gothic(12));

    Command6 = named(new WrapButton(u"作成データの読み込み"_s, b), u"Command6"_s,
                     u"作成データの読み込み"_s);
    Command6->setGeometry(twipsRect(12450, 390, 1650, 795));
    Command6->setFont(gothic(11.25, true));
    Command3 = named(new QPushButton(u"修正"_s, b), u"Command3"_s, u"修正"_s);
    Command3->setGeometry(twipsRect(12450, 1560, 1665, 765));
    Command3->setFont(gothic(12, true));
    Command3->setEnabled(false);

    static const QString headings[4] = {u"個人の所見(1～10)"_s, u"個人の所見(11～20)"_s,
                                        u"個人の所見(21～30)"_s, u"個人の所見(31～40)"_s};
    constexpr int rosterHeadingLeft[4] = {2940, 5790, 8625, 11505};
    constexpr int remarkHeadingLeft[4] = {3630, 6420, 9255, 12135};
    for (int c = 0; c < 4; ++c) {
        rosterHeadings[c] = makeLabel(b, u"rosterHeading(%1)"_s.arg(c), u"名簿"_s,
                                      rosterHeadingLeft[c], 2595, 9, kNavy);
        rosterHeadings[c]->setAccessibleName(u"名簿"_s);
        remarkHeadings[c] = makeLabel(b, u"remarkHeading(%1)"_s.arg(c), headings[c],
                                      remarkHeadingLeft[c], 2595, 9, kNavy);
    }

    for (int row = 0; row < kPupilRows; ++row) {
        const int col = row / 10;
        const int r = row % 10;
        const int top = kRowTop + kRowPitch * r;
        auto *box = named(new TextBox(b), u"Text4(%1)"_s.arg(row),
                          QString::number(row + 1) + u"番の所見"_s);
        box->setGeometry(
            twipsRect(row == 0 ? 3540 : kRemarkLeft[col], top, kRemarkWidth, kRowHeight));
        box->setFont(gothic(8.25));
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Forty boxes are laid out again at once by a load or a copy to the class.
        box->setLightShaping(true);
        setColours(box, kRemarkRest, row == 0 ? kBlack : kDarkText);
        connect(box, &TextBox::mouseReleased, this, [this, row](Qt::MouseButton button) {
            if (button == Qt::LeftButton)
                Text4_Click(row);
        });
        Text4[row] = box;
        countBadges_[row] = new CountBadge(box);

        const int checkLeft = row == 9 ? 2880 : row == 20 ? 8550 : kCheckLeft[col];
        auto *check = named(new QCheckBox(b), u"Check1(%1)"_s.arg(row), pupilCheckCaption(row));
        check->setGeometry(twipsRect(checkLeft, top, kCheckWidth, kRowHeight));
        check->setFont(gothic(9));
        Check1[row] = check;
        setCheckCaptionColour(row, kBlack);
    }

    // The forty small boxes show the keyboard's place by a frame, not only by a caret.
    new FocusFrame(QList<QWidget *>(Text4.begin(), Text4.end()), kNavy);

    Check2 = named(new QCheckBox(u"日付の挿入"_s, b), u"Check2"_s, u"日付の挿入"_s);
    Check2->setGeometry(twipsRect(6690, 7800, 3525, 285));
    growUpwardWithFont(Check2); // in the system's font, which may be larger
    selectedRemarkLabel = makeLabel(b, u"selectedRemarkLabel"_s,
                                    u"選　択　所 見 文（ 文章の修正可 )"_s, 3180, 7890, 9, kNavy);
    Text3->setFont(gothic(8.25));
    Text3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setColours(Text3, kRemarkRest, kNavy);

    Command4 = named(new WrapButton(u"全データの保存とコピー"_s, b), u"Command4"_s,
                     u"全データの保存とコピー"_s);
    Command4->setGeometry(twipsRect(12330, 7830, 1671, 514));
    Command4->setFont(gothic(9.75, true));
    Command1 = named(new QPushButton(u"個別　コピー"_s, b), u"Command1"_s, u"個別　コピー"_s);
    Command1->setGeometry(twipsRect(12330, 8490, 1671, 514));
    Command1->setFont(gothic(9.75, true));

    // Hidden helpers.
    Text5 = named(new TextBox(b), u"Text5"_s, u"全員分の所見"_s);
    Text1 = named(new TextBox(b), u"Text1"_s, u"作業用"_s);
    Text2 = named(new TextBox(b), u"Text2"_s, u"作業用のコピー"_s);
    for (TextBox *t : {Text5, Text1, Text2}) {
        t->setLightShaping(true);
        t->hide();
    }

    // A focused button takes Enter itself; elsewhere Enter is the load button's.
    for (QPushButton *c :
         {Command6, Command3, Command7, Command8[0], Command8[1], Command4, Command1})
        c->setAutoDefault(true);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command8[0], &QPushButton::clicked, this, [this] { Command8_Click(0); });
    connect(Command8[1], &QPushButton::clicked, this, [this] { Command8_Click(1); });

    Timer1.setObjectName(u"Timer1"_s);
    Timer1.setInterval(500);
    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });

    setEditBoxWidth(editBoxWidth_);
    placeRowZones();

    for (int row = 0; row < kPupilRows; ++row)
        connect(Text4[row], &QPlainTextEdit::textChanged, this,
                [this, row] { sheetBoxChanged(row); });
    connect(Text8, &QPlainTextEdit::textChanged, this, [this] { sheetBoxChanged(kPupilRows); });
    // A roster file dropped on the roster box is read as 名簿ファイルを開く reads it; a class
    // data set's marker file dropped anywhere on the sheet opens the load dialog on that set.
    body()->setAcceptDrops(true);
    QList<QWidget *> dropTargets{body(), Text8->viewport(), Text3->viewport(), Text6->viewport()};
    for (TextBox *box : Text4)
        dropTargets.append(box->viewport());
    for (QWidget *target : dropTargets) {
        target->setProperty("kotopalSheetDrop", true);
        target->installEventFilter(this);
    }
    // A screen reader says whom a check is for: the number and the roster's name.
    connect(Text8, &QPlainTextEdit::textChanged, this, [this] {
        const QStringList names = rosterNames();
        for (int row = 0; row < kPupilRows; ++row) {
            const QString name = names.at(row).trimmed();
            const QString spoken =
                name.isEmpty() ? pupilCheckCaption(row) : pupilCheckCaption(row) + u' ' + name;
            if (Check1[row]->accessibleName() != spoken)
                Check1[row]->setAccessibleName(spoken);
        }
    });
    connect(Text6, &QPlainTextEdit::textChanged, this, [this] { updateHeaderWarning(); });
    countRules_ = readCountRules(services().settings);
    for (int row = 0; row < kPupilRows; ++row)
        updatePupilCount(row);
}

void FrmHiper::setDateCaption()
{
    setWindowTitle(withFieldName(u"Kotopal　画面 ③  "_s + captionDate(services().clock.today())));
}

void FrmHiper::Form_Load()
{
    setDateCaption();
    fmypath();
    setEditBoxWidth(kEditBoxLoadWidth);
    move(0, 0);
    Text1->setFont(gothic(10.5));
    applyTextSize();
    bench().state().copyCounter = 0;
    for (int row = 0; row < kPupilRows; ++row) {
        if (row >= 9) {
            Check1[row]->resize(unitsToPixels(kCheckWideUnits, kSheetUnitAcross),
                                Check1[row]->height());
        }
        Check1[row]->setText(pupilCheckCaption(row));
        fitCheckCaption(row);
        Image1[row]->setEnabled(true);
    }
    placeRowZones();
}

// --- Look ------------------------------------------------------------------------------

void FrmHiper::fitCheckCaption(int row)
{
    // The installed Gothic and the style's check mark take more room than the design's: a
    // number that would be cut at the box's right edge ("10番") is set a little smaller.
    QCheckBox *check = Check1[row];
    QFont f = gothic(9);
    check->setFont(f);
    while (f.pointSizeF() > 7.0 && check->sizeHint().width() > check->width()) {
        f.setPointSizeF(f.pointSizeF() - 0.25);
        check->setFont(f);
    }
}

void FrmHiper::setCheckCaptionColour(int row, const QColor &c)
{
    // A palette change re-polishes the widget: on a load or a blink most captions already
    // have their colour.
    if (checkCaptionColour(row) == c)
        return;
    setColours(Check1[row], QColor(), c);
}

QColor FrmHiper::checkCaptionColour(int row) const
{
    // One group is enough to read, because setColours writes the same colour to all three.
    return Check1[row]->palette().color(QPalette::Active, QPalette::WindowText);
}

void FrmHiper::setRemarkBackground(int row, bool selected)
{
    const QColor wanted = selected ? kRemarkSelected : kRemarkRest;
    if (remarkBackground(row) == wanted)
        return;
    setColours(Text4[row], wanted, QColor());
}

QColor FrmHiper::remarkBackground(int row) const
{
    // Read from the viewport, the part that paints the background and that setColours sets
    // explicitly. This keeps the comparison in setRemarkBackground in step with what is on the
    // screen.
    return Text4[row]->viewport()->palette().color(QPalette::Active, QPalette::Base);
}

void FrmHiper::setHeader(const QString &text, const QColor &colour)
{
    Label3_2->setText(text);
    setColours(Label3_2, QColor(), colour);
    updateHeaderNote();
}

void FrmHiper::updateHeaderNote()
{
    // With several fields the line has no room for every count: its tooltip and its spoken
    // description give the chosen pupil's count in each field.
    QString shown;
    QString spoken;
    if (fields_.size() > 1 && Command3->isEnabled()) {
        for (int i = 0; i < fields_.size(); ++i) {
            const QString remark = i == currentField_ ? Text4[selectedRow]->text()
                                                      : fieldTexts_.value(i).value(selectedRow);
            const RemarkCount c = countRemark(remark, countRules_, fields_[i].limit);
            const QString sep = i == 0 ? QString() : u"、"_s;
            shown += sep + fields_[i].name + u' ' + c.badgeText();
            spoken += sep + fields_[i].name + u' ' + c.description();
        }
    }
    QString tip = headerOverLimit_ ? u"上限文字数を超えています"_s : QString();
    if (!shown.isEmpty())
        tip += (tip.isEmpty() ? QString() : u"\n"_s) + shown;
    if (Label3_2->toolTip() != tip)
        Label3_2->setToolTip(tip);
    if (Label3_2->accessibleDescription() != spoken)
        Label3_2->setAccessibleDescription(spoken);
}

QColor FrmHiper::headerColour() const
{
    return Label3_2->palette().color(QPalette::Active, QPalette::WindowText);
}

// The width is kept in sheet units and not in pixels, so Command8_Click works out the next width
// from the exact value and rounding does not add up.
void FrmHiper::setEditBoxWidth(int units)
{
    editBoxWidth_ = units;
    Text6->resize(unitsToPixels(units, kSheetUnitAcross), Text6->height());
}

// Lays one click zone over each number of the strip, from 225 twips to the left edge of the roster
// box. The rectangles of numberRect are used in the body's coordinates, the same as the strip's
// geometry.
void FrmHiper::placeRowZones()
{
    if (!rowNumbers)
        return;
    const int left = twipsToPixels(225);
    const int right = Text8->x();
    const QRect strip = rowNumbers->geometry();
    // The roster box asks for this on every update of its own (each key, each scroll step):
    // only zones whose place changed are moved, and the strip repainted only then.
    bool moved = false;
    for (int row = 0; row < kPupilRows; ++row) {
        const QRect r = rowNumbers->numberRect(row);
        const QRect zone(left, r.top(), right - left, r.height());
        const int mid = r.center().y();
        // The middle of the line decides. A number scrolled more than half out of the strip loses
        // its zone, so a click beside the strip ticks nobody.
        const bool shown = mid >= strip.top() && mid <= strip.bottom();
        // isVisibleTo asks whether the zone would show if the body did. isVisible would be false
        // for all zones while the screen is hidden, and every call would then move them all again.
        if (Image1[row]->geometry() == zone && Image1[row]->isVisibleTo(body()) == shown)
            continue;
        moved = true;
        Image1[row]->setGeometry(zone);
        Image1[row]->setVisible(shown);
        Image1[row]->raise();
    }
    if (moved)
        rowNumbers->update();
}

// --- Individual copy and the blink -----------------------------------------------------

void FrmHiper::Command1_Click()
{
    // Adds the selected remark to the box of each ticked pupil and puts it on the clipboard. An
    // empty remark or a sheet without ticks is refused before the clipboard or a box is touched.
    const QString remark = Text3->text();
    const QString stamp = dateStamp(services().clock.today());
    if (remark.isEmpty()) {
        services().dialogs.inform(this, u" ノ ー デ ー タ "_s, u" データがありません "_s,
                                  MessageIcon::None);
        return;
    }
    int checked = 0;
    for (QCheckBox *c : Check1)
        checked += c->isChecked() ? 1 : 0;
    if (checked == 0) {
        services().dialogs.inform(
            this, u" チ ェ ッ ク を 入 れ て ね ！"_s,
            u" 名簿のチェックがありません。コピー先にチェックを入れてください。 "_s,
            MessageIcon::None);
        return;
    }
    const QString text = Check2->isChecked() ? stamp + remark : remark;
    services().clipboard.clear();
    const bool onClipboard = services().clipboard.setText(text);
    // The boxes receive the text that was meant for the clipboard, whatever the clipboard
    // made of it.
    for (int row = 0; row < kPupilRows; ++row) {
        if (!Check1[row]->isChecked())
            continue;
        // The text goes behind what the box already holds, so several copies build up one remark.
        // The box's change signal then updates the unsaved state.
        Text4[row]->moveCaretToEnd();
        Text4[row]->insertAtCaret(text);
        setCheckCaptionColour(row, kRed);
    }
    if (onClipboard) {
        services().dialogs.inform(
            this, u"コピー終了"_s,
            u"「 クリップボード 」と「 チェック付き児童枠」に一つのデータをコピーしました！\r\n\r\n他のソフトに貼り付けが可能です。"_s,
            MessageIcon::None);
    } else {
        services().dialogs.inform(
            this, u"コピー終了"_s,
            u"「 チェック付き児童枠」に一つのデータをコピーしました。\r\n\r\nクリップボードにはコピーできませんでした（ほかのソフトが使用中です）。"_s,
            MessageIcon::Warning);
    }
    bench().clearSelectedRemarks({ScreenId::FrmHiper, ScreenId::Form2, ScreenId::Form1});
    // Started after the message is closed, so the blinking can be seen. The ticks stay set until
    // it ends, and Timer1_Timer removes them.
    Timer1.start();
}

// Flips the captions of the ticked pupils between red and black twice a second. The ticks are read
// anew each time: a pupil unticked meanwhile keeps the colour of that moment until the final
// reset.
void FrmHiper::Timer1_Timer()
{
    for (int row = 0; row < kPupilRows; ++row) {
        if (Check1[row]->isChecked())
            setCheckCaptionColour(row, checkCaptionColour(row) == kRed ? kBlack : kRed);
    }
    ++blinkCounter;
    // The test comes after the increment, so the blinking ends on tick kBlinkTicks + 1. The reset
    // covers all the rows, including the background of a selected pupil's box, and sets the
    // counter to zero for the next copy.
    if (blinkCounter > kBlinkTicks) {
        for (int row = 0; row < kPupilRows; ++row) {
            setCheckCaptionColour(row, kBlack);
            Check1[row]->setChecked(false);
            setRemarkBackground(row, false);
        }
        blinkCounter = 0;
        Timer1.stop();
    }
}

// --- One pupil -------------------------------------------------------------------------

void FrmHiper::Text4_Click(int row)
{
    const QString remark = Text4[row]->text();
    Text6->setText(remark);
    selectedRow = row;
    Q_EMIT pupilSelected(row);
    const QString count = characterCountText(remark, readCountRules(services().settings));
    setHeader(headerWithFieldName(pupilHeaderWithoutName(row + 1, count)), kRed);
    Command3->setEnabled(true);
    for (int i = 0; i < kPupilRows; ++i)
        setCheckCaptionColour(i, kBlack);
    setCheckCaptionColour(row, kRed);
    for (int i = 0; i < kPupilRows; ++i)
        setRemarkBackground(i, false);
    setRemarkBackground(row, true);

    selectedName.clear();
    updateHeaderWarning();
    const QString roster = Text8->text();
    if (roster.isEmpty())
        return;
    // The name comes from the set on the sheet as saved; with no set on the sheet (a roster
    // pasted or imported, not yet saved) from the roster box itself.
    const QString set = setOnSheet();
    std::optional<QString> name;
    if (!set.isEmpty()) {
        name = rosterNameOf(services().appFolder, set, row);
    } else {
        const QStringList lines = roster.split(u'\n');
        if (row < lines.size())
            name = lines[row];
    }
    if (!name)
        return;
    selectedName = *name;
    setHeader(headerWithFieldName(pupilHeaderWithName(row + 1, selectedName, count)), kRed);
}

// --- What the remark check uses ----------------------------------------------------------

QStringList FrmHiper::pupilRemarks() const
{
    // One entry for each row, empty ones included, so the position in the list is the row number.
    QStringList remarks;
    for (const TextBox *box : Text4)
        remarks.append(box->text());
    return remarks;
}

QString FrmHiper::pupilRemark(int row) const
{
    return Text4[size_t(row)]->text();
}

void FrmHiper::setPupilRemark(int row, const QString &text)
{
    Text4[size_t(row)]->setText(text);
}

bool FrmHiper::isPupilChecked(int row) const
{
    return Check1[size_t(row)]->isChecked();
}

QString FrmHiper::rosterText() const
{
    return Text8->text();
}

QString FrmHiper::editBoxText() const
{
    return Text6->text();
}

void FrmHiper::setEditBoxText(const QString &text)
{
    Text6->setText(text);
}

void FrmHiper::setSavedClassText(const QString &text)
{
    Text5->setText(text);
}

QList<QWidget *> FrmHiper::readingOrder() const
{
    QList<QWidget *> order{Text8,       Text6,    Command7, Command8[0],
                           Command8[1], Command6, Command3, fieldChoice_};
    for (int row = 0; row < kPupilRows; ++row)
        order << Check1[size_t(row)] << Text4[size_t(row)];
    order << Text3 << Check2 << Command4 << Command1 << Command2 << Command5;
    return order;
}

QAbstractButton *FrmHiper::commandButton(SheetCommand command) const
{
    switch (command) {
    case SheetCommand::IndividualCopy: return Command1;
    case SheetCommand::WriteBack: return Command3;
    case SheetCommand::SaveAll: return Command4;
    case SheetCommand::Load: return Command6;
    case SheetCommand::ToScreen1: return Command2;
    case SheetCommand::ToScreen2: return Command5;
    }
    return nullptr;
}

QStringList FrmHiper::rosterNames() const
{
    QStringList names = Text8->text().split(u'\n');
    // Brings the list to one entry per row. A roster of 30 lines gets ten empty names at the end,
    // and lines beyond the last row are cut off.
    names.resize(kPupilRows);
    return names;
}

void FrmHiper::selectPupilText(int row, qsizetype start, qsizetype length)
{
    if (row < 0 || row >= kPupilRows)
        return;
    if (isHidden()) {
        // The check window stays open over screens ① and ②: going to a pupil is going to
        // screen ③, the way "画面 ③ へ" goes there.
        for (ScreenId from : {ScreenId::Form1, ScreenId::Form2}) {
            if (bench().screensLoaded() && bench().screen(from).isVisible()) {
                bench().runSwitch(from, SwitchControl::Command6);
                break;
            }
        }
    }
    Text4_Click(row);
    Text4[row]->ensureCursorVisible();
    if (isHidden())
        return;
    raise();
    activateWindow();
    Text6->setFocus(Qt::OtherFocusReason);
    Text6->setSelection(start, length);
    Text6->ensureCursorVisible();
}

// A frame is made on the first real mark, so unmarked pupils cost nothing. After that the frame is
// kept, and None gives it an invalid colour, which stands for "no mark".
void FrmHiper::setPupilMark(int row, PupilMark mark)
{
    if (row < 0 || row >= kPupilRows)
        return;
    if (!markFrames_[row]) {
        if (mark == PupilMark::None)
            return;
        markFrames_[row] = new MarkFrame(Text4[row]);
    }
    markFrames_[row]->setColour(mark == PupilMark::Error     ? QColor(220, 0, 0)
                                : mark == PupilMark::Warning ? QColor(255, 153, 0)
                                                             : QColor());
}

// The mark is not stored but read back from the frame's colour. Red has to match the red in
// setPupilMark exactly, because any other valid colour counts as a warning.
FrmHiper::PupilMark FrmHiper::pupilMark(int row) const
{
    const QColor c = pupilMarkColour(row);
    if (!c.isValid())
        return PupilMark::None;
    return c == QColor(220, 0, 0) ? PupilMark::Error : PupilMark::Warning;
}

QColor FrmHiper::pupilMarkColour(int row) const
{
    // Invalid for a row outside the sheet and for a pupil who was never marked, the same as for a
    // mark taken away.
    if (row < 0 || row >= kPupilRows || !markFrames_[row])
        return QColor();
    return markFrames_[row]->colour();
}

// An empty function switches the warning off. The header is brought up to date at once, without
// waiting for the next key.
void FrmHiper::setOverLimitTest(std::function<bool(const QString &)> test)
{
    overLimitTest_ = std::move(test);
    updateHeaderWarning();
}

void FrmHiper::setRemarkLimit(const RemarkLimit &limit, const CountRules &rules)
{
    if (limit == fields_.first().limit && rules == countRules_)
        return;
    const bool limitChanged = limit != fields_.first().limit;
    checkLimit_ = limit;
    fields_.first().limit = limit;
    // The check's setting is no change the teacher has to save.
    savedFields_.first().limit = limit;
    countRules_ = rules;
    for (int row = 0; row < kPupilRows; ++row)
        updatePupilCount(row);
    if (limitChanged)
        fieldListChanged();
}

void FrmHiper::updatePupilCount(int row)
{
    updatePupilCount(row, Text4[row]->text());
}

void FrmHiper::updatePupilCount(int row, const QString &text)
{
    const RemarkCount c = countRemark(text, countRules_, remarkLimit());
    countBadges_[row]->setCount(c.badgeText(),
                                c.level == RemarkCount::Level::Over   ? CountBadge::Level::Over
                                : c.level == RemarkCount::Level::Near ? CountBadge::Level::Near
                                                                      : CountBadge::Level::Within);
    const QString description = c.description();
    if (Text4[row]->accessibleDescription() != description)
        Text4[row]->setAccessibleDescription(description);
    if (row == selectedRow)
        updateHeaderNote();
}

void FrmHiper::updateHeaderWarning()
{
    // Only while the header names a pupil: at rest it is the instruction line. The first
    // field as the remark check tells; a later one against its own limit, as its boxes count.
    bool over = false;
    if (Command3->isEnabled()) {
        if (currentField_ == 0)
            over = overLimitTest_ && overLimitTest_(Text6->text());
        else
            over = countRemark(Text6->text(), countRules_, remarkLimit()).level
                   == RemarkCount::Level::Over;
    }
    if (over == headerOverLimit_)
        return;
    const auto note = qScopeGuard([this] { updateHeaderNote(); });
    headerOverLimit_ = over;
    QPalette p = Label3_2->palette();
    p.setColor(QPalette::Window, over
                                     ? QColor(255, 214, 214)
                                     : Label3_2->parentWidget()->palette().color(QPalette::Window));
    Label3_2->setPalette(p);
    Label3_2->setAutoFillBackground(over);
    QFont f = Label3_2->font();
    f.setBold(over);
    Label3_2->setFont(f);
}

void FrmHiper::Command3_Click()
{
    const QString text = Text6->text();
    Text4[selectedRow]->setText(text);
    Label3_2->setText(headerWithFieldName(
        pupilHeaderWithName(selectedRow + 1, selectedName,
                            characterCountText(text, readCountRules(services().settings)))));
    updateHeaderNote();
}

int FrmHiper::neighbourPupil(int row, int step) const
{
    const QStringList names = rosterNames();
    const bool anyName = std::any_of(names.begin(), names.end(),
                                     [](const QString &n) { return !n.trimmed().isEmpty(); });
    for (int r = row + step; r >= 0 && r < kPupilRows; r += step) {
        if (!anyName || !names.at(r).trimmed().isEmpty())
            return r;
    }
    return -1;
}

void FrmHiper::showPupilBox(int row)
{
    for (QWidget *w = body()->parentWidget(); w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(w)) {
            // The whole box, not only its caret (ensureWidgetVisible shows a text box's caret).
            const QRect box(Text4[row]->mapTo(area->widget(), QPoint()), Text4[row]->size());
            area->ensureVisible(box.center().x(), box.center().y(), box.width() / 2 + 1,
                                box.height() / 2 + 1);
            break;
        }
    }
    Text4[row]->ensureCursorVisible();
}

void FrmHiper::writeBackAndStep(int step)
{
    // With no pupil in the edit box there is nothing to write back to; what was typed stays.
    if (!Command3->isEnabled()) {
        QApplication::beep();
        return;
    }
    Command3_Click();
    const int next = neighbourPupil(selectedRow, step);
    if (next < 0) {
        // The first or last pupil: the remark is written, the edit box stays on it.
        Text6->moveCaretToEnd();
        return;
    }
    Text4_Click(next);
    Text6->moveCaretToEnd();
    showPupilBox(next);
}

void FrmHiper::Image1_Click(int row)
{
    Check1[row]->setChecked(!Check1[row]->isChecked());
}

void FrmHiper::Command7_Click()
{
    setLargerText(!largerText());
    Command7->setText(largerText() ? u"文字を小さく"_s : u"文字を大きく"_s);
    Command7->setAccessibleName(Command7->text());
}

void FrmHiper::applyTextSize()
{
    // The boxes scroll, so they follow the system's text size. The forty pupil boxes grow
    // with the edit box: at 6 pt their text is about 8 pixels high.
    const double scale = systemTextScale();
    Text6->setFont(scaledFont(gothic(largerText() ? 12 : 10), scale));
    for (TextBox *box : Text4)
        box->setFont(scaledFont(gothic(largerText() ? 8 : 6), scale));
    Text3->setFont(scaledFont(gothic(10), scale));
}

void FrmHiper::Command8_Click(int index)
{
    setEditBoxWidth(index == 0 ? narrowedEditBox(editBoxWidth_) : widenedEditBox(editBoxWidth_));
}

// --- Hidden edit menu ------------------------------------------------------------------

void FrmHiper::mnuCUT_Click()
{
    // The selection is kept in Text2 first, because inserting an empty text in its place removes
    // it from Text1.
    Text2->setText(Text1->selText());
    Text1->insertAtCaret(QString());
}

void FrmHiper::mnuCOPY_Click()
{
    // Read before the selection is collapsed below, which would leave nothing to copy. The text
    // goes to the program's own buffers and not to the system clipboard.
    const QString taken = Text1->selText();
    Text2->setText(taken);
    bench().setCopyBuffers(taken, {ScreenId::Form2});
    Text1->collapseSelection();
    bench().collapseSelectedRemarks({ScreenId::FrmHiper, ScreenId::Form2});
}

TextBox *FrmHiper::focusedTextBox() const
{
    if (Text3->hasFocus())
        return Text3;
    if (Text6->hasFocus())
        return Text6;
    if (Text8->hasFocus())
        return Text8;
    for (TextBox *box : Text4) {
        if (box->hasFocus())
            return box;
    }
    return nullptr;
}

void FrmHiper::mnuPASTE_Click()
{
    // The roster box says it takes pastes: there Ctrl+V pastes the system clipboard (a
    // column of names copied from a spreadsheet, say).
    if (Text8->hasFocus()) {
        Text8->insertAtCaret(toWidgetText(services().clipboard.text()));
        return;
    }
    Text1->collapseSelection();
    const QString buffer = Text2->text();
    if (buffer.isEmpty()) {
        // Nothing was taken on this screen, so the buffer would only delete what is selected.
        // A remark copied from a word processor goes into the box being typed in instead;
        // elsewhere, and with nothing on the clipboard, Ctrl+V leaves every box as it is.
        TextBox *box = focusedTextBox();
        const QString clip = services().clipboard.text();
        if (box && !box->isReadOnly() && !clip.isEmpty())
            box->insertAtCaret(toWidgetText(clip));
        return;
    }
    bench().insertIntoSelectedRemarks(buffer, {ScreenId::FrmHiper, ScreenId::Form2});
}

// --- Sheet content ---------------------------------------------------------------------

SheetContent FrmHiper::sheetContent() const
{
    // A copy of the boxes at this moment, one remark per row with empty ones included. Texts leave
    // in file form through toFileText, and showLoadedSet brings them back with toWidgetText.
    SheetContent s;
    for (const TextBox *box : Text4)
        s.remarks.append(toFileText(box->text()));
    s.roster = toFileText(Text8->text());
    return s;
}

bool FrmHiper::sheetHasData() const
{
    for (const TextBox *box : Text4) {
        if (!box->document()->isEmpty())
            return true;
    }
    // The fields not shown count as much as the one shown.
    for (int f = 0; f < fieldTexts_.size(); ++f) {
        if (f == currentField_)
            continue;
        for (const QString &remark : fieldTexts_[f]) {
            if (!remark.isEmpty())
                return true;
        }
    }
    return !Text8->text().isEmpty();
}

void FrmHiper::setRosterText(const QString &fileText)
{
    Text8->setText(toWidgetText(fileText));
}

bool FrmHiper::importRosterFile(const QString &path, QWidget *dialogParent)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) {
        services().dialogs.inform(dialogParent, QString(), u"指定されたファイルが見つかりません"_s,
                                  MessageIcon::Warning);
        return false;
    }
    const Result<QString> roster = isSpreadsheetRoster(path)
                                       ? readSpreadsheetRosterText(path, kPupilRows)
                                       : readRosterFile(path, kPupilRows);
    if (!roster) {
        services().dialogs.inform(dialogParent, QString(),
                                  roster.message() + u"\n\nクラス名簿は変わっていません。"_s,
                                  MessageIcon::Warning);
        return false;
    }
    setRosterText(roster.value());
    return true;
}

namespace {
// The one local file a drag brings, or nothing.
QString droppedFile(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1)
        return QString();
    const QUrl url = mime->urls().first();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}
} // namespace

namespace {
bool isMarkerFile(const QString &path)
{
    return path.endsWith(u".dta"_s, Qt::CaseInsensitive);
}
} // namespace

void FrmHiper::offerSetOfMarker(const QString &path)
{
    const QFileInfo info(path);
    if (QFileInfo(info.absolutePath()).canonicalFilePath()
        != QFileInfo(services().appFolder).canonicalFilePath()) {
        services().dialogs.inform(
            this, QString(),
            u"学級のデータは、Kotopal のデータのフォルダーにあるものだけ読み込めます。\n"_s
                + displayPath(services().appFolder),
            MessageIcon::Warning);
        return;
    }
    Command6_Click();
    // A later field's set is loaded with its class, which the dialog lists instead.
    const QString ownerClass = classOfFieldSet(services().appFolder, info.completeBaseName());
    if (Rfiles *dialog = loadDialog())
        dialog->chooseMarkerFile(ownerClass.isEmpty() ? info.fileName() : ownerClass + u".dta"_s);
}

bool FrmHiper::markerDropEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *e = static_cast<QDragMoveEvent *>(event);
        if (!isMarkerFile(droppedFile(e->mimeData())))
            return false;
        e->setDropAction(Qt::CopyAction);
        e->accept();
        return true;
    }
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        const QString path = droppedFile(e->mimeData());
        if (!isMarkerFile(path))
            return false;
        e->setDropAction(Qt::CopyAction);
        e->accept();
        // After the drop has ended: the dialog is no part of the drag.
        QMetaObject::invokeMethod(
            this, [this, path] { offerSetOfMarker(path); }, Qt::QueuedConnection);
        return true;
    }
    default: return false;
    }
}

bool FrmHiper::rosterDropEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *e = static_cast<QDragMoveEvent *>(event);
        if (droppedFile(e->mimeData()).isEmpty()) {
            // Several files are no roster (nor are their names roster lines).
            if (e->mimeData()->hasUrls()) {
                e->ignore();
                return true;
            }
            return false; // text and the like: the box's own drop
        }
        e->setDropAction(Qt::CopyAction);
        e->accept();
        return true;
    }
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        const QString path = droppedFile(e->mimeData());
        if (path.isEmpty()) {
            if (e->mimeData()->hasUrls()) {
                e->ignore();
                return true;
            }
            return false;
        }
        e->setDropAction(Qt::CopyAction);
        e->accept();
        // A roster the teacher typed or imported goes only when the teacher says so.
        if (!Text8->text().trimmed().isEmpty()
            && !services().dialogs.askYesNoDefaultNo(
                this, QString(),
                u"クラス名簿を「"_s + QFileInfo(path).fileName()
                    + u"」の名簿に置き換えますか？\n今の名簿は消えます。"_s,
                MessageIcon::Question))
            return true;
        importRosterFile(path, this);
        return true;
    }
    default: return false;
    }
}

void FrmHiper::showLoadedSet(const QString &setName, const SheetContent &sheet)
{
    showLoadedClass(setName, ClassContent{{firstRemarkField()}, {sheet.remarks}, sheet.roster});
}

namespace {
// 40 remarks in widget form from a field's file form (missing rows are empty).
QStringList widgetTexts(const QStringList &fileTexts)
{
    QStringList texts;
    texts.reserve(kPupilRows);
    for (int row = 0; row < kPupilRows; ++row)
        texts.append(toWidgetText(fileTexts.value(row)));
    return texts;
}
} // namespace

QList<RemarkField> FrmHiper::fieldsOf(const ClassContent &content) const
{
    QList<RemarkField> fields =
        content.fields.isEmpty() ? QList<RemarkField>{firstRemarkField()} : content.fields;
    // The first field has the limit the remark check's settings give, which the check holds
    // it to (a field list saved under another setting notwithstanding); a field list gives
    // every later field its own.
    fields.first().limit = checkLimit_;
    return fields;
}

void FrmHiper::showLoadedClass(const QString &className, const ClassContent &content)
{
    const QList<RemarkField> fields = fieldsOf(content);
    fields_ = fields;
    savedFields_ = fields;
    fieldTexts_.clear();
    for (int i = 0; i < fields.size(); ++i)
        fieldTexts_.append(widgetTexts(content.remarks.value(i)));
    savedFieldTexts_ = fieldTexts_;
    drafts_ = QList<EditDraft>(fields.size());
    otherFieldsDiffering_ = 0;
    const int before = currentField_;
    currentField_ = 0;
    {
        // Marking the sheet saved below looks at every box once.
        const QScopedValueRollback<bool> filling(fillingSheet_, true);
        fillBoxes(fieldTexts_.first());
        setRosterText(content.roster);
    }
    fillFieldChoice();
    updateFieldHeadings();
    setOnSheetChanged(className);
    rememberRecentSet(services().settings, className);
    markSheetSaved();
    for (int row = 0; row < kPupilRows; ++row) {
        setCheckCaptionColour(row, kBlack);
        Check1[row]->setChecked(false);
        setRemarkBackground(row, false);
    }
    Q_EMIT fieldsChanged();
    if (before != 0)
        Q_EMIT currentFieldChanged(0);
}

void FrmHiper::sheetSavedAs(const QString &setName, const ClassContent &saved)
{
    savedFields_ = saved.fields;
    savedFieldTexts_.clear();
    for (int i = 0; i < saved.fields.size(); ++i)
        savedFieldTexts_.append(widgetTexts(saved.remarks.value(i)));
    // The fields may have changed while the dialog was open: what no saved field matches
    // stays unsaved (a field added since compares with an empty one).
    while (savedFieldTexts_.size() < fields_.size())
        savedFieldTexts_.append(QStringList(kPupilRows));
    for (int row = 0; row < kPupilRows; ++row)
        savedTexts_[row] = savedFieldTexts_.value(currentField_).value(row);
    savedTexts_[kPupilRows] = toWidgetText(saved.roster);
    setOnSheetChanged(setName);
    rememberRecentSet(services().settings, setName);
    // Whatever was typed while the dialog was open stays unsaved.
    keepCurrentFieldTexts();
    countOtherFieldsDiffering();
    for (int i = 0; i <= kPupilRows; ++i)
        sheetBoxChanged(i);
    updateUnsaved();
}

QString FrmHiper::setOnSheet() const
{
    // An empty name means that no set is on the sheet, as for a new class or a roster that was
    // just pasted.
    return bench().state().currentSetName;
}

bool FrmHiper::hasUnsavedChanges() const
{
    return differing_ > 0 || otherFieldsDiffering_ > 0 || fields_ != savedFields_;
}

void FrmHiper::restoreSheet(const QString &setName, const SheetContent &sheet)
{
    restoreClass(setName, ClassContent{{firstRemarkField()}, {sheet.remarks}, sheet.roster});
}

void FrmHiper::restoreClass(const QString &setName, const ClassContent &content)
{
    // The kept fields come back as they were; what they hold counts as typed, against the
    // sheet's empty state.
    const QList<RemarkField> fields = fieldsOf(content);
    fields_ = fields;
    fieldTexts_.clear();
    for (int i = 0; i < fields.size(); ++i)
        fieldTexts_.append(widgetTexts(content.remarks.value(i)));
    while (savedFieldTexts_.size() < fields.size())
        savedFieldTexts_.append(QStringList(kPupilRows));
    savedFieldTexts_.resize(fields.size());
    drafts_ = QList<EditDraft>(fields.size());
    const int before = currentField_;
    currentField_ = 0;
    for (int row = 0; row < kPupilRows; ++row)
        savedTexts_[row] = savedFieldTexts_.first().value(row);
    {
        const QScopedValueRollback<bool> filling(fillingSheet_, true);
        fillBoxes(fieldTexts_.first());
        setRosterText(content.roster);
    }
    countOtherFieldsDiffering();
    recountSheet();
    fillFieldChoice();
    updateFieldHeadings();
    setOnSheetChanged(setName);
    Q_EMIT fieldsChanged();
    if (before != 0)
        Q_EMIT currentFieldChanged(0);
}

void FrmHiper::setOnSheetChanged(const QString &setName)
{
    bench().state().currentSetName = setName;
    bench().state().sheetKey = SetKey();
    updateCaption();
}

void FrmHiper::updateCaption()
{
    const QString setName = setOnSheet();
    if (setName.isEmpty())
        setDateCaption();
    else
        setWindowTitle(withFieldName(setCaption(setName)));
}

void FrmHiper::markSheetSaved()
{
    keepCurrentFieldTexts();
    savedFieldTexts_ = fieldTexts_;
    savedFields_ = fields_;
    otherFieldsDiffering_ = 0;
    for (int row = 0; row < kPupilRows; ++row)
        savedTexts_[row] = Text4[row]->text();
    savedTexts_[kPupilRows] = Text8->text();
    for (int i = 0; i <= kPupilRows; ++i)
        sheetBoxChanged(i);
    updateUnsaved();
}

// --- Fields ------------------------------------------------------------------------------

QList<RemarkField> FrmHiper::fields() const
{
    return fields_;
}

QStringList FrmHiper::fieldRemarks(int field) const
{
    if (field == currentField_)
        return pupilRemarks();
    return fieldTexts_.value(field);
}

bool FrmHiper::holdsDraft(int field) const
{
    if (field == currentField_)
        return Command3->isEnabled() && Text6->text() != Text4[selectedRow]->text();
    const EditDraft d = drafts_.value(field);
    return d.row >= 0 && d.row < kPupilRows && d.text != fieldTexts_.value(field).value(d.row);
}

ClassContent FrmHiper::classContent() const
{
    ClassContent c;
    c.fields = fields_;
    for (int i = 0; i < fields_.size(); ++i) {
        QStringList remarks;
        for (const QString &r : fieldRemarks(i))
            remarks.append(toFileText(r));
        c.remarks.append(remarks);
    }
    c.roster = toFileText(Text8->text());
    return c;
}

void FrmHiper::fillBoxes(const QStringList &texts)
{
    for (int row = 0; row < kPupilRows; ++row) {
        const QString text = texts.value(row);
        TextBox *box = Text4[row];
        // A box that already holds the text keeps it (and its caret), but not the undo steps
        // of what was typed into it for another field: Ctrl+Z must not bring that text here.
        if (box->document()->characterCount() == text.size() + 1 && box->text() == text) {
            if (box->document()->isUndoAvailable() || box->document()->isRedoAvailable())
                box->document()->clearUndoRedoStacks();
            continue;
        }
        box->setPlainText(text);
        box->moveCaretToEnd();
    }
}

void FrmHiper::keepCurrentFieldTexts()
{
    fieldTexts_[currentField_] = pupilRemarks();
}

void FrmHiper::countOtherFieldsDiffering()
{
    int n = 0;
    for (int f = 0; f < fieldTexts_.size(); ++f) {
        if (f == currentField_)
            continue;
        const QStringList &now = fieldTexts_[f];
        const QStringList &saved = savedFieldTexts_.value(f);
        for (int row = 0; row < kPupilRows; ++row)
            n += now.value(row) != saved.value(row) ? 1 : 0;
    }
    otherFieldsDiffering_ = n;
}

void FrmHiper::recountSheet()
{
    for (int i = 0; i <= kPupilRows; ++i) {
        const QString now = i < kPupilRows ? Text4[i]->text() : Text8->text();
        if (i < kPupilRows) {
            updatePupilCount(i, now);
            Text4[i]->setToolTip(now.isEmpty() ? QString()
                                               : u"<p style='white-space:pre-wrap'>"_s
                                                     + now.toHtmlEscaped() + u"</p>"_s);
        }
        const bool differs = now != savedTexts_[i];
        if (differs != differs_[i]) {
            differs_[i] = differs;
            differing_ += differs ? 1 : -1;
        }
    }
    updateUnsaved();
    Q_EMIT sheetEdited();
}

void FrmHiper::updateUnsaved()
{
    const bool unsaved = hasUnsavedChanges();
    if (unsaved == unsavedShown_)
        return;
    unsavedShown_ = unsaved;
    Q_EMIT unsavedChangesChanged(unsaved);
}

void FrmHiper::showField(int field)
{
    // What the edit box holds for its pupil and was not written back waits for the return.
    const bool editing = Command3->isEnabled();
    drafts_[currentField_] = editing && Text6->text() != Text4[selectedRow]->text()
                                 ? EditDraft{selectedRow, Text6->text()}
                                 : EditDraft{};
    keepCurrentFieldTexts();
    currentField_ = field;
    countOtherFieldsDiffering();
    for (int row = 0; row < kPupilRows; ++row)
        savedTexts_[row] = savedFieldTexts_.value(field).value(row);
    {
        const QScopedValueRollback<bool> filling(fillingSheet_, true);
        fillBoxes(fieldTexts_[field]);
    }
    recountSheet();
    if (editing)
        reselectPupilInField();
    else
        setHeader(headerWithFieldName(restingPupilHeader()), kNavy);
}

void FrmHiper::reselectPupilInField()
{
    const int row = selectedRow;
    // As a click on the pupil's box of this field does, without moving the keyboard.
    const QString remark = Text4[row]->text();
    Text6->setText(remark);
    const EditDraft draft = drafts_[currentField_];
    drafts_[currentField_] = EditDraft{};
    const QString shown = draft.row == row ? draft.text : remark;
    if (shown != remark)
        Text6->setText(shown);
    Text6->moveCaretToEnd();
    const QString count = characterCountText(shown, readCountRules(services().settings));
    setHeader(headerWithFieldName(selectedName.isEmpty() && Text8->text().isEmpty()
                                      ? pupilHeaderWithoutName(row + 1, count)
                                      : pupilHeaderWithName(row + 1, selectedName, count)),
              kRed);
    updateHeaderWarning();
}

void FrmHiper::setCurrentField(int field)
{
    if (field < 0 || field >= fields_.size() || field == currentField_) {
        fillFieldChoice();
        return;
    }
    showField(field);
    fillFieldChoice();
    updateFieldHeadings();
    updateCaption();
    Q_EMIT currentFieldChanged(field);
}

void FrmHiper::openPupilInField(int row, int field)
{
    if (row < 0 || row >= kPupilRows || field < 0 || field >= fields_.size())
        return;
    const bool sameInOtherField =
        Command3->isEnabled() && selectedRow == row && field != currentField_;
    setCurrentField(field);
    if (!sameInOtherField) {
        selectPupilText(row, Text4[row]->text().size(), 0);
        return;
    }
    // The switch has put the pupil's remark of this field, or its draft, into the edit box.
    showPupilBox(row);
    if (isHidden())
        return;
    raise();
    activateWindow();
    Text6->setFocus(Qt::OtherFocusReason);
    Text6->moveCaretToEnd();
}

void FrmHiper::arrangeFields(const QList<RemarkField> &arranged, const QList<int> &origins)
{
    if (arranged.isEmpty() || origins.size() != arranged.size())
        return;
    // The first field's limit is the remark check's setting.
    QList<RemarkField> fields = arranged;
    fields.first().limit = checkLimit_;
    keepCurrentFieldTexts();
    const int before = currentField_;
    int current = int(origins.indexOf(before));
    QList<QStringList> texts = arrangedRemarks(fieldTexts_, origins);
    QList<QStringList> saved = arrangedRemarks(savedFieldTexts_, origins);
    QList<EditDraft> drafts;
    for (int origin : origins)
        drafts.append(origin >= 0 ? drafts_.value(origin) : EditDraft{});
    if (current < 0) {
        // The field shown went: the first field takes the boxes, and the edit box its
        // pupil's remark there, or what was typed for the pupil there and not written back.
        current = 0;
    }
    fields_ = fields;
    fieldTexts_ = texts;
    savedFieldTexts_ = saved;
    drafts_ = drafts;
    currentField_ = current;
    countOtherFieldsDiffering();
    for (int row = 0; row < kPupilRows; ++row)
        savedTexts_[row] = savedFieldTexts_[current].value(row);
    {
        const QScopedValueRollback<bool> filling(fillingSheet_, true);
        fillBoxes(fieldTexts_[current]);
    }
    recountSheet();
    if (Command3->isEnabled() && origins.value(current) != before)
        reselectPupilInField();
    else
        updateHeaderWarning(); // the field's limit may have changed
    fieldListChanged();
    if (origins.value(current) != before || current != before)
        Q_EMIT currentFieldChanged(current);
}

void FrmHiper::fieldListChanged()
{
    fillFieldChoice();
    updateFieldHeadings();
    updateCaption();
    if (!Command3->isEnabled())
        setHeader(headerWithFieldName(restingPupilHeader()), kNavy);
    else
        Label3_2->setText(headerWithFieldName(pupilHeaderWithName(
            selectedRow + 1, selectedName,
            characterCountText(Text6->text(), readCountRules(services().settings)))));
    for (int row = 0; row < kPupilRows; ++row)
        updatePupilCount(row);
    updateUnsaved();
    Q_EMIT fieldsChanged();
}

void FrmHiper::fillFieldChoice()
{
    if (!fieldChoice_)
        return;
    const QSignalBlocker block(fieldChoice_);
    bool same = fieldChoice_->count() == fields_.size();
    for (int i = 0; same && i < fields_.size(); ++i)
        same = fieldChoice_->itemText(i) == fields_[i].name;
    if (!same) {
        fieldChoice_->clear();
        for (const RemarkField &f : fields_)
            fieldChoice_->addItem(f.name);
    }
    fieldChoice_->setCurrentIndex(currentField_);
}

void FrmHiper::updateFieldHeadings()
{
    static const QString ranges[4] = {u"(1～10)"_s, u"(11～20)"_s, u"(21～30)"_s, u"(31～40)"_s};
    const QString lead = fields_.size() > 1 ? fields_[currentField_].name : u"個人の所見"_s;
    for (int c = 0; c < 4; ++c) {
        QLabel *heading = remarkHeadings[c];
        if (!heading)
            continue;
        // Up to the next column's "名簿" (the last, to the sheet's edge): a longer name is
        // cut short with "…", the range of numbers always shown.
        const int end = c < 3 && rosterHeadings[c + 1] ? rosterHeadings[c + 1]->x() - 4
                                                       : heading->parentWidget()->width();
        const int room = end - heading->x();
        const QFontMetrics fm(heading->font());
        QString text = lead + ranges[c];
        if (fm.horizontalAdvance(text) > room) {
            const int forName =
                std::max(room - fm.horizontalAdvance(ranges[c]), fm.horizontalAdvance(u"…"_s));
            text = fm.elidedText(lead, Qt::ElideRight, forName) + ranges[c];
        }
        const QString whole = lead + ranges[c];
        if (heading->toolTip() != (text == whole ? QString() : whole))
            heading->setToolTip(text == whole ? QString() : whole);
        if (heading->text() == text)
            continue;
        heading->setText(text);
        heading->setAccessibleName(whole);
        // A heading only grows, within its room: a switch between fields then moves nothing.
        const int wanted = std::min(heading->sizeHint().width(), std::max(room, 0));
        if (wanted > heading->width())
            heading->resize(wanted, heading->height());
    }
}

QString FrmHiper::headerWithFieldName(const QString &header) const
{
    if (fields_.size() <= 1)
        return header;
    // At rest the field's name stands for "個人の所見", and a name too long for the line's
    // width is cut short with "…" (the caption and the control 記入欄 show it whole).
    const QString lead = u"個人の所見　"_s;
    const QString base = header == restingPupilHeader() ? header.mid(lead.size()) : header;
    const QFontMetrics fm(Label3_2->font());
    const int room = Label3_2->width() - fm.horizontalAdvance(base + u"　［］"_s);
    const QString name = fm.elidedText(fields_[currentField_].name, Qt::ElideRight,
                                       std::max(room, fm.horizontalAdvance(u"…"_s)));
    return base + u"　［"_s + name + u"］"_s;
}

QString FrmHiper::withFieldName(const QString &header) const
{
    if (fields_.size() <= 1)
        return header;
    return header + u"　［"_s + fields_[currentField_].name + u"］"_s;
}

FieldSettings *FrmHiper::fieldSettings() const
{
    return fieldSettings_.data();
}

void FrmHiper::openFieldSettings()
{
    if (!fieldSettings_) {
        fieldSettings_ = new FieldSettings(*this, services(), this);
        fieldSettings_->setWindowFlag(Qt::Window);
        fieldSettings_->setAttribute(Qt::WA_DeleteOnClose);
        bench().registerWindow(fieldSettings_);
        connect(this, &FrmHiper::fieldsChanged, fieldSettings_, &FieldSettings::refresh);
        connect(this, &FrmHiper::sheetEdited, fieldSettings_, &FieldSettings::refreshList);
    }
    fieldSettings_->chooseField(currentField_);
    bringForward(fieldSettings_);
}

void FrmHiper::sheetBoxChanged(int index)
{
    if (fillingSheet_)
        return;
    const QString now = index < kPupilRows ? Text4[index]->text() : Text8->text();
    if (index < kPupilRows) {
        updatePupilCount(index, now);
        // At 6 pt a box shows two lines; the tooltip shows the whole remark, as plain text
        // (escaped, so that a remark that looks like markup is shown as it is).
        Text4[index]->setToolTip(now.isEmpty() ? QString()
                                               : u"<p style='white-space:pre-wrap'>"_s
                                                     + now.toHtmlEscaped() + u"</p>"_s);
    }
    const bool differs = now != savedTexts_[index];
    if (differs != differs_[index]) {
        differs_[index] = differs;
        differing_ += differs ? 1 : -1;
        updateUnsaved();
    }
    Q_EMIT sheetEdited();
}

void FrmHiper::resetEditBox()
{
    Command3->setEnabled(false);
    Text6->setText(QString());
    setHeader(headerWithFieldName(restingPupilHeader()), kNavy);
}

// --- Save, load, import ----------------------------------------------------------------

void FrmHiper::Command4_Click()
{
    services().clipboard.clear();
    Text5->setText(QString());
    if (!sheetHasData()) {
        services().dialogs.inform(this, u" ノーデータ "_s, u" 保存する所見データがありません "_s,
                                  MessageIcon::None);
        return;
    }
    // A protected class's names never go into the scratch file in the clear: its save takes
    // them from the sheet.
    if (const Result<> scratch = bench().state().sheetKey.isNull() ? writeRosterScratch(
                                     services().appFolder, sheetContent().roster)
                                                                   : Result<>();
        !scratch) {
        services().dialogs.inform(this, QString(), saveFailedMessage(scratch.error()),
                                  MessageIcon::Warning);
        return;
    }
    if (!services().dialogs.askYesNo(
            this, u"（（　所見データの保存　））"_s,
            u"クリップボードとファイルに「全所見データ 」を保存します。いいですか？"_s,
            MessageIcon::Question))
        return;
    openSaveDialog();
}

// Form_Load runs only for a newly made dialog. One that still exists is just brought to the front,
// so a name already typed in it is kept.
void FrmHiper::openSaveDialog()
{
    if (!saveDialog_) {
        saveDialog_ = new Formhozon3(*this);
        bench().registerWindow(saveDialog_);
        saveDialog_->Form_Load();
    }
    bringForward(saveDialog_);
}

void FrmHiper::Command6_Click()
{
    if (!loadDialog_) {
        loadDialog_ = new Rfiles(*this);
        bench().registerWindow(loadDialog_);
    }
    // Called on each opening, also for a dialog that already exists, unlike the save and roster
    // dialogs, which are loaded once when they are made.
    loadDialog_->Form_Load();
    bringForward(loadDialog_);
}

void FrmHiper::mnuYomikomi_Click()
{
    Command6_Click();
}

void FrmHiper::mnuMEIBO_Click()
{
    if (!rosterDialog_) {
        rosterDialog_ = new frmFO(*this);
        bench().registerWindow(rosterDialog_);
        rosterDialog_->Form_Load();
    }
    bringForward(rosterDialog_);
}

// --- New and clear ---------------------------------------------------------------------

void FrmHiper::mnuKESU_Click()
{
    if (!services().dialogs.askYesNo(
            this, u"（（　新規作成　））"_s,
            u"新規作成します。\r\n\r\n表示されているデータがある場合は、消去します。いいですか？"_s,
            MessageIcon::Question))
        return;
    for (TextBox *box : Text4)
        box->setText(QString());
    // Every field is emptied; the fields themselves stay for the new class.
    for (QStringList &texts : fieldTexts_)
        texts = QStringList(kPupilRows);
    drafts_ = QList<EditDraft>(fields_.size());
    Text6->setText(QString());
    Text8->setText(QString());
    Text3->setText(QString());
    // A new class: no set is on the sheet, and an empty sheet has nothing to lose.
    setOnSheetChanged(QString());
    markSheetSaved();
}

void FrmHiper::mnuKESU2_Click()
{
    if (!services().dialogs.askYesNo(
            this, u"（（　クラス名簿以外のデータの消去　））"_s,
            u"現在表示されている、「クラス名簿以外のデータ」を消去します。いいですか？"_s
                + (fields_.size() > 1 ? u"\r\n\r\nすべての記入欄の所見が消えます。"_s : QString()),
            MessageIcon::Question))
        return;
    for (TextBox *box : Text4)
        box->setText(QString());
    Text6->setText(QString());
    Text3->setText(QString());
    // New remarks for the same pupils (every field) are no longer the set that was loaded:
    // a save must not offer to write them over it. The roster keeps whatever state it had.
    setOnSheetChanged(QString());
    for (QStringList &texts : fieldTexts_)
        texts = QStringList(kPupilRows);
    for (QStringList &texts : savedFieldTexts_)
        texts = QStringList(kPupilRows);
    drafts_ = QList<EditDraft>(fields_.size());
    otherFieldsDiffering_ = 0;
    for (int row = 0; row < kPupilRows; ++row)
        savedTexts_[row].clear();
    for (int i = 0; i <= kPupilRows; ++i)
        sheetBoxChanged(i);
    updateUnsaved();
}

// --- Keys ------------------------------------------------------------------------------

bool FrmHiper::isSheetTextBox(QObject *o) const
{
    // The visible text boxes of the sheet, without the hidden helpers. eventFilter casts whatever
    // is accepted here to TextBox, so a control added to this list has to be one.
    if (o == Text8 || o == Text6 || o == Text3)
        return true;
    for (const TextBox *box : Text4) {
        if (o == box)
            return true;
    }
    return false;
}

bool FrmHiper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched->property("kotopalSheetDrop").toBool() && markerDropEvent(event))
        return true;
    if (Text8 && watched == Text8->viewport() && rosterDropEvent(event))
        return true;
    if (event->type() == QEvent::KeyPress && isVisible() && isSheetTextBox(watched)) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            const Qt::KeyboardModifiers mods = ke->modifiers() & ~Qt::KeypadModifier;
            if (watched == Text6 && (mods & Qt::ControlModifier)) {
                writeBackAndStep(mods & Qt::ShiftModifier ? -1 : 1);
                return true;
            }
            // In the edit box Ctrl+Enter goes on to the next pupil; Shift+Enter breaks the line.
            if (watched == Text6 && mods == Qt::ShiftModifier)
                Text6->insertAtCaret(u"\n"_s);
            else if (ke->modifiers() & Qt::ControlModifier)
                static_cast<TextBox *>(watched)->insertAtCaret(u"\n"_s);
            else
                Command6_Click();
            return true;
        }
    }
    return WorkScreen::eventFilter(watched, event);
}

void FrmHiper::keyPressEvent(QKeyEvent *e)
{
    // Enter on a check box or the window itself: the default button.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        && !(e->modifiers() & Qt::ControlModifier)) {
        // Comes here when the focused control has not used the key itself. Ctrl+Enter is left to
        // the base class, because it means a line break and not the load button.
        Command6_Click();
        return;
    }
    WorkScreen::keyPressEvent(e);
}

} // namespace kotopal
