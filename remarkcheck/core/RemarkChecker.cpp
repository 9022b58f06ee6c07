// The rules of the remark check.
#include "remarkcheck/core/RemarkChecker.h"

#include "platform/core/TextMeasure.h"
#include "remarkcheck/core/CharacterSets.h"
#include "remarkcheck/core/Messages.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

// Shorter sentences ("はい。") say nothing about a class's remarks when shared.
constexpr qsizetype kMinSharedSentence = 5;
// How much of a long text a finding quotes.
constexpr qsizetype kQuoteLength = 24;
// Remarks kept read; more than a sheet's worth of edits is let go.
constexpr qsizetype kCacheLimit = 400;

// Line breaks become spaces so that a quote stays on one line of the list and of the copied text.
// A text of 30 units comes out as its first 24 and "…"; one of exactly 24 is left whole.
QString quoted(QStringView s)
{
    QString t = s.toString();
    t.replace(u'\n', u' ');
    if (t.size() > kQuoteLength)
        t = t.left(kQuoteLength) + u"…"_s;
    return t;
}

bool isOpening(QChar c)
{
    // Of the round and square brackets only the ASCII forms are listed, so callers pass folded
    // text and not the remark as typed.
    return c == u'「' || c == u'『' || c == u'(' || c == u'[' || c == u'【' || c == u'“';
}

bool isClosing(QChar c)
{
    // The counterpart of isOpening(). A kind added to one of them must be added to the other, or
    // the depth in splitSentences() no longer returns to 0.
    return c == u'」' || c == u'』' || c == u')' || c == u']' || c == u'】' || c == u'”';
}

bool isSentenceEnd(QChar c)
{
    return c == u'。' || c == u'!' || c == u'?';
}

// Which kind of word a character belongs to, so that a name is not taken out of a longer
// word: kanji, hiragana, katakana, Latin letters and digits; 0 for the rest.
int wordClass(QChar c)
{
    const char16_t u = c.unicode();
    // This test has to come first: ヶ lies inside the katakana range tested below, but between
    // kanji, as in 霞ヶ関, it belongs to the kanji word.
    if (u == u'々' || u == u'〆' || u == u'ヶ' || c.script() == QChar::Script_Han)
        return 1;
    if (u >= 0x3041 && u <= 0x309F)
        return 2;
    if ((u >= 0x30A0 && u <= 0x30FF) || (u >= 0x31F0 && u <= 0x31FF))
        return 3;
    // Latin letters with accents lie below 0x0250 too, so they count as one kind with plain
    // letters and digits.
    if (c.isLetterOrNumber() && u < 0x0250)
        return 4;
    return 0;
}

bool joins(QChar a, QChar b)
{
    // Class 0 joins with nothing, so punctuation and the like are a word boundary. 中 followed by 川
    // joins (both kanji), 中 followed by は does not (kanji, then hiragana).
    const int ca = wordClass(a);
    return ca != 0 && ca == wordClass(b);
}

const QStringList &honorifics()
{
    // Used for what may follow a full name. No entry begins with another, so the first that
    // matches is the whole honorific. The shorter lists for a given or a family name alone stand
    // in nameFindings().
    static const QStringList h = {u"さん"_s, u"くん"_s, u"君"_s, u"ちゃん"_s, u"様"_s};
    return h;
}

// The body of a sentence that tells its style: quoted speech removed, closing marks gone.
QString styleBody(QStringView key)
{
    // "「がんばる」と話していました" leaves "と話していました", so the style is the teacher's and not the speaker's. A
    // sentence that is all quotation leaves nothing, and styleOf() then answers None.
    QString body;
    int depth = 0;
    for (QChar c : key) {
        if (c == u'「' || c == u'『') {
            ++depth;
            continue;
        }
        // A closing mark with no opening one before it is kept as text here; the loop below takes
        // it off if it stands at the end.
        if ((c == u'」' || c == u'』') && depth > 0) {
            --depth;
            continue;
        }
        if (depth == 0)
            body.append(c);
    }
    // Marks and drawn-out sounds after the last word would hide the ending: "楽しいです…" has to end in
    // です to be recognised.
    while (!body.isEmpty()
           && (isClosing(body.back()) || body.back() == u'…' || body.back() == u'・'
               || body.back() == u'ー' || body.back() == u'~' || body.back() == u'.'))
        body.chop(1);
    return body;
}

// None stands for a sentence whose ending tells nothing, and in Analysis also for a remark that
// mixes both styles.
enum class Style { None, Polite, Plain };

Style styleOf(QStringView key)
{
    QString body = styleBody(key);
    // At most one closing particle is removed. よね must come before ね, or "ですよね" would lose just ね
    // and still end in よ.
    for (const QString &p : {u"よね"_s, u"ね"_s, u"よ"_s, u"か"_s}) {
        if (body.endsWith(p)) {
            body.chop(p.size());
            break;
        }
    }
    // The polite endings are tried first because several of them also end like plain ones: ました and
    // でした end in た, でしょう and ましょう in う.
    static const QStringList polite = {u"です"_s,     u"ます"_s,     u"でした"_s,
                                       u"ました"_s,   u"ません"_s,   u"でしょう"_s,
                                       u"ましょう"_s, u"ください"_s, u"下さい"_s};
    for (const QString &p : polite) {
        if (body.endsWith(p))
            return Style::Polite;
    }
    // The order inside this list makes no difference, as every match gives the same answer; short
    // endings such as た already cover だった.
    static const QStringList plain = {u"である"_s, u"であった"_s, u"だった"_s, u"だ"_s, u"た"_s,
                                      u"る"_s,     u"ない"_s,     u"たい"_s,   u"う"_s, u"ぬ"_s};
    for (const QString &p : plain) {
        if (body.endsWith(p))
            return Style::Plain;
    }
    // For instance a sentence that ends in a noun. It counts for neither side, so it does not make
    // a remark mixed.
    return Style::None;
}

struct PlaceholderGroup {
    QString marks;
};

// Marks that stand for words still to be written; two or more in a row.
const QList<QString> &placeholderMarks()
{
    // Marks within one string count as the same mark, so "〇○" is a run of two, while "△□" is two
    // runs of one. The circles must stay first: analysis() recognises them by comparing with
    // first().
    static const QList<QString> groups = {u"〇○◯"_s, u"●"_s, u"×"_s, u"_"_s,
                                          u"△"_s,    u"□"_s, u"■"_s};
    return groups;
}

