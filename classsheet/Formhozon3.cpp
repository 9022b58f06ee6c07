// Save-all dialog.
#include "classsheet/Formhozon3.h"

#include "classsheet/FrmHiper.h"
#include "classsheet/SheetProtection.h"
#include "classsheet/core/ClassDataSet.h"
#include "classsheet/core/ClassFields.h"
#include "classsheet/core/ProtectedClass.h"
#include "platform/Accessible.h"
#include "platform/Contrast.h"
#include "platform/Fonts.h"
#include "platform/Services.h"
#include "platform/Windows.h"
#include "platform/core/DisplayPath.h"
#include "platform/core/TextFile.h"
#include "platform/core/Twips.h"
#include "shell/ExampleScreen.h"
#include "shell/Workbench.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace kotopal {

Formhozon3::Formhozon3(FrmHiper &sheet) : sheet_(sheet)
{
    // Stays above the other windows, no task bar entry, no minimise or maximise button;
    // the class screen stays usable while it is open.
    makeToolWindow(this, u"Formhozon3"_s, u"全所見データの保存　"_s, u"全所見データの保存"_s, true);
    setModal(false);
    resize(twipsToPixels(6900), twipsToPixels(3900));
    setFont(gothic(9));

    const QColor blue(0, 0, 255);
    Label3 = designLabel(this, u"Label3"_s, u"新規保存"_s, gothic(9), blue);
    Label3->move(twipsToPixels(2220), twipsToPixels(135));
    Label2 = designLabel(
        this, u"Label2"_s,
        u"ファイル名　(最初は必ず入力して下さい！新学期や次学期など、新たに所見を作るときは、表示されている名前を消して、新しい名前をつけて下さい）"_s,
        gothic(12, true), Qt::black);
    Label2->setGeometry(twipsRect(540, 360, 5805, 825));
    Label2->setWordWrap(true);
    fitWrappedLabel(Label2, 9);
    Label4_0 = designLabel(this, u"Label4(0)"_s, u"上書き保存"_s, gothic(9), blue);
    Label4_0->move(twipsToPixels(2250), twipsToPixels(1305));
    Label1 = designLabel(
        this, u"Label1"_s,
        u"既に作成済みのファイルを保存するときは、同じファイル名であることを確認して、そのまま保存ボタンを押して下さい。"_s,
        gothic(12, true), QColor(255, 0, 0));
    Label1->setGeometry(twipsRect(540, 1530, 5805, 915));
    Label1->setWordWrap(true);
    Label4_1 = designLabel(this, u"Label4(1)"_s, u"ファイル名入力欄"_s, gothic(9, true), blue);
    Label4_1->move(twipsToPixels(2295), twipsToPixels(2295));
    for (QLabel *l : {Label3, Label4_0, Label4_1})
        l->adjustSize();
    // The dialog stands on the system's background, light or dark: the design's colours are
    // kept as far as they read on it.
    for (QLabel *l : {Label3, Label2, Label4_0, Label1, Label4_1})
        setReadableTextColour(l, l->palette().color(QPalette::WindowText));

    Text3 = named(new QLineEdit(this), u"Text3"_s, u"ファイル名入力欄"_s);
    Text3->setGeometry(twipsRect(540, 2565, 5775, 465));
    Text3->setFont(gothic(14.25, true));
    Text3->setAlignment(Qt::AlignCenter);
    {
        QPalette p = Text3->palette();
        p.setColor(QPalette::Text, QColor(255, 0, 0));
        Text3->setPalette(p);
    }
    Label4_1->setBuddy(Text3);

    Command1 = named(new QPushButton(u"保存"_s, this), u"Command1"_s, u"保存"_s);
    Command1->setGeometry(twipsRect(2010, 3285, 1380, 480));
    Command1->setDefault(true);
    Command2 = named(new QPushButton(u"やめる"_s, this), u"Command2"_s, u"やめる"_s);
    Command2->setGeometry(twipsRect(4005, 3285, 1275, 465));
    Command2->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });

    Text1 = named(new QLineEdit(this), u"Text1"_s, u"保存先のフォルダー"_s);
    Text1->hide();
    buildProtection();
}

