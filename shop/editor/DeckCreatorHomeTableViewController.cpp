#include "shop/editor/DeckCreatorHomeTableViewController.h"

#include "app/HelpPopUpViewController.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "decks/UserDecks.h"
#include "decks/browser/DeckDetailViewController.h"
#include "decks/browser/SuiteDetailViewController.h"
#include "platform/foundation/Analytics.h"
#include "platform/ui/Label.h"
#include "platform/ui/PaneHeading.h"
#include "platform/ui/SplitViewController.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/TableView.h"
#include "shop/editor/DeckEditHomeTableViewController.h"
#include "shop/editor/DeckEditorScreens.h"

void DeckCreatorHomeTableViewController::viewDidLoad() {
    decksManager = &TarotDecks::getInstance();
    setTitle("My Decks");
    DeckEditorListViewController::viewDidLoad();
    tableView->setName("userDecks");
    foundation::Analytics::shared().screen("Deck Creator Home Screen");
}

void DeckCreatorHomeTableViewController::viewDidAppear(bool animated) {
    DeckEditorListViewController::viewDidAppear(animated);
    // Shown once, the first time the list is on screen.
    HelpPopUpViewController::presentPageHelper("DeckCreator", false, *this);
}

void DeckCreatorHomeTableViewController::motionShakeEnded() {
    HelpPopUpViewController::presentPageHelper("DeckCreator", true, *this);
}

void DeckCreatorHomeTableViewController::reloadItems() {
    userCreatedDecks = decksManager->getUserDecks();
}

void DeckCreatorHomeTableViewController::configureItemCell(ui::TableViewCell& cell, std::size_t index) {
    const TarotDeck& deck = *userCreatedDecks[index];
    DeckEditorScreens::leadOn(cell, deck.name, false);
    cell.detailTextLabel()->setText(
        deck.status == TarotDeckStatusUserComplete
            ? "Status: Complete"
            : "Status: Incomplete (" + std::to_string(UserDecks::numberOfCardsCreatedForDeck(deck)) + "/78)");
}

void DeckCreatorHomeTableViewController::openItem(std::optional<std::size_t> index) {
    performSegue(toEditHome, index ? userCreatedDecks[*index] : std::shared_ptr<TarotDeck>{});
}

void DeckCreatorHomeTableViewController::deleteItem(std::size_t index) {
    auto deck = userCreatedDecks[index];
    userCreatedDecks.erase(userCreatedDecks.begin() + static_cast<std::ptrdiff_t>(index));
    decksManager->uninstallTarotDeck(deck);
    clearPaneOf(*deck);
}

namespace {

// Whether the pane shows the deck's page or one of its suites.
bool showsDeck(const std::shared_ptr<ui::ViewController>& pane, const TarotDeck& deck) {
    std::shared_ptr<TarotDeck> shown;
    if (const auto page = std::dynamic_pointer_cast<DeckDetailViewController>(pane)) {
        shown = page->deck;
    } else if (const auto suite = std::dynamic_pointer_cast<SuiteDetailViewController>(pane)) {
        shown = suite->deck;
    }
    return shown && shown->directory == deck.directory;
}

} // namespace

// On iPad the pane beside the list may still show the deck just deleted, with buttons that lead
// nowhere now, or lie empty where an editor of that deck closed: it gives way to a word on what the
// list is for.
void DeckCreatorHomeTableViewController::clearPaneOf(const TarotDeck& deleted) {
    const auto split = splitViewController();
    if (!split || (split->detailViewController() && !showsDeck(split->detailViewController(), deleted))) {
        return;
    }
    // The hint says what the list beside it offers now: decks left or not, its add row shown or not.
    const std::string create = isEditing() ? "tap Create New Deck" : "tap Edit, then Create New Deck";
    split->showDetailViewController(ui::PaneHeading::hintPane(
        title(), userCreatedDecks.empty() ? "To make a deck of your own, " + create + "."
                                          : "Tap a deck in the list to edit it, or " + create + "."));
}

void DeckCreatorHomeTableViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    auto home = std::dynamic_pointer_cast<DeckEditHomeTableViewController>(segue.destinationViewController());
    const auto* deck = std::any_cast<std::shared_ptr<TarotDeck>>(&sender);
    if (segue.identifier() == toEditHome && home && deck) {
        home->setUserDeck(*deck);
    }
}
