// The editor's encoding converter over ICU: the converters of each code page, the mode of
// a stream and what is available. Decoding is in Decoder.cpp, encoding in Encoder.cpp, the
// 50932 recognition in Recognition.cpp.
//
// What each code page goes through, and why:
// - 932: ICU's windows-31j, with platform/core/Cp932's undoing of ICU's control-byte swap.
//   ICU drops some characters silently and writes U+F86F as №; those are reported.
// - 51932: ICU's euc-jp-2007. It reads Windows' EUC-JP (NEC row 13, the NEC-selected IBM rows
//   F9A1-FCFE) and JIS X 0212, but rejects the 0x8FF3F3-0x8FF4FE codes in which eucJP-ms
//   files (written by Japanese Linux tools) keep the IBM extension characters that JIS X 0212
//   lacks (ⅰ, 﨑, 髙 ...), and reads eucJP-ms's ￤ 0x8FA2C3 as U+00A6. Those codes are added
//   (EucMsTables), derived from code page 932's IBM extension rows, and the IBM extension
//   characters are written as eucJP-ms writes them, so an eucJP-ms file comes back byte for
//   byte.
// - 50220: ICU's ISO-2022-JP decoder (the JIS7 variant, which also knows ESC ( I, SO/SI and
//   JIS X 0212) for reading; our own writer over euc-jp-2007 for writing, because ICU's
//   refuses half-width katakana and the NEC-selected IBM rows that Windows writes.
// - 1200, 1201, 65001, 65000: ICU's UTF-16LE, UTF-16BE, UTF-8, UTF-7. ICU keeps a byte
//   order mark as U+FEFF when reading; removing it is the loader's business.
// - 50932: one of the above, recognised in the first bytes of the stream.
#include "editor/core/Converter.h"

#include "editor/core/CodePages.h"
#include "editor/core/ConverterInternals.h"
#include "platform/core/Cp932.h"

namespace kotopal {

namespace detail {

ConverterPtr openIcu(const char *name)
{
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr conv(ucnv_open(name, &status));
    if (U_FAILURE(status))
        return nullptr;
    return conv;
}

const char *icuNameFor(int codePage)
{
    switch (codePage) {
    case CodePage::ShiftJis: return kCp932IcuName;
    case CodePage::Euc: return kEucIcuName;
    case CodePage::Jis: return kJisDecodeIcuName;
    case CodePage::Utf16Le: return "UTF-16LE";
    case CodePage::Utf16Be: return "UTF-16BE";
    case CodePage::Utf8: return "UTF-8";
    case CodePage::Utf7: return "UTF-7";
    default: return nullptr;
    }
}

bool isEditorCodePage(int codePage)
{
    return codePage == CodePage::AutoJapanese || icuNameFor(codePage) != nullptr;
}

} // namespace detail

using namespace detail;

std::unique_ptr<ConverterModePrivate> ConverterModePrivate::clone() const
{
    auto c = std::make_unique<ConverterModePrivate>();
    c->codePage = codePage;
    c->effective = effective;
    c->endOfInput = endOfInput;
    c->passedThrough = passedThrough;
    c->invalid = invalid;
    c->scan = scan;
    c->jisOut = jisOut;
    UErrorCode status = U_ZERO_ERROR;
    if (toU)
        c->toU.reset(ucnv_clone(toU.get(), &status));
    status = U_ZERO_ERROR;
    if (fromU)
        c->fromU.reset(ucnv_clone(fromU.get(), &status));
    return c;
}

void ConverterModePrivate::restart(int cp)
{
    const bool end = endOfInput;
    *this = ConverterModePrivate();
    endOfInput = end;
    codePage = cp;
    effective = cp == CodePage::AutoJapanese ? 0 : cp;
}

bool ConverterModePrivate::ensureToU()
{
    if (!toU)
        toU = openIcu(icuNameFor(effective));
    return bool(toU);
}

bool ConverterModePrivate::ensureFromU(const char *name)
{
    if (!fromU)
        fromU = openIcu(name);
    return bool(fromU);
}

ConverterMode::ConverterMode() : d(std::make_unique<ConverterModePrivate>()) {}
ConverterMode::~ConverterMode() = default;
ConverterMode::ConverterMode(ConverterMode &&) noexcept = default;
ConverterMode &ConverterMode::operator=(ConverterMode &&) noexcept = default;

void ConverterMode::reset()
{
    d = std::make_unique<ConverterModePrivate>();
}

void ConverterMode::setEndOfInput(bool end)
{
    d->endOfInput = end;
}

bool ConverterMode::endOfInput() const
{
    return d->endOfInput;
}

int ConverterMode::recognisedCodePage() const
{
    return d->effective;
}

qsizetype ConverterMode::invalidSequences() const
{
    return d->invalid;
}

bool isConvertAvailable(int codePage)
{
    if (codePage == CodePage::AutoJapanese) {
        for (int cp : {CodePage::ShiftJis, CodePage::Euc, CodePage::Jis, CodePage::Utf8,
                       CodePage::Utf16Le, CodePage::Utf16Be}) {
            if (!isConvertAvailable(cp))
                return false;
        }
        return true;
    }
    const char *name = icuNameFor(codePage);
    if (!name)
        return false;
    if (!openIcu(name))
        return false;
    if ((codePage == CodePage::Jis || codePage == CodePage::Euc) && !openIcu(kEucIcuName))
        return false;
    return true;
}

} // namespace kotopal
