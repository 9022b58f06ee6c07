// The judged queries of the library search (judged-queries.tsv beside this file): for each
// query a teacher would type, the ways of writing what the teacher looks for; a delivered
// remark that holds one of them (width and kana aside) is one the search must find, and the
// remark the team judges best for the query, which must be among the first five by relevance.
// Recall, precision and where the best stands, over the delivered library, for the tests and
// bench_search.
#pragma once

#include "platform/core/TextFolding.h"
#include "search/core/LibraryReader.h"
#include "search/core/SearchIndex.h"

#include <QFile>
#include <QSet>
#include <QString>
#include <QStringList>

namespace kotopal::test {

struct JudgedQuery {
    QString query;
    QList<QStringList> groups; // a remark holds one form of every group
    QString best;              // the remark judged best, as the library writes it
};

inline QList<JudgedQuery> readJudgedQueries(const QString &path)
{
    QList<JudgedQuery> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList columns = line.split(u'\t');
        if (columns.size() < 2)
            continue;
        JudgedQuery q;
        q.query = columns[0].trimmed();
        for (const QString &g : columns[1].split(u'|'))
            q.groups.append(g.trimmed().split(u'、', Qt::SkipEmptyParts));
        q.best = columns.value(2).trimmed();
        out.append(q);
    }
    return out;
}

struct JudgedScore {
    QString query;
    QString searched; // the query, or the suggestion searched for a query that found nothing
    int relevant = 0, found = 0, foundRelevant = 0;
    int bestRank = 0; // where the best remark stands among the results, 1 first; 0: not found
    double recall() const { return relevant ? double(foundRelevant) / relevant : 1.0; }
    double precision() const { return found ? double(foundRelevant) / found : 1.0; }
};

// Scores every query over the delivered remarks of `index` (categories and extra ones).
inline QList<JudgedScore> scoreJudgedQueries(const SearchIndex &index,
                                             const QList<JudgedQuery> &queries)
{
    FoldOptions o;
    o.caseFold = true;
    o.kana = true;
    TextFolder &folder = TextFolder::forThisThread();
    QList<int> delivered;
    QStringList folded;
    for (int e = 0; e < index.entries().size(); ++e) {
        const SourceKind k = index.sourceOf(e).kind;
        if (k == SourceKind::Category || k == SourceKind::Extra) {
            delivered.append(e);
            folded.append(folder.fold(index.entries()[e].text, o));
        }
    }
    SearchScope scope;
    scope.kind = SearchScope::Delivered;
    SearchRanking byRelevance;
    byRelevance.byRelevance = true;
    QList<JudgedScore> out;
    for (const JudgedQuery &j : queries) {
        JudgedScore s;
        s.query = s.searched = j.query;
        QSet<int> relevant;
        for (qsizetype i = 0; i < delivered.size(); ++i) {
            bool all = true;
            for (const QStringList &g : j.groups) {
                bool any = false;
                for (const QString &form : g)
                    any = any || folded[i].contains(folder.fold(form, o));
                all = all && any;
            }
            if (all)
                relevant.insert(delivered[i]);
        }
        QList<int> hits = index.search(parseQuery(j.query), scope, byRelevance);
        if (hits.isEmpty()) {
            const QStringList offered = index.suggestions(parseQuery(j.query));
            if (!offered.isEmpty()) {
                s.searched = offered.first();
                hits = index.search(parseQuery(s.searched), scope, byRelevance);
            }
        }
        s.relevant = int(relevant.size());
        s.found = int(hits.size());
        for (int h : hits)
            s.foundRelevant += relevant.contains(h) ? 1 : 0;
        for (qsizetype i = 0; i < hits.size() && !s.bestRank; ++i) {
            if (index.entries()[hits[i]].text == j.best)
                s.bestRank = int(i) + 1;
        }
        out.append(s);
    }
    return out;
}

// The queries whose best remark is not among the first `first` results, with where it stands.
inline QStringList bestNotFirst(const QList<JudgedScore> &scores, int first = 5)
{
    using namespace Qt::StringLiterals;
    QStringList out;
    for (const JudgedScore &s : scores) {
        if (s.bestRank == 0 || s.bestRank > first)
            out.append(s.query + u": "_s
                       + (s.bestRank ? QString::number(s.bestRank) + u"th"_s : u"not found"_s));
    }
    return out;
}

// Over all queries: found relevant / relevant, and found relevant / found.
inline std::pair<double, double> overallScore(const QList<JudgedScore> &scores)
{
    qint64 relevant = 0, found = 0, both = 0;
    for (const JudgedScore &s : scores) {
        relevant += s.relevant;
        found += s.found;
        both += s.foundRelevant;
    }
    return {relevant ? double(both) / relevant : 1.0, found ? double(both) / found : 1.0};
}

} // namespace kotopal::test
