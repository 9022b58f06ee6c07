// The desktop side of the Windows build on Qt's `windows` platform, as other Windows programs
// see it: the clipboard read back through the Win32 API (the spreadsheet copy's text and
// "HTML Format", the plain copy, a paste from another program), the editor's print dialog
// dismissed, and the USB drive a portable copy runs from taken away between load and save.
// tests/windows/desktop_display.sh runs it on a virtual display, with a drive of its own
// (KOTOPAL_REMOVABLE_DRIVE, and KOTOPAL_REMOVABLE_FOLDER, the folder that drive letter maps to).
#include "classsheet/Formhozon3.h"
#include "classsheet/FrmHiper.h"
#include "classsheet/Rfiles.h"
#include "classsheet/SheetWidgets.h"
#include "editor/EditorDialogs.h"
#include "editor/WndMain.h"
#include "platform/Clipboard.h"
#include "platform/core/DisplayPath.h"
#include "sheetio/ExportDialog.h"
#include "sheetio/core/Messages.h"
#include "shell/TextBox.h"
#include "shell/Workbench.h"
#include "tests/sheetio/AwkwardClass.h"
#include "tests/support/Controls.h"
#include "tests/support/Doubles.h"
#include "tests/support/ProgramRig.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <ole2.h>
#include <shellapi.h>
#include <shlobj.h>
#include <windows.h>

#include <optional>

using namespace Qt::StringLiterals;
using namespace kotopal;
using kotopal::test::control;

namespace {

// The clipboard's data in `format` as another program gets it, or nothing.
std::optional<QByteArray> clipboardBytes(UINT format)
{
    // Qt may still hold the clipboard open for a moment after a set: a few tries.
    for (int attempt = 0; attempt < 50; ++attempt) {
        // The clipboard is open for one window at a time across the whole system. 50 tries with 49
        // sleeps of 20 ms between them wait about one second before giving up.
        if (OpenClipboard(nullptr))
            break;
        if (attempt == 49)
            return std::nullopt;
        Sleep(20);
    }
    std::optional<QByteArray> out;
    // The handle stays the clipboard's property, so it is locked and copied but never freed here.
    // The copy has to be made before CloseClipboard, after which the handle may no longer be used.
    if (HANDLE h = GetClipboardData(format)) {
        if (const void *p = GlobalLock(h)) {
            // GlobalSize gives the size of the block, which may be larger than what was put in it.
            // The bytes can therefore end in padding, and both readers below cut at the first NUL.
            out = QByteArray(static_cast<const char *>(p), qsizetype(GlobalSize(h)));
            GlobalUnlock(h);
        }
    }
    // Needed on every path after a successful open, also when the format is absent: while the
    // clipboard stays open, neither Qt nor another program can set it.
    CloseClipboard();
    return out;
}

// Reads CF_UNICODETEXT up to its terminating NUL. Nothing comes back when the format is missing,
// which a test can tell apart from an empty text.
std::optional<QString> clipboardUnicodeText()
{
    const std::optional<QByteArray> b = clipboardBytes(CF_UNICODETEXT);
    if (!b)
        return std::nullopt;
    const auto *w = reinterpret_cast<const char16_t *>(b->constData());
    qsizetype n = 0;
    // The size is in bytes and the text in 16-bit units, hence the half. The bound ends the scan
    // even if the block holds no NUL: 6 bytes holding "ab" and a NUL give n = 2.
    while (n < b->size() / 2 && w[n] != 0)
        ++n;
    return QString::fromUtf16(w, n);
}

// Replaces the clipboard's content through the Win32 API alone, so that Qt meets data it did not
// set itself. False when any step fails.
bool putUnicodeTextAsAnotherProgram(const QString &text)
{
    if (!OpenClipboard(nullptr))
        return false;
    EmptyClipboard();
    // One unit more than the text for the terminating NUL: "ab" needs 3 units of 2 bytes, 6 bytes.
    // An emoji counts as two units in size() already.
    const SIZE_T bytes = SIZE_T(text.size() + 1) * sizeof(wchar_t);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes);
    bool ok = false;
    if (h) {
        auto *p = static_cast<wchar_t *>(GlobalLock(h));
        text.toWCharArray(p);
        // toWCharArray writes no terminator, and GMEM_MOVEABLE memory is not zeroed.
        p[text.size()] = 0;
        GlobalUnlock(h);
        // On success the system owns the block and it must not be freed here; only after a failure
        // is it still ours.
        ok = SetClipboardData(CF_UNICODETEXT, h) != nullptr;
        if (!ok)
            GlobalFree(h);
    }
    CloseClipboard();
    return ok;
}

