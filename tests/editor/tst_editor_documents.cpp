// The editor's document and its file, in the real window: saving on a full disk, a document
// whose load was cancelled, the documents of repeated opens, what a load could not read, and
// the name a save gives the file.
#include "editor/WndMain.h"
#include "editor/core/Converter.h"
#include "platform/core/Cp932.h"
#include "platform/core/DisplayPath.h"
#include "platform/core/TextFile.h"
#include "tests/editor/EditorRig.h"
#include "tests/support/Controls.h"
#include "tests/support/Screenshots.h"
#include "tests/support/core/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace kotopal;
using kotopal::test::control;
using namespace kotopal::test;

class TestEditorDocuments : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void saveOnAFullDisk_data();
    void saveOnAFullDisk();
    void cancelledLoadIsPartial_data();
    void cancelledLoadIsPartial();
    void replacedDocumentsAreDeleted();
    void unreadableCharactersAreToldOnce_data();
    void unreadableCharactersAreToldOnce();
    void saveAsAddsTheTextExtension_data();
    void saveAsAddsTheTextExtension();
};

namespace {

QStringList filesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.removeAll(u"filler.bin"_s);
    return names;
}

const DialogCall *lastInform(const ScriptedDialogs &dialogs)
{
    for (qsizetype i = dialogs.calls.size() - 1; i >= 0; --i) {
        if (dialogs.calls[i].kind == DialogCall::Inform)
            return &dialogs.calls[i];
    }
    return nullptr;
}

// A Shift-JIS file of four blocks (100,000 bytes) and a cancel by Esc after its first block.
QString loadCancelledAfterTheFirstBlock(Editor &e, QByteArray *bytes)
{
    e.w->SetCodePage(932);
    while (bytes->size() < 100000)
        *bytes += sjis(u"所見の例文です。\r\n"_s);
    bytes->truncate(100000);
    const QString path = e.file(u"big.txt"_s, *bytes);
    QTimer::singleShot(0, e.w, [&e] { QTest::keyClick(e.w, Qt::Key_Escape); });
    e.w->OpenTextFile(path, false);
    return path;
}

} // namespace

// 上書き保存 and 名前を付けて保存 on a disk without space: the message names the file and
// says why, the old file is intact, no temporary file stays, and the document is not saved.
void TestEditorDocuments::saveOnAFullDisk_data()
{
    QTest::addColumn<bool>("saveAs");
    QTest::addColumn<int>("codePage");
    QTest::newRow("上書き保存, Shift-JIS") << false << 932;
    QTest::newRow("上書き保存, UTF-8") << false << 65001;
    QTest::newRow("名前を付けて保存, EUC") << true << 51932;
}

void TestEditorDocuments::saveOnAFullDisk()
{
    QFETCH(bool, saveAs);
    QFETCH(int, codePage);
    FullDisk disk;
    QVERIFY(disk.usable());
    Editor e;
    const QString path = disk.file(u"学級通信.txt"_s);
    const QByteArray old = encodeAll(codePage, u"前の文書\r\n"_s).bytes;
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(old), old.size());
    }
    e.w->SetCodePage(codePage);
    QVERIFY(e.w->OpenTextFile(path, false));
    e.w->SetSelection(0, -1);
    e.w->InsertText(u"物語文の読み取りでは、気持ちの変化を考えました。\n"_s.repeated(150), true);
    const QString caption = e.w->windowTitle();
    disk.fill();

    if (saveAs) {
        e.env.fileDialogs.saveAnswers.enqueue(disk.file(u"新しい名前.txt"_s));
        control<QAction>(e.w, u"mnuFileSaveAs")->trigger();
    } else {
        control<QAction>(e.w, u"mnuFileSave")->trigger();
    }

    const DialogCall *message = lastInform(e.env.dialogs);
    QVERIFY(message);
    QVERIFY2(message->text.contains(displayPath(saveAs ? disk.file(u"新しい名前.txt"_s) : path)),
             qPrintable(message->text));
    if (disk.isRealFileSystem())
        QVERIFY2(message->text.contains(u"ディスクの空き容量が足りません"_s),
                 qPrintable(message->text));
    QVERIFY(e.w->isModified());
    QCOMPARE(e.w->CurrentPath(), path);
    QCOMPARE(e.w->windowTitle(), caption);
    QVERIFY(control<QMenu>(e.w, u"mnuFile")->menuAction()->isVisible());
    disk.release();
    QCOMPARE(readBytes(path), old);
    QCOMPARE(filesIn(disk.path()), QStringList{u"学級通信.txt"_s});
}

