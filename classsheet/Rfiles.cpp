// Load dialog.
#include "classsheet/Rfiles.h"

#include "classsheet/FrmHiper.h"
#include "classsheet/SheetProtection.h"
#include "classsheet/core/ClassDataSet.h"
#include "classsheet/core/ClassFields.h"
#include "classsheet/core/ProtectedClass.h"
#include "classsheet/core/RecentSets.h"
#include "platform/Accessible.h"
#include "platform/Contrast.h"
#include "platform/Fonts.h"
#include "platform/Services.h"
#include "platform/Windows.h"
#include "platform/core/AppFolder.h"
#include "platform/core/Twips.h"
#include "shell/Workbench.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {
// The marker files to list: a class once, not the sets of its later fields.
QStringList listedMarkerFiles(const QString &appFolder)
{
    QStringList hidden;
    for (const QString &set : laterFieldSets(appFolder))
        hidden.append(set + u".dta"_s);
    QStringList listed;
    for (const QString &file : markerFileNames(appFolder)) {
        if (!hidden.contains(file))
            listed.append(file);
    }
    return listed;
}

// A loaded class as the sheet takes it, and what was missing, field by field.
ClassContent contentOf(const QString &className, const LoadedClass &loaded, QString &problems)
{
    ClassContent c;
    c.fields = loaded.fields;
    for (int i = 0; i < loaded.sets.size(); ++i) {
        const LoadedSet &set = loaded.sets[i];
        c.remarks.append(set.sheet.remarks);
        if (i == 0)
            c.roster = set.sheet.roster;
        QString problem = set.problemMessage();
        if (loaded.missingFields.contains(i)) {
            // Its files were not copied along, say, or were removed: the teacher must know
            // before a save writes the field empty.
            problem = u"この記入欄のデータ「"_s + fieldSetName(className, loaded.fields, i)
                      + u"」が見つからないため、空のまま表示しています。"_s;
        }
        if (problem.isEmpty())
            continue;
        if (!problems.isEmpty())
            problems += u"\n\n"_s;
        problems += loaded.sets.size() > 1
                        ? u"記入欄「"_s + loaded.fields.value(i).name + u"」："_s + problem
                        : problem;
    }
    return c;
}

// A padlock, drawn for the item of a protected class.
QIcon lockIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(0x60, 0x48, 0x10), 3.5);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath shackle;
    shackle.moveTo(10, 16);
    shackle.lineTo(10, 11);
    shackle.arcTo(QRectF(10, 4, 12, 14), 180, -180);
    shackle.lineTo(22, 16);
    p.drawPath(shackle);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd8, 0xa0, 0x20));
    p.drawRoundedRect(QRectF(6, 15, 20, 15), 3, 3);
    p.setBrush(QColor(0x60, 0x48, 0x10));
    p.drawEllipse(QRectF(14, 19, 4, 4));
    p.drawRect(QRectF(15, 22, 2, 5));
    return QIcon(pixmap);
}

// The loaded class on the sheet, as a plain load leaves it, with its key.
void showProtectedClass(FrmHiper &sheet, const QString &name, const QString &pointer,
                        const Result<LoadedClass> &loaded, const SetKey &key)
{
    Services &services = sheet.services();
    QString problems;
    if (loaded) {
        sheet.showLoadedClass(name, contentOf(name, loaded.value(), problems));
        sheet.bench().state().sheetKey = key;
        sheet.bench().state().openedClassKeys.insert(name, key);
        if (const Result<> written = writeLastSavePointer(services.appFolder, pointer); !written)
            problems += (problems.isEmpty() ? QString() : u"\n\n"_s) + written.message();
    } else {
        problems = loaded.message() + u"\n\n表示中のデータはそのままです。"_s;
    }
    if (sheet.isVisible()) {
        sheet.activateWindow();
        sheet.raise();
        sheet.setFocus();
    }
    sheet.resetEditBox();
    if (!problems.isEmpty())
        services.dialogs.inform(&sheet, QString(), problems, MessageIcon::Warning);
}

} // namespace