// A circle alone stands for a word too (〇の学習), unless it is the kanji zero (二〇二四),
// one of the marks of a quiz (〇×) or the mark itself (〇を付ける, 〇印, 〇で囲む).
bool isLoneCirclePlaceholder(QStringView t, qsizetype i)
{
    // The circle is among the numerals and the marks itself, so a neighbouring circle also rules
    // out a lone one.
    static const QString numerals = u"〇一二三四五六七八九十百千万"_s;
    static const QString marks = u"〇○◯●×△□■・/"_s;
    const QChar before = i > 0 ? t[i - 1] : QChar();
    const QChar after = i + 1 < t.size() ? t[i + 1] : QChar();
    // In 二〇二四 the character before the circle is 二, so the circle is read as a zero. The index
    // tests keep a missing neighbour at either end of the text out of the search.
    if ((i > 0 && numerals.contains(before)) || (i + 1 < t.size() && numerals.contains(after)))
        return false;
    if ((i > 0 && marks.contains(before)) || (i + 1 < t.size() && marks.contains(after)))
        return false;
    static const QStringList markWords = {u"を付け"_s, u"をつけ"_s, u"印"_s,   u"で囲"_s,
                                          u"でかこ"_s, u"をか"_s,   u"を書"_s, u"をもら"_s,
                                          u"が付"_s,   u"がつ"_s};
    // At the end of the text the rest is empty and begins with none of the words, so a closing
    // circle counts as a placeholder. In 〇の学習 the rest is の学習, with the same result; in 〇を付ける it
    // begins with を付け.
    const QStringView rest = t.sliced(i + 1);
    return std::none_of(markWords.begin(), markWords.end(),
                        [&](const QString &w) { return rest.startsWith(w); });
}

} // namespace

// --- Small texts ------------------------------------------------------------------------

QList<int> Finding::rows() const
{
    // Each row appears once, in the order of the places, even if the finding has several places in
    // one pupil's fields. Places without a row (-1) are passed over.
    QList<int> r;
    for (const FindingPlace &p : places) {
        if (p.row >= 0 && !r.contains(p.row))
            r.append(p.row);
    }
    return r;
}

QString findingContent(const Finding &f)
{
    // Findings about a row or a missing length have no words to show; content() would put an empty
    // 「」 before their detail.
    if (f.words.isEmpty())
        return f.detail;
    return messages::remarkcheck::content(f.words, f.detail);
}

QString findingNumbers(const Finding &f)
{
    // Rows count from 0 and pupils' numbers from 1, so rows 2 and 4 read "3・5番". A finding without
    // rows, such as the one about the wording list, gets an empty cell.
    const QList<int> rows = f.rows();
    if (rows.isEmpty())
        return QString();
    QStringList n;
    for (int r : rows)
        n.append(QString::number(r + 1));
    return messages::remarkcheck::pupilNumbers(n);
}

QString findingsText(const QList<Finding> &findings, const QStringList &names,
                     const QStringList &fieldNames)
{
    // One line per finding, cells parted by tabs. A cell with nothing to say stays empty but keeps
    // its tab, so the columns line up.
    QString text;
    for (const Finding &f : findings) {
        QStringList who;
        for (int r : f.rows()) {
            // A row below the end of the roster, or one whose name is blank, adds no name; its
            // number still stands in the cell before.
            const QString name = r < names.size() ? names[r].trimmed() : QString();
            if (!name.isEmpty())
                who.append(name);
        }
        QString content = findingContent(f);
        // The quoted words can hold a tab from the remark, which would push the rest of the line
        // into another column.
        content.replace(u'\t', u' ');
        QString field;
        // The field column is there for the whole table or not at all, as the test depends on the
        // argument and not on the finding.
        if (!fieldNames.isEmpty()) {
            QStringList inFields;
            for (const FindingPlace &p : f.places) {
                const QString name = fieldNames.value(p.field);
                if (!inFields.contains(name))
                    inFields.append(name);
            }
            field = messages::remarkcheck::joined(inFields) + u'\t';
        }
        text += messages::remarkcheck::severityCaption(f.severity) + u'\t' + findingNumbers(f)
                + u'\t' + messages::remarkcheck::joined(who) + u'\t' + field
                + messages::remarkcheck::ruleCaption(f.rule) + u'\t' + content + u'\n';
    }
    return text;
}

QString findingSummary(const QList<Finding> &findings)
{
    // The severity's value is the index, so the severities must run from 0 to 2 in the order
    // Error, Warning, Info, the order summary() takes its counts in.
    int n[3] = {0, 0, 0};
    for (const Finding &f : findings)
        ++n[int(f.severity)];
    return messages::remarkcheck::summary(n[0], n[1], n[2]);
}

QList<std::optional<Severity>> worstPerRow(const QList<Finding> &findings, int rows, int field)
{
    // A row that has nothing above Info in this field keeps an empty value, which sets it apart
    // from one with a warning.
    QList<std::optional<Severity>> worst(rows);
    for (const Finding &f : findings) {
        if (f.severity == Severity::Info)
            continue;
        for (const FindingPlace &p : f.places) {
            const int r = p.row;
            if (p.field != field || r < 0 || r >= rows)
                continue;
            // A smaller value is the graver severity: a warning followed by an error becomes an
            // error, and an error followed by a warning stays. A finding with several places marks
            // each of their rows.
            if (!worst[r] || int(f.severity) < int(*worst[r]))
                worst[r] = f.severity;
        }
    }
    return worst;
}

bool exceedsLimits(QStringView remark, const CheckSettings &s)
{
    // Lengths are compared in halves of a character so that half-width characters need no
    // fractions: a limit of 200 is 400 halves, which 400 still meets and 401 exceeds. The limit is
    // widened before doubling so that it cannot overflow an int.
    if (personCount(remark, s.countRules()).halves > qint64(s.maxLength) * 2)
        return true;
    // The same two conditions decide OverLimit and BoxOverflow in analysis(). They have to change
    // together, or this answer and the findings disagree.
    return s.hasBoxShape()
           && layInBox(remark, s.boxColumns, s.boxRows, s.halfWidthIsHalf).lines > s.boxRows;
}

PupilName parsePupilName(QStringView rosterLine)
{
    // The ideographic space is listed by itself because \s without Unicode properties covers the
    // ASCII blanks.
    static const QRegularExpression spaces(u"[\\s\u3000]+"_s);
    const QStringList parts = rosterLine.trimmed().toString().split(spaces, Qt::SkipEmptyParts);
    PupilName n;
    if (parts.isEmpty())
        return n;
    auto fold = [](const QString &s) { return foldRemark(s, false).text(); };
    // The first part is the family name and all later ones together the given name: "山田 花子" gives
    // 山田, 花子 and 山田花子. Without a space it cannot be told where the name divides, so just the whole
    // is filled. A blank line leaves all three empty, which the rules read as no pupil.
    if (parts.size() >= 2) {
        n.family = fold(parts.first());
        n.given = fold(parts.mid(1).join(QString()));
        n.full = n.family + n.given;
    } else {
        n.full = fold(parts.first());
    }
    return n;
}

