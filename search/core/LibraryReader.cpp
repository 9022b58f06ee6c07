// Reading the library for the search.
#include "search/core/LibraryReader.h"

#include "search/core/Readings.h"

#include "platform/core/SpellingVariants.h"

#include "classsheet/core/ClassDataSet.h"
#include "classsheet/core/ClassFields.h"
#include "classsheet/core/ClassSheet.h"
#include "classsheet/core/ProtectedClass.h"
#include "examples/core/Categories.h"
#include "examples/core/ExampleFiles.h"
#include "examples/core/NewEdition.h"
#include "platform/core/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

void addRemarks(SourceDocument &doc, const QString &text)
{
    const QStringList lines = text.split(u'\n');
    const GradeBand ofCategory = gradeBandIn(doc.source.label);
    GradeBand band = ofCategory;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (isHeadingLine(line)) {
            const GradeBand named = gradeBandIn(line);
            band = named == GradeBand::All && !line.contains(u"全学年"_s) ? ofCategory : named;
            continue;
        }
        if (line.trimmed().isEmpty())
            continue;
        doc.remarks.append(line);
        doc.lines.append(i);
        doc.bands.append(band);
    }
}

// Reads one example file into `out`; a missing file is only named when it should exist.
void readExampleDocument(LibraryContent &out, SearchSource source, bool mayBeMissing)
{
    out.filesRead.append(source.path);
    const Result<ExampleText> t = readExampleFile(source.path);
    if (!t) {
        if (!mayBeMissing || QFileInfo::exists(source.path))
            out.skipped.append(source.path);
        return;
    }
    SourceDocument doc;
    doc.source = std::move(source);
    addRemarks(doc, t->text);
    // A new edition kept beside a teacher's file: its remarks the file lacks are found too,
    // under the same category.
    const QString newer = newEditionPath(doc.source.path);
    SourceDocument fresh;
    if (doc.source.kind != SourceKind::SaveBox && QFileInfo(newer).isFile()) {
        out.filesRead.append(newer);
        fresh.source = doc.source;
        fresh.source.label += u"（新しい版）"_s;
        fresh.source.path = newer;
        for (const NewRemark &r : newRemarksFor(doc.source.path)) {
            fresh.remarks.append(r.text);
            fresh.lines.append(r.line);
        }
    }
    out.documents.append(std::move(doc));
    if (!fresh.remarks.isEmpty())
        out.documents.append(std::move(fresh));
}

// Each call takes either the save boxes or everything else, never both. readLibrary calls it twice
// for the grade library, which lets the extra categories come between the two.
void readScreenLibrary(LibraryContent &out, const QString &app, const ExampleLibrary &lib,
                       bool saveBoxes)
{
    for (int g = 0; g < lib.groups.size(); ++g) {
        const CategoryGroup &group = lib.groups[g];
        // The save boxes are the fourth group of library 'z'; this index has to follow any change
        // in the order of the groups.
        const bool isSaveBox = lib.letter == u'z' && g == 3;
        if (isSaveBox != saveBoxes)
            continue;
        for (int i = 0; i < group.items.size(); ++i) {
            const int n = exampleFileNumber(g, i);
            SearchSource s;
            s.kind = isSaveBox ? SourceKind::SaveBox : SourceKind::Category;
            s.key = lib.letter + QString::number(n);
            s.label = isSaveBox ? group.items[i] : group.word + u"・"_s + group.items[i];
            s.path = exampleFilePath(app, lib.letter, n);
            // Letter, group and item let a result be traced back to its buttons. Save boxes get
            // them too, so hasButtons() holds for them.
            s.letter = lib.letter;
            s.group = g;
            s.item = i;
            // A save box that was never saved has no file yet.
            readExampleDocument(out, std::move(s), isSaveBox);
        }
    }
}

// The ".new.dat" test must work on the whole name: suffix() sees only what follows the last dot,
// so "a.new.dat" would pass as an ordinary "dat" file.
bool isExtraCategoryFile(const QFileInfo &f)
{
    const QString name = f.fileName();
    // Beside a teacher's edited file, an update leaves the new edition as <name>.new.dat.
    if (name.startsWith(u'.') || name.endsWith(u".new.dat"_s, Qt::CaseInsensitive))
        return false;
    const QString suffix = f.suffix().toLower();
    return suffix == u"dat"_s || suffix == u"txt"_s;
}

void readExtraCategories(LibraryContent &out, const QString &app)
{
    const QString folder = extraCategoriesFolder(app);
    // Noted even when the folder is empty or absent, in which case the listing below is simply
    // empty.
    out.folders.append(folder);
    const QFileInfoList files =
        QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &f : files) {
        if (!isExtraCategoryFile(f))
            continue;
        SearchSource s;
        s.kind = SourceKind::Extra;
        // Only the last extension is dropped: "a.b.txt" is labelled "a.b".
        s.label = f.completeBaseName();
        s.key = u"extra:"_s + s.label;
        s.path = f.absoluteFilePath();
        readExampleDocument(out, std::move(s), false);
    }
}

