// Table cloths: colour and attribute texts, laying a cloth behind a view, and the list icon.
#include "DeckTestFolder.h"
#include "app/UserDefaults.h"
#include "decks/TarotDeck.h"
#include "decks/TarotTableCloth.h"
#include "platform/services/ImageCodec.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"
#include "tests/TestPaths.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
// Builds a cloth from its texts. The directory stays empty for the solid-colour cases; the picture
// cases set it to the deck folder, where the file named in a file: attribute is looked for.
TarotTableCloth cloth(const std::string& name, const std::string& attributes, const std::string& font,
                      const std::string& directory = "") {
    TarotTableCloth c;
    c.name = name;
    c.attributes = attributes;
    c.fontColour = font;
    c.directory = directory;
    return c;
}

// Compares channel by channel within 1e-6, since channels come from dividing whole numbers by 255
// (51 gives 0.2). Each failure is tagged with `what`, so a failing row in a table of cases can be
// told apart.
void expectColour(const ui::Color& colour, double r, double g, double b, double a, const std::string& what) {
    EXPECT_NEAR(colour.red(), r, 1e-6) << what;
    EXPECT_NEAR(colour.green(), g, 1e-6) << what;
    EXPECT_NEAR(colour.blue(), b, 1e-6) << what;
    EXPECT_NEAR(colour.alpha(), a, 1e-6) << what;
}

// A failed decode is recorded by EXPECT_TRUE but still returns an empty bitmap, so the test goes
// on to its pixel checks instead of stopping here.
services::Bitmap pixels(const ui::Image& image) {
    const std::optional<services::Bitmap> bitmap = services::ImageCodec::decode(*image.data());
    EXPECT_TRUE(bitmap);
    return bitmap.value_or(services::Bitmap());
}
} // namespace

TEST(TarotTableCloth, ColourTextsNeedExactlyFourParts) {
    // The fallback is 0.5 in every channel, so any row expecting four halves is one where the text
    // was refused.
    const ui::Color fallback = ui::Color::rgb(0.5, 0.5, 0.5, 0.5);
    // Red, green and blue are always divided by 255. Alpha is expected on two scales: 255 and 1.0
    // both read as opaque, while 0.25 stays 0.25. A part that is not a number counts as 0, and
    // 12abc counts as 12. Three or five parts, an empty text and no text at all all give the
    // fallback.
    const struct {
        std::optional<std::string> text;
        double r, g, b, a;
    } cases[] = {
        {"255,0,51,255", 1, 0, 0.2, 1},
        {"255,255,255,1.0", 1, 1, 1, 1},
        {"0,0,0,0", 0, 0, 0, 0},
        {"0,0,0,0.25", 0, 0, 0, 0.25},
        {"x,12abc,0,1", 0, 12 / 255.0, 0, 1},
        {"1,2,3", 0.5, 0.5, 0.5, 0.5},
        {"1,2,3,4,5", 0.5, 0.5, 0.5, 0.5},
        {"", 0.5, 0.5, 0.5, 0.5},
        {std::nullopt, 0.5, 0.5, 0.5, 0.5},
    };
    for (const auto& c : cases) {
        expectColour(TarotTableCloth::colourFromRGBAttributes(c.text, fallback), c.r, c.g, c.b, c.a,
                     c.text.value_or("<none>"));
    }
    // Written from an opaque colour, read back opaque.
    const std::string written = TarotTableCloth::colourText(ui::Color::rgb(0.2, 0.4, 0.6, 1));
    // 0.2, 0.4 and 0.6 times 255 give 51, 102 and 153, and alpha 1 is written as 255, so reading
    // the text back returns the same colour.
    EXPECT_EQ(written, "51,102,153,255");
    expectColour(TarotTableCloth::colourFromRGBAttributes(written, fallback), 0.2, 0.4, 0.6, 1, written);
}

TEST(TarotTableCloth, AttributesTellTheKind) {
    // The prefix alone decides solidity: rgb:24,28,32 is solid but has no colour. The file name is
    // the text between the first and second colon, so file:a:b.png names a. A bare file or an
    // unknown kind gives neither a file nor a colour.
    const struct {
        const char* attributes;
        bool solid;
        std::optional<std::string> file;
        bool hasColour;
    } cases[] = {
        {"rgb:24,28,32,255", true, std::nullopt, true}, {"rgb:24,28,32", true, std::nullopt, false},
        {"file:felt.png", false, "felt.png", false},    {"file:a:b.png", false, "a", false},
        {"file", false, std::nullopt, false},           {"", false, std::nullopt, false},
        {"pattern:x", false, std::nullopt, false},
    };
    for (const auto& c : cases) {
        const TarotTableCloth t = cloth("c", c.attributes, "");
        EXPECT_EQ(TarotTableCloth::clothIsSolidColour(t), c.solid) << c.attributes;
        EXPECT_EQ(TarotTableCloth::getClothImageFilename(t), c.file) << c.attributes;
        EXPECT_EQ(TarotTableCloth::colourOfTableCloth(t).has_value(), c.hasColour) << c.attributes;
    }
}

