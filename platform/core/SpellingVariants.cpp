// The spelling variant table and its file.
#include "platform/core/SpellingVariants.h"

#include "platform/core/BoundedRead.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

// A teacher's table is some kilobytes; anything this large is not the table.
constexpr qint64 kMaxVariantBytes = 1 << 20;

bool isKana(char16_t u)
{
    return (u >= 0x3041 && u <= 0x3096) || (u >= 0x30A1 && u <= 0x30FA) || u == 0x30FC;
}

bool isDash(char16_t u)
{
    return u == u'-' || (u >= 0x2010 && u <= 0x2015) || u == 0x2212 || u == 0xFF0D;
}

// Unit k of the result stands for input [from[k], to[k]).
struct Mapped {
    QString text;
    QList<qsizetype> from;
    QList<qsizetype> to;
    void add(QChar c, qsizetype f, qsizetype t)
    {
        text.append(c);
        from.append(f);
        to.append(t);
    }
};

Mapped writeOut(QStringView s)
{
    Mapped m;
    m.text.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        const QChar before = m.text.isEmpty() ? QChar() : m.text.back();
        const char16_t b = before.unicode();
        if (u == u'々' && before.script() == QChar::Script_Han) {
            m.add(before, i, i + 1);
        } else if ((u == u'ゝ' || u == u'ヽ') && isKana(b) && b != 0x30FC) {
            m.add(before, i, i + 1);
        } else if ((u == u'ゞ' || u == u'ヾ') && isKana(b) && b != 0x30FC) {
            const QString voiced =
                QString(QString(before) + QChar(0x3099)).normalized(QString::NormalizationForm_C);
            m.add(voiced.size() == 1 ? voiced.front() : before, i, i + 1);
        } else if (isDash(u) && isKana(b)) {
            m.add(QChar(0x30FC), i, i + 1);
        } else {
            m.add(s[i], i, i + 1);
        }
    }
    return m;
}

} // namespace

QString variantsFilePath(const QString &appFolder)
{
    return QDir(appFolder).filePath(QString::fromUtf16(kVariantsFileName));
}

QList<QStringList> parseVariantText(const QString &text)
{
    QList<QStringList> entries;
    static const QRegularExpression lineBreak(u"\r\n|\r|\n"_s);
    for (const QString &raw : text.split(lineBreak)) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        QStringList forms;
        for (const QString &f : raw.split(u'\t')) {
            const QString form = f.trimmed();
            if (!form.isEmpty() && !forms.contains(form))
                forms.append(form);
        }
        if (forms.size() >= 2)
            entries.append(forms);
    }
    return entries;
}

VariantEntries readVariantEntries(const QString &path)
{
    VariantEntries out;
    const QString name = QFileInfo(path).fileName();
    const Result<QByteArray> bytes = readRegularFile(path, kMaxVariantBytes);
    if (!bytes) {
        out.problem = u"表記ゆれの一覧（%1）を読めません。%2"_s.arg(name, bytes.message());
        return out;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(*bytes);
    if (utf8.hasError()) {
        out.problem = u"表記ゆれの一覧（%1）が UTF-8 ではないため読めません。"_s.arg(name);
        return out;
    }
    out.entries = parseVariantText(text);
    return out;
}

QString writeOutMarks(QStringView text)
{
    return writeOut(text).text;
}

SpellingVariants::SpellingVariants(const QList<QStringList> &entries, const Fold &fold)
{
    QHash<QString, qsizetype> taken; // a form in two entries belongs to the first
    for (const QStringList &forms : entries) {
        const qsizetype entry = firstForms_.size();
        bool any = false;
        for (const QString &written : forms) {
            const QString f = writeOutMarks(fold(written));
            if (f.isEmpty() || taken.contains(f))
                continue;
            if (firstForms_.size() == entry)
                firstForms_.append(f);
            taken.insert(f, entry);
            byFirst_[f.front()].append({f, entry});
            any = true;
        }
        if (any)
            ++entries_;
    }
    for (QList<Form> &list : byFirst_) {
        std::stable_sort(list.begin(), list.end(), [](const Form &a, const Form &b) {
            return a.form.size() > b.form.size();
        });
    }
}

QString SpellingVariants::apply(QStringView folded) const
{
    const QString s = writeOutMarks(folded);
    if (byFirst_.isEmpty())
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size();) {
        const auto it = byFirst_.constFind(s[i]);
        const Form *hit = nullptr;
        if (it != byFirst_.constEnd()) {
            const QStringView rest = QStringView(s).sliced(i);
            for (const Form &f : *it) {
                if (rest.startsWith(f.form)) {
                    hit = &f;
                    break;
                }
            }
        }
        if (hit) {
            out.append(firstForms_[hit->entry]);
            i += hit->form.size();
        } else {
            out.append(s[i]);
            ++i;
        }
    }
    return out;
}

FoldedText SpellingVariants::apply(const FoldedText &folded) const
{
    const Mapped m = writeOut(folded.text());
    FoldedText out;
    out.setOriginalSize(folded.originalSize());
    // Input units [a, b) of `m` stand for original [start of from[a], end of to[b - 1] - 1).
    auto original = [&](qsizetype a, qsizetype b, qsizetype &os, qsizetype &oe) {
        os = folded.originalStart(m.from[a]);
        oe = folded.originalEnd(m.from[b - 1], m.to[b - 1] - m.from[b - 1]);
    };
    const QString &s = m.text;
    for (qsizetype i = 0; i < s.size();) {
        const Form *hit = nullptr;
        if (const auto it = byFirst_.constFind(s[i]); it != byFirst_.constEnd()) {
            const QStringView rest = QStringView(s).sliced(i);
            for (const Form &f : *it) {
                if (rest.startsWith(f.form)) {
                    hit = &f;
                    break;
                }
            }
        }
        const qsizetype len = hit ? hit->form.size() : 1;
        qsizetype os = 0, oe = 0;
        original(i, i + len, os, oe);
        out.append(hit ? QStringView(firstForms_[hit->entry]) : QStringView(s).sliced(i, 1), os,
                   oe);
        i += len;
    }
    return out;
}

} // namespace kotopal
