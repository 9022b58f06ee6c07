// A class of fourteen pupils with one planted blunder per rule of the remark check: which
// pupil it is in and the words a double-click must select.
#pragma once

#include "remarkcheck/core/RemarkChecker.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kotopal::test {

struct PlantedBlunder {
    Rule rule;
    Severity severity;
    int row;       // the first pupil it is found in
    QString words; // what a double-click selects in that pupil's remark
};

struct FixtureClass {
    QStringList names;   // 40 roster lines
    QStringList remarks; // 40 remarks, "\n" line breaks
    QList<PlantedBlunder> blunders;
};

inline FixtureClass fixtureClass()
{
    using namespace Qt::StringLiterals;
    FixtureClass c;
    c.names = QStringList(40);
    c.remarks = QStringList(40);
    const QStringList names = {u"山田 太郎"_s, u"佐藤 花子"_s,   u"鈴木 一郎"_s, u"高橋 美咲"_s,
                               u"田中 翔"_s,   u"伊藤 さくら"_s, u"渡辺 健"_s,   u"中村 陽菜"_s,
                               u"小林 大輝"_s, u"加藤 結衣"_s,   u"吉田 蓮"_s,   u"山口 葵"_s,
                               u"松本 湊"_s,   QString(),        u"井上 颯"_s};
    for (qsizetype i = 0; i < names.size(); ++i)
        c.names[i] = names[i];

    const QString longRemark =
        u"体育のマット運動では、前転や後転の手順を友達と確かめ合いながら、繰り返し練習に取り組みました。"
        u"鉄棒では逆上がりに何度も挑戦し、できるようになった喜びを学級のみんなに伝えていました。"
        u"水泳では、けのびの姿勢を意識して泳ぐ距離を少しずつ伸ばし、二十五メートルを泳ぎ切ることができました。"
        u"なわとびでは、二重跳びの回数を記録カードに書き込み、目標に向かって毎日続けています。"
        u"運動会のリレーでは、バトンの受け渡しを何度も練習し、チームの仲間と声をかけ合って走り抜きました。"_s;
    const QString shared = u"図工では色の組み合わせを工夫し、思いの伝わる作品に仕上げました。"_s;
    const QString common = u"どの教科にも意欲的に取り組みました。"_s;

    c.remarks[0] = u"休み時間には花子さんと協力して、学級の掲示物を丁寧に仕上げました。"_s;
    c.remarks[1] = u"〇〇の学習では、調べたことを分かりやすくまとめて発表しました。"_s;
    c.remarks[2] = longRemark;
    c.remarks[3] = u"学習発表会では①の場面を担当し、\n堂々と演じました。"_s;
    c.remarks[4] = u"(26/12/22)毎朝の挨拶を元気よく続け、学級を明るくしてくれました。"_s;
    c.remarks[5] = shared;
    c.remarks[6] = shared;
    c.remarks[7] = common + u"特に理科の実験では、結果を丁寧に記録しました。"_s;
    c.remarks[8] = u"学級会では進んで意見を述べました。"_s + common;
    c.remarks[9] = common + u"係の仕事にも責任をもって取り組む姿が見られました。"_s;
    c.remarks[10] =
        u"音楽では、リコーダーの練習に毎日取り組みました。合奏では友達と音を合わせることができた。"_s;
    c.remarks[11] =
        u"計算問題を正確に解くことができました。漢字を丁寧に書くことができました。音読を工夫することができました。"_s;
    c.remarks[12] = QString();
    c.remarks[13] = u"係活動では、黒板をきれいにする仕事を最後まで続けました。"_s;
    c.remarks[14] = u"忘れ物が多いので、前日に準備をするよう声をかけてきました。"_s;

    const qsizetype over = 200; // the default limit: the rest of the remark is over it
    c.blunders = {
        {Rule::OtherPupilName, Severity::Error, 0, u"花子さん"_s},
        {Rule::Placeholder, Severity::Error, 1, u"〇〇"_s},
        {Rule::OverLimit, Severity::Error, 2, longRemark.mid(over)},
        {Rule::ForeignCharacter, Severity::Warning, 3, u"①"_s},
        {Rule::DateStamp, Severity::Warning, 4, u"(26/12/22)"_s},
        {Rule::SharedRemark, Severity::Warning, 5, shared},
        {Rule::SharedSentence, Severity::Warning, 7, common},
        {Rule::StyleMixed, Severity::Warning, 10, u"合奏では友達と音を合わせることができた。"_s},
        {Rule::EndingRepeated, Severity::Info, 11, c.remarks[11]},
        {Rule::EmptyRemark, Severity::Warning, 12, QString()},
        {Rule::RemarkWithoutPupil, Severity::Info, 13, QString()},
        {Rule::Wording, Severity::Info, 14, u"忘れ物が多い"_s},
    };
    return c;
}

} // namespace kotopal::test
