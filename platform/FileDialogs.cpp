// File dialogs on QFileDialog.
#include "platform/FileDialogs.h"

#include <QFileDialog>

namespace kotopal {

QString QtFileDialogs::openFileName(QWidget *parent, const QString &caption, const QString &folder,
                                    const QString &filter)
{
    // Blocks until the user answers; cancelling gives a null string, which meets the interface's
    // rule of an empty result.
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString QtFileDialogs::saveFileName(QWidget *parent, const QString &caption,
                                    const QString &suggested, const QString &filter)
{
    // With no options passed, the dialog itself confirms overwriting.
    return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
}

} // namespace kotopal
