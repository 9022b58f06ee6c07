// The code pages the text editor reads and writes, with their captions in the code-page menu.
#pragma once

#include <QList>
#include <QString>

namespace kotopal {

// Code page numbers of the editor, as Windows numbers them.
namespace CodePage {
inline constexpr int AutoJapanese =
    50932; // reading: recognised among the Japanese encodings; writing: Shift-JIS
inline constexpr int ShiftJis = 932;
inline constexpr int Jis = 50220; // ISO-2022-JP
inline constexpr int Euc = 51932; // EUC-JP
inline constexpr int Utf16Le = 1200;
inline constexpr int Utf16Be = 1201;
inline constexpr int Utf8 = 65001;
inline constexpr int Utf7 = 65000;
} // namespace CodePage

struct CodePageInfo {
    int codePage;
    QString menuCaption; // exact caption of the code-page menu item
};

// All eight code pages in menu order (50932, 932, 50220, 51932, 1200, 1201, 65001, 65000),
// whether or not the converter can handle them on this machine.
const QList<CodePageInfo> &editorCodePages();

// The entries of editorCodePages() that convert in both directions here (IsCodePageAvailable).
QList<CodePageInfo> availableEditorCodePages();

// True when the converter converts this code page to UTF-16 and back.
bool isCodePageAvailable(int codePage);

// The menu caption of a code page, or an empty string for one the editor does not know.
QString codePageCaption(int codePage);

} // namespace kotopal