TEST(TarotTableCloth, LayingAClothSetsTheBackgroundAndAnswersTheTextColour) {
    DeckTestFolder folder;
    const auto dir = folder.root() / "deck";
    // The comma expression creates the deck folder before the destination path reaches copy_file,
    // which needs the folder to exist.
    std::filesystem::copy_file(std::filesystem::path(test_paths::bundleDir()) / "cloth-amethyst.png",
                               (std::filesystem::create_directories(dir), dir / "felt.png"));
    const ui::Color neutral = TarotTableCloth::neutralColour();
    expectColour(neutral, 247 / 255.0, 247 / 255.0, 252 / 255.0, 1, "neutral");

    ui::View view;
    // layTheTableCloth paints the view's background and returns the cloth's font colour for text
    // drawn on it.
    expectColour(TarotTableCloth::layTheTableCloth(view, cloth("a", "rgb:24,28,32,255", "255,255,255,255")),
                 1, 1, 1, 1, "rgb font");
    expectColour(view.backgroundColor(), 24 / 255.0, 28 / 255.0, 32 / 255.0, 1, "rgb background");

    // A malformed rgb attribute leaves the neutral background, and the unreadable font text falls
    // back to opaque black.
    expectColour(TarotTableCloth::layTheTableCloth(view, cloth("b", "rgb:1,2", "bad")), 0, 0, 0, 1,
                 "font fallback");
    EXPECT_EQ(view.backgroundColor(), neutral);

    expectColour(
        TarotTableCloth::layTheTableCloth(view, cloth("c", "file:felt.png", "10,20,30,255", dir.string())),
        10 / 255.0, 20 / 255.0, 30 / 255.0, 1, "picture font");
    ASSERT_TRUE(view.backgroundColor().patternImage());

    // A missing file, a path climbing out of the deck folder (even one that leads back to the same
    // felt.png) and an unknown kind are each refused. In each case the cloth's font text is
    // ignored and black is returned.
    const TarotTableCloth lost[] = {cloth("d", "file:gone.png", "255,255,255,255", dir.string()),
                                    cloth("e", "file:../deck/felt.png", "255,255,255,255", dir.string()),
                                    cloth("f", "velvet", "255,255,255,255")};
    for (const TarotTableCloth& t : lost) {
        EXPECT_EQ(TarotTableCloth::layTheTableCloth(view, t), ui::Color::blackColor()) << t.attributes;
        EXPECT_EQ(view.backgroundColor(), neutral) << t.attributes;
        // The same view is reused after the picture cloth, so this checks that a refused cloth
        // also clears the earlier pattern image.
        EXPECT_FALSE(view.backgroundColor().patternImage()) << t.attributes;
    }
}

TEST(TarotTableCloth, ADeckLaysTheClothStoredForItsProductID) {
    DeckTestFolder folder;
    TarotDeck deck;
    deck.productID = "userDeck";
    deck.deckID = 100000007;
    const std::string key = deck.choicesProductID();
    deck.tablecloths = {cloth("Dark", "rgb:0,0,0,255", "255,255,255,255"),
                        cloth("Light", "rgb:255,255,255,255", "0,0,0,255")};
    ui::View view;
    EXPECT_EQ(TarotTableCloth::layTheTableCloth(view, deck), ui::Color::blackColor()) << "nothing stored";
    EXPECT_EQ(view.backgroundColor(), TarotTableCloth::neutralColour());
    UserDefaults::saveTableCloth("Dark", "userDeck");
    EXPECT_EQ(TarotTableCloth::layTheTableCloth(view, deck), ui::Color::blackColor())
        << "another user deck's";
    UserDefaults::saveTableCloth("Dark", key);
    expectColour(TarotTableCloth::layTheTableCloth(view, deck), 1, 1, 1, 1, "stored cloth");
    expectColour(view.backgroundColor(), 0, 0, 0, 1, "stored cloth");
    // A stored name that matches none of the deck's cloths is treated like no choice at all.
    UserDefaults::saveTableCloth("Someone else's", key);
    EXPECT_EQ(TarotTableCloth::layTheTableCloth(view, deck), ui::Color::blackColor());
    EXPECT_EQ(view.backgroundColor(), TarotTableCloth::neutralColour());
}

TEST(TarotTableCloth, TheListIconIsThePictureOrADiscOfTheColour) {
    DeckTestFolder folder;
    const auto icon = TarotTableCloth::createTableCellIconForCloth(cloth("Red", "rgb:255,0,0,255", ""));
    ASSERT_TRUE(icon);
    const services::Bitmap px = pixels(*icon);
    const int width = px.width();
    // Both coordinates use the width, so the icon is taken to be square.
    const services::Pixel centre = px.pixel(width / 2, width / 2);
    EXPECT_EQ(centre.red, 255);
    EXPECT_EQ(centre.green, 0);
    EXPECT_EQ(centre.blue, 0);
    const services::Pixel corner = px.pixel(1, 1);
    // The corner lies outside the disc, so it must not be the cloth's pure red.
    EXPECT_FALSE(corner.red == 255 && corner.green == 0) << "outside the disc the base picture shows";
    // Four pixels down on the centre line falls on the disc's outline, which is darkened, so red
    // stays below 200.
    const services::Pixel rim = px.pixel(width / 2, 4);
    EXPECT_LT(rim.red, 200) << "the outline's outer half is stroked in black";

    const auto neutral = TarotTableCloth::createTableCellIconForCloth(cloth("Odd", "velvet", ""));
    ASSERT_TRUE(neutral);
    const services::Bitmap npx = pixels(*neutral);
    // An unknown kind still gives an icon, drawn in the neutral colour, whose blue is 252.
    EXPECT_EQ(npx.pixel(npx.width() / 2, npx.width() / 2).blue, 252);

    const auto dir = folder.root() / "deck";
    DeckTestFolder::writeFile(dir / "x.png", *ui::Image::named("TabelCellImage.png")->data());
    EXPECT_TRUE(TarotTableCloth::createTableCellIconForCloth(cloth("P", "file:x.png", "", dir.string())));
    EXPECT_FALSE(
        TarotTableCloth::createTableCellIconForCloth(cloth("P", "file:missing.png", "", dir.string())));
}
