// Chunk-wise saving of the editor's text in one code page, as "上書き保存(&S)" and
// "名前を付けて保存(&A)..." do it: the text (with a byte order mark in front for the Unicode
// code pages) is encoded in chunks of 8192 characters and written to a temporary file that
// replaces the target only when every chunk is written, so a cancelled or failed save leaves
// the old file as it was. A window drives it chunk by chunk and lets its events run between;
// it can hand over its text piece by piece, so that a long document is never copied whole.
#pragma once

#include "editor/core/Converter.h"
#include "platform/core/Result.h"

#include <QByteArray>
#include <QList>
#include <QSaveFile>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>

namespace kotopal {

class TextSaver {
public:
    static constexpr qsizetype kChunkSize = 8192;

    // Appends the next piece of the text to `into` (pieces of any length, even cutting a
    // surrogate pair); false once the text has ended and nothing was appended.
    using Source = std::function<bool(QString &into)>;

    // `text` is the document with CR LF line ends (the bytes are written as they are).
    TextSaver(int codePage, QString text);
    // The same text from `source`, read a little ahead of the chunk being encoded; `length`
    // is its length in characters, which only chunkCount() relies on.
    TextSaver(int codePage, qsizetype length, Source source);
    ~TextSaver();

    int codePage() const { return codePage_; }
    // The code page the bytes are written in: 932 for 50932, the code page otherwise.
    static int writingCodePage(int codePage);
    // 1200, 1201, 65000 and 65001 write a byte order mark in front of a non-empty text.
    static bool needsByteOrderMark(int codePage);

    // Distinct characters of `text` that `codePage` cannot hold, in order of first
    // appearance; they would be written as a substitute. Ask before saving when not empty.
    static QList<char32_t> unmappableCharacters(int codePage, QStringView text);
    // The same for a text checked in pieces: adds to `found` what it does not hold yet.
    // A piece must not end between the two halves of a surrogate pair.
    static void collectUnmappable(int codePage, QStringView text, QList<char32_t> &found);
    // What the chunks encoded so far held that the code page cannot: written as substitutes.
    const QList<char32_t> &substitutedCharacters() const { return unmappable_; }

    // Chunks of the text with its byte order mark.
    int chunkCount() const { return chunkCount_; }
    int chunksDone() const { return chunksDone_; }
    bool atEnd() const { return !source_ && pos_ >= buffer_.size(); }

    // --- Driving without a file ------------------------------------------------------------
    // Encodes the next chunk and returns its bytes.
    QByteArray encodeNextChunk();

    // --- Driving with a file -------------------------------------------------------------
    // Starts writing to a temporary file beside `path`. A WriteFailed error when the file
    // cannot be written: read-only, a folder, missing folder, no permission.
    Result<> open(const QString &path);
    // Encodes and writes the next chunk. On a write error the temporary file is gone.
    Result<> writeNextChunk();
    // Replaces the file with what was written (all chunks must be done). On an error the
    // old file is unchanged.
    Result<> commit();
    // Throws away what was written; the old file stays as it was.
    void cancel();
    QString path() const { return path_; }

private:
    // Reads from the source until more than a chunk is waiting or the text has ended, so
    // that the chunk which ends the text is known as the last one.
    void fill();

    int codePage_;
    // The text not encoded yet starts at pos_; with a source, only a little of it is here.
    QString buffer_;
    qsizetype pos_ = 0;
    Source source_;
    int chunkCount_ = 0;
    int chunksDone_ = 0;
    ConverterMode mode_;
    QString pending_; // a high surrogate left from the end of the previous chunk
    QList<char32_t> unmappable_;

    std::unique_ptr<QSaveFile> file_;
    QString path_;
};

} // namespace kotopal
