/*
 * Checks ViewSnapshot's rendering of view trees into bitmaps by reading pixels, not by comparing
 * with stored images. Each text test builds a Page and renders it. inkOf reduces the picture to a
 * count, a bounding box and the pixel farthest from white. The test then compares these with the
 * label's frame, its font measurements and its transform. expectOnlyInkColour separately checks
 * that every pixel lies on the blend from white to the ink colour. The last test shrinks a striped
 * image eightfold and checks that its detail is averaged.
 */
#include "platform/services/ViewSnapshot.h"

#include "platform/services/PngCodec.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>
#include <string>

namespace services {
namespace {

constexpr Pixel whitePixel{255, 255, 255, 255};
const ui::Color ink = ui::Color::rgb(0.8, 0.1, 0.2);
// The ink colour in 8-bit channels: 0.8, 0.1 and 0.2 of 255 give 204, 25.5 rounded to 26, and 51.
constexpr Pixel inkPixel{204, 26, 51, 255};

// Where a picture differs from plain white, and the pixel farthest from white.
struct Ink {
    int count = 0;
    // The starting bounds, 1 << 20 and -1, lie outside any picture, so the first non-white pixel
    // sets all four; with no ink they keep these values.
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1; // right and bottom exclusive
    Pixel strongest = whitePixel;

    bool inside(const ui::Rect& rect) const {
        // A picture with no ink counts as inside any rect, since its starting bounds would
        // otherwise fail the comparison.
        return count == 0 ||
               (left >= rect.x() && top >= rect.y() && right <= rect.maxX() && bottom <= rect.maxY());
    }
    // Horizontal centre of the ink; because right is exclusive, ink over columns 20 to 59 gives
    // (20 + 60) / 2 = 40.
    double middle() const { return (left + right) / 2.0; }
};

Ink inkOf(const Bitmap& picture) {
    Ink found;
    // How far a pixel is from white: 0 for white, and 765 - 204 - 26 - 51 = 484 for the ink pixel.
    auto distance = [](Pixel p) { return 3 * 255 - p.red - p.green - p.blue; };
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const Pixel p = picture.pixel(x, y);
            if (p == whitePixel)
                continue;
            ++found.count;
            found.left = std::min(found.left, x);
            found.top = std::min(found.top, y);
            found.right = std::max(found.right, x + 1);
            found.bottom = std::max(found.bottom, y + 1);
            // The strict comparison keeps the first of several equally dark pixels.
            if (distance(p) > distance(found.strongest))
                found.strongest = p;
        }
    return found;
}

// Each ink pixel is white blended towards the ink colour, never some other colour.
void expectOnlyInkColour(const Bitmap& picture, Pixel colour, double opacity = 1.0) {
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const Pixel p = picture.pixel(x, y);
            // The blend amount is read from green: green 26 gives t = 1, green 255 gives 0, and
            // about 140 gives 0.5. The colour's green must differ from 255, or this divides by
            // zero.
            const double t = (255.0 - p.green) / (255.0 - colour.green);
            ASSERT_LE(t, opacity + 0.02) << x << "," << y;
            // Red and blue must sit at the same blend as green within two levels, so a pixel
            // tinted towards any other colour fails.
            ASSERT_NEAR(p.red, 255 + t * (colour.red - 255), 2) << x << "," << y;
            ASSERT_NEAR(p.blue, 255 + t * (colour.blue - 255), 2) << x << "," << y;
            ASSERT_EQ(p.alpha, 255);
        }
}

// A white 240 x 120 page holding one label of bold 28-point text in the ink colour.
struct Page {
    std::shared_ptr<ui::View> root = std::make_shared<ui::View>(ui::Rect{0, 0, 240, 120});
    std::shared_ptr<ui::Label> label;

    // The default frame is centred on the page, with its middle at x 120 and y 60; later tests
    // rely on those numbers.
    explicit Page(std::string text, ui::Rect frame = {20, 30, 200, 60}) {
        root->setBackgroundColor(ui::Color::whiteColor());
        label = std::make_shared<ui::Label>(frame, std::move(text));
        label->setFont(ui::Font::boldSystem(28));
        label->setTextColor(ink);
        root->addSubview(label);
    }
    Bitmap render() const { return ViewSnapshot::render(*root); }
};

