// Export dialogs of the remark stock.
#include "stock/StockExportDialog.h"

#include "platform/Accessible.h"
#include "platform/Contrast.h"
#include "platform/Fonts.h"
#include "platform/Services.h"
#include "platform/Windows.h"
#include "platform/core/TextFile.h"
#include "platform/core/Twips.h"
#include "shell/ExampleScreen.h"
#include "shell/TextBox.h"
#include "shell/Workbench.h"
#include "stock/core/Messages.h"
#include "stock/core/StockExport.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

// Builds the export window, writes the remark stock to a text file and then takes the written
// entries out of the stock. The constructor only lays out the controls; Form_Load() must follow to
// fill them, set the final height and centre the window. Command1_Click() works from the copy of
// the stock held in Text2, so remarks added while the window is open are neither written nor lost.
// The two subclasses supply the source screen, which decides which stocks are emptied, and the
// path's colour.
constexpr int kWidthTwips = 5400;
constexpr int kHeightTwips = 3060;
// The room the note about a protected class takes below the button: two lines.
constexpr int kClearNoteTwips = 600;

} // namespace

StockExportDialog::StockExportDialog(Workbench &bench, ScreenId source, QColor pathColour)
    : QWidget(nullptr), bench_(bench), source_(source)
{
    // A small tool window: always on top, no minimise or maximise, no taskbar entry.
    setWindowFlags(toolWindowFlags(true));
    // Closing destroys the dialog, so whoever keeps a pointer to it must notice that; StockTools
    // holds a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"全所見データの保存\u3000（テキストファイルで保存）"_s);
    setFixedSize(twipsToPixels(kWidthTwips), twipsToPixels(kHeightTwips));

    Label1 = named(new QLabel(u"保存場所と保存するファイル名"_s, this), u"Label1"_s,
                   u"保存場所と保存するファイル名"_s);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(gothic(12));
    Label1->setGeometry(twipsRect(0, 120, kWidthTwips, 330));

    Text1 = named(new TextBox(this), u"Text1"_s, messages::stock::pathBoxName());
    Text1->setFont(gothic(9.75));
    // The boxes write on the system's base colour, light or dark.
    setReadableTextColour(Text1, pathColour);
    Text1->setGeometry(twipsRect(240, 480, kWidthTwips - 480, 720));

    Label2 = named(new QLabel(u"ファイル名"_s, this), u"Label2"_s, u"ファイル名"_s);
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setFont(gothic(12, true));
    Label2->setGeometry(twipsRect(0, 1320, kWidthTwips, 330));

    Text3 = named(new QLineEdit(this), u"Text3"_s, u"ファイル名"_s);
    Text3->setAlignment(Qt::AlignCenter);
    Text3->setFont(gothic(14.25, true));
    setReadableTextColour(Text3, QColor(255, 0, 0));
    Text3->setGeometry(twipsRect(240, 1680, kWidthTwips - 480, 450));

    Command1 = named(new QPushButton(u"保存"_s, this), u"Command1"_s, u"保存"_s);
    Command1->setAutoDefault(false);
    Command1->setGeometry(twipsRect((kWidthTwips - 1500) / 2, 2340, 1500, 450));
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    // Holds what will be written; it lies below the window's visible area.
    Text2 = named(new TextBox(this), u"Text2"_s, messages::stock::stockBoxName());
    // The top is 3060 + 300 + 600 = 3960 twips, below even the taller window of 3660 that
    // Form_Load() sets for a protected class.
    Text2->setGeometry(
        twipsRect(240, kHeightTwips + 300 + kClearNoteTwips, kWidthTwips - 480, 600));
    Text2->hide();

    const QString note = messages::stock::writesInTheClear();
    clearNote = named(new QLabel(note, this), u"clearNote"_s, note);
    clearNote->setWordWrap(true);
    clearNote->setFont(gothic(9));
    clearNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setReadableTextColour(clearNote, QColor(192, 0, 0)); // on the system's background
    // Runs from 3000 to 3600 twips: clear of the button, which ends at 2790, and visible only once
    // the window has grown to 3660.
    clearNote->setGeometry(twipsRect(240, kHeightTwips - 60, kWidthTwips - 480, kClearNoteTwips));
    clearNote->hide();
}

void StockExportDialog::Form_Load()
{
    // Read once, so the path and the displayed name carry the same date even around midnight.
    const QDate today = bench_.services().clock.today();
    Text1->setText(proposedExportPath(bench_.services().appFolder, today));
    Text3->setText(exportBaseName(today) + u".txt"_s);
    Text2->setText(bench_.remarkStock(source_));
    const bool protectedClass = !bench_.state().sheetKey.isNull();
    clearNote->setVisible(protectedClass);
    // 3060 twips high, or 3660 when the note needs its room. This must precede the centring, which
    // uses the new width and height.
    setFixedSize(twipsToPixels(kWidthTwips),
                 twipsToPixels(kHeightTwips + (protectedClass ? kClearNoteTwips : 0)));
    if (QScreen *display = QGuiApplication::primaryScreen()) {
        const QRect g = display->geometry();
        move(g.x() + (g.width() - width()) / 2, g.y() + (g.height() - height()) / 2);
    }
}

void StockExportDialog::Command1_Click()
{
    Services &services = bench_.services();
    const QString stock = Text2->text();
    // An empty box stays an empty path, which appendStockExport() turns into an error instead of
    // writing.
    const QString path = resolveExportPath(services.appFolder, Text1->text());

    const QList<char32_t> unmappable = exportUnmappable(stock);
    // The question comes before the file is touched; declining leaves file, stock and dialog
    // unchanged.
    if (!unmappable.isEmpty()
        && !services.dialogs.askYesNo(this, QString(),
                                      messages::stock::unmappableExportQuestion(path, unmappable),
                                      MessageIcon::Exclamation))
        return;

    const Result<> written = appendStockExport(path, stock);
    if (!written) {
        // Dialog and stock stay as they are, so the user can mend the path and try again.
        services.dialogs.inform(this, QString(), writeFailedMessage(path, written.error().reason),
                                MessageIcon::None);
        return;
    }

    // Screen ②'s export takes the written entries out of its own stock only; screen ①'s
    // out of both.
    const auto takeOut = [this, &stock](ScreenId id) {
        // Works on the live stock: with entries 1 and 2 exported and 3 copied since,
        // "1-a\n\n2-b\n\n3-c\n\n" becomes "3-c\n\n". It must run only after a successful write, or
        // remarks would be lost.
        bench_.setRemarkStock(id, stockAfterExport(bench_.remarkStock(id), stock));
    };
    if (source_ == ScreenId::Form1)
        takeOut(ScreenId::Form1);
    takeOut(ScreenId::Form2);
    close();
}

Formhozon2::Formhozon2(Workbench &bench)
    : StockExportDialog(bench, ScreenId::Form2, QColor(255, 0, 0))
{
    setObjectName(u"Formhozon2"_s);
}

// Passing Form1 makes Command1_Click() take the entries out of both stocks.
Formhozon::Formhozon(Workbench &bench)
    : StockExportDialog(bench, ScreenId::Form1, QColor(64, 64, 64))
{
    setObjectName(u"Formhozon"_s);
}

} // namespace kotopal
