// The readings of the delivered library, for shipping beside it (data/readings.txt): every
// remark of the categories and the extra categories read by MeCab, one line each, in library
// order. Run after the library is built:
//   make_readings <folder with Data/> <readings file>
#include "platform/core/TextFile.h"
#include "search/core/LibraryReader.h"
#include "search/core/Readings.h"

#include <QCoreApplication>
#include <QSet>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace kotopal;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: make_readings <folder with Data/> <readings file>\n");
        return 2;
    }
    MecabReader reader;
    if (!reader.isUsable()) {
        std::fprintf(stderr, "make_readings: %s\n", qPrintable(reader.problem()));
        return 1;
    }
    const LibraryContent library = readLibrary(args[1]);
    QString out = u"# 付属の文例の読み（MeCab で読んだもの）。文例<TAB>語ごとの読み。"
                  u"scripts/make_data.py の後で作り直します。\n"_s;
    QSet<QString> done;
    for (const SourceDocument &d : library.documents) {
        if (d.source.kind != SourceKind::Category && d.source.kind != SourceKind::Extra)
            continue;
        for (const QString &remark : d.remarks) {
            if (done.contains(remark) || remark.contains(u'\t') || remark.contains(u'\n'))
                continue;
            done.insert(remark);
            const TextReading r = reader.read(remark);
            if (!r.isEmpty())
                out += remark + u'\t' + formatReading(remark, r) + u'\n';
        }
    }
    const Result<> written = writeFileAtomically(args[2], out.toUtf8());
    if (!written) {
        std::fprintf(stderr, "make_readings: %s\n", qPrintable(written.message()));
        return 1;
    }
    std::printf("%lld remarks read into %s\n", qlonglong(done.size()), qPrintable(args[2]));
    return 0;
}
