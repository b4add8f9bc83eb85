#include "platform/services/Bitmap.h"

#include "ServicesTestSupport.h"
#include "platform/foundation/FileManager.h"
#include "platform/services/ImageCodec.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <vector>
#include <zlib.h>

namespace services {

// Found by GoogleTest through the argument's namespace.
void PrintTo(const Pixel& pixel, std::ostream* out);
void PrintTo(const Pixel& pixel, std::ostream* out) {
    *out << "(" << int(pixel.red) << "," << int(pixel.green) << "," << int(pixel.blue) << ","
         << int(pixel.alpha) << ")";
}

namespace {

constexpr Pixel red{255, 0, 0, 255};
constexpr Pixel green{0, 255, 0, 255};
constexpr Pixel blue{0, 0, 255, 255};
constexpr Pixel white{255, 255, 255, 255};
constexpr Pixel halfBlack{0, 0, 0, 128};
constexpr Pixel clear{255, 0, 0, 0};

// 3 x 2:  red   green  blue
//         white half   clear
Bitmap fixture(double scale = 1.0) {
    Bitmap bitmap(3, 2, scale);
    const Pixel pixels[2][3] = {{red, green, blue}, {white, halfBlack, clear}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            bitmap.setPixel(x, y, pixels[y][x]);
        }
    }
    return bitmap;
}

// The rows of a bitmap, for readable comparisons.
std::vector<std::vector<Pixel>> rows(const Bitmap& bitmap) {
    std::vector<std::vector<Pixel>> result(static_cast<std::size_t>(bitmap.height()));
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            result[static_cast<std::size_t>(y)].push_back(bitmap.pixel(x, y));
        }
    }
    return result;
}

TEST(BitmapTest, PngKeepsEveryPixelAndJpegComesClose) {
    Bitmap original = fixture(2.0);
    auto png = ImageCodec::encode(original, ImageFormat::PNG);
    ASSERT_TRUE(png);
    EXPECT_EQ(ImageCodec::formatOf(*png), ImageFormat::PNG);
    auto decoded = ImageCodec::decode(*png, 2.0);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, original);
    EXPECT_DOUBLE_EQ(decoded->pointWidth(), 1.5);

    Bitmap flat(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            flat.setPixel(x, y, {200, 100, 50, 255});
        }
    }
    auto jpeg = ImageCodec::encode(flat, ImageFormat::JPEG);
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(ImageCodec::formatOf(*jpeg), ImageFormat::JPEG);
    auto photo = ImageCodec::decode(*jpeg);
    ASSERT_TRUE(photo);
    ASSERT_EQ(photo->width(), 16);
    ASSERT_EQ(photo->height(), 16);
    Pixel middle = photo->pixel(8, 8);
    EXPECT_NEAR(middle.red, 200, 3);
    EXPECT_NEAR(middle.green, 100, 3);
    EXPECT_NEAR(middle.blue, 50, 3);
    EXPECT_EQ(middle.alpha, 255);
}

TEST(BitmapTest, RefusesBrokenAndOversizedPictures) {
    std::string png = ImageCodec::encode(fixture(), ImageFormat::PNG).value();
    std::string jpeg = ImageCodec::encode(fixture(), ImageFormat::JPEG).value();
    // A PNG whose header claims 100000 x 1 pixels, with a correct checksum so only the size is wrong.
    std::string huge = png;
    huge.replace(16, 4, std::string("\x00\x01\x86\xa0", 4));
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(huge.data() + 12), 17);
    for (int index = 0; index < 4; ++index) {
        huge[static_cast<std::size_t>(29 + index)] = static_cast<char>((crc >> (24 - 8 * index)) & 0xFF);
    }
    struct Case {
        const char* label;
        std::string bytes;
    };
    for (const Case& test :
         {Case{"empty", ""}, Case{"text", "not a picture at all"},
          Case{"truncated png", png.substr(0, png.size() / 2)},
          Case{"jpeg without image", jpeg.substr(0, 40)},
          Case{"truncated jpeg", jpeg.substr(0, jpeg.size() - 20)}, Case{"oversized png", huge}}) {
        SCOPED_TRACE(test.label);
        EXPECT_FALSE(ImageCodec::decode(test.bytes).has_value());
    }
    EXPECT_FALSE(ImageCodec::encode(Bitmap(), ImageFormat::PNG).has_value());
}

