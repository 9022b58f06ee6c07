// What the remark check says.
#include "remarkcheck/core/Messages.h"

#include "remarkcheck/core/CheckSettings.h"
#include "remarkcheck/core/RemarkChecker.h"

using namespace Qt::StringLiterals;

namespace kotopal::messages::remarkcheck {

// Check window -----------------------------------------------------------------------------

QString windowTitle()
{
    // The check window uses this text both as its title and as its spoken name, so it carries no
    // mnemonic mark.
    return u"所見チェック"_s;
}

QString summaryName()
{
    return u"件数"_s;
}

QString filterLabel()
{
    // The letter after & is the key that reaches the control with Alt. The labels here use V, C,
    // U, L, W, R, H, B, J, N and P, each once, so a new label needs another letter.
    return u"表示する種類(&V)："_s;
}

QString filterName()
{
    // The same wording as the label without its mnemonic and colon. A change to one of the two
    // texts belongs in the other as well.
    return u"表示する種類"_s;
}

QString filterAll()
{
    return u"すべて"_s;
}

QString filterErrorsAndWarnings()
{
    return u"エラーと注意"_s;
}

QString copyCaption()
{
    return u"結果をコピー(&C)"_s;
}

QString copyName()
{
    return u"結果をコピー"_s;
}

QString listName()
{
    return u"チェック結果"_s;
}

QStringList listColumns()
{
    // findingsText() writes its cells in this same order, and leaves out 記入欄 when it gets no field
    // names. Moving a column here means moving the cell there.
    return {u"区分"_s, u"番号"_s, u"氏名"_s, u"記入欄"_s, u"種類"_s, u"内容"_s};
}

QString listTooltip()
{
    return u"ダブルクリックか Enter で、その児童の所見を画面③で選びます"_s;
}

QString settingsCaption()
{
    return u"設定"_s;
}

QString maxLengthName()
{
    return u"上限文字数"_s;
}

QString maxLengthLabel()
{
    return u"上限文字数(&U)"_s;
}

QString maxLengthTooltip()
{
    return u"総合所見の上限です。ほかの記入欄の上限は「記入欄の設定」で記入欄ごとに決めます"_s;
}

QString minLengthName()
{
    return u"下限文字数"_s;
}

QString minLengthLabel()
{
    return u"下限文字数(&L)"_s;
}

QString boxColumnsName()
{
    return u"1行の文字数"_s;
}

QString boxColumnsLabel()
{
    return u"1行の文字数(&W)"_s;
}

QString boxRowsName()
{
    return u"行数"_s;
}

QString boxRowsLabel()
{
    return u"行数(&R)"_s;
}

QString halfWidthName()
{
    return u"半角の数え方"_s;
}

QString halfWidthLabel()
{
    return u"半角の数え方(&H)"_s;
}

QString lineBreakName()
{
    return u"改行の数え方"_s;
}

QString lineBreakLabel()
{
    return u"改行の数え方(&B)"_s;
}

QString lineBreakTooltip()
{
    return u"所見の中の改行を何文字と数えるか（チェック、画面③の文字数、書き出しの文字数に共通）"_s;
}

QString charactersName()
{
    return u"使える文字"_s;
}

QString charactersLabel()
{
    return u"使える文字(&J)"_s;
}

QString sharedPupilsName()
{
    return u"共通文の人数"_s;
}

QString sharedPupilsLabel()
{
    return u"共通文の人数(&N)"_s;
}

QString previousTermName()
{
    return u"前の学期"_s;
}

QString previousTermLabel()
{
    return u"前の学期(&P)"_s;
}

QString previousTermTooltip()
{
    return u"前の学期の所見を保存したデータを選ぶと、同じ文を前の学期にも書いていないか調べます"_s;
}

QString charactersUnit()
{
    return u"文字"_s;
}

QString linesUnit()
{
    return u"行"_s;
}

QString pupilsFromUnit()
{
    return u"人から"_s;
}

QString noLimit()
{
    return u"なし"_s;
}

QString noPreviousTerm()
{
    return u"なし"_s;
}

QString halfWidthAsHalf()
{
    return u"0.5文字"_s;
}

QString halfWidthAsOne()
{
    return u"1文字"_s;
}

QString lineBreakCount(int characters)
{
    // The figure goes straight into the choice, so 0 reads "0文字" and 2 reads "2文字".
    return u"%1文字"_s.arg(characters);
}

QString noteName()
{
    return u"お知らせ"_s;
}

QString copyFailed()
{
    return u"クリップボードにコピーできませんでした（ほかのソフトが使用中です）。もう一度お試しください。"_s;
}

// The check ----------------------------------------------------------------------------------

QString previousTermMissing(const QString &set)
{
    return u"前の学期に選んだ「%1」が見つかりません。設定の「前の学期」で選び直してください"_s.arg(
        set);
}

QString previousTermProtected(const QString &set)
{
    // The adjacent literals become one string before _s and arg() apply, so %1 in the first half
    // is filled although arg() follows the second.
    return u"前の学期の「%1」はパスワードで保護されているため、同じ文があるかは調べません。"
           u"「作成データの読み込み」で一度開くと調べます"_s.arg(set);
}

QString previousTermUnreadable(const QString &set, const QString &reason)
{
    // Both texts go in with one arg() call, which fills the markers in a single pass. A set whose
    // name happens to contain "%2" therefore keeps it, where two chained calls would put the
    // reason into the name.
    return u"前の学期の「%1」を読み込めませんでした（%2）"_s.arg(set, reason);
}

QString settingsNotSaved()
{
    return u"設定を保存できませんでした。この設定は次に起動したときには元に戻ります。"_s;
}

QString paneLineMark(int pupils)
{
    return u"%1人"_s.arg(pupils);
}

QString usageText(int pupils)
{
    return u"%1人に使用中"_s.arg(pupils);
}

// Captions -----------------------------------------------------------------------------------

QString severityCaption(Severity s)
{
    // There is no default label, so a compiler that checks switches over enums can point out a
    // severity added without a caption.
    switch (s) {
    case Severity::Error: return u"エラー"_s;
    case Severity::Warning: return u"注意"_s;
    case Severity::Info: return u"参考"_s;
    }
    // Reached for a value that matches no case; the caption is then empty.
    return QString();
}

QString ruleCaption(Rule r)
{
    // A new rule needs its caption here, or its cell in findingsText() stays empty. As in
    // severityCaption(), the missing default lets the compiler notice.
    switch (r) {
    case Rule::OtherPupilName: return u"他の児童の名前"_s;
    case Rule::Placeholder: return u"〇〇の残り"_s;
    case Rule::OverLimit: return u"文字数の超過"_s;
    case Rule::BoxOverflow: return u"枠からのはみ出し"_s;
    case Rule::UnderLimit: return u"文字数の不足"_s;
    case Rule::ForeignCharacter: return u"使えない文字"_s;
    case Rule::DateStamp: return u"日付の残り"_s;
    case Rule::SharedRemark: return u"同じ所見"_s;
    case Rule::SharedSentence: return u"共通の文"_s;
    case Rule::StyleMixed: return u"文体の混在"_s;
    case Rule::EndingRepeated: return u"文末の繰り返し"_s;
    case Rule::EmptyRemark: return u"所見が空"_s;
    case Rule::RemarkWithoutPupil: return u"名簿にない所見"_s;
    case Rule::Wording: return u"言い換えの候補"_s;
    case Rule::WordingList: return u"語句の一覧"_s;
    case Rule::TabCharacter: return u"タブ文字"_s;
    case Rule::DoubleSpace: return u"空白の重なり"_s;
    case Rule::SameInFields: return u"記入欄をまたぐ同じ文"_s;
    case Rule::PreviousTerm: return u"前の学期と同じ文"_s;
    }
    return QString();
}

QString characterTargetCaption(CharacterTarget target)
{
    // These captions also stand inside a sentence: the checker hands one to foreignCharacter(),
    // which puts it in 「」 before にない文字です.
    switch (target) {
    case CharacterTarget::JisLevels12: return u"JIS第1・第2水準のみ"_s;
    case CharacterTarget::Cp932: return u"Shift-JIS (CP932)"_s;
    case CharacterTarget::Unrestricted: return u"制限なし"_s;
    }
    return QString();
}

// Findings -----------------------------------------------------------------------------------

QString summary(int errors, int warnings, int infos)
{
    // Each arg() fills the lowest marker left, so the calls must stay in the order errors,
    // warnings, infos: 2, 0 and 5 give "エラー 2件・注意 0件・参考 5件".
    return u"エラー %1件・注意 %2件・参考 %3件"_s.arg(errors).arg(warnings).arg(infos);
}

QString content(const QString &words, const QString &detail)
{
    // Joined with + and not with arg(), because the words can be text from a remark: a "%1"
    // written there stays as it is.
    return u"「"_s + words + u"」　"_s + detail;
}

QString pupilNumbers(const QStringList &numbers)
{
    // 番 is added once after the last number. An empty list would leave a bare "番", which is why
    // findingNumbers() returns before calling this when there are no rows.
    return numbers.join(u'・') + u"番"_s;
}

QString joined(const QStringList &items)
{
    return items.join(u'・');
}

QString fieldList(const QStringList &fieldNames)
{
    // Each name is quoted before joining, so three fields read 「A」と「B」と「C」 and an empty list gives
    // an empty string.
    QStringList n;
    for (const QString &name : fieldNames)
        n.append(u"「"_s + name + u"」"_s);
    return n.join(u'と');
}

QString dateStampLeft()
{
    return u"「日付の挿入」の日付が残っています"_s;
}

QString placeholderLeft()
{
    return u"書き換えていない記号が残っています"_s;
}

QString emptyBrackets()
{
    return u"かっこの中が空のままです"_s;
}

QString overLimit(const QString &count, int limit)
{
    // The count arrives as text because the checker measures in halves of a character and formats
    // the figure itself; the limit is a whole number of characters.
    return u"%1文字（上限%2文字）"_s.arg(count).arg(limit);
}

QString underLimit(const QString &count, int limit)
{
    return u"%1文字（下限%2文字）"_s.arg(count).arg(limit);
}

QString boxOverflow(int columns, int rows, int lines)
{
    // Filled in the order columns, rows, lines: a remark of 6 lines in a box of 20 by 5 reads
    // "20字×5行の枠に入りません（6行になります）".
    return u"%1字×%2行の枠に入りません（%3行になります）"_s.arg(columns).arg(rows).arg(lines);
}

QString foreignCharacter(const QString &character, const QString &target)
{
    return u"%1 は「%2」にない文字です"_s.arg(character, target);
}

QString tabWords()
{
    return u"（タブ）"_s;
}

QString tabCharacters(qsizetype tabs)
{
    // The count covers the whole remark, while the finding that carries this text selects the
    // first tab.
    return u"タブ文字が%1か所あります。校務システムや印刷で崩れるので、スペースに直してください"_s
        .arg(tabs);
}

QString doubleSpaceWords(qsizetype spaces)
{
    return u"（空白%1つ）"_s.arg(spaces);
}

QString doubleSpace()
{
    return u"空白が続いています。1つにするか、詰めてください"_s;
}

QString styleMixedInRemark(const QString &other)
{
    return u"「%1」と文体がそろっていません（です・ます と だ・である）"_s.arg(other);
}

QString politeStyle()
{
    return u"です・ます"_s;
}

QString plainStyle()
{
    return u"だ・である"_s;
}

QString styleAgainstClass(const QString &own, int pupils, const QString &usual)
{
    // The number is that of the pupils who write in the usual style, not of the odd ones out, and
    // it goes between the two style names.
    return u"この所見は%1で、クラスの%2人は%3で書かれています"_s.arg(own).arg(pupils).arg(usual);
}

QString endingRepeated(qsizetype sentences)
{
    return u"同じ文末が%1文続いています"_s.arg(sentences);
}

QString wordingSuggestion(const QString &suggestion)
{
    return u"→ "_s + suggestion;
}

QString wordingReconsider()
{
    return u"言い方を見直してください"_s;
}

QString otherPupilName(qsizetype number, const QString &name)
{
    // The number is filled in first and the name last, so nothing in the roster's text is searched
    // for markers afterwards.
    return u"%1番（%2）の名前です"_s.arg(number).arg(name);
}

QString emptyRemark()
{
    return u"名簿に名前がありますが、所見がありません"_s;
}

QString remarkWithoutPupil()
{
    return u"名簿のこの行に名前がありません"_s;
}

QString sharedRemark(qsizetype pupils, const QStringList &numbers)
{
    // Unlike pupilNumbers(), the closing 番 is part of the pattern here, so the numbers are joined
    // bare: 2 pupils, 3 and 8, read "2人の所見が同じです（3・8番）".
    return u"%1人の所見が同じです（%2番）"_s.arg(pupils).arg(numbers.join(u'・'));
}

QString sharedSentence(qsizetype pupils, const QStringList &numbers)
{
    return u"%1人の所見に同じ文があります（%2番）"_s.arg(pupils).arg(numbers.join(u'・'));
}

QString sameRemarkInFields(const QString &fields)
{
    // The quotation marks around the names come from fieldList(), so the pattern adds none.
    return u"%1の所見が同じです"_s.arg(fields);
}

QString sameSentenceInFields(const QString &fields)
{
    return u"%1に同じ文があります"_s.arg(fields);
}

QString previousTermSentence()
{
    return u"前の学期にも同じ文があります"_s;
}

// Wording list -------------------------------------------------------------------------------

QString wordingListMissing(const QString &file)
{
    return u"言い換えの語句の一覧（%1）が見つかりません。"_s.arg(file);
}

QString wordingListTooLarge(const QString &file)
{
    return u"言い換えの語句の一覧（%1）が大きすぎるため読みませんでした。"_s.arg(file);
}

QString wordingListUnreadable(const QString &file, const QString &reason)
{
    return u"言い換えの語句の一覧（%1）を読めません（%2）。"_s.arg(file, reason);
}

QString wordingListNotUtf8(const QString &file)
{
    return u"言い換えの語句の一覧（%1）が UTF-8 ではないため読めません。"_s.arg(file);
}

} // namespace kotopal::messages::remarkcheck
