// Classes protected with a passphrase.
#include "classsheet/core/ProtectedClass.h"

#include "platform/core/AppFolder.h"
#include "platform/core/BoundedRead.h"
#include "platform/core/Cp932.h"
#include "platform/core/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

// checkMarker compares a file on the disk with bytes made here, so a change to the encoding or the
// line end would make markers already written count as damaged.
QByteArray cp932Line(const QString &text)
{
    QByteArray bytes = encodeCp932(toFileText(text)).bytes;
    bytes += "\r\n";
    return bytes;
}

// Names are stored relative to the application folder and absoluteName puts them back under the
// folder given at opening, so a sealed class does not depend on where that folder lies.
QString relativeName(const QString &appFolder, const QString &path)
{
    return QDir(appFolder).relativeFilePath(QDir::cleanPath(path));
}

QString absoluteName(const QString &appFolder, const QString &relative)
{
    return QDir::cleanPath(QDir(appFolder).filePath(relative));
}

// The content of a sealed class: the number of files, then for each its path relative to the
// application folder (UTF-8) and its bytes, each after its length.
QByteArray packFiles(const QString &appFolder, const QList<FileReplacement> &files)
{
    // Numbers are little-endian: 4 bytes for the file count, 4 for a name's length and 8 for a
    // content's length. One file with a 3-byte name and 5 bytes of content packs into 4 + 4 + 3 +
    // 8 + 5 = 24 bytes. unpackFiles reads the same widths in the same order, so the two must
    // change together.
    QByteArray out;
    auto putU32 = [&out](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    putU32(quint32(files.size()));
    for (const FileReplacement &f : files) {
        const QByteArray name = relativeName(appFolder, f.path).toUtf8();
        putU32(quint32(name.size()));
        out += name;
        char b[8];
        qToLittleEndian(quint64(f.bytes.size()), b);
        out.append(b, 8);
        out += f.bytes;
    }
    return out;
}

Error damagedContent(const QString &path)
{
    return Error{ErrorCode::InvalidContent, path, u"保護されたデータの中身が壊れています。"_s};
}

Result<QByteArray> readSealed(const QString &path)
{
    return readRegularFile(path, kProtectedClassLimit);
}

// What a save reads in place of the disk: the roster names it was given, and the previous
// files (those of the sealed file it replaces, or the plain files on the disk).
FileSource saveSource(const QString &appFolder, const QString &roster,
                      std::optional<QHash<QString, QByteArray>> previous)
{
    const QString scratch = QDir::cleanPath(rosterScratchPath(appFolder));
    const QByteArray names = cp932Line(roster);
    return [scratch, names, previous = std::move(previous)](const QString &path,
                                                            qint64 limit) -> Result<QByteArray> {
        const QString clean = QDir::cleanPath(path);
        // The roster is answered from the names in memory, whatever the scratch file on the disk
        // holds.
        if (clean == scratch)
            return names;
        // No map and an empty map differ: without a map the previous files come from the disk,
        // while with an empty one every previous file is reported as not found.
        if (!previous)
            return readRegularFile(path, limit);
        auto it = previous->constFind(clean);
        if (it == previous->constEnd())
            return Error{ErrorCode::NotFound, path, QString()};
        return it.value();
    };
}

// Every plain file of the class on the disk (every field, the field list), except `keep`.
QStringList plainClassFiles(const QString &appFolder, const QString &className,
                            const QList<RemarkField> &fields, const QString &keep)
{
    // The fields on the disk are added to those being saved, so the files of a field dropped in
    // this save are listed too. Whole fields are compared, so one whose limit changed appears
    // twice; `add` below drops the repeated paths.
    QList<RemarkField> all = fields;
    if (Result<QList<RemarkField>> onDisk = readFieldList(appFolder, className)) {
        for (const RemarkField &f : onDisk.value()) {
            if (!all.contains(f))
                all.append(f);
        }
    }
    QStringList out;
    auto add = [&](const QString &path) {
        // A symbolic link whose target is gone does not count as existing, so links are asked for
        // separately.
        if (QDir::cleanPath(path) != QDir::cleanPath(keep)
            && (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) && !out.contains(path))
            out.append(path);
    };
    QStringList setNames;
    for (int i = 0; i < all.size(); ++i)
        setNames.append(fieldSetName(className, all, i));
    for (const QString &setName : setNames) {
        const ClassDataSet set(appFolder, setName);
        for (int row = 0; row < kPupilRows; ++row)
            add(set.pupilFile(row));
        add(set.rosterFile());
        add(set.remarkCopyFile());
        add(set.remarkFile());
        add(set.remarkBackupFile());
        add(set.markerFile());
    }
    add(fieldListPath(appFolder, className));
    return out;
}

Result<QList<FileReplacement>> unpackFiles(const QString &appFolder, const QByteArray &content,
                                           const QString &path)
{
    QList<FileReplacement> out;
    qsizetype at = 0;
    // This only checks that n more bytes are there; the caller advances `at` itself. Every read
    // below needs its check first, since the lengths come from the content.
    auto take = [&](qsizetype n) -> bool { return n >= 0 && at + n <= content.size(); };
    if (!take(4))
        return damagedContent(path);
    const quint32 count = qFromLittleEndian<quint32>(content.constData());
    at = 4;
    for (quint32 i = 0; i < count; ++i) {
        if (!take(4))
            return damagedContent(path);
        const quint32 nameBytes = qFromLittleEndian<quint32>(content.constData() + at);
        at += 4;
        if (!take(qsizetype(nameBytes)))
            return damagedContent(path);
        const QString name = QString::fromUtf8(content.constData() + at, qsizetype(nameBytes));
        at += nameBytes;
        if (!take(8))
            return damagedContent(path);
        const quint64 size = qFromLittleEndian<quint64>(content.constData() + at);
        at += 8;
        // The size is compared unsigned before it is narrowed: a value of 2^63 or more would turn
        // negative as qsizetype. Once it is no larger than the content, adding it to `at` cannot
        // overflow either.
        if (size > quint64(content.size()) || !take(qsizetype(size)))
            return damagedContent(path);
        // Only files inside the application folder, as a save writes them.
        if (name.isEmpty() || QDir::isAbsolutePath(name)
            || QDir::cleanPath(name).startsWith(u".."_s))
            return damagedContent(path);
        out.append({absoluteName(appFolder, name), content.mid(at, qsizetype(size))});
        at += qsizetype(size);
    }
    // Bytes left over after the last file mean the count and the content disagree, so the whole
    // content is refused.
    if (at != content.size())
        return damagedContent(path);
    return out;
}

// Keys are cleaned paths, and lookups must clean theirs the same way to match. If a path occurs
// twice, the later file wins.
QHash<QString, QByteArray> byPath(const QList<FileReplacement> &files)
{
    QHash<QString, QByteArray> out;
    for (const FileReplacement &f : files)
        out.insert(QDir::cleanPath(f.path), f.bytes);
    return out;
}

} // namespace

