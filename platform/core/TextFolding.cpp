// Text folding through ICU, with per-character tables.
#include "platform/core/TextFolding.h"

#include <QThreadStorage>

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

namespace kotopal {

namespace {

constexpr quint32 kUnknown = 0;
constexpr quint32 kIdentity = 1;

icu::UnicodeString toIcu(QStringView s)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(s.utf16()), int32_t(s.size()));
}

QString fromIcu(const icu::UnicodeString &s)
{
    return QString(reinterpret_cast<const QChar *>(s.getBuffer()), s.length());
}

// Variant kanji that a roster and a remark write the same name with: the old or the
// calligraphic form, and the common one. Pairs that are different family names (斎藤 and
// 斉藤) stay apart.
struct NameVariant {
    char16_t variant;
    char16_t common;
};
constexpr NameVariant kNameVariants[] = {
    {0x4E58, 0x4E57}, // 乘 乗
    {0x4E9E, 0x4E9C}, // 亞 亜
    {0x4F86, 0x6765}, // 來 来
    {0x50B3, 0x4F1D}, // 傳 伝
    {0x5152, 0x5150}, // 兒 児
    {0x5169, 0x4E21}, // 兩 両
    {0x51A8, 0x5BCC}, // 冨 富
    {0x51DC, 0x51DB}, // 凜 凛
    {0x5340, 0x533A}, // 區 区
    {0x5377, 0x5DFB}, // 卷 巻
    {0x56B4, 0x53B3}, // 嚴 厳
    {0x570B, 0x56FD}, // 國 国
    {0x5713, 0x5186}, // 圓 円
    {0x5718, 0x56E3}, // 團 団
    {0x589E, 0x5897}, // 增 増
    {0x58EF, 0x58EE}, // 壯 壮
    {0x58FD, 0x5BFF}, // 壽 寿
    {0x5B78, 0x5B66}, // 學 学
    {0x5BE6, 0x5B9F}, // 實 実
    {0x5BF3, 0x5B9D}, // 寳 宝
    {0x5BF6, 0x5B9D}, // 寶 宝
    {0x5C07, 0x5C06}, // 將 将
    {0x5CEF, 0x5CF0}, // 峯 峰
    {0x5D5C, 0x5D0E}, // 嵜 崎
    {0x5D8B, 0x5CF6}, // 嶋 島
    {0x5D8C, 0x5CF6}, // 嶌 島
    {0x5DBD, 0x5CB3}, // 嶽 岳
    {0x5EE3, 0x5E83}, // 廣 広
    {0x5EF3, 0x5E81}, // 廳 庁
    {0x5EF8, 0x8FEA}, // 廸 迪
    {0x5F4C, 0x5F25}, // 彌 弥
    {0x5FB7, 0x5FB3}, // 德 徳
    {0x6046, 0x6052}, // 恆 恒
    {0x60B3, 0x5FB3}, // 悳 徳
    {0x60E0, 0x6075}, // 惠 恵
    {0x60E1, 0x60AA}, // 惡 悪
    {0x6236, 0x6238}, // 戶 戸
    {0x62D4, 0x629C}, // 拔 抜
    {0x64E7, 0x6319}, // 擧 挙
    {0x6548, 0x52B9}, // 效 効
    {0x654E, 0x6559}, // 敎 教
    {0x6644, 0x6643}, // 晄 晃
    {0x66FB, 0x6607}, // 曻 昇
    {0x6801, 0x67F3}, // 栁 柳
    {0x6852, 0x6851}, // 桒 桑
    {0x689D, 0x6761}, // 條 条
    {0x69AE, 0x6804}, // 榮 栄
    {0x69C7, 0x69D9}, // 槇 槙
    {0x69D7, 0x6A4B}, // 槗 橋
    {0x6A9C, 0x6867}, // 檜 桧
    {0x6AFB, 0x685C}, // 櫻 桜
    {0x6DF8, 0x6E05}, // 淸 清
    {0x6DFA, 0x6D45}, // 淺 浅
    {0x6E15, 0x6DF5}, // 渕 淵
    {0x6EAA, 0x6E13}, // 溪 渓
    {0x6EFF, 0x6E80}, // 滿 満
    {0x6FA4, 0x6CA2}, // 澤 沢
    {0x6FF1, 0x6D5C}, // 濱 浜
    {0x6FF5, 0x6D5C}, // 濵 浜
    {0x7027, 0x6EDD}, // 瀧 滝
    {0x7028, 0x702C}, // 瀨 瀬
    {0x7464, 0x7476}, // 瑤 瑶
    {0x767C, 0x767A}, // 發 発
    {0x771E, 0x771F}, // 眞 真
    {0x79AE, 0x793C}, // 禮 礼
    {0x7A57, 0x7A42}, // 穗 穂
    {0x7C60, 0x7BED}, // 籠 篭
    {0x7D72, 0x7CF8}, // 絲 糸
    {0x7DD6, 0x7DD2}, // 緖 緒
    {0x7E23, 0x770C}, // 縣 県
    {0x7E6A, 0x7D75}, // 繪 絵
    {0x8207, 0x4E0E}, // 與 与
    {0x8218, 0x9928}, // 舘 館
    {0x838A, 0x8358}, // 莊 荘
    {0x842C, 0x4E07}, // 萬 万
    {0x8597, 0x5712}, // 薗 園
    {0x85CF, 0x8535}, // 藏 蔵
    {0x85DD, 0x82B8}, // 藝 芸
    {0x8606, 0x82A6}, // 蘆 芦
    {0x8B9A, 0x8B83}, // 讚 讃
    {0x8C50, 0x8C4A}, // 豐 豊
    {0x8CF4, 0x983C}, // 賴 頼
    {0x8F49, 0x8EE2}, // 轉 転
    {0x9089, 0x8FBA}, // 邉 辺
    {0x908A, 0x8FBA}, // 邊 辺
    {0x90A8, 0x6751}, // 邨 村
    {0x9115, 0x90F7}, // 鄕 郷
    {0x9751, 0x9752}, // 靑 青
    {0x975C, 0x9759}, // 靜 静
    {0x9A52, 0x9A28}, // 驒 騨
    {0x9AD9, 0x9AD8}, // 髙 高
    {0x9AEE, 0x9AEA}, // 髮 髪
    {0x9DD7, 0x9D0E}, // 鷗 鴎
    {0x9E7D, 0x5869}, // 鹽 塩
    {0x9ED1, 0x9ED2}, // 黑 黒
    {0x9F4A, 0x6589}, // 齊 斉
    {0x9F4B, 0x658E}, // 齋 斎
    {0x9F8D, 0x7ADC}, // 龍 竜
    {0x9F9C, 0x4E80}, // 龜 亀
    {0xFA11, 0x5D0E}, // 﨑 崎
};

