// Japanese wording of the common file-system errors.
#include "platform/core/FileErrors.h"

#include <cerrno>
#include <initializer_list>
#include <utility>

using namespace Qt::StringLiterals;

namespace kotopal {

QString japaneseFileReason(const QString &systemReason)
{
    // QFile reports failures as qt_error_string(errno); compare against the same wording so
    // that the mapping follows whatever language the C library speaks.
    static const std::initializer_list<std::pair<int, const char16_t *>> known = {
        {ENOSPC, u"ディスクの空き容量が足りません。"},
        {EDQUOT, u"ディスクの使用量の上限を超えました。"},
        {EACCES, u"アクセスする権限がありません。"},
        {EPERM, u"この操作は許可されていません（権限がありません）。"},
        {EROFS, u"読み取り専用の媒体です。"},
        {ENOENT, u"ファイルまたはフォルダーが見つかりません。"},
        {ENAMETOOLONG, u"ファイル名が長すぎます。"},
        {EFBIG, u"ファイルが大きすぎます。"},
        {EIO, u"ディスクの読み書きでエラーが起きました。"},
    };
    for (const auto &[code, japanese] : known) {
        if (systemReason == qt_error_string(code))
            return QString::fromUtf16(japanese);
    }
    return systemReason;
}

} // namespace kotopal