QList<Sentence> splitSentences(const FoldedText &folded)
{
    // Start and length are positions in the folded text and include the end marks, while the key
    // leaves them out. "よく学んだ。すごい!?" gives よく学んだ at 0 with length 6 and すごい at 6 with length 5.
    QList<Sentence> out;
    const QString &t = folded.text();
    auto addSentence = [&](qsizetype from, qsizetype to) {
        // Without its end marks a sentence compares equal whether it closes with 。 or ! or
        // nothing. A stretch made of such marks alone has no key and is dropped.
        qsizetype keyEnd = to;
        while (keyEnd > from && (isSentenceEnd(t[keyEnd - 1])))
            --keyEnd;
        if (keyEnd > from)
            out.append({from, to - from, t.mid(from, keyEnd - from)});
    };
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        // A line break ends the sentence even inside brackets, and the depth starts again at 0, so
        // a bracket left open affects its own line and not the rest of the remark.
        if (c == u'\n') {
            addSentence(start, i);
            start = i + 1;
            depth = 0;
        } else if (isOpening(c)) {
            ++depth;
        } else if (isClosing(c)) {
            // A stray closing bracket must not take the depth below 0, or the sentence ends after
            // it would be missed.
            depth = std::max(0, depth - 1);
        } else if (depth == 0 && isSentenceEnd(c)) {
            // A run such as "!?" closes one sentence. The index is set to the last mark of the run
            // because the loop moves on by one.
            qsizetype j = i + 1;
            while (j < t.size() && isSentenceEnd(t[j]))
                ++j;
            addSentence(start, j);
            start = j;
            i = j - 1;
        }
    }
    // The last sentence may lack an end mark. When the text does end with one, the range is empty
    // and adds nothing.
    addSentence(start, t.size());
    return out;
}

// --- What one remark shows on its own ---------------------------------------------------

struct RemarkChecker::Analysis {
    FoldedText folded; // date stamps removed, line breaks kept
    QString wholeKey;  // the remark as the sharing rules compare it, variants made one
    // The style of the whole remark: None when it has none or both.
    Style style = Style::None;
    // The first sentence in the remark's style, which the comparison with the class selects. Set
    // together with a style other than None.
    qsizetype firstSentenceStart = 0, firstSentenceLength = 0; // in the original
    // Stays true for a blank remark, and then the other members keep their initial values;
    // checkField() looks at it first.
    bool empty = true;
    struct SentenceKey {
        QString key;
        qsizetype start; // in the original
        qsizetype length;
    };
    // In the order of the text and index for index with what splitSentences() returns, which the
    // style and ending rules rely on.
    QList<SentenceKey> sentences;
    QList<Finding> findings; // rows still -1; the check gives them their row
};

RemarkChecker::RemarkChecker() = default;
RemarkChecker::~RemarkChecker() = default;

void RemarkChecker::setSettings(const CheckSettings &settings)
{
    // Equal settings keep the cache. Any difference empties it, since the cache key holds the
    // field's limits but not the counting rules, the lower limit or the character target.
    if (settings == settings_)
        return;
    settings_ = settings;
    cache_.clear();
}

void RemarkChecker::setVariants(const QList<QStringList> &entries)
{
    // The entries are folded as the remarks' text is, so that they can match it. The cached keys
    // were built with the old variants, hence the clearing below.
    variants_ =
        SpellingVariants(entries, [](QStringView t) { return foldRemark(t, false).text(); });
    cache_.clear();
}

void RemarkChecker::setWording(WordingList wording)
{
    // Each folded word keeps the index of its entry, so foldedWords_ has to be rebuilt whenever
    // the list is replaced; an old index would fetch another word's suggestion.
    wording_ = std::move(wording);
    foldedWords_.clear();
    for (qsizetype i = 0; i < wording_.entries.size(); ++i) {
        QString w = foldRemark(wording_.entries[i].word, false).text();
        // "～できない": the wave only says that something goes before.
        while (!w.isEmpty() && (w.front() == u'~' || w.front() == u'〜'))
            w.remove(0, 1);
        while (!w.isEmpty() && (w.back() == u'~' || w.back() == u'〜'))
            w.chop(1);
        QStringList exceptions;
        for (const QString &x : wording_.entries[i].exceptions)
            exceptions.append(foldRemark(x, false).text());
        // An entry made of waves alone is empty by now. Searching for an empty text succeeds at
        // once, which would give every remark a finding.
        if (!w.isEmpty())
            foldedWords_.append({w, i, exceptions});
    }
    cache_.clear();
}