struct NameVariantTable {
    std::array<char16_t, 0x10000> map{};
    NameVariantTable()
    {
        for (std::size_t c = 0; c < map.size(); ++c)
            map[c] = char16_t(c);
        for (const NameVariant &v : kNameVariants)
            map[v.variant] = v.common;
    }
};

const NameVariantTable &nameVariants()
{
    static const NameVariantTable t;
    return t;
}

// Name variants outside the BMP: 𠮷 (つちよし) and 𡈽 (土 with a dot).
char16_t commonNameKanjiOutsideBmp(char32_t cp)
{
    switch (cp) {
    case 0x20BB7: return 0x5409; // 𠮷 吉
    case 0x2123D: return 0x571F; // 𡈽 土
    default: return 0;
    }
}

bool isDroppedSpace(char16_t u)
{
    return u == u' ' || u == u'\t' || u == 0x3000 || u == 0x00A0 || u == u'\r';
}

int tableIndex(const FoldOptions &o)
{
    return (o.caseFold ? 1 : 0) | (o.kana ? 2 : 0) | (o.nameKanji ? 4 : 0);
}

} // namespace

char16_t commonNameKanji(char16_t c)
{
    return nameVariants().map[c];
}

struct TextFolder::Impl {
    const icu::Normalizer2 *nfkc = nullptr;
    const icu::Normalizer2 *nfkcCasefold = nullptr;
    std::unique_ptr<icu::Transliterator> kana;
    // Folded forms of BMP characters, computed once each: kUnknown, kIdentity, or 2 + an
    // index into `forms`. One table for each set of options that changes a character,
    // made when first asked for.
    std::array<std::vector<quint32>, 8> tables;
    QStringList forms;
    // Whether a BMP character starts a segment of its own: 0 not yet asked, 1 yes, 2 no.
    std::vector<quint8> boundary = std::vector<quint8>(0x10000, 0);

