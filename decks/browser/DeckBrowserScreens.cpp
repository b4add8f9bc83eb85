/*
 * Implements the deck browser's shared helpers: card styling driven by the shadow setting, reading
 * a suite's cards without null entries, loading pictures from disk with an optional bundled
 * fallback, and building or reusing carousel item views. The item builder relies on the picture
 * loader, and the card look relies on the shadow helper, so a change to either reaches every
 * screen that uses them.
 */
#include "decks/browser/DeckBrowserScreens.h"

#include "app/UserDefaults.h"
#include "decks/TarotCard.h"
#include "decks/TarotDecks.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace DeckBrowserScreens {

void castCardShadow(ui::View& view) {
    auto& layer = view.layer();
    layer.shadowColor = ui::Color::blackColor();
    layer.shadowOffset = {3, 2};
    layer.shadowOpacity = 0.8;
    layer.shadowRadius = 3;
}

void giveCardLook(ui::View& view, double cornerRadius) {
    view.layer().cornerRadius = cornerRadius;
    const bool shadow = UserDefaults::getTarotCardShadowEffect();
    if (shadow) {
        castCardShadow(view);
    }
    // A shadow is drawn outside the view's bounds, so clipping is turned on only when no shadow is
    // cast.
    view.setClipsToBounds(!shadow);
}

std::vector<std::shared_ptr<TarotCard>> suiteCards(unsigned suiteID, const std::shared_ptr<TarotDeck>& deck) {
    // An absent suite list, such as from an unreadable deck, becomes an empty vector rather than
    // an error.
    auto cards =
        TarotDecks::getSuiteOfType(suiteID, deck).value_or(std::vector<std::shared_ptr<TarotCard>>());
    // Null entries are dropped so every returned card can be dereferenced; each dropped entry
    // shifts the later cards down one index.
    std::erase(cards, nullptr);
    return cards;
}

std::shared_ptr<ui::Image> pictureAt(const std::filesystem::path& path) {
    std::error_code error;
    // The error_code overload makes a failed file check return false instead of throwing, so it is
    // treated like a missing file.
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) {
        return nullptr;
    }
    return ui::Image::fromFile(path);
}

std::shared_ptr<ui::Image> pictureAt(const std::filesystem::path& path, const std::string& fallback) {
    auto picture = pictureAt(path);
    return picture ? picture : ui::Image::named(fallback);
}

std::shared_ptr<ui::View> cardItemView(const TarotCard* card, std::size_t index, double width, double height,
                                       std::shared_ptr<ui::View> reusing) {
    // A null `reusing`, or a view that is not an image view (such as a placeholder), gets a fresh
    // item; only fresh items get the content mode set here.
    auto item = std::dynamic_pointer_cast<ui::ImageView>(reusing);
    if (!item) {
        item = std::make_shared<ui::ImageView>(ui::Rect{0, 0, width, height});
        item->setContentMode(ui::ContentMode::ScaleAspectFit);
    }
    // A null card clears the image, so a reused view never keeps the previous card's picture.
    item->setImage(card ? pictureAt(card->picturePath()) : nullptr);
    item->setTag(static_cast<int>(index));
    item->setName(card ? card->name : std::string());
    return item;
}

} // namespace DeckBrowserScreens
