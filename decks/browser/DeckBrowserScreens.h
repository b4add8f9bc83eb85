#pragma once

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/CarouselDataSource.h"
#include "platform/ui/Orientation.h"
#include "platform/ui/Screen.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class TarotCard;
class TarotDeck;
namespace ui {
class Image;
class View;
} // namespace ui

// What the deck browser's screens share: the idiom test, the orientations they allow (portrait
// on iPhone, landscape on iPad), the per-position reuse identifier of their table cells, their
// pictures and the look of the suite carousels.
namespace DeckBrowserScreens {

inline bool isPad() {
    return ui::Screen::main().idiom() == ui::UserInterfaceIdiom::Pad;
}

inline unsigned fixedOrientations() {
    return isPad() ? ui::OrientationMaskLandscape : ui::OrientationMaskPortrait;
}

inline std::string cellIdentifier(std::size_t section, std::size_t row) {
    return "Cells" + std::to_string(section) + "r" + std::to_string(row);
}

// A worded bar button that runs `action` on `screen` while the screen lives.
template <class Screen>
std::shared_ptr<ui::BarButtonItem> barButton(std::string title, std::weak_ptr<Screen> screen,
                                             void (Screen::*action)()) {
    return std::make_shared<ui::BarButtonItem>(std::move(title), ui::BarButtonItemStyle::Plain,
                                               [screen, action](ui::BarButtonItem&) {
                                                   if (auto shown = screen.lock()) {
                                                       ((*shown).*action)();
                                                   }
                                               });
}

// Rounded corners, and the card shadow when the setting is on (the corners are then not
// clipped, so the shadow shows).
void giveCardLook(ui::View& view, double cornerRadius);
// The card shadow: black, offset (3, 2), opacity 0.8, radius 3.
void castCardShadow(ui::View& view);

// The suite's cards in suite order; none when the deck cannot be read.
std::vector<std::shared_ptr<TarotCard>> suiteCards(unsigned suiteID, const std::shared_ptr<TarotDeck>& deck);

// The picture at `path`; nullptr for an empty path or a missing or unreadable file.
std::shared_ptr<ui::Image> pictureAt(const std::filesystem::path& path);
// The same, else the bundle's picture `fallback`.
std::shared_ptr<ui::Image> pictureAt(const std::filesystem::path& path, const std::string& fallback);

// A suite carousel's item: the card's picture fitted in `width` x `height`, tagged with its
// index; `reusing` is taken when it is an item view handed back.
std::shared_ptr<ui::View> cardItemView(const TarotCard* card, std::size_t index, double width, double height,
                                       std::shared_ptr<ui::View> reusing);

} // namespace DeckBrowserScreens
