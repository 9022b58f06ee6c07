// The file picker window shared by the class remark picker and the saved remark opener.
#include "editor/FilePicker.h"

#include "editor/core/Messages.h"
#include "platform/Accessible.h"
#include "platform/Contrast.h"
#include "platform/Fonts.h"
#include "platform/Services.h"
#include "platform/Windows.h"
#include "platform/core/Twips.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTextOption>

using namespace Qt::StringLiterals;

namespace kotopal {

// Draws the text itself and does not call QLabel's painting, whose word wrap would leave a long
// path without spaces on one line, cut off at the edge.
void PathLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    p.drawText(QRectF(contentsRect()), text(), option);
}

// Builds the controls without giving them a place or size; layOut does that separately, because
// the list's top and the window's size differ between pickers.
FilePicker::FilePicker(Services &services, QWidget *parent, const QString &pattern,
                       std::function<void(const QString &)> open)
    : QWidget(parent, toolWindowFlags(true)), services_(services), pattern_(pattern),
      open_(std::move(open))
{
    setWindowTitle(u"ファイルの読み込み"_s);
    // Closing also deletes the window, so a pointer kept elsewhere has to notice that, as the
    // QPointers in EditorWindows do.
    setAttribute(Qt::WA_DeleteOnClose);

    Label4 = makeLabel(u"Label4"_s, u"ファイル名"_s, gothic(11.25, true), Qt::black);
    Label5 = makeLabel(u"Label5"_s, u"(読み込むデータを選択して下さい）"_s, gothic(9), Qt::blue);
    File1 = named(new QListWidget(this), u"File1"_s, messages::editor::fileListName());
    File1->setFont(gothic(9));
    File1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Selection, not the current item: tabbing into the list must not choose a file.
    connect(File1, &QListWidget::itemSelectionChanged, this, [this] { File1_Click(); });
    // Enter (or a double click) on a file opens it, as ＯＫ does.
    connect(File1, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        if (!item)
            return;
        // Selecting the item runs File1_Click through the selection signal, which puts the path
        // into Label1 before Command1_Click reads it. If the item was already selected, its path
        // is there already.
        File1->setCurrentItem(item);
        item->setSelected(true);
        Command1_Click();
    });
    Label2 = makeLabel(u"Label2"_s, u"フルパス　＆　ファイル名"_s, gothic(9), Qt::black);
    Label1 = named(new PathLabel(this), u"Label1"_s, messages::editor::chosenPathName());
    Label1->setFont(gothic(9));
    Command1 = named(new QPushButton(u"ＯＫ"_s, this), u"Command1"_s, u"ＯＫ"_s);
    Command2 = named(new QPushButton(u"戻る"_s, this), u"Command2"_s, u"戻る"_s);
    for (QPushButton *b : {Command1, Command2}) {
        b->setFont(pGothic(11.25, true));
        b->setAutoDefault(false);
    }
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    refill();
}

QLabel *FilePicker::makeLabel(const QString &name, const QString &text, const QFont &font,
                              const QColor &colour)
{
    QLabel *l = designLabel(this, name, text, font, colour);
    // On the system's background, light or dark.
    setReadableTextColour(l, colour);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

// The positions are written for a list that begins at 1170 twips, and everything below the list
// moves by the difference. With listTop 1470 the shift is 300, so Label2 goes from 2745 to 3045
// and the buttons from 3420 to 3720. The buttons end at 3915 + shift, which clientHeight must
// leave room for.
void FilePicker::layOut(int listTop, int clientWidth, int clientHeight)
{
    setFixedSize(twipsToPixels(clientWidth), twipsToPixels(clientHeight));
    Label4->setGeometry(twipsRect(270, 135, 1485, 285));
    Label5->setGeometry(twipsRect(1755, 135, 3315, 285));
    const int shift = listTop - 1170;
    File1->setGeometry(twipsRect(195, listTop, 4470, 1530));
    Label2->setGeometry(twipsRect(270, 2745 + shift, 2265, 225));
    Label1->setGeometry(twipsRect(225, 2970 + shift, 4425, 450));
    Command1->setGeometry(twipsRect(540, 3420 + shift, 1215, 495));
    Command2->setGeometry(twipsRect(3060, 3420 + shift, 1215, 495));
}

// Leaves an eighth of the free space to the left and above: a 320-pixel window on a 1920-pixel
// screen starts 200 pixels in. It uses the window's size, so layOut has to run first.
void FilePicker::placeOnScreen()
{
    QScreen *s = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect r = s->availableGeometry();
    move(r.x() + (r.width() - width()) / 8, r.y() + (r.height() - height()) / 8);
}

void FilePicker::refill()
{
    // Always the application folder: a file dialog may have left another folder current.
    const QDir folder(services_.appFolder);
    QStringList names =
        folder.entryList({pattern_}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    // The lists the program delivers beside Data/ (a portable copy keeps them in this folder)
    // are no remarks of the teacher's.
    for (const QString &own :
         {u"library-editions.txt"_s, u"wording.txt"_s, u"variants.txt"_s, u"readings.txt"_s})
        names.removeIf(
            [&own](const QString &n) { return n.compare(own, Qt::CaseInsensitive) == 0; });
    File1->clear();
    File1->addItems(names);
    // File1_Click ignores an empty selection, so without this the old path would stay and ＯＫ would
    // open a file no longer chosen.
    Label1->clear();
}

void FilePicker::File1_Click()
{
    const QList<QListWidgetItem *> items = File1->selectedItems();
    if (items.isEmpty())
        return;
    // The list holds bare file names, so the folder is joined on again here.
    const QString path = QDir(services_.appFolder).filePath(items.first()->text());
    Label1->setText(path);
    // Comes after the label is set, so an override that asks chosenPath() gets the new path.
    fileChosen(path);
}

void FilePicker::Command1_Click()
{
    const QString path = Label1->text();
    if (path.isEmpty()) {
        services_.dialogs.inform(this, QString(), u"読み込むファイルを選んでください"_s,
                                 MessageIcon::None);
        // The window stays open for another try.
        return;
    }
    if (open_)
        open_(path);
    // The deletion waits for the event loop, so this object still exists while the click handler
    // returns.
    close();
}

// Leaves without calling open_, but a path already handed to fileChosen by a click is not taken
// back.
void FilePicker::Command2_Click()
{
    close();
}

} // namespace kotopal
