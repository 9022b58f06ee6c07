// Reading a document's text in pieces as its file holds it, and telling which line end a
// file uses.
#include "editor/core/DocumentText.h"

#include <QStringList>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kotopal;

// Checks detectLineEnd and DocumentText against fixed texts, with no window involved. Each _data
// method fills a table, and the test of the same name runs once per row of it. For joining,
// ListLines stands in as the source of lines: DocumentText pulls slices through it, and the test
// glues the pieces together and compares them with a plain QStringList::join.
class TestDocumentText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lineEnd_data();
    void lineEnd();
    void joinedInPieces_data();
    void joinedInPieces();
};

namespace {

// A document of lines, as the window's text widget gives them, counting what it hands out.
class ListLines final : public LineCursor {
public:
    explicit ListLines(QStringList lines) : lines_(std::move(lines)) {}
    // Once this is true, length() and slice() must not be called, since they index lines_ with at_
    // unchecked.
    bool atEnd() const override { return at_ >= lines_.size(); }
    qsizetype length() const override { return lines_[at_].size(); }
    QString slice(qsizetype from, qsizetype n) const override
    {
        // Records the size asked for, not what mid() returns after clipping at the line's end.
        largestSlice = qMax(largestSlice, n);
        return lines_[at_].mid(from, n);
    }
    void next() override { ++at_; }
    mutable qsizetype largestSlice = 0;

private:
    QStringList lines_;
    qsizetype at_ = 0;
};

} // namespace

void TestDocumentText::lineEnd_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // With mixed ends the first one decides: CR LF here although a bare LF follows, and the
    // reverse in the next row.
    QTest::newRow("CR LF") << u"所見\r\n次\n"_s << u"\r\n"_s;
    QTest::newRow("LF") << u"所見\n次\r\n"_s << u"\n"_s;
    QTest::newRow("lone CR") << u"所見\r次"_s << u"\r"_s;
    QTest::newRow("CR at the very end") << u"所見\r"_s << u"\r"_s;
    QTest::newRow("none yet") << u"所見"_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestDocumentText::lineEnd()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(detectLineEnd(text), expected);
}

void TestDocumentText::joinedInPieces_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("lineEnd");
    QTest::addColumn<qsizetype>("atLeast");

    const QStringList remarks = {u"一行目"_s, QString(), u"三行目の所見"_s, u"最後"_s};
    for (const QString &end : {u"\r\n"_s, u"\n"_s, u"\r"_s}) {
        QTest::addRow("lines joined by %d units, pieces of 1", int(end.size()))
            << remarks << end << qsizetype(1);
        QTest::addRow("lines joined by %d units, one piece", int(end.size()))
            << remarks << end << qsizetype(1000);
    }
    // An empty document is one empty line, not zero lines, and the first read must already return
    // false.
    QTest::newRow("an empty document") << QStringList{QString()} << u"\r\n"_s << qsizetype(10);
    QTest::newRow("a last empty line")
        << QStringList{u"a"_s, QString()} << u"\r\n"_s << qsizetype(1);
    // A line longer than a slice, whose slice boundary falls inside a surrogate pair.
    const QString emoji = QString::fromUcs4(U"😀", 1);
    // The first emoji's high surrogate sits at index kLongLineSlice - 1, so a cut after exactly
    // kLongLineSlice units would split it.
    const QString longLine = QString(DocumentText::kLongLineSlice - 1, u'あ') + emoji
                             + QString(DocumentText::kLongLineSlice, u'い') + emoji;
    QTest::newRow("a long line cut at a surrogate pair")
        << QStringList{u"前"_s, longLine, u"後"_s} << u"\r\n"_s << qsizetype(8192);
}

void TestDocumentText::joinedInPieces()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, lineEnd);
    QFETCH(qsizetype, atLeast);

    ListLines cursor(lines);
    DocumentText text(cursor, lineEnd);
    QString all;
    QStringList pieces;
    QString piece;
    while (text.read(piece, atLeast)) {
        // A failed check leaves the test, so a read that returns true without text cannot loop
        // forever; back() below also needs a non-empty piece.
        QVERIFY(!piece.isEmpty());
        QVERIFY2(!piece.back().isHighSurrogate(), "a piece ends inside a surrogate pair");
        pieces.append(piece);
        all += piece;
        piece.clear();
    }
    const QString expected = lines.join(lineEnd);
    QCOMPARE(all, expected);
    qsizetype characters = 0;
    for (const QString &l : lines)
        characters += l.size();
    // Line ends count only between lines: "a" and an empty line with CR LF give 1 + 1 * 2 = 3.
    QCOMPARE(DocumentText::joinedLength(characters, lines.size(), lineEnd), expected.size());
    // No slice of a long line is taken whole.
    QVERIFY(cursor.largestSlice <= DocumentText::kLongLineSlice);
    // Reading past the end must keep returning false.
    QVERIFY(!text.read(piece, atLeast));
}

QTEST_GUILESS_MAIN(TestDocumentText)
#include "tst_editor_documenttext_core.moc"