    bool usable() const { return nfkc && nfkcCasefold && kana; }

    bool hasBoundaryBefore(char32_t c)
    {
        if (c < 0x10000) {
            quint8 &b = boundary[c];
            if (b == 0)
                b = nfkc->hasBoundaryBefore(UChar32(c)) ? 1 : 2;
            return b == 1;
        }
        return nfkc->hasBoundaryBefore(UChar32(c));
    }

    QString foldByIcu(QStringView segment, const FoldOptions &o) const
    {
        QString result;
        if (!usable()) {
            result = segment.toString();
        } else {
            const icu::Normalizer2 *n = o.caseFold ? nfkcCasefold : nfkc;
            UErrorCode status = U_ZERO_ERROR;
            icu::UnicodeString out = n->normalize(toIcu(segment), status);
            if (U_FAILURE(status)) {
                result = segment.toString();
            } else {
                if (o.kana) {
                    kana->transliterate(out);
                    // The transliterator may leave a voiced mark apart that NFKC puts back.
                    status = U_ZERO_ERROR;
                    icu::UnicodeString again = n->normalize(out, status);
                    if (U_SUCCESS(status))
                        out = again;
                }
                result = fromIcu(out);
            }
        }
        if (o.nameKanji) {
            const NameVariantTable &t = nameVariants();
            for (QChar &c : result)
                c = QChar(t.map[c.unicode()]);
            if (segment.size() == 2 && segment[0].isHighSurrogate()) {
                const char32_t cp = QChar::surrogateToUcs4(segment[0], segment[1]);
                if (const char16_t common = commonNameKanjiOutsideBmp(cp))
                    result = QString(QChar(common));
            }
        }
        return result;
    }

    // The folded form of `segment`, from the table when it is one BMP character.
    QStringView folded(QStringView segment, const FoldOptions &o, QString &scratch,
                       char16_t &single)
    {
        if (segment.size() == 1 && !segment.front().isSurrogate()) {
            const char16_t c = segment.front().unicode();
            std::vector<quint32> &t = tables[std::size_t(tableIndex(o))];
            if (t.empty())
                t.assign(0x10000, kUnknown);
            quint32 v = t[c];
            if (v == kUnknown) {
                const QString f = foldByIcu(segment, o);
                if (f.size() == 1 && f.front() == segment.front()) {
                    v = kIdentity;
                } else {
                    forms.append(f);
                    v = quint32(forms.size() - 1 + 2);
                }
                t[c] = v;
            }
            if (v == kIdentity) {
                single = c;
                return QStringView(&single, 1);
            }
            return forms[qsizetype(v - 2)];
        }
        scratch = foldByIcu(segment, o);
        return scratch;
    }

    // Appends the folded `segment` to `out`; `mark(n)` is told how many units it added.
    template <typename Mark>
    void append(QString &out, QStringView segment, const FoldOptions &o, Mark &&mark)
    {
        QString scratch;
        char16_t single = 0;
        const QStringView f = folded(segment, o, scratch, single);
        qsizetype added = 0;
        for (QChar c : f) {
            const char16_t u = c.unicode();
            if ((o.dropSpaces && isDroppedSpace(u)) || (o.dropLineBreaks && u == u'\n'))
                continue;
            out.append(c);
            ++added;
        }
        mark(added);
    }

    // Length of the segment starting at `i`: one character and whatever composes with it.
    qsizetype segmentLength(QStringView text, qsizetype i)
    {
        const qsizetype n = text.size();
        auto step = [&](qsizetype k) {
            return (k + 1 < n && text[k].isHighSurrogate() && text[k + 1].isLowSurrogate()) ? 2 : 1;
        };
        qsizetype j = i + step(i);
        if (!nfkc)
            return j - i;
        while (j < n) {
            char32_t c = text[j].unicode();
            if (j + 1 < n && text[j].isHighSurrogate() && text[j + 1].isLowSurrogate())
                c = QChar::surrogateToUcs4(text[j], text[j + 1]);
            if (hasBoundaryBefore(c))
                break;
            j += step(j);
        }
        return j - i;
    }
};

