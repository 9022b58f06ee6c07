// Shared part of screens ① and ②.
#include "examples/ExampleForm.h"

#include "examples/Fragments.h"
#include "examples/GradientBackdrop.h"
#include "examples/core/BalloonTexts.h"
#include "examples/core/ExampleFiles.h"
#include "examples/core/ExampleTexts.h"
#include "examples/core/Messages.h"
#include "platform/Accessible.h"
#include "platform/Contrast.h"
#include "platform/Fonts.h"
#include "platform/Services.h"
#include "platform/core/Cp932.h"
#include "platform/core/DisplayPath.h"
#include "platform/core/Twips.h"
#include "shell/TextSize.h"
#include "shell/Workbench.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace kotopal {

// Turns clicks on the group and item pictures into an example file, loads that file into the pane
// Text1 and composes remarks from the pane on mouse-up. A derived screen builds the widgets first,
// with buildCommonControls() and the make functions, and calls arrangeOverlaps() after that, since
// it measures their finished places. Which file is open is kept as state: extraPath_ for an extra
// category, otherwise groupBase, itemNumber and exampleNumber. currentExamplePath() turns that
// state into a path, and saving, taking in new remarks and the new-edition strip all rely on it,
// so the state has to be set before a file is loaded.
ExampleForm::ExampleForm(Workbench &bench, ScreenId id, QString captionPrefix,
                         const ExampleLibrary &library, quint32 gradientStart, quint32 gradientEnd)
    : ExampleScreen(bench, id, std::move(captionPrefix)), library_(library)
{
    setBackgroundColour(body(), QColor(254, 254, 237));
    backdrop = new GradientBackdrop(gradientStart, gradientEnd, body());
    // Sent to the bottom of the stacking order, because a new child widget starts on top and would
    // cover the controls that already stand on the body.
    backdrop->lower();

    // The pane: composition on every mouse-up. Its context menu waits for the mouse-up,
    // so that a right-button release reaches the pane first and a selection made with the
    // right button goes into the box too, on every platform.
    Text1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Text1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { paneMenuRequested(pos); });
    connect(Text1, &TextBox::mouseReleased, this, [this](Qt::MouseButton b) { Text1_MouseUp(b); });

    paneMarks_ = new PaneMarks(Text1);
    connect(Text1, &QPlainTextEdit::textChanged, this, [this] { Q_EMIT paneChanged(); });
}

// To be called once the screen is built: before that the Image2 slots and the button pointers are
// null, and the list would hand those nulls to its user.
QList<QWidget *> ExampleForm::readingOrder() const
{
    QList<QWidget *> order;
    for (PictureButton *b : Image1)
        order.append(b);
    for (PictureButton *b : Image2)
        order.append(b);
    order << largerTextButton << Text1 << Command7 << Text4 << Text3 << Command3 << Command2
          << Command1 << Command4 << Command5 << Command6;
    return order;
}

QPushButton *ExampleForm::commandButton(ExampleCommand command) const
{
    switch (command) {
    case ExampleCommand::Copy: return Command1;
    case ExampleCommand::DeleteAll: return Command2;
    case ExampleCommand::DeleteCurrent: return Command3;
    case ExampleCommand::SaveAndCopy: return Command4;
    case ExampleCommand::Switch: return Command5;
    case ExampleCommand::ToClass: return Command6;
    case ExampleCommand::SaveExamples: return Command7;
    }
    // Reached only by a value outside the enumeration. Without a default label in the switch,
    // compilers can warn when a new command is added but not handled here.
    return nullptr;
}

void ExampleForm::watchPane(QObject *filter)
{
    Text1->installEventFilter(filter);
}

bool ExampleForm::isPane(const QObject *o) const
{
    return o == Text1;
}

QString ExampleForm::paneText() const
{
    return Text1->text();
}

void ExampleForm::setPaneLineMarks(const QList<PaneLineMark> &marks)
{
    paneMarks_->setMarks(marks);
}

const QList<PaneLineMark> &ExampleForm::paneLineMarks() const
{
    return paneMarks_->marks();
}

QString ExampleForm::paneToolTipAt(const QPoint &viewportPos) const
{
    return paneMarks_->toolTipAt(viewportPos);
}

