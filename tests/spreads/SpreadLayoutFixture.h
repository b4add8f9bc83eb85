#pragma once

#include "platform/ui/Orientation.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "tests/spreads/SpreadTestContainer.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class SpreadTemplate;
class TarotCard;
class TarotDeck;

// A layout test on a simulated device: a fresh container over the built bundle, the screen turned
// as asked, and a small deck folder of its own holding "face.png" and "back.png".
class SpreadLayoutFixture {
public:
    SpreadLayoutFixture(ui::DeviceKind device, ui::InterfaceOrientation orientation);

    // A shipped template bound to the fixture's deck.
    std::shared_ptr<SpreadTemplate> shippedTemplate(unsigned spreadID) const;
    // A template of its own with the layout text and numerology type.
    std::shared_ptr<SpreadTemplate> templateWithLayout(const std::string& layout, unsigned numerType = 0) const;
    // A card of the fixture's deck showing `image`.
    std::shared_ptr<TarotCard> card(unsigned cardID, bool reversed, const std::string& image = "face.png") const;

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

    std::shared_ptr<TarotDeck> deck;

private:
    SpreadTestContainer container{SpreadTestContainer::Bundle::Shipped};
    std::filesystem::path deckFolder;
};
