// What the spreadsheet export, the spreadsheet copy and the spreadsheet rosters say.
#include "sheetio/core/Messages.h"

#include "platform/core/Cp932.h"

using namespace Qt::StringLiterals;

namespace kotopal::messages::sheetio {

// Export dialog ----------------------------------------------------------------------------------

QString exportTitle()
{
    return u"書き出し"_s;
}

QString exportQuestionTitle()
{
    return u"（（　書き出し　））"_s;
}

// Quotes the caption of exportButton(); change the two together.
QString exportNote()
{
    return u"「書き出す」を押すと、保存先のファイル名を尋ねます。"_s;
}

QString writingNote()
{
    return u"書き出しています…"_s;
}

QString writesInTheClear()
{
    return u"書き出すファイルは保護されません（だれでも読める形です。保存先に注意してください）。"_s;
}

// The adjacent literals join into one text without a break, and the closing _s applies to the
// whole.
QString formulaNote()
{
    return u"CSV・タブ区切りのファイルを表計算ソフトで開いたとき、名前や所見が数式として動かないようにします。"
           u"校務システムが文字をそのまま求めるときは、印を外してください。Excel ブックのセルはいつも文字として書かれます。"_s;
}

QString xlsxFilter()
{
    return u"Excel ブック (*.xlsx)"_s;
}

QString csvFilter()
{
    return u"CSV（カンマ区切り） (*.csv)"_s;
}

QString tsvFilter()
{
    return u"タブ区切りテキスト (*.tsv *.txt)"_s;
}

QString formatName()
{
    return u"形式"_s;
}

// The letter after "&" becomes the box's access key, so each label of the dialog needs its own: F,
// C, L, R, B and M are taken. formatName() leaves it out because it is the spoken form.
QString formatLabel()
{
    return u"形式(&F):"_s;
}

QString xlsxItem()
{
    return u"Excel ブック (.xlsx)"_s;
}

QString csvItem()
{
    return u"CSV（カンマ区切り） (.csv)"_s;
}

QString tsvItem()
{
    return u"タブ区切りテキスト (.tsv)"_s;
}

QString encodingName()
{
    return u"文字コード"_s;
}

QString encodingLabel()
{
    return u"文字コード(&C):"_s;
}

QString utf8BomItem()
{
    return u"UTF-8（BOM付き）― 表計算ソフト向け"_s;
}

QString cp932Item()
{
    return u"Shift-JIS（CP932）― 古い校務システム向け"_s;
}

QString columnsName()
{
    return u"列"_s;
}

QString columnsLabel()
{
    return u"列(&L):"_s;
}

QString columnsDescription()
{
    return u"書き出す列に印を付け、上から順に並べます"_s;
}

QString moveUp()
{
    return u"▲ 上へ"_s;
}

QString moveUpName()
{
    return u"列を上へ"_s;
}

QString moveDown()
{
    return u"▼ 下へ"_s;
}

QString moveDownName()
{
    return u"列を下へ"_s;
}

QString rowsName()
{
    return u"行"_s;
}

QString rowsLabel()
{
    return u"行(&R):"_s;
}

// The 40 is plain text and does not follow kPupilRows. noNamedPupilsToExport() and
// noNamedPupilsToCopy() quote this item word for word, so a new wording has to reach them too.
QString allPupilsItem()
{
    return u"全員（40人）"_s;
}

// A count of 32 reads 名簿に名前のある児童だけ（32人）.
QString namedPupilsItem(qsizetype count)
{
    return u"名簿に名前のある児童だけ（"_s + QString::number(count) + u"人）"_s;
}

QString lineBreaksName()
{
    return u"所見の改行"_s;
}

QString lineBreaksLabel()
{
    return u"所見の改行(&B):"_s;
}

QString keepLineBreaksItem()
{
    return u"そのまま残す（セルの中で改行）"_s;
}

QString removeLineBreaksItem()
{
    return u"取り除いて続ける"_s;
}

QString fullWidthSpaceItem()
{
    return u"全角スペースに置き換える"_s;
}

// The four signs are only named here, not tested. The text has to stay in step with what the CSV
// and TSV writers do.
QString formulaChoice()
{
    return u"「=」「+」「-」「@」で始まるセルの先頭に「'」を付ける"_s;
}

QString formulaName()
{
    return u"数式にならないようにする"_s;
}

QString formulaLabel()
{
    return u"数式(&M):"_s;
}

QString exportButton()
{
    return u"書き出す"_s;
}

QString cancelButton()
{
    return u"やめる"_s;
}

QString noColumnChosen()
{
    return u"書き出す列に 1 つ以上印を付けてください。"_s;
}

QString noDataTitle()
{
    return u" ノーデータ "_s;
}

QString nothingToExport()
{
    return u" 書き出す所見データがありません "_s;
}

// Points to the way out by quoting rowsName() and allPupilsItem(), so it must match what the
// dialog shows.
QString noNamedPupilsToExport()
{
    return u"クラス名簿に名前のある児童がいません。\n「行」で「全員（40人）」を選ぶか、クラス名簿に名前を入れてください。"_s;
}

// Takes whole code points, as tableUnmappable() returns them, so a character outside the basic
// plane is one entry and not two surrogate halves. describeCharacters() turns the list into text,
// set apart by blank lines from the explanation and the question.
QString substituteQuestion(const QList<char32_t> &chars)
{
    return u"次の文字は Shift-JIS のファイルに書けないため、似た文字か「?」に置き換えて書き出されます。\n\n"_s
           + describeCharacters(chars) + u"\n\nこのまま書き出しますか？"_s;
}

QString exportDoneTitle()
{
    return u"書き出し完了"_s;
}

// The path is shown exactly as passed, in a paragraph of its own below the count.
QString exportDone(qsizetype pupils, const QString &shownPath)
{
    return QString::number(pupils) + u" 人分の所見を書き出しました。\n\n"_s + shownPath;
}

// Spreadsheet copy -------------------------------------------------------------------------------

QString copyTitle()
{
    return u"コピー"_s;
}

QString copyDoneTitle()
{
    return u"コピー終了"_s;
}

QString nothingToCopy()
{
    return u" コピーする所見データがありません "_s;
}

// Quotes the row caption and item of the export dialog, as the export's own message does.
QString noNamedPupilsToCopy()
{
    return u"クラス名簿に名前のある児童がいません。\n「表計算・校務システムへ書き出す」で「行」を「全員（40人）」にしてください。"_s;
}

QString clipboardFailed()
{
    return u"クリップボードにコピーできませんでした。ほかのソフトがクリップボードを使っていないか確かめて、もう一度試してください。"_s;
}

QString copyDone(qsizetype pupils)
{
    return QString::number(pupils)
           + u" 人分の所見を表の形でクリップボードにコピーしました。\n\n表計算ソフトに貼り付けると、1 人が 1 行になります。"_s;
}

// Excel workbooks written
// --------------------------------------------------------------------------

QString workbookNotMade(const QString &detail)
{
    // Nothing is put between the sentence and `detail`, so a detail brings its own punctuation:
    // the folder, file and library-failure details come in full-width parentheses, cellTooLong()
    // as a full sentence.
    return u"Excel ブックを作れませんでした。"_s + detail;
}

QString temporaryFolderUnusable(const QString &shownFolder)
{
    return u"（一時フォルダ「"_s + shownFolder
           + u"」の名前に、このシステムでは扱えない文字があります）"_s;
}

QString workbookFileNotMade(const QString &shownPath)
{
    return u"（"_s + shownPath + u" を作れません）"_s;
}

QString writerLibraryFailed(const QString &reason)
{
    return u"（libxlsxwriter: "_s + reason + u"）"_s;
}

// `why` lands inside full-width parentheses, so it should be a bare phrase without brackets or a
// closing full stop.
QString writerLibraryNotLoaded(const QString &fileName, const QString &why)
{
    return u"Excel 形式で書き出すためのライブラリ "_s + fileName + u" を読み込めませんでした（"_s
           + why + u"）。libxlsxwriter がインストールされているか確かめてください。"_s;
}

// Has neither brackets nor a full stop, which lets it stand as the `why` of
// writerLibraryNotLoaded().
QString writerLibraryLacks(const QString &function)
{
    return u"関数 "_s + function + u" がありません"_s;
}

QString cellTooLong()
{
    // 32767 is Excel's own limit for the characters in one cell, written here as text; no check
    // happens in this function.
    return u"Excel の 1 つのセルに入る文字数（32767 文字）を超える所見があります。"_s;
}

// Rosters read from spreadsheets
// -------------------------------------------------------------------

QString rosterTooLarge(const QString &limit)
{
    // `limit` arrives as finished text and must already include its unit; only the words around it
    // are added.
    return u"名簿のファイルとしては大きすぎます（"_s + limit
           + u" までです）。名簿だけが入っているファイルを選んでください。"_s;
}

QString noNameColumn()
{
    return u"名前の列が見つかりません。1 行に 1 人の名前が入った名簿を選んでください。"_s;
}

QString noNames()
{
    return u"名簿に名前が 1 つも入っていません。"_s;
}

QString firstSheetEmptyColumns(const QString &sheet, const QString &lastColumn)
{
    // The range always starts at A: a `lastColumn` of "H" reads A～H 列.
    return u"ブックの最初のシート「"_s + sheet + u"」の A～"_s + lastColumn
           + u" 列に何も入っていません。名簿は左の列から入れてください。"_s;
}

QString firstSheetEmpty(const QString &sheet)
{
    return u"ブックの最初のシート「"_s + sheet
           + u"」に何も入っていません。名簿が最初のシートにあるブックを選んでください。"_s;
}

QString fileEmpty()
{
    return u"ファイルに何も入っていません。"_s;
}

QString unclosedQuote(qsizetype line)
{
    // The number is printed unchanged, so the caller has to count lines from 1 for the teacher to
    // find the right one.
    return QString::number(line)
           + u" 行目の「\"」で始まる項目が閉じられていません（引用符「\"」の数が合いません）。"_s;
}

QString unknownEncoding()
{
    return u"文字コードを読み取れません。UTF-8、UTF-16（BOM付き）、Shift-JIS のいずれかで保存したファイルを選んでください。"_s;
}

QString workbookDamaged()
{
    return u"ブックが壊れているか、Excel ブック（.xlsx）の形式ではありません。"_s;
}

QString damageDetail(const QString &detail)
{
    // Supplies the parentheses for the fragments below: cellReference("B7") passed through here
    // becomes （セル番地 B7）.
    return u"（"_s + detail + u"）"_s;
}

QString cellReference(const QString &reference)
{
    return u"セル番地 "_s + reference;
}

QString sharedString(const QString &index)
{
    return u"共有文字列 "_s + index;
}

QString entryMissing(const QString &entry)
{
    // Like the two fragments above, it leaves out brackets and full stop, so that damageDetail()
    // does not double them.
    return entry + u" がありません"_s;
}

QString workbookProtected()
{
    return u"パスワードで保護されたブックは読み込めません。Excel でパスワードを解除して保存し直してから、もう一度読み込んでください。"_s;
}

QString workbookTooLarge()
{
    return u"ブックの中身が大きすぎて、名簿としては読み込めません。"_s;
}

QString tooManyCells(qsizetype limit)
{
    // QString::number() writes plain digits without grouping, so 100000 appears as 100000 and not
    // 100,000.
    return u"シートのセルが多すぎて、名簿としては読み込めません（"_s + QString::number(limit)
           + u" セルまで）。名簿の部分だけを別のブックにしてください。"_s;
}

QString noSheets()
{
    return u"ブックにシートがありません。"_s;
}

} // namespace kotopal::messages::sheetio
