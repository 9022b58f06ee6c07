// Block-wise loading of a text file.
#include "editor/core/TextLoader.h"

#include "editor/core/CodePages.h"
#include "platform/core/TextFile.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

// The capacity of one conversion, as the editor passes it; a block plus carried bytes can
// exceed it by a few units, and the call is then repeated with the size it asks for.
constexpr qsizetype kDecodeCapacity = 32768;

// Where the last character of Shift-JIS bytes starts. A byte below 0x40 is never a second
// byte, so the walk starts after the last one.
qsizetype sjisLastCharacterStart(QByteArrayView bytes)
{
    qsizetype start = -1;
    qsizetype from = 0;
    for (qsizetype j = bytes.size() - 1; j >= 0; --j) {
        if (uchar(bytes[j]) < 0x40) {
            from = j;
            break;
        }
    }
    for (qsizetype i = from; i < bytes.size();) {
        const uchar b = uchar(bytes[i]);
        start = i;
        i += ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) ? 2 : 1;
    }
    return start;
}

} // namespace

TextLoader::TextLoader(int codePage, qsizetype blockSize)
    : codePage_(codePage), blockSize_(qMax<qsizetype>(1, blockSize))
{}

QString TextLoader::decode(QByteArrayView bytes, bool last)
{
    carry_.clear();
    const qsizetype n = bytes.size();
    if (n == 0)
        return {};
    mode_.setEndOfInput(last);
    QString text(kDecodeCapacity, Qt::Uninitialized);
    qsizetype srcCount = n;
    qsizetype dstCount = text.size();
    auto *dst = reinterpret_cast<char16_t *>(text.data());
    ConvertResult r = convertToUnicode(mode_, codePage_, bytes.data(), srcCount, dst, dstCount);
    if (r == ConvertResult::DestinationTooSmall) {
        text.resize(dstCount);
        dst = reinterpret_cast<char16_t *>(text.data());
        r = convertToUnicode(mode_, codePage_, bytes.data(), srcCount, dst, dstCount);
    }
    if (r != ConvertResult::Ok) {
        // an unknown code page: show that nothing could be read rather than nothing
        extraInvalid_ += n;
        return QString(n, QChar(0xFFFD));
    }
    text.resize(dstCount);
    carry_ = bytes.sliced(srcCount).toByteArray();

    // Shift-JIS keeps the design's carry: the last byte of a block goes to the next block
    // unless it completed a double-byte character, and its character leaves this block.
    if (codePage_ == CodePage::ShiftJis && !last && carry_.isEmpty()
        && sjisLastCharacterStart(bytes) == n - 1 && !text.isEmpty()) {
        if (text.back() == QChar(0xFFFD))
            --extraInvalid_; // it is counted again in the next block
        text.chop(1);
        carry_ = bytes.sliced(n - 1).toByteArray();
    }
    return text;
}

QString TextLoader::feed(QByteArrayView block, bool last)
{
    QByteArray bytes = carry_;
    bytes.append(block.data(), block.size());
    QString text = decode(bytes, last);
    if (!started_ && !text.isEmpty()) {
        started_ = true;
        if (text.front() == QChar(0xFEFF))
            text.remove(0, 1);
    }
    if (!held_.isEmpty()) {
        text.prepend(held_);
        held_.clear();
    }
    if (!last && !text.isEmpty() && (text.back() == u'\r' || text.back().isHighSurrogate())) {
        held_ = text.back();
        text.chop(1);
    }
    return text;
}

qsizetype TextLoader::invalidSequences() const
{
    return mode_.invalidSequences() + extraInvalid_;
}

QString TextLoader::tooLargeMessage()
{
    return u"2ギガバイト超なので開けません"_s;
}

void TextLoader::reset()
{
    device_.reset();
    name_.clear();
    error_.reset();
    fileSize_ = 0;
    bytesRead_ = 0;
    blockCount_ = 0;
    blocksRead_ = 0;
    cancelled_ = false;
    failed_ = false;
}

Result<TextLoader::OpenStatus> TextLoader::start(qint64 size, const QString &name)
{
    fileSize_ = size;
    if (fileSize_ >= kSizeLimit)
        return Error{ErrorCode::TooLarge, name, tooLargeMessage()};
    if (fileSize_ == 0)
        return OpenStatus::Empty;
    name_ = name;
    blockCount_ = int((fileSize_ + blockSize_ - 1) / blockSize_);
    return OpenStatus::Ready;
}

Result<TextLoader::OpenStatus> TextLoader::open(const QString &path)
{
    reset();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isFile())
        return Error{ErrorCode::NotFound, path, QString()};
    const Result<OpenStatus> status = start(info.size(), path);
    if (!status || *status == OpenStatus::Empty)
        return status;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        blockCount_ = 0;
        return Error{ErrorCode::ReadFailed, path, file->errorString()};
    }
    device_ = std::move(file);
    return status;
}

Result<TextLoader::OpenStatus> TextLoader::open(std::unique_ptr<QIODevice> device,
                                                const QString &name)
{
    reset();
    if (!device || !device->isReadable())
        return Error{ErrorCode::ReadFailed, name, device ? device->errorString() : QString()};
    const Result<OpenStatus> status = start(device->size(), name);
    if (status && *status == OpenStatus::Ready)
        device_ = std::move(device);
    return status;
}

bool TextLoader::atEnd() const
{
    return cancelled_ || failed_ || blocksRead_ >= blockCount_;
}

QString TextLoader::readBlock()
{
    if (atEnd() || !device_ || !device_->isOpen())
        return {};
    const qint64 want = qMin<qint64>(blockSize_, fileSize_ - bytesRead_);
    QByteArray block(want, Qt::Uninitialized);
    qint64 got = 0;
    bool broken = false;
    while (got < want) {
        const qint64 r = device_->read(block.data() + got, want - got);
        if (r <= 0) {
            broken = r < 0;
            break;
        }
        got += r;
    }
    if (got < want) {
        // the file shrank or could not be read to its end: keep what came
        block.resize(got);
        failed_ = true;
        const auto *fileDevice = qobject_cast<const QFileDevice *>(device_.get());
        if (broken || (fileDevice && fileDevice->error() != QFileDevice::NoError))
            error_ = Error{ErrorCode::ReadFailed, name_, device_->errorString()};
    }
    bytesRead_ += got;
    ++blocksRead_;
    const bool last = failed_ || blocksRead_ >= blockCount_;
    // Closed, not destroyed: the block may be read on another thread than the one that
    // opened the file.
    if (last)
        device_->close();
    return feed(block, last);
}

void TextLoader::cancel()
{
    cancelled_ = true;
    if (device_)
        device_->close();
    carry_.clear();
    held_.clear();
}

} // namespace kotopal
