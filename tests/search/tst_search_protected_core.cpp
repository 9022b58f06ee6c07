// Past classes protected with a passphrase in the library search: a class the teacher has not
// opened in this run is named and not searched (and is not taken for 40 missing pupil files);
// one opened is searched in every field, as its plain twin would be; a key that no longer opens
// the class (a new class saved under the name) or a damaged sealed file opens nothing.
#include "search/core/LibraryReader.h"
#include "search/core/SearchIndex.h"

#include "classsheet/core/ClassDataSet.h"
#include "classsheet/core/ClassFields.h"
#include "classsheet/core/ProtectedClass.h"
#include "tests/support/core/TempAppFolder.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kotopal;
using kotopal::test::TempAppFolder;

namespace {

const QString kClass = u"4年2組"_s;
const QString kPassphrase = u"さくら咲く 2027"_s;

SetKey newKey(QString *recoveryKey = nullptr)
{
    QString ignored;
    Result<SetKey> key =
        SetKey::create(kPassphrase, KdfCost::fastest(), recoveryKey ? recoveryKey : &ignored);
    if (!key)
        qFatal("%s", qPrintable(key.message()));
    return key.value();
}

// A class of two fields: 総合 for pupils 1 and 3, 道徳 for pupil 4.
ClassContent twoFields()
{
    ClassContent c;
    c.fields = {firstRemarkField(), RemarkField{u"道徳"_s, RemarkLimit{100, 0, 0}, QString()}};
    QStringList first(kPupilRows), second(kPupilRows);
    first[0] = u"係活動で花壇の水やりを続けました。"_s;
    first[2] = u"音読に進んで取り組み、\r\n場面の様子を思い浮かべて読みました。"_s;
    second[3] = u"係活動を通して、働くことのよさに気付きました。"_s;
    c.remarks = {first, second};
    c.roster = u"青木 一郎\r\n井上 花子\r\n上田 健太\r\n江藤 優"_s;
    return c;
}

// A plain class beside it, so that the protected one is told apart from the others.
void writePlainClass(const TempAppFolder &app)
{
    ClassContent c;
    c.fields = {firstRemarkField()};
    QStringList remarks(kPupilRows);
    remarks[1] = u"係活動の新聞を丁寧に仕上げました。"_s;
    c.remarks = {remarks};
    c.roster = u"木村 一\r\n久保 二"_s;
    if (Result<SavedSet> saved = saveClass(app.path(), u"3年1組"_s, c); !saved)
        qFatal("%s", qPrintable(saved.message()));
}

QStringList pastClassResults(const LibraryContent &content, const QString &query)
{
    const SearchIndex index(content);
    SearchScope scope;
    scope.kind = SearchScope::PastClasses;
    QStringList out;
    for (int e : index.search(parseQuery(query), scope))
        out.append(index.sourceOf(e).label + u'|' + index.entries()[e].text);
    return out;
}

QStringList relative(const TempAppFolder &app, const QStringList &paths)
{
    QStringList out;
    for (const QString &p : paths)
        out.append(QDir(app.path()).relativeFilePath(p));
    return out;
}

enum class KeyFrom { None, Saved, Passphrase, RecoveryKey, BeforePassphraseChange, OtherClass };

} // namespace

Q_DECLARE_METATYPE(KeyFrom)

class TestSearchProtectedCore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void openedClassIsSearched_data();
    void openedClassIsSearched();
    void damagedClassIsSkippedAndNamed();
};

void TestSearchProtectedCore::initTestCase()
{
    if (!sealingAvailable())
        QSKIP("this build has no libsodium");
}

void TestSearchProtectedCore::openedClassIsSearched_data()
{
    QTest::addColumn<KeyFrom>("from");
    QTest::addColumn<bool>("searched");
    QTest::newRow("not opened in this run") << KeyFrom::None << false;
    QTest::newRow("saved protected in this run") << KeyFrom::Saved << true;
    QTest::newRow("opened with the passphrase") << KeyFrom::Passphrase << true;
    QTest::newRow("opened with the recovery key") << KeyFrom::RecoveryKey << true;
    // The passphrase changed since: the class's own key still opens its content.
    QTest::newRow("opened before a passphrase change") << KeyFrom::BeforePassphraseChange << true;
    // A new class saved under the same name since: the key opened another class.
    QTest::newRow("key of the class the name had before") << KeyFrom::OtherClass << false;
}

