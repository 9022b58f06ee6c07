// The editor's encoding converter over ICU: bytes of a file to UTF-16 and back, one call per
// block with a caller-owned mode that carries the state of a stream from call to call.
//
// Call protocol (that of the converter the editor was designed around):
// - On entry srcCount holds the number of source units offered and dstCount the capacity of
//   dst. On return with Ok, srcCount holds how many source units were consumed and dstCount
//   how many destination units were produced.
// - Decoding leaves unconsumed the bytes of a character that the end of the source cuts in
//   two; the caller puts them in front of its next block. Encoding leaves unconsumed a high
//   surrogate at the end of the source.
// - When dst is too small the result is DestinationTooSmall, dstCount holds the capacity
//   needed, srcCount is left as it was and the mode is unchanged: repeating the call with a
//   buffer of that size gives the result the first call would have given.
// - Invalid bytes become U+FFFD and are counted in the mode; characters a code page cannot
//   hold are written as a substitute (the code page 932 look-alike, such as ～ for 〜, or
//   "?") and listed in `unmappable`.
// - InvalidInput: negative counts or a null buffer with a positive count. Unsupported: a
//   code page outside the editor's table (or its ICU converter missing).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <memory>

namespace kotopal {

class ConverterModePrivate;
enum class ConvertResult { Ok, DestinationTooSmall, Unsupported, InvalidInput };

// The state of one stream of conversions (one load or one save): 0 at the start of every
// file in the design's words. It remembers the shift state of ISO-2022-JP and of UTF-7, and
// for 50932 the encoding recognised in the first bytes. Use one mode per direction.
class ConverterMode {
public:
    ConverterMode();
    ~ConverterMode();
    ConverterMode(ConverterMode &&) noexcept;
    ConverterMode &operator=(ConverterMode &&) noexcept;
    ConverterMode(const ConverterMode &) = delete;
    ConverterMode &operator=(const ConverterMode &) = delete;

    // Back to the start of a new stream.
    void reset();

    // Says that the source of the next calls ends the stream: nothing is left unconsumed
    // (a cut character becomes U+FFFD, a lone surrogate a substitute) and ISO-2022-JP output
    // returns to ASCII. Off at the start: a caller that converts a whole text in one call
    // sets it first (or uses decodeAll / encodeAll below).
    void setEndOfInput(bool end);
    bool endOfInput() const;

    // For 50932: the code page recognised (932, 51932, 50220, 65001, 1200 or 1201), or 0
    // while undecided. 50932 decides on the first call that offers 8-bit bytes or an escape,
    // when it offers at least 1024 bytes or ends the stream; until then ASCII goes through
    // and other bytes are left unconsumed. For other code pages: the code page once used.
    int recognisedCodePage() const;

    // Invalid byte sequences met so far (each became one U+FFFD).
    qsizetype invalidSequences() const;

private:
    friend class ConverterModePrivate;
    friend ConvertResult convertToUnicode(ConverterMode &, int, const char *, qsizetype &,
                                          char16_t *, qsizetype &);
    friend ConvertResult convertFromUnicode(ConverterMode &, int, const char16_t *, qsizetype &,
                                            char *, qsizetype &, QList<char32_t> *);
    std::unique_ptr<ConverterModePrivate> d;
};

// IsConvertINetStringAvailable: true when `codePage` converts to UTF-16 and back here.
bool isConvertAvailable(int codePage);

// ConvertINetMultiByteToUnicode.
ConvertResult convertToUnicode(ConverterMode &mode, int codePage, const char *src,
                               qsizetype &srcCount, char16_t *dst, qsizetype &dstCount);

// ConvertINetUnicodeToMultiByte. 50932 writes Shift-JIS. Distinct characters that the code
// page cannot hold are appended to `unmappable` (each once, in order of first appearance).
ConvertResult convertFromUnicode(ConverterMode &mode, int codePage, const char16_t *src,
                                 qsizetype &srcCount, char *dst, qsizetype &dstCount,
                                 QList<char32_t> *unmappable = nullptr);

// Whole-buffer conveniences over the two calls above.
struct DecodedText {
    QString text;
    qsizetype invalidSequences = 0;
    int recognisedCodePage = 0; // see ConverterMode::recognisedCodePage
};
DecodedText decodeAll(int codePage, QByteArrayView bytes);

struct EncodedText {
    QByteArray bytes;
    QList<char32_t> unmappable;
};
EncodedText encodeAll(int codePage, QStringView text);

} // namespace kotopal
