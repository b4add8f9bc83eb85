#include "platform/foundation/RunLoop.h"
#include "platform/services/ImageCropperView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

#include <future>
#include <gtest/gtest.h>
#include <numbers>

namespace services {
namespace {

// Each pixel names its own place: red is x, green is y (both below 256).
Bitmap coordinates(int width, int height) {
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bitmap.setPixel(x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0, 255});
        }
    }
    return bitmap;
}

struct Place {
    int x;
    int y;
    bool operator==(const Place&) const = default;
};

void PrintTo(const Place& place, std::ostream* out) {
    *out << "(" << place.x << "," << place.y << ")";
}

Place sourceOf(const Bitmap& bitmap, int x, int y) {
    Pixel pixel = bitmap.pixel(x, y);
    return {pixel.red, pixel.green};
}

// A whole gesture, as the device page sends one: began, changed to the amount, ended.
void gesture(ImageCropperView& cropper, ui::GestureKind kind, ui::GestureRecognizer::Update amount) {
    for (const auto& recognizer : cropper.imageView()->gestureRecognizers()) {
        if (recognizer->kind() != kind) {
            continue;
        }
        recognizer->deliver({ui::GestureState::Began, {}, {}, 1, 0});
        amount.state = ui::GestureState::Changed;
        recognizer->deliver(amount);
        amount.state = ui::GestureState::Ended;
        recognizer->deliver(amount);
    }
}

// A 100 x 150 frame holding a 200 x 240 picture, shown at half size.
std::shared_ptr<ImageCropperView> cropperWithPicture() {
    auto cropper = std::make_shared<ImageCropperView>(ui::Rect{0, 0, 100, 150});
    cropper->setup();
    cropper->setImage(coordinates(200, 240));
    return cropper;
}

