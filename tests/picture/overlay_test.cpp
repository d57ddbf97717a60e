#include "picture/overlays.h"
#include "picture/picture_file.h"
#include "picture/picture_image.h"

#include "picture/info_text.h"

#include "engine/model.h"
#include "field/shading.h"
#include "picture/main_window_layout.h"
#include "platform/pixel_buffer.h"
#include "support/recording_message_sink.h"

#include <QColor>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace varnok {
namespace {

class PictureTest : public ::testing::Test {
protected:
    PictureTest()
    {
        model.StartUp('.');
        model.EnsureField(size);
        picture.SetSize(size.PictureWidth, size.PictureHeight);
    }

    QColor Pixel(int x, int y) const { return picture.Image().pixelColor(x, y); }

    RecordingMessageSink messages;
    Model model{messages};
    FieldSize size = FieldSizeForClient(688, 561);
    PictureImage picture;
};

TEST_F(PictureTest, DefaultWindowGivesThePictureInnerSize)
{
    EXPECT_EQ(size.PictureWidth, 592);
    EXPECT_EQ(size.PictureHeight, 557);
    EXPECT_EQ(model.Field.PictureMaxX, 591);
    EXPECT_EQ(model.Field.PictureMaxY, 556);
    EXPECT_EQ(model.Field.GridMaxX, 688);
    EXPECT_EQ(model.Field.GridMaxY, 561);
}

TEST_F(PictureTest, StartUpProfileIsAVerticalYellowLineWithOneCircleAtTheSurface)
{
    picture.Compose(model);
    const int column = model.Field.PictureMaxX - 150;
    const QColor yellow(255, 255, 0);
    // Above the info block the line runs unbroken.
    for (int y = 5; y < 400; ++y) {
        ASSERT_EQ(Pixel(column, y), yellow) << y;
        ASSERT_EQ(Pixel(column - 5, y), QColor(Qt::black)) << y;
        ASSERT_EQ(Pixel(column + 5, y), QColor(Qt::black)) << y;
    }
    EXPECT_EQ(Pixel(column + 3, 0), yellow);
    EXPECT_EQ(Pixel(column - 3, 0), yellow);
    EXPECT_EQ(Pixel(column, 3), yellow);
    EXPECT_EQ(Pixel(column + 1, 1), QColor(Qt::black));
}

TEST_F(PictureTest, ProfileCurveFollowsTheSpeedAtOnePixelPerMetrePerSecond)
{
    model.Profile.Count = 0;
    model.Profile.Append(0, 1500);
    model.Profile.Append(500, 1600);
    model.Settings.SmoothSSP = 0;
    picture.Compose(model);
    const QColor yellow(255, 255, 0);
    // Row 250 shows 1550 m/s, 150 columns left of the 1700 m/s column.
    EXPECT_EQ(Pixel(591 - 150, 250), yellow);
    EXPECT_EQ(Pixel(591 - 200 + 1, 1), QColor(Qt::black));
    EXPECT_EQ(Pixel(591 - 200 + 3, 0), yellow);
}

// The rows of the floor's line at some picture columns.
struct FloorRow {
    int Column;
    int Row;
};

// A flat floor at Bottom depth or the bathymetry points, which replace it,
// drawn at DepthScale pixels a metre over the field; columns lie at
// DistanceScale pixels a metre, and beyond the last point the floor is level.
TEST_F(PictureTest, FloorIsAnOrangeLineAtItsDepthInEveryColumn)
{
    struct Case {
        const char* name;
        double bottomDepth;
        std::vector<BathymetryPoint> points;
        double distanceScale;
        double depthScale;
        std::vector<FloorRow> rows;
    };
    const std::vector<Case> cases{
        {"flat", 300, {}, 0.1, 1, {{0, 300}, {120, 300}, {400, 300}, {591, 300}}},
        {"flat, half a pixel a metre", 300, {}, 0.1, 0.5, {{0, 150}, {300, 150}, {591, 150}}},
        // Depth 100 + 0.06 m a metre of range: 0.6 rows a column at 0.1 px/m.
        {"sloping", 0, {{0, 100}, {5000, 400}}, 0.1, 1, {{0, 100}, {100, 160}, {250, 250}, {400, 340}, {500, 400}, {591, 400}}},
        {"points replace the flat depth", 50, {{0, 100}, {5000, 400}}, 0.1, 1, {{0, 100}, {100, 160}}},
        // A ridge at 2 km, 0.4 rows a metre of depth.
        {"ridge", 0, {{1000, 350}, {2000, 150}, {4000, 450}}, 0.1, 0.4, {{0, 140}, {100, 140}, {150, 100}, {200, 60}, {300, 120}, {400, 180}, {500, 180}}},
    };
    const QColor orange(255, 120, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.Settings.BottomDepth = c.bottomDepth;
        model.BathymetryPoints = c.points;
        model.Settings.DistanceScale = c.distanceScale;
        model.Settings.DepthScale = c.depthScale;
        picture.Compose(model);
        for (const FloorRow& at : c.rows) {
            EXPECT_EQ(Pixel(at.Column, at.Row), orange) << at.Column << ", " << at.Row;
            EXPECT_EQ(Pixel(at.Column, at.Row - 2), QColor(Qt::black)) << at.Column << ", " << at.Row - 2;
            EXPECT_EQ(Pixel(at.Column, at.Row + 2), QColor(Qt::black)) << at.Column << ", " << at.Row + 2;
        }
        // One pixel a column: a line, not a band.
        for (const FloorRow& at : c.rows) {
            int lit = 0;
            for (int y = 0; y < size.PictureHeight; ++y) {
                lit += Pixel(at.Column, y) == orange ? 1 : 0;
            }
            EXPECT_EQ(lit, 1) << at.Column;
        }
    }
    // The flat depth the points replace is not drawn.
    EXPECT_NE(Pixel(300, 50), orange);
}

TEST_F(PictureTest, NoFloorDrawsNothingOverTheField)
{
    model.Settings.BottomDepth = 0;
    model.BathymetryPoints.clear();
    const auto orangePixels = [this] {
        int count = 0;
        for (int y = 0; y < picture.Image().height(); ++y) {
            for (int x = 0; x < picture.Image().width(); ++x) {
                count += Pixel(x, y) == QColor(255, 120, 0) ? 1 : 0;
            }
        }
        return count;
    };
    picture.Compose(model);
    const QImage withoutFloor = picture.Image().copy();
    EXPECT_EQ(orangePixels(), 0);
    // A floor below the picture's last row shows nowhere either.
    model.Settings.BottomDepth = 1000;
    picture.Compose(model);
    EXPECT_EQ(picture.Image(), withoutFloor);
    model.Settings.BottomDepth = 400;
    picture.Compose(model);
    EXPECT_GT(orangePixels(), 500);
}

// The renderer draws these characters while the run goes on, so that the
// info block finds their glyphs made: whatever the range and the locale's
// separator, no character of the block is missing from them.
TEST_F(PictureTest, InfoCharactersHoldEveryCharacterTheInfoBlockShows)
{
    for (const char separator : {'.', ','}) {
        const NumberText numbers(separator);
        model.Settings.SourceDepth = -12.5;
        model.Settings.Frequency = 1.5e20;
        const std::string characters = InfoCharacters(model.Settings, numbers);
        for (const double range : {0.0, 0.25, 5920.0, -3.0, 1e-7, 2.5e17}) {
            for (const std::string& line : InfoLines(model.Settings, range, numbers)) {
                for (const char c : line) {
                    EXPECT_NE(characters.find(c), std::string::npos) << "'" << c << "' of \"" << line << "\"";
                }
            }
        }
        std::string unique = characters;
        std::sort(unique.begin(), unique.end());
        unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
        EXPECT_EQ(unique.size(), characters.size()) << characters;
    }
}

TEST_F(PictureTest, InfoBlockSitsAtTheBottomLeftInWhiteWithABlackOutline)
{
    ASSERT_FALSE(QFontDatabase::families().isEmpty()) << "no font installed: the info text cannot be checked";
    picture.Compose(model);
    int white = 0;
    int topmostWhite = size.PictureHeight;
    for (int y = 0; y < size.PictureHeight; ++y) {
        for (int x = 0; x < 200; ++x) {
            if (Pixel(x, y) == QColor(Qt::white)) {
                ++white;
                topmostWhite = std::min(topmostWhite, y);
            }
        }
    }
    EXPECT_GT(white, 200);
    const int lineHeight = QFontMetrics(PictureFont()).height();
    EXPECT_GE(topmostWhite, size.PictureHeight - 7 * lineHeight - 1);
    for (int x = 300; x < 400; ++x) {
        EXPECT_NE(Pixel(x, size.PictureHeight - 10), QColor(Qt::white));
    }
}

TEST_F(PictureTest, ScreenBitmapShowsTheRightWayUp)
{
    model.Settings.Brightness = 1;
    model.Settings.Exponent = 1;
    // A gradient down the first column, one bright pixel near the top.
    for (int y = 0; y <= model.Field.PictureMaxY; ++y) {
        AddToField(model.Field, model.Settings, 10, y, (y % 200) + 0.0);
    }
    AddToField(model.Field, model.Settings, 100, 3, 200);
    picture.Compose(model);
    for (int y = 0; y < 200; ++y) {
        ASSERT_EQ(Pixel(10, y), QColor(y, y, y)) << y;
    }
    EXPECT_EQ(Pixel(100, 3), QColor(200, 200, 200));
    EXPECT_EQ(Pixel(100, model.Field.PictureMaxY - 3), QColor(Qt::black));
}

// The bitmap's bytes are blue, green, red and bottom-up; an image of another
// size (the window between a resize and the next run) shows what both reach.
TEST_F(PictureTest, ScreenBitmapKeepsItsColoursAndIsCutToTheImage)
{
    PixelBuffer& bitmap = model.Field.ScreenBitmap;
    const int width = bitmap.Width();
    const int height = bitmap.Height();
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            bitmap.Byte(3 * x, row) = static_cast<std::uint8_t>(x);
            bitmap.Byte(3 * x + 1, row) = static_cast<std::uint8_t>(row);
            bitmap.Byte(3 * x + 2, row) = 200;
        }
    }
    for (const QSize image : {QSize(width, height), QSize(width + 5, height + 7), QSize(width - 9, height - 4)}) {
        SCOPED_TRACE(testing::Message() << image.width() << " x " << image.height());
        ASSERT_TRUE(picture.SetSize(image.width(), image.height()));
        picture.Compose(model);
        // Clear of the profile curve and of the info text at the bottom left.
        const int right = image.width() - 1;
        const int bottom = image.height() - 1;
        for (const QPoint at : {QPoint(0, 0), QPoint(17, 5), QPoint(right, 0), QPoint(right, bottom), QPoint(width - 1, height - 1), QPoint(width - 10, height - 5)}) {
            if (at.x() > right || at.y() > bottom) {
                continue;
            }
            const bool inside = at.x() < width && at.y() < height;
            const QColor expected = inside ? QColor(200, (height - 1 - at.y()) % 256, at.x() % 256) : QColor(Qt::black);
            EXPECT_EQ(Pixel(at.x(), at.y()), expected) << at.x() << ", " << at.y();
        }
    }
}

