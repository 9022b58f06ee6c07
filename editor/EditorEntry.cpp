// Opening the editor's windows from the work screens.
#include "editor/EditorEntry.h"

#include "editor/WndMain.h"
#include "editor/allsyoken.h"
#include "editor/vbs9907.h"

#include <QApplication>

namespace kotopal {

namespace {

template <typename W>
W *openWindow()
{
    // A window that has been closed waits for its deletion hidden: it no longer counts.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<W *>(w); found && found->isVisible())
            return found;
    }
    return nullptr;
}

void bringForward(QWidget *w)
{
    w->show();
    w->raise();
    w->activateWindow();
}

WndMain *newEditor(Services &services, const QString &viewerFilePath,
                   const std::function<void(QWidget *)> &registerWindow)
{
    auto *editor = new WndMain(services, viewerFilePath);
    if (registerWindow)
        registerWindow(editor);
    bringForward(editor);
    return editor;
}

} // namespace

WndMain *openEditorWindow()
{
    return openWindow<WndMain>();
}

void showClassRemarkPicker(Services &services, QWidget *parent,
                           std::function<void(const QString &path)> setViewerFilePath,
                           std::function<void(QWidget *)> registerWindow)
{
    if (allsyoken *open = openWindow<allsyoken>()) {
        bringForward(open);
        return;
    }
    auto *picker = new allsyoken(services, parent, std::move(setViewerFilePath),
                                 [&services, registerWindow](const QString &path) {
                                     // An editor that is open shows the chosen file too,
                                     // once it may drop what it holds.
                                     if (WndMain *editor = openEditorWindow()) {
                                         bringForward(editor);
                                         editor->showViewerFile(path);
                                         return;
                                     }
                                     newEditor(services, path, registerWindow);
                                 });
    if (registerWindow)
        registerWindow(picker);
    bringForward(picker);
}

void showSavedRemarkPicker(Services &services, QWidget *parent,
                           std::function<void(QWidget *)> registerWindow)
{
    if (vbs9907 *open = openWindow<vbs9907>()) {
        bringForward(open);
        return;
    }
    auto *picker = new vbs9907(services, parent, [&services, registerWindow](const QString &path) {
        WndMain *editor = openEditorWindow();
        if (!editor)
            editor = newEditor(services, QString(), registerWindow);
        else
            bringForward(editor);
        // The exported files are written in Shift-JIS.
        editor->SetCodePage(932);
        editor->OpenTextFile(path, false);
    });
    if (registerWindow)
        registerWindow(picker);
    bringForward(picker);
}

} // namespace kotopal
