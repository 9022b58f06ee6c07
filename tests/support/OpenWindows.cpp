// Every window of the program, opened as the teacher opens it.
#include "tests/support/OpenWindows.h"

#include "classsheet/FieldSettings.h"
#include "classsheet/Formhozon3.h"
#include "classsheet/FrmHiper.h"
#include "classsheet/PupilRemarksPane.h"
#include "classsheet/Rfiles.h"
#include "classsheet/SheetProtection.h"
#include "classsheet/frmFO.h"
#include "editor/FilePicker.h"
#include "examples/ExampleForm.h"
#include "examples/PictureButton.h"
#include "platform/core/SingleInstance.h"
#include "remarkcheck/RemarkCheck.h"
#include "search/LibrarySearchWindow.h"
#include "search/ResultView.h"
#include "sheetio/ExportDialog.h"
#include "shell/Formdai.h"
#include "shell/Workbench.h"
#include "stock/StockTools.h"
#include "tests/support/Controls.h"
#include "tests/support/Doubles.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace kotopal::test {

namespace {
// Finds windows that the calls below open without handing back a pointer. Hidden ones are passed
// over, since a closed window can stay among the top-level widgets; with several visible ones of
// the class, the first is taken.
template <class T>
T *topLevel()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *t = qobject_cast<T *>(w); t && t->isVisible())
            return t;
    }
    return nullptr;
}

} // namespace

// Each name must match a branch of openProgramWindow to the character, since an unknown one yields
// null there.
QStringList programWindowNames()
{
    return {u"Formdai"_s,        u"画面①"_s,
            u"画面②"_s,          u"画面③"_s,
            u"使い方①"_s,        u"使い方②"_s,
            u"使い方③"_s,        u"About"_s,
            u"所見チェック"_s,   u"文例検索"_s,
            u"保存(③)"_s,        u"読み込み(③)"_s,
            u"名簿(③)"_s,        u"書き出し"_s,
            u"ストック保存①"_s,  u"ストック保存②"_s,
            u"全員分所見"_s,     u"保存所見"_s,
            u"エディタ"_s,       u"記入欄の設定"_s,
            u"児童の所見一覧"_s, u"保存(③)保護"_s,
            u"パスワード入力"_s, u"回復キー"_s,
            u"書き出し(保護)"_s, u"ストック保存②(保護)"_s};
}