// What is saved has the frame's shape at the picture's resolution: where the picture does not
// reach the frame's edge and nothing lies behind the frame, the saved picture is clear there too,
// so it shows as the frame showed it.
TEST(ImageCropperTest, CutsOutWhatTheFrameShowsAtThePicturesResolution) {
    struct Case {
        const char* label;
        std::function<void(ImageCropperView&)> gestures;
        int width, height;
        Place at;     // a pixel of the saved picture
        Place source; // the picture's pixel found there
    };
    const Case cases[] = {
        // The picture is 100 x 120 points centred in the frame: 15 points of frame above and below.
        {"no gesture", [](ImageCropperView&) {}, 200, 300, {0, 30}, {0, 0}},
        // Zoom 2 about the centre: half the frame's width, and 75 points (odd) rounded up to 76.
        {"zoom",
         [](ImageCropperView& c) {
             gesture(c, ui::GestureKind::Pinch, {{}, {}, {}, 2, 0});
         },
         100,
         152,
         {0, 0},
         {50, 45}},
        // Moved 10 left and 5 up: the picture's top edge is 10 points below the frame's.
        {"pan",
         [](ImageCropperView& c) {
             gesture(c, ui::GestureKind::Pan, {{}, {}, {-10, -5}, 1, 0});
         },
         200,
         300,
         {0, 20},
         {20, 0}},
        {"zoom then pan",
         [](ImageCropperView& c) {
             gesture(c, ui::GestureKind::Pinch, {{}, {}, {}, 2, 0});
             gesture(c, ui::GestureKind::Pan, {{}, {}, {20, 0}, 1, 0});
         },
         100,
         152,
         {0, 0},
         {30, 45}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        auto cropper = cropperWithPicture();
        test.gestures(*cropper);
        const auto& cropped = cropper->finishCropping();
        ASSERT_TRUE(cropped);
        EXPECT_EQ(cropped->width(), test.width);
        EXPECT_EQ(cropped->height(), test.height);
        EXPECT_EQ(sourceOf(*cropped, test.at.x, test.at.y), test.source);
        if (test.at.y > 0) {
            EXPECT_EQ(cropped->pixel(test.at.x, test.at.y - 1).alpha, 0) << "the frame beyond the picture";
        }
    }
}

// Where the picture does not cover the frame, what shows behind the frame is saved: the white of
// the screen it lies on, also in the corners a turned picture leaves; a pattern behind it leaves
// them clear.
TEST(ImageCropperTest, TheBackgroundBehindTheFrameFillsWhatThePictureLeavesUncovered) {
    const Pixel white{255, 255, 255, 255};
    auto screen = std::make_shared<ui::View>(ui::Rect{0, 0, 320, 480});
    screen->setBackgroundColor(ui::Color::whiteColor());
    auto holder = std::make_shared<ui::View>(ui::Rect{10, 10, 200, 300});
    screen->addSubview(holder);
    auto cropper = cropperWithPicture();
    holder->addSubview(cropper);

    auto cropped = cropper->finishCropping();
    ASSERT_TRUE(cropped);
    EXPECT_EQ(cropped->pixel(0, 29), white) << "above the picture";
    EXPECT_EQ(sourceOf(*cropped, 0, 30), (Place{0, 0}));
    EXPECT_EQ(cropped->pixel(0, 30).alpha, 255);

    gesture(*cropper, ui::GestureKind::Rotation, {{}, {}, {}, 1, std::numbers::pi / 8});
    cropped = cropper->finishCropping();
    ASSERT_TRUE(cropped);
    for (const Place corner : {Place{0, 0}, Place{199, 0}, Place{0, 299}, Place{199, 299}}) {
        EXPECT_EQ(cropped->pixel(corner.x, corner.y), white) << corner.x << "," << corner.y;
    }
    const Pixel middle = cropped->pixel(100, 150);
    EXPECT_EQ(middle.alpha, 255);
    EXPECT_NE(middle, white);

    holder->setBackgroundColor(ui::Color::pattern(ImageCropperView::imageFromBitmap(coordinates(2, 2))));
    cropper->reset();
    EXPECT_EQ(cropper->finishCropping()->pixel(0, 29).alpha, 0) << "a pattern cannot be saved";
}

// A picture zoomed far out is saved at the frame's shape with at most four times its pixels.
TEST(ImageCropperTest, APictureZoomedFarOutKeepsTheFramesShapeWithoutGrowing) {
    auto cropper = cropperWithPicture();
    gesture(*cropper, ui::GestureKind::Pinch, {{}, {}, {}, 0.01, 0});
    const auto& cropped = cropper->finishCropping();
    ASSERT_TRUE(cropped);
    EXPECT_LE(cropped->width() * cropped->height(), 4 * 200 * 240 + 1000);
    EXPECT_NEAR(static_cast<double>(cropped->height()) / cropped->width(), 1.5, 0.02);
}

TEST(ImageCropperTest, ARotatedPictureIsCutFromThePictureTurnedTheSameWay) {
    auto cropper = cropperWithPicture();
    gesture(*cropper, ui::GestureKind::Rotation, {{}, {}, {}, 1, std::numbers::pi / 4});
    // The next turn starts from the angle reached, without a jump back.
    gesture(*cropper, ui::GestureKind::Rotation, {{}, {}, {}, 1, std::numbers::pi / 4});
    const auto& cropped = cropper->finishCropping();
    ASSERT_TRUE(cropped);
    // Turned clockwise a quarter: the picture lies 240 x 200, 120 x 100 points centred on the
    // frame's centre (50, 75); the frame's left edge is 10 points into it, its top 25 above it.
    EXPECT_EQ(cropped->width(), 200);
    EXPECT_EQ(cropped->height(), 300);
    // The turned picture's pixel (20, 0), 25 points down the frame, is the source's bottom-left
    // part: x 0, y 239 - 20.
    // (Within a pixel: the turned picture's edge need not fall on a whole pixel.)
    const Place found = sourceOf(*cropped, 0, 50);
    EXPECT_NEAR(found.x, 0, 1);
    EXPECT_NEAR(found.y, 219, 1);
    EXPECT_EQ(cropped->pixel(0, 47).alpha, 0) << "the frame above the picture is clear";
}

TEST(ImageCropperTest, APictureMovedOffTheFrameGivesNothing) {
    auto cropper = cropperWithPicture();
    gesture(*cropper, ui::GestureKind::Pan, {{}, {}, {500, 0}, 1, 0});
    EXPECT_FALSE(cropper->finishCropping());
    EXPECT_FALSE(cropper->croppedImage());
    EXPECT_FALSE(std::make_shared<ImageCropperView>(ui::Rect{0, 0, 10, 10})->finishCropping());
}

TEST(ImageCropperTest, ResetAndASecondSetupStartAfresh) {
    auto cropper = cropperWithPicture();
    gesture(*cropper, ui::GestureKind::Pinch, {{}, {}, {}, 3, 0});
    gesture(*cropper, ui::GestureKind::Pan, {{}, {}, {7, 9}, 1, 0});
    cropper->reset();
    EXPECT_EQ(cropper->imageView()->frame(), (ui::Rect{0, 15, 100, 120}));
    cropper->setup();
    cropper->setImage(coordinates(50, 50));
    EXPECT_EQ(cropper->subviews().size(), 1u);
    EXPECT_EQ(cropper->imageView()->frame(), (ui::Rect{0, 25, 100, 100}));
}

// Save answers at once: the crop is worked out on the main thread and cut out on another, from the
// picture as it was when Save was tapped, whatever the cropper shows by then.
TEST(ImageCropperTest, ACropWorkedOutNowIsCutOutAlikeOnAnotherThreadLater) {
    auto cropper = cropperWithPicture();
    gesture(*cropper, ui::GestureKind::Pinch, {{}, {}, {}, 1.7, 0});
    gesture(*cropper, ui::GestureKind::Rotation, {{}, {}, {}, 1, 0.4});
    gesture(*cropper, ui::GestureKind::Pan, {{}, {}, {-12, 30}, 1, 0});
    const Bitmap expected = cropper->finishCropping().value();
    auto crop = cropper->cropInFrame();
    ASSERT_TRUE(crop);
    cropper->setImage(coordinates(30, 30));
    EXPECT_EQ(std::async(std::launch::async, [&crop] { return crop->take(); }).get(), expected);

    gesture(*cropper, ui::GestureKind::Pan, {{}, {}, {500, 0}, 1, 0});
    EXPECT_FALSE(cropper->cropInFrame()) << "nothing to save is known before any cutting";
}

// The picture is placed at once and drawn, shrunk to the frame, when that is done off the main
// thread; a picture taken away meanwhile is not brought back by its late shrinking.
TEST(ImageCropperTest, ThePictureIsDrawnShrunkToTheFrameOnceReady) {
    foundation::RunLoop::main().reset();
    auto cropper = std::make_shared<ImageCropperView>(ui::Rect{0, 0, 100, 150});
    cropper->setup();
    cropper->setImage(coordinates(1000, 1200));
    EXPECT_EQ(cropper->imageView()->frame(), (ui::Rect{0, 15, 100, 120}));
    foundation::RunLoop::main().runUntilIdle();
    const auto shown = cropper->imageView()->image();
    ASSERT_TRUE(shown);
    EXPECT_NEAR(shown->size().width, 100, 0.5);
    EXPECT_NEAR(shown->size().height, 120, 0.5);

    cropper->setImage(coordinates(200, 240));
    cropper->setImage(std::nullopt);
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(cropper->imageView()->image());
}

} // namespace
} // namespace services
