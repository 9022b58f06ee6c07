// Readings of Japanese text: MeCab in this process, the shipped readings of the library.
#include "search/core/Readings.h"

#include "platform/core/AppFolder.h"
#include "platform/core/BoundedRead.h"
#include "platform/core/DisplayPath.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <vector>

#ifndef KOTOPAL_HAVE_MECAB
// A build that leaves the macro undefined has no MeCab: isUsable() is then false, read() returns
// an empty reading, and readingOf() falls back on the shipped words.
#define KOTOPAL_HAVE_MECAB 0
#endif
#if KOTOPAL_HAVE_MECAB
#include <mecab.h>
#endif

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

// Where a word's text is a gap between MeCab's words (spaces, a line break): its kana. No query
// word holds one (the search splits queries at it), so no reading match spans a gap.
constexpr char16_t kGap = u'\u3000';
// The shipped file is some hundred kilobytes; anything far larger is not it.
constexpr qint64 kMaxReadingsBytes = 16 << 20;
// A text this long is no remark: it is searched as written only.
constexpr qsizetype kMaxReadText = 0xFFFF;
// The teacher's texts kept read: some classes of 40 with a few fields each, and more.
constexpr qsizetype kMaxKeptReadings = 20000;

// The katakana with a hiragana counterpart 0x60 below, and the two iteration marks. The long-vowel
// mark U+30FC has none and stays as it is.
bool isKatakana(char16_t u)
{
    return (u >= 0x30A1 && u <= 0x30F6) || u == 0x30FD || u == 0x30FE;
}

#if KOTOPAL_HAVE_MECAB
// Field `index` (0 first) of a MeCab feature, the comma-separated fields of a word.
QByteArrayView featureField(const char *feature, int index)
{
    // In "a,b,c", index 1 starts after the first comma and ends before the second: "b". Too few
    // fields give an empty view, which isKanaOnly() refuses, so read() falls back on the word as
    // written.
    const QByteArrayView all(feature);
    qsizetype from = 0;
    for (int i = 0; i < index; ++i) {
        from = all.indexOf(',', from);
        if (from < 0)
            return {};
        ++from;
    }
    const qsizetype to = all.indexOf(',', from);
    return all.sliced(from, (to < 0 ? all.size() : to) - from);
}
#endif

// Words and kana grow together: the words' kana lengths add up to the size of `kana`, which
// formatReading() and words() rely on when they walk both. The lengths are kept in 16 bits, hence
// the limit kMaxReadText on the text.
void appendWord(TextReading &out, qsizetype textLength, QStringView kana, bool read)
{
    out.words.append({quint16(textLength), quint16(kana.size()), read});
    out.kana += kana;
}

} // namespace

// One code unit gives one code unit, so offsets and lengths in the result are those of the text: カ
// (U+30AB) becomes か (U+304B).
QString toHiragana(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        out[i] = QChar(isKatakana(u) ? char16_t(u - 0x60) : u);
    }
    return out;
}

bool isKanaOnly(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= 0x3041 && u <= 0x309F) || (u >= 0x30A0 && u <= 0x30FF)))
            return false;
    }
    return !text.isEmpty();
}

// Writes what parseReading() reads back: words parted by spaces, each with its length in the text
// before a colon where that differs from the kana's. 学校 read がっこう is "2:がっこう"; に is just "に".
QString formatReading(QStringView text, const TextReading &reading)
{
    Q_UNUSED(text);
    QString out;
    qsizetype k = 0;
    for (const TextReading::Word &w : reading.words) {
        const QStringView kana = QStringView(reading.kana).sliced(k, w.kanaLength);
        k += w.kanaLength;
        if (!out.isEmpty())
            out += u' ';
        // A colon inside the kana forces the prefix as well, or the parser could take what stands
        // before it for a length.
        if (w.textLength != w.kanaLength || kana.contains(u':'))
            out += QString::number(w.textLength) + u':';
        out += kana;
    }
    return out;
}