// Works out everything that depends on one remark by itself, or takes it from the cache. The
// result is shared and constant: callers copy the findings before they add a row, and their
// pointers outlive a clearing of the cache.
std::shared_ptr<const RemarkChecker::Analysis> RemarkChecker::analysis(const QString &remark,
                                                                       const CheckedField &limit)
{
    // The limits belong to the key because the same text can be too long in one field and fit in
    // another. The field's name does not, so fields with equal limits share a result.
    CacheKey key{limit.maxLength, limit.boxColumns, limit.boxRows, remark};
    if (auto it = cache_.constFind(key); it != cache_.constEnd())
        return *it;
    auto a = std::make_shared<Analysis>();
    a->empty = remark.trimmed().isEmpty();
    // The field brings its own upper limit and box shape; the lower limit, the counting rules and
    // the character target are common to the sheet.
    CheckSettings s = settings_;
    s.maxLength = limit.maxLength;
    s.boxColumns = limit.boxColumns;
    s.boxRows = limit.boxRows;
    // Positions given here are in the remark as typed, as that is what gets selected. The row is
    // -1 until checkField() fills it in on its copy.
    auto finding = [&](Rule rule, Severity sev, qsizetype start, qsizetype length, QString words,
                       QString detail) {
        a->findings.append({rule, sev, {{-1, start, length}}, std::move(words), std::move(detail)});
    };

    if (!a->empty) {
        a->folded = foldRemark(remark);
        const QString &ft = a->folded.text();

        // Date stamps: reported, then left out of every comparison.
        const QList<TextSpan> stamps = findDateStamps(ft);
        // The places and words are taken before anything is erased, while the stamps' positions
        // still fit the folded text.
        for (const TextSpan &r : stamps) {
            const qsizetype os = a->folded.originalStart(r.start);
            const qsizetype oe = a->folded.originalEnd(r.start, r.length);
            finding(Rule::DateStamp, Severity::Warning, os, oe - os, remark.mid(os, oe - os),
                    messages::remarkcheck::dateStampLeft());
        }
        // Erased from the last to the first so that the earlier positions stay right. With stamps
        // at 0 and 20, removing the first one first would shift the second.
        for (qsizetype k = stamps.size() - 1; k >= 0; --k)
            a->folded.erase(stamps[k].start, stamps[k].length);
        const QString &t = a->folded.text();
        // Line breaks are dropped before the variants are applied, so two remarks that differ just
        // in where their lines break count as the same.
        a->wholeKey = variants_.apply(a->folded.withoutLineBreaks().text());

        auto foldedFinding = [&](Rule rule, Severity sev, qsizetype from, qsizetype len,
                                 QString detail) {
            // Translates a range of the folded text into the original, so that the finding quotes
            // and selects what the teacher wrote and not its folded form.
            const qsizetype os = a->folded.originalStart(from);
            const qsizetype oe = a->folded.originalEnd(from, len);
            finding(rule, sev, os, oe - os, remark.mid(os, oe - os), std::move(detail));
        };

        // Placeholders: a run of two or more of one mark, or brackets with nothing inside.
        for (qsizetype i = 0; i < t.size(); ++i) {
            for (const QString &group : placeholderMarks()) {
                if (!group.contains(t[i]))
                    continue;
                qsizetype j = i + 1;
                while (j < t.size() && group.contains(t[j]))
                    ++j;
                const bool circle = group == placeholderMarks().first();
                // "〇〇の学習" is a run of two and needs no further test. A single mark is reported
                // just for the circles, and then only if the text around it does not explain it.
                if (j - i >= 2 || (circle && isLoneCirclePlaceholder(t, i))) {
                    foldedFinding(Rule::Placeholder, Severity::Error, i, j - i,
                                  messages::remarkcheck::placeholderLeft());
                    // Continues at the last mark of the run; otherwise a run of three would be
                    // reported again from its second mark.
                    i = j - 1;
                }
                // The groups share no mark, so once one holds the character the others need not be
                // tried.
                break;
            }
            // "かぎ（「」）の使い方" speaks of the marks themselves: not a blank.
            const bool enclosed =
                i > 0 && i + 2 < t.size() && isOpening(t[i - 1]) && isClosing(t[i + 2]);
            // The string lists the matching pairs, each at an even position: 「」 is found at 2. A
            // mixed pair such as "「]" gives -1, whose remainder is -1 and not 0, so it is passed
            // over.
            if (i + 1 < t.size() && isOpening(t[i]) && isClosing(t[i + 1]) && !enclosed
                && QString(u"()「」『』[]【】"_s).indexOf(QString(t[i]) + t[i + 1]) % 2 == 0) {
                foldedFinding(Rule::Placeholder, Severity::Error, i, 2,
                              messages::remarkcheck::emptyBrackets());
                ++i;
            }
        }

        // Length and box.
        const qint64 maxHalves = qint64(s.maxLength) * 2;
        // Counted on the remark as typed, not on the folded text, so a date stamp still adds to
        // the length although the comparisons leave it out.
        const PersonCount count = personCount(remark, s.countRules(), maxHalves);
        // The selection runs from the first character beyond the limit to the end, that is, over
        // the part to be cut.
        if (count.halves > maxHalves) {
            finding(Rule::OverLimit, Severity::Error, count.overflowAt,
                    remark.size() - count.overflowAt,
                    quoted(QStringView(remark).sliced(count.overflowAt)),
                    messages::remarkcheck::overLimit(halvesText(count.halves), s.maxLength));
        }
        // A lower limit of 0 means none. There is nothing to select when text is lacking, so the
        // place is an empty range at the end of the remark.
        if (s.minLength > 0 && count.halves < qint64(s.minLength) * 2) {
            finding(Rule::UnderLimit, Severity::Warning, remark.size(), 0, QString(),
                    messages::remarkcheck::underLimit(halvesText(count.halves), s.minLength));
        }
        if (s.hasBoxShape()) {
            const BoxLayout box = layInBox(remark, s.boxColumns, s.boxRows, s.halfWidthIsHalf);
            if (box.lines > s.boxRows) {
                // A negative position is raised to 0, as sliced() requires a start within the
                // text; the whole remark is then selected.
                const qsizetype from = std::max<qsizetype>(0, box.firstOutside);
                finding(Rule::BoxOverflow, Severity::Error, from, remark.size() - from,
                        quoted(QStringView(remark).sliced(from)),
                        messages::remarkcheck::boxOverflow(s.boxColumns, s.boxRows, box.lines));
            }
        }

        // Characters the target cannot hold.
        const Severity charSeverity =
            s.target == CharacterTarget::Cp932 ? Severity::Error : Severity::Warning;
        // Every entry becomes its own finding, with the severity chosen above: an error for CP932,
        // a warning for any other target.
        for (const ForeignCharacter &c : foreignCharacters(remark, s.target)) {
            finding(
                Rule::ForeignCharacter, charSeverity, c.position, c.length,
                remark.mid(c.position, c.length),
                messages::remarkcheck::foreignCharacter(
                    codePointName(c.cp), messages::remarkcheck::characterTargetCaption(s.target)));
        }

        // A tab can only come in by paste (the boxes pass the Tab key on); kept as pasted, but
        // the school's system and the printout break the remark at it.
        if (const qsizetype tab = remark.indexOf(u'\t'); tab >= 0) {
            // One finding however many tabs there are: it selects the first and gives the number
            // of all. The shown words replace the tab, which would be invisible.
            finding(Rule::TabCharacter, Severity::Warning, tab, 1,
                    messages::remarkcheck::tabWords(),
                    messages::remarkcheck::tabCharacters(remark.count(u'\t')));
        }

        // Two spaces in a row (full-width or half-width): a gap on the report card.
        static const QRegularExpression doubleSpace(u"[ \u3000]{2,}"_s);
        // Reports the first gap only, with its full width: three spaces in a row read "（空白3つ）". It
        // is searched in the typed text, where both widths of space still differ.
        if (const QRegularExpressionMatch m = doubleSpace.match(remark); m.hasMatch()) {
            finding(Rule::DoubleSpace, Severity::Info, m.capturedStart(), m.capturedLength(),
                    messages::remarkcheck::doubleSpaceWords(m.capturedLength()),
                    messages::remarkcheck::doubleSpace());
        }

        // Sentences: style, endings, and the keys the sharing rules compare.
        const QList<Sentence> sentences = splitSentences(a->folded);
        // Both lists hold indexes that fit sentences as well as a->sentences.
        QList<qsizetype> polite, plain;
        for (qsizetype k = 0; k < sentences.size(); ++k) {
            const Sentence &sn = sentences[k];
            const qsizetype os = a->folded.originalStart(sn.start);
            const qsizetype oe = a->folded.originalEnd(sn.start, sn.length);
            // The variants go into the key for comparing only; the style below is read from the
            // sentence as folded.
            a->sentences.append({variants_.apply(sn.key), os, oe - os});
            const Style st = styleOf(sn.key);
            if (st == Style::Polite)
                polite.append(k);
            else if (st == Style::Plain)
                plain.append(k);
        }
        // True when exactly one of the two lists has entries. A remark with both styles, or with
        // neither, keeps None and takes no part in the comparison with the class.
        if (polite.isEmpty() != plain.isEmpty()) {
            a->style = polite.isEmpty() ? Style::Plain : Style::Polite;
            const auto &first = a->sentences[(polite.isEmpty() ? plain : polite).first()];
            a->firstSentenceStart = first.start;
            a->firstSentenceLength = first.length;
        }
        // On a tie the plain sentences count as the odd ones: with two of each, the first plain
        // sentence is selected and the first polite one is quoted as the other style.
        if (!polite.isEmpty() && !plain.isEmpty()) {
            // The odd one out is what the teacher most likely wants to change.
            const QList<qsizetype> &odd = plain.size() <= polite.size() ? plain : polite;
            const auto &first = a->sentences[odd.first()];
            // odd refers to one of the two lists and is not a copy, so comparing addresses tells
            // which one it is.
            const auto &other = a->sentences[(&odd == &plain ? polite : plain).first()];
            finding(Rule::StyleMixed, Severity::Warning, first.start, first.length,
                    quoted(QStringView(remark).sliced(first.start, first.length)),
                    messages::remarkcheck::styleMixedInRemark(
                        quoted(QStringView(remark).sliced(other.start, other.length))));
        }
        // Three sentences in a row that end alike.
        for (qsizetype k = 0; k + 2 < sentences.size();) {
            // The last four units of the sentence's body: 発表しました and 参加しました both give しました. A
            // shorter body gives an empty ending, which starts no run and breaks one.
            auto ending = [&](qsizetype n) {
                const QString body = styleBody(sentences[n].key);
                return body.size() >= 4 ? body.right(4) : QString();
            };
            const QString e = ending(k);
            qsizetype run = 1;
            while (!e.isEmpty() && k + run < sentences.size() && ending(k + run) == e)
                ++run;
            if (run >= 3) {
                const auto &from = a->sentences[k];
                const auto &to = a->sentences[k + run - 1];
                // Selects from the start of the first sentence of the run to the end of the last,
                // with all that lies between.
                finding(Rule::EndingRepeated, Severity::Info, from.start,
                        to.start + to.length - from.start, e,
                        messages::remarkcheck::endingRepeated(run));
                // Goes past the whole run, so four sentences that end alike are one finding of
                // four and not two overlapping ones of three and two.
                k += run;
            } else {
                ++k;
            }
        }

        // Words to reconsider: the first place of each; a word inside a longer one found
        // at the same place ("てあげる" in "させてあげる") is the same finding.
        // Titles of lessons and materials (「いじめをなくすために」) are not the teacher's words.
        QList<bool> inQuotes(t.size(), false);
        // One flag for each position of the folded text; the quotation marks themselves count as
        // inside. As in splitSentences(), a line break ends a quotation left open.
        for (qsizetype i = 0, depth = 0; i < t.size(); ++i) {
            if (t[i] == u'「' || t[i] == u'『')
                ++depth;
            inQuotes[i] = depth > 0;
            if ((t[i] == u'」' || t[i] == u'』') && depth > 0)
                --depth;
            if (t[i] == u'\n')
                depth = 0;
        }
        QList<std::pair<TextSpan, qsizetype>> hits;
        for (const FoldedWord &w : foldedWords_) {
            // An exception that holds this place of the word: the word is used as it should be.
            auto excepted = [&](qsizetype at) {
                // Lays the exception over the text so that its copy of the word falls on this
                // place. For the word ない and the exception 少ない the word sits at 1, so a hit at 4
                // is compared from 3.
                for (const QString &x : w.exceptions) {
                    const qsizetype inside = x.indexOf(w.folded);
                    if (inside >= 0 && at >= inside
                        && QStringView(t).sliced(at - inside).startsWith(x))
                        return true;
                }
                return false;
            };
            // Quoted and excepted places are passed by until one counts, and the search for this
            // word stops there.
            for (qsizetype at = t.indexOf(w.folded); at >= 0; at = t.indexOf(w.folded, at + 1)) {
                if (!inQuotes[at] && !excepted(at)) {
                    hits.append({{at, w.folded.size()}, w.entry});
                    break;
                }
            }
        }
        // Longest first, so that the longer word claims its place before a shorter one inside it.
        // Words of equal length keep the order of the list.
        std::stable_sort(hits.begin(), hits.end(), [](const auto &x, const auto &y) {
            return x.first.length > y.first.length;
        });
        QList<TextSpan> taken;
        for (const auto &[range, entry] : hits) {
            // Ranges overlap when each starts before the other ends. With させてあげる at 5 to 11, てあげる
            // at 7 to 11 is dropped; a partial overlap is dropped as well.
            const bool inside = std::any_of(taken.begin(), taken.end(), [&](const TextSpan &o) {
                return range.start < o.start + o.length && o.start < range.start + range.length;
            });
            if (inside)
                continue;
            taken.append(range);
            const WordingEntry &e = wording_.entries[entry];
            foldedFinding(Rule::Wording, Severity::Info, range.start, range.length,
                          e.suggestion.isEmpty()
                              ? messages::remarkcheck::wordingReconsider()
                              : messages::remarkcheck::wordingSuggestion(e.suggestion));
        }
    }

    // The cache is emptied as a whole, not entry by entry. The floor of 400 serves small sheets;
    // check() sets a higher limit for large ones so that one pass does not throw out its own
    // results.
    if (cache_.size() >= std::max(kCacheLimit, cacheLimit_))
        cache_.clear();
    cache_.insert(std::move(key), a);
    return a;
}