QList<QColor> ExampleForm::backdropColours() const
{
    // 0x00BBGGRR, as the design gives them.
    auto colour = [](quint32 v) {
        // The lowest byte is red, so 0x00EDFEFE gives red 0xFE = 254, green 0xFE = 254 and blue
        // 0xED = 237.
        return QColor(int(v & 0xff), int((v >> 8) & 0xff), int((v >> 16) & 0xff));
    };
    return {colour(backdrop->startColour()), colour(backdrop->endColour())};
}

ExampleForm::~ExampleForm()
{
    // Done here, while the members of this class still exist: the child widgets are deleted later,
    // by the QWidget base destructor, and their signals lead to lambdas that use these members.
    disconnectControls();
}

// The index goes straight into the six-element Label3 array, so it must be 0 to 5. The label is
// sized after the font is set, because adjustSize() measures the caption in the current font.
QLabel *ExampleForm::makeTitle(int index, const QString &caption, int left, int top,
                               const QColor &colour)
{
    auto *l = named(new QLabel(caption, body()), u"Label3(%1)"_s.arg(index), caption);
    l->setFont(pGothic(9, true));
    setTextColour(l, colour);
    l->move(twipsToPixels(left), twipsToPixels(top));
    l->adjustSize();
    Label3[size_t(index)] = l;
    return l;
}

namespace {
QRect inPixels(const QRect &twips)
{
    return twipsRect(twips.x(), twips.y(), twips.width(), twips.height());
}
} // namespace

// Call it once, as each call makes new widgets. The pane is placed first, because paneRect_ and
// the strip at its foot are derived from its geometry.
void ExampleForm::buildCommonControls(const CommonLayout &layout)
{
    const QColor boxFace(250, 250, 209);
    Text1->setGeometry(inPixels(layout.pane));
    setBackgroundColour(Text1, boxFace);
    setTextColour(Text1, layout.paneText);
    Text1->setFont(gothic(10.5));
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Kept as the pane's full-height place: the pane gets shorter while the new-edition strip
    // shows and is set back to this rectangle afterwards.
    paneRect_ = Text1->geometry();
    newEdition = new NewEditionPanel(body());
    {
        // Across the pane's visible width (the stock covers its right-hand part), at its foot.
        const int stockLeft = inPixels(layout.stock).left();
        // The strip takes two fifths of the pane. For a pane with top 100 and height 500, bottom()
        // is 599, because QRect counts the last row as inside; the strip is 200 high, starts at
        // 599 + 1 - 200 = 400 and ends on row 599 with the pane. Its width leaves two pixels free
        // before the stock.
        const int height = paneRect_.height() * 2 / 5;
        newEdition->setGeometry(paneRect_.left(), paneRect_.bottom() + 1 - height,
                                stockLeft - paneRect_.left() - 2, height);
    }
    connect(newEdition, &NewEditionPanel::takeInRequested, this,
            [this](const QList<NewRemark> &r) { takeInNewRemarks(r); });
    connect(newEdition, &NewEditionPanel::dismissRequested, this, [this] { dismissNewEdition(); });

    Text4->setGeometry(inPixels(layout.stock));
    setTextColour(Text4, layout.stockText);
    Text4->setFont(layout.stockFont);
    Text4->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text4->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Text3->setGeometry(inPixels(layout.selectedRemark));
    setBackgroundColour(Text3, boxFace);
    setTextColour(Text3, QColor(0, 0, 128));
    Text3->setFont(gothic(12));
    Text3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Label2->setGeometry(inPixels(layout.hint));
    Label2->setFrameStyle(QFrame::Box | QFrame::Plain);
    Label2->setLineWidth(1);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2->setMargin(2);
    setBackgroundColour(Label2, boxFace);
    setTextColour(Label2, readableOn(QColor(255, 0, 0), {boxFace}));
    Label2->setFont(layout.hintFont);
    Label2->setText(exampletext::initialHint(screenId()));

    Label4 = named(new QLabel(layout.teaserText, body()), u"Label4"_s, layout.teaserText);
    Label4->setFont(gothic(12, false, true));
    setTextColour(Label4, readableOn(QColor(255, 128, 0), backdropColours()));
    Label4->setAlignment(Qt::AlignCenter);
    Label4->move(twipsToPixels(layout.teaser.x()), twipsToPixels(layout.teaser.y()));
    // A label outside a layout does not follow its text, so a screen that chooses the teaser later
    // has to size the label at that point.
    if (!layout.teaserText.isEmpty())
        Label4->adjustSize();

    Command7 =
        makeButton(u"Command7"_s, u"例 文 の 保 存"_s, inPixels(layout.save), layout.saveFont);
    stockFont_ = layout.stockFont;
    largerTextButton = makeButton(u"largerTextButton"_s, u"文字を大きく"_s,
                                  inPixels(layout.largerText), layout.saveFont);
    connect(largerTextButton, &QPushButton::clicked, this, [this] {
        // The state is switched before the caption is chosen, so the button names what the next
        // click will do, not the size now in use.
        setLargerText(!largerText());
        const QString caption = largerText() ? u"文字を小さく"_s : u"文字を大きく"_s;
        largerTextButton->setText(caption);
        largerTextButton->setAccessibleName(caption);
    });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    const QFont &buttons = layout.stockButtonFont;
    Command4 =
        makeButton(u"Command4"_s, u"⑥ 保存とコピー"_s, inPixels(layout.saveAndCopy), buttons);
    // The button is made even where a screen starts without it, so it can be shown later;
    // restackStockButtons() goes by this hidden state.
    if (!layout.saveAndCopyShown)
        Command4->hide();
    Command3 =
        makeButton(u"Command3"_s, u"今の文を消す"_s, inPixels(layout.deleteCurrent), buttons);
    Command2 = makeButton(u"Command2"_s, u"左の全文削除"_s, inPixels(layout.deleteAll), buttons);
    Command1 = makeButton(u"Command1"_s, u"⑤ コピー"_s, inPixels(layout.copy), buttons);

    Command5 = makeSwitchButton(SwitchControl::Command5, layout.switchCaption);
    Command5->setGeometry(inPixels(layout.switchButton));
    Command5->setFont(gothic(11.25));
    Command6 = makeSwitchButton(SwitchControl::Command6, u"画面 ③ へ"_s);
    Command6->setGeometry(inPixels(layout.classButton));
    Command6->setFont(gothic(11.25));
}

