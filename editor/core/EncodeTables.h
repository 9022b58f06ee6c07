// The bytes Shift-JIS (code page 932), EUC-JP (51932) and ISO-2022-JP (50220) write for each
// UTF-16 code unit, as plain arrays: a save looks up every character of the document, and
// going through ICU's converter for each run of text cost a third of the save's time.
//
// The tables are built on first use from ICU's own converters (windows-31j, euc-jp-2007)
// with the program's rules on top (Windows' control bytes, the characters ICU drops or
// writes as another one, eucJP-ms's codes, ISO-2022-JP's character sets), so that each
// entry holds exactly the bytes the converter writes for that character. What a table cannot
// say in one entry takes the long way through ICU: a surrogate (its pair decides), and a
// character the code page refuses, whose substitute is chosen then.
#pragma once

#include "editor/core/ConverterInternals.h"

#include <QtEndian>
#include <QtGlobal>

#include <array>
#include <memory>

namespace kotopal::detail {

class EncodeTable {
public:
    // An entry: bits 0-23 the bytes (the first in the lowest), 24-25 how many, 26-27 the
    // ISO-2022-JP character set they are in, 28 "listed as a character the code page cannot
    // hold" (the bytes are its substitute), 29 "the long way".
    static constexpr quint32 kCountShift = 24;
    static constexpr quint32 kSetShift = 26;
    static constexpr quint32 kUnmappable = 1u << 28;
    static constexpr quint32 kLongWay = 1u << 29;

    static quint32 entry(QByteArrayView bytes, JisSet set = JisSet::Ascii)
    {
        quint32 e = quint32(bytes.size()) << kCountShift | quint32(set) << kSetShift;
        for (qsizetype i = 0; i < bytes.size(); ++i)
            e |= quint32(uchar(bytes[i])) << (8 * i);
        return e;
    }
    static constexpr int count(quint32 e) { return int(e >> kCountShift) & 3; }
    static constexpr JisSet set(quint32 e) { return JisSet((e >> kSetShift) & 3); }
    // Stores the entry's bytes at `p` and returns the position after them. Four bytes are
    // written: the caller keeps room for them past its last character.
    static char *store(char *p, quint32 e)
    {
        qToLittleEndian(e, p);
        return p + count(e);
    }
    static QByteArray bytes(quint32 e)
    {
        char b[4];
        return QByteArray(b, store(b, e) - b);
    }

    quint32 operator[](char16_t unit) const { return entries_[unit]; }
    void set(char16_t unit, quint32 e) { entries_[unit] = e; }
    void fill(quint32 e) { entries_.fill(e); }

private:
    std::array<quint32, 65536> entries_{};
};

// Built on first use (thread-safe), kept for the run of the program.
const EncodeTable &shiftJisTable();
const EncodeTable &eucTable();
const EncodeTable &jisTable();

// The builders behind them (each call builds anew); null when ICU lacks a converter.
std::unique_ptr<EncodeTable> buildShiftJisTable();
struct EucJisTables {
    EncodeTable euc;
    EncodeTable jis;
};
std::unique_ptr<EucJisTables> buildEucJisTables();

} // namespace kotopal::detail
