/*
 * Builds the shop's screens and registers each scene's segues by name, along with the factory that
 * makes the destination. The shop list pushes a deck's page and replaces the detail pane with the
 * shelf. A deck's page pushes its description and samples, and opens its web page and video in the
 * wider slot for the device.
 */
#include "shop/screens/ShopStoryboard.h"

#include "decks/browser/DeckBrowserScreens.h"
#include "shop/screens/DeckDescriptionViewController.h"
#include "shop/screens/DeckInfoDetailViewController.h"
#include "shop/screens/DeckInfoMasterViewController.h"
#include "shop/screens/DeckSampleCardsViewController.h"
#include "shop/screens/TarotStoreDetailHomeViewController.h"
#include "shop/screens/TarotStoreMasterViewController.h"

namespace {

// Push puts a screen on the same navigation stack, while ReplaceDetail swaps the split view's
// detail pane.
constexpr ui::SegueKind push = ui::SegueKind::Push;
constexpr ui::SegueKind detail = ui::SegueKind::ReplaceDetail;

} // namespace

std::shared_ptr<ui::ViewController>
ShopStoryboard::instantiateDeckShop(ui::ViewController::DestinationFactory deckVideo) {
    auto shop = std::make_shared<TarotStoreMasterViewController>();
    // The video factory is moved into the closure, so every deck page opened from this shop gets
    // the same factory.
    shop->addSegue("toStoreDeckInfoMaster", push,
                   [deckVideo = std::move(deckVideo)] { return instantiateDeckPage(deckVideo); });
    shop->addSegue("toTarotStoreDetailHome", detail,
                   [] { return std::make_shared<TarotStoreDetailHomeViewController>(); });
    return shop;
}

std::shared_ptr<ui::ViewController>
ShopStoryboard::instantiateDeckPage(const ui::ViewController::DestinationFactory& deckVideo) {
    auto page = std::make_shared<DeckInfoMasterViewController>();
    // On iPad the page stands in the narrow master column: its web page and video fill the detail pane.
    const ui::SegueKind wide = DeckBrowserScreens::isPad() ? detail : push;
    page->addSegue("toArtistDeckWebPage", wide, &ShopStoryboard::instantiateDeckWebPage);
    // An empty factory leaves the video segue unregistered.
    if (deckVideo) {
        page->addSegue("toStoreDeckVideo", wide, deckVideo);
    }
    page->addSegue("toDeckDescription", push, &ShopStoryboard::instantiateDeckDescription);
    // The samples screen is titled here, but its productID is left for the page to set before it
    // shows.
    page->addSegue("toStoreDeckSamplesDetail", push, [] {
        auto samples = std::make_shared<DeckSampleCardsViewController>();
        samples->setTitle("Sample Cards");
        return samples;
    });
    return page;
}

std::shared_ptr<ui::ViewController> ShopStoryboard::instantiateDeckWebPage() {
    return std::make_shared<DeckInfoDetailViewController>();
}

std::shared_ptr<ui::ViewController> ShopStoryboard::instantiateDeckDescription() {
    auto description = std::make_shared<DeckDescriptionViewController>();
    description->setTitle("Description");
    return description;
}