// --- The whole sheet --------------------------------------------------------------------

QList<Finding> RemarkChecker::nameFindings(int r, const QString &remark, const Analysis &a,
                                           const QList<PupilName> &pupils,
                                           const QStringList &names) const
{
    // Two steps: one pass notes which parts of which names occur at all, then the exact forms are
    // looked up just for those pupils. Each other pupil gives at most one finding.
    QList<Finding> found;
    const qsizetype rows = pupils.size();
    const QString &t = a.folded.text();
    const PupilName &own = pupils[r];
    // Which parts of which names the remark holds, in one pass over it: the parts by their
    // first unit (bit 1 the given name, bit 2 the family name, bit 4 the whole line).
    QHash<QChar, QList<std::pair<qsizetype, int>>> byFirst;
    for (qsizetype j = 0; j < rows; ++j) {
        const PupilName &p = pupils[j];
        if (j == r || p.full.isEmpty())
            continue;
        if (!p.given.isEmpty())
            byFirst[p.given.front()].append({j, 1});
        if (!p.family.isEmpty())
            byFirst[p.family.front()].append({j, 2});
        // A roster line without a space has neither part, so the whole line is looked for instead.
        if (p.given.isEmpty() || p.family.isEmpty())
            byFirst[p.full.front()].append({j, 4});
    }
    QList<int> held(rows, 0);
    for (qsizetype i = 0; i < t.size() && !byFirst.isEmpty(); ++i) {
        const auto it = byFirst.constFind(t[i]);
        if (it == byFirst.constEnd())
            continue;
        const QStringView rest = QStringView(t).sliced(i);
        for (const auto &[j, part] : *it) {
            const QString &text = part == 1   ? pupils[j].given
                                  : part == 2 ? pupils[j].family
                                              : pupils[j].full;
            // The parts add up as bits: a remark that holds both the given and the family name of
            // a pupil, in whatever places, leaves 3 here.
            if (rest.startsWith(text))
                held[j] |= part;
        }
    }
    for (qsizetype j = 0; j < rows; ++j) {
        const PupilName &other = pupils[j];
        // A namesake is skipped because the name may well mean the pupil the remark is about.
        if (j == r || other.full.isEmpty() || other.full == own.full || held[j] == 0)
            continue;
        // The earliest place found so far and its length. Among forms that start at the same place
        // the longest wins, so the selection takes in the honorific.
        qsizetype best = -1, bestLen = 0;
        // bare marks a form without an honorific in the pattern; its end has to be checked against
        // the following text. The other forms end in the honorific, which is boundary enough.
        auto consider = [&](const QString &pattern, bool bare) {
            for (qsizetype at = t.indexOf(pattern); at >= 0; at = t.indexOf(pattern, at + 1)) {
                // The match begins in the middle of a longer word of the same kind, as 山 does in
                // 富士山, so the search goes on behind it.
                if (at > 0 && joins(t[at - 1], t[at]))
                    continue;
                const qsizetype end = at + pattern.size();
                qsizetype len = pattern.size();
                if (bare) {
                    // The honorific after a full name goes with it, also in the selection.
                    const QStringView rest = QStringView(t).sliced(end);
                    const auto h =
                        std::find_if(honorifics().begin(), honorifics().end(),
                                     [&](const QString &x) { return rest.startsWith(x); });
                    // With an honorific after it the name is accepted whatever follows, and the
                    // honorific is added to the length. Without one the name must not run on into
                    // more characters of its own kind.
                    if (h != honorifics().end())
                        len += h->size();
                    else if (end < t.size() && joins(t[end - 1], t[end]))
                        continue;
                }
                if (best < 0 || at < best || (at == best && len > bestLen))
                    best = at, bestLen = len;
                // The first accepted place of a pattern is its earliest, so later ones could not
                // improve the result.
                return;
            }
        };
        // Most remarks hold no other pupil's name: one look for each part before the forms.
        const bool hasGiven = (held[j] & 1) != 0;
        const bool hasFamily = (held[j] & 2) != 0;
        const bool parted = !other.given.isEmpty() && !other.family.isEmpty();
        // A name of one character is too short to be looked for without an honorific. For a
        // divided name both parts must occur, as the full name contains them.
        if (other.full.size() >= 2 && (parted ? hasGiven && hasFamily : true))
            consider(other.full, true);
        // A part the pupil shares with the other one proves nothing: in the remark of a 花子, "花子さん"
        // may be the pupil.
        if (hasGiven && other.given != own.given) {
            for (const QString &h : {u"さん"_s, u"くん"_s, u"君"_s, u"ちゃん"_s})
                consider(other.given + h, false);
        }
        // The same for the family name, so siblings and others of that name are not reported by
        // it. ちゃん is not tried here.
        if (hasFamily && other.family != own.family) {
            for (const QString &h : {u"さん"_s, u"くん"_s, u"君"_s})
                consider(other.family + h, false);
        }
        if (best >= 0) {
            const qsizetype os = a.folded.originalStart(best);
            const qsizetype oe = a.folded.originalEnd(best, bestLen);
            const QString shown = j < names.size() ? names[j].trimmed() : QString();
            found.append({Rule::OtherPupilName,
                          Severity::Error,
                          {{int(r), os, oe - os}},
                          remark.mid(os, oe - os),
                          messages::remarkcheck::otherPupilName(j + 1, shown)});
        }
    }
    return found;
}

