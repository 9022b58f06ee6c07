// How the work screens open the editor's windows. The editor knows nothing of the screens:
// the caller hands in the services, the window to place the picker over, and how to tell
// the program about the viewer's file and about windows the exit must close first.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace kotopal {

struct Services;
class WndMain;

// "全員分所見を開く(&A)": shows the class remark picker (the one already open, if any).
// `setViewerFilePath` receives the path of every file clicked in it; "ＯＫ" opens the text
// editor on that file, or shows it in the editor that is already open (asking first there
// when its text has unsaved changes).
void showClassRemarkPicker(Services &services, QWidget *parent,
                           std::function<void(const QString &path)> setViewerFilePath,
                           std::function<void(QWidget *)> registerWindow);

// "保存所見を開く(&F)": shows the opener of exported remark stock files; "ＯＫ" opens the
// chosen file in the text editor (in the one already open, after asking about unsaved
// changes there).
void showSavedRemarkPicker(Services &services, QWidget *parent,
                           std::function<void(QWidget *)> registerWindow);

// The text editor that is open, if any.
WndMain *openEditorWindow();

} // namespace kotopal
