// The saved remark opener: lists the exported remark stock files (*.txt) of the
// application folder and opens the chosen one in the text editor.
#pragma once

#include "editor/FilePicker.h"

namespace kotopal {

class vbs9907 : public FilePicker {
    Q_OBJECT
public:
    vbs9907(Services &services, QWidget *parent, std::function<void(const QString &)> openEditor);
};

} // namespace kotopal