// "HTML Format" as a spreadsheet reads it: the header's byte offsets, checked against the data.
struct HtmlClip {
    QString error;       // empty when the header and its offsets are right
    QByteArray html;     // from StartHTML to EndHTML
    QByteArray fragment; // from StartFragment to EndFragment
};

// Splits the "Version:", "StartHTML:" and similar lines off the front, then uses their offsets,
// counted in bytes from the start of the data, to cut out the HTML and the fragment. The first
// broken rule ends up in `error`; html and fragment stay empty when an offset is missing or out of
// order.
HtmlClip parseHtmlFormat(const QByteArray &raw)
{
    HtmlClip out;
    QByteArray data = raw;
    const qsizetype nul = data.indexOf('\0');
    if (nul >= 0)
        data.truncate(nul);
    QMap<QByteArray, qint64> offsets;
    // The header ends where the first tag begins. Lines without a colon are passed over, and
    // trimmed() takes off the CR left by splitting at LF.
    for (const QByteArray &line : data.left(data.indexOf('<')).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            offsets.insert(line.left(colon), line.mid(colon + 1).trimmed().toLongLong());
    }
    if (!data.startsWith("Version:"))
        out.error = u"no Version line first"_s;
    for (const char *key : {"StartHTML", "EndHTML", "StartFragment", "EndFragment"}) {
        if (!offsets.contains(key))
            out.error += u" no %1"_s.arg(QLatin1StringView(key));
    }
    // Stops before the lookups below, since operator[] would give 0 for a key that is not there.
    if (!out.error.isEmpty())
        return out;
    const qint64 sh = offsets["StartHTML"], eh = offsets["EndHTML"];
    const qint64 sf = offsets["StartFragment"], ef = offsets["EndFragment"];
    // The fragment must lie inside the HTML and the HTML inside the data. StartHTML cannot be 0
    // because the header comes first; a value that is no number also becomes 0 and is refused
    // here. EndHTML may equal the size, as it points just past the last byte.
    if (!(0 < sh && sh <= sf && sf <= ef && ef <= eh && eh <= data.size())) {
        out.error =
            u"offsets out of order: %1 %2 %3 %4 of %5"_s.arg(sh).arg(sf).arg(ef).arg(eh).arg(
                data.size());
        return out;
    }
    out.html = data.mid(sh, eh - sh);
    out.fragment = data.mid(sf, ef - sf);
    // Offsets in the right order can still be off by a few bytes, for example when characters were
    // counted instead of UTF-8 bytes. The neighbours of each cut show it: the marker comments must
    // touch the fragment on both sides.
    if (!out.html.startsWith('<') || !out.html.endsWith('>'))
        out.error = u"StartHTML/EndHTML do not bound the HTML"_s;
    else if (!data.left(sf).endsWith("<!--StartFragment-->")
             || !data.mid(ef).startsWith("<!--EndFragment-->"))
        out.error = u"StartFragment/EndFragment do not bound the fragment"_s;
    return out;
}

// False under another Qt platform plugin such as offscreen, where the system's clipboard and
// dialogs are not what Qt uses.
bool onWindowsPlatform()
{
    return QGuiApplication::platformName() == u"windows"_s;
}