void ExampleForm::applyTextSize()
{
    // The boxes scroll, so they may take the system's text size and the larger step; the
    // labels and buttons keep the design's sizes, which their places are made for.
    const double scale = systemTextScale() * (largerText() ? kLargerTextStep : 1.0);
    // Scaling starts from the design fonts and not from the fonts the boxes have now, so repeated
    // calls do not add up. That is why stockFont_ is kept apart from Text4's own font.
    Text1->setFont(scaledFont(gothic(10.5), scale));
    Text3->setFont(scaledFont(gothic(12), scale));
    Text4->setFont(scaledFont(stockFont_, scale));
}

QPushButton *ExampleForm::makeButton(const QString &designName, const QString &caption,
                                     const QRect &rect, const QFont &font)
{
    auto *b = named(new QPushButton(caption, body()), designName, caption);
    b->setAutoDefault(false);
    b->setGeometry(rect);
    b->setFont(font);
    return b;
}

Picture ExampleForm::groupPicture(const QString &word, const QColor &face)
{
    return Picture{word, face, face.darker(300)};
}

// `faces` is indexed by group without a check, so it needs at least one colour for each group of
// the library. A group whose picture set the screen lacks is passed over.
void ExampleForm::fillPictureSets(const QList<QColor> &faces)
{
    const auto &groups = library().groups;
    for (int g = 0; g < groups.size(); ++g) {
        // The sets are the screen's own members; pictureSet() hands them out read-only.
        if (auto *set = const_cast<PictureSet *>(pictureSet(groups[g].pictureSet)))
            *set = makePictureSet(groups[g].items, faces[g]);
    }
}

// The paler shade keeps the hue and adds 45 to the lightness, held at 225 so that cards do not
// fade to white: 120 becomes 165, and 200 becomes 225 instead of 245. The darker colour is derived
// from the group's face, not from the pale one.
PictureSet ExampleForm::makePictureSet(const QStringList &words, const QColor &face)
{
    // Item cards are a paler shade of their group's card.
    const QColor pale = QColor::fromHsl(face.hslHue(), qMin(255, face.hslSaturation()),
                                        qMin(225, face.lightness() + 45));
    PictureSet set;
    for (const QString &w : words)
        set.append(Picture{w, pale, face.darker(260)});
    return set;
}

