// Which Japanese encoding a text file is in: the recognition behind code page 50932
// ("自動判別(日本語)"), for the editor's converter and for anything else that reads files
// teachers bring (a class roster, say).
//
// A byte order mark decides at once. Otherwise the bytes are read as each candidate
// (Shift-JIS, EUC-JP, UTF-8; ISO-2022-JP when they hold its escapes; UTF-16 when NUL bytes
// fall on one side of the pairs only), the candidates that read them without an invalid
// sequence stay, and among several the one whose text looks most like Japanese wins.
#pragma once

#include "editor/core/CodePages.h"

#include <QByteArrayView>

namespace kotopal {

struct RecognizedEncoding {
    // 932, 51932, 50220, 65001, 1200 or 1201; Shift-JIS when nothing tells (plain ASCII).
    // When no candidate reads the bytes without an invalid sequence, the one that comes
    // nearest (and `sure` is false).
    int codePage = CodePage::ShiftJis;
    // True when the bytes read without an invalid sequence in that code page and nothing
    // else fits nearly as well: a byte order mark, the only candidate that reads them, or
    // one whose text is clearly Japanese where the others' is not. False for bytes that no
    // candidate reads (binary data, an encoding outside the list) and for close calls.
    bool sure = false;
};

// Recognises the encoding of a whole file (all of its bytes: a character cut at the end
// counts as invalid).
RecognizedEncoding recognizeJapaneseEncoding(QByteArrayView bytes);

namespace detail {

// The recognition of the first bytes of a stream. `atStart`: the sample begins the stream,
// so a byte order mark or UTF-16's NUL pattern can decide. `atEnd`: the sample ends it, so a
// character cut at its end is invalid rather than waiting for more.
RecognizedEncoding recogniseSample(QByteArrayView sample, bool atStart, bool atEnd);

// How far the bytes of a stream that 50932 has not decided on yet read alike in every
// candidate, and whether they hold a byte that tells the candidates apart.
struct UndecidedBytes {
    // The bytes before this point read the same in every candidate (ASCII without ESC, SO
    // and SI) and can be let through before the decision.
    qsizetype neutralEnd = 0;
    // A byte above 0x7F, an escape that designates a JIS character set (ESC $ B, ESC ( I
    // ...), or at the start of the stream a NUL byte (UTF-16 without a byte order mark).
    bool telling = false;
    // Where an escape sequence that the bytes end in the middle of begins (n when none):
    // it may still turn out to be a JIS escape.
    qsizetype cutEscape = 0;
};
UndecidedBytes scanUndecided(const uchar *s, qsizetype n, bool atStart);

} // namespace detail

} // namespace kotopal