// The dialogs Windows shows for this thread (the print dialog is one).
QList<HWND> visibleDialogs()
{
    // The callback is a plain function pointer and can capture nothing, so the list travels
    // through the LPARAM. The call is synchronous, which keeps the pointer to this local valid.
    QList<HWND> found;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM list) -> BOOL {
            wchar_t cls[32] = {};
            GetClassNameW(w, cls, 32);
            // #32770 is the window class the system gives its own dialog boxes; Qt's windows have
            // other class names.
            if (IsWindowVisible(w) && QStringView(cls) == u"#32770")
                reinterpret_cast<QList<HWND> *>(list)->append(w);
            // TRUE goes on to the next window, so several open dialogs are all found.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// The folder the drive letter maps to, moved away and back: the drive is gone while it is away.
class RemovableDrive {
public:
    RemovableDrive()
        : drive_(qEnvironmentVariable("KOTOPAL_REMOVABLE_DRIVE")),
          folder_(qEnvironmentVariable("KOTOPAL_REMOVABLE_FOLDER"))
    {}
    // Brings the drive back when a test returns early, so that the next test finds it again.
    ~RemovableDrive() { (void)insert(); }
    bool usable() const { return !drive_.isEmpty() && reachable(); }
    bool reachable() const
    {
        // Asks about the root of the letter, as in "K:" becoming "K:\". The string is kept in a
        // local because utf16() points into it; the cast holds as wchar_t has 16 bits on Windows.
        const QString root = drive_ + u"\\"_s;
        return GetFileAttributesW(reinterpret_cast<LPCWSTR>(root.utf16()))
               != INVALID_FILE_ATTRIBUTES;
    }
    QString path(const QString &relative) const { return drive_ + u"/"_s + relative; }
    // Renames the folder behind the letter to "<folder>-away", which leaves the letter pointing at
    // nothing. True only when the letter is then really unreachable; a second call while it is
    // away does nothing.
    bool remove()
    {
        if (away_)
            return true;
        away_ = MoveFileW(
            reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(folder_).utf16()),
            reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(folder_ + u"-away"_s).utf16()));
        if (!away_)
            qWarning("the drive's folder could not be moved away: error %lu", GetLastError());
        return away_ && !reachable();
    }
    // Undoes remove(). If the move back fails, away_ stays true, so that a later call, at the
    // latest the destructor's, tries again. True when there was nothing to bring back.
    bool insert()
    {
        if (!away_)
            return true;
        away_ = !MoveFileW(
            reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(folder_ + u"-away"_s).utf16()),
            reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(folder_).utf16()));
        return !away_;
    }

private:
    QString drive_;
    QString folder_;
    bool away_ = false;
};

// What Explorer hands a drop target for files dragged out of a folder: CF_HDROP alone.
class ExplorerFiles final : public IDataObject {
public:
    explicit ExplorerFiles(const QStringList &paths) : paths_(paths) {}
    // Answers only for the two interfaces this object has. The reference is added for the caller,
    // as COM requires, and `out` is set to null on refusal.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **out) override
    {
        if (iid == IID_IUnknown || iid == IID_IDataObject) {
            *out = static_cast<IDataObject *>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    // Deletes nothing at zero. The count starts at 1 for the test's own hold, and a target that
    // pairs its calls brings it back to 1.
    ULONG STDMETHODCALLTYPE Release() override { return --refs_; } // lives on the test's stack
    // Builds a new CF_HDROP block for each call, so a target may ask as often as it likes during
    // enter, over and drop.
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC *format, STGMEDIUM *medium) override
    {
        if (QueryGetData(format) != S_OK)
            return DV_E_FORMATETC;
        // The list is each path followed by a NUL, with one more NUL at the end. For "C:\a" and
        // "C:\b" that is 5 + 5 + 1 = 11 units, 22 bytes, placed after the 20 bytes of DROPFILES.
        QString list;
        for (const QString &p : paths_)
            list += QDir::toNativeSeparators(p) + QChar(0);
        list += QChar(0);
        const SIZE_T bytes = sizeof(DROPFILES) + SIZE_T(list.size()) * sizeof(wchar_t);
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
        if (!h)
            return E_OUTOFMEMORY;
        auto *drop = static_cast<DROPFILES *>(GlobalLock(h));
        // The offset of the list from the start of the block; fWide says that the paths are
        // UTF-16. The other fields keep the zeros of GMEM_ZEROINIT.
        drop->pFiles = sizeof(DROPFILES);
        drop->fWide = TRUE;
        memcpy(reinterpret_cast<char *>(drop) + sizeof(DROPFILES), list.utf16(),
               SIZE_T(list.size()) * sizeof(wchar_t));
        GlobalUnlock(h);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = h;
        // Null hands the block to the receiver, who frees it through ReleaseStgMedium; it must not
        // be freed here.
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC *, STGMEDIUM *) override { return E_NOTIMPL; }
    // tymed is a set of flags: a target that accepts several media is served as long as HGLOBAL is
    // among them.
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC *format) override
    {
        return format && format->cfFormat == CF_HDROP && (format->tymed & TYMED_HGLOBAL)
                   ? S_OK
                   : DV_E_FORMATETC;
    }
    // The target device is set to null even though nothing is converted, as the interface's
    // contract asks.
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC *, FORMATETC *out) override
    {
        if (out)
            out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC *, STGMEDIUM *, BOOL) override { return E_NOTIMPL; }
    // Targets that look through the formats instead of asking for one find CF_HDROP here. The
    // lindex of -1 stands for the whole content.
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC **out) override
    {
        if (direction != DATADIR_GET)
            return E_NOTIMPL;
        FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        return SHCreateStdEnumFmtEtc(1, &format, out);
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC *, DWORD, IAdviseSink *, DWORD *) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA **) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }

