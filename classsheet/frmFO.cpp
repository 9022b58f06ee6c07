// Roster import dialog.
#include "classsheet/frmFO.h"

#include "classsheet/FrmHiper.h"
#include "platform/Accessible.h"
#include "platform/Contrast.h"
#include "platform/Fonts.h"
#include "platform/Services.h"
#include "platform/Windows.h"
#include "platform/core/DisplayPath.h"
#include "platform/core/Twips.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStorageInfo>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {
// Folder rows keep their full path under this role, because their visible text is only an indented
// last name.
const int kPathRole = Qt::UserRole + 1;

// The accessible name leaves out the "&" of the shortcut; the shortcut itself works only once the
// caller sets a buddy.
QLabel *plainLabel(QWidget *parent, const QString &name, const QString &text, int left, int top)
{
    auto *l = named(new QLabel(text, parent), name, withoutMnemonic(text));
    l->move(twipsToPixels(left), twipsToPixels(top));
    l->adjustSize();
    return l;
}
} // namespace

// Builds and connects the widgets but leaves the lists empty; Form_Load fills them.
frmFO::frmFO(FrmHiper &sheet) : sheet_(sheet)
{
    setObjectName(u"frmFO"_s);
    setWindowTitle(u"名簿ファイルの参照　（テキストファイルのみ）"_s);
    setAccessibleName(u"名簿ファイルの参照"_s);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::CustomizeWindowHint);
    // The class screen waits until the dialog is hidden again.
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(twipsToPixels(8190), twipsToPixels(4440));
    setFont(gothic(9));

    Label1 = plainLabel(this, u"Label1"_s, u"ファイル名(&N):"_s, 240, 240);
    txtFileName = named(new QLineEdit(this), u"txtFileName"_s, u"ファイル名"_s);
    txtFileName->setGeometry(twipsRect(240, 600, 2775, 405));
    Label1->setBuddy(txtFileName);
    txtFileName->installEventFilter(this);

    filF = named(new QListWidget(this), u"filF"_s, u"ファイルの一覧"_s);
    filF->setGeometry(twipsRect(240, 1080, 2775, 2190));
    filF->setFont(pGothic(9));
    filF->setSelectionMode(QAbstractItemView::SingleSelection);
    // A selection change covers the keyboard as well as the mouse. It also comes when the
    // selection is cleared, and then the name box keeps its text.
    connect(filF, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem *> items = filF->selectedItems();
        if (!items.isEmpty())
            filF_Click(filF->row(items.first()));
    });
    connect(filF, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { filF_DblClick(filF->row(item)); });

    Label3 = plainLabel(this, u"Label3"_s, u"ファイルの種類(&T):"_s, 240, 3480);
    cboFileType = named(new QComboBox(this), u"cboFileType"_s, u"ファイルの種類"_s);
    cboFileType->setGeometry(twipsRect(240, 3840, 2775, 390));
    cboFileType->setEditable(false);
    Label3->setBuddy(cboFileType);
    // "activated" comes only from the user's choice, so filling the box in Form_Load does not call
    // the slot. Choosing the same entry again does, which brings its pattern back after a typed
    // one.
    connect(cboFileType, &QComboBox::activated, this, [this] { cboFileType_Click(); });

    Label2 = plainLabel(this, u"Label2"_s, u"ディレクトリ(&D):"_s, 3360, 240);
    lblDirName = named(new QLabel(this), u"lblDirName"_s, u"フォルダーの場所"_s);
    lblDirName->setGeometry(twipsRect(3360, 720, 2655, 375));
    // Shown as plain text, so a folder name that looks like markup is not read as rich text.
    lblDirName->setTextFormat(Qt::PlainText);
    dirF = named(new QListWidget(this), u"dirF"_s, u"フォルダーの一覧"_s);
    dirF->setGeometry(twipsRect(3360, 1080, 2775, 2130));
    Label2->setBuddy(dirF);
    dirF->installEventFilter(this);
    // The path is taken out as a string of its own before the call, since fillFolderList deletes
    // the row it came from.
    connect(dirF, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { dirF_Change(item->data(kPathRole).toString()); });

    Label4 = plainLabel(this, u"Label4"_s, u"ドライブ(&V):"_s, 3360, 3480);
    drvF = named(new QComboBox(this), u"drvF"_s, u"ドライブ"_s);
    drvF->setGeometry(twipsRect(3360, 3840, 2775, 300));
    Label4->setBuddy(drvF);
    connect(drvF, &QComboBox::activated, this, [this](int index) { drvF_Change(index); });

    cmdOK = named(new QPushButton(u"OK"_s, this), u"cmdOK"_s, u"OK"_s);
    cmdOK->setGeometry(twipsRect(6600, 240, 1455, 495));
    cmdOK->setFont(gothic(12));
    cmdOK->setDefault(true);
    cmdCancel = named(new QPushButton(u"ｷｬﾝｾﾙ"_s, this), u"cmdCancel"_s, u"キャンセル"_s);
    cmdCancel->setGeometry(twipsRect(6600, 840, 1455, 495));
    // Cancel would otherwise become the default button on getting the focus; this way OK stays the
    // default.
    cmdCancel->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    const QString note =
        u"　クラス名簿ファイを読み込みます。　　名簿だけが入っているファイルを選択して、OKボタンを押してください。"_s;
    Label5 = named(new QLabel(note, this), u"Label5"_s, note);
    Label5->setGeometry(twipsRect(6540, 1650, 1635, 2565));
    Label5->setWordWrap(true);
    Label5->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setReadableTextColour(Label5, QColor(0, 0, 128)); // on the system's background
    Image1 = named(new QLabel(this), u"Image1"_s, u"名簿ファイル"_s);
    Image1->setGeometry(twipsRect(7050, 3630, 480, 480));
    Image1->setPixmap(
        style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(Image1->size()));

    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect r = s->geometry();
        move(r.x() + twipsToPixels(2250), r.y() + twipsToPixels(4590));
    }
}

