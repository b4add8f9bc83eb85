#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Orientation.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "tests/CaseName.h"
#include "tests/spreads/SpreadTestContainer.h"

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class SpreadTemplate;
class TarotCard;
class TarotDeck;

// A shipped template drawn on one device and orientation; the keys name the entries that must be
// read (a phone layout without landscape is drawn from its portrait entries).
struct ShippedCase {
    ui::DeviceKind device;
    ui::InterfaceOrientation orientation;
    const char* deviceKey;
    const char* orientationKey;
    unsigned spreadID;
};

inline void PrintTo(const ShippedCase& c, std::ostream* out) {
    *out << test_support::words(c.spreadID, c.deviceKey, c.orientationKey);
}

// A layout test on a simulated device: a fresh container over the built bundle, the screen turned
// as asked, and a small deck folder of its own holding "face.png" and "back.png".
class SpreadLayoutFixture {
  public:
    SpreadLayoutFixture(ui::DeviceKind device, ui::InterfaceOrientation orientation);
    explicit SpreadLayoutFixture(const ShippedCase& shipped)
        : SpreadLayoutFixture(shipped.device, shipped.orientation) {}

    // A shipped template and the raw JSON of its layout for one screen, read without the layout
    // reader under test.
    struct ShippedEntries {
        std::shared_ptr<SpreadTemplate> spreadTemplate;
        foundation::Json layout;
        foundation::Json cards;  // the card block
        foundation::Json labels; // the label block
    };
    ShippedEntries shippedEntries(const ShippedCase& shipped) const;
    // Every device key in each orientation it is laid out for, over spreads with crossings,
    // backgrounds and phone landscape entries; then `more`.
    static std::vector<ShippedCase> shippedCases(std::initializer_list<ShippedCase> more);

    // A shipped template bound to the fixture's deck.
    std::shared_ptr<SpreadTemplate> shippedTemplate(unsigned spreadID) const;
    // A template of its own with the layout text and numerology type.
    std::shared_ptr<SpreadTemplate> templateWithLayout(const std::string& layout,
                                                       unsigned numerType = 0) const;
    // A card of the fixture's deck showing `image`.
    std::shared_ptr<TarotCard> card(unsigned cardID, bool reversed,
                                    const std::string& image = "face.png") const;

    // The subviews of `screen` of one kind, back to front.
    template <typename Kind> static std::vector<std::shared_ptr<Kind>> subviewsOf(const ui::View& screen) {
        std::vector<std::shared_ptr<Kind>> found;
        for (const auto& view : screen.subviews()) {
            if (auto kind = std::dynamic_pointer_cast<Kind>(view)) {
                found.push_back(kind);
            }
        }
        return found;
    }
    // Where `view` lies among the subviews of `screen` (0 at the back).
    static std::size_t depth(const ui::View& screen, const ui::View& view);
    // The turn of a view in whole degrees, 0 to 359.
    static int degrees(const ui::View& view);
    // The frame of entry `index` of a raw layout block, and the unturned frame a view was given.
    static ui::Rect frameOf(const foundation::Json& block, std::size_t index);
    static ui::Rect placed(const ui::View& view);
    // Checks that the cards (in position order) whose entries carry "Z" lie beneath everything else
    // drawn in ascending Z, just above the background picture when there is one.
    static void expectRestacked(const ui::View& screen,
                                const std::vector<std::shared_ptr<ui::ImageView>>& cards,
                                const foundation::Json& entries, bool background);

    std::shared_ptr<TarotDeck> deck;

  private:
    SpreadTestContainer container{SpreadTestContainer::Bundle::Shipped};
    std::filesystem::path deckFolder;
};