private:
    QStringList paths_;
    ULONG refs_ = 1;
};

// The remark of every row from top to bottom, empty ones included. Comparing two such lists also
// shows text that was lost, or that moved to another row.
QStringList sheetRemarks(FrmHiper *h)
{
    QStringList r;
    for (int row = 0; row < kPupilRows; ++row)
        r.append(control<TextBox>(h, u"Text4", row)->text());
    return r;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them one by one, with init()
// before each test and each data row. The tests make their own environment and windows, and share
// only the system's clipboard and the removable drive.
class TestWindowsDesktop : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void plainCopyAndPaste_data();
    void plainCopyAndPaste();
    void spreadsheetTableFormats();
    void spreadsheetCopyFromTheClass();
    void dismissedPrintDialogLosesNothing();
    void driveRemovedBetweenLoadAndSave();
    void driveRemovedUnderTheEditor();
    void filesDroppedFromExplorer();
};

// A skip in here skips the test about to run. The one exempt test drives the sheet's own widgets
// and needs no system clipboard, dialog or drop target, so it can run on another platform plugin
// too.
void TestWindowsDesktop::init()
{
    if (!onWindowsPlatform()
        && QByteArray(QTest::currentTestFunction()) != "driveRemovedBetweenLoadAndSave")
        QSKIP(
            "needs Qt's windows platform on a display: tests/windows/desktop_display.sh runs it so");
}

void TestWindowsDesktop::plainCopyAndPaste_data()
{
    // The column names and types have to match the QFETCH lines of plainCopyAndPaste.
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("onClipboard");
    QTest::newRow("one line") << u"よく頑張りました。"_s << u"よく頑張りました。"_s;
    QTest::newRow("line breaks") << u"一行目\n二行目\n\n四行目"_s
                                 << u"一行目\r\n二行目\r\n\r\n四行目"_s;
    // Breaks that are CR LF already must not turn into CR CR LF. The emoji takes two UTF-16 units,
    // so a cut by characters would show.
    QTest::newRow("already CR LF and a tab")
        << u"番号\t所見\r\n1\t髙橋さん😀\r\n"_s << u"番号\t所見\r\n1\t髙橋さん😀\r\n"_s;
}

void TestWindowsDesktop::plainCopyAndPaste()
{
    QFETCH(QString, copied);
    QFETCH(QString, onClipboard);
    SystemClipboard cb;
    QVERIFY(cb.setText(copied));
    const std::optional<QString> text = clipboardUnicodeText();
    QVERIFY2(text, "no CF_UNICODETEXT on the clipboard");
    QCOMPARE(*text, onClipboard);

    // The same text put there by another program reads back with the program's line breaks.
    cb.clear();
    QVERIFY(putUnicodeTextAsAnotherProgram(onClipboard));
    QString expected = onClipboard;
    // The program's texts use LF alone, so reading is the reverse of the conversion that setText
    // made.
    expected.replace(u"\r\n"_s, u"\n"_s);
    // Tried again for up to 5 seconds with the event loop running, as the change was made behind
    // Qt's back.
    QTRY_COMPARE_WITH_TIMEOUT(cb.text(), expected, 5000);
    QVERIFY(cb.hasText());
}

void TestWindowsDesktop::spreadsheetTableFormats()
{
    // The last cell is quoted and holds a line break of its own; the text must reach the clipboard
    // unchanged, quotes included.
    const QString tsv = u"番号\t氏名\t所見\r\n1\t青木　さくら\t\"一行目\r\n二行目\"\r\n"_s;
    // The kanji take 3 bytes each in UTF-8 and the emoji 4, so offsets counted in characters would
    // miss the fragment's ends.
    const QString html = u"<table><tr><th>番号</th><th>氏名</th></tr>"
                         u"<tr><td>1</td><td>青木　さくら&amp;😀</td></tr></table>"_s;
    SystemClipboard cb;
    QVERIFY(cb.setTable(tsv, html));
    const std::optional<QString> text = clipboardUnicodeText();
    QVERIFY2(text, "no CF_UNICODETEXT on the clipboard");
    QCOMPARE(*text, tsv);

    // Registering a name that exists gives the same number to every program, so this is the format
    // Qt registered as well. Zero means failure.
    const UINT htmlFormat = RegisterClipboardFormatW(L"HTML Format");
    QVERIFY(htmlFormat != 0);
    const std::optional<QByteArray> raw = clipboardBytes(htmlFormat);
    QVERIFY2(raw, "no \"HTML Format\" on the clipboard");
    const HtmlClip clip = parseHtmlFormat(*raw);
    QVERIFY2(clip.error.isEmpty(), qPrintable(clip.error + u'\n' + QString::fromUtf8(*raw)));
    QCOMPARE(QString::fromUtf8(clip.fragment), html);
    QVERIFY(clip.html.contains(html.toUtf8()));

    // A plain copy afterwards leaves no stale table behind.
    QVERIFY(cb.setText(u"ストック"_s));
    QCOMPARE(clipboardUnicodeText().value_or(QString()), u"ストック"_s);
    // Setting plain text has to replace the whole content. If the old table stayed, a spreadsheet
    // could paste it in place of the new text.
    QVERIFY(!clipboardBytes(htmlFormat).has_value());
}

