// Keeping unsaved work in the recovery file.
#include "shell/RecoveryKeeper.h"

#include "platform/Services.h"
#include "platform/core/AppFolder.h"
#include "platform/core/BoundedRead.h"
#include "platform/core/DisplayPath.h"
#include "platform/core/TextFile.h"
#include "shell/WorkScreen.h"
#include "shell/Workbench.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {
// Copies unsaved work to a recovery file and offers it back at the next start. Changes reach
// noteChange, which marks the data dirty and starts a one-shot timer; writeNow then writes the
// file, or removes it when nothing is unsaved. Whether work is unsaved comes from the sheet's hook
// and from the selected-remark boxes, separately from the dirty flag, which only says that the
// file is out of date. offerRestore reads the file back, and discard removes it.
constexpr ScreenId kScreens[] = {ScreenId::Form1, ScreenId::Form2, ScreenId::FrmHiper};
}

RecoveryKeeper::RecoveryKeeper(Workbench &bench) : bench_(bench)
{
    timer_.setSingleShot(true);
    timer_.setInterval(kWriteDelayMs);
    connect(&timer_, &QTimer::timeout, this, [this] { writeNow(); });
}

QString RecoveryKeeper::filePath() const
{
    return recoveryFilePath(bench_.services().appFolder);
}

const QString &RecoveryKeeper::appFolder() const
{
    return bench_.services().appFolder;
}

void RecoveryKeeper::watchSelectedBoxes()
{
    for (ScreenId id : kScreens) {
        connect(&bench_.screen(id), &WorkScreen::selectedRemarkChanged, this, [this] {
            compositionChanged_ = true;
            noteChange();
        });
    }
}

void RecoveryKeeper::noteChange()
{
    if (restoring_)
        return;
    dirtySinceWrite_ = true;
    // At most one write every 30 s: later changes ride on the pending one.
    if (!timer_.isActive())
        timer_.start();
}

void RecoveryKeeper::sheetSaved()
{
    compositionChanged_ = false;
    // Saving also makes the recovery file out of date. Without this mark writeNow would return
    // early and leave the old file to be offered at the next start.
    noteChange();
}

bool RecoveryKeeper::sheetUnsaved() const
{
    // Without a hook the sheet counts as saved.
    return sheet_.unsaved && sheet_.unsaved();
}

bool RecoveryKeeper::compositionUnsaved() const
{
    if (!compositionChanged_ || !bench_.screensLoaded())
        return false;
    for (ScreenId id : kScreens) {
        if (!bench_.screen(id).selectedRemark().isEmpty())
            return true;
    }
    return false;
}

RecoveryData RecoveryKeeper::collect() const
{
    RecoveryData d;
    if (sheet_.content) {
        const Sheet s = sheet_.content();
        d.setName = s.setName;
        d.remarks = s.remarks;
        d.roster = s.roster;
        d.fields = s.fields;
    }
    for (ScreenId id : kScreens)
        d.selected.append(bench_.screen(id).selectedRemark());
    return d;
}

void RecoveryKeeper::writeNow()
{
    timer_.stop();
    if (!bench_.screensLoaded() || !dirtySinceWrite_)
        return;
    dirtySinceWrite_ = false;
    const QString path = filePath();
    if (!hasUnsavedWork()) {
        QFile::remove(path);
        return;
    }
    const SetKey &key = bench_.state().sheetKey;
    Result<QByteArray> bytes = encodeRecovery(collect());
    if (!key.isNull())
        bytes = key.seal(bytes.value(), SealKind::Recovery);
    const Result<> w = bytes ? writeFileAtomically(path, bytes.value()) : Result<>(bytes.error());
    if (!w) {
        // A safety net that cannot be written is tried again at the next change; a message
        // at every switch would only be in the way of the work it protects.
        qWarning("recovery file not written: %s", qPrintable(w.error().reason));
        dirtySinceWrite_ = true;
    }
}

QString RecoveryKeeper::keptWorkFolder() const
{
    return kotopal::keptWorkFolder(teacherFilesFolder(bench_.services().appFolder));
}

