// What the stock commands and the stock export say beyond the fixed texts of
// `stocktext` (RemarkStock.h): what happens when the clipboard or a file lets the teacher
// down, and the names a screen reader speaks for boxes without a caption. Kept here so that
// the wording can be read and changed without reading the code.
#pragma once

#include <QList>
#include <QString>

namespace kotopal::messages::stock {

// Stock commands of screens ① and ② (StockTools) -------------------------------------------

// "⑤ コピー" when another program holds the clipboard: the remark went to the stock only.
QString clipboardFailedAfterCopy();
// "⑥ 保存とコピー" when another program holds the clipboard: the stock is kept as it was.
QString clipboardFailedAfterSaveAndCopy();

// Export dialog (Formhozon2) -------------------------------------------------------------------

// Spoken names of the path box and of the hidden box with the stock to be written.
QString pathBoxName();
QString stockBoxName();
// The question before characters code page 932 cannot hold are written as substitutes;
// `path` is the export file, shown as the system spells it.
QString unmappableExportQuestion(const QString &path, const QList<char32_t> &chars);
// The reason of a failed export when no file name was given.
QString noFileName();
// Under the path while the class on screen ③ is protected: the stock file is written plainly.
QString writesInTheClear();

} // namespace kotopal::messages::stock
