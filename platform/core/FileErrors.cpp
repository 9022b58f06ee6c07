// Japanese wording of the common file-system errors.
#include "platform/core/FileErrors.h"

#include <cerrno>
#include <initializer_list>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace kotopal {

QString japaneseFileReason(const QString &systemReason)
{
#ifdef _WIN32
    // On Windows QFile reports failures as qt_error_string(GetLastError()), the system's own
    // words in the system's language; compare against the same.
    static const std::initializer_list<std::pair<int, const char16_t *>> known = {
        {ERROR_DISK_FULL, u"ディスクの空き容量が足りません。"},
        {ERROR_HANDLE_DISK_FULL, u"ディスクの空き容量が足りません。"},
        {ERROR_ACCESS_DENIED, u"アクセスする権限がありません。"},
        {ERROR_WRITE_PROTECT, u"読み取り専用の媒体です。"},
        {ERROR_FILE_NOT_FOUND, u"ファイルまたはフォルダーが見つかりません。"},
        {ERROR_PATH_NOT_FOUND, u"ファイルまたはフォルダーが見つかりません。"},
        {ERROR_FILENAME_EXCED_RANGE, u"ファイル名が長すぎます。"},
        {ERROR_SHARING_VIOLATION,
         u"ほかのプログラム（Excel やウイルス対策ソフトなど）がこのファイルを開いています。"
         u"そのプログラムでファイルを閉じてから、もう一度操作してください。"},
        {ERROR_LOCK_VIOLATION,
         u"ほかのプログラム（Excel やウイルス対策ソフトなど）がこのファイルを開いています。"
         u"そのプログラムでファイルを閉じてから、もう一度操作してください。"},
        {ERROR_NOT_READY,
         u"ドライブが見つかりません（USB メモリーなどが抜かれたのかもしれません）。"},
        {ERROR_DEVICE_NOT_CONNECTED,
         u"ドライブが見つかりません（USB メモリーなどが抜かれたのかもしれません）。"},
        {ERROR_CRC, u"ディスクの読み書きでエラーが起きました。"},
    };
#else
    // QFile reports failures as qt_error_string(errno); compare against the same wording so
    // that the mapping follows whatever language the C library speaks.
    static const std::initializer_list<std::pair<int, const char16_t *>> known = {
        {ENOSPC, u"ディスクの空き容量が足りません。"},
#ifdef EDQUOT
        {EDQUOT, u"ディスクの使用量の上限を超えました。"},
#endif
        {EACCES, u"アクセスする権限がありません。"},
        {EPERM, u"この操作は許可されていません（権限がありません）。"},
        {EROFS, u"読み取り専用の媒体です。"},
        {ENOENT, u"ファイルまたはフォルダーが見つかりません。"},
        {ENAMETOOLONG, u"ファイル名が長すぎます。"},
        {EFBIG, u"ファイルが大きすぎます。"},
        {EIO, u"ディスクの読み書きでエラーが起きました。"},
    };
#endif
    for (const auto &[code, japanese] : known) {
        if (systemReason == qt_error_string(code))
            return QString::fromUtf16(japanese);
    }
    return systemReason;
}

} // namespace kotopal
