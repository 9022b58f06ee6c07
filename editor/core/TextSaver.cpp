// Chunk-wise saving of the editor's text.
#include "editor/core/TextSaver.h"

#include "editor/core/CodePages.h"
#include "platform/core/TextFile.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

// The destination size of one conversion, as the editor passes it: 8 bytes a character.
constexpr qsizetype kEncodeCapacity = 65536;

} // namespace

TextSaver::TextSaver(int codePage, QString text) : codePage_(codePage), text_(std::move(text))
{
    if (!text_.isEmpty() && needsByteOrderMark(codePage_))
        text_.prepend(QChar(0xFEFF));
    chunkCount_ = int((text_.size() + kChunkSize - 1) / kChunkSize);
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

QList<char32_t> TextSaver::unmappableCharacters(int codePage, QStringView text)
{
    QList<char32_t> found;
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
        ConvertResult r = convertFromUnicode(mode, cp, src, srcCount, sink.data(), dstCount,
                                             &found);
        if (r == ConvertResult::DestinationTooSmall) {
            sink.resize(dstCount);
            srcCount = len;
            r = convertFromUnicode(mode, cp, src, srcCount, sink.data(), dstCount, &found);
        }
        if (r != ConvertResult::Ok || srcCount == 0)
            break;
        pos += srcCount;
    }
    return found;
}

QList<char32_t> TextSaver::unmappableCharacters() const
{
    return unmappableCharacters(codePage_, text_);
}

QByteArray TextSaver::encodeNextChunk()
{
    if (atEnd())
        return {};
    const qsizetype start = qsizetype(chunksDone_) * kChunkSize;
    const qsizetype len = qMin(kChunkSize, text_.size() - start);
    QString chunk = pending_ + QStringView(text_).mid(start, len);
    pending_.clear();
    ++chunksDone_;
    mode_.setEndOfInput(atEnd());

    // TextToBytes: one call into a buffer of the design's size, repeated once when the
    // converter asks for more.
    QByteArray bytes(kEncodeCapacity, Qt::Uninitialized);
    qsizetype srcCount = chunk.size();
    qsizetype dstCount = bytes.size();
    const auto *src = reinterpret_cast<const char16_t *>(chunk.utf16());
    const int cp = writingCodePage(codePage_);
    ConvertResult r = convertFromUnicode(mode_, cp, src, srcCount, bytes.data(), dstCount,
                                         &unmappable_);
    if (r == ConvertResult::DestinationTooSmall) {
        bytes.resize(dstCount);
        srcCount = chunk.size();
        r = convertFromUnicode(mode_, cp, src, srcCount, bytes.data(), dstCount, &unmappable_);
    }
    if (r != ConvertResult::Ok)
        return {};
    bytes.resize(dstCount);
    pending_ = chunk.sliced(srcCount);
    return bytes;
}

bool TextSaver::open(const QString &path)
{
    path_ = path;
    error_.clear();
    file_.reset();
    const QFileInfo info(path);
    QString reason;
    if (path.isEmpty())
        reason = u"ファイル名がありません。"_s;
    else if (info.exists() && info.isDir())
        reason = u"同じ名前のフォルダーがあります。"_s;
    else if (info.exists() && !(info.permissions() & QFileDevice::WriteOwner))
        reason = u"ファイルは読み取り専用です。"_s;
    else if (!QFileInfo(info.absolutePath()).isDir())
        reason = u"保存先のフォルダーがありません。"_s;
    if (!reason.isEmpty()) {
        error_ = writeFailedMessage(path, reason);
        return false;
    }
    file_ = std::make_unique<QSaveFile>(path);
    if (!file_->open(QIODevice::WriteOnly)) {
        error_ = writeFailedMessage(path, file_->errorString());
        file_.reset();
        return false;
    }
    return true;
}

bool TextSaver::writeNextChunk()
{
    if (!file_ || atEnd())
        return false;
    const QByteArray bytes = encodeNextChunk();
    if (file_->write(bytes) != bytes.size()) {
        error_ = writeFailedMessage(path_, file_->errorString());
        cancel();
        return false;
    }
    return true;
}

bool TextSaver::commit()
{
    if (!file_) {
        if (error_.isEmpty())
            error_ = writeFailedMessage(path_, QString());
        return false;
    }
    if (!atEnd()) {
        error_ = writeFailedMessage(path_, u"書き込みが終わっていません。"_s);
        cancel();
        return false;
    }
    const QFileInfo before(path_);
    const bool existed = before.exists();
    const QFileDevice::Permissions permissions = before.permissions();
    if (!file_->commit()) {
        error_ = writeFailedMessage(path_, file_->errorString());
        file_.reset();
        return false;
    }
    file_.reset();
    if (existed)
        QFile::setPermissions(path_, permissions);
    return true;
}

void TextSaver::cancel()
{
    if (file_) {
        file_->cancelWriting();
        file_.reset();
    }
}

} // namespace kotopal
