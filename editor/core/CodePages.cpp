// The editor's code-page table.
#include "editor/core/CodePages.h"

#include "editor/core/Converter.h"

using namespace Qt::StringLiterals;

namespace kotopal {

const QList<CodePageInfo> &editorCodePages()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers that hold it.
    static const QList<CodePageInfo> pages = {
        {CodePage::AutoJapanese, u"自動判別(日本語)，Shift-JISで書き込み"_s},
        {CodePage::ShiftJis, u"Shift-JIS"_s},
        {CodePage::Jis, u"JIS"_s},
        {CodePage::Euc, u"EUC"_s},
        {CodePage::Utf16Le, u"Unicode"_s},
        {CodePage::Utf16Be, u"Unicode (Big-Endian)"_s},
        {CodePage::Utf8, u"UTF-8"_s},
        {CodePage::Utf7, u"UTF-7"_s},
    };
    return pages;
}

QList<CodePageInfo> availableEditorCodePages()
{
    QList<CodePageInfo> out;
    for (const CodePageInfo &info : editorCodePages()) {
        // The 50932 entry needs all six of its candidate encodings, so one missing ICU converter
        // drops it too.
        if (isCodePageAvailable(info.codePage))
            out.append(info);
    }
    return out;
}

bool isCodePageAvailable(int codePage)
{
    return isConvertAvailable(codePage);
}

// Searches the full table, not the available entries, so a code page that cannot convert here
// still gets its caption.
QString codePageCaption(int codePage)
{
    for (const CodePageInfo &info : editorCodePages()) {
        if (info.codePage == codePage)
            return info.menuCaption;
    }
    return {};
}

} // namespace kotopal