// The words must cover the text exactly. For a text of five units, "2:がっこう に" covers three and the
// whole line is refused, so there is no partial reading.
std::optional<TextReading> parseReading(QStringView text, QStringView words)
{
    TextReading out;
    qsizetype covered = 0;
    for (const QStringView word : words.split(u' ', Qt::SkipEmptyParts)) {
        qsizetype length = word.size();
        QStringView kana = word;
        const qsizetype colon = word.indexOf(u':');
        // A colon in first place, or one without a number before it, is part of the kana.
        if (colon > 0) {
            bool ok = false;
            const int n = word.first(colon).toInt(&ok);
            if (ok) {
                length = n;
                kana = word.sliced(colon + 1);
            }
        }
        if (length <= 0 || length > kMaxReadText || kana.isEmpty() || kana.size() > kMaxReadText
            || covered + length > text.size())
            return std::nullopt;
        // The line carries no such flag, so it is worked out: a word counts as read when its kana
        // differs from the text's own hiragana.
        const bool read = kana.front() != kGap && toHiragana(text.sliced(covered, length)) != kana;
        appendWord(out, length, kana, read);
        covered += length;
    }
    if (covered != text.size() || out.isEmpty())
        return std::nullopt;
    return out;
}

// --- MeCab

struct MecabReader::State {
    // Held by read() for a whole text, because its callers share the one tagger and lattice.
    std::mutex mutex;
    QString problem;
#if KOTOPAL_HAVE_MECAB
    mecab_model_t *model = nullptr;
    mecab_t *tagger = nullptr;
    mecab_lattice_t *lattice = nullptr;
#endif
};

MecabReader::MecabReader(const QString &dictionary)
    : state_(std::make_unique<State>()), dictionary_(dictionary)
{}

MecabReader::~MecabReader()
{
#if KOTOPAL_HAVE_MECAB
    // Released in reverse order: the tagger and the lattice were made from the model. What open()
    // did not reach is null.
    if (state_->lattice)
        mecab_lattice_destroy(state_->lattice);
    if (state_->tagger)
        mecab_destroy(state_->tagger);
    if (state_->model)
        mecab_model_destroy(state_->model);
#endif
}

MecabReader &MecabReader::shared()
{
    static MecabReader reader;
    static std::once_flag told;
    std::call_once(told, [] {
        if (!reader.isUsable())
            qInfo("kotopal: %s Kana searches find the kanji words of the delivered library only.",
                  qPrintable(reader.problem()));
    });
    return reader;
}

bool MecabReader::isBuiltIn()
{
    return KOTOPAL_HAVE_MECAB != 0;
}

void MecabReader::open()
{
    // Tried once for each reader: a failed opening is not repeated, and threads that arrive
    // meanwhile wait for its outcome.
    std::call_once(opened_, [this] {
#if KOTOPAL_HAVE_MECAB
        // Without arguments MeCab reads the system's mecabrc (or the one $MECABRC names),
        // which names the dictionary: on Debian the one the mecab-dictionary alternative
        // points to.
        const QByteArray args =
            dictionary_.isEmpty() ? QByteArray() : "-d " + QFile::encodeName(dictionary_);
        state_->model = mecab_model_new2(args.constData());
        if (state_->model)
            state_->tagger = mecab_model_new_tagger(state_->model);
        if (state_->tagger)
            state_->lattice = mecab_model_new_lattice(state_->model);
        // Each step runs only if the one before it succeeded, so a null lattice stands for a
        // failure of any of the three.
        if (!state_->lattice) {
            const char *why = mecab_strerror(state_->tagger);
            state_->problem = u"MeCab or its dictionary could not be opened (%1)."_s.arg(
                QString::fromUtf8(why ? why : "no reason given").trimmed());
        }
#else
        state_->problem = u"This program was built without MeCab."_s;
#endif
    });
}

bool MecabReader::isUsable()
{
    open();
    return state_->problem.isEmpty();
}

QString MecabReader::problem()
{
    open();
    return state_->problem;
}