// A load stopped by Esc leaves the start of the file; 上書き保存 of that asks first, with
// いいえ as the default, and offers 名前を付けて保存.
void TestEditorDocuments::cancelledLoadIsPartial_data()
{
    QTest::addColumn<int>("choice"); // -1: the default button (Enter)
    QTest::addColumn<bool>("overwritten");
    QTest::addColumn<bool>("savedElsewhere");
    QTest::newRow("Enter: いいえ") << -1 << false << false;
    QTest::newRow("はい") << 0 << true << false;
    QTest::newRow("名前を付けて保存") << 2 << false << true;
}

void TestEditorDocuments::cancelledLoadIsPartial()
{
    QFETCH(int, choice);
    QFETCH(bool, overwritten);
    QFETCH(bool, savedElsewhere);
    Editor e;
    QByteArray bytes;
    const QString path = loadCancelledAfterTheFirstBlock(e, &bytes);
    const QString shown = e.w->text();
    QCOMPARE(shown, toWidgetText(decodeCp932(bytes.left(32768)).text));
    QVERIFY(e.w->isPartial());
    QCOMPARE(e.w->windowTitle(), u"big.txt（途中まで読み込み） - VozaDodu"_s);
    QVERIFY(control<QAction>(e.w, u"mnuProgress")->isVisible());
    QVERIFY(control<QAction>(e.w, u"mnuProgress")->text().contains(u"途中まで読み込んだ"_s));
    test::saveScreenshot(e.w, u"wndmain_partial_document"_s);

    if (choice >= 0)
        e.env.dialogs.choices.enqueue(choice);
    const QString elsewhere = e.env.folder.file(u"前半.txt"_s);
    e.env.fileDialogs.saveAnswers.enqueue(elsewhere);
    QTest::keyClick(e.w, Qt::Key_S, Qt::ControlModifier);
    if (e.env.dialogs.calls.isEmpty())
        control<QAction>(e.w, u"mnuFileSave")
            ->trigger(); // where the platform delivers no shortcuts

    QCOMPARE(e.env.dialogs.calls.size(), 1);
    const DialogCall &question = e.env.dialogs.calls.first();
    QCOMPARE(question.kind, DialogCall::Choice);
    QVERIFY(question.text.contains(u"big.txt"_s));
    QVERIFY(question.text.contains(u"一部しか"_s));
    QCOMPARE(question.buttons,
             (QStringList{u"はい(&Y)"_s, u"いいえ(&N)"_s, u"名前を付けて保存(&A)..."_s}));
    QCOMPARE(question.defaultButton, 1);

    const QByteArray firstBlock = bytes.left(32768);
    QCOMPARE(readBytes(path), overwritten ? firstBlock : bytes);
    QCOMPARE(QFileInfo::exists(elsewhere), savedElsewhere);
    if (savedElsewhere)
        QCOMPARE(readBytes(elsewhere), firstBlock);
    const bool saved = overwritten || savedElsewhere;
    QCOMPARE(e.w->isPartial(), !saved);
    QCOMPARE(control<QAction>(e.w, u"mnuProgress")->isVisible(), !saved);
    QCOMPARE(e.w->CurrentPath(), savedElsewhere ? elsewhere : path);
    QCOMPARE(e.w->windowTitle(), saved ? QFileInfo(e.w->CurrentPath()).fileName() + u" - VozaDodu"_s
                                       : u"big.txt（途中まで読み込み） - VozaDodu"_s);
    QCOMPARE(e.w->text(), shown);

    // Opening the whole file again makes it a whole document.
    QVERIFY(e.w->OpenTextFile(path, false));
    QVERIFY(!e.w->isPartial());
    QVERIFY(!control<QAction>(e.w, u"mnuProgress")->isVisible());
    QCOMPARE(e.w->windowTitle(), u"big.txt - VozaDodu"_s);
}

