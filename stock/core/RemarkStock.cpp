// Stock entries and the stock commands' texts.
#include "stock/core/RemarkStock.h"

#include "platform/core/TextFile.h"

using namespace Qt::StringLiterals;

namespace kotopal {

// Builds the numbered stock entries, locates the current sentence in the box and words the stock
// messages for each screen. An entry's closing blank line is what stockAfterExport() later looks
// for to tell where entries end.
QString stockEntry(qint64 counter, QStringView remark)
{
    return QString::number(counter) + u'-' + toFileText(remark) + u"\r\n\r\n"_s;
}

qsizetype findCurrentSentence(QStringView box, QStringView buffer)
{
    if (buffer.isEmpty())
        return 0;
    // A repeated sentence is found at its earliest place: "A。" in "A。B。A。" gives 0, not 4.
    return box.indexOf(buffer, 0, Qt::CaseSensitive);
}

namespace stocktext {

QString copyDone(ScreenId screen)
{
    // Every screen other than ① gets the second wording, here and in the functions below.
    return screen == ScreenId::Form1 ? u"他のソフトに貼り付けが可能です。"_s
                                     : u"他のソフトに貼り付けできます。"_s;
}

QString deleteAllHint(ScreenId screen)
{
    return screen == ScreenId::Form1
               ? u"全ての文を削除しました。所見例文から選択するか、教科や観点を選択してください。"_s
               : u"全ての文を削除しました。所見例文から選択するか、低中高や項目を選択してください。"_s;
}

QString allCopied(ScreenId screen)
{
    return screen == ScreenId::Form1
               ? u"クリップボードに全てのデータをコピーしました！他のソフトに貼り付けることが出来ます。"_s
               : u"クリップボードに全てのデータをコピーしました！他のソフトに全ての文を貼り付けできます。"_s;
}

QString askExport(ScreenId screen)
{
    return screen == ScreenId::Form1
               ? u"メモ帳に「 所見ストック 」の文を貼り付けて、保存ししますか。ＯＫ？"_s
               : u"メモ帳に「 所見ストック 」の文を貼り付けて、保存して下さい。ＯＫ？"_s;
}

} // namespace stocktext

} // namespace kotopal