// Joins the drives Qt reports with the mounted volumes, each root once. On systems without drive
// letters the first source gives only "/", so other disks come from the second.
QStringList frmFO::driveRoots()
{
    QStringList roots;
    for (const QFileInfo &d : QDir::drives())
        roots.append(QDir::cleanPath(d.absoluteFilePath()));
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes()) {
        const QString root = QDir::cleanPath(v.rootPath());
        if (!root.isEmpty() && !roots.contains(root) && QFileInfo(root).isDir())
            roots.append(root);
    }
    // The first root keeps its place and only the rest are sorted: "/", "/media/b", "/media/a"
    // becomes "/", "/media/a", "/media/b". qMin keeps the start inside an empty list.
    std::sort(roots.begin() + qMin<qsizetype>(1, roots.size()), roots.end());
    return roots;
}

// Fills the dialog once. Later calls return at once, so the folder, pattern and typed name last
// from one showing to the next. The drives and folder_ must be set before selectDriveOf, and
// pattern_ before fillFileList.
void frmFO::Form_Load()
{
    if (prepared_)
        return;
    prepared_ = true;
    cboFileType->addItem(u"*.txt"_s);
    cboFileType->addItem(u"*.txt"_s);
    cboFileType->addItem(u"*.csv;*.tsv;*.xlsx"_s);
    cboFileType->setCurrentIndex(0);
    pattern_ = cboFileType->currentText();
    drvF->addItems(driveRoots());
    folder_ = QDir::cleanPath(QDir::currentPath());
    selectDriveOf(folder_);
    fillFolderList();
    fillFileList();
}