// --- Protection with a passphrase --------------------------------------------------------

void Formhozon3::buildProtection()
{
    protection_ = new ProtectionFields(this, sheet_.services().settings);
    protection_->placeInSaveDialog();
    connect(protection_, &ProtectionFields::layoutChanged, this, [this] { fitToProtection(); });
    connect(Text3, &QLineEdit::textChanged, this,
            [this](const QString &name) { showProtectionFor(name); });
    fitToProtection();
}

void Formhozon3::fitToProtection()
{
    resize(width(), twipsToPixels(protection_->isTicked() ? 7160 : 4350));
}

void Formhozon3::showProtectionFor(const QString &name)
{
    // A class saved protected stays so, and so does the work of a protected class on the
    // sheet under whatever name: never in the clear without the teacher's say.
    const bool keyOnSheet = !sheet_.bench().state().sheetKey.isNull();
    protection_->showFor(keyOnSheet || isProtectedClass(sheet_.services().appFolder, name),
                         keyOnSheet);
}

bool Formhozon3::protectionReady(const QString &name)
{
    Services &services = sheet_.services();
    const auto choice = protection_->choice();
    if (const QString *problem = std::get_if<QString>(&choice)) {
        services.dialogs.inform(this, u"（（　所見データの保存　））"_s, *problem,
                                MessageIcon::Warning);
        protection_->focusPassphrase();
        return false;
    }
    const bool protect = std::get<ProtectionFields::Choice>(choice).protect;
    if (protect && !sealingAvailable()) {
        services.dialogs.inform(this, u"（（　所見データの保存　））"_s,
                                sealingUnavailableMessage(), MessageIcon::Warning);
        return false;
    }
    if (!protect
        && (!sheet_.bench().state().sheetKey.isNull()
            || isProtectedClass(services.appFolder, name))) {
        return services.dialogs.askYesNoDefaultNo(
            this, u"（（　所見データの保存　））"_s,
            u"「パスワードで保護する」を外すと、このクラスの名前と所見は、だれでも読める形で保存されます。\r\n\r\n保護をやめて保存しますか？"_s,
            MessageIcon::Question);
    }
    return true;
}

Result<SavedSet> Formhozon3::saveAsChosen(const QString &name, const ClassContent &content)
{
    Services &services = sheet_.services();
    ProgramState &state = sheet_.bench().state();
    savedKey_ = SetKey();
    newRecoveryKey_.clear();
    const auto choice = std::get<ProtectionFields::Choice>(protection_->choice());
    if (!choice.protect) {
        // The sheet of a protected class wrote no roster scratch file at the save's start.
        if (!state.sheetKey.isNull()) {
            if (Result<> scratch = writeRosterScratch(services.appFolder, content.roster); !scratch)
                return scratch.error();
        }
        return saveUnprotectedClass(services.appFolder, name, content);
    }
    SetKey key = state.sheetKey;
    if (!choice.newPassphrase.isEmpty()) {
        // The key derivation takes about half a second.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        Result<SetKey> made =
            key.isNull()
                ? SetKey::create(choice.newPassphrase, KdfCost::standard(), &newRecoveryKey_)
                : key.withPassphrase(choice.newPassphrase, KdfCost::standard());
        QApplication::restoreOverrideCursor();
        if (!made)
            return made.error();
        key = made.value();
    }
    Result<SavedSet> saved = saveProtectedClass(services.appFolder, name, content, key);
    if (saved)
        savedKey_ = key;
    else
        newRecoveryKey_.clear(); // a key no file was sealed with opens nothing
    return saved;
}

void Formhozon3::afterSave(const QString &name)
{
    protection_->clearPassphrases();
    if (savedKey_.isNull())
        return;
    sheet_.bench().state().sheetKey = savedKey_;
    sheet_.bench().state().openedClassKeys.insert(name, savedKey_);
    if (!newRecoveryKey_.isEmpty()) {
        auto *window = new RecoveryKeyWindow(&sheet_, sheet_.services(), name, newRecoveryKey_);
        newRecoveryKey_.clear();
        sheet_.bench().registerWindow(window);
        bringForward(window);
    }
}

