/*
 * Draws the iPad shelf. It keeps only the offered decks from deckList and lays out a cover image
 * with a price label for each inside a scroll view. Each cover's tap posts a
 * "StoreDeckDetailRequested" notification carrying that deck. deckList must be set before the view
 * loads, because viewDidLoad builds the shelf from it.
 */
#include "shop/screens/TarotStoreDetailHomeViewController.h"

#include "app/MorvaneUtilities.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/ImageLoader.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "shop/StoreItemDeck.h"

namespace {

// A cover is 123 points wide and covers step by 137, which leaves a 14-point gap that matches the
// left margin.
constexpr double coverWidth = 123;
constexpr double coverHeight = 210;
constexpr double left = 14;
constexpr double top = 25;
constexpr std::size_t perRow = 5;

} // namespace

unsigned TarotStoreDetailHomeViewController::supportedInterfaceOrientations() const {
    return MorvaneUtilities::fixedInterfaceOrientations();
}

void TarotStoreDetailHomeViewController::viewDidLoad() {
    setTitle("Deck Shop");
    view()->setBackgroundColor(ui::Color::whiteColor());
    scrollableView = std::make_shared<ui::ScrollView>(view()->bounds());
    scrollableView->setName("shelf");
    scrollableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    view()->addSubview(scrollableView);
    deckInventory.clear();
    // Builds the shelf from the deckList handed in before loading.
    updateStoreShelf(deckList);
}

void TarotStoreDetailHomeViewController::updateStoreShelf(
    const std::vector<std::shared_ptr<StoreItemDeck>>& decks) {
    // Only decks with Offered status get a place. Tap indexes refer to this filtered list, not to
    // deckList.
    deckInventory.clear();
    for (const auto& deck : decks) {
        if (deck->status == DeckShopStatusOffered) {
            deckInventory.push_back(deck);
        }
    }
    double x = left;
    double y = top;
    std::weak_ptr<TarotStoreDetailHomeViewController> weak =
        std::dynamic_pointer_cast<TarotStoreDetailHomeViewController>(shared_from_this());
    for (std::size_t index = 0; index < deckInventory.size(); ++index) {
        auto cover = std::make_shared<ui::ImageView>(ui::Rect{x, y, coverWidth, coverHeight});
        cover->setName("shelfCover");
        // The tag is the deck's index in deckInventory.
        cover->setTag(static_cast<int>(index));
        cover->layer().cornerRadius = 12;
        cover->layer().borderWidth = 1;
        cover->layer().borderColor = ui::Color::blackColor();
        cover->setClipsToBounds(true);
        cover->setUserInteractionEnabled(true);
        cover->addGestureRecognizer(
            ui::GestureRecognizer::make(ui::GestureKind::Tap, [weak, index](ui::GestureRecognizer&) {
                if (auto shelf = weak.lock()) {
                    shelf->handleSingleTap(index);
                }
            }));
        services::ImageLoader::shared().setImageWithURL(cover, deckInventory[index]->cover,
                                                        ui::Image::named("DefaultDeckCover.png"));
        scrollableView->addSubview(cover);
        // The price sits 2 points below the 210-point cover and is 21 points high.
        auto price =
            std::make_shared<ui::Label>(ui::Rect{x, y + 212, coverWidth, 21}, deckInventory[index]->price);
        price->setTextAlignment(ui::TextAlignment::Center);
        price->setFont(ui::Font::system(14));
        scrollableView->addSubview(price);
        x += 137;
        // After every fifth cover the next row starts. The x values run 14, 151, 288, 425 and 562,
        // then return to 14 as y grows by 250.
        if ((index + 1) % perRow == 0) {
            x = left;
            y += 250;
        }
    }
    // The content height is the current row's top plus 271. For example, 3 decks give 25 + 271 =
    // 296. Exactly 5 decks move y to 275, so the height is 546, including an empty row.
    scrollableView->setContentSize({700, y + 271});
}

void TarotStoreDetailHomeViewController::handleSingleTap(std::size_t index) const {
    // Checks the index against deckInventory, since a stale index from an older layout must not
    // read out of range.
    if (index < deckInventory.size()) {
        foundation::NotificationCenter::defaultCenter().post("StoreDeckDetailRequested",
                                                             deckInventory[index]);
    }
}