// Lays words end to end over the whole text: MeCab's words with their readings, gaps for what it
// passes over, and a gap for each line break. Each line is parsed by itself, so no word crosses a
// break. An unusable MeCab, an empty text or one beyond kMaxReadText gives an empty reading.
TextReading MecabReader::read(QStringView text)
{
    TextReading out;
    if (!isUsable() || text.isEmpty() || text.size() > kMaxReadText)
        return out;
#if KOTOPAL_HAVE_MECAB
    std::lock_guard lock(state_->mutex);
    const QString gap(1, QChar(kGap));
    qsizetype lineStart = 0;
    while (true) {
        qsizetype end = text.indexOf(u'\n', lineStart);
        if (end < 0)
            end = text.size();
        const QStringView line = text.sliced(lineStart, end - lineStart);
        const QByteArray utf8 = line.toUtf8();
        // Where each byte of the UTF-8 line stands in the UTF-16 line.
        std::vector<qsizetype> at(size_t(utf8.size()) + 1, 0);
        // MeCab answers in bytes, the reading counts UTF-16 units. "aあ" has 1 + 3 bytes and the
        // table 0, 1, 1, 1, 2; a four-byte character takes two units.
        qsizetype units = 0;
        for (qsizetype b = 0; b < utf8.size();) {
            const uchar lead = uchar(utf8[b]);
            const qsizetype n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            for (qsizetype i = 0; i < n && b + i < utf8.size(); ++i)
                at[size_t(b + i)] = units;
            b += n;
            units += n == 4 ? 2 : 1;
        }
        at[size_t(utf8.size())] = units;
        qsizetype done = 0;
        // If the units do not add up to the line's length, the table does not fit; the line is
        // then left to the branch after the loop, which takes it as written.
        if (units == line.size() && !line.isEmpty()) {
            // The nodes point into these bytes, so `utf8` must stay unchanged until the loop is
            // done.
            mecab_lattice_set_sentence2(state_->lattice, utf8.constData(), size_t(utf8.size()));
            if (mecab_parse_lattice(state_->tagger, state_->lattice)) {
                for (const mecab_node_t *n = mecab_lattice_get_bos_node(state_->lattice); n;
                     n = n->next) {
                    if (n->stat != MECAB_NOR_NODE && n->stat != MECAB_UNK_NODE)
                        continue;
                    const qsizetype offset = n->surface - utf8.constData();
                    if (offset < 0 || offset + n->length > utf8.size())
                        continue;
                    const qsizetype from = at[size_t(offset)];
                    const qsizetype to = at[size_t(offset + n->length)];
                    // Keeps the words in order and free of overlap, which the gap arithmetic below
                    // needs.
                    if (from < done || to <= from)
                        continue;
                    // MeCab leaves out spaces: with done = 3 and from = 5, two units of text
                    // become one kGap in the kana.
                    if (from > done)
                        appendWord(out, from - done, gap, false);
                    const QString surface = toHiragana(line.sliced(from, to - from));
                    // IPA dictionary: the eighth field is the reading, in katakana.
                    QString kana = toHiragana(QString::fromUtf8(featureField(n->feature, 7)));
                    if (!isKanaOnly(kana))
                        kana = surface;
                    // The flag is true only where the dictionary adds something: 学校 gives がっこう,
                    // while カメ and its reading are both かめ.
                    appendWord(out, to - from, kana, kana != surface);
                    done = to;
                }
            }
        }
        // Covers the rest of the line. If no word was taken from a line with text in it, the line
        // stands as written; otherwise what remains is a gap.
        if (done < line.size())
            appendWord(out, line.size() - done,
                       done == 0 && !line.trimmed().isEmpty() ? toHiragana(line.sliced(done)) : gap,
                       false);
        if (end == text.size())
            break;
        appendWord(out, 1, gap, false);
        lineStart = end + 1;
    }
#endif
    return out;
}

// --- The shipped readings