void TestWindowsDesktop::spreadsheetCopyFromTheClass()
{
    // 表計算ソフト用にコピー as screen ③ runs it, onto the real clipboard.
    test::TestEnv env;
    // Takes the place of the environment's clipboard in the services below; the dialogs, settings
    // and the rest remain those of the test environment.
    SystemClipboard system;
    Services services{env.dialogs, system,          env.settings,          env.launcher,
                      env.clock,   env.fileDialogs, env.services.appFolder};
    copyTableForSpreadsheet(services, test::threeFieldClass(true), nullptr);
    // The message to the user is checked first: without it the copy did not report success, and
    // the clipboard could hold something older.
    QVERIFY(env.dialogs.last());
    QCOMPARE(env.dialogs.last()->title, messages::sheetio::copyDoneTitle());

    const std::optional<QString> text = clipboardUnicodeText();
    QVERIFY2(text, "no CF_UNICODETEXT on the clipboard");
    // Every line ends in CR LF; a lone LF would split a row in a spreadsheet.
    static const QRegularExpression loneLf(u"(?<!\r)\n"_s);
    QVERIFY2(!text->contains(loneLf), qPrintable(*text));
    // Tabs part the cells, so the comma in the last heading belongs to one single column.
    QVERIFY(text->startsWith(u"番号\t氏名\t総合所見\t特別の教科　道徳\t外国語活動,英語\r\n"_s));
    QVERIFY2(text->contains(u"英語で自己紹介😀"_s), qPrintable(*text));

    const std::optional<QByteArray> raw = clipboardBytes(RegisterClipboardFormatW(L"HTML Format"));
    QVERIFY2(raw, "no \"HTML Format\" on the clipboard");
    const HtmlClip clip = parseHtmlFormat(*raw);
    QVERIFY2(clip.error.isEmpty(), qPrintable(clip.error));
    const QString fragment = QString::fromUtf8(clip.fragment);
    // A line break inside a remark becomes a br with the same-cell style; a plain one would make a
    // spreadsheet spread the remark over several rows.
    QVERIFY2(fragment.contains(
                 u"友達の考えを聞き、<br style=\"mso-data-placement:same-cell;\">自分の生き方"_s),
             qPrintable(fragment));
    QVERIFY(fragment.contains(u"英語で自己紹介😀"_s));
}

void TestWindowsDesktop::dismissedPrintDialogLosesNothing()
{
    test::TestEnv env;
    QtEditorDialogs dialogs;
    auto *w = new WndMain(env.services, QString(), &dialogs);
    w->show();
    const QString typed = u"一学期の所見\n\n国語の音読に進んで取り組みました。😀"_s;
    auto *area = control<QPlainTextEdit>(w, u"rtfEdit");
    area->setPlainText(typed);
    // setPlainText clears the modified flag, so it is set afterwards to stand for text the user
    // has typed and not saved.
    area->document()->setModified(true);

    // The dialog runs its own loop; a timer of this thread cancels it once it shows.
    bool dialogShown = false;
    // trigger() below returns only after a modal dialog has closed, so whatever closes the dialog
    // must be running before it.
    QTimer cancel;
    cancel.setInterval(100);
    QDeadlineTimer giveUp(20000);
    // Looks every 100 ms and goes on after the first dialog, so one that follows is dismissed too.
    // If none has shown after 20 seconds, it stops itself.
    connect(&cancel, &QTimer::timeout, this, [&] {
        const QList<HWND> shown = visibleDialogs();
        if (!shown.isEmpty()) {
            dialogShown = true;
            // IDCANCEL is the command of the dialog's Cancel button. It is posted, not sent, so
            // this timer call can return before the dialog handles it.
            for (HWND d : shown)
                PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
        } else if (QWidget *modal = QApplication::activeModalWidget()) {
            dialogShown = true; // a dialog of Qt's own
            modal->close();
        } else if (giveUp.hasExpired()) {
            cancel.stop();
        }
    });
    cancel.start();
    QDeadlineTimer returned(30000);
    control<QAction>(w, u"mnuFilePrint")->trigger();
    cancel.stop();
    QVERIFY2(!returned.hasExpired(), "the print dialog was not dismissed in time");

    QCOMPARE(area->toPlainText(), typed);
    QVERIFY(area->document()->isModified());
    QVERIFY(w->isVisible());
    // Cancelling is no error, so no message with the exclamation icon may have come up.
    for (const auto &call : env.dialogs.calls)
        QVERIFY2(call.icon != MessageIcon::Exclamation, qPrintable(call.text));
    // Deleted before the skip below, because QSKIP leaves the function at once. The checks above
    // have run by then, with or without a dialog.
    delete w;
    if (!dialogShown) {
        QSKIP(
            qPrintable(u"no print dialog showed: with %1 printer(s) (Wine here has none) the "
                       u"printer is not a Windows one and Qt's Windows print dialog does not "
                       u"open; nothing was lost"_s.arg(QPrinterInfo::availablePrinters().size())));
    }
}

