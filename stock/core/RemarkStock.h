// The remark stock's entries, the search behind "今の文を消す", and the fixed texts that
// the stock commands show on screens ① and ②.
#pragma once

#include "shell/core/ProgramState.h"

#include <QString>
#include <QStringView>

namespace kotopal {

// One stock entry as files and other programs see it: the counter in decimal, "-", the
// remark with CR LF line breaks, then CR LF CR LF. `remark` may use "\n" or CR LF.
QString stockEntry(qint64 counter, QStringView remark);

// Where "今の文を消す" selects the copy buffer's text in the selected-remark box: the first
// occurrence, exact comparison. An empty buffer is found at 0. -1 when it is not there.
qsizetype findCurrentSentence(QStringView box, QStringView buffer);

namespace stocktext {

inline constexpr char16_t kNoData[] = u" データがありません ";
inline constexpr char16_t kNoDataCopyTitle[] = u" ノ ー デ ー タ ";
inline constexpr char16_t kNoDataTitle[] = u" ノーデータ ";
inline constexpr char16_t kCopyDoneTitle[] = u"コピー終了";
inline constexpr char16_t kCannotDelete[] = u"これ以上消せません。";
inline constexpr char16_t kCannotDeleteTitle[] = u" 消 去 ";
inline constexpr char16_t kDelKeyHint[] =
    u"  今の文を削除する場合は，「ＤＥＬ」キーを押してください。 ";
inline constexpr char16_t kAllCopiedTitle[] = u"全データのコピー完了";

// "他のソフトに貼り付けが可能です。" and its screen ② wording.
QString copyDone(ScreenId screen);
// The navigation hint after "左の全文削除".
QString deleteAllHint(ScreenId screen);
// "⑥ 保存とコピー": the message after the stock went to the clipboard, and the question
// that leads to the export dialog.
QString allCopied(ScreenId screen);
QString askExport(ScreenId screen);

} // namespace stocktext

} // namespace kotopal
