// The class remark picker: lists the class remark files (*.all) of the application folder
// and opens the chosen one in the text editor.
#pragma once

#include "editor/FilePicker.h"

namespace kotopal {

class allsyoken : public FilePicker {
    Q_OBJECT
public:
    // `setViewerFilePath` names the clicked file program-wide; `openEditor` opens the editor
    // on it when "ＯＫ" is pressed.
    allsyoken(Services &services, QWidget *parent,
              std::function<void(const QString &)> setViewerFilePath,
              std::function<void(const QString &)> openEditor);

private:
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;

protected:
    void fileChosen(const QString &path) override;

private:
    std::function<void(const QString &)> setViewerFilePath_;
};

} // namespace kotopal