QString protectedClassPath(const QString &appFolder, const QString &className)
{
    return QDir(saveFolderPath(appFolder)).filePath(className + u".kps"_s);
}

// The sealed file's existence alone decides; it is not read. saveUnprotectedClass therefore has to
// have it removed, or the class would still count as protected.
bool isProtectedClass(const QString &appFolder, const QString &className)
{
    return !className.isEmpty() && QFileInfo::exists(protectedClassPath(appFolder, className));
}

QByteArray protectedMarkerBytes()
{
    return cp932Line(QString::fromUtf16(kProtectedMarkerText));
}

// The content must be unsealed already. There is no sealed file to name here, so errors about
// damaged content carry an empty path.
Result<QList<FileReplacement>> sealedClassFiles(const QString &appFolder, const QByteArray &content)
{
    return unpackFiles(appFolder, content, QString());
}

namespace {

// A missing marker is accepted, so losing it does not lock the class. One with other bytes stops
// the opening: the same path is among the files of the class in the clear, so its content has to
// be checked and not just its presence.
Result<> checkMarker(const QString &appFolder, const QString &className)
{
    const QString marker = ClassDataSet(appFolder, className).markerFile();
    if (!QFileInfo::exists(marker))
        return {};
    Result<QByteArray> bytes = readRegularFile(marker, kSmallFileLimit);
    if (!bytes)
        return bytes.error();
    if (bytes.value() != protectedMarkerBytes())
        return Error{ErrorCode::InvalidContent, marker,
                     u"保護されたデータの目印のファイルが壊れています。"_s};
    return {};
}

Result<LoadedClass> loadSealed(const QString &appFolder, const QString &className,
                               const SetKey &key, const QByteArray &sealed, const QString &path)
{
    Result<QByteArray> content = key.unseal(sealed, SealKind::ClassSet, path);
    if (!content)
        return content.error();
    Result<QList<FileReplacement>> files = unpackFiles(appFolder, content.value(), path);
    // The unpacked files hold their own copies of the bytes, so the buffer can be wiped here. It
    // comes before the error check so that damaged content is wiped as well.
    wipeBytes(content.value());
    if (!files)
        return files.error();
    const QHash<QString, QByteArray> inside = byPath(files.value());
    // Every file loadClass asks for is looked up in the unpacked set, and one that is not there is
    // reported as not found instead of being sought on the disk. Plain files lying beside the
    // sealed one thus cannot mix into the class. The map is captured by reference, so this source
    // must not outlive the call.
    const FileSource source = [&inside](const QString &file, qint64 limit) -> Result<QByteArray> {
        auto it = inside.constFind(QDir::cleanPath(file));
        if (it == inside.constEnd())
            return Error{ErrorCode::NotFound, file, QString()};
        if (it.value().size() > limit)
            return Error{ErrorCode::TooLarge, file, QString()};
        return it.value();
    };
    return loadClass(appFolder, className, source);
}

// The sealed file of a protected class at `path`, once its marker file says it is one.
Result<QByteArray> readProtectedClass(const QString &appFolder, const QString &className,
                                      const QString &path)
{
    if (Result<> marker = checkMarker(appFolder, className); !marker)
        return marker.error();
    return readSealed(path);
}

} // namespace