TEST(BitmapTest, CropsToTheOverlapWithTheBitmap) {
    struct Case {
        PixelRect rect;
        std::vector<std::vector<Pixel>> expected;
    };
    const Case cases[] = {
        {{1, 0, 2, 1}, {{green, blue}}},
        {{-1, 1, 3, 5}, {{white, halfBlack}}},
        {{2, -3, 100, 100}, {{blue}, {clear}}},
        {{0, 0, 3, 2}, {{red, green, blue}, {white, halfBlack, clear}}},
        {{3, 0, 1, 1}, {}},
        {{0, 0, 0, 2}, {}},
        {{2147483000, 0, 2147483000, 1}, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(::testing::Message() << test.rect.x << "," << test.rect.y << " " << test.rect.width
                                          << "x" << test.rect.height);
        Bitmap cropped = fixture(2.0).cropped(test.rect);
        EXPECT_EQ(rows(cropped), test.expected);
        EXPECT_DOUBLE_EQ(cropped.scale(), 2.0);
    }
}

TEST(BitmapTest, RotatesByQuarterTurns) {
    struct Case {
        int quarterTurns;
        std::vector<std::vector<Pixel>> expected;
    };
    const std::vector<std::vector<Pixel>> clockwise = {{white, red}, {halfBlack, green}, {clear, blue}};
    const std::vector<std::vector<Pixel>> halfTurn = {{clear, halfBlack, white}, {blue, green, red}};
    const std::vector<std::vector<Pixel>> anticlockwise = {{blue, clear}, {green, halfBlack}, {red, white}};
    const Case cases[] = {{0, rows(fixture())}, {1, clockwise},       {2, halfTurn},  {3, anticlockwise},
                          {-1, anticlockwise},  {4, rows(fixture())}, {5, clockwise}, {-2, halfTurn}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.quarterTurns);
        EXPECT_EQ(rows(fixture().rotated(test.quarterTurns)), test.expected);
    }
}

TEST(BitmapTest, ResizesBilinearly) {
    // Blocks of 2 x 2 shrink to single pixels of the block's colour.
    Bitmap blocks(4, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            blocks.setPixel(x, y, x < 2 ? red : blue);
        }
    }
    EXPECT_EQ(rows(blocks.resized(2, 1)), (std::vector<std::vector<Pixel>>{{red, blue}}));

    // Growing a two-pixel ramp keeps its ends and blends in between.
    Bitmap ramp(2, 1);
    ramp.setPixel(0, 0, {0, 0, 0, 255});
    ramp.setPixel(1, 0, {200, 200, 200, 255});
    Bitmap wide = ramp.resized(4, 1);
    std::vector<int> greys;
    for (int x = 0; x < 4; ++x) {
        greys.push_back(wide.pixel(x, 0).red);
    }
    EXPECT_EQ(greys, (std::vector<int>{0, 50, 150, 200}));

    // A transparent neighbour lends no colour: the blend of opaque blue and clear red is pure blue.
    Bitmap edge(2, 1);
    edge.setPixel(0, 0, blue);
    edge.setPixel(1, 0, clear);
    EXPECT_EQ(edge.resized(1, 1).pixel(0, 0), (Pixel{0, 0, 255, 128}));

    EXPECT_TRUE(fixture().resized(0, 5).isEmpty());
    EXPECT_TRUE(Bitmap().resized(5, 5).isEmpty());
}

