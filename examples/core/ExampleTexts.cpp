// Fixed texts of screens ① and ②.
#include "examples/core/ExampleTexts.h"

using namespace Qt::StringLiterals;

namespace kotopal::exampletext {

// Supplies the fixed wording of the two example screens. Where the wording depends on the screen,
// Form2 gets its own text and any other ScreenId gets the alternative. A varying teaser takes two
// steps: teaserNumber turns a fraction into a number, and teaser turns that number into text.
QString initialHint(ScreenId screen)
{
    return screen == ScreenId::Form2
               ? u"　低中高学年を選択しましょう。次に探したい項目を選んで、クリックしてください。"_s
               : u"　教科や行動をクリックしてください。"_s;
}

QString groupChosenHint(ScreenId screen)
{
    return screen == ScreenId::Form2 ? u"項目選択！　項目を選んでください。"_s
                                     : u"観点選択！　観点を選んでください。"_s;
}

QString itemChosenHint()
{
    return u"　所見例文の中から、必要な文をドラッグしてください。ドラッグするだけで「選択所見文枠」にコピーされます。"_s;
}

QString composingHint()
{
    return u"この①、②、③の動作を繰り返しながら、1人ずつの所見を作り上げましょう。出来たら画面３に移動します。"_s;
}

QString teaser(int n)
{
    switch (n) {
    case 1: return u"画面③で日々所見を記録しよう！"_s;
    case 2: return u"クラス所見編集は画面③へ　→"_s;
    case 3: return u"画面③は児童の日々の記録にも。"_s;
    case 4: return u"全員所見作成は画面③へ　→"_s;
    case 5: return u"画面③活用で所見作成が速い！"_s;
    // A number outside 1 to 5 gives a null string, not a substitute teaser.
    default: return {};
    }
}

int teaserNumber(double fraction)
{
    // The cast truncates: 0.0 gives 1, 0.5 gives int(3.5) = 3 and 0.99 gives int(5.95) = 5.
    const int n = int(fraction * 5 + 1);
    // A fraction of exactly 1.0 would give 6; the bound keeps it at 5, which teaser knows.
    return qBound(1, n, 5);
}

QString gradeTeaser()
{
    return u"クラス所見編集は画面③へ　→"_s;
}

QString saveIncompleteWarning(ScreenId screen)
{
    return screen == ScreenId::Form2
               ? u"学年と項目の両方を選択するか 、または、\r\n\r\n所見の保存箱の 「所見01～10」を選択して下さい。"_s
               : u"教科・観点の両方を選択してから保存して下さい"_s;
}

QString saveIncompleteTitle(ScreenId screen)
{
    return screen == ScreenId::Form2 ? u"注意！　保存場所の確認"_s : u"注意"_s;
}

QString saveQuestion()
{
    return u"編集した例文を保存しますか？保存すると、\r\n\r\n次回以降も活用できます。　ＯＫ？"_s;
}

QString missingFileTitle()
{
    return u"データが見つかりません"_s;
}

QString saveBoxGuide()
{
    // Words run on from one entry to the next, so the order and the break points belong to the
    // text.
    static const QStringList lines{
        u"過去の所見"_s, u"の保存用で"_s, u"す。コピー"_s, u"してきた文"_s, u"を所見例文"_s,
        u"枠に貼り付"_s, u"けます。　"_s, u"その後「例"_s, u"文の保存」"_s, u"ボタンを必"_s,
        u"ずクリック"_s, u"します。　"_s, u"　　　　　"_s, u"文を消す"_s,   u"場合は"_s,
        u"、DELボタ"_s,  u"ンで消しま"_s, u"す。"_s};
    QString out;
    for (const QString &l : lines)
        out += l + u"\r\n"_s;
    return out;
}

} // namespace kotopal::exampletext
