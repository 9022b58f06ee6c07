// The saved remark opener.
#include "editor/vbs9907.h"
#include "editor/core/Messages.h"

using namespace Qt::StringLiterals;

namespace kotopal {

vbs9907::vbs9907(Services &services, QWidget *parent,
                 std::function<void(const QString &)> openEditor)
    : FilePicker(services, parent, u"*.txt"_s, std::move(openEditor))
{
    setObjectName(u"vbs9907"_s);
    setAccessibleName(messages::editor::savedRemarksPickerName());
    // No explanation lines here: the list follows the heading at once.
    layOut(465, 4860, 3450);
    placeOnScreen();
}

} // namespace kotopal
