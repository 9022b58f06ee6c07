// Chunk-wise saving of the editor's text in one code page, as "上書き保存(&S)" and
// "名前を付けて保存(&A)..." do it: the text (with a byte order mark in front for the Unicode
// code pages) is encoded in chunks of 8192 characters and written to a temporary file that
// replaces the target only when every chunk is written, so a cancelled or failed save leaves
// the old file as it was. A window drives it chunk by chunk and lets its events run between.
#pragma once

#include "editor/core/Converter.h"

#include <QByteArray>
#include <QList>
#include <QSaveFile>
#include <QString>
#include <QStringView>

#include <memory>

namespace kotopal {

class TextSaver {
public:
    static constexpr qsizetype kChunkSize = 8192;

    // `text` is the document with CR LF line ends (the bytes are written as they are).
    TextSaver(int codePage, QString text);
    ~TextSaver();

    int codePage() const { return codePage_; }
    // The code page the bytes are written in: 932 for 50932, the code page otherwise.
    static int writingCodePage(int codePage);
    // 1200, 1201, 65000 and 65001 write a byte order mark in front of a non-empty text.
    static bool needsByteOrderMark(int codePage);

    // Distinct characters of `text` that `codePage` cannot hold, in order of first
    // appearance; they would be written as a substitute. Ask before saving when not empty.
    static QList<char32_t> unmappableCharacters(int codePage, QStringView text);
    QList<char32_t> unmappableCharacters() const;

    // The text that is encoded: the document, with U+FEFF in front where a BOM is written.
    const QString &encodedText() const { return text_; }
    int chunkCount() const { return chunkCount_; }
    int chunksDone() const { return chunksDone_; }
    bool atEnd() const { return chunksDone_ >= chunkCount_; }

    // --- Driving without a file ------------------------------------------------------------
    // Encodes the next chunk and returns its bytes.
    QByteArray encodeNextChunk();

    // --- Driving with a file -------------------------------------------------------------
    // Starts writing to a temporary file beside `path`. False (and errorMessage()) when the
    // file cannot be written: read-only, a folder, missing folder, no permission.
    bool open(const QString &path);
    // Encodes and writes the next chunk; false on a write error.
    bool writeNextChunk();
    // Replaces the file with what was written (all chunks must be done). False on error;
    // the old file is then unchanged.
    bool commit();
    // Throws away what was written; the old file stays as it was.
    void cancel();
    QString errorMessage() const { return error_; }
    QString path() const { return path_; }

private:
    int codePage_;
    QString text_;
    int chunkCount_ = 0;
    int chunksDone_ = 0;
    ConverterMode mode_;
    QString pending_; // a high surrogate left from the end of the previous chunk
    QList<char32_t> unmappable_;

    std::unique_ptr<QSaveFile> file_;
    QString path_;
    QString error_;
};

} // namespace kotopal
