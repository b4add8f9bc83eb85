/*
 * Edits one suite of a user deck: a table with the suite's name field in section 0 and its cards
 * in section 1, each card opening the card editor through the toCardEditor segue. A rename goes
 * first to UserDecks, then to `suite`, the deck's own record and the title. For a minor suite an
 * alert then offers to carry the change into the card names, done in storage before the listed
 * cards are touched. On iPad the suite pane is shown in the split view's detail, and its observers
 * live only while this screen is on show.
 */
#include "shop/editor/DeckSuiteEditTableViewController.h"

#include "app/OpenEditors.h"
#include "decks/CardViewerNotifications.h"
#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "decks/UserDecks.h"
#include "decks/browser/DeckBrowserScreens.h"
#include "decks/browser/SuiteDetailViewController.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/SplitViewController.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "shop/editor/DeckCardEditorViewController.h"
#include "shop/editor/DeckEditorScreens.h"
#include "shop/editor/DeckEditorStoryboard.h"

#include <algorithm>

namespace {

// The tag that tells the card-name alert from any other alert reaching
// alertViewDidDismissWithButtonIndex.
constexpr int updateCardsTag = 1;

// Searches on after each inserted `to`, so new text is never searched again; e.g. "Cups" to
// "Cupsy" in "Two of Cups" replaces at 7 and looks on from 12, finding nothing. `from` must not be
// empty, which the callers' empty-name checks keep.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

} // namespace

void DeckSuiteEditTableViewController::viewDidLoad() {
    // The editor closes when the deck is uninstalled, and a save request from OpenEditors commits
    // a rename still typed in the field.
    deckGone = DeckEditorScreens::closeWhenUninstalled(*this, userDeck);
    appLeaving = OpenEditors::onSaveRequest(*this, &DeckSuiteEditTableViewController::nameEditingCompleted);
    foundation::Analytics::shared().screen("Deck Suite Edit");
    setTitle(suite.name);
    // A suite the deck does not have shows no cards rather than failing.
    cards = TarotDecks::getSuiteOfType(suite.suiteID, userDeck)
                .value_or(std::vector<std::shared_ptr<TarotCard>>{});
    auto self = std::dynamic_pointer_cast<DeckSuiteEditTableViewController>(shared_from_this());
    tableView = DeckEditorScreens::addTable(view(), self, self, "suiteEditTable");
    nameTextField = DeckEditorScreens::nameField("suiteNameField");
    nameTextField->setText(suite.name);
    nameTextField->setDelegate(self);
}

unsigned DeckSuiteEditTableViewController::supportedInterfaceOrientations() const {
    return DeckBrowserScreens::fixedOrientations();
}

void DeckSuiteEditTableViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // On iPad only: the pane is shown beside the list and two observers are added, replaced on
    // each appearance and dropped in viewWillDisappear.
    if (DeckBrowserScreens::isPad()) {
        performSegue(toSuitePane);
        std::weak_ptr<DeckSuiteEditTableViewController> weak =
            std::dynamic_pointer_cast<DeckSuiteEditTableViewController>(shared_from_this());
        auto& centre = foundation::NotificationCenter::defaultCenter();
        cardChanges = centre.addObserver(DeckCardEditorViewController::userChangedCardAttribute,
                                         [weak](const foundation::Notification&) {
                                             // Weak captures: a notification after the screen is
                                             // gone does nothing.
                                             if (auto screen = weak.lock()) {
                                                 screen->tableView->reloadData();
                                             }
                                         });
        cardRequests = centre.addObserver(
            CardViewerNotifications::CardDetailRequested, [weak](const foundation::Notification& note) {
                // Anything but a non-null TarotCard pointer is ignored.
                const auto* card = std::any_cast<std::shared_ptr<TarotCard>>(&note.object);
                if (auto screen = weak.lock(); screen && card && *card) {
                    screen->userSelectedCard(*card);
                }
            });
    }
    // Reloaded on every appearance, so names or pictures changed in the card editor show on
    // return.
    tableView->reloadData();
}

void DeckSuiteEditTableViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // Giving up the keyboard ends editing, which commits a pending rename before the screen
    // leaves.
    nameTextField->resignFirstResponder();
    cardChanges.reset();
    cardRequests.reset();
}

void DeckSuiteEditTableViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    auto destination = DeckEditorStoryboard::editorIn(segue.destinationViewController());
    // The card editor gets the deck and the suite, and the card when the sender holds one, as
    // userSelectedCard sends it.
    if (auto editor = std::dynamic_pointer_cast<DeckCardEditorViewController>(destination)) {
        editor->setUserDeck(userDeck);
        editor->setSuite(suite);
        if (const auto* card = std::any_cast<std::shared_ptr<TarotCard>>(&sender)) {
            editor->setCard(*card);
        }
    } else if (auto pane = std::dynamic_pointer_cast<SuiteDetailViewController>(destination)) {
        pane->setDeck(userDeck);
        pane->setSuite(suite);
    }
}

TarotSuite* DeckSuiteEditTableViewController::deckSuite() const {
    // A writable pointer into the deck's own record, so a rename reaches the other screens; null
    // without a deck.
    return userDeck ? const_cast<TarotSuite*>(userDeck->getSuiteWithID(suite.suiteID)) : nullptr;
}