TextFolder::TextFolder() : d(std::make_unique<Impl>())
{
    UErrorCode status = U_ZERO_ERROR;
    d->nfkc = icu::Normalizer2::getNFKCInstance(status);
    if (U_FAILURE(status))
        d->nfkc = nullptr;
    status = U_ZERO_ERROR;
    d->nfkcCasefold = icu::Normalizer2::getNFKCCasefoldInstance(status);
    if (U_FAILURE(status))
        d->nfkcCasefold = nullptr;
    status = U_ZERO_ERROR;
    d->kana.reset(icu::Transliterator::createInstance(icu::UnicodeString(u"Katakana-Hiragana"),
                                                      UTRANS_FORWARD, status));
    if (U_FAILURE(status))
        d->kana.reset();
}

TextFolder::~TextFolder() = default;

TextFolder &TextFolder::forThisThread()
{
    // Not a thread_local: with MinGW (GCC's emulated TLS on winpthreads) a thread_local object
    // with a destructor is destroyed after its thread's TLS block has been freed when a thread
    // ends, and the main thread's is destroyed when the C++ runtime's DLL is unloaded, after
    // ICU's. Under Wine the first corrupted the heap of a program whose export threads ended,
    // the second hung its exit. QThreadStorage deletes the main thread's folder with the
    // application object, and any other thread's as that thread ends, before its TLS goes.
    static QThreadStorage<TextFolder *> folders;
    if (!folders.hasLocalData())
        folders.setLocalData(new TextFolder);
    return *folders.localData();
}

bool TextFolder::isUsable() const
{
    return d->usable();
}

QString TextFolder::fold(QStringView text, const FoldOptions &options)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = d->segmentLength(text, i);
        d->append(out, text.sliced(i, len), options, [](qsizetype) {});
        i += len;
    }
    return out;
}

void TextFolder::foldTwice(QStringView text, const FoldOptions &a, QString &outA,
                           const FoldOptions &b, QString &outB)
{
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = d->segmentLength(text, i);
        const QStringView segment = text.sliced(i, len);
        d->append(outA, segment, a, [](qsizetype) {});
        d->append(outB, segment, b, [](qsizetype) {});
        i += len;
    }
}

FoldedText TextFolder::foldMapped(QStringView text, const FoldOptions &options)
{
    FoldedText out;
    out.originalSize_ = text.size();
    out.text_.reserve(text.size());
    out.start_.reserve(text.size());
    out.end_.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = d->segmentLength(text, i);
        d->append(out.text_, text.sliced(i, len), options, [&](qsizetype added) {
            for (qsizetype k = 0; k < added; ++k) {
                out.start_.append(i);
                out.end_.append(i + len);
            }
        });
        i += len;
    }
    return out;
}

FoldedText::FoldedText(QStringView original, const FoldOptions &options)
{
    *this = TextFolder::forThisThread().foldMapped(original, options);
}

qsizetype FoldedText::originalStart(qsizetype from) const
{
    if (from >= start_.size())
        return originalSize_;
    return start_[from];
}

qsizetype FoldedText::originalEnd(qsizetype from, qsizetype length) const
{
    if (length <= 0)
        return originalStart(from);
    const qsizetype last = from + length - 1;
    if (last >= end_.size())
        return originalSize_;
    return end_[last];
}

void FoldedText::erase(qsizetype from, qsizetype length)
{
    text_.remove(from, length);
    start_.remove(from, length);
    end_.remove(from, length);
}

FoldedText FoldedText::mid(qsizetype from, qsizetype length) const
{
    FoldedText f;
    f.text_ = text_.mid(from, length);
    f.start_ = start_.mid(from, length);
    f.end_ = end_.mid(from, length);
    f.originalSize_ = originalSize_;
    return f;
}

void FoldedText::append(QStringView units, qsizetype from, qsizetype to)
{
    text_.append(units);
    for (qsizetype k = 0; k < units.size(); ++k) {
        start_.append(from);
        end_.append(to);
    }
}

FoldedText FoldedText::withoutLineBreaks() const
{
    FoldedText f;
    f.originalSize_ = originalSize_;
    f.text_.reserve(text_.size());
    f.start_.reserve(text_.size());
    f.end_.reserve(text_.size());
    for (qsizetype i = 0; i < text_.size(); ++i) {
        if (text_[i] == u'\n')
            continue;
        f.text_.append(text_[i]);
        f.start_.append(start_[i]);
        f.end_.append(end_[i]);
    }
    return f;
}

} // namespace kotopal
