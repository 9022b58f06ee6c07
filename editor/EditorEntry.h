// How the work screens open the editor's windows. The editor knows nothing of the screens:
// the caller hands in the services, the window to place the picker over, and how to tell
// the program about the viewer's file and about windows the exit must close first. The
// program keeps one EditorWindows, which knows the editor's windows it opened.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

namespace kotopal {

struct Services;
class WndMain;
class allsyoken;
class vbs9907;

class EditorWindows : public QObject {
    Q_OBJECT
public:
    // `registerWindow` receives every window opened here (the exit closes them first).
    explicit EditorWindows(Services &services, std::function<void(QWidget *)> registerWindow = {});

    // "全員分所見を開く(&A)": shows the class remark picker (the one already open, if any).
    // `setViewerFilePath` receives the path of every file clicked in it; "ＯＫ" opens the
    // text editor on that file, or shows it in the editor that is already open (asking first
    // there when its text has unsaved changes).
    void showClassRemarkPicker(QWidget *parent,
                               std::function<void(const QString &path)> setViewerFilePath);

    // "保存所見を開く(&F)": shows the opener of exported remark stock files; "ＯＫ" opens the
    // chosen file in the text editor (in the one already open, after asking about unsaved
    // changes there).
    void showSavedRemarkPicker(QWidget *parent);

    // The windows that are open, if any. A window that has been closed waits for its
    // deletion hidden: it no longer counts.
    WndMain *editor() const;
    allsyoken *classRemarkPicker() const;
    vbs9907 *savedRemarkPicker() const;

private:
    WndMain *openEditor(const QString &viewerFilePath);
    void opened(QWidget *window);

    Services &services_;
    std::function<void(QWidget *)> registerWindow_;
    QPointer<WndMain> editor_;
    QPointer<allsyoken> classPicker_;
    QPointer<vbs9907> savedPicker_;
};

} // namespace kotopal
