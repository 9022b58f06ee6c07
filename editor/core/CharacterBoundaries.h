// Where the complete characters of a block of bytes end, for each encoding the converter
// reads. The bytes after that point belong to a character that the block cuts in two; they
// wait for the next block. The walks never look further back than they must: a long block
// costs the same as a short one.
#pragma once

#include <QtGlobal>

namespace kotopal::detail {

// Shift-JIS: a lead byte (81-9F, E0-FC) as the last byte waits for its second byte.
qsizetype sjisCompletePrefix(const uchar *s, qsizetype n);
// EUC-JP: 8E and A1-FE take two bytes, 8F three.
qsizetype eucCompletePrefix(const uchar *s, qsizetype n);
// UTF-8: a lead byte whose continuation bytes have not all come waits with them. An
// invalid sequence is not cut: the decoder reports it.
qsizetype utf8CompletePrefix(const uchar *s, qsizetype n);
// UTF-16: an odd last byte waits, and so does a high surrogate without its low half.
qsizetype utf16CompletePrefix(const uchar *s, qsizetype n, bool bigEndian);

// ISO-2022-JP: what the decoder has designated, as far as the cut of a block needs it. It
// lives from block to block of one stream.
struct JisScanState {
    bool doubleByte = false; // JIS X 0208 or 0212 in G0: printable bytes come in pairs
    bool shiftOut = false;   // SO: single bytes (half-width katakana)
};
// An escape sequence that the block cuts waits whole, and so does the first byte of a
// double-byte character.
qsizetype jisCompletePrefix(const uchar *s, qsizetype n, JisScanState &state);

// The complete prefix for a code page of the editor (932, 51932, 65001, 1200, 1201, 50220);
// `jis` is needed for 50220 only. UTF-7 and unknown code pages: all of it (ICU keeps a cut
// UTF-7 character in its own state).
qsizetype completePrefix(int codePage, const uchar *s, qsizetype n, JisScanState *jis);

} // namespace kotopal::detail
