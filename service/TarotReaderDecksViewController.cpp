/*
 * Builds the reader's "Decks" screen. When the view loads it makes the table, then keeps those of
 * the reader's deck ids that name a deck installed here, in the reader's order. The table shows
 * one centred row per kept deck and checks the deck the user has selected. If no profile is set
 * before the view loads, the list stays empty.
 */
#include "service/TarotReaderDecksViewController.h"

#include "app/MorvaneUtilities.h"
#include "app/UserDefaults.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "service/MarketplaceScreens.h"
#include "service/TarotReader.h"

#include <cstdlib>

unsigned TarotReaderDecksViewController::supportedInterfaceOrientations() const {
    return MorvaneUtilities::fixedInterfaceOrientations();
}

void TarotReaderDecksViewController::viewDidLoad() {
    setTitle("Decks");
    auto self = std::static_pointer_cast<TarotReaderDecksViewController>(shared_from_this());
    tableView = MarketplaceScreens::addTable(self, "readerDecksTable");
    if (!profile) {
        return;
    }
    auto& decks = TarotDecks::getInstance();
    for (const std::string& id : profile->decks) {
        char* end = nullptr;
        // An id counts only if parsing ends at its terminator. For "12", end reaches it and deck
        // 12 is looked up. For "12a", end stops at "a" and the id is skipped, as an empty id is
        // too.
        const unsigned long number = std::strtoul(id.c_str(), &end, 10);
        if (id.empty() || *end != '\0' || !decks.isDeckInstalled(static_cast<unsigned>(number))) {
            continue;
        }
        // A deck reported installed but not returned by getDeckWithID is left out, so row numbers
        // always index installedDecks.
        if (auto deck = decks.getDeckWithID(static_cast<unsigned>(number))) {
            installedDecks.push_back(deck);
        }
    }
    tableView->reloadData();
}

std::shared_ptr<ui::TableViewCell>
TarotReaderDecksViewController::cellForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    // The row count comes from installedDecks.size(), so at() stays in range while the list is
    // unchanged between the two calls.
    const auto& deck = installedDecks.at(indexPath.row);
    // Each cell is new, with an identifier made from its position, such as "Cells0r3" for section
    // 0, row 3.
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default,
                                                    "Cells" + std::to_string(indexPath.section) + "r" +
                                                        std::to_string(indexPath.row));
    cell->textLabel()->setText(deck->name);
    cell->textLabel()->setTextAlignment(ui::TextAlignment::Center);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (deck->deckID == UserDefaults::getSelectedTarotDeck()) {
        cell->setAccessoryType(ui::TableViewCellAccessoryType::Checkmark);
    }
    return cell;
}
