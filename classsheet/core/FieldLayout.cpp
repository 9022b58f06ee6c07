// Arranging the fields of a class.
#include "classsheet/core/FieldLayout.h"

#include "classsheet/core/ClassDataSet.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kotopal {

int pupilsWithText(const QStringList &remarks)
{
    int n = 0;
    for (const QString &r : remarks)
        n += r.trimmed().isEmpty() ? 0 : 1;
    return n;
}

// Any origin outside the list, not just -1, gives a blank field. With three fields, origins {0, 2,
// -1} give the first, the third and 40 empty remarks; the second field's remarks are left out
// because no origin names it.
QList<QStringList> arrangedRemarks(const QList<QStringList> &remarks, const QList<int> &origins)
{
    QList<QStringList> arranged;
    arranged.reserve(origins.size());
    for (int origin : origins) {
        if (origin >= 0 && origin < remarks.size())
            arranged.append(remarks[origin]);
        else
            arranged.append(QStringList(kPupilRows, QString()));
    }
    return arranged;
}

FieldLayout::FieldLayout(const QList<RemarkField> &fields)
{
    // Each entry starts with its own index as origin. Later edits move or drop the entry as a
    // whole, so the origin keeps pointing at the sheet's field whatever its new place or name.
    for (int i = 0; i < fields.size(); ++i)
        entries_.append(Entry{fields[i], i});
    // There is at least one entry from here on, and no method takes entry 0 away. applyPreset
    // relies on this when it reads the first entry.
    if (entries_.isEmpty())
        entries_.append(Entry{firstRemarkField(), -1});
}

QList<RemarkField> FieldLayout::fields() const
{
    QList<RemarkField> f;
    for (const Entry &e : entries_)
        f.append(e.field);
    return f;
}

QList<int> FieldLayout::origins() const
{
    QList<int> o;
    for (const Entry &e : entries_)
        o.append(e.origin);
    return o;
}

// Names are compared by fieldNameKey, so two that differ in case only count as one. The default
// `except` of -1 matches no index, so every entry is compared.
std::optional<QString> FieldLayout::nameProblem(const QString &name, int except) const
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return u"記入欄の名前を入力してください。"_s;
    for (int i = 0; i < entries_.size(); ++i) {
        if (i == except || fieldNameKey(entries_[i].field.name) != fieldNameKey(n))
            continue;
        const QString there = entries_[i].field.name.trimmed();
        // The same spelling and a mere difference of case get separate messages, since in the
        // second case the user sees two names that look different.
        if (there == n)
            return u"記入欄「"_s + n + u"」はもうあります。別の名前を入力してください。"_s;
        return u"記入欄「"_s + there
               + u"」がもうあります。大文字と小文字の違いだけでは、別の記入欄として保存できません。別の名前を入力してください。"_s;
    }
    // A later field is saved as the set "<class>（<name>）": its name must make a file name.
    if (std::optional<QString> p = setNameProblem(u"学級（"_s + n + u"）"_s))
        return u"この名前は記入欄に使えません。\n\n"_s + *p;
    return std::nullopt;
}

bool FieldLayout::canRename(int index) const
{
    return index > 0 && index < entries_.size();
}

// The target must be above 0 as well as the start, so nothing can take the first field's place.
// With three entries, entry 1 cannot move by -1 and entry 2 cannot move by 1.
bool FieldLayout::canMove(int index, int step) const
{
    const int to = index + step;
    return index > 0 && index < entries_.size() && to > 0 && to < entries_.size();
}

bool FieldLayout::canRemove(int index) const
{
    return index > 0 && index < entries_.size();
}

std::optional<QString> FieldLayout::add(const RemarkField &field)
{
    if (std::optional<QString> p = nameProblem(field.name))
        return p;
    RemarkField f = field;
    f.name = f.name.trimmed();
    entries_.append(Entry{f, -1});
    return std::nullopt;
}

std::optional<QString> FieldLayout::rename(int index, const QString &name)
{
    if (!canRename(index))
        return u"最初の記入欄（学級そのもの）の名前は変えられません。"_s;
    // The entry's own index is left out of the comparison, so a field can be renamed to its own
    // name with other upper or lower case.
    if (std::optional<QString> p = nameProblem(name, index))
        return p;
    entries_[index].field.name = name.trimmed();
    return std::nullopt;
}

bool FieldLayout::move(int index, int step)
{
    if (!canMove(index, step))
        return false;
    entries_.move(index, index + step);
    return true;
}

bool FieldLayout::remove(int index)
{
    if (!canRemove(index))
        return false;
    entries_.removeAt(index);
    return true;
}

// Unlike the name, the limit of the first field may be changed too. An index out of range is
// ignored.
void FieldLayout::setLimit(int index, const RemarkLimit &limit)
{
    if (index >= 0 && index < entries_.size())
        entries_[index].field.limit = limit;
}

void FieldLayout::setNote(int index, const QString &note)
{
    if (index >= 0 && index < entries_.size())
        entries_[index].field.note = note;
}

QList<int> FieldLayout::droppedBy(const FieldPreset &preset) const
{
    QList<int> dropped;
    for (int i = 1; i < entries_.size(); ++i) {
        // The preset's first field stands for the class itself and is skipped. The offset is 0 for
        // an empty preset, where stepping past the first element would leave the list.
        const bool kept = std::any_of(
            preset.fields.begin() + (preset.fields.isEmpty() ? 0 : 1), preset.fields.end(),
            [&](const RemarkField &f) { return f.name == entries_[i].field.name; });
        if (!kept)
            dropped.append(i);
    }
    return dropped;
}

// Entries a, b, c and a preset x, c, d give a, c, d: c brings its origin, limit and note along, d
// starts with origin -1, and b is gone. Indices from droppedBy refer to the entries before this
// call.
void FieldLayout::applyPreset(const FieldPreset &preset)
{
    QList<Entry> next{entries_.first()}; // the class itself stays
    for (int p = 1; p < preset.fields.size(); ++p) {
        const RemarkField &f = preset.fields[p];
        auto same = std::find_if(entries_.begin() + 1, entries_.end(),
                                 [&](const Entry &e) { return e.field.name == f.name; });
        next.append(same != entries_.end() ? *same : Entry{f, -1});
    }
    entries_ = next;
}

} // namespace kotopal
