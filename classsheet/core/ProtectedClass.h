// Classes protected with a passphrase. A protected class is one sealed file for the whole class,
// "<class>.kps" in the save folder, beside its marker file "<class>.dta" in the application
// folder, which holds only a fixed text (no name, no remark). The sealed file holds, by their
// paths, exactly the files a plain save of the class would write (every field's set and the
// field list), so that opening it gives the plain twin byte for byte and the class's loading
// rules are those of a plain class. One file and not one per design file: one key derivation
// and one authentication cover the whole class, no mix of files from two saves can be taken
// for a whole class, and the folder does not show how many fields or pupils the class has.
//
// Every write goes through the class data set's one switch (replaceFiles with its journal):
// the sealed file is made in memory and only its ciphertext reaches a temporary file; a plain
// class that becomes protected loses its plain files in the same step, and the other way.
#pragma once

#include "classsheet/core/ClassFields.h"
#include "platform/core/SetCrypto.h"

#include <QHash>

namespace kotopal {

QString protectedClassPath(const QString &appFolder, const QString &className);
// Whether the class is saved protected (its sealed file is there).
bool isProtectedClass(const QString &appFolder, const QString &className);
// The marker file's text of a protected class (code page 932, CR LF).
QByteArray protectedMarkerBytes();

// The largest sealed class the program reads.
inline constexpr qint64 kProtectedClassLimit = 512LL * 1024 * 1024;

enum class Unlock { Passphrase, RecoveryKey };

struct OpenedClass {
    LoadedClass loaded;
    SetKey key;
};
// Opens a protected class with its passphrase or its 回復キー and loads every field from it, as
// loadClass would from its plain twin. WrongPassphrase when the secret does not open it;
// InvalidContent (the sealed file or the marker damaged) and Truncated name the file.
Result<OpenedClass> openProtectedClass(const QString &appFolder, const QString &className,
                                       const QString &secret, Unlock how = Unlock::Passphrase);
// The same with the set's key already open (a class loaded again while its key is on the
// sheet): no key derivation.
Result<LoadedClass> loadProtectedClass(const QString &appFolder, const QString &className,
                                       const SetKey &key);

// A class read beside the sheet (the previous term's): a plain class as loadClass reads it, a
// protected one only through the key it was opened with in this run, among `openedKeys` by class
// name; nothing of it is written. Not opened, or a key that no longer opens it (a new class
// saved under the name since), is WrongPassphrase naming the sealed file.
Result<LoadedClass> loadClassIfOpened(const QString &appFolder, const QString &className,
                                      const QHash<QString, SetKey> &openedKeys);

// Saves the class protected under `key`: the sealed file, the marker and the last-save pointer
// as one unit. The class remark backup is the previous save's class remark file (taken from the
// sealed file when `key` is that set's, or from the plain files a first protected save
// replaces); the plain files of every field, and a roster scratch file, are removed in the
// same step.
Result<SavedSet> saveProtectedClass(const QString &appFolder, const QString &className,
                                    const ClassContent &content, const SetKey &key,
                                    const FileSetOptions &options = {});

// Saves the class in the clear (saveClass), removing its sealed file in the same step.
Result<SavedSet> saveUnprotectedClass(const QString &appFolder, const QString &className,
                                      const ClassContent &content,
                                      const FileSetOptions &options = {});

// Wraps the class's key under a new passphrase: the sealed file is written anew as one unit
// (the 回復キー still opens it). Gives the new key.
Result<SetKey> changeClassPassphrase(const QString &appFolder, const QString &className,
                                     const SetKey &key, const QString &newPassphrase,
                                     const KdfCost &cost = KdfCost::standard(),
                                     const FileSetOptions &options = {});

// The files of a sealed class's content by path (for tests and the benchmark to compare with
// the plain twin). Damaged content is an error.
Result<QList<FileReplacement>> sealedClassFiles(const QString &appFolder,
                                                const QByteArray &content);

} // namespace kotopal