void Rfiles::markProtectedSets()
{
    const QString app = sheet_.services().appFolder;
    for (int i = 0; i < File1->count(); ++i) {
        QListWidgetItem *item = File1->item(i);
        if (!item->text().endsWith(u".dta"_s, Qt::CaseInsensitive)
            || !isProtectedClass(app, item->text().chopped(4)))
            continue;
        item->setIcon(lockIcon());
        item->setData(Qt::AccessibleTextRole, QString(item->text() + u"（保護）"_s));
        item->setToolTip(
            u"パスワードで保護されたデータです。読み込むときにパスワードを尋ねます。"_s);
    }
}

void Rfiles::openProtected(const QString &name, const QString &pointer)
{
    FrmHiper &sheet = sheet_;
    Services &services = sheet.services();
    // Loaded again while its key is on the sheet: nothing to ask.
    const SetKey onSheet = sheet.bench().state().sheetKey;
    if (!onSheet.isNull() && sheet.setOnSheet() == name) {
        showProtectedClass(sheet, name, pointer,
                           loadProtectedClass(services.appFolder, name, onSheet), onSheet);
        return;
    }
    auto opened = std::make_shared<std::optional<OpenedClass>>();
    auto *prompt = new PassphrasePrompt(
        &sheet, services, name,
        [app = services.appFolder, name, opened](const QString &secret, Unlock how) -> Result<> {
            Result<OpenedClass> r = openProtectedClass(app, name, secret, how);
            if (!r)
                return r.error();
            *opened = std::move(r).value();
            return {};
        });
    connect(prompt, &PassphrasePrompt::opened, &sheet, [&sheet, name, pointer, opened] {
        showProtectedClass(sheet, name, pointer, (*opened)->loaded, (*opened)->key);
    });
    sheet.bench().registerWindow(prompt);
    bringForward(prompt);
}

Rfiles::Rfiles(FrmHiper &sheet) : sheet_(sheet)
{
    makeToolWindow(this, u"Rfiles"_s, u"所見ファイルの読み込み"_s, u"所見ファイルの読み込み"_s,
                   true);
    setModal(false);
    setFixedSize(twipsToPixels(5400), twipsToPixels(3360));
    setFont(gothic(9));

    Label4 = named(new QLabel(u"ファイル名"_s, this), u"Label4"_s, u"ファイル名"_s);
    Label4->move(twipsToPixels(510), twipsToPixels(120));
    Label5 = named(new QLabel(u"(読み込むデータを選択して下さい）"_s, this), u"Label5"_s,
                   u"(読み込むデータを選択して下さい）"_s);
    Label5->move(twipsToPixels(1530), twipsToPixels(120));
    setReadableTextColour(Label5, QColor(0, 0, 255)); // on the system's background
    File1 = named(new QListWidget(this), u"File1"_s, u"保存データの一覧"_s);
    File1->setGeometry(twipsRect(225, 360, 4965, 1890));
    File1->setFont(gothic(9));
    File1->setSelectionMode(QAbstractItemView::SingleSelection);
    Label4->setBuddy(File1);
    // A mouse click or an arrow key chooses; the focus alone does not.
    connect(File1, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem *> items = File1->selectedItems();
        if (!items.isEmpty())
            File1_Click(File1->row(items.first()));
    });

    Label2 = named(new QLabel(u"ファイル名："_s, this), u"Label2"_s, u"ファイル名："_s);
    Label2->move(twipsToPixels(210), twipsToPixels(2415));
    Label1 = named(new QLabel(this), u"Label1"_s, u"選んだデータ"_s);
    Label1->setGeometry(twipsRect(1290, 2415, 4065, 330));
    Label1->setFont(gothic(9, true));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setReadableTextColour(Label1, QColor(255, 0, 0));
    for (QLabel *l : {Label4, Label5, Label2})
        l->adjustSize();

    Command1 = named(new QPushButton(u"ＯＫ"_s, this), u"Command1"_s, u"ＯＫ"_s);
    Command1->setGeometry(twipsRect(975, 2730, 1215, 495));
    Command1->setFont(gothic(9, true));
    Command2 = named(new QPushButton(u"戻る"_s, this), u"Command2"_s, u"戻る"_s);
    Command2->setGeometry(twipsRect(3000, 2730, 1215, 495));
    Command2->setFont(gothic(9, true));
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });

    Label6 = named(new QLabel(this), u"Label6"_s, u"データの名前"_s);
    Label7 = named(new QLabel(this), u"Label7"_s, u"前回のデータ"_s);
    Label6->hide();
    Label7->hide();
    // What a marker file or its name says is shown as it is, never as markup.
    for (QLabel *l : {Label1, Label6, Label7})
        l->setTextFormat(Qt::PlainText);
}