// One pupil's remark of a class set, as the set's name and the pupil's number name it.
void addPupilRemark(LibraryContent &out, const QString &setName, int row, const QString &path,
                    const QString &fileText)
{
    const QString remark = toWidgetText(fileText);
    if (remark.trimmed().isEmpty())
        return;
    SourceDocument doc;
    doc.source.kind = SourceKind::PastClass;
    doc.source.key = u"class:"_s + setName + u':' + QString::number(row);
    doc.source.label = setName + u' ' + QString::number(row + 1) + u"番"_s;
    doc.source.path = path;
    doc.remarks.append(remark);
    doc.lines.append(row);
    out.documents.append(std::move(doc));
}

// A protected class, opened with the key the teacher opened it with: every field, named as the
// sets of its plain twin are ("4年2組", "4年2組（道徳）"). Its one sealed file is what was read.
void readProtectedClass(LibraryContent &out, const QString &app, const QString &name,
                        const OpenedClassKeys &keys)
{
    const QString path = protectedClassPath(app, name);
    out.filesRead.append(path);
    const auto key = keys.constFind(name);
    if (key == keys.constEnd() || key.value().isNull()) {
        out.lockedClasses.append(name);
        return;
    }
    const Result<LoadedClass> loaded = loadProtectedClass(app, name, key.value());
    if (!loaded) {
        // Saved since under another passphrase's key (a new class of the same name): it is
        // not the class the teacher opened.
        if (loaded.error().code == ErrorCode::WrongPassphrase)
            out.lockedClasses.append(name);
        else
            out.skipped.append(path);
        return;
    }
    const LoadedClass &c = loaded.value();
    for (int k = 0; k < c.sets.size() && k < c.fields.size(); ++k) {
        const QString setName = fieldSetName(name, c.fields, k);
        for (int row = 0; row < kPupilRows; ++row)
            addPupilRemark(out, setName, row, path, c.sets[k].sheet.remarks.value(row));
    }
}

void readClassSets(LibraryContent &out, const QString &app, const OpenedClassKeys &keys)
{
    out.folders.append(QDir::cleanPath(app));
    out.folders.append(saveFolderPath(app));
    for (const QString &name : existingSetNames(app)) {
        if (isProtectedClass(app, name)) {
            readProtectedClass(out, app, name, keys);
            continue;
        }
        const ClassDataSet set(app, name);
        const Result<LoadedSet> loaded = loadClassDataSet(app, name);
        auto unreadable = [&loaded](int row) {
            for (const auto &entry : loaded->unreadableRows) {
                if (entry.first == row)
                    return true;
            }
            return false;
        };
        for (int row = 0; row < kPupilRows; ++row) {
            const QString path = set.pupilFile(row);
            out.filesRead.append(path);
            if (!loaded || loaded->missingRows.contains(row) || unreadable(row)) {
                out.skipped.append(path);
                continue;
            }
            addPupilRemark(out, name, row, path, loaded->sheet.remarks.value(row));
        }
    }
}

} // namespace

QString extraCategoriesFolder(const QString &appFolder)
{
    return QDir(appFolder).filePath(u"Data/extra"_s);
}

GradeBand gradeBandIn(QStringView text)
{
    if (text.contains(u"低学年"_s))
        return GradeBand::Lower;
    if (text.contains(u"中学年"_s))
        return GradeBand::Middle;
    if (text.contains(u"高学年"_s))
        return GradeBand::Upper;
    // One grade: a heading inside a band (【4年】, 【6年・卒業】) or a category (1年1学期).
    static const QRegularExpression grade(u"(?<![0-9０-９])([1-6１-６])年"_s);
    const QRegularExpressionMatch m = grade.match(text.toString());
    if (m.hasMatch()) {
        const int g = QChar(m.capturedView(1).front()).digitValue();
        return g <= 2 ? GradeBand::Lower : g <= 4 ? GradeBand::Middle : GradeBand::Upper;
    }
    return GradeBand::All;
}

LibraryContent readLibrary(const QString &appFolder, const OpenedClassKeys &openedClasses)
{
    LibraryContent out;
    out.folders.append(QDir(appFolder).filePath(u"Data"_s));
    readScreenLibrary(out, appFolder, subjectLibrary(), false);
    readScreenLibrary(out, appFolder, gradeLibrary(), false);
    readExtraCategories(out, appFolder);
    readScreenLibrary(out, appFolder, gradeLibrary(), true);
    readClassSets(out, appFolder, openedClasses);
    // A missing or unreadable table leaves the search literal; the check tells the problem.
    const QString variants = variantsFilePath(appFolder);
    out.variants = readVariantEntries(variants).entries;
    out.filesRead.append(variants);
    out.readings = ShippedReadings::load(readingsFilePath(appFolder));
    return out;
}

} // namespace kotopal