TEST(BitmapTest, ReducesByAveragingEverySourcePixel) {
    // Seven columns into two: every source column counts once, in one block or the other, and a
    // thin line that bilinear sampling would step over still darkens its block.
    Bitmap lined(7, 2, 2.0);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 7; ++x) {
            lined.setPixel(x, y, x == 1 ? Pixel{0, 0, 0, 255} : Pixel{210, 210, 210, 255});
        }
    }
    const Bitmap small = lined.reduced(2, 1);
    EXPECT_EQ(small.scale(), 2.0);
    EXPECT_EQ(rows(small), (std::vector<std::vector<Pixel>>{{{140, 140, 140, 255}, {210, 210, 210, 255}}}));

    // Transparent pixels lend no colour and thin the alpha.
    Bitmap edge(2, 2);
    for (int y = 0; y < 2; ++y) {
        edge.setPixel(0, y, blue);
        edge.setPixel(1, y, clear);
    }
    EXPECT_EQ(edge.reduced(1, 1).pixel(0, 0), (Pixel{0, 0, 255, 128}));
    EXPECT_EQ(Bitmap(2, 2).reduced(1, 1).pixel(0, 0), (Pixel{0, 0, 0, 0}));

    EXPECT_EQ(lined.reduced(7, 2), lined);
    EXPECT_EQ(fixture().reduced(6, 4), fixture().resized(6, 4)) << "a larger size is a resize";
    EXPECT_TRUE(fixture().reduced(0, 1).isEmpty());
    EXPECT_TRUE(Bitmap().reduced(1, 1).isEmpty());
}

TEST(BitmapTest, RotatesByAnyAngleOnACanvasThatHoldsTheTurnedPicture) {
    // Quarter turns given in radians are exact.
    EXPECT_EQ(rows(fixture().rotatedByRadians(std::numbers::pi / 2)), rows(fixture().rotated(1)));
    EXPECT_EQ(rows(fixture().rotatedByRadians(-std::numbers::pi)), rows(fixture().rotated(2)));
    EXPECT_EQ(rows(fixture().rotatedByRadians(0)), rows(fixture()));

    // An opaque square of 10 turned by 45 degrees needs a canvas of 10 * sqrt(2), rounded up; its
    // centre keeps its colour, the canvas corners stay transparent.
    Bitmap square(10, 10);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            square.setPixel(x, y, x < 5 ? red : blue);
        }
    }
    Bitmap turned = square.rotatedByRadians(std::numbers::pi / 4);
    EXPECT_EQ(turned.width(), 15);
    EXPECT_EQ(turned.height(), 15);
    EXPECT_EQ(turned.pixel(0, 0).alpha, 0);
    EXPECT_EQ(turned.pixel(14, 14).alpha, 0);
    // Clockwise: the red left half now lies above-left, the blue right half below-right.
    EXPECT_EQ(turned.pixel(5, 5), red);
    EXPECT_EQ(turned.pixel(10, 10), blue);
    EXPECT_TRUE(Bitmap().rotatedByRadians(1).isEmpty());

    // The canvas's size is known without turning anything.
    for (const double radians :
         {0.0, 0.3, std::numbers::pi / 2, -std::numbers::pi / 2, 2.5, -7.0, 3 * std::numbers::pi}) {
        SCOPED_TRACE(radians);
        const Bitmap turnedFixture = fixture().rotatedByRadians(radians);
        EXPECT_EQ(fixture().boundsRotatedByRadians(radians),
                  (PixelRect{0, 0, turnedFixture.width(), turnedFixture.height()}));
    }
}