TEST(ViewSnapshotText, LabelTextIsInkedInItsColourInsideItsBox) {
    Page page("Hello");
    const Bitmap picture = page.render();
    const Ink found = inkOf(picture);
    ASSERT_GT(found.count, 100);
    EXPECT_TRUE(found.inside(page.label->frame()));
    EXPECT_EQ(found.strongest, inkPixel);
    expectOnlyInkColour(picture, inkPixel);
    // The ink spans the measured width, give or take the glyphs' side bearings.
    EXPECT_NEAR(found.right - found.left, page.label->font().widthOfText("Hello"), 6);
    // One line, centred in the label's height: cap height is about three quarters of the size.
    const double middle = page.label->frame().y() + page.label->frame().height() / 2;
    EXPECT_LT(found.top, middle);
    EXPECT_GT(found.bottom, middle);
    // 28 * 0.73 is about 20.4 pixels, allowing 3 either way.
    EXPECT_NEAR(found.bottom - found.top, 28 * 0.73, 3);
}

TEST(ViewSnapshotText, AlignmentMovesTheInkAcrossTheBox) {
    const ui::Rect frame{20, 30, 200, 60};
    struct Case {
        ui::TextAlignment alignment;
        double expectedMiddle;
    };
    // Measured on a throwaway page, so the width comes from the same bold 28-point font the cases
    // use.
    const double width = Page("Sun").label->font().widthOfText("Sun");
    // Left and Natural both expect 20 + width / 2, Center expects the frame's middle at 120, and
    // Right expects 220 - width / 2.
    for (const Case& c : {Case{ui::TextAlignment::Left, frame.x() + width / 2},
                          Case{ui::TextAlignment::Natural, frame.x() + width / 2},
                          Case{ui::TextAlignment::Center, frame.x() + frame.width() / 2},
                          Case{ui::TextAlignment::Right, frame.maxX() - width / 2}}) {
        Page page("Sun", frame);
        page.label->setTextAlignment(c.alignment);
        const Ink found = inkOf(page.render());
        EXPECT_NEAR(found.middle(), c.expectedMiddle, 3) << ui::textAlignmentName(c.alignment);
        EXPECT_TRUE(found.inside(frame)) << ui::textAlignmentName(c.alignment);
    }
}

TEST(ViewSnapshotText, AWrappedLabelInksEachOfItsLines) {
    Page page("The moon rises", {20, 10, 150, 100});
    // Zero lines lets the label wrap onto as many lines as it needs; this text must take exactly
    // two in 150 points.
    page.label->setNumberOfLines(0);
    ASSERT_EQ(page.label->textLines().size(), 2u);
    const double lineHeight = page.label->font().lineHeight();
    // Two lines centred in the 100-point height that starts at y 10; each line's band of rows is
    // then checked for ink.
    const double top = 10 + (100 - 2 * lineHeight) / 2;
    const Bitmap picture = page.render();
    for (int line = 0; line < 2; ++line) {
        int inked = 0;
        for (int y = static_cast<int>(top + line * lineHeight);
             y < static_cast<int>(top + (line + 1) * lineHeight); ++y)
            for (int x = 0; x < picture.width(); ++x)
                inked += picture.pixel(x, y) != whitePixel;
        EXPECT_GT(inked, 50) << "line " << line;
    }
    EXPECT_TRUE(inkOf(picture).inside(page.label->frame()));
}

TEST(ViewSnapshotText, LabelsWithNothingToShowDrawNothing) {
    struct Case {
        const char* name;
        std::string text;
        ui::Color colour;
    };
    // Empty text, spaces only, and visible text in a fully transparent colour must each leave the
    // page pure white.
    for (const Case& c : {Case{"empty", "", ink}, Case{"spaces", "   ", ink},
                          Case{"clear colour", "Hidden words", ui::Color::clearColor()}}) {
        Page page(c.text);
        page.label->setTextColor(c.colour);
        EXPECT_EQ(inkOf(page.render()).count, 0) << c.name;
    }
}