Result<QString> RecoveryKeeper::keepWork(const RecoveryData &data, const QString &path,
                                         const QDateTime &workTime)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return Error{ErrorCode::WriteFailed, folder, u"フォルダーを作れませんでした。"_s};
    // UTF-8 with its byte order mark: every character comes back, and the editors of
    // Windows and of this program know the encoding at once.
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + keptWorkText(data, workTime).toUtf8();
    const Result<> w = writeFileAtomically(path, bytes);
    if (!w)
        return w.error();
    return path;
}

void RecoveryKeeper::removeExpiredKeptWork()
{
    const QString folder = keptWorkFolder();
    for (const QString &file : expiredKeptWork(folder, bench_.services().clock.now()))
        QFile::remove(file);
    QDir().rmdir(folder); // only when nothing else is left in it
}

bool RecoveryKeeper::offerRestore()
{
    removeExpiredKeptWork();
    const QString path = filePath();
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    Dialogs &dialogs = bench_.services().dialogs;
    QWidget *parent = &bench_.frmHiper();
    std::optional<RecoveryData> data;
    SetKey key;
    if (const Result<QByteArray> bytes = readRegularFile(path, kMaxRecoveryFileBytes)) {
        if (looksSealed(bytes.value())) {
            // The work of a protected set: opened only with its passphrase, and otherwise kept
            // sealed as it is, under a name no start offers again.
            std::optional<SetKey> opened =
                sheet_.unlock ? sheet_.unlock(bytes.value()) : std::optional<SetKey>();
            Result<QByteArray> plain =
                opened ? opened->unseal(bytes.value(), SealKind::Recovery, path)
                       : Result<QByteArray>(Error{ErrorCode::Cancelled, path, QString()});
            if (!plain) {
                const QString aside =
                    path + u"."_s + bench_.services().clock.now().toString(u"yyyyMMdd-HHmmss"_s);
                const QString kept = QFile::rename(path, aside) ? aside : path;
                dialogs.inform(
                    parent, QString(),
                    (plain.error().code == ErrorCode::Cancelled
                         ? u"パスワードで保護されたデータの前回の作業は、パスワードが入力されなかったため、復元していません。"_s
                         : plain.message())
                        + u"\n作業は暗号化したまま、ファイル「"_s + displayPath(kept)
                        + u"」に残してあります。"_s,
                    MessageIcon::Exclamation);
                return false;
            }
            key = *opened;
            data = decodeRecovery(plain.value());
        } else {
            data = decodeRecovery(*bytes);
        }
    }
    if (!data) {
        // Kept under another name rather than deleted: it may still hold the only copy, and so
        // may one an earlier start set aside, which is never written over.
        QString kept = path + u".bad"_s;
        const QString stamp = bench_.services().clock.now().toString(u"yyyyMMdd-HHmmss"_s);
        for (int n = 1; QFileInfo::exists(kept) || QFileInfo(kept).isSymLink(); ++n)
            kept = path + u".bad-"_s + stamp + (n > 1 ? u'-' + QString::number(n) : QString());
        if (!QFile::rename(path, kept))
            kept = path; // it stays where it is; the next start asks again
        dialogs.inform(parent, QString(),
                       u"前回の作業の復元用ファイル「"_s + displayPath(path)
                           + u"」を読み込めませんでした。作業は復元できません。\n（ファイルは「"_s
                           + displayPath(kept) + u"」として残してあります。）"_s,
                       MessageIcon::Exclamation);
        return false;
    }
    const QDateTime workTime = info.lastModified();
    const QString keptPath =
        QDir(keptWorkFolder()).filePath(keptWorkFileName(bench_.services().clock.now()));
    const QString shownKept = displayPath(keptPath);
    // Keeps the recovery file under a name no start offers or replaces; where it now is.
    auto setAside = [&] {
        const QString aside =
            path + u"."_s + bench_.services().clock.now().toString(u"yyyyMMdd-HHmmss"_s);
        return QFile::rename(path, aside) ? aside : path;
    };
    const bool yes = dialogs.askYesNo(
        parent, QString(),
        u"前回は「終了」を使わずにKotopalが終わったため、保存していない作業が残っています。\r\n\r\n前回の作業を復元しますか？"_s
            + u"\r\n\r\n（「いいえ」のときも作業は消しません。次のファイルに書き出して、%1日間残します。\r\n%2）"_s
                  .arg(kKeptWorkDays)
                  .arg(shownKept),
        MessageIcon::Question);
    if (!yes && !key.isNull()) {
        // Never written out in the clear: the sealed file stays, under another name.
        dialogs.inform(
            parent, QString(),
            u"前回の作業は、パスワードで保護したまま、ファイル「%1」に残してあります。"_s.arg(
                displayPath(setAside())),
            MessageIcon::None);
        return false;
    }
    if (!yes) {
        const Result<QString> kept = keepWork(*data, keptPath, workTime);
        if (kept) {
            QFile::remove(path);
            return false;
        }
        dialogs.inform(
            parent, QString(),
            errorMessage(kept.error())
                + u"\r\n\r\n前回の作業は消していません。ファイル「%1」に残してあります。"_s.arg(
                    displayPath(setAside())),
            MessageIcon::Exclamation);
        return false;
    }
    Sheet sheet{data->setName, data->remarks, data->roster, data->fields};
    const QStringList leftOut = sheet_.check ? sheet_.check(sheet) : QStringList();
    // What is left out is not lost: the whole work as it was kept goes out to a file first,
    // before the restored sheet replaces the recovery file.
    QString message;
    if (!leftOut.isEmpty()) {
        message =
            u"前回の作業を復元しましたが、次のものは決まりに合わないため、元に戻していません。\r\n"_s;
        for (const QString &line : leftOut)
            message += u"・"_s + line + u"\r\n"_s;
        if (!key.isNull()) {
            // What is left out stays sealed: the recovery file as it was, under another name.
            const QString aside =
                path + u"."_s + bench_.services().clock.now().toString(u"yyyyMMdd-HHmmss"_s);
            message +=
                QFile::copy(path, aside)
                    ? u"\r\n戻していないものも含めて、前回の作業はすべて、パスワードで保護したまま、ファイル「%1」に残してあります。"_s
                          .arg(displayPath(aside))
                    : u"\r\n戻していないものは、前回の作業のファイル「%1」に残せませんでした。"_s
                          .arg(displayPath(aside));
        } else {
            const Result<QString> kept = keepWork(*data, keptPath, workTime);
            message +=
                kept
                    ? u"\r\n戻していないものも含めて、前回の作業はすべて次のファイルに書き出しました（%1日間残します）。\r\n%2"_s
                          .arg(kKeptWorkDays)
                          .arg(shownKept)
                    : u"\r\n"_s + errorMessage(kept.error())
                          + u"\r\n\r\n前回の作業はそのまま、ファイル「%1」に残してあります。"_s.arg(
                              displayPath(setAside()));
        }
    }
    restoring_ = true;
    if (sheet_.restore)
        sheet_.restore(sheet);
    // The restored sheet is that protected set's again: its key seals the next recovery file.
    if (!key.isNull()) {
        bench_.state().sheetKey = key;
        if (!sheet.setName.isEmpty())
            bench_.state().openedClassKeys.insert(sheet.setName, key);
    }
    for (int i = 0; i < 3; ++i)
        bench_.screen(kScreens[i]).setSelectedRemark(data->selected.value(i));
    restoring_ = false;
    // Restored work is unsaved work until the next save-all.
    compositionChanged_ = true;
    dirtySinceWrite_ = true;
    writeNow();
    if (!message.isEmpty())
        dialogs.inform(parent, QString(), message, MessageIcon::Exclamation);
    return true;
}

void RecoveryKeeper::discard()
{
    // Both the timer and the dirty mark are cleared, so that no late write brings the file back.
    timer_.stop();
    dirtySinceWrite_ = false;
    QFile::remove(filePath());
}

} // namespace kotopal
