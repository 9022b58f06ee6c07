// Opening the editor's windows from the work screens.
#include "editor/EditorEntry.h"

#include "editor/WndMain.h"
#include "editor/allsyoken.h"
#include "editor/vbs9907.h"
#include "platform/Windows.h"

namespace kotopal {

namespace {

template <typename W>
W *shown(const QPointer<W> &w)
{
    return w && w->isVisible() ? w.data() : nullptr;
}

} // namespace

EditorWindows::EditorWindows(Services &services, std::function<void(QWidget *)> registerWindow)
    : services_(services), registerWindow_(std::move(registerWindow))
{}

WndMain *EditorWindows::editor() const
{
    return shown(editor_);
}

allsyoken *EditorWindows::classRemarkPicker() const
{
    return shown(classPicker_);
}

vbs9907 *EditorWindows::savedRemarkPicker() const
{
    return shown(savedPicker_);
}

void EditorWindows::opened(QWidget *window)
{
    if (registerWindow_)
        registerWindow_(window);
    bringForward(window);
}

WndMain *EditorWindows::openEditor(const QString &viewerFilePath)
{
    editor_ = new WndMain(services_, viewerFilePath);
    opened(editor_);
    return editor_;
}

void EditorWindows::showClassRemarkPicker(
    QWidget *parent, std::function<void(const QString &path)> setViewerFilePath)
{
    if (allsyoken *open = classRemarkPicker()) {
        bringForward(open);
        return;
    }
    // The picker may outlive this object in a test; its OK then opens nothing.
    const QPointer<EditorWindows> self(this);
    classPicker_ =
        new allsyoken(services_, parent, std::move(setViewerFilePath), [self](const QString &path) {
            if (!self)
                return;
            // An editor that is open shows the chosen file too,
            // once it may drop what it holds.
            if (WndMain *open = self->editor()) {
                bringForward(open);
                open->showViewerFile(path);
                return;
            }
            self->openEditor(path);
        });
    opened(classPicker_);
}

void EditorWindows::showSavedRemarkPicker(QWidget *parent)
{
    if (vbs9907 *open = savedRemarkPicker()) {
        bringForward(open);
        return;
    }
    const QPointer<EditorWindows> self(this);
    savedPicker_ = new vbs9907(services_, parent, [self](const QString &path) {
        if (!self)
            return;
        WndMain *editor = self->editor();
        if (!editor)
            editor = self->openEditor(QString());
        else
            bringForward(editor);
        // The exported files are written in Shift-JIS.
        editor->SetCodePage(932);
        editor->OpenTextFile(path, false);
    });
    opened(savedPicker_);
}

} // namespace kotopal
