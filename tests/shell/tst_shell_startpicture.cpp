// The start window's picture: for the usual scale factors it comes ready from the build, and
// it is the same picture the SVG draws; any other scale factor draws the SVG.
#include "shell/FormdaiPicture.h"

#include <QApplication>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kotopal;

class TestStartPicture : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void picture_data();
    void picture();
};

namespace {
// The largest difference of one colour channel between two pictures of the same size.
int largestDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int largest = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            largest = qMax(largest, qAbs(qRed(p[col]) - qRed(q[col])));
            largest = qMax(largest, qAbs(qGreen(p[col]) - qGreen(q[col])));
            largest = qMax(largest, qAbs(qBlue(p[col]) - qBlue(q[col])));
        }
    }
    return largest;
}
} // namespace

void TestStartPicture::picture_data()
{
    QTest::addColumn<qreal>("dpr");
    QTest::addColumn<bool>("ready");
    for (const int percent : kPrerenderedScales)
        QTest::addRow("%d %%", percent) << percent / 100.0 << true;
    QTest::newRow("110 %, drawn") << 1.1 << false;
    QTest::newRow("300 %, drawn") << 3.0 << false;
}

void TestStartPicture::picture()
{
    QFETCH(qreal, dpr);
    QFETCH(bool, ready);
    bool prerendered = !ready;
    const QPixmap shown = startPicture(kStartPictureSize, dpr, &prerendered);
    QCOMPARE(prerendered, ready);
    QCOMPARE(shown.size(), kStartPictureSize * dpr);
    QCOMPARE(shown.devicePixelRatio(), dpr);
    const QImage drawn = renderStartPicture(u":/kotopal/start.svg"_s, kStartPictureSize, dpr);
    QCOMPARE(shown.size(), drawn.size());
    QVERIFY(largestDifference(shown.toImage(), drawn) <= 2);
    // Not a blank: the sky of the picture is not the white it is drawn on.
    QVERIFY(drawn.pixelColor(1, 1) != QColor(Qt::white));
    QVERIFY(drawn.pixelColor(drawn.width() - 2, drawn.height() - 2) != QColor(Qt::white));
}

QTEST_MAIN(TestStartPicture)
#include "tst_shell_startpicture.moc"