QWidget *openProgramWindow(const QString &name, Workbench &bench, TestEnv &env,
                           std::vector<std::unique_ptr<QObject>> &owned)
{
    // Questions asked on the way are answered yes once the queue of scripted answers is empty.
    env.dialogs.defaultAnswer = true;
    // This cast and those to ExampleForm are unchecked, so the bench must have been built with the
    // real screens.
    auto *f3 = static_cast<FrmHiper *>(&bench.frmHiper());
    // Hides the other two screens before showing the one asked for, so that only one of the three
    // is visible.
    const auto showScreen = [&](WorkScreen &s) -> QWidget * {
        for (ScreenId id : {ScreenId::Form1, ScreenId::Form2, ScreenId::FrmHiper})
            if (&bench.screen(id) != &s)
                bench.screen(id).hide();
        s.show();
        return &s;
    };
    // The text has to be in the box before Command1_Click runs. The stock export branch calls this
    // before it opens its dialog, so that there is something to export.
    const auto withStock = [&](ExampleForm &f) {
        control<TextBox>(f, u"Text3")->setPlainText(u"進んで発言しました。"_s);
        stockToolsOf(f)->Command1_Click();
    };
    if (name == u"画面①"_s || name == u"画面②"_s) {
        auto &f = static_cast<ExampleForm &>(
            bench.screen(name == u"画面①"_s ? ScreenId::Form1 : ScreenId::Form2));
        control<PictureButton>(f, u"Image1", 0)->click();
        control<PictureButton>(f, u"Image2", 0)->click();
        withStock(f);
        // Replaces the sentence that withStock left, so the box and the stock show different
        // texts.
        control<TextBox>(f, u"Text3")->setPlainText(u"音読を進んで行いました。"_s);
        return showScreen(f);
    }
    if (name == u"画面③"_s) {
        control<TextBox>(f3, u"Text8")->setPlainText(u"青木　一郎\n井上　花子\n上田　翔"_s);
        for (int row = 0; row < 3; ++row)
            f3->setPupilRemark(row, u"音読を頑張りました。"_s);
        f3->setEditBoxText(u"計算を丁寧に進めました。"_s);
        return showScreen(*f3);
    }
    if (name.startsWith(u"使い方"_s)) {
        // The last character of the name picks the screen; whatever is neither ① nor ② means
        // FrmHiper.
        const ScreenId id = name.endsWith(u'①')   ? ScreenId::Form1
                            : name.endsWith(u'②') ? ScreenId::Form2
                                                  : ScreenId::FrmHiper;
        showScreen(bench.screen(id));
        bench.openUsageWindow(id);
        return bench.usageWindow(id);
    }
    if (name == u"About"_s) {
        bench.openAbout();
        return bench.aboutBox();
    }
    if (name == u"Formdai"_s) {
        auto lock = std::make_unique<SingleInstance>(env.folder.path() + u"/k.lock"_s);
        auto start = std::make_unique<Formdai>(env.services, *lock, [] {});
        // The pointer is taken before the move, which leaves start empty. Formdai holds on to work
        // with the lock object, so both go into owned and the lock is not destroyed when this
        // function returns.
        QWidget *w = start.get();
        owned.push_back(std::move(start));
        owned.push_back(std::move(lock));
        return w;
    }
    if (name == u"所見チェック"_s) {
        showScreen(*f3);
        // Rows 1 and 3 get the text that mixes a plain and a polite ending (頑張った, しました), rows 0
        // and 2 the other one.
        for (int row = 0; row < 4; ++row)
            f3->setPupilRemark(row, row % 2 ? u"音読を頑張った。発表もしました。"_s
                                            : u"苦手な計算にも取り組みました。"_s);
        auto *check = f3->findChild<RemarkCheck *>();
        check->openWindow();
        return check->window();
    }
    if (name == u"文例検索"_s) {
        showScreen(bench.form1());
        bench.openLibrarySearch(ScreenId::Form1);
        auto *search = topLevel<LibrarySearchWindow>();
        if (search) {
            control<QLineEdit>(search, u"queryBox")->setText(u"音読"_s);
            // The search goes on after the text is set, so the window is returned only when
            // results are in it or ten seconds have passed. A timeout is not reported: the window
            // comes back as it is then.
            auto *results = control<ResultView>(search, u"results");
            (void)QTest::qWaitFor(
                [search, results] {
                    // Not being busy could also hold before the search has begun, so the result
                    // list must have grown past two blocks as well.
                    return !search->isBusy() && results->document()->blockCount() > 2;
                },
                10000);
        }
        return search;
    }
    if (name == u"保存(③)"_s) {
        f3->setPupilRemark(0, u"よく頑張りました。"_s);
        f3->Command4_Click();
        return f3->saveDialog();
    }
    if (name == u"保存(③)保護"_s) {
        // The protection part shown, as "パスワードで保護する" ticked shows it.
        f3->setPupilRemark(0, u"よく頑張りました。"_s);
        f3->Command4_Click();
        // When no dialog opened, nothing is filled in and the return below passes the null on.
        if (Formhozon3 *save = f3->saveDialog()) {
            control<QCheckBox>(save, u"protectCheck")->setChecked(true);
            control<QLineEdit>(save, u"passphraseEdit")->setText(u"hanabatake7"_s);
        }
        return f3->saveDialog();
    }
    if (name == u"パスワード入力"_s) {
        // After a wrong passphrase: the question and its message.
        auto *prompt = new PassphrasePrompt(
            f3, env.services, u"3年1組"_s, [](const QString &, Unlock) -> Result<> {
                return Error{ErrorCode::WrongPassphrase, QString(), u"パスワードが違います。"_s};
            });
        // The check given to the prompt refuses whatever is typed, so okClicked ends with the
        // error message showing. The text must be set before it.
        prompt->show();
        control<QLineEdit>(prompt, u"passphraseEdit")->setText(u"ちがう"_s);
        prompt->okClicked();
        return prompt;
    }
    if (name == u"回復キー"_s) {
        auto *window = new RecoveryKeyWindow(f3, env.services, u"3年1組"_s,
                                             u"Z6BV-HX35-QVPF-2Q2E-BPBQ-L7KV-HGPY-A7V7"_s);
        window->show();
        return window;
    }
    if (name == u"読み込み(③)"_s) {
        f3->Command6_Click();
        return f3->loadDialog();
    }
    if (name == u"名簿(③)"_s) {
        f3->mnuMEIBO_Click();
        return f3->rosterDialog();
    }
    // Both names open the same dialog; only the flag handed to sayWritesInTheClear differs.
    if (name == u"書き出し"_s || name == u"書き出し(保護)"_s) {
        // The screen owns it, as when its menu item opens it (modal, which a test cannot wait
        // beside).
        auto *d = new ExportDialog(env.services, f3->sheetContent(), QString(), f3);
        // With a protected class on the sheet it says that it writes in the clear.
        d->sayWritesInTheClear(name == u"書き出し(保護)"_s);
        d->show();
        return d;
    }
    // This branch does not return: the name also begins with ストック保存, so the next one opens the
    // dialog. The key has to be in the bench's state before that. If no key can be made, the
    // dialog still opens, but without a protected class.
    if (name == u"ストック保存②(保護)"_s) {
        // A protected class on screen ③: the dialog says that its file is not protected.
        QString recoveryKey;
        // The fastest cost keeps the key derivation from slowing the tests down.
        if (Result<SetKey> key = SetKey::create(u"hanabatake7"_s, KdfCost::fastest(), &recoveryKey))
            bench.state().sheetKey = key.value();
    }
    if (name.startsWith(u"ストック保存"_s)) {
        // Only the name with ① takes Form1; both names with ② take Form2.
        auto &f = static_cast<ExampleForm &>(
            bench.screen(name.contains(u'①') ? ScreenId::Form1 : ScreenId::Form2));
        showScreen(f);
        withStock(f);
        StockTools *tools = stockToolsOf(f);
        tools->Command4_Click();
        return tools->exportDialog();
    }
    if (name == u"全員分所見"_s || name == u"エディタ"_s) {
        // Written before the picker opens, so that it has a file to list and row 0 can be selected
        // for the editor.
        env.folder.write(u"3年1組main.all"_s, sjis(u"1番\r\nよく頑張りました。\r\n"_s));
        bench.openClassRemarkPicker();
        auto *picker = topLevel<FilePicker>();
        // A picker that did not open is returned as null for either name, before its list is
        // touched.
        if (name == u"全員分所見"_s || !picker)
            return picker;
        control<QListWidget>(picker, u"File1")->setCurrentRow(0);
        picker->Command1_Click();
        return bench.openEditor();
    }
    if (name == u"記入欄の設定"_s || name == u"児童の所見一覧"_s) {
        // A class of three fields, as the teacher sets it up, with remarks in each.
        showScreen(*f3);
        control<TextBox>(f3, u"Text8")->setPlainText(u"青木　一郎\n井上　花子\n上田　翔"_s);
        f3->arrangeFields({f3->fields().first(),
                           RemarkField{u"特別の教科　道徳"_s, RemarkLimit{100, 0, 0}, QString()},
                           RemarkField{u"外国語活動"_s, RemarkLimit{60, 20, 3}, u"3・4年"_s}},
                          {0, -1, -1});
        // Counts down so that field 0 is the current one at the end. Field 1 has its own sentence;
        // the other is repeated field + 1 times, so field 2 gets it three times and field 0 once.
        for (int field = 2; field >= 0; --field) {
            f3->setCurrentField(field);
            f3->setPupilRemark(1, field == 1 ? u"友達の考えを聞き、自分の考えを深めました。"_s
                                             : u"進んで発表しました。"_s.repeated(field + 1));
        }
        // Row 1 is the pupil who was just given the remarks.
        f3->Text4_Click(1);
        if (name == u"記入欄の設定"_s) {
            f3->openFieldSettings();
            return f3->fieldSettings();
        }
        // A slot connected directly runs inside this emit, before the pane is looked up on the
        // next line.
        Q_EMIT f3->pupilRemarksRequested();
        return pupilRemarksPane(*f3);
    }
    if (name == u"保存所見"_s) {
        showScreen(bench.form1());
        bench.openSavedRemarkPicker();
        return topLevel<FilePicker>();
    }
    // An unknown name gives the same null as a window that did not open.
    return nullptr;
}

} // namespace kotopal::test
