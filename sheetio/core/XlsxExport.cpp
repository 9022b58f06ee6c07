// Excel workbooks through the kotopal-xlsx helper.
#include "sheetio/core/XlsxExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {
// Makes workbooks by running a separate helper program and reading back the file it leaves.
// xlsxBytes maps the table's columns to titles, kinds and widths; workbookBytes sends these and
// the rows as JSON on the helper's standard input and passes the output path as its only argument.
// The calls block, and this limit applies separately to starting and to finishing.
constexpr int kHelperTimeoutMs = 60000;

QString kindName(XlsxCellKind k)
{
    switch (k) {
    case XlsxCellKind::Number: return u"number"_s;
    case XlsxCellKind::Text: return u"text"_s;
    case XlsxCellKind::Wrapped: return u"wrapped"_s;
    }
    return u"text"_s;
}

Error helperError(const QString &detail)
{
    return Error{ErrorCode::Other, QString(), u"Excel ブックを作れませんでした。"_s + detail};
}
} // namespace

QString xlsxHelperPath()
{
    // applicationDirPath needs an application object; without one, or when neither candidate is
    // executable, the path fixed at build time is used.
    if (QCoreApplication::instance()) {
        const QDir bin(QCoreApplication::applicationDirPath());
        // The build tree has it beside the program, an installed copy in libexec.
        for (const QString &candidate :
             {bin.filePath(u"kotopal-xlsx"_s),
              bin.filePath(QStringLiteral(KOTOPAL_HELPER_RELATIVE "/kotopal-xlsx"))}) {
            if (QFileInfo(candidate).isExecutable())
                return QDir::cleanPath(candidate);
        }
    }
    return QStringLiteral(KOTOPAL_XLSX_HELPER);
}

Result<QByteArray> workbookBytes(const QString &sheetName, const QList<XlsxColumn> &columns,
                                 const TextTable &rows)
{
    QJsonArray cols;
    for (const XlsxColumn &c : columns)
        cols.append(QJsonObject{
            {u"title"_s, c.title}, {u"kind"_s, kindName(c.kind)}, {u"width"_s, c.width}});
    QJsonArray body;
    // Cells travel as JSON strings, numbers included; only the column's kind tells the helper
    // which are numbers.
    for (const QStringList &r : rows)
        body.append(QJsonArray::fromStringList(r));
    const QByteArray request =
        QJsonDocument(QJsonObject{{u"sheet"_s, sheetName}, {u"columns"_s, cols}, {u"rows"_s, body}})
            .toJson(QJsonDocument::Compact);

    // A directory of its own keeps parallel exports apart. It is deleted with its content when dir
    // goes out of scope, so the workbook must be read before returning.
    QTemporaryDir dir;
    if (!dir.isValid())
        return Error{ErrorCode::WriteFailed, dir.path(), dir.errorString()};
    const QString out = dir.filePath(u"book.xlsx"_s);
    const QString helper = xlsxHelperPath();
    // Tested before the start so that the message can name the expected path.
    if (!QFileInfo(helper).isExecutable())
        return helperError(u"（補助プログラム「"_s + helper + u"」が見つかりません）"_s);

    QProcess p;
    p.setProgram(helper);
    p.setArguments({out});
    p.start();
    if (!p.waitForStarted(kHelperTimeoutMs))
        return helperError(u"（"_s + p.errorString() + u"）"_s);
    p.write(request);
    // Signals the end of the input; a helper that reads to the end would otherwise wait until the
    // timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(kHelperTimeoutMs)) {
        p.kill();
        // Gives the killed process time to end before p and the temporary directory are destroyed.
        p.waitForFinished();
        return helperError(u"（補助プログラムが応答しません）"_s);
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString why = QString::fromUtf8(p.readAllStandardError()).trimmed();
        // The helper's own error output is added when there is some. Exit code 3 then replaces
        // this error with the helper's text alone, without the general sentence.
        Error e = helperError(why.isEmpty() ? QString() : u"\n"_s + why);
        // The one limit a teacher can meet: a cell's length.
        if (p.exitCode() == 3)
            e = Error{ErrorCode::InvalidContent, QString(), why};
        return e;
    }
    QFile f(out);
    if (!f.open(QIODevice::ReadOnly))
        return Error{ErrorCode::ReadFailed, out, f.errorString()};
    QByteArray bytes = f.readAll();
    // readAll can return part of the data on failure, so the error state decides and not the size.
    if (f.error() != QFileDevice::NoError)
        return Error{ErrorCode::ReadFailed, out, f.errorString()};
    return bytes;
}

Result<QByteArray> xlsxBytes(const ExportTable &table)
{
    // Follows the order of table.columns, which is also the order of the cells in each row; the
    // helper gets no other link between them.
    QList<XlsxColumn> columns;
    for (ExportColumn c : table.columns) {
        switch (c) {
        case ExportColumn::Number: columns.append({columnTitle(c), XlsxCellKind::Number, 6}); break;
        case ExportColumn::Name: columns.append({columnTitle(c), XlsxCellKind::Text, 16}); break;
        case ExportColumn::Remark:
            columns.append({columnTitle(c), XlsxCellKind::Wrapped, 80});
            break;
        // Sent as text although it looks like a number, just as clipboardHtml treats it; only the
        // pupil number is numeric.
        case ExportColumn::Length: columns.append({columnTitle(c), XlsxCellKind::Text, 8}); break;
        }
    }
    return workbookBytes(kExportSheetName.toString(), columns, table.rows);
}

} // namespace kotopal
