// The fields of a class as 記入欄の設定 arranges them. Every entry remembers the field of the
// sheet it came from, so that its remarks go with it through a rename or a move, and a field
// that is removed is one whose remarks the sheet lets go.
#pragma once

#include "classsheet/core/ClassFields.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kotopal {

// How many of a field's remarks hold text (a remark of spaces only holds none).
int pupilsWithText(const QStringList &remarks);

// The remarks of every field after an arrangement: field i takes the remarks of field
// origins[i] of `remarks`, or 40 empty ones where origins[i] is -1.
QList<QStringList> arrangedRemarks(const QList<QStringList> &remarks, const QList<int> &origins);

class FieldLayout {
public:
    struct Entry {
        RemarkField field;
        int origin = -1; // the field of the sheet it came from; -1: added here
    };

    // The fields as the sheet has them (at least the first field).
    explicit FieldLayout(const QList<RemarkField> &fields);

    const QList<Entry> &entries() const { return entries_; }
    QList<RemarkField> fields() const;
    QList<int> origins() const;

    // Why `name` cannot be the name of a field (entry `except` aside), or nothing.
    std::optional<QString> nameProblem(const QString &name, int except = -1) const;

    // The first field (総合所見) is the class itself: it stays first and is not renamed or
    // removed. These say whether entry `index` may be changed so.
    bool canRename(int index) const;
    bool canMove(int index, int step) const;
    bool canRemove(int index) const;

    // Each gives the problem, or nothing when done. The name is trimmed.
    std::optional<QString> add(const RemarkField &field);
    std::optional<QString> rename(int index, const QString &name);
    bool move(int index, int step);
    bool remove(int index);
    void setLimit(int index, const RemarkLimit &limit);
    void setNote(int index, const QString &note);

    // The entries a preset would let go: those whose name the preset lacks.
    QList<int> droppedBy(const FieldPreset &preset) const;
    // The preset's fields, in its order; a field of the same name as an entry keeps that
    // entry's remarks, limit and note.
    void applyPreset(const FieldPreset &preset);

private:
    QList<Entry> entries_;
};

} // namespace kotopal