// The sealed bytes are read once and serve both to make the key and to unseal the content, so the
// two belong to the same save. The key goes back with the class, which lets loadProtectedClass and
// saveProtectedClass work later without the secret.
Result<OpenedClass> openProtectedClass(const QString &appFolder, const QString &className,
                                       const QString &secret, Unlock how)
{
    const QString path = protectedClassPath(appFolder, className);
    Result<QByteArray> sealed = readProtectedClass(appFolder, className, path);
    if (!sealed)
        return sealed.error();
    Result<SetKey> key = how == Unlock::RecoveryKey
                             ? SetKey::openWithRecoveryKey(sealed.value(), secret, path)
                             : SetKey::open(sealed.value(), secret, path);
    if (!key)
        return key.error();
    Result<LoadedClass> loaded =
        loadSealed(appFolder, className, key.value(), sealed.value(), path);
    if (!loaded)
        return loaded.error();
    return OpenedClass{std::move(loaded).value(), key.value()};
}

Result<LoadedClass> loadProtectedClass(const QString &appFolder, const QString &className,
                                       const SetKey &key)
{
    const QString path = protectedClassPath(appFolder, className);
    Result<QByteArray> sealed = readProtectedClass(appFolder, className, path);
    if (!sealed)
        return sealed.error();
    return loadSealed(appFolder, className, key, sealed.value(), path);
}

Result<LoadedClass> loadClassIfOpened(const QString &appFolder, const QString &className,
                                      const QHash<QString, SetKey> &openedKeys)
{
    if (!isProtectedClass(appFolder, className))
        return loadClass(appFolder, className);
    const auto key = openedKeys.constFind(className);
    // A class with no key, or a null one, is refused before its sealed file is read; no passphrase
    // is asked for here.
    if (key == openedKeys.constEnd() || key->isNull()) {
        return Error{ErrorCode::WrongPassphrase, protectedClassPath(appFolder, className),
                     u"このクラスはパスワードで保護されていて、まだ開かれていません"_s};
    }
    return loadProtectedClass(appFolder, className, key.value());
}

