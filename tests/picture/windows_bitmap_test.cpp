#include "picture/windows_bitmap.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace varnok {
namespace {

// What Qt's own BMP writer makes of the image, which our encoder must match
// byte for byte so that pictures stay the files they were.
QByteArray QtBitmap(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "BMP");
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes;
}

// Every pixel different, so that a row or a channel out of place shows.
QImage PatternImage(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, qRgba((x * 37 + y) % 256, (y * 11 + 3) % 256, (x * y + 5) % 256, (x + y) % 256));
        }
    }
    return image;
}

TEST(WindowsBitmapTest, MatchesQtsWriterByteForByte)
{
    struct Case {
        int Width;
        int Height;
        QImage::Format Format;
        int DotsPerMeter;
    };
    // Widths 1 to 5 give every row padding there is; ARGB32 as the window
    // may hold it; resolutions Qt writes as they are.
    const Case cases[] = {
        {1, 1, QImage::Format_RGB32, 0},
        {2, 3, QImage::Format_RGB32, 0},
        {3, 2, QImage::Format_RGB32, 0},
        {4, 5, QImage::Format_RGB32, 0},
        {5, 4, QImage::Format_RGB32, 0},
        {104, 146, QImage::Format_RGB32, 0},
        {7, 3, QImage::Format_ARGB32, 0},
        {6, 2, QImage::Format_RGB32, 1},
        {9, 9, QImage::Format_RGB32, 11811},
    };
    for (const Case& c : cases) {
        QImage image = PatternImage(c.Width, c.Height, c.Format);
        if (c.DotsPerMeter != 0) {
            image.setDotsPerMeterX(c.DotsPerMeter);
            image.setDotsPerMeterY(c.DotsPerMeter + 7);
        }
        WindowsBitmap bitmap;
        std::string error;
        ASSERT_TRUE(bitmap.Prepare(image, error)) << error;
        std::ostringstream file;
        bitmap.Write(file);
        const QByteArray bytes = QByteArray::fromStdString(file.str());
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(bytes, QtBitmap(rgb)) << c.Width << " x " << c.Height;
        EXPECT_EQ(QImage::fromData(bytes, "BMP").convertToFormat(QImage::Format_RGB32), rgb) << c.Width << " x " << c.Height;
    }
}

TEST(WindowsBitmapTest, AnEmptyImageIsRefusedWithQtsWords)
{
    WindowsBitmap bitmap;
    std::string error;
    EXPECT_FALSE(bitmap.Prepare(QImage(), error));
    EXPECT_EQ(error, "Image is empty");
}

// A stream that fails part of the way stops the rows there; its state says so.
TEST(WindowsBitmapTest, AFailedStreamEndsTheRows)
{
    WindowsBitmap bitmap;
    std::string error;
    ASSERT_TRUE(bitmap.Prepare(PatternImage(40, 30, QImage::Format_RGB32), error)) << error;
    std::ostringstream file;
    file.setstate(std::ios::badbit);
    bitmap.Write(file);
    EXPECT_TRUE(file.bad());
    EXPECT_TRUE(file.str().empty());
}

} // namespace
} // namespace varnok