// The number of rectangles decides how many buttons are made; the library's groups and `faces`
// must be at least as long. The click handler captures `i` by value, so each button keeps its own
// index after the loop.
void ExampleForm::makeGroupButtons(const QList<QRect> &rects, const QList<QColor> &faces)
{
    for (int i = 0; i < rects.size(); ++i) {
        const QString word = library_.groups[i].word;
        auto *b = named(new PictureButton(body()), u"Image1(%1)"_s.arg(i), word);
        b->setGeometry(rects[i]);
        b->setPicture(groupPicture(word, faces[i]));
        connect(b, &QAbstractButton::clicked, this, [this, i] { Image1_Click(i); });
        Image1.append(b);
    }
}

// Fills all ten slots of Image2, so `tops` and `heights` need ten entries each. It has to run
// before the functions that clear or fill the item buttons, because they use the slots without a
// null check.
void ExampleForm::makeItemButtons(int left, int width, const QList<int> &tops,
                                  const QList<int> &heights)
{
    for (int i = 0; i < 10; ++i) {
        auto *b = named(new PictureButton(body()), u"Image2(%1)"_s.arg(i), QString());
        b->setGeometry(twipsRect(left, tops[i], width, heights[i]));
        b->setKeyGroup(1);
        b->hide(); // not drawn until a group is chosen
        connect(b, &QAbstractButton::clicked, this, [this, i] { Image2_Click(i); });
        Image2[size_t(i)] = b;
    }
}

void ExampleForm::clearButtonBorders()
{
    for (PictureButton *b : Image1)
        b->setBorder(false);
    for (PictureButton *b : Image2)
        b->setBorder(false);
}

// Takes the item pictures away and closes the new-edition strip. groupBase, itemNumber and
// exampleNumber are not touched here, so a caller that drops the selection must reset them itself.
void ExampleForm::clearItemButtons()
{
    // No category is chosen any more.
    extraPath_.clear();
    // The panel is null until buildCommonControls() has run. With no remarks left to offer, the
    // pane gets its full height back.
    if (newEdition) {
        newEdition->setRemarks({}, QString());
        Text1->setGeometry(paneRect_);
    }
    for (PictureButton *b : Image2) {
        b->clearPicture();
        b->setEnabled(false);
        b->hide();
    }
}

// Touches only the buttons the group has items for, so clearItemButtons() must come first: with 7
// items, buttons 0 to 6 are filled and 7 to 9 stay as they were. Items beyond the tenth get no
// button.
void ExampleForm::fillItemButtons(int group)
{
    const PictureSet *set = pictureSet(library_.groups[group].pictureSet);
    if (!set)
        return;
    for (int i = 0; i < set->size() && i < int(Image2.size()); ++i) {
        Image2[size_t(i)]->setEnabled(true);
        Image2[size_t(i)]->setPicture(set->at(i));
        Image2[size_t(i)]->show();
    }
}

// With groupBase 30 (the third group), a click on index 4 gives item 5 and example 35. The last
// index, 9, gives 40, and the next group's first item is 40 + 1 = 41, so the numbers of two groups
// do not meet.
void ExampleForm::Image2_Click(int v)
{
    itemNumber = qint16(v + 1);
    exampleNumber = qint16(groupBase + itemNumber);
    Label2->setText(exampletext::itemChosenHint());
    for (PictureButton *b : Image2)
        b->setBorder(false);
    Image2[size_t(v)]->setBorder(true);
    loadExample(exampleNumber);
}

// `number` is not stored. currentExamplePath() reads exampleNumber, so the two must agree, or
// saving and the strip would work on another file than the one loaded. The extra path is dropped
// first because it would take precedence there.
void ExampleForm::loadExample(int number)
{
    extraPath_.clear();
    loadExampleFile(exampleFilePath(services().appFolder, library_.letter, number));
}

// An extra category wins over the numbers. Otherwise both a group and an item must be chosen;
// while itemNumber is 0 the result is empty, which callers take as "no file to work on".
QString ExampleForm::currentExamplePath() const
{
    if (!extraPath_.isEmpty())
        return extraPath_;
    if (groupBase > 0 && itemNumber > 0)
        return exampleFilePath(services().appFolder, library_.letter, exampleNumber);
    return {};
}

