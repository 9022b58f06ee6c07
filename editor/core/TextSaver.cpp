// Chunk-wise saving of the editor's text.
#include "editor/core/TextSaver.h"

#include "editor/core/CodePages.h"
#include "editor/core/Messages.h"
#include "platform/core/NativeFile.h"
#include "platform/core/TextFile.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

// The destination size of one conversion, as the editor passes it: 8 bytes a character.
constexpr qsizetype kEncodeCapacity = 65536;

} // namespace

// With the whole text at hand source_ stays empty, so fill() has nothing to do and atEnd() depends
// on pos_ alone.
TextSaver::TextSaver(int codePage, QString text) : codePage_(codePage), buffer_(std::move(text))
{
    if (!buffer_.isEmpty() && needsByteOrderMark(codePage_))
        buffer_.prepend(QChar(0xFEFF));
    // Rounds up, and the mark counts as a character: 8192 characters without a mark make 1 chunk,
    // with a mark 8193 and so 2. An empty text makes 0.
    chunkCount_ = int((buffer_.size() + kChunkSize - 1) / kChunkSize);
}

TextSaver::TextSaver(int codePage, qsizetype length, Source source)
    : codePage_(codePage), source_(std::move(source))
{
    const bool mark = needsByteOrderMark(codePage_);
    if (length > 0)
        chunkCount_ = int((length + (mark ? 1 : 0) + kChunkSize - 1) / kChunkSize);
    buffer_.reserve(3 * kChunkSize);
    // The mark goes in before fill() runs, so that the first piece of the source lands behind it.
    if (mark)
        buffer_.append(QChar(0xFEFF));
    fill();
    // The mark belongs in front of a text, and an empty text is an empty file.
    if (mark && !source_ && buffer_.size() == 1)
        buffer_.clear();
}

TextSaver::~TextSaver() = default;

int TextSaver::writingCodePage(int codePage)
{
    return codePage == CodePage::AutoJapanese ? CodePage::ShiftJis : codePage;
}

bool TextSaver::needsByteOrderMark(int codePage)
{
    return codePage == CodePage::Utf16Le || codePage == CodePage::Utf16Be
           || codePage == CodePage::Utf7 || codePage == CodePage::Utf8;
}

// Converts the text as a save would and throws the bytes away; the converter itself adds to
// `found`. A conversion that fails ends the check, and `found` keeps what was gathered up to
// there.
void TextSaver::collectUnmappable(int codePage, QStringView text, QList<char32_t> &found)
{
    ConverterMode mode;
    QByteArray sink(kEncodeCapacity, Qt::Uninitialized);
    const int cp = writingCodePage(codePage);
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype len = qMin(kChunkSize, text.size() - pos);
        mode.setEndOfInput(pos + len >= text.size());
        qsizetype srcCount = len;
        qsizetype dstCount = sink.size();
        const auto *src = reinterpret_cast<const char16_t *>(text.utf16()) + pos;
        ConvertResult r =
            convertFromUnicode(mode, cp, src, srcCount, sink.data(), dstCount, &found);
        // On this result dstCount holds the size the converter asks for. srcCount is both input
        // and output, so it is set back before the same characters are converted again.
        if (r == ConvertResult::DestinationTooSmall) {
            sink.resize(dstCount);
            srcCount = len;
            r = convertFromUnicode(mode, cp, src, srcCount, sink.data(), dstCount, &found);
        }
        // A call that consumes nothing would leave pos where it is and loop forever.
        if (r != ConvertResult::Ok || srcCount == 0)
            break;
        // Advances by what was consumed, not by len: a high surrogate left over at the end of a
        // chunk starts the next one, together with its other half.
        pos += srcCount;
    }
}

QList<char32_t> TextSaver::unmappableCharacters(int codePage, QStringView text)
{
    QList<char32_t> found;
    collectUnmappable(codePage, text, found);
    return found;
}

void TextSaver::fill()
{
    // The comparison includes equality: with exactly 8192 characters waiting and a live source, it
    // is still unknown whether that chunk ends the text. An empty piece just leads to another
    // read.
    while (source_ && buffer_.size() - pos_ <= kChunkSize) {
        // Drops the encoded front before reading on, which keeps the buffer small on a long
        // document. Views into buffer_ do not survive this.
        if (pos_ > 0) {
            buffer_.remove(0, pos_);
            pos_ = 0;
        }
        if (!source_(buffer_))
            source_ = nullptr;
    }
}

