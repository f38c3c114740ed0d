// A page's pictures whose decoding would cost more than their size says are refused before a reader sees them, and
// a picture is counted in the page's budget at the size it is decoded to.
#include "tests/kit/picture_shapes.h"
#include "ui/page_pictures.h"
#include "ui/picture_cursor.h"
#include "ui/picture_walk.h"

#include <QTest>

using namespace testkit;

namespace {

JpegShape withFrame(JpegShape shape, uchar frame)
{
    shape.frame = frame;
    return shape;
}

// A grey 16 x 16 progressive JPEG of scans, each as (first, last, high, low) of the one component.
QByteArray progressive(std::initializer_list<std::array<int, 4>> scans)
{
    JpegShape shape{0xc2, QSize(16, 16), 1, false, {}};
    for (const auto& [first, last, high, low] : scans)
        shape.scans.append({{0}, first, last, high, low, QByteArray(jpegBlocks(shape.size), '\0')});
    return jpegOf(shape);
}

// A GIF of the screen size with one red picture in frame.
QByteArray gifRedIn(QSize screen, QRect frame)
{
    return gifScreen(screen, 1,
                     gifPictureAt(frame, gifCodesSized(2, gifFilling(2, qint64(frame.width()) * frame.height(), 1))));
}

} // namespace

class TestPagePictures : public QObject
{
    Q_OBJECT

private slots:
    // Shapes whose decoder work is not their size: arithmetic coding decodes a decision a coefficient from no data at
    // all, and a scan script may refine every coefficient of a 2048 x 2048 picture again and again. An encoder's own
    // progression codes each band once and refines each bit of it once, going down.
    void jpegCodingsAndScriptsOfNoCost_data()
    {
        QTest::addColumn<QByteArray>("jpeg");
        QTest::addColumn<QString>("refused"); // "" when shown

        const QString arithmetic = QStringLiteral("a JPEG of arithmetic coding");
        const JpegShape baseline = jpegBaseline(QSize(16, 16));
        JpegShape grey = baseline;
        grey.frame = 0xc2;
        grey.scans = jpegProgression(grey.size);
        QTest::newRow("baseline") << jpegOf(baseline) << QString();
        QTest::newRow("progression of an encoder") << jpegOf(grey) << QString();
        QTest::newRow("progressive from Qt's writer") << writtenByQt("JPEG", QSize(40, 40), true) << QString();
        QTest::newRow("sequential, arithmetic") << jpegOf(withFrame(baseline, 0xc9)) << arithmetic;
        QTest::newRow("progressive, arithmetic") << jpegOf(withFrame(grey, 0xca)) << arithmetic;
        QTest::newRow("lossless, arithmetic") << jpegOf(withFrame(baseline, 0xcb)) << arithmetic;
        JpegShape conditioned = baseline;
        conditioned.conditioning = true;
        QTest::newRow("conditioning tables") << jpegOf(conditioned) << arithmetic;

        const QString twice = QStringLiteral("a JPEG scan that codes a band twice");
        const QString again = QStringLiteral("a JPEG scan that refines a band at a bit already refined");
        QTest::newRow("DC refined twice at one bit")
            << progressive({{0, 0, 0, 1}, {0, 0, 1, 0}, {0, 0, 1, 0}}) << again;
        QTest::newRow("part of an AC band refined twice")
            << progressive({{0, 0, 0, 0}, {1, 63, 0, 1}, {1, 63, 1, 0}, {10, 20, 1, 0}}) << again;
        QTest::newRow("refined before it is coded") << progressive({{0, 0, 1, 0}}) << again;
        QTest::newRow("refined at a bit not yet reached") << progressive({{0, 0, 0, 3}, {0, 0, 2, 1}}) << again;
        QTest::newRow("AC band coded twice") << progressive({{0, 0, 0, 0}, {1, 63, 0, 0}, {1, 63, 0, 0}}) << twice;
        QTest::newRow("AC bands overlapping") << progressive({{0, 0, 0, 0}, {1, 10, 0, 0}, {5, 63, 0, 0}}) << twice;
        JpegShape sequentialTwice = baseline;
        sequentialTwice.scans << sequentialTwice.scans;
        QTest::newRow("sequential component coded twice") << jpegOf(sequentialTwice) << twice;
        QTest::newRow("64 scans, every AC coefficient once")
            << jpegOf(JpegShape{0xc2, QSize(16, 16), 1, false,
                                [] {
                                    QList<JpegScan> scans{{{0}, 0, 0, 0, 0, QByteArray(4, '\0')}};
                                    for (int k = 1; k <= 63; ++k)
                                        scans.append({{0}, k, k, 0, 0, QByteArray(4, '\0')});
                                    return scans;
                                }()})
            << QString();
    }

