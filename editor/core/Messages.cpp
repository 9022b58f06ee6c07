// What the text editor and its pickers say beyond the design's captions.
#include "editor/core/Messages.h"

using namespace Qt::StringLiterals;

namespace kotopal::messages::editor {

// Editor window ----------------------------------------------------------------------------------

QString editorName()
{
    return u"テキストエディタ"_s;
}

QString textAreaName()
{
    return u"全員分所見の本文"_s;
}

QString partialMark()
{
    return u"（途中まで読み込み）"_s;
}

QString partialItem()
{
    return u"途中まで読み込んだ文書です（ファイルの全体ではありません）"_s;
}

QString discardChangesQuestion(const QString &name)
{
    // The name is joined in with + and not through arg(), so a file called "a%1.txt" shows
    // unchanged. An empty name would leave bare brackets, 「」.
    return u"「"_s + name + u"」の内容は保存されていません。\r\n変更を破棄してもよろしいですか？"_s;
}

QString clipboardFailed()
{
    return u"クリップボードにコピーできませんでした。"_s;
}

QString loadProgressFigures(const QString &share, const QString &doneMb, const QString &totalMb)
{
    return u"　"_s + share + u"（"_s + doneMb + u" / "_s + totalMb + u" MB）"_s;
}

QString loadingCaption(const QString &share)
{
    // Ends in " - " so that the file name can follow directly: "42%" gives "42% 読み込み中 - ".
    return share + u" 読み込み中 - "_s;
}

QString saveDialogTitle()
{
    return u"名前を付けて保存"_s;
}

QString openDialogTitle()
{
    return u"開く"_s;
}

QString codePageRead(const QString &codePage)
{
    return u"「"_s + codePage + u"」"_s;
}

QString autoDetectedRead(const QString &codePage)
{
    // Takes the bare code page name, not the result of codePageRead, which would double the
    // brackets.
    return u"自動判別（「"_s + codePage + u"」として読み込み）"_s;
}

QString unreadableCharacters(const QString &fileName, const QString &readAs, const QString &count)
{
    // `readAs` goes in without brackets because both functions that make it bring their own.
    // U+FFFD is written as an escape so that it can't be mistaken for a damaged character in the
    // source.
    return u"「"_s + fileName + u"」には、"_s + readAs + u"では読めない文字が"_s + count
           + u"文字ありました（「\uFFFD」で表示しています）。\r\n"
             u"「ファイル」メニューの「コードページ」で別のコードページを選んで開き直すと、"
             u"正しく読める場合があります。"_s;
}

QString recentFilesMenu()
{
    return u"最近使ったファイル(&R)"_s;
}

QString recentFilesName()
{
    // The menu's words without "(&R)", which is an access key mark and not part of the name;
    // change the two together.
    return u"最近使ったファイル"_s;
}

QString noRecentFiles()
{
    return u"（なし）"_s;
}

QString recentFileMissing(const QString &shownPath)
{
    return u"ファイルが見つかりません。\n"_s + shownPath
           + u"\n\n最近使ったファイルの一覧から外します。"_s;
}

QString clearRecentFiles()
{
    return u"一覧を消す(&C)"_s;
}

QString overwriteQuestion(const QString &fileName)
{
    return u"「"_s + fileName + u"」は既にあります。\r\n上書きしてもよろしいですか？"_s;
}

QString partialOverwriteQuestion(const QString &name)
{
    return u"「"_s + name
           + u"」は読み込みを途中で止めたため、ファイルの一部しか開いていません。\r\n"
             u"このまま上書き保存すると、読み込んでいない残りの部分が失われます。\r\n\r\n"
             u"上書き保存しますか？"_s;
}

QString yesButton()
{
    return u"はい(&Y)"_s;
}

QString noButton()
{
    return u"いいえ(&N)"_s;
}

QString unmappableSaveQuestion(const QString &codePage, const QString &characters)
{
    // The list goes in as it comes, on a line of its own, so separators and any shortening are up
    // to the caller.
    return u"「"_s + codePage + u"」では次の文字を保存できません。\r\n"_s + characters
           + u"\r\n\r\nこれらの文字を代わりの文字に置き換えて保存しますか？"_s;
}

QString printFailed()
{
    return u"印刷できませんでした。"_s;
}

// File pickers
// -------------------------------------------------------------------------------------

QString savedRemarksPickerName()
{
    return u"保存所見の読み込み"_s;
}

QString classRemarksPickerName()
{
    return u"全員分所見の読み込み"_s;
}

QString fileListName()
{
    return u"ファイルの一覧"_s;
}

QString chosenPathName()
{
    return u"選んだファイルのフルパス"_s;
}

// Saving
// -------------------------------------------------------------------------------------------

QString noFileName()
{
    // Like the other reasons below, a whole sentence that names no file, so it can stand alone or
    // follow a text that does.
    return u"ファイル名がありません。"_s;
}

QString folderOfThatName()
{
    return u"同じ名前のフォルダーがあります。"_s;
}

QString readOnlyFile()
{
    return u"ファイルは読み取り専用です。"_s;
}

QString noTargetFolder()
{
    return u"保存先のフォルダーがありません。"_s;
}

QString fileNotOpen()
{
    return u"ファイルが開かれていません。"_s;
}

QString writeNotFinished()
{
    return u"書き込みが終わっていません。"_s;
}

} // namespace kotopal::messages::editor