void Rfiles::Form_Load()
{
    // Only the sets of the application folder are offered; no folder or drive list can
    // lead the list elsewhere.
    File1->blockSignals(true);
    File1->clear();
    // The sets last loaded or saved come first.
    File1->addItems(recentSetsFirst(listedMarkerFiles(sheet_.services().appFolder),
                                    readRecentSets(sheet_.services().settings)));
    markProtectedSets();
    File1->blockSignals(false);
    sheet_.fmypath();
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect r = s->geometry();
        move(r.x() + (r.width() - frameGeometry().width()) / 2,
             r.y() + (r.height() - frameGeometry().height()) / 8);
    }
}

bool Rfiles::chooseMarkerFile(const QString &fileName)
{
    for (int row = 0; row < File1->count(); ++row) {
        if (File1->item(row)->text() == fileName) {
            File1->setCurrentRow(row);
            File1_Click(row);
            Command1->setFocus();
            return true;
        }
    }
    return false;
}

void Rfiles::File1_Click(int row)
{
    QListWidgetItem *item = File1->item(row);
    if (!item)
        return;
    Services &services = sheet_.services();
    const QString fileName = item->text();
    // A protected class is named by its files; its marker is checked when it is opened.
    const QString protectedName =
        fileName.endsWith(u".dta"_s, Qt::CaseInsensitive)
                && isProtectedClass(services.appFolder, fileName.chopped(4))
            ? fileName.chopped(4)
            : QString();
    const Result<QString> marker = protectedName.isEmpty()
                                       ? readMarkerFile(appFile(services.appFolder, fileName))
                                       : Result<QString>(protectedName);
    if (!marker) {
        Label6->clear();
        Label1->clear();
        Label7->clear();
        services.dialogs.inform(this, QString(), marker.message(), MessageIcon::Warning);
        return;
    }
    // Only the choice: the set on the sheet and the last-save pointer change when the load
    // itself is done.
    Label6->setText(marker.value());
    const QString shown = fileName.left(marker.value().size());
    Label1->setText(shown);
    Label7->setText(shown);
}

void Rfiles::Command1_Click()
{
    Services &services = sheet_.services();
    if (Label6->text().isEmpty()) {
        services.dialogs.inform(this, QString(), u"読み込むファイルを選んでください"_s,
                                MessageIcon::None);
        return;
    }
    bool load = true;
    if (sheet_.sheetHasData()) {
        load = services.dialogs.askYesNo(
            this, QString(),
            u"保存データを読み込むと\r\n\r\n現在編集中のデータは保存していなければ、消失します 。続けますか？"_s,
            MessageIcon::Question);
    }
    QString problems;
    if (load) {
        const QString name = Label6->text();
        // A save cut by a crash is completed first; the load then tells if it could not be.
        (void)completeInterruptedSave(services.appFolder);
        if (isProtectedClass(services.appFolder, name)) {
            const QString pointer = Label7->text();
            close();
            openProtected(name, pointer);
            return;
        }
        // Every field of the class (a set without a field list is a class of one field).
        const Result<LoadedClass> loaded = loadClass(services.appFolder, name);
        if (loaded) {
            sheet_.showLoadedClass(name, contentOf(name, loaded.value(), problems));
            if (const Result<> pointer = writeLastSavePointer(services.appFolder, Label7->text());
                !pointer)
                problems += (problems.isEmpty() ? QString() : u"\n\n"_s) + pointer.message();
        } else {
            problems = loaded.message() + u"\n\n表示中のデータはそのままです。"_s;
        }
    }
    close();
    if (sheet_.isVisible()) {
        sheet_.activateWindow();
        sheet_.raise();
        sheet_.setFocus();
    }
    sheet_.resetEditBox();
    if (!problems.isEmpty())
        services.dialogs.inform(&sheet_, QString(), problems, MessageIcon::Warning);
}

void Rfiles::Command2_Click()
{
    close();
}

} // namespace kotopal