ShippedReadings ShippedReadings::parse(const QString &text)
{
    ShippedReadings out;
    for (const QStringView line : QStringView(text).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringView l = line.endsWith(u'\r') ? line.chopped(1) : line;
        if (l.startsWith(u'#'))
            continue;
        // The last tab parts remark and reading, so a remark may hold tabs itself. A line that
        // does not fit only raises rejected_; of two lines for one remark the later wins.
        const qsizetype tab = l.lastIndexOf(u'\t');
        std::optional<TextReading> r;
        if (tab > 0)
            r = parseReading(l.first(tab), l.sliced(tab + 1));
        if (r)
            out.readings_.insert(l.first(tab).toString(), std::move(*r));
        else
            ++out.rejected_;
    }
    return out;
}

std::shared_ptr<const ShippedReadings> ShippedReadings::load(const QString &path)
{
    struct Loaded {
        qint64 size = -1;
        QDateTime modified;
        std::shared_ptr<const ShippedReadings> table;
    };
    static std::mutex mutex;
    static QHash<QString, Loaded> loaded;
    const QFileInfo info(path);
    // Held through the reading, so two threads do not read the file side by side, and `l` stays
    // valid until it is assigned below.
    std::lock_guard lock(mutex);
    Loaded &l = loaded[path];
    // The same size and modification time mean the same table, also for a file that failed; it is
    // tried again when either changes.
    if (l.table && info.size() == l.size && info.lastModified() == l.modified)
        return l.table;
    auto table = std::make_shared<ShippedReadings>();
    const QString shown = displayPath(path);
    const Result<QByteArray> bytes = readRegularFile(path, kMaxReadingsBytes);
    if (!bytes) {
        const Error &e = bytes.error();
        table->problem_ = e.code == ErrorCode::NotFound
                              ? u"the library's readings file %1 is missing"_s.arg(shown)
                              : u"the library's readings file %1 could not be read (%2)"_s.arg(
                                  shown, e.reason.isEmpty() ? bytes.message() : e.reason);
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8);
        // The decoding happens when the result becomes a QString, so hasError() may be asked only
        // after this line.
        const QString text = utf8.decode(*bytes);
        if (utf8.hasError()) {
            table->problem_ = u"the library's readings file %1 is not UTF-8"_s.arg(shown);
        } else {
            *table = parse(text);
            if (table->readings_.isEmpty())
                table->problem_ =
                    u"the library's readings file %1 holds no reading of a remark"_s.arg(shown);
        }
    }
    l = Loaded{info.size(), info.lastModified(), table};
    // Said once for each file and problem, however often the index is built again.
    static QSet<QString> told;
    QString note;
    if (!table->problem_.isEmpty())
        note = table->problem_
               + u". Kana queries find the library's kanji words only where MeCab reads them."_s;
    else if (table->rejected_ > 0)
        note = u"the library's readings file %1 has lines that do not fit their remark, left "
               u"out: %2 (the file was made for another edition of the library)."_s.arg(
                   shown, QString::number(table->rejected_));
    if (!note.isEmpty() && !told.contains(path + u'\n' + note)) {
        told.insert(path + u'\n' + note);
        qWarning("kotopal: %s", qPrintable(note));
    }
    return table;
}

const TextReading *ShippedReadings::find(const QString &text) const
{
    const auto it = readings_.constFind(text);
    return it == readings_.constEnd() ? nullptr : &*it;
}

const ShippedReadings::Words &ShippedReadings::words() const
{
    // Made on first use: for each word with a kanji, the reading that the shipped remarks give it
    // most often.
    std::call_once(words_->made, [this] {
        QHash<QString, QHash<QString, int>> seen;
        for (auto it = readings_.constBegin(); it != readings_.constEnd(); ++it) {
            qsizetype t = 0, k = 0;
            for (const TextReading::Word &w : it->words) {
                if (w.read) {
                    const QString surface = it.key().mid(t, w.textLength);
                    if (std::any_of(surface.begin(), surface.end(),
                                    [](QChar c) { return c.script() == QChar::Script_Han; }))
                        ++seen[surface][it->kana.mid(k, w.kanaLength)];
                }
                // Advanced for skipped words too, or the next word's text and kana would be cut in
                // the wrong place.
                t += w.textLength;
                k += w.kanaLength;
            }
        }
        for (auto it = seen.constBegin(); it != seen.constEnd(); ++it) {
            QString best;
            int uses = 0;
            for (auto r = it->constBegin(); r != it->constEnd(); ++r) {
                // With readings used 3 times and once, the first wins. A tie goes to the lesser
                // string, because QHash has no fixed order and the choice must not depend on it.
                if (r.value() > uses || (r.value() == uses && r.key() < best)) {
                    best = r.key();
                    uses = r.value();
                }
            }
            words_->kana.insert(it.key(), best);
            words_->longest = std::max(words_->longest, it.key().size());
        }
    });
    return *words_;
}

