// What screens ① and ② say beyond the design's fixed texts.
#include "examples/core/Messages.h"

#include "platform/core/Cp932.h"

using namespace Qt::StringLiterals;

namespace kotopal::messages::examples {

// Screens ① and ② ------------------------------------------------------------------------------

QString extraCategoryMenu()
{
    // The "&" makes O the menu's mnemonic key; extraCategoryMenuName holds the same words without
    // it, for speech.
    return u"その他の分類(&O)"_s;
}

QString extraCategoryMenuName()
{
    return u"その他の分類"_s;
}

QString noExtraCategories()
{
    return u"（ほかの分類はありません）"_s;
}

QString missingFile(const QString &shownPath)
{
    // The words go in the text too: window managers elide a small box's title.
    return u"データが見つかりません。\nファイル「"_s + shownPath + u"」がありません。"_s;
}

QString unmappableSaveQuestion(const QString &fileName, const QList<char32_t> &chars)
{
    // Joined with + and not through arg(), so a percent sign in the file name or the character
    // list is never taken for a place marker.
    return u"例文に、ファイル「"_s + fileName
           + u"」の文字コード（シフトJIS）では保存できない文字があります。\r\n\r\n"_s
           + describeCharacters(chars)
           + u"\r\n\r\nこれらの文字を「?」などの代わりの文字にして保存しますか？"_s;
}

QString dismissNewEditionQuestion(const QString &newEditionFile, const QString &ownFile)
{
    // The adjacent literals merge into one string before arg() runs, so both markers are filled
    // although they stand in the middle piece. The two-argument form fills them in one pass: a
    // "%2" inside the first file name stays as it is.
    return u"新しい版の例文を、これからは表示しないようにしますか？\r\n\r\n"_s
           u"新しい版のファイル「%1」を消します。先生の例文ファイル「%2」はそのままです。"_s
           u"新しい版の例文は、次の版が届いたときにまた表示されます。"_s.arg(newEditionFile,
                                                                             ownFile);
}

QString newEditionNotRemoved(const QString &shownPath, const QString &reason)
{
    return u"ファイル「%1」を消せませんでした。\n理由: %2"_s.arg(shownPath, reason);
}

// Screen ② ---------------------------------------------------------------------------------------

QString saveBoxGuideName()
{
    return u"所見の保存箱の説明"_s;
}

// Example files ----------------------------------------------------------------------------------

QString notAnExampleFile()
{
    return u"例文ファイルではありません（フォルダー、パイプ、デバイスなどは読み込めません）。"_s;
}

QString exampleFileTooLarge(qint64 limitKb)
{
    // The limit is in KB, not bytes: readExampleFile divides its 1024 * 1024 bytes by 1024 and the
    // message shows 1024 KB.
    return u"例文ファイルとしては大きすぎます（%1 KB まで読み込めます）。"_s.arg(limitKb);
}

QString notTakenInUndecodable()
{
    return u"例文ファイルに文字として読めない部分があるため、書き加えませんでした。"_s;
}

// New-edition strip ------------------------------------------------------------------------------

QString newEditionName()
{
    return u"新しい版の例文"_s;
}

QString takeInChosen()
{
    return u"選んだ例文を加える"_s;
}

QString takeInAll()
{
    return u"すべて加える"_s;
}

QString dismissNewEdition()
{
    return u"表示しない"_s;
}

QString dismissNewEditionName()
{
    return u"新しい版の例文を表示しない"_s;
}

QString newEditionListName()
{
    return u"新しい版の例文の一覧"_s;
}

QString newRemarkMark()
{
    // The full-width space at the end keeps the mark apart from the remark that follows it.
    return u"新　"_s;
}

QString newRemarkTip()
{
    return u"新しい版の例文"_s;
}

QString newRemarkTip(const QString &heading)
{
    // An empty heading would leave an empty pair of brackets; the overload without a parameter
    // serves remarks that have none.
    return u"新しい版の例文（%1）"_s.arg(heading);
}

QString newEditionTitle(qsizetype count, const QString &fileName)
{
    // Each arg() fills the lowest marker left, so the count must come first. Being digits, it
    // cannot bring in a new marker before the file name is filled in.
    return u"新しい版の例文 %1件：「%2」にない例文です"_s.arg(count).arg(fileName);
}

QString newEditionExplained(const QString &fileName)
{
    // One arg() call replaces both occurrences of %1, so the file name is passed once.
    return u"例文ライブラリの新しい版にあって、先生の例文ファイル「%1」にない例文です。"_s
           u"加えると「%1」の同じ見出しの下に書き加え、例文の欄にも表示します。"_s.arg(fileName);
}

QString takeInChosenTip(const QString &fileName)
{
    return u"チェックした例文を「%1」に書き加えます。"_s.arg(fileName);
}

QString takeInAllTip(const QString &fileName)
{
    return u"一覧のすべての例文を「%1」に書き加えます。"_s.arg(fileName);
}

QString dismissNewEditionTip()
{
    return u"新しい版の例文をこれからは表示しません（確認します）。"_s;
}

} // namespace kotopal::messages::examples
