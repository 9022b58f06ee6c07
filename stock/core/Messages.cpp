// What the stock commands and the stock export say beyond their fixed texts.
#include "stock/core/Messages.h"

#include "platform/core/Cp932.h"
#include "platform/core/DisplayPath.h"

using namespace Qt::StringLiterals;

namespace kotopal::messages::stock {

// Stock commands ---------------------------------------------------------------------------

QString clipboardFailedAfterCopy()
{
    // The second sentence holds only because Command1_Click() adds the entry to the stocks before
    // showing this.
    return u"クリップボードにコピーできませんでした。ほかのソフトがクリップボードを使っている可能性があります。\n"
           u"所見は「所見ストック」に追加しました。「⑥ 保存とコピー」でまとめてコピーできます。"_s;
}

QString clipboardFailedAfterSaveAndCopy()
{
    return u"クリップボードにコピーできませんでした。ほかのソフトがクリップボードを使っている可能性があります。\n"
           u"「所見ストック」の文はそのまま残っています。"_s;
}

// Export dialog --------------------------------------------------------------------------------

QString pathBoxName()
{
    return u"保存するファイルのフルパス"_s;
}

QString stockBoxName()
{
    return u"保存する所見ストック"_s;
}

QString unmappableExportQuestion(const QString &path, const QList<char32_t> &chars)
{
    // Expects a non-empty list, as the dialog asks only when some character cannot be stored. Yes
    // goes on to write substitutes, no cancels the export.
    return u"所見ストックに、ファイル「"_s + displayPath(path)
           + u"」の文字コード（シフトJIS）では保存できない文字があります。\r\n\r\n"_s
           + describeCharacters(chars)
           + u"\r\n\r\nこれらの文字を「?」などの代わりの文字にして保存しますか？"_s;
}

QString noFileName()
{
    // appendStockExport() returns this as the error's reason for an empty path, before trying any
    // write.
    return u"ファイル名が指定されていません。"_s;
}

QString writesInTheClear()
{
    // The dialog uses it both as the label's text and as its accessible name.
    return u"このファイルはパスワードで保護されません（だれでも読める形で保存します）。"_s;
}

} // namespace kotopal::messages::stock
