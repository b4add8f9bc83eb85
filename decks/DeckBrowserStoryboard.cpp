/*
 * Builds the deck browser's screens and wires up their named segues. Each instantiate function
 * makes one screen and registers, for each segue name, a kind and a factory that runs when the
 * segue fires. The deck page and suite page are built fresh on each push by these same functions,
 * so the StandIn callable reaches every level. Screens with no class here come from `standIn`
 * called with a title.
 */
#include "decks/DeckBrowserStoryboard.h"

#include "decks/DeckBrowserScreens.h"
#include "decks/DeckDetailViewController.h"
#include "decks/InstalledDecksDetailViewController.h"
#include "decks/SuiteDetailViewController.h"
#include "decks/TarotDeckViewController.h"
#include "decks/TarotDecksViewController.h"
#include "decks/TarotSuiteViewController.h"

namespace {

constexpr ui::SegueKind push = ui::SegueKind::Push;
constexpr ui::SegueKind detail = ui::SegueKind::ReplaceDetail;

// Copies both the callable and the title into the factory, so it still works after the caller's
// arguments are gone.
ui::ViewController::DestinationFactory titled(const DeckBrowserStoryboard::StandIn& standIn,
                                              std::string title) {
    return [standIn, title] { return standIn(title); };
}

// Card screens that a host shows itself on iPhone and in its detail pane on iPad.
ui::SegueKind cardScreenKind() {
    // Read when a suite page is built. On iPad the card screen replaces the detail pane; elsewhere
    // it is pushed.
    return DeckBrowserScreens::isPad() ? detail : push;
}

} // namespace

std::shared_ptr<ui::ViewController> DeckBrowserStoryboard::instantiateDecksHome(const StandIn& standIn) {
    auto home = std::make_shared<TarotDecksViewController>();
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
    page->addSegue("toBrowseCardDetailView", cardScreenKind(), titled(standIn, "Card"));
    page->addSegue("toSuiteDetailView", detail, [] { return std::make_shared<SuiteDetailViewController>(); });
    page->addSegue("toSuiteBookmarkWebsite", detail, titled(standIn, "Bookmark"));
    // The full-screen card from a suite page always goes to the detail pane, unlike the card
    // detail registered above it.
    page->addSegue("toCardFullScreenSuite", detail, titled(standIn, "Card"));
    return page;
}