TEST(ViewSnapshotText, TextFollowsTheViewsFadingScalingAndClipping) {
    Page centred("Hello");
    centred.label->setTextAlignment(ui::TextAlignment::Center);
    // The unfaded, untransformed, centred reference against which the scaled, turned and clipped
    // pages are compared.
    const Ink plain = inkOf(centred.render());

    Page faded("Hello");
    faded.label->setAlpha(0.5);
    const Bitmap fadedPicture = faded.render();
    expectOnlyInkColour(fadedPicture, inkPixel, 0.5);
    // Half opacity over white gives green (255 + 26) / 2 = 140.5.
    EXPECT_NEAR(inkOf(fadedPicture).strongest.green, (255 + inkPixel.green) / 2.0, 2);

    Page scaled("Hello");
    scaled.label->setTextAlignment(ui::TextAlignment::Center);
    scaled.label->setTransform(ui::Transform::scale(2, 2));
    const Ink grown = inkOf(scaled.render());
    // Doubling is checked on both extents, with 4 pixels of slack for partly covered edge pixels.
    EXPECT_NEAR(grown.right - grown.left, 2 * (plain.right - plain.left), 4);
    EXPECT_NEAR(grown.bottom - grown.top, 2 * (plain.bottom - plain.top), 4);
    EXPECT_NEAR(grown.middle(), plain.middle() * 2 - 120, 3); // scaled about the label's centre at x 120

    // A quarter turn stands the line on end about the label's centre.
    Page turned("Hello");
    turned.label->setTextAlignment(ui::TextAlignment::Center);
    turned.label->setTransform(ui::Transform::rotation(std::numbers::pi / 2));
    const Ink upright = inkOf(turned.render());
    // After the turn, the ink's height matches the unturned width and its width matches the
    // unturned height, within 2 pixels.
    EXPECT_NEAR(upright.bottom - upright.top, plain.right - plain.left, 2);
    EXPECT_NEAR(upright.right - upright.left, plain.bottom - plain.top, 2);
    // The turned line stays centred on y 60, the label's middle.
    EXPECT_NEAR((upright.top + upright.bottom) / 2.0, 60, 3);

    // A clipping box over the left half of the label keeps the ink to that half.
    Page clipped("Hello");
    clipped.label->setTextAlignment(ui::TextAlignment::Center);
    auto box = std::make_shared<ui::View>(ui::Rect{0, 0, 120, 120});
    box->setClipsToBounds(true);
    clipped.root->addSubview(box);
    // Putting the label under the box keeps its page position, since the box sits at the origin.
    box->addSubview(clipped.label);
    const Ink half = inkOf(clipped.render());
    EXPECT_GT(half.count, 0);
    EXPECT_LE(half.right, 120);
    // Clipping removes only ink right of column 120, so the left edge matches the unclipped text.
    EXPECT_EQ(half.left, plain.left);
}

TEST(ViewSnapshotText, ButtonTitlesAreCentredInTheirColourAndCutToFit) {
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, 240, 60});
    root->setBackgroundColor(ui::Color::whiteColor());
    // The frame runs from 40 to 200 across, so its middle is at x 120.
    auto button = std::make_shared<ui::Button>(ui::Rect{40, 10, 160, 40});
    button->setFont(ui::Font::boldSystem(24));
    button->setTitleColor(ink);
    root->addSubview(button);

    button->setTitle("Share");
    const Bitmap picture = ViewSnapshot::render(*root);
    const Ink found = inkOf(picture);
    EXPECT_TRUE(found.inside(button->frame()));
    EXPECT_NEAR(found.middle(), 120, 3);
    expectOnlyInkColour(picture, inkPixel);

    button->setTitle("A title far too long for this button");
    const Ink cut = inkOf(ViewSnapshot::render(*root));
    EXPECT_TRUE(cut.inside(button->frame()));
    // The long title still fills most of the 160-point width rather than vanishing, while staying
    // inside the frame.
    EXPECT_GT(cut.right - cut.left, 140);
}

} // namespace
} // namespace services

namespace services {
namespace {

TEST(ViewSnapshotPicture, APictureDrawnSmallAveragesItsFineDetail) {
    // One-pixel black and white stripes, drawn at an eighth of their size, come out grey rather
    // than as whichever stripes the pixel centres happen to fall on.
    Bitmap stripes(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            stripes.setPixel(x, y, x % 2 ? Pixel{0, 0, 0, 255} : whitePixel);
    auto view = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 8, 8});
    view->setImage(ui::Image::fromData(*PngCodec::encode(stripes)));
    view->setContentMode(ui::ContentMode::ScaleToFill);
    // Each output pixel covers 8 by 8 source pixels, four black columns and four white, which
    // average to 127.5; hence 128 with 8 levels of slack.
    const Bitmap picture = ViewSnapshot::render(*view);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_NEAR(picture.pixel(x, y).red, 128, 8) << x << "," << y;
}

} // namespace
} // namespace services