    void jpegCodingsAndScriptsOfNoCost()
    {
        QFETCH(QByteArray, jpeg);
        QFETCH(QString, refused);
        PagePictures pictures;
        QString why;
        const QImage image = pictures.decode(jpeg, why);
        QCOMPARE(why, refused);
        QCOMPARE(image.isNull(), !refused.isEmpty());
        if (image.isNull())
            QCOMPARE(pictures.pixels(), 0); // refused before its size was counted: no reader saw it
    }

    // A reader decodes a GIF's whole logical screen, whatever the size and place of the picture on it, and the page
    // counts that size: a picture no larger than its screen is shown on it (a pixel on a 2048 x 2048 screen was
    // shown as 1 x 1), a larger one at its own size, and one on a screen past the largest side alone, as before.
    void gifIsShownOnItsScreen_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<QRect>("red"); // where the picture's pixels lie in what is shown

        QTest::newRow("screen as its frame") << QSize(2, 2) << QRect(0, 0, 2, 2) << QSize(2, 2) << QRect(0, 0, 2, 2);
        QTest::newRow("one pixel on a screen of the largest size")
            << QSize(2048, 2048) << QRect(0, 0, 1, 1) << QSize(2048, 2048) << QRect(0, 0, 1, 1);
        QTest::newRow("frame away from the corner")
            << QSize(16, 16) << QRect(5, 7, 2, 3) << QSize(16, 16) << QRect(5, 7, 2, 3);
        QTest::newRow("frame partly off the screen")
            << QSize(4, 4) << QRect(3, 2, 2, 2) << QSize(4, 4) << QRect(3, 2, 1, 2);
        QTest::newRow("screen of no size") << QSize(0, 0) << QRect(3, 1, 2, 2) << QSize(5, 3) << QRect(3, 1, 2, 2);
        QTest::newRow("frame larger than its screen")
            << QSize(1, 1) << QRect(0, 0, 4, 4) << QSize(4, 4) << QRect(0, 0, 4, 4);
        QTest::newRow("frame wider than its screen")
            << QSize(8, 8) << QRect(3, 3, 9, 1) << QSize(9, 1) << QRect(0, 0, 9, 1);
        QTest::newRow("screen wider than the largest side")
            << QSize(2049, 16) << QRect(1, 2, 1, 1) << QSize(1, 1) << QRect(0, 0, 1, 1);
    }

    void gifIsShownOnItsScreen()
    {
        QFETCH(QSize, screen);
        QFETCH(QRect, frame);
        QFETCH(QSize, shown);
        QFETCH(QRect, red);
        PagePictures pictures;
        QString why;
        const QImage image = pictures.decode(gifRedIn(screen, frame), why);
        QVERIFY2(!image.isNull(), qPrintable(why));
        QCOMPARE(image.size(), shown);
        QCOMPARE(pictures.pixels(), qint64(shown.width()) * shown.height());
        const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < pixels.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
            for (int x = 0; x < pixels.width(); ++x) {
                if ((line[x] == qRgb(255, 0, 0)) != red.contains(x, y))
                    QFAIL(qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
            }
        }
    }

    // A full page: each picture counts the screen decoded, however small the picture on it.
    void gifScreensFitThePagesBudget()
    {
        PagePictures pictures;
        QString why;
        const QRect pixel(0, 0, 1, 1);
        for (int i = 0; i < 3; ++i)
            QVERIFY2(!pictures.decode(gifRedIn(QSize(2048, 2048), pixel), why).isNull(), qPrintable(why));
        QVERIFY2(!pictures.decode(gifRedIn(QSize(2048, 2047), pixel), why).isNull(), qPrintable(why));
        QCOMPARE(pictures.pixels(), PagePictures::kMaxPagePixels - 2048);
        QVERIFY2(!pictures.decode(gifRedIn(QSize(2048, 1), pixel), why).isNull(), qPrintable(why));
        QCOMPARE(pictures.pixels(), PagePictures::kMaxPagePixels);
        QVERIFY(pictures.decode(gifRedIn(QSize(1, 1), pixel), why).isNull());
        QCOMPARE(why, QStringLiteral("over the page's 16 megapixels"));
    }

    // A read past the end fails the cursor for good: it reads nothing, and a later read that would fit gives nothing
    // either, so a walk that asks once, where it decides, never acts on what follows a short read.
    void aShortReadFailsTheCursorForGood()
    {
        picturewalk::Cursor in(QByteArrayView("\x01\x02\x03", 3));
        QCOMPARE(in.be16(), 0x0102u);
        QCOMPARE(in.le16(), 0u);
        QVERIFY(!in.ok());
        QCOMPARE(in.offset(), 2);
        QCOMPARE(in.byte(), uchar(0)); // the third byte is there
        QCOMPARE(in.left(), 0);
        QCOMPARE(in.peek(), -1);
        QVERIFY(in.rest().isEmpty());
    }

    // Every cut of a picture is refused with a reason by the walk, read no further than its bytes (the sanitizer
    // judges), and a cut that keeps the whole picture is walked as the whole.
    void everyCutIsRefusedOrWhole_data()
    {
        QTest::addColumn<QByteArray>("picture");

        const QByteArray png = pngWithChunks(writtenByQt("PNG", QSize(3, 2)),
                                             pngChunk("tRNS", QByteArray(6, '\1')) + zTxtChunks(1, 10));
        QTest::newRow("PNG") << png;
        QTest::newRow("progressive JPEG")
            << jpegWithSegments(writtenByQt("JPEG", QSize(24, 16), true), jpegSegment(0xfe, "a comment"));
        QTest::newRow("GIF") << gifScreen(QSize(4, 4), 1,
                                          gifExtension(0xfe, "a comment") +
                                              gifExtension(0xf9, QByteArray::fromHex("01000001")) +
                                              gifPictureAt(QRect(1, 1, 3, 3), gifCodesSized(2, gifFilling(2, 9, 2))));
        QTest::newRow("BMP") << writtenByQt("BMP", QSize(3, 3));
    }

    void everyCutIsRefusedOrWhole()
    {
        QFETCH(QByteArray, picture);
        QString why;
        const picturewalk::Walked whole = picturewalk::walk(picture, why);
        QVERIFY2(!whole.bytes.isEmpty(), qPrintable(why));
        for (qsizetype length = 0; length < picture.size(); ++length) {
            const QByteArray cut = picture.left(length);
            why.clear();
            const picturewalk::Walked walked = picturewalk::walk(cut, why);
            if (walked.bytes.isEmpty()) {
                QVERIFY2(!why.isEmpty(), qPrintable(QString::number(length)));
                continue;
            }
            QCOMPARE(walked.bytes, whole.bytes);
            QCOMPARE(walked.size, whole.size);
        }
    }
};

QTEST_GUILESS_MAIN(TestPagePictures)
#include "test_page_pictures.moc"