TextReading ShippedReadings::readByWords(QStringView text) const
{
    if (text.size() > kMaxReadText)
        return TextReading();
    const QString key = text.toString();
    {
        std::lock_guard lock(read_->mutex);
        const auto it = read_->byText.constFind(key);
        if (it != read_->byText.constEnd())
            return *it;
    }
    // Read without the lock; two threads may both read a new text, and the second then stores an
    // equal result.
    TextReading r = readEveryWord(text);
    std::lock_guard lock(read_->mutex);
    // As many as the readings MeCab keeps; far more is texts no longer searched.
    if (read_->byText.size() > kMaxKeptReadings)
        read_->byText.clear();
    read_->byText.insert(key, r);
    return r;
}

// Goes from left to right and takes the longest known word at each kanji. With longest = 4 and
// three units left it tries 3, 2, then 1.
TextReading ShippedReadings::readEveryWord(QStringView text) const
{
    TextReading out;
    const Words &w = words();
    const QString gap(1, QChar(kGap));
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c.isSpace()) {
            appendWord(out, 1, gap, false);
            ++i;
            continue;
        }
        qsizetype n = c.script() == QChar::Script_Han ? std::min(w.longest, text.size() - i) : 0;
        for (; n > 0; --n) {
            const auto it = w.kana.constFind(text.sliced(i, n).toString());
            if (it != w.kana.constEnd()) {
                appendWord(out, n, *it, true);
                break;
            }
        }
        // Reached for a character that is no kanji and for a kanji where no known word begins. A
        // surrogate pair goes in whole, as two units.
        if (n == 0) {
            // A character of its own, read as written.
            const qsizetype units = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            appendWord(out, units, toHiragana(text.sliced(i, units)), false);
            n = units;
        }
        i += n;
    }
    return out;
}

QString readingsFilePath(const QString &appFolder)
{
    const QString name = QString::fromUtf16(kReadingsFileName);
    const QString beside = QDir(appFolder).filePath(name);
    if (QFileInfo(beside).isFile() || !QCoreApplication::instance())
        return beside;
    const QString delivered = deliveredDataFolder(QCoreApplication::applicationDirPath());
    const QString shipped = QDir(QFileInfo(delivered).absolutePath()).filePath(name);
    // If neither file exists, the path in the application folder is returned, and load() names it
    // as missing.
    return QFileInfo(shipped).isFile() ? shipped : beside;
}

TextReading readingOf(const QString &text, const ShippedReadings *shipped)
{
    if (shipped) {
        if (const TextReading *r = shipped->find(text))
            return *r;
    }
    // The teacher's texts change little between two builds of the index: each is read once.
    static std::mutex mutex;
    // Holds MeCab's readings only; those put together from shipped words are kept by the table
    // they came from.
    static QHash<QString, TextReading> cache;
    {
        std::lock_guard lock(mutex);
        const auto it = cache.constFind(text);
        if (it != cache.constEnd())
            return *it;
    }
    MecabReader &reader = MecabReader::shared();
    if (!reader.isUsable())
        return shipped ? shipped->readByWords(text) : TextReading();
    TextReading r = reader.read(text);
    std::lock_guard lock(mutex);
    // Some classes of 40 with a few fields each; far more is texts no longer searched.
    if (cache.size() > kMaxKeptReadings)
        cache.clear();
    cache.insert(text, r);
    return r;
}

} // namespace kotopal
