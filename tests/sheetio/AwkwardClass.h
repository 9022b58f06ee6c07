// A class whose remarks and names hold everything a CSV or a workbook can get wrong:
// line breaks, quotes, commas, a tab, spaces at both ends, ①, 髙 and (optionally) an emoji.
#pragma once

#include "classsheet/core/ClassDataSet.h"
#include "classsheet/core/ClassFields.h"

namespace kotopal::test {

inline SheetContent awkwardClass(bool withEmoji)
{
    using namespace Qt::StringLiterals;
    SheetContent s;
    for (int i = 0; i < 40; ++i)
        s.remarks.append(QString());
    s.remarks[0] =
        u"国語の音読に進んで取り組み、\r\n場面の様子を思い浮かべて読むことができました。"_s;
    s.remarks[1] = u"「\"ごんぎつね\"」の感想を、友達と\"意見\"を交わしながら深めました。"_s;
    s.remarks[2] = u"算数では、3,000 や 12,500 などの大きな数を、位をそろえて書けました。"_s;
    s.remarks[3] = u"①から⑩までの手順を整理して発表しました。\r\n\r\n三行目です。"_s;
    s.remarks[4] = u"髙橋さんと協力し、校外学習の計画を立てました。"_s;
    s.remarks[5] = withEmoji ? u"笑顔😀で挨拶ができました。"_s : u"笑顔で挨拶ができました。"_s;
    s.remarks[6] = u"  前後に空白のある所見  "_s;
    s.remarks[7] = u"タブ\tを含む所見"_s;
    s.remarks[39] = u"最後の児童、\"引用\",カンマ\r\n改行"_s;
    s.roster = u"青木　一郎\r\n\"井上\" 花子\r\n上田,健太\r\n\r\n髙橋　美咲\r\n"_s;
    return s;
}

// The awkward class as the first of three fields, with two later fields whose remarks and
// names are awkward too: a field's name with a comma, a remark in a later field only, a
// line break, quotes and a tab in a later field.
inline ClassContent threeFieldClass(bool withEmoji)
{
    using namespace Qt::StringLiterals;
    const SheetContent first = awkwardClass(withEmoji);
    ClassContent c;
    c.fields = {firstRemarkField(),
                RemarkField{u"特別の教科　道徳"_s, RemarkLimit{100, 0, 0}, QString()},
                RemarkField{u"外国語活動,英語"_s, RemarkLimit{20, 10, 2}, u"3・4年"_s}};
    c.roster = first.roster;
    c.remarks = {first.remarks, QStringList(40), QStringList(40)};
    c.remarks[1][0] = u"友達の考えを聞き、\r\n自分の生き方を見つめ直しました。"_s;
    c.remarks[1][2] = u"「\"正直\"」について、考えを,言葉にしました。"_s;
    c.remarks[1][39] = u"=思いやりの大切さに気付きました。"_s;
    c.remarks[2][0] = withEmoji ? u"英語で自己紹介😀"_s : u"英語で自己紹介"_s;
    c.remarks[2][1] = u"Hello\tと元気に挨拶しました。"_s;
    c.remarks[2][5] = u"名前のない行の外国語活動"_s;
    return c;
}

} // namespace kotopal::test