void ExampleForm::addExtraCategoryMenu()
{
    mnuExtra = new QMenu(messages::examples::extraCategoryMenu(), this);
    mnuExtra->setObjectName(u"mnuExtra"_s);
    mnuExtra->setAccessibleName(messages::examples::extraCategoryMenuName());
    menuBar()->insertMenu(mnuSearch, mnuExtra);
    connect(mnuExtra, &QMenu::aboutToShow, this, [this] {
        // Removes the entries of the last opening, which would otherwise pile up. QMenu deletes
        // the actions it owns here, and their connections go with them.
        mnuExtra->clear();
        const QList<ExtraCategory> extras = extraCategories(services().appFolder);
        for (const ExtraCategory &c : extras) {
            // Copied for the lambda, which runs after the list of categories is gone.
            const QString path = c.path;
            connect(mnuExtra->addAction(c.name), &QAction::triggered, this,
                    [this, path] { showExtraCategory(path); });
        }
        // A greyed entry says that there are none, so the menu does not open empty.
        if (extras.isEmpty())
            mnuExtra->addAction(messages::examples::noExtraCategories())->setEnabled(false);
    });
}

void ExampleForm::showExtraCategory(const QString &path)
{
    // Zeroed so that once extraPath_ is cleared, currentExamplePath() finds no file instead of
    // falling back to the category chosen before.
    groupBase = 0;
    itemNumber = 0;
    exampleNumber = 0;
    clearButtonBorders();
    clearItemButtons();
    // Set after clearItemButtons(), which empties it, and before the load, which looks the file up
    // through it.
    extraPath_ = path;
    Label2->setText(exampletext::itemChosenHint());
    loadExampleFile(path);
}

void ExampleForm::loadExampleFile(const QString &path)
{
    const Result<ExampleText> t = readExampleFile(path);
    if (!t) {
        const QString shown = displayPath(path);
        // A file that is not there gets its own message; for other errors the reason is passed on.
        const QString text = t.error().code == ErrorCode::NotFound
                                 ? messages::examples::missingFile(shown)
                                 : readFailedMessage(shown, t.error().reason);
        services().dialogs.inform(this, exampletext::missingFileTitle(), text,
                                  MessageIcon::Exclamation);
        newEdition->setRemarks({}, QString());
        Text1->setGeometry(paneRect_);
        return;
    }
    Text1->setText(t->text);
    // Takes no path but asks currentExamplePath(), so the selection state must already name the
    // file just loaded.
    refreshNewEdition();
}

// Gets the remarks afresh on each call, so it can follow any change to the files. Without an open
// file the list stays empty, which closes the strip and restores the pane.
void ExampleForm::refreshNewEdition()
{
    QList<NewRemark> remarks;
    QString fileName;
    if (const QString path = currentExamplePath(); !path.isEmpty()) {
        remarks = newRemarksFor(path);
        fileName = QFileInfo(path).fileName();
    }
    newEdition->setRemarks(remarks, fileName);
    // The pane gives up its foot to the strip while it shows.
    QRect pane = paneRect_;
    // The height is worked out from paneRect_, not from the current geometry, so repeated calls do
    // not shrink the pane further. With the strip's top at 400 the pane ends on row 398, leaving
    // one row between them.
    if (!remarks.isEmpty())
        pane.setBottom(newEdition->geometry().top() - 2);
    Text1->setGeometry(pane);
    newEdition->raise();
}

void ExampleForm::dismissNewEdition()
{
    const QString path = currentExamplePath();
    if (path.isEmpty())
        return;
    const QString newer = newEditionPath(path);
    const QString own = QFileInfo(path).fileName();
    const QString fresh = QFileInfo(newer).fileName();
    Dialogs &dialogs = services().dialogs;
    // No is the default answer, because the file is removed from disk and nothing here can bring
    // it back.
    if (!dialogs.askYesNoDefaultNo(this, QString(),
                                   messages::examples::dismissNewEditionQuestion(fresh, own),
                                   MessageIcon::Question))
        return;
    QFile file(newer);
    if (!file.remove()) {
        dialogs.inform(
            this, QString(),
            messages::examples::newEditionNotRemoved(displayPath(newer), file.errorString()),
            MessageIcon::Exclamation);
    }
    // Runs after a failed removal too, so the strip shows what the files hold now and not what was
    // asked for.
    refreshNewEdition();
}