void Formhozon3::Form_Load()
{
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect r = s->geometry();
        move(r.x() + (r.width() - frameGeometry().width()) / 8,
             r.y() + (r.height() - frameGeometry().height()) / 8);
    }
    const QString folder = sheet_.services().appFolder;
    Text1->setText(displayPath(saveFolderPath(folder) + u'/'));
    Text3->clear();
    // The set on the sheet is offered, never the one merely chosen in the load dialog or
    // saved from another sheet: Enter must not write this class over another.
    Text3->setText(sheet_.setOnSheet());
    showProtectionFor(Text3->text());
    if (!Text3->text().isEmpty())
        Command1->setFocus();
    if (!QFileInfo::exists(lastSavePointerPath(folder))
        && !QFileInfo(lastSavePointerPath(folder)).isSymLink()) {
        // The first save after installation: from now on the pointer exists. A failure
        // here shows again, with the file's name, when the save itself writes it.
        (void)writeLastSavePointer(folder, QString());
    }
}

namespace {
// Why the later fields of a class named `name` cannot be saved: each is a set of its own,
// "<class>（<field>）", whose name must make files here too.
std::optional<QString> fieldSetsProblem(const QString &appFolder, const QString &name,
                                        const QList<RemarkField> &fields)
{
    if (std::optional<QString> problem = fieldsProblem(name, fields))
        return problem;
    for (int i = 1; i < fields.size(); ++i) {
        const QString set = fieldSetName(name, fields, i);
        if (std::optional<QString> problem = setNameLengthProblem(appFolder, set))
            return u"記入欄「"_s + fields[i].name + u"」："_s + *problem;
        if (std::optional<QString> clash = setNameCollision(appFolder, set))
            return u"記入欄「"_s + fields[i].name + u"」："_s + *clash;
    }
    return std::nullopt;
}

// The sets a save of class `name` would write over that are not yet a field of that class
// (a set a teacher named so by hand, say), with the field that would replace each.
QList<std::pair<QString, QString>> foreignFieldSets(const QString &appFolder, const QString &name,
                                                    const QList<RemarkField> &fields)
{
    QStringList own;
    if (Result<QList<RemarkField>> saved = readFieldList(appFolder, name)) {
        for (int i = 1; i < saved->size(); ++i)
            own.append(fieldSetName(name, saved.value(), i));
    }
    QList<std::pair<QString, QString>> foreign;
    for (int i = 1; i < fields.size(); ++i) {
        const QString set = fieldSetName(name, fields, i);
        if (!own.contains(set) && setExists(appFolder, set))
            foreign.append({set, fields[i].name});
    }
    return foreign;
}

// The characters code page 932 cannot hold, in the name or any field's remarks.
QList<char32_t> unmappableInClass(const QString &name, const ClassContent &content)
{
    QList<char32_t> lost;
    for (int i = 0; i < content.fields.size(); ++i) {
        for (char32_t c :
             unmappableCharacters(name, SheetContent{content.remarks.value(i), content.roster})) {
            if (!lost.contains(c))
                lost.append(c);
        }
    }
    return lost;
}
} // namespace

// Shared by the three name checks. The dialog stays open with the whole name selected, so the next
// key typed replaces it.
void Formhozon3::refuseName(const QString &message)
{
    sheet_.services().dialogs.inform(this, QString(), message, MessageIcon::Warning);
    Text3->setFocus();
    Text3->selectAll();
}