void TestWindowsDesktop::driveRemovedBetweenLoadAndSave()
{
    RemovableDrive usb;
    if (!usb.usable())
        QSKIP(
            "no removable drive given (KOTOPAL_REMOVABLE_DRIVE): tests/windows/desktop_display.sh "
            "makes one");
    // The process number keeps two runs on the same drive apart.
    const QString app = usb.path(u"Kotopal %1"_s.arg(GetCurrentProcessId()));
    QVERIFY(QDir().mkpath(app + u"/syoken"_s));
    // The drive has to be back before the folder on it can be removed. As a scope guard this also
    // runs when a check fails and the test returns early.
    const auto cleanupFolder = qScopeGuard([&] {
        (void)usb.insert();
        QDir(app).removeRecursively();
    });

    // A set saved on the stick earlier.
    {
        // The block ends the first session, so the second one can know the set only from the files
        // on the drive.
        test::TestEnv env;
        env.services.appFolder = app;
        Workbench bench(env.services, test::threeScreens());
        bench.startFromOk();
        auto *h = static_cast<FrmHiper *>(&bench.frmHiper());
        control<RosterBox>(h, u"Text8")->setText(u"青木　一郎\n井上　花子\n"_s);
        control<TextBox>(h, u"Text4", 0)->setText(u"一回目の所見です。"_s);
        h->Command4_Click();
        Formhozon3 *d = h->saveDialog();
        QVERIFY(d);
        control<QLineEdit>(d, u"Text3")->setText(u"3年1組"_s);
        d->Command1_Click();
        QTRY_VERIFY(!h->saveDialog());
        QCOMPARE(h->setOnSheet(), u"3年1組"_s);
    }

    // The next day: load it, write, the stick is pulled, save.
    test::TestEnv env;
    env.services.appFolder = app;
    Workbench bench(env.services, test::threeScreens());
    bench.startFromOk();
    auto *h = static_cast<FrmHiper *>(&bench.frmHiper());
    h->Command6_Click();
    Rfiles *load = h->loadDialog();
    QVERIFY(load);
    // The list shows the set's file, which is the name typed in the save dialog with ".dta" after
    // it.
    const auto items =
        control<QListWidget>(load, u"File1")->findItems(u"3年1組.dta"_s, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    control<QListWidget>(load, u"File1")->setCurrentItem(items.first());
    load->Command1_Click();
    QCOMPARE(h->setOnSheet(), u"3年1組"_s);
    QCOMPARE(control<TextBox>(h, u"Text4", 0)->text(), u"一回目の所見です。"_s);
    // One remark that was in the saved set and one in a row that was empty: both the change and
    // the addition have to survive.
    control<TextBox>(h, u"Text4", 0)->setText(u"二回目、書き足した所見です。"_s);
    control<TextBox>(h, u"Text4", 7)->setText(u"新しく書いた所見です。"_s);
    const QStringList typed = sheetRemarks(h);

    h->Command4_Click();
    Formhozon3 *d = h->saveDialog();
    QVERIFY(d);
    control<QLineEdit>(d, u"Text3")->setText(u"3年1組"_s);
    // Emptied so that the loop further down sees only the messages of this save.
    env.dialogs.clear();
    env.dialogs.defaultAnswer = true; // a question (overwrite the set) is answered yes
    // Pulled when the dialog is already open and the name typed, so it is the writing that fails
    // and not the opening of the dialog.
    QVERIFY(usb.remove());
    d->Command1_Click();
    QCoreApplication::processEvents();

    QString failure;
    // No message may claim completion (完了), and at least one Inform must tell of the failure; with
    // several, the last is the one examined.
    for (const auto &call : env.dialogs.calls) {
        QVERIFY2(!call.title.contains(u"完了"_s), qPrintable(call.title + u": "_s + call.text));
        if (call.kind == test::DialogCall::Inform)
            failure = call.text;
    }
    QVERIFY2(!failure.isEmpty(), "no message about the failed save");
    QVERIFY2(failure.contains(displayPath(app)), qPrintable(failure));
    // Looks for at least one hiragana, katakana or kanji character, which a bare system error in
    // English would not have.
    QVERIFY2(failure.contains(QRegularExpression(u"[ぁ-んァ-ヶ一-龯]"_s)), qPrintable(failure));
    QCOMPARE(sheetRemarks(h), typed);
    QVERIFY(h->hasUnsavedChanges());

    // The stick back in: the same save writes everything typed.
    QVERIFY(usb.insert());
    env.dialogs.clear();
    // The failed save may have left its dialog open or closed it; either is accepted, and a new
    // one is opened only when needed.
    if (!h->saveDialog()) {
        h->Command4_Click();
        QVERIFY(h->saveDialog());
        control<QLineEdit>(h->saveDialog(), u"Text3")->setText(u"3年1組"_s);
    }
    h->saveDialog()->Command1_Click();
    QTRY_VERIFY(!h->saveDialog());
    QVERIFY(!h->hasUnsavedChanges());

    // A fresh environment and workbench read the set from the drive, so the comparison cannot be
    // met by text still held in memory.
    test::TestEnv reread;
    reread.services.appFolder = app;
    Workbench again(reread.services, test::threeScreens());
    again.startFromOk();
    auto *h2 = static_cast<FrmHiper *>(&again.frmHiper());
    h2->Command6_Click();
    Rfiles *load2 = h2->loadDialog();
    QVERIFY(load2);
    const auto items2 =
        control<QListWidget>(load2, u"File1")->findItems(u"3年1組.dta"_s, Qt::MatchExactly);
    QCOMPARE(items2.size(), 1);
    control<QListWidget>(load2, u"File1")->setCurrentItem(items2.first());
    load2->Command1_Click();
    QCOMPARE(sheetRemarks(h2), typed);
}

void TestWindowsDesktop::driveRemovedUnderTheEditor()
{
    // A text opened from the stick, the stick pulled, saved: the text stays, and "save as"
    // puts it elsewhere.
    RemovableDrive usb;
    if (!usb.usable())
        QSKIP(
            "no removable drive given (KOTOPAL_REMOVABLE_DRIVE): tests/windows/desktop_display.sh "
            "makes one");
    const QString folder = usb.path(u"所見 %1"_s.arg(GetCurrentProcessId()));
    QVERIFY(QDir().mkpath(folder));
    const auto cleanupFolder = qScopeGuard([&] {
        (void)usb.insert();
        QDir(folder).removeRecursively();
    });
    const QString path = folder + u"/一学期.txt"_s;
    {
        // The block closes the file, which writes it out before the editor opens it.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\xEF\xBB\xBF");
        f.write(u"前の内容\r\n"_s.toUtf8());
    }

    test::TestEnv env;
    QtEditorDialogs dialogs;
    auto *w = new WndMain(env.services, QString(), &dialogs);
    // Declared after env and dialogs, so the editor is deleted before the objects it was given,
    // and before the guard above removes the folder.
    const auto closeEditor = qScopeGuard([w] { delete w; });
    w->show();
    QVERIFY(w->OpenTextFile(path, false));
    w->SetSelection(0, -1);
    w->InsertText(u"書き直した所見です。😀"_s, true);
    // Taken from the editor itself, so the later comparison does not depend on how inserting
    // changes the text.
    const QString typed = w->text();
    QVERIFY(w->isModified());

    QVERIFY(usb.remove());
    env.dialogs.clear();
    // A failed save returns false, tells the user and leaves everything as it was: the text, the
    // modified mark, the path, and no operation still in progress.
    QVERIFY(!w->SaveTextFile(path, false));
    QVERIFY(env.dialogs.last());
    QCOMPARE(env.dialogs.last()->kind, test::DialogCall::Inform);
    const QString failure = env.dialogs.last()->text;
    QVERIFY2(failure.contains(u"一学期.txt"_s), qPrintable(failure));
    QCOMPARE(w->text(), typed);
    QVERIFY(w->isModified());
    QCOMPARE(w->CurrentPath(), path);
    QVERIFY(!w->inProgress());

    const QString elsewhere = env.folder.file(u"一学期.txt"_s);
    // 65001 is the code page number of UTF-8. It can hold the emoji, and the bytes are read back
    // as UTF-8 below.
    w->SetCodePage(65001);
    env.fileDialogs.saveAnswers.enqueue(elsewhere);
    control<QAction>(w, u"mnuFileSaveAs")->trigger();
    QTRY_VERIFY(!w->inProgress());
    QCOMPARE(w->CurrentPath(), elsewhere);
    QVERIFY(!w->isModified());
    QFile saved(elsewhere);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    QVERIFY2(QString::fromUtf8(bytes).contains(u"書き直した所見です。😀"_s),
             bytes.toHex().constData());

    // With the stick back, the file on it is the old one, whole.
    QVERIFY(usb.insert());
    QFile old(path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    // Compared byte for byte, mark at the start included: the failed save must have left neither a
    // shortened nor a half-new file.
    QCOMPARE(old.readAll(), QByteArray("\xEF\xBB\xBF") + u"前の内容\r\n"_s.toUtf8());
}

void TestWindowsDesktop::filesDroppedFromExplorer()
{
    // Two files dragged out of a folder with a space and Japanese in its name onto the text
    // area, through the drop target Qt registered for the window (RegisterDragDrop), as
    // Explorer's drag reaches it. The first file opens.
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString folder = base.path() + u"/先生 の フォルダー"_s;
    QVERIFY(QDir().mkpath(folder));
    const QString first = folder + u"/二学期 所見.txt"_s;
    const QString second = folder + u"/三学期.txt"_s;
    // Each file's text is made from its own name, so the text in the editor tells which of the two
    // was opened.
    for (const QString &p : {first, second}) {
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\xEF\xBB\xBF");
        f.write((QFileInfo(p).baseName() + u"の所見です。\r\n"_s).toUtf8());
    }

    test::TestEnv env;
    QtEditorDialogs dialogs;
    auto *w = new WndMain(env.services, QString(), &dialogs);
    const auto closeEditor = qScopeGuard([w] { delete w; });
    w->SetCodePage(65001);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const auto hwnd = reinterpret_cast<HWND>(w->winId());
    // OLE keeps the registered target as a property of the window under this name. GetPropW adds
    // no reference, so the pointer must not be released here.
    auto *target = static_cast<IDropTarget *>(GetPropW(hwnd, L"OleDropTargetInterface"));
    if (!target)
        QSKIP("this system keeps no drop target on the window where a test can reach it");

    auto *area = control<QPlainTextEdit>(w, u"rtfEdit");
    // Qt's positions are independent of the scaling, while a drop target is given physical pixels:
    // at a ratio of 1.5 the point (200, 100) becomes (300, 150).
    const QPoint at = area->mapToGlobal(area->rect().center()) * area->devicePixelRatioF();
    const POINTL pt{at.x(), at.y()};
    ExplorerFiles files({first, second});
    // The value goes in as what the source allows and comes back as what the target chose, so it
    // is set anew before each of the three calls.
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    // Enter, over and drop come in the order OLE uses in a real drag. `files` lives on the stack
    // beyond all three calls.
    QCOMPARE(target->DragEnter(&files, MK_LBUTTON, pt, &effect), S_OK);
    QVERIFY2(effect != DROPEFFECT_NONE, "the drag was refused");
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    QCOMPARE(target->DragOver(MK_LBUTTON, pt, &effect), S_OK);
    QVERIFY(effect != DROPEFFECT_NONE);
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    // The key state is 0 because letting go of the left button is what makes the drop.
    QCOMPARE(target->Drop(&files, 0, pt, &effect), S_OK);

    // The file may open after Drop has returned, hence the wait. The path is compared with forward
    // slashes, as the editor may hold it in the system's form.
    QTRY_COMPARE_WITH_TIMEOUT(QDir::fromNativeSeparators(w->CurrentPath()), first, 10000);
    QTRY_VERIFY(!w->inProgress());
    QVERIFY2(w->text().contains(u"二学期 所見の所見です。"_s), qPrintable(w->text()));
    QVERIFY(!w->text().contains(u"三学期"_s));
}

// Supplies main() with the QApplication that the widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestWindowsDesktop)
#include "tst_windowsdesktop.moc"
