// Balloon tip texts.
#include "examples/core/BalloonTexts.h"

using namespace Qt::StringLiterals;

namespace kotopal {

// Supplies the balloon tips from a fixed table keyed by screen and control name. The lookup
// overload scans that table and hands the matching row to the formatter, which frames the row's
// lines between two hyphen rules. The table is a local static, built on first use and shared by
// reference.
const QList<BalloonTipRow> &balloonTipTable()
{
    static const QList<BalloonTipRow> table{
        {ScreenId::Form1, u"Text1"_s, 41, {u"☆☆ 必要な文を探したら、ドラッグして下さい ☆☆"_s}},
        {ScreenId::Form1,
         u"Text3"_s,
         33,
         {u"☆☆ 文は編集可能です。付け足しも可能☆☆"_s,
          u"◆◆ その後は、画面３に移動しましょう。◆◆"_s}},
        {ScreenId::Form1, u"Text4"_s, 39, {u"　☆☆ 所見ストックの内容を保存しましょう。☆☆"_s}},
        {ScreenId::Form2, u"Text1"_s, 30, {u"　☆☆必要な文をドラッグしましょう☆☆"_s}},
        {ScreenId::Form2,
         u"Text3"_s,
         35,
         {u"　☆☆　　文章が決まったら、　☆☆　"_s, u"  ◆◆    画面３に移動しよう。　◆◆"_s}},
    };
    return table;
}

QString balloonTipText(const BalloonTipRow &row)
{
    const QString rule(row.hyphens, u'-');
    QString out = rule + u"\r\n"_s;
    for (const QString &line : row.lines)
        out += line + u"\r\n"_s;
    return out + rule;
}

QString balloonTipText(ScreenId screen, const QString &control)
{
    // The scan stops at the first match, so a second row for the same screen and control would
    // never be shown.
    for (const BalloonTipRow &row : balloonTipTable()) {
        if (row.screen == screen && row.control == control)
            return balloonTipText(row);
    }
    return {};
}

} // namespace kotopal