TEST_F(PictureTest, SavedBitmapIs24BitsAndHoldsThePicture)
{
    model.Settings.Brightness = 1;
    model.Settings.Exponent = 1;
    AddToField(model.Field, model.Settings, 20, 30, 77);
    picture.Compose(model);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("picture.bmp").toStdString();
    const Status saved = SavePicture(picture.Image(), path);
    ASSERT_TRUE(saved.IsOk()) << saved.Message();
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_GT(bytes.size(), 54u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(static_cast<unsigned char>(bytes[28]), 24u);
    const QImage loaded(QString::fromStdString(path));
    ASSERT_EQ(loaded.size(), picture.Image().size());
    EXPECT_EQ(loaded.pixelColor(20, 30), QColor(77, 77, 77));
    EXPECT_EQ(loaded.convertToFormat(QImage::Format_RGB32), picture.Image().convertToFormat(QImage::Format_RGB32));
}

TEST_F(PictureTest, SavingIntoAMissingFolderFailsWithAReason)
{
    picture.Compose(model);
    const Status saved = SavePicture(picture.Image(), "/nonexistent-folder/picture.bmp");
    EXPECT_FALSE(saved.IsOk());
    EXPECT_EQ(saved.Message(), "No such file or directory");
}

} // namespace
} // namespace varnok
