// Block-wise loading of a text file in one code page, as the editor's "開く(&O)..." does it:
// the file is read in blocks of 32768 bytes, each block is decoded on its own and the bytes
// of a character that a block cuts in two are carried to the next one. A window drives it
// block by block (usually through a ReadAhead, which reads on a thread of its own) and lets
// its events run in between; tests feed it blocks directly.
#pragma once

#include "editor/core/Converter.h"
#include "platform/core/Result.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>
#include <optional>

namespace kotopal {

class TextLoader {
public:
    static constexpr qsizetype kBlockSize = 32768;
    static constexpr qint64 kSizeLimit = Q_INT64_C(2147483648); // 2 GiB: refused

    enum class OpenStatus {
        Ready, // blocks to read
        Empty, // a 0-byte file: the document becomes empty, nothing to read
    };
    // The reason of the TooLarge error, which the editor shows as it is.
    static QString tooLargeMessage();

    // `blockSize` is kBlockSize in the editor; tests choose small blocks to cut characters
    // at every place.
    explicit TextLoader(int codePage, qsizetype blockSize = kBlockSize);

    int codePage() const { return codePage_; }
    qsizetype blockSize() const { return blockSize_; }

    // --- Driving with a file -------------------------------------------------------------
    // Errors: NotFound (no such file, or no size to read: nothing changes, no message),
    // TooLarge (2 GiB or more; the reason is tooLargeMessage()), ReadFailed (it exists but
    // cannot be opened; the message names the file).
    Result<OpenStatus> open(const QString &path);
    // Reads an open device of a known size as the file `name` (which the messages name):
    // the same blocks, limits and errors as a file, for sources that are not a plain file.
    Result<OpenStatus> open(std::unique_ptr<QIODevice> device, const QString &name);
    qint64 fileSize() const { return fileSize_; }
    int blockCount() const { return blockCount_; }
    int blocksRead() const { return blocksRead_; }
    // True once every block has been read, after cancel(), or after a read error.
    bool atEnd() const;
    // Reads and decodes the next block; returns the text to append to the document.
    QString readBlock();
    // Stops after the block just read: the text given so far is the document; bytes
    // carried for the next block (and a CR held back, see feed) are dropped.
    void cancel();
    bool cancelled() const { return cancelled_; }
    // Set when reading failed in the middle; the text given so far stays.
    const std::optional<Error> &readError() const { return error_; }

    // --- Driving with bytes ----------------------------------------------------------------
    // Decodes one block (normally kBlockSize bytes; `last` for the file's final block) and
    // returns its text. The text keeps the file's line ends; a CR at its end is held back
    // until the next block so that a CR LF cut by a block boundary stays one line break and
    // each block's text can be converted to widget line ends on its own. A byte order mark
    // at the start of the document is removed; NUL is kept; invalid bytes become U+FFFD.
    QString feed(QByteArrayView block, bool last);

    // Bytes carried from the last block into the next one.
    QByteArray carry() const { return carry_; }
    // Invalid byte sequences so far (each shown as U+FFFD).
    qsizetype invalidSequences() const;
    // For 50932: the code page recognised in the first block (0 before the first block).
    int recognisedCodePage() const { return mode_.recognisedCodePage(); }

private:
    QString decode(QByteArrayView bytes, bool last);

    void reset();
    Result<OpenStatus> start(qint64 size, const QString &name);

    int codePage_;
    qsizetype blockSize_;
    ConverterMode mode_;
    QByteArray carry_;
    QString held_;         // a CR or high surrogate held back from the end of the last text
    bool started_ = false; // some text has been given (the BOM check is done)
    qsizetype extraInvalid_ = 0;

    std::unique_ptr<QIODevice> device_; // the file, or the device given; open while there is
                                        // something to read
    QString name_;
    qint64 fileSize_ = 0;
    qint64 bytesRead_ = 0;
    int blockCount_ = 0;
    int blocksRead_ = 0;
    bool cancelled_ = false;
    bool failed_ = false;
    std::optional<Error> error_;
};

} // namespace kotopal