// Picks the longest root that holds the path. With "/" and "/mnt/usb", the path "/mnt/usb/class"
// matches both and takes the second; "/mnt/usb2" takes "/", because the root is compared with a
// slash after it. Without a match the choice stays as it was.
void frmFO::selectDriveOf(const QString &path)
{
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < drvF->count(); ++i) {
        const QString root = drvF->itemText(i);
        const bool under =
            path == root || path.startsWith(root.endsWith(u'/') ? root : root + u'/');
        if (under && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    if (best >= 0)
        drvF->setCurrentIndex(best);
}

void frmFO::fillFolderList()
{
    showPathIn(lblDirName, displayPath(folder_));
    dirF->clear();
    // The path from the root down to the folder, then the folder's own subfolders.
    QStringList chain;
    QDir d(folder_);
    chain.prepend(d.absolutePath());
    // cdUp fails at the root, which ends the climb; prepending leaves the root first.
    while (d.cdUp())
        chain.prepend(d.absolutePath());
    int depth = 0;
    for (const QString &p : chain) {
        // A root has no file name, so its path is shown instead.
        const QString name = QDir(p).isRoot() ? displayPath(p) : QFileInfo(p).fileName();
        auto *item = new QListWidgetItem(style()->standardIcon(QStyle::SP_DirOpenIcon),
                                         QString(depth * 2, u' ') + name, dirF);
        item->setData(kPathRole, p);
        ++depth;
    }
    // Must come before the subfolders are added, while the last row is still the open folder
    // itself.
    dirF->setCurrentRow(dirF->count() - 1);
    const QStringList subs =
        QDir(folder_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    // Subfolders stand one step deeper than the open folder: for "/home/a" the rows "/", "home"
    // and "a" have 0, 2 and 4 spaces, the subfolders 6.
    for (const QString &s : subs) {
        auto *item = new QListWidgetItem(style()->standardIcon(QStyle::SP_DirClosedIcon),
                                         QString(depth * 2, u' ') + s, dirF);
        item->setData(kPathRole, QDir(folder_).filePath(s));
    }
}

void frmFO::fillFileList()
{
    // Signals are blocked while the rows change, so no selection change reaches filF_Click and the
    // name box keeps what was typed.
    filF->blockSignals(true);
    filF->clear();
    // "*.csv;*.tsv;*.xlsx" becomes three patterns; a file is listed when it matches one of them.
    const QStringList patterns = pattern_.split(u';', Qt::SkipEmptyParts);
    filF->addItems(QDir(folder_).entryList(patterns, QDir::Files | QDir::Hidden,
                                           QDir::Name | QDir::IgnoreCase));
    filF->blockSignals(false);
}

void frmFO::setPattern(const QString &pattern)
{
    pattern_ = pattern;
    fillFileList();
}

void frmFO::cboFileType_Click()
{
    setPattern(cboFileType->currentText());
}

// Opens a folder for the folder list and the drive box alike. The checks come before folder_
// changes, so a folder that is gone or unreadable leaves both lists as they were.
void frmFO::dirF_Change(const QString &path)
{
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    if (!info.isDir() || !info.isReadable())
        return;
    folder_ = QDir::cleanPath(info.absoluteFilePath());
    fillFolderList();
    fillFileList();
}

void frmFO::drvF_Change(int index)
{
    const QString root = drvF->itemText(index);
    for (;;) {
        // Made anew on each turn, because QFileInfo caches what it finds and a retry has to ask
        // the disk again.
        const QFileInfo info(root);
        if (info.isDir() && info.isReadable() && QDir(root).exists()) {
            dirF_Change(root);
            return;
        }
        if (!sheet_.services().dialogs.askRetryCancel(
                this, QString(), u"ディスクの準備ができていません"_s, MessageIcon::Exclamation))
            break;
    }
    // Reached only when the user gives up: folder_ has not changed, so the box goes back to its
    // drive. This does not emit "activated", so the slot is not entered again.
    selectDriveOf(folder_);
}

void frmFO::filF_Click(int row)
{
    if (QListWidgetItem *item = filF->item(row))
        txtFileName->setText(item->text());
}

void frmFO::filF_DblClick(int row)
{
    // The row may already be selected while the box holds other text, and then no selection change
    // comes; the name is set here before cmdOK_Click reads it.
    filF_Click(row);
    cmdOK_Click();
}

void frmFO::focusName()
{
    txtFileName->setFocus();
    txtFileName->selectAll();
}

// A name with a wildcard only filters the list and keeps the dialog open. Otherwise the file must
// exist and its import succeed before the dialog hides; on failure the name is selected for typing
// again.
void frmFO::cmdOK_Click()
{
    const QString name = txtFileName->text();
    if (name.contains(u'?') || name.contains(u'*')) {
        // Needed although leaving the box applies the pattern too: Enter presses OK without moving
        // the focus.
        setPattern(name);
        focusName();
        return;
    }
    // filePath returns an absolute name unchanged, so a full path may be typed as well as a name
    // in the open folder.
    const QString path = QDir(folder_).filePath(name);
    const QFileInfo info(path);
    // An empty name points at the folder itself, which is no roster file either.
    if (name.isEmpty() || !info.exists() || info.isDir()) {
        sheet_.services().dialogs.inform(this, QString(), u"指定されたファイルが見つかりません"_s,
                                         MessageIcon::Warning);
        focusName();
        return;
    }
    if (!sheet_.importRosterFile(path, this)) {
        focusName();
        return;
    }
    hide();
}

void frmFO::cmdCancel_Click()
{
    hide();
}

bool frmFO::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtFileName) {
        if (event->type() == QEvent::FocusIn) {
            // After the click that gave the focus, or the selection would be lost again.
            QMetaObject::invokeMethod(
                txtFileName, [this] { txtFileName->selectAll(); }, Qt::QueuedConnection);
        } else if (event->type() == QEvent::FocusOut) {
            // A pattern typed in the box takes effect on leaving it; a plain file name does not
            // touch the list.
            const QString t = txtFileName->text();
            if (t.contains(u'?') || t.contains(u'*'))
                setPattern(t);
        }
    } else if (watched == dirF && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            if (QListWidgetItem *item = dirF->currentItem())
                dirF_Change(item->data(kPathRole).toString());
            // The key stops here even without a current row; passed on, it would reach the dialog
            // and press its default button, OK.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kotopal