QList<Finding> RemarkChecker::check(const QStringList &remarks, const QStringList &names)
{
    // A single nameless field with the limits of the settings, so the sheet with one field goes
    // through the same rules as one with several.
    CheckedField only{QString(), settings_.maxLength, settings_.boxColumns, settings_.boxRows,
                      remarks};
    return check(QList<CheckedField>{only}, names);
}

QList<Finding> RemarkChecker::check(const QList<CheckedField> &fields, const QStringList &names,
                                    const PreviousTermSheet &previous)
{
    // The longer of roster and remarks decides, so a remark below the last name is still checked,
    // and a name without a remark is still noticed.
    qsizetype rows = names.size();
    qsizetype texts = 0;
    for (const CheckedField &f : fields) {
        rows = std::max(rows, f.remarks.size());
        texts += f.remarks.size();
    }
    for (const CheckedField &f : previous.fields)
        texts += f.remarks.size();
    // Room for every text of the sheet and the previous term, and a sheet's worth of edits.
    cacheLimit_ = 2 * texts;
    QList<Finding> out;
    if (!wording_.problem.isEmpty())
        out.append({Rule::WordingList, Severity::Info, {}, QString(), wording_.problem});

    // The names found depend on the whole roster, so any change in it discards them for every row.
    // The number of fields matters too, because nameRows_ is indexed by field.
    if (names != lastNames_ || fields.size() != nameRows_.size()) {
        lastNames_ = names;
        nameRows_ = QList<QList<NameRow>>(fields.size());
    }
    QList<PupilName> pupils(rows);
    for (qsizetype r = 0; r < rows; ++r)
        pupils[r] = parsePupilName(r < names.size() ? QStringView(names[r]) : QStringView());
    // Keeps the results of every field alive until the end, since the rules across fields and for
    // the previous term need them again, even if the cache is emptied meanwhile.
    QList<QList<std::shared_ptr<const Analysis>>> an(fields.size());
    for (qsizetype k = 0; k < fields.size(); ++k) {
        an[k].resize(rows);
        for (qsizetype r = 0; r < rows; ++r)
            an[k][r] = analysis(fields[k].remarks.value(r), fields[k]);
        checkField(int(k), fields[k], an[k], pupils, names, out);
    }
    if (fields.size() > 1)
        checkAcrossFields(fields, an, rows, out);
    if (!previous.isEmpty())
        checkPreviousTerm(fields, an, pupils, previous, out);

    // Order by row, field, severity from the gravest, then position of the first place. Equal
    // findings stay in the order the rules added them, so the same input lists them the same way.
    std::stable_sort(out.begin(), out.end(), [](const Finding &a, const Finding &b) {
        if (a.row() != b.row())
            return a.row() < b.row();
        if (a.field() != b.field())
            return a.field() < b.field();
        if (a.severity != b.severity)
            return int(a.severity) < int(b.severity);
        const qsizetype sa = a.places.isEmpty() ? 0 : a.places.first().start;
        const qsizetype sb = b.places.isEmpty() ? 0 : b.places.first().start;
        return sa < sb;
    });
    return out;
}

