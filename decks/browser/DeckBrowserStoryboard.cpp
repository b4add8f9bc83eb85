/*
 * Wires up the deck browser's scenes. Each instantiate function makes one screen and registers its
 * segues by identifier, each with a factory that builds the destination only when the segue fires.
 * Push segues go onto the navigation stack, and ReplaceDetail segues replace the iPad detail pane.
 * The flow runs from the home to a deck's page, then to a suite's page, then to DeckStoryboard's
 * card viewer. Screens outside the browser are made by the caller's `standIn` from a title.
 */
#include "decks/browser/DeckBrowserStoryboard.h"

#include "decks/DeckStoryboard.h"
#include "decks/browser/DeckBrowserScreens.h"
#include "decks/browser/DeckDetailViewController.h"
#include "decks/browser/InstalledDecksDetailViewController.h"
#include "decks/browser/SuiteDetailViewController.h"
#include "decks/browser/TarotDeckViewController.h"
#include "decks/browser/TarotDecksViewController.h"
#include "decks/browser/TarotSuiteViewController.h"

namespace {

constexpr ui::SegueKind push = ui::SegueKind::Push;
constexpr ui::SegueKind detail = ui::SegueKind::ReplaceDetail;

// The closure copies both `standIn` and `title`, because it runs later, after this call has
// returned.
ui::ViewController::DestinationFactory titled(const DeckBrowserStoryboard::StandIn& standIn,
                                              std::string title) {
    return [standIn, title] { return standIn(title); };
}

// The card viewer is pushed on iPhone and shown in the detail pane on iPad.
ui::SegueKind cardScreenKind() {
    // The idiom is read when the suite page is built, not when the segue fires.
    return DeckBrowserScreens::isPad() ? detail : push;
}

} // namespace

std::shared_ptr<ui::ViewController> DeckBrowserStoryboard::instantiateDecksHome(const StandIn& standIn) {
    auto home = std::make_shared<TarotDecksViewController>();
    // The deck page is built inside the factory, so each navigation gets a fresh page with its own
    // segues.
    home->addSegue("toDeckBrowser", push, [standIn] { return instantiateDeckPage(standIn); });
    home->addSegue("toTarotDeckStore", push, titled(standIn, "Deck Shop"));
    home->addSegue("toTarotDeckCreatorHome", push, titled(standIn, "My Decks"));
    home->addSegue("toInstalledDecksDetail", detail,
                   [] { return std::make_shared<InstalledDecksDetailViewController>(); });
    return home;
}

std::shared_ptr<ui::ViewController> DeckBrowserStoryboard::instantiateDeckPage(const StandIn& standIn) {
    auto page = std::make_shared<TarotDeckViewController>();
    page->addSegue("toTarotSuiteView", push, [standIn] { return instantiateSuitePage(standIn); });
    page->addSegue("tarotDeckDetailHomePage", detail,
                   [] { return std::make_shared<DeckDetailViewController>(); });
    page->addSegue("toInstalledDeckArtistPage", push, titled(standIn, "Deck Web Site"));
    page->addSegue("toInstalledDeckDescription", push, titled(standIn, "Description"));
    return page;
}

std::shared_ptr<ui::ViewController> DeckBrowserStoryboard::instantiateSuitePage(const StandIn& standIn) {
    auto page = std::make_shared<TarotSuiteViewController>();
    page->addSegue("toBrowseCardDetailView", cardScreenKind(),
                   [standIn] { return DeckStoryboard::instantiateCardDetail(standIn); });
    page->addSegue("toSuiteDetailView", detail, [] { return std::make_shared<SuiteDetailViewController>(); });
    // These factories take no `standIn`; the member functions are passed directly.
    page->addSegue("toSuiteBookmarkWebsite", detail, &DeckStoryboard::instantiateBookmarkPage);
    page->addSegue("toCardFullScreenSuite", detail, &DeckStoryboard::instantiateCardFullScreenDetail);
    return page;
}
