#include "artwork.h"
#include "icofile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTest>

namespace {

// Every image of an icon file, as Qt's icon reader reads it.
QList<QImage> ReadIco(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    QList<QImage> images;
    for (int i = 0; i < reader.imageCount(); ++i) {
        if (!reader.jumpToImage(i))
            break;
        images << reader.read().convertToFormat(QImage::Format_ARGB32);
    }
    return images;
}

QList<QSize> Sizes(const QList<QImage> &images)
{
    QList<QSize> sizes;
    for (const QImage &image : images)
        sizes << image.size();
    return sizes;
}

} // namespace

class TestIcoFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void imagesReadBackAsDrawn();
    void headerAsWindowsReadsIt();
    void builtIconHoldsTheArtworkFrom16To256();
};

void TestIcoFile::initTestCase()
{
    if (!QImageReader::supportedImageFormats().contains("ico"))
        QFAIL("Qt's icon reader (the qico image format plugin) is missing");
}

void TestIcoFile::imagesReadBackAsDrawn()
{
    // The artwork at a bitmap size and at the PNG size, and an image with transparent and odd-width rows, which
    // the mask must mark.
    QImage holes(20, 3, QImage::Format_ARGB32);
    holes.fill(qRgba(10, 200, 30, 255));
    holes.setPixel(0, 0, qRgba(0, 0, 0, 0));
    holes.setPixel(19, 2, qRgba(0, 0, 0, 0));
    holes.setPixel(7, 1, qRgba(90, 80, 70, 128));
    const QList<QImage> drawn = {AppIconImage(16), AppIconImage(256), holes};
    const QList<QImage> read = ReadIco(IcoFile(drawn));
    QCOMPARE(Sizes(read), Sizes(drawn));
    for (qsizetype i = 0; i < drawn.size(); ++i)
        QCOMPARE(read[i], drawn[i].convertToFormat(QImage::Format_ARGB32));
}

void TestIcoFile::headerAsWindowsReadsIt()
{
    const QByteArray bytes = IcoFile({AppIconImage(32), AppIconImage(256)});
    const auto u16 = [&](int at) { return quint8(bytes[at]) | quint8(bytes[at + 1]) << 8; };
    const auto u32 = [&](int at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    QCOMPARE(u16(0), 0);
    QCOMPARE(u16(2), 1); // an icon, not a cursor
    QCOMPARE(u16(4), 2);
    // The entries: 32 and 0 (256) pixels, 32 bits a pixel; the images follow one another to the file's end.
    QCOMPARE(quint8(bytes[6]), 32);
    QCOMPARE(quint8(bytes[22]), 0);
    QCOMPARE(u16(6 + 6), 32);
    QCOMPARE(u32(6 + 12), 6u + 2 * 16);
    QCOMPARE(u32(6 + 12) + u32(6 + 8), u32(22 + 12));
    QCOMPARE(u32(22 + 12) + u32(22 + 8), quint32(bytes.size()));
    // The bitmap's header counts colour and mask rows; the large image is a PNG.
    QCOMPARE(u32(38), 40u);
    QCOMPARE(u32(38 + 8), 64u);
    QVERIFY(bytes.mid(int(u32(22 + 12)), 8) == QByteArray("\x89PNG\r\n\x1a\n"));
}

void TestIcoFile::builtIconHoldsTheArtworkFrom16To256()
{
#ifdef TARROWBY_BUILT_ICO
    QFile file(QStringLiteral(TARROWBY_BUILT_ICO));
    QVERIFY2(file.open(QIODevice::ReadOnly), TARROWBY_BUILT_ICO);
    const QList<QImage> read = ReadIco(file.readAll());
    QVERIFY(!read.isEmpty());
    QCOMPARE(read.first().size(), QSize(16, 16));
    QCOMPARE(read.last().size(), QSize(256, 256));
    for (const QImage &image : read) {
        QCOMPARE(image.width(), image.height());
        QCOMPARE(image, AppIconImage(image.width()).convertToFormat(QImage::Format_ARGB32));
    }
#else
    QSKIP("The build draws tarrowby.ico for Windows only");
#endif
}

QTEST_GUILESS_MAIN(TestIcoFile)
#include "tst_icofile.moc"