// Every open gives the text area a new document; the one it replaces goes.
void TestEditorDocuments::replacedDocumentsAreDeleted()
{
    Editor e;
    e.w->SetCodePage(932);
    const QString path = e.file(u"所見.txt"_s, sjis(u"所見の例文です。\r\n"_s.repeated(5000)));
    QList<QPointer<QTextDocument>> documents;
    for (int i = 0; i < 5; ++i) {
        QVERIFY(e.w->OpenTextFile(path, false));
        documents.append(control<EditorTextArea>(e.w, u"rtfEdit")->document());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (int i = 0; i < 4; ++i)
        QVERIFY2(documents[i].isNull(), qPrintable(QString::number(i)));
    QCOMPARE(documents.last().data(), control<EditorTextArea>(e.w, u"rtfEdit")->document());
    QCOMPARE(e.w->findChildren<QTextDocument *>().size(), 1);
    QCOMPARE(e.w->text().size(), 5000 * 9);
}

void TestEditorDocuments::unreadableCharactersAreToldOnce_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("count"); // as the message says it; empty: no message
    QTest::addColumn<QString>("readAs");

    QTest::newRow("UTF-8 with two bad bytes") << 65001
                                              << QByteArray("ab\xFF"
                                                            "cd\xFE")
                                              << u"2"_s << u"「UTF-8」"_s;
    // Bad bytes in every block of a 100,000-byte file: one message for the whole load.
    QByteArray spread;
    while (spread.size() < 100000)
        spread += encodeAll(65001, u"所見の例文です。"_s).bytes + QByteArray("\xC0\r\n");
    QTest::newRow("UTF-8, bad bytes in every block")
        << 65001 << spread << QString::number(spread.count('\xC0')) << u"「UTF-8」"_s;
    QTest::newRow("自動判別, EUC-JP with a cut character")
        << 50932
        << encodeAll(51932, u"所見の例文です。ありがとうございました。"_s).bytes
               + QByteArray("\xB0")
        << u"1"_s << u"自動判別（「EUC」として読み込み）"_s;
    QTest::newRow("Shift-JIS that reads") << 932 << sjis(u"所見\r\n"_s) << QString() << QString();
}

// After a load that met bytes it could not read, the editor says once how many characters
// those were and that another code page may read the file.
void TestEditorDocuments::unreadableCharactersAreToldOnce()
{
    QFETCH(int, codePage);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, count);
    QFETCH(QString, readAs);
    Editor e;
    e.w->SetCodePage(codePage);
    QVERIFY(e.w->OpenTextFile(e.file(u"読めない.txt"_s, bytes), false));
    if (count.isEmpty()) {
        QVERIFY(e.env.dialogs.calls.isEmpty());
        return;
    }
    QCOMPARE(e.env.dialogs.calls.size(), 1);
    const QString text = e.env.dialogs.calls.first().text;
    QVERIFY2(text.contains(u"「読めない.txt」"_s), qPrintable(text));
    QVERIFY2(text.contains(readAs + u"では読めない文字が"_s
                           + QLocale(QLocale::Japanese).toString(count.toLongLong())
                           + u"文字ありました"_s),
             qPrintable(text));
    QVERIFY2(text.contains(u"別のコードページを選んで開き直すと"_s), qPrintable(text));
    // The load itself went through: the file is the document.
    QCOMPARE(e.w->CurrentPath(), e.env.folder.file(u"読めない.txt"_s));
    QVERIFY(!e.w->isPartial());
}

void TestEditorDocuments::saveAsAddsTheTextExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("existing"); // the .txt file is there already (the question is no)
    QTest::newRow("no extension") << u"通知表の所見"_s << u"通知表の所見.txt"_s << false;
    QTest::newRow("a dot at the end") << u"通知表."_s << u"通知表.txt"_s << false;
    QTest::newRow("an extension of its own") << u"所見.csv"_s << u"所見.csv"_s << false;
    QTest::newRow("the .txt file exists: asked, kept") << u"所見"_s << QString() << true;
}

void TestEditorDocuments::saveAsAddsTheTextExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(bool, existing);
    Editor e;
    e.w->SetCodePage(932);
    e.w->InsertText(u"所見の例文です。\n"_s, true);
    if (existing)
        e.file(typed + u".txt"_s, "old");
    e.env.dialogs.defaultAnswer = false;
    e.env.fileDialogs.saveAnswers.enqueue(e.env.folder.file(typed));
    control<QAction>(e.w, u"mnuFileSaveAs")->trigger();

    if (existing) {
        QCOMPARE(e.env.dialogs.calls.size(), 1);
        QVERIFY(e.env.dialogs.calls.first().text.contains(u"「所見.txt」は既にあります"_s));
        QVERIFY(e.env.dialogs.calls.first().defaultNo);
        QCOMPARE(e.read(typed + u".txt"_s), QByteArray("old"));
        QVERIFY(e.w->CurrentPath().isEmpty());
        QVERIFY(!QFileInfo::exists(e.env.folder.file(typed)));
        return;
    }
    QVERIFY(e.env.dialogs.calls.isEmpty());
    QCOMPARE(e.w->CurrentPath(), e.env.folder.file(written));
    QCOMPARE(e.read(written), sjis(u"所見の例文です。\r\n"_s));
    QCOMPARE(e.w->windowTitle(), written + u" - VozaDodu"_s);
}

QTEST_MAIN(TestEditorDocuments)
#include "tst_editor_documents.moc"