void TestSearchProtectedCore::openedClassIsSearched()
{
    QFETCH(KeyFrom, from);
    QFETCH(bool, searched);
    TempAppFolder app;
    writePlainClass(app);
    QString recoveryKey;
    const SetKey saved = newKey(&recoveryKey);
    Result<SavedSet> written = saveProtectedClass(app.path(), kClass, twoFields(), saved);
    QVERIFY2(written.ok(), qPrintable(written.message()));

    OpenedClassKeys keys;
    switch (from) {
    case KeyFrom::None: break;
    case KeyFrom::Saved: keys.insert(kClass, saved); break;
    case KeyFrom::Passphrase:
    case KeyFrom::RecoveryKey: {
        const Result<OpenedClass> opened = openProtectedClass(
            app.path(), kClass, from == KeyFrom::Passphrase ? kPassphrase : recoveryKey,
            from == KeyFrom::Passphrase ? Unlock::Passphrase : Unlock::RecoveryKey);
        QVERIFY2(opened.ok(), qPrintable(opened.message()));
        keys.insert(kClass, opened->key);
        break;
    }
    case KeyFrom::BeforePassphraseChange: {
        const Result<SetKey> changed = changeClassPassphrase(
            app.path(), kClass, saved, u"あたらしい合言葉"_s, KdfCost::fastest());
        QVERIFY2(changed.ok(), qPrintable(changed.message()));
        keys.insert(kClass, saved);
        break;
    }
    case KeyFrom::OtherClass: {
        written = saveProtectedClass(app.path(), kClass, twoFields(), newKey());
        QVERIFY2(written.ok(), qPrintable(written.message()));
        keys.insert(kClass, saved);
        break;
    }
    }

    const LibraryContent content = readLibrary(app.path(), keys);
    // Never taken for a class whose pupil files are missing.
    QCOMPARE(relative(app, content.skipped).filter(kClass), QStringList());
    QCOMPARE(content.lockedClasses, searched ? QStringList() : QStringList{kClass});
    // Its one sealed file is watched, so that a save of it is read again.
    QVERIFY(content.filesRead.contains(protectedClassPath(app.path(), kClass)));

    const QString plain = u"3年1組 2番|係活動の新聞を丁寧に仕上げました。"_s;
    const QStringList expected =
        searched
            ? QStringList{plain, u"4年2組 1番|係活動で花壇の水やりを続けました。"_s,
                          u"4年2組（道徳） 4番|係活動を通して、働くことのよさに気付きました。"_s}
            : QStringList{plain};
    QStringList got = pastClassResults(content, u"係活動"_s);
    got.sort();
    QStringList want = expected;
    want.sort();
    QCOMPARE(got, want);
    // A remark of several lines is one result, as a plain pupil file's is.
    QCOMPARE(
        pastClassResults(content, u"音読 場面"_s),
        searched
            ? QStringList{u"4年2組 3番|音読に進んで取り組み、\n場面の様子を思い浮かべて読みました。"_s}
            : QStringList());
}

// A damaged sealed file with the right key: named among the files that could not be read, not
// among the classes that were not opened.
void TestSearchProtectedCore::damagedClassIsSkippedAndNamed()
{
    TempAppFolder app;
    const SetKey key = newKey();
    QVERIFY(saveProtectedClass(app.path(), kClass, twoFields(), key).ok());
    const QString sealed = protectedClassPath(app.path(), kClass);
    QByteArray bytes = test::readBytes(sealed);
    bytes[bytes.size() - 20] = char(bytes[bytes.size() - 20] ^ 0x01);
    QVERIFY(test::writeBytes(sealed, bytes));

    const LibraryContent content = readLibrary(app.path(), {{kClass, key}});
    QCOMPARE(relative(app, content.skipped).filter(kClass), relative(app, {sealed}));
    QCOMPARE(content.lockedClasses, QStringList());
    QCOMPARE(pastClassResults(content, u"係活動"_s), QStringList());
}

QTEST_MAIN(TestSearchProtectedCore)
#include "tst_search_protected_core.moc"