void RemarkChecker::checkField(int field, const CheckedField &fieldRemarks,
                               const QList<std::shared_ptr<const Analysis>> &an,
                               const QList<PupilName> &pupils, const QStringList &names,
                               QList<Finding> &out)
{
    // Findings of the fields before this one are already in the list; the loop at the end must
    // leave those alone.
    const qsizetype firstNew = out.size();
    const qsizetype rows = an.size();
    QStringList remarks = fieldRemarks.remarks;
    // Filled up with empty remarks to the common number of rows, so that the rules below can index
    // by row.
    remarks.resize(rows);
    QList<NameRow> &nameRows = nameRows_[field];
    if (nameRows.size() != rows)
        nameRows = QList<NameRow>(rows);

    for (qsizetype r = 0; r < rows; ++r) {
        const Analysis &a = *an[r];
        const QString remark = r < remarks.size() ? remarks[r] : QString();
        const bool hasName = !pupils[r].full.isEmpty();
        // A blank row without a name is simply unused. With or without a name, nothing further
        // applies to a blank remark.
        if (a.empty) {
            if (hasName)
                out.append({Rule::EmptyRemark,
                            Severity::Warning,
                            {{int(r), 0, 0}},
                            QString(),
                            messages::remarkcheck::emptyRemark()});
            continue;
        }
        if (!hasName)
            out.append({Rule::RemarkWithoutPupil,
                        Severity::Info,
                        {{int(r), 0, 0}},
                        QString(),
                        messages::remarkcheck::remarkWithoutPupil()});
        // Taken by value because the analysis is shared with other rows and later checks; the row
        // is written into the copy.
        for (Finding f : a.findings) {
            for (FindingPlace &p : f.places)
                p.row = int(r);
            out.append(std::move(f));
        }

        // Other pupils' names: read again only for a remark or a roster that changed.
        NameRow &cached = nameRows[r];
        // Only the text is compared here, as check() has already discarded the rows if the roster
        // changed. The kept findings lack a field number; their copies in out receive it at the
        // end.
        if (!cached.valid || cached.remark != remark) {
            cached.remark = remark;
            cached.valid = true;
            cached.found = nameFindings(int(r), remark, a, pupils, names);
        }
        out.append(cached.found);
    }

    // The same remark in several boxes.
    QHash<QString, QList<int>> wholeGroups;
    // A hash has no dependable order, so the keys are listed as they first appear, and the
    // findings come out in the order of the rows.
    QList<QString> wholeOrder;
    for (qsizetype r = 0; r < rows; ++r) {
        if (an[r]->empty || an[r]->wholeKey.isEmpty())
            continue;
        auto &g = wholeGroups[an[r]->wholeKey];
        if (g.isEmpty())
            wholeOrder.append(an[r]->wholeKey);
        g.append(int(r));
    }
    QHash<int, int> groupOf; // row -> index of its shared-remark group
    for (const QString &key : wholeOrder) {
        const QList<int> &g = wholeGroups[key];
        if (g.size() < 2)
            continue;
        Finding f{Rule::SharedRemark, Severity::Warning, {}, QString(), QString()};
        QStringList numbers;
        for (int r : g) {
            f.places.append({r, 0, remarks[r].size()});
            numbers.append(QString::number(r + 1));
            // The first row of the group serves as the group's identity: for equal remarks in rows
            // 2, 5 and 7 all three map to 2.
            groupOf.insert(r, g.first());
        }
        f.words = quoted(remarks[g.first()]);
        f.detail = messages::remarkcheck::sharedRemark(g.size(), numbers);
        out.append(f);
    }

    // Sentences shared by several pupils.
    struct Use {
        // One place for each pupil, the first; the set of rows answers quickly whether a pupil is
        // already counted.
        QList<FindingPlace> places;
        QSet<int> rows;
    };
    QHash<QString, Use> uses;
    QList<QString> order;
    for (qsizetype r = 0; r < rows; ++r) {
        for (const auto &sn : an[r]->sentences) {
            if (sn.key.size() < kMinSharedSentence)
                continue;
            Use &u = uses[sn.key];
            if (u.places.isEmpty())
                order.append(sn.key);
            // A pupil whose remark repeats the sentence counts once, so the number told is that of
            // pupils and not of occurrences.
            if (!u.rows.contains(int(r))) {
                u.rows.insert(int(r));
                u.places.append({int(r), sn.start, sn.length});
            }
        }
    }
    // The setting can raise the threshold but not take it below the minimum. It decides the
    // severity, not whether to report: with a threshold of 3, two pupils give Info and three a
    // warning.
    const int threshold = std::max(kSharedPupilsMin, settings_.sharedSentencePupils);
    for (const QString &key : order) {
        const Use &u = uses[key];
        const qsizetype n = u.rows.size();
        if (n < 2)
            continue;
        // Already told as one shared remark.
        const int g = groupOf.value(u.places.first().row, -1);
        // Skipped only if every pupil with the sentence is in that same group. With one more pupil
        // outside it, the sentence is reported with the numbers of all.
        if (g >= 0 && std::all_of(u.rows.begin(), u.rows.end(), [&](int r) {
                return groupOf.value(r, -1) == g;
            }))
            continue;
        QStringList numbers;
        for (const FindingPlace &p : u.places)
            numbers.append(QString::number(p.row + 1));
        const FindingPlace &p0 = u.places.first();
        out.append({Rule::SharedSentence, n >= threshold ? Severity::Warning : Severity::Info,
                    u.places, quoted(QStringView(remarks[p0.row]).sliced(p0.start, p0.length)),
                    messages::remarkcheck::sharedSentence(n, numbers)});
    }

    // A remark wholly in one style where the class writes the other: the odd ones out.
    int politeRemarks = 0, plainRemarks = 0;
    for (qsizetype r = 0; r < rows; ++r) {
        if (an[r]->empty)
            continue;
        // Remarks with style None, mixed ones among them, count on neither side.
        politeRemarks += an[r]->style == Style::Polite ? 1 : 0;
        plainRemarks += an[r]->style == Style::Plain ? 1 : 0;
    }
    const int majority = std::max(politeRemarks, plainRemarks);
    // A tie tells no usual style, and one remark is not yet a class: 3 polite and 1 plain report
    // the plain one, 1 and 1 report nothing.
    if (politeRemarks != plainRemarks && majority >= 2
        && std::min(politeRemarks, plainRemarks) > 0) {
        const Style odd = politeRemarks > plainRemarks ? Style::Plain : Style::Polite;
        const QString usual = odd == Style::Plain ? messages::remarkcheck::politeStyle()
                                                  : messages::remarkcheck::plainStyle();
        const QString own = odd == Style::Plain ? messages::remarkcheck::plainStyle()
                                                : messages::remarkcheck::politeStyle();
        for (qsizetype r = 0; r < rows; ++r) {
            const Analysis &a = *an[r];
            // A remark whose style equals odd has its first sentence set, so the range used below
            // is filled in.
            if (a.empty || a.style != odd)
                continue;
            out.append(
                {Rule::StyleMixed,
                 Severity::Warning,
                 {{int(r), a.firstSentenceStart, a.firstSentenceLength}},
                 quoted(
                     QStringView(remarks[r]).sliced(a.firstSentenceStart, a.firstSentenceLength)),
                 messages::remarkcheck::styleAgainstClass(own, majority, usual)});
        }
    }

    // The rules above leave the field open, and it is set here in one go for every place they
    // added, including the copies of cached findings.
    for (qsizetype i = firstNew; i < out.size(); ++i) {
        for (FindingPlace &p : out[i].places)
            p.field = field;
    }
}

