// What the editor's window tests share: an editor on a fresh application folder with its
// print and font dialogs scripted, and the drags, menus and fixtures the tests use.
#pragma once

#include "editor/EditorDialogs.h"
#include "editor/WndMain.h"
#include "editor/allsyoken.h"
#include "tests/editor/CoreRig.h"
#include "tests/support/Controls.h"
#include "tests/support/Doubles.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

#include <optional>

namespace kotopal::test {

using namespace Qt::StringLiterals;

// Answers the print dialog by printing to a PDF file, and the font dialog from a script.
class FakeEditorDialogs final : public EditorDialogs {
public:
    bool choosePrinter(QWidget *, QPrinter &printer, bool hasSelection) override
    {
        ++printDialogs;
        selectionOffered = hasSelection;
        if (!acceptPrint)
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath);
        printer.setPrintRange(hasSelection && keepSelectionRange ? QPrinter::Selection
                                                                 : QPrinter::AllPages);
        return true;
    }
    std::optional<QFont> chooseFont(QWidget *, const QFont &initial) override
    {
        offeredFont = initial;
        ++fontDialogs;
        return font;
    }
    bool acceptPrint = true;
    bool keepSelectionRange = true;
    QString pdfPath;
    int printDialogs = 0;
    bool selectionOffered = false;
    std::optional<QFont> font;
    QFont offeredFont;
    int fontDialogs = 0;
};

// One editor on a fresh application folder.
struct Editor {
    explicit Editor(const QString &viewerFile = QString())
    {
        dialogs.pdfPath = env.folder.file(u"print.pdf"_s);
        w = new WndMain(env.services, viewerFile, &dialogs);
        w->show();
        QCoreApplication::processEvents();
    }
    ~Editor() { delete w.data(); }
    // Writes a fixture into the application folder and returns its path.
    QString file(const QString &name, const QByteArray &bytes)
    {
        env.folder.write(name, bytes);
        return env.folder.file(name);
    }
    QByteArray read(const QString &name) const { return env.folder.read(name); }
    bool askedQuestion() const
    {
        for (const auto &c : env.dialogs.calls) {
            if (c.kind == DialogCall::YesNo)
                return true;
        }
        return false;
    }

    TestEnv env;
    FakeEditorDialogs dialogs;
    QPointer<WndMain> w;
};

// Opens and closes the Edit menu, as a user does before choosing one of its items: opening
// it brings the enabled states up to date.
inline void openEditMenu(WndMain &w)
{
    control<QMenu>(&w, u"mnuEdit")->popup(w.mapToGlobal(QPoint(10, 10)));
    control<QMenu>(&w, u"mnuEdit")->hide();
}

inline QMimeData *filesData(const QStringList &paths)
{
    auto *m = new QMimeData;
    QList<QUrl> urls;
    for (const QString &p : paths)
        urls.append(QUrl::fromLocalFile(p));
    m->setUrls(urls);
    return m;
}

// Offers a drag to `target` and drops it there; returns whether the drag was accepted.
inline bool dragAndDrop(QWidget *target, QMimeData *data,
                        Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction)
{
    const QPointF at(5, 5);
    QDragEnterEvent enter(at.toPoint(), actions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

inline int pdfPages(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression page(u"/Type\\s*/Page[^s]"_s);
    const QString text = QString::fromLatin1(f.readAll());
    int n = 0;
    for (auto it = page.globalMatch(text); it.hasNext(); it.next())
        ++n;
    return n;
}

inline QStringList checkedCodePages(const WndMain &w)
{
    QStringList out;
    for (QAction *a : control<QMenu>(w, u"mnuFileCodePage")->actions()) {
        if (a->isChecked())
            out.append(a->text());
    }
    return out;
}

// Closes and deletes every editor window and picker that a test left open.
inline void closeEditorWindows()
{
    QList<QPointer<QWidget>> open;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<WndMain *>(w) || qobject_cast<FilePicker *>(w))
            open.append(w);
    }
    for (const QPointer<QWidget> &w : open)
        delete w.data(); // a window deleted with its parent is gone from the list already
}

// Declared after a TestEnv: the windows opened through the entry points go before the
// services they were given.
struct WindowsClosedAtEnd {
    ~WindowsClosedAtEnd() { closeEditorWindows(); }
};

// A class remark file as the save-all writes it: header, empty line, one entry per pupil.
inline QString classRemarkFile(const QString &setName)
{
    const QList<std::pair<QString, QString>> pupils = {
        {u"青木　さくら"_s,
         u"物語文の読み取りでは、登場人物の気持ちの変化を叙述に即して考え、自分の言葉で分かりやすく発表することができました。"_s},
        {u"石川　大輝"_s,
         u"算数の学習では、図や式を使って考え方を説明する力が伸びました。友達の考えとの違いにも気付くことができました。"_s},
        {u"上田　美咲"_s,
         u"理科の観察では、植物の成長の様子を丁寧に記録し、気付いたことを進んでまとめることができました。"_s},
        {u"江藤　翔太"_s,
         u"係の仕事に責任をもって取り組み、学級のために進んで行動する姿が見られました。"_s},
        {u"小川　結衣"_s, u"音楽の学習では、曲の感じを生かして表情豊かに歌うことができました。"_s},
    };
    QString out = u"所見ファイル名　："_s + setName + u"\r\n\r\n"_s;
    for (int i = 0; i < 40; ++i) {
        out += QString::number(i + 1) + u"番　"_s
               + (i < pupils.size() ? pupils[i].first : QString()) + u"\r\n"_s;
        out += (i < pupils.size() ? pupils[i].second : QString()) + u"\r\n\r\n"_s;
    }
    return out + u"\r\n"_s;
}

inline QByteArray utf8Bom(const QString &text)
{
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

inline QByteArray utf16le(const QString &text, bool bom = true)
{
    QByteArray out = bom ? QByteArray("\xFF\xFE") : QByteArray();
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

inline QByteArray utf16be(const QString &text)
{
    QByteArray out("\xFE\xFF");
    for (QChar c : text) {
        out.append(char(c.unicode() >> 8));
        out.append(char(c.unicode() & 0xFF));
    }
    return out;
}

inline allsyoken *openPicker()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *p = qobject_cast<allsyoken *>(w); p && p->isVisible())
            return p;
    }
    return nullptr;
}

inline void clickRow(QListWidget *list, int row)
{
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

} // namespace kotopal::test