void Formhozon3::Command1_Click()
{
    Services &services = sheet_.services();
    const QString name = Text3->text();
    if (name.isEmpty()) {
        services.dialogs.inform(this, u" ノ ー デ ー タ "_s,
                                u"ファイル名がありません。入力してください。 "_s,
                                MessageIcon::None);
        Text3->setFocus();
        return;
    }
    if (const std::optional<QString> problem = setNameProblem(name)) {
        refuseName(*problem);
        return;
    }
    if (const std::optional<QString> problem = setNameLengthProblem(services.appFolder, name)) {
        refuseName(*problem);
        return;
    }
    if (const std::optional<QString> clash = setNameCollision(services.appFolder, name)) {
        refuseName(*clash);
        return;
    }
    const ClassContent content = sheet_.classContent();
    if (const std::optional<QString> problem =
            fieldSetsProblem(services.appFolder, name, content.fields)) {
        refuseName(*problem);
        return;
    }
    // Writing over a saved set that is not the one on the sheet replaces another class's
    // remarks: ask, with No as the answer Enter gives.
    const QString onSheet = sheet_.setOnSheet();
    if (name != onSheet && setExists(services.appFolder, name)) {
        const QString shown =
            onSheet.isEmpty() ? u"新しく作成中のデータ"_s : u"「"_s + onSheet + u"」のデータ"_s;
        if (!services.dialogs.askYesNoDefaultNo(
                this, u"（（　上書きの確認　））"_s,
                u"「"_s + name
                    + u"」という名前のデータは、すでに保存されています。\r\n\r\nいま画面に表示しているのは"_s
                    + shown + u"です。上書きすると、保存されている「"_s + name
                    + u"」の所見と名簿は、すべて画面の内容に置き換わります。\r\n\r\n「"_s + name
                    + u"」に上書きしますか？"_s,
                MessageIcon::Question)) {
            Text3->setFocus();
            Text3->selectAll();
            return;
        }
    }
    // A later field is a set of its own: one saved under that name before, not as this
    // class's field, is replaced only when the teacher says so.
    if (const auto foreign = foreignFieldSets(services.appFolder, name, content.fields);
        !foreign.isEmpty()) {
        QString list;
        for (const auto &[set, field] : foreign)
            list += u"・「"_s + set + u"」（記入欄「"_s + field + u"」で置き換わります）\r\n"_s;
        if (!services.dialogs.askYesNoDefaultNo(
                this, u"（（　上書きの確認　））"_s,
                u"次の名前のデータは、すでに保存されています。\r\n\r\n"_s + list
                    + u"\r\nこの学級の記入欄として上書きしますか？"_s,
                MessageIcon::Question)) {
            Text3->setFocus();
            Text3->selectAll();
            return;
        }
    }
    if (const QList<char32_t> lost = unmappableInClass(name, content); !lost.isEmpty()) {
        if (!services.dialogs.askYesNo(this, u"（（　所見データの保存　））"_s,
                                       substituteQuestion(lost), MessageIcon::Question))
            return;
    }

    if (!protectionReady(name))
        return;
    // Every field of the class, its field list and the pointer, as one unit.
    const Result<SavedSet> saved = saveAsChosen(name, content);
    if (!saved) {
        services.dialogs.inform(this, u"（（　所見データの保存　））"_s,
                                saveFailedMessage(saved.error()), MessageIcon::Warning);
        return;
    }
    sheet_.setSavedClassText(toWidgetText(saved->remarkText));

    services.clipboard.clear();
    const bool onClipboard = services.clipboard.setText(toWidgetText(saved->remarkText));
    Workbench &bench = sheet_.bench();
    bench.clearRemarkStocks();
    hide();
    QString done =
        u"保存が完了しました。再度読み込む場合は\r\n\r\n「作成データの読み込み」をクリックしてください。\r\n\r\n"_s;
    done += onClipboard
                ? u"クリップボードに全児童分のデータをコピーしました！"_s
                : u"クリップボードにはコピーできませんでした（ほかのソフトが使用中です）。"_s;
    services.dialogs.inform(&sheet_, u"全データの保存・コピー完了"_s, done,
                            onClipboard ? MessageIcon::None : MessageIcon::Warning);
    sheet_.sheetSavedAs(name, content);
    afterSave(name);
    close();
}

void Formhozon3::Command2_Click()
{
    close();
}

} // namespace kotopal