void RemarkChecker::checkAcrossFields(const QList<CheckedField> &fields,
                                      const QList<QList<std::shared_ptr<const Analysis>>> &an,
                                      qsizetype rows, QList<Finding> &out) const
{
    auto fieldList = [&](const QList<int> &in) {
        QStringList n;
        for (int k : in)
            n.append(fields[k].name);
        return messages::remarkcheck::fieldList(n);
    };
    for (qsizetype r = 0; r < rows; ++r) {
        // A remark copied whole into another field is one finding, not one per sentence.
        QHash<QString, QList<int>> whole;
        QList<QString> wholeOrder;
        for (qsizetype k = 0; k < fields.size(); ++k) {
            const Analysis &a = *an[k][r];
            if (a.empty || a.wholeKey.size() < kMinSharedSentence)
                continue;
            QList<int> &g = whole[a.wholeKey];
            if (g.isEmpty())
                wholeOrder.append(a.wholeKey);
            g.append(int(k));
        }
        QHash<int, int> groupOf; // field -> first field of its group of equal remarks
        for (const QString &key : wholeOrder) {
            const QList<int> &g = whole[key];
            if (g.size() < 2)
                continue;
            Finding f{Rule::SameInFields, Severity::Warning, {}, QString(), QString()};
            for (int k : g) {
                // The field is given directly, unlike in checkField(), because the places of one
                // finding lie in different fields.
                f.places.append({int(r), 0, fields[k].remarks.value(r).size(), k});
                groupOf.insert(k, g.first());
            }
            f.words = quoted(fields[g.first()].remarks.value(r));
            f.detail = messages::remarkcheck::sameRemarkInFields(fieldList(g));
            out.append(f);
        }

        // The same sentence in two fields (the first place of it in each).
        QHash<QString, QList<FindingPlace>> uses;
        QList<QString> order;
        for (qsizetype k = 0; k < fields.size(); ++k) {
            for (const auto &sn : an[k][r]->sentences) {
                if (sn.key.size() < kMinSharedSentence)
                    continue;
                QList<FindingPlace> &u = uses[sn.key];
                if (u.isEmpty())
                    order.append(sn.key);
                // Fields are visited in rising order, so looking at the last place is enough to
                // tell whether this field is already listed.
                if (u.isEmpty() || u.last().field != int(k))
                    u.append({int(r), sn.start, sn.length, int(k)});
            }
        }
        for (const QString &key : order) {
            const QList<FindingPlace> &u = uses[key];
            if (u.size() < 2)
                continue;
            // Fields whose whole remarks are equal have been told above; the sentence is reported
            // again only if a field outside that group has it too.
            const int g = groupOf.value(u.first().field, -1);
            if (g >= 0 && std::all_of(u.begin(), u.end(), [&](const FindingPlace &p) {
                    return groupOf.value(p.field, -1) == g;
                }))
                continue;
            QList<int> in;
            for (const FindingPlace &p : u)
                in.append(p.field);
            const FindingPlace &p0 = u.first();
            // The remark can be indexed directly: a sentence was found in this row, so the field's
            // list reaches that far.
            out.append(
                {Rule::SameInFields, Severity::Warning, u,
                 quoted(QStringView(fields[p0.field].remarks[r]).sliced(p0.start, p0.length)),
                 messages::remarkcheck::sameSentenceInFields(fieldList(in))});
        }
    }
}

void RemarkChecker::checkPreviousTerm(const QList<CheckedField> &fields,
                                      const QList<QList<std::shared_ptr<const Analysis>>> &an,
                                      const QList<PupilName> &pupils,
                                      const PreviousTermSheet &previous, QList<Finding> &out)
{
    // The previous term's row of each pupil: by the name, or the same row where neither
    // roster has a name there. A name more than one pupil holds, now or then, tells no pupil
    // apart: only the same row with that name is the pupil.
    QHash<QString, QList<int>> previousRows;
    QList<QString> previousFull;
    for (qsizetype j = 0; j < previous.names.size(); ++j) {
        const PupilName n = parsePupilName(previous.names[j]);
        // Kept for every row, blank ones included, so that the index is the row of the previous
        // sheet.
        previousFull.append(n.full);
        if (!n.full.isEmpty())
            previousRows[n.full].append(int(j));
    }
    QHash<QString, int> holdersNow;
    for (const PupilName &p : pupils) {
        if (!p.full.isEmpty())
            ++holdersNow[p.full];
    }
    auto rowBefore = [&](qsizetype r) {
        const QString &full = pupils[r].full;
        // Two nameless rows are paired by position. A row beyond the end of the old roster also
        // counts as nameless; whether it has a remark is tested by the caller.
        if (full.isEmpty())
            return previousFull.value(r).isEmpty() ? int(r) : -1;
        const QList<int> then = previousRows.value(full);
        // A name held once then and once now finds its pupil even after the roster moved: row 7
        // now can be row 5 then. In any other case the same row must carry the name, or the answer
        // is -1.
        if (then.size() == 1 && holdersNow.value(full) == 1)
            return then.first();
        return then.contains(int(r)) ? int(r) : -1;
    };
    for (qsizetype k = 0; k < fields.size(); ++k) {
        // Fields are matched by name and not by position, so reordering them between terms does no
        // harm. A field the previous term did not have is left out.
        const auto same = std::find_if(
            previous.fields.begin(), previous.fields.end(),
            [&](const CheckedField &p) { return p.name.trimmed() == fields[k].name.trimmed(); });
        if (same == previous.fields.end())
            continue;
        for (qsizetype r = 0; r < an[k].size(); ++r) {
            const Analysis &a = *an[k][r];
            const int before = a.empty ? -1 : rowBefore(r);
            if (before < 0 || before >= same->remarks.size())
                continue;
            // Analysed with the present field's limits, though just its sentence keys are used.
            // Going through analysis() gives both terms the same folding and variants, and the
            // result stays cached for the next check.
            const std::shared_ptr<const Analysis> then = analysis(same->remarks[before], fields[k]);
            QSet<QString> keys;
            for (const auto &sn : then->sentences)
                keys.insert(sn.key);
            // A sentence that occurs twice in the present remark is reported at its first place
            // alone.
            QSet<QString> told;
            for (const auto &sn : a.sentences) {
                if (sn.key.size() < kMinSharedSentence || !keys.contains(sn.key)
                    || told.contains(sn.key))
                    continue;
                told.insert(sn.key);
                // The place is in this term's remark, the one that can still be changed; the
                // previous row is not named.
                out.append({Rule::PreviousTerm,
                            Severity::Info,
                            {{int(r), sn.start, sn.length, int(k)}},
                            quoted(QStringView(fields[k].remarks[r]).sliced(sn.start, sn.length)),
                            messages::remarkcheck::previousTermSentence()});
            }
        }
    }
}

} // namespace kotopal
