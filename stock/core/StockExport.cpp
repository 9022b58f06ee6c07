// Stock export files.
#include "stock/core/StockExport.h"

#include "platform/core/AppFolder.h"
#include "platform/core/Cp932.h"
#include "stock/core/Messages.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace kotopal {

QString exportBaseName(const QDate &date)
{
    // The Japanese long date has no leading zeros and no weekday; built by hand so that a
    // locale's own long format (with weekday or slashes) never reaches a file name.
    return u"所見"_s + QString::number(date.year()) + u'年' + QString::number(date.month()) + u'月'
           + QString::number(date.day()) + u'日';
}

QString proposedExportPath(const QString &appFolder, const QDate &date)
{
    return QDir::toNativeSeparators(
        appFile(teacherFilesFolder(appFolder), exportBaseName(date) + u".txt"_s));
}

QString resolveExportPath(const QString &appFolder, const QString &typed)
{
    const QString path = QDir::fromNativeSeparators(typed);
    if (path.isEmpty())
        return path;
    return QDir::cleanPath(appFile(appFolder, path));
}

QString exportBlock(QStringView stock)
{
    return u'"' + toFileText(stock) + u"\"\r\n"_s;
}

QList<char32_t> exportUnmappable(QStringView stock)
{
    return cp932Unmappable(stock);
}

QString stockAfterExport(QStringView current, QStringView exported)
{
    // Stock entries carry distinct numbers, so a run of whole entries that both texts share
    // is the same entries, not a coincidence of wording.
    for (qsizetype k = qMin(current.size(), exported.size()); k >= 2; --k) {
        if (current[k - 1] != u'\n' || current[k - 2] != u'\n')
            continue;
        if (exported.endsWith(current.first(k)))
            return current.sliced(k).toString();
    }
    return current.toString();
}

Result<> appendStockExport(const QString &path, QStringView stock)
{
    if (path.isEmpty())
        return Error{ErrorCode::WriteFailed, path, messages::stock::noFileName()};
    return appendFileAtomically(path, encodeCp932(exportBlock(stock)).bytes);
}

} // namespace kotopal