// Renaming.

void DeckSuiteEditTableViewController::textFieldDidEndEditing(ui::TextField&) {
    nameEditingCompleted();
}

bool DeckSuiteEditTableViewController::textFieldShouldReturn(ui::TextField& field) {
    // Return only gives up the keyboard; the rename itself goes through textFieldDidEndEditing.
    field.resignFirstResponder();
    return false;
}

void DeckSuiteEditTableViewController::nameEditingCompleted() {
    const std::string name = nameTextField->text();
    // An unchanged name does nothing, which also makes a second call, from the field and from a
    // save request, harmless.
    if (!userDeck || name == suite.name) {
        return;
    }
    // When storage refuses the name, the field shows the kept name again and nothing else changes.
    if (!UserDecks::changeSuiteName(suite.suiteID, name, *userDeck)) {
        nameTextField->setText(suite.name);
        return;
    }
    // Kept for the card-name alert, which answers later.
    oldName = suite.name;
    suite.name = name;
    // Both copies change: `suite` is what this screen and its segues use, the deck's record what
    // other screens read.
    if (auto* stored = deckSuite()) {
        stored->name = name;
    }
    setTitle(name);
    showRenamedSuiteInPane();
    // An empty old name is in every card name: there is nothing to replace.
    if (suite.major || oldName.empty()) {
        return;
    }
    auto self = std::dynamic_pointer_cast<DeckSuiteEditTableViewController>(shared_from_this());
    // "NO" is the cancel button at index 0 and "YES" is index 1, which the dismissal checks.
    auto alert =
        std::make_shared<ui::AlertView>("Update Cards",
                                        "Would you like to search for '" + oldName + "' and replace with '" +
                                            name + "' for all the card names in this suite?",
                                        self, "NO", std::vector<std::string>{"YES"});
    alert->setTag(updateCardsTag);
    alert->show();
}

void DeckSuiteEditTableViewController::alertViewDidDismissWithButtonIndex(ui::AlertView& alert,
                                                                          long buttonIndex) {
    // Only YES on the card-name alert, with an old name to look for, goes on.
    if (alert.tag() != updateCardsTag || buttonIndex != 1 || oldName.empty()) {
        return;
    }
    // Storage is changed first; if that fails the listed cards keep their names.
    if (!UserDecks::changeSuiteCardNames(*userDeck, suite.suiteID, oldName, suite.name)) {
        return;
    }
    for (const auto& card : cards) {
        replaceAll(card->name, oldName, suite.name);
    }
    tableView->reloadData();
    showRenamedSuiteInPane();
}

// The suite pane beside the list was made with the old names: it is made again from the deck.
void DeckSuiteEditTableViewController::showRenamedSuiteInPane() {
    // The pane is made again only on iPad and only when the detail shows the suite pane, not a
    // card editor.
    const auto split = DeckBrowserScreens::isPad() ? splitViewController() : nullptr;
    if (split && std::dynamic_pointer_cast<SuiteDetailViewController>(split->detailViewController())) {
        performSegue(toSuitePane);
    }
}

// The table.

std::size_t DeckSuiteEditTableViewController::numberOfRowsInSection(ui::TableView&, std::size_t section) {
    return section == SuiteName ? 1 : cards.size();
}

std::string DeckSuiteEditTableViewController::titleForHeaderInSection(ui::TableView&, std::size_t section) {
    return section == SuiteName ? "Suite Name" : "Cards";
}

std::shared_ptr<ui::TableViewCell>
DeckSuiteEditTableViewController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    if (indexPath.section == SuiteName) {
        // The name section's single row holds the one shared name field.
        return DeckEditorScreens::fieldCell(table, indexPath, nameTextField);
    }
    auto cell = DeckEditorScreens::cellAt(table, indexPath);
    // A row beyond the list gets a blank cell.
    if (indexPath.row < cards.size()) {
        const TarotCard& card = *cards[indexPath.row];
        DeckEditorScreens::leadOn(*cell, card.name, false);
        // Cards without a picture show the small placeholder.
        cell->imageView()->setImage(
            DeckBrowserScreens::pictureAt(card.picturePath(), "minicardplaceholder.png"));
    }
    return cell;
}

void DeckSuiteEditTableViewController::didSelectRowAtIndexPath(ui::TableView& table,
                                                               ui::IndexPath indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    // Rows of the name section select nothing.
    if (indexPath.section == Cards && indexPath.row < cards.size()) {
        userSelectedCard(cards[indexPath.row]);
    }
}

void DeckSuiteEditTableViewController::userSelectedCard(const std::shared_ptr<TarotCard>& card) {
    // A card tapped in the pane is edited as the list holds it, the list being what the deck holds.
    const auto listed =
        std::ranges::find_if(cards, [&card](const auto& c) { return c->cardID == card->cardID; });
    // The card goes as the segue's sender, which prepareForSegue reads back as a
    // std::shared_ptr<TarotCard>.
    performSegue(toCardEditor, listed != cards.end() ? *listed : card);
}