// The files of a plain save are made in memory by classFiles, packed and sealed into one, and
// written with the marker and the last-save pointer. Nothing on the disk changes before
// replaceSetFiles, so an earlier failure leaves the old class as it was.
Result<SavedSet> saveProtectedClass(const QString &appFolder, const QString &className,
                                    const ClassContent &content, const SetKey &key,
                                    const FileSetOptions &options)
{
    const QString path = protectedClassPath(appFolder, className);
    // Left unset when there is no sealed file yet: the class is being protected for the first
    // time, and its previous files are the plain ones on the disk.
    std::optional<QHash<QString, QByteArray>> previous;
    if (QFileInfo::exists(path)) {
        // The previous save's files give the backup when they are this set's; a sealed file
        // of another key (a new set saved over it, which the dialog asked about) gives none.
        previous.emplace();
        // Any failure from here to the unpacking leaves the map empty and the save goes on without
        // previous files; it does not fall back to plain files on the disk.
        Result<QByteArray> sealed = readSealed(path);
        if (sealed && key.sameSetAs(sealed.value())) {
            Result<QByteArray> old = key.unseal(sealed.value(), SealKind::ClassSet, path);
            if (old) {
                if (Result<QList<FileReplacement>> files =
                        unpackFiles(appFolder, old.value(), path))
                    previous = byPath(files.value());
                wipeBytes(old.value());
            }
        }
    }
    FileSetOptions inner; // what the plain save would remove lies inside the sealed file
    Result<SetFiles> files = classFiles(appFolder, className, content, inner,
                                        saveSource(appFolder, content.roster, previous));
    if (!files)
        return files.error();
    QByteArray packed = packFiles(appFolder, files->files);
    Result<QByteArray> sealed = key.seal(packed, SealKind::ClassSet);
    // Wiped before the result is looked at, so a failed sealing does not leave the packed text in
    // this buffer.
    wipeBytes(packed);
    if (!sealed)
        return sealed.error();
    // The marker's path is also that of a plain file of the class. It is passed as the one to
    // keep, because this save writes it anew and must not list it for removal too.
    const QString marker = ClassDataSet(appFolder, className).markerFile();
    FileSetOptions opts = options;
    // The plain files are only listed here, not deleted. They are the class's readable copy until
    // the sealed one is written, so deleting them earlier could lose the class if the write
    // failed.
    opts.removeAfter += plainClassFiles(appFolder, className, content.fields, marker);
    // The roster scratch file a save of the class in the clear began with holds the names.
    if (const QString scratch = rosterScratchPath(appFolder); QFileInfo::exists(scratch))
        opts.removeAfter.append(scratch);
    // The three go into one call because they depend on each other: the marker belongs to the
    // sealed file, and the pointer names the class just saved.
    const QList<FileReplacement> out{{path, sealed.value()},
                                     {marker, protectedMarkerBytes()},
                                     {lastSavePointerPath(appFolder), cp932Line(className)}};
    if (Result<> r = replaceSetFiles(appFolder, out, opts); !r)
        return r.error();
    // This is the result classFiles made before the sealing, so the caller gets the same kind of
    // result as from a plain save, class remark text included.
    return files->saved;
}

Result<SavedSet> saveUnprotectedClass(const QString &appFolder, const QString &className,
                                      const ClassContent &content, const FileSetOptions &options)
{
    FileSetOptions opts = options;
    const QString path = protectedClassPath(appFolder, className);
    if (QFileInfo::exists(path))
        opts.removeAfter.append(path);
    return saveClass(appFolder, className, content, opts);
}

// The content is unsealed with the old key and sealed again unchanged under the new one. Only the
// sealed file is replaced, since neither the marker nor the pointer depends on the key. The
// returned key is the one the new file was sealed with, so the caller has to go on with it.
Result<SetKey> changeClassPassphrase(const QString &appFolder, const QString &className,
                                     const SetKey &key, const QString &newPassphrase,
                                     const KdfCost &cost, const FileSetOptions &options)
{
    const QString path = protectedClassPath(appFolder, className);
    Result<QByteArray> sealed = readSealed(path);
    if (!sealed)
        return sealed.error();
    Result<QByteArray> content = key.unseal(sealed.value(), SealKind::ClassSet, path);
    if (!content)
        return content.error();
    Result<SetKey> next = key.withPassphrase(newPassphrase, cost);
    // From the unsealing on, the content is in the clear in memory, so this early return has to
    // wipe it too.
    if (!next) {
        wipeBytes(content.value());
        return next;
    }
    Result<QByteArray> resealed = next->seal(content.value(), SealKind::ClassSet);
    wipeBytes(content.value());
    if (!resealed)
        return resealed.error();
    // The first change to the disk: a failure before this point leaves the old sealed file, which
    // still opens with the old passphrase.
    if (Result<> r = replaceSetFiles(appFolder, {{path, resealed.value()}}, options); !r)
        return r.error();
    return next;
}

} // namespace kotopal