// The file is changed first and the pane only after that succeeds, so on an error both the pane
// and the strip stay as they were and the user can try again.
void ExampleForm::takeInNewRemarks(const QList<NewRemark> &remarks)
{
    const QString path = currentExamplePath();
    if (path.isEmpty() || remarks.isEmpty())
        return;
    const Result<> w = takeInRemarks(path, remarks);
    if (!w) {
        // Copied because the result is const; the path is then replaced by its display form before
        // the message is made from it.
        Error e = w.error();
        e.path = displayPath(e.path);
        services().dialogs.inform(this, QString(), errorMessage(e), MessageIcon::Exclamation);
        return;
    }
    // The pane shows them where the file has them; what the teacher changed in the pane and
    // did not save stays as it is.
    Text1->setText(withRemarksTakenIn(Text1->text(), remarks));
    refreshNewEdition();
}

// Saves the pane to the file it was loaded from. Both questions come before the write, so
// answering no to either leaves the file untouched.
void ExampleForm::Command7_Click()
{
    const QString path = currentExamplePath();
    if (path.isEmpty()) {
        services().dialogs.inform(this, exampletext::saveIncompleteTitle(screenId()),
                                  exampletext::saveIncompleteWarning(screenId()),
                                  MessageIcon::Exclamation);
        return;
    }
    Dialogs &dialogs = services().dialogs;
    if (!dialogs.askYesNo(this, QString(), exampletext::saveQuestion(), MessageIcon::Question))
        return;
    // Read once, so the text checked for characters that cannot be saved is the very text that is
    // written.
    const QString text = Text1->text();
    const QList<char32_t> lost = exampleUnmappable(text);
    if (!lost.isEmpty()
        && !dialogs.askYesNo(
            this, QString(),
            messages::examples::unmappableSaveQuestion(QFileInfo(path).fileName(), lost),
            MessageIcon::Warning))
        return;
    const Result<> w = writeExampleFile(path, text);
    if (!w)
        dialogs.inform(this, QString(), writeFailedMessage(displayPath(path), w.error().reason),
                       MessageIcon::Exclamation);
}

// Runs for every button. The commands are enabled when the pane holds text at all, whether or not
// something was selected.
void ExampleForm::Text1_MouseUp(Qt::MouseButton button)
{
    composeFromPane(*this);
    if (!Text1->text().isEmpty()) {
        Command3->setEnabled(true);
        Command2->setEnabled(true);
        Label2->setText(exampletext::composingHint());
        afterComposing();
    }
    // Serves a menu request that paneMenuRequested() put off. The menu is opened through the event
    // queue, so the handling of this mouse release ends first; the position is copied because the
    // member may change before then.
    if (button == Qt::RightButton && paneMenuPending_) {
        paneMenuPending_ = false;
        const QPoint pos = paneMenuPos_;
        QMetaObject::invokeMethod(
            this, [this, pos] { showPaneMenu(pos); }, Qt::QueuedConnection);
    }
}

// Goes by the text handed in and not by the pane, which may be empty while a search result is
// taken over.
void ExampleForm::composeFromElsewhere(const QString &text)
{
    composeText(*this, text);
    if (!text.isEmpty()) {
        Command3->setEnabled(true);
        Command2->setEnabled(true);
        Label2->setText(exampletext::composingHint());
        afterComposing();
    }
}

// Indexes out of range are ignored. An item without a picture is still disabled after the group
// click, so the group is then shown with no item chosen.
void ExampleForm::showCategory(int group, int item)
{
    if (group < 0 || group >= Image1.size() || item < 0 || item >= int(Image2.size()))
        return;
    Image1_Click(group);
    if (Image2[size_t(item)]->isEnabled())
        Image2_Click(item);
}

void ExampleForm::paneMenuRequested(const QPoint &pos)
{
    // Some platforms ask for the menu on the press and others on the release. If the right button
    // is still down, the request waits for Text1_MouseUp(); otherwise, as with the menu key, the
    // menu opens at once.
    if (QGuiApplication::mouseButtons() & Qt::RightButton) {
        paneMenuPending_ = true;
        paneMenuPos_ = pos;
        return;
    }
    showPaneMenu(pos);
}

void ExampleForm::showPaneMenu(const QPoint &pos)
{
    // The text box's own menu: the way to paste other software's text into the pane,
    // since Ctrl+V belongs to the fragment commands.
    QMenu *menu = Text1->createStandardContextMenu();
    // The caller owns the menu that Qt creates here. popup() returns at once, so the menu has to
    // delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(Text1->viewport()->mapToGlobal(pos));
}

void ExampleForm::mnuCUT_Click()
{
    cutFragment(*this);
}

