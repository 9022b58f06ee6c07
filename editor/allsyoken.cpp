// The class remark picker.
#include "editor/allsyoken.h"

#include "editor/core/Messages.h"
#include "platform/Fonts.h"
#include "platform/core/Twips.h"

using namespace Qt::StringLiterals;

namespace kotopal {

// Sets up a FilePicker for the pattern *.all and hands it the callback that opens the editor, then
// adds a blue instruction label and a red notice about missing data; the other callback stays in
// this class, where fileChosen() passes the path on to it.
allsyoken::allsyoken(Services &services, QWidget *parent,
                     std::function<void(const QString &)> setViewerFilePath,
                     std::function<void(const QString &)> openEditor)
    : FilePicker(services, parent, u"*.all"_s, std::move(openEditor)),
      setViewerFilePath_(std::move(setViewerFilePath))
{
    setObjectName(u"allsyoken"_s);
    setAccessibleName(messages::editor::classRemarksPickerName());
    Label6 = makeLabel(
        u"Label6"_s,
        u"「メモ帳」でクラス全員分の作成した所見を読み込みます。データを選択してください。"_s,
        gothic(9), Qt::blue);
    Label6->setGeometry(twipsRect(315, 405, 4485, 555));
    Label7 = makeLabel(u"Label7"_s, u"作成データがない場合は読み込むことができません！"_s,
                       gothic(9), Qt::red);
    Label7->setGeometry(twipsRect(315, 900, 4845, 285));
    layOut(1170, 4860, 4155);
    placeOnScreen();
}

void allsyoken::fileChosen(const QString &path)
{
    // Calling an empty std::function throws std::bad_function_call, so without a callback the path
    // is dropped here.
    if (setViewerFilePath_)
        setViewerFilePath_(path);
}

} // namespace kotopal