// Takes up to 8192 characters from pos_, puts the leftover of the previous chunk in front,
// converts them and reads ahead for the next call. Past the end it returns an empty array and
// changes nothing.
QByteArray TextSaver::encodeNextChunk()
{
    if (atEnd())
        return {};
    // fill() keeps more than a chunk waiting while the source lasts: a chunk that takes all
    // that is left ends the text.
    const qsizetype len = qMin(kChunkSize, buffer_.size() - pos_);
    const bool last = !source_ && pos_ + len >= buffer_.size();
    QStringView chunk = QStringView(buffer_).mid(pos_, len);
    QString joined;
    // `joined` is declared outside this block because `chunk` is only a view of it. The chunk can
    // now be longer than kChunkSize, such as 8193 characters.
    if (!pending_.isEmpty()) {
        joined = pending_ + chunk;
        chunk = joined;
    }
    ++chunksDone_;
    mode_.setEndOfInput(last);

    // TextToBytes: one call into a buffer of the design's size, repeated once when the
    // converter asks for more.
    QByteArray bytes(kEncodeCapacity, Qt::Uninitialized);
    qsizetype srcCount = chunk.size();
    qsizetype dstCount = bytes.size();
    const auto *src = reinterpret_cast<const char16_t *>(chunk.utf16());
    const int cp = writingCodePage(codePage_);
    ConvertResult r =
        convertFromUnicode(mode_, cp, src, srcCount, bytes.data(), dstCount, &unmappable_);
    if (r == ConvertResult::DestinationTooSmall) {
        bytes.resize(dstCount);
        srcCount = chunk.size();
        r = convertFromUnicode(mode_, cp, src, srcCount, bytes.data(), dstCount, &unmappable_);
    }
    // Moves on by len even if the converter left a character over, since pending_ carries that
    // one. If 8192 characters end in a high surrogate, srcCount is 8191, pos_ still grows by 8192
    // and pending_ holds 1.
    pos_ += len;
    if (r != ConvertResult::Ok) {
        pending_.clear();
        fill();
        return {};
    }
    bytes.resize(dstCount);
    // Copied before fill(), which may remove the characters that `chunk` points to.
    pending_ = chunk.sliced(srcCount).toString();
    fill();
    return bytes;
}

Result<> TextSaver::open(const QString &path)
{
    path_ = path;
    file_.reset();
    const QFileInfo info(path);
    QString reason;
    if (path.isEmpty())
        reason = messages::editor::noFileName();
    else if (info.exists() && info.isDir())
        reason = messages::editor::folderOfThatName();
    else if (info.exists() && !(info.permissions() & QFileDevice::WriteOwner))
        reason = messages::editor::readOnlyFile();
    else if (!QFileInfo(info.absolutePath()).isDir())
        reason = messages::editor::noTargetFolder();
    if (!reason.isEmpty())
        return Error{ErrorCode::WriteFailed, path, reason};
    file_ = std::make_unique<QSaveFile>(path);
    // Unbuffered: each chunk's write reaches the system, so a full disk fails that write
    // instead of a final flush that QSaveFile::commit() would not report.
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        Error error{ErrorCode::WriteFailed, path, file_->errorString()};
        file_.reset();
        return error;
    }
    // Before the first byte: the replaced file's bits, and none for others in a folder only
    // its owner may enter (the per-user folder), as every other file of the program gets.
    if (const int err = native::takePermissionsOf(native::FileHandle(file_->handle()), path);
        err != 0) {
        Error error{ErrorCode::WriteFailed, path, native::errorText(err)};
        cancel();
        return error;
    }
    return {};
}

Result<> TextSaver::writeNextChunk()
{
    if (!file_)
        return Error{ErrorCode::WriteFailed, path_, messages::editor::fileNotOpen()};
    if (atEnd())
        return {};
    const QByteArray bytes = encodeNextChunk();
    // A disk that fills up during the write takes part of it without an error; writing the
    // rest then gives the system's reason.
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = file_->write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += n;
    }
    if (done != bytes.size()) {
        Error error{ErrorCode::WriteFailed, path_, file_->errorString()};
        cancel();
        return error;
    }
    return {};
}

Result<> TextSaver::commit()
{
    if (!file_)
        return Error{ErrorCode::WriteFailed, path_, messages::editor::fileNotOpen()};
    if (!atEnd()) {
        cancel();
        return Error{ErrorCode::WriteFailed, path_, messages::editor::writeNotFinished()};
    }
    if (!file_->flush() || file_->error() != QFileDevice::NoError) {
        Error error{ErrorCode::WriteFailed, path_, file_->errorString()};
        cancel();
        return error;
    }
    if (!file_->commit()) {
        Error error{ErrorCode::WriteFailed, path_, file_->errorString()};
        file_.reset();
        return error;
    }
    file_.reset();
    return {};
}

// Harmless when no file is open. The position in the text stays where it was, so the same saver
// cannot start the text over.
void TextSaver::cancel()
{
    if (file_) {
        file_->cancelWriting();
        file_.reset();
    }
}

} // namespace kotopal