void ExampleForm::mnuCOPY_Click()
{
    takeFragment(*this);
}

void ExampleForm::mnuPASTE_Click()
{
    insertFragment(*this);
}

void ExampleForm::setTextMargins(TextBox *box, const QMargins &margins)
{
    box->setTextMargins(margins);
}

// Call it when all controls stand at their design places. The stock is raised before the buttons,
// so the buttons end up on top wherever they meet.
void ExampleForm::arrangeOverlaps()
{
    Text4->raise();
    for (QPushButton *b : {Command4, Command3, Command2, Command1})
        b->raise();
    placeStockButtons();
    keepTextLeftOf(Text1, Text4->geometry().left());
    // Command4 counts even while it is hidden, so the text in Text3 does not wrap anew when the
    // button appears.
    int buttonsLeft = Command4->geometry().left();
    for (QPushButton *b : {Command3, Command2, Command1})
        buttonsLeft = qMin(buttonsLeft, b->geometry().left());
    keepTextLeftOf(Text3, buttonsLeft);
}

void ExampleForm::keepTextLeftOf(TextBox *box, int coverLeft)
{
    constexpr int kGap = 4; // between the last character and the covering control
    // Suppose the box's right() is 499 and the cover starts at 400: 499 + 1 - 400 = 100 pixels are
    // covered. Adding the gap of 4 and taking off a frame of 2 and a scroll bar of 17 gives a
    // margin of 85, so the text ends at 500 - 2 - 17 - 85 = 396. Both positions must be in the
    // same parent's coordinates.
    const int covered = box->geometry().right() + 1 - coverLeft;
    int margin = covered + kGap - box->frameWidth();
    if (box->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        margin -= box->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, box);
    // The margin is held at 0 for a box that nothing covers, where the sum is negative.
    setTextMargins(box, QMargins(0, 0, qMax(0, margin), 0));
}

void ExampleForm::placeStockButtons()
{
    // Must be read before any restacking; a later call could record moved places as the design's.
    stockButtonPlaces_ = {Command1->geometry(), Command2->geometry(), Command3->geometry()};
    Command4->installEventFilter(this);
    restackStockButtons();
}

// Puts the three buttons back at their design places before it stacks them, so the result does not
// depend on earlier moves, and hiding Command4 restores the design.
void ExampleForm::restackStockButtons()
{
    if (stockButtonPlaces_.size() != 3)
        return;
    Command1->setGeometry(stockButtonPlaces_[0]);
    Command2->setGeometry(stockButtonPlaces_[1]);
    Command3->setGeometry(stockButtonPlaces_[2]);
    // isHidden() tells whether the button itself was hidden, so it gives the right answer before
    // the window is on screen too, when isVisible() would be false for every control.
    if (Command4->isHidden())
        return;
    // Top to bottom as the design orders them, each at its own left and size, each right
    // under the one above once that one would cover it.
    int below = Command4->geometry().bottom() + 1;
    // If Command4 ends on row 129, `below` is 130. A Command3 with top 120 and height 30 moves to
    // rows 130 to 159, and a Command2 with top 170 stays, since it already clears row 160.
    for (QPushButton *b : {Command3, Command2, Command1}) {
        QRect r = b->geometry();
        if (r.top() < below)
            r.moveTop(below);
        b->setGeometry(r);
        below = r.bottom() + 1;
    }
}

bool ExampleForm::eventFilter(QObject *watched, QEvent *event)
{
    // These two events come when the button's own hidden state changes, even if the window is not
    // visible; plain Show and Hide events would miss that. The event is still passed on below.
    if (watched == Command4
        && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        restackStockButtons();
    return ExampleScreen::eventFilter(watched, event);
}

// The tip texts are looked up by object name, so the boxes must have their names by now.
void ExampleForm::createTipsAndHook(const QList<TextBox *> &boxes)
{
    tips_ = new BalloonTips(this);
    for (TextBox *box : boxes)
        tips_->addTool(box, balloonTipText(screenId(), box->objectName()));
    hook_.install(this);
}

void ExampleForm::closeEvent(QCloseEvent *e)
{
    WorkScreen::closeEvent(e);
    // The base class decides whether the window may close. If it refuses, the hook and the tips
    // stay in place, because the screen goes on working.
    if (e->isAccepted()) {
        hook_.remove();
        if (tips_)
            tips_->destroyTips();
    }
}

} // namespace kotopal
