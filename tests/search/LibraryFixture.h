// A small library on a temporary application folder, the same for the search's logic tests
// and its window tests: a few remarks per kind of source, written as the program writes them.
#pragma once

#include "examples/core/Categories.h"
#include "examples/core/ExampleFiles.h"
#include "tests/support/core/TempAppFolder.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace kotopal::test {

inline QByteArray fileLines(const QStringList &lines)
{
    QString text;
    for (const QString &l : lines)
        text += l + QStringLiteral("\r\n");
    return sjis(text);
}

// Every delivered category exists (most of them empty) except x12, which is missing, and
// x14, where a folder stands in the file's place. The save boxes hold only 所見03.
inline void writeLibraryFixture(const TempAppFolder &folder)
{
    using namespace Qt::StringLiterals;
    for (const ExampleLibrary *lib : {&subjectLibrary(), &gradeLibrary()}) {
        for (int g = 0; g < lib->groups.size(); ++g) {
            if (lib->letter == u'z' && g == 3)
                continue;
            for (int i = 0; i < lib->groups[g].items.size(); ++i) {
                const QString name =
                    u"Data/"_s + lib->letter + QString::number(exampleFileNumber(g, i)) + u".dat"_s;
                folder.write(name, QByteArray());
            }
        }
    }
    QFile::remove(folder.file(u"Data/x12.dat"_s));
    QFile::remove(folder.file(u"Data/x14.dat"_s));
    QDir().mkpath(folder.file(u"Data/x14.dat"_s));

    folder.write(
        u"Data/x13.dat"_s,
        fileLines({u"【低学年】"_s, u"音読を丁寧に練習しました。"_s,
                   u"おんどくカードを毎日つけました。"_s, QString(), u"【中学年】"_s,
                   u"オンドク発表会で堂々と読みました。"_s, u"ｵﾝﾄﾞｸの宿題を欠かさず続けました。"_s,
                   u"ＡＢＣの歌を元気に歌いました。"_s}));
    folder.write(u"Data/z25.dat"_s, fileLines({u"係活動に責任をもって取り組みました。"_s,
                                               u"友達に優しく声をかけることができます。"_s}));
    folder.write(u"Data/z43.dat"_s, fileLines({u"係活動で新聞を作り、クラスに発信しました。"_s}));
    folder.write(u"Data/extra/外国語.dat"_s,
                 fileLines({u"【高学年】"_s, u"英語で自己紹介をすることができました。"_s,
                            u"Ａｌｐｈａｂｅｔを正しく書けるようになりました。"_s}));
    // What an update leaves beside a teacher's own edition: not a category of its own.
    folder.write(u"Data/extra/外国語.new.dat"_s, fileLines({u"英語の歌を歌いました。"_s}));

    // The readings shipped with the delivered library: where MeCab is missing (the Windows
    // build), the teacher's texts are read by their words.
    QFile shipped(QStringLiteral(KOTOPAL_SOURCE_DIR "/data/readings.txt"));
    if (shipped.open(QIODevice::ReadOnly))
        folder.write(u"readings.txt"_s, shipped.readAll());

    // Class set 1組: pupil 3 has a remark of two lines; 2組 lacks its last pupil file.
    folder.write(u"1組.dta"_s, sjis(u"1組\r\n"_s));
    folder.write(u"2組.dta"_s, sjis(u"2組\r\n"_s));
    for (int row = 0; row < 40; ++row) {
        const QString remark =
            row == 2 ? u"係活動で黒板をきれいにしました。\r\n音読も上手です。"_s : QString();
        folder.write(u"syoken/1組"_s + QString::number(row) + u".txt"_s, sjis(remark + u"\r\n"_s));
        if (row < 39) {
            const QString other = row == 0 ? u"ALPHABETの歌を覚えました。"_s : QString();
            folder.write(u"syoken/2組"_s + QString::number(row) + u".txt"_s,
                         sjis(other + u"\r\n"_s));
        }
    }
}

} // namespace kotopal::test