TEST(BitmapTest, ReducingToHalfTheSizeAveragesAsResizingDoes) {
    // Noise with every kind of alpha, clear pixels among them, so premultiplying and rounding count.
    Bitmap noise(14, 10, 2);
    std::uint32_t seed = 7;
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const auto byte = [&seed](int shift) { return static_cast<std::uint8_t>(seed >> shift); };
            noise.setPixel(x, y, {byte(24), byte(16), byte(8), (seed & 3) == 0 ? std::uint8_t{0} : byte(4)});
        }
    }
    EXPECT_EQ(rows(noise.reduced(7, 5)), rows(noise.resized(7, 5)));
    EXPECT_EQ(noise.reduced(7, 5).scale(), 2);
}

TEST(BitmapTest, CopiesOntoAnotherClippedWhereverItLands) {
    // The fixture's corner far outside, partly outside on each side, and wholly inside.
    struct Case {
        int x;
        int y;
        std::vector<std::vector<Pixel>> expected;
    };
    const Pixel none{};
    const std::vector<Case> cases = {
        {-2, -1, {{clear, none}, {none, none}}},
        {-1, 0, {{green, blue}, {halfBlack, clear}}},
        {1, 1, {{none, none}, {none, red}}},
        {0, 0, {{red, green}, {white, halfBlack}}},
        {-1000000000, 2000000000, {{none, none}, {none, none}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        Bitmap canvas(2, 2);
        canvas.copyFrom(fixture(), c.x, c.y);
        EXPECT_EQ(rows(canvas), c.expected);
    }
}

TEST(BitmapTest, ScalesIntoASizeKeepingItsAspect) {
    Bitmap wide(200, 100, 2.0);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            wide.setPixel(x, y, green);
        }
    }
    Bitmap fitted = wide.scaledToSizeKeepAspect(100, 100);
    ASSERT_EQ(fitted.width(), 100);
    ASSERT_EQ(fitted.height(), 100);
    EXPECT_DOUBLE_EQ(fitted.scale(), 1.0);
    // Drawn 100 x 50 at y 25: transparent above and below, green between.
    EXPECT_EQ(fitted.pixel(50, 24).alpha, 0);
    EXPECT_EQ(fitted.pixel(50, 25), green);
    EXPECT_EQ(fitted.pixel(0, 74), green);
    EXPECT_EQ(fitted.pixel(50, 75).alpha, 0);
    EXPECT_TRUE(wide.scaledToSizeKeepAspect(0, 10).isEmpty());
}

TEST(BitmapTest, UntrustedPicturesAreHeldToTheirOwnPixelLimit) {
    // A JPEG header may claim any size; one just past the untrusted limit is refused unread, the
    // same picture is fine where the general limit applies.
    std::string bytes = ImageCodec::encode(Bitmap(4097, 4097), ImageFormat::JPEG).value();
    EXPECT_FALSE(ImageCodec::decodeUntrusted(bytes).has_value());
    EXPECT_TRUE(ImageCodec::decode(bytes).has_value());
    std::string small = ImageCodec::encode(fixture(), ImageFormat::PNG).value();
    EXPECT_EQ(ImageCodec::decodeUntrusted(small), fixture());
    // Only PNG and JPEG: a GIF is not taken even though a later decoder might read it.
    EXPECT_FALSE(ImageCodec::decodeUntrusted("GIF89a\x01\x00\x01\x00").has_value());
    EXPECT_FALSE(ImageCodec::decodeUntrusted(small.substr(0, 60)).has_value());
}

TEST(BitmapTest, FilesAreWrittenWholeAndReadBack) {
    testing::ServicesEnvironment environment;
    std::filesystem::path file = environment.root() / "pictures" / "card.png";
    ASSERT_TRUE(ImageCodec::writeFile(file, fixture(), ImageFormat::PNG));
    EXPECT_EQ(foundation::FileManager::contentsOfDirectory(file.parent_path()),
              (std::vector<std::string>{"card.png"}));
    EXPECT_EQ(ImageCodec::readFile(file), fixture());
    EXPECT_FALSE(ImageCodec::readFile(environment.root() / "missing.png").has_value());
}

} // namespace
} // namespace services
