// Category tables of screens ① and ②.
#include "examples/core/Categories.h"

#include "examples/core/ExampleFiles.h"

using namespace Qt::StringLiterals;

namespace kotopal {

// Holds the two category libraries and maps an example file number back to its place in one of
// them. The order of groups and items is itself data: exampleFileNumber derives the numbers from
// the two indexes, so inserting or moving an entry makes existing numbers refer to other
// categories. categoryOfFile searches with the same formula, which keeps both directions in
// agreement.
const ExampleLibrary &subjectLibrary()
{
    static const ExampleLibrary lib{
        u'x',
        {
            {u"国語"_s, 3, {u"聞く話す"_s, u"書く"_s, u"読む"_s, u"言語"_s}},
            {u"社会"_s, 4, {u"思・判"_s, u"技・表"_s, u"知・理"_s}},
            {u"算数"_s, 5, {u"数学的"_s, u"表・処"_s, u"知・理"_s}},
            {u"理科"_s, 6, {u"思・判"_s, u"技・表"_s, u"知・理"_s}},
            {u"生活科"_s, 9, {u"思・表"_s, u"気づき"_s}},
            {u"音楽"_s, 7, {u"音楽的"_s, u"技能"_s, u"鑑賞"_s}},
            {u"図工"_s, 8, {u"発想構想"_s, u"技能"_s, u"鑑賞"_s}},
            {u"家庭科"_s, 10, {u"創意工夫"_s, u"技能"_s, u"知・理"_s}},
            {u"体育"_s, 11, {u"思・判"_s, u"技能"_s, u"知・理"_s}},
            {u"行動"_s,
             12,
             {u"基本の生活"_s, u"健康"_s, u"自主自立"_s, u"責任感"_s, u"創意工夫"_s, u"思いやり"_s,
              u"尊重愛護"_s, u"勤労奉仕"_s, u"公正公平"_s, u"公共心"_s}},
        }};
    return lib;
}

const ExampleLibrary &gradeLibrary()
{
    static const ExampleLibrary lib{
        u'z',
        {
            {u"低学年"_s,
             3,
             {u"国算"_s, u"生活科"_s, u"音図体"_s, u"関心意欲"_s, u"行動性格"_s, u"生活習慣"_s,
              u"学活行事"_s, u"トータル"_s, u"1年1学期"_s}},
            {u"中学年"_s,
             4,
             {u"国社"_s, u"算理"_s, u"音図体"_s, u"総合的学習"_s, u"行動性格"_s, u"トータル"_s}},
            {u"高学年"_s,
             5,
             {u"国社"_s, u"算理"_s, u"音図家体"_s, u"総合的学習"_s, u"行動性格"_s, u"特活"_s,
              u"5年トータル"_s, u"6年トータル"_s}},
            {u"所見の保存箱"_s,
             6,
             {u"所見01"_s, u"所見02"_s, u"所見03"_s, u"所見04"_s, u"所見05"_s, u"所見06"_s,
              u"所見07"_s, u"所見08"_s, u"所見09"_s, u"所見10"_s}},
        }};
    return lib;
}

CategoryRef categoryOfFile(const ExampleLibrary &library, int number)
{
    // Number 23 is found at group 1, item 2: 10 x 2 + 3. Ten items is the most a group can hold
    // before another group unless numbers are to collide: an eleventh item in group 0 would be 21,
    // the first of group 1.
    for (int g = 0; g < library.groups.size(); ++g) {
        for (int i = 0; i < library.groups[g].items.size(); ++i) {
            if (exampleFileNumber(g, i) == number)
                return {g, i};
        }
    }
    return {};
}

} // namespace kotopal
