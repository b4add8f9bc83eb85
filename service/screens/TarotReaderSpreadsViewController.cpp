/*
 * Lists the spreads a reader reads, one table section per category, and starts the chosen one for
 * that reader. viewDidLoad picks the deck once, turns the reader's spread ids into templates and
 * fills categories, which every table callback then indexes by section and row. A tap picks a
 * segue from the template's question kind and sends the template; prepareForSegue turns it into a
 * user spread with the same deck and the reader attached. The profile must be set before the view
 * loads, or the table stays empty.
 */
#include "service/screens/TarotReaderSpreadsViewController.h"

#include "app/MorvaneUtilities.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "platform/foundation/Analytics.h"
#include "platform/ui/StoryboardSegue.h"
#include "service/marketplace/TarotReader.h"
#include "service/screens/MarketplaceScreens.h"
#include "spreads/SpreadCategories.h"
#include "spreads/UserSpread.h"
#include "spreads/UserSpreads.h"
#include "spreads/screens/UserSpreadReceiver.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <strings.h>

unsigned TarotReaderSpreadsViewController::supportedInterfaceOrientations() const {
    return MorvaneUtilities::fixedInterfaceOrientations();
}

std::shared_ptr<TarotDeck> TarotReaderSpreadsViewController::deckForReader(const TarotReader& reader) {
    auto& decks = TarotDecks::getInstance();
    auto selected = decks.getSelectedDeck();
    // An empty deck list keeps the selected deck, which may then be null. So does a selected deck
    // whose id, written as decimal text, is among the reader's.
    if (reader.decks.empty() || (selected && reader.decks.contains(std::to_string(selected->deckID)))) {
        return selected;
    }
    // Otherwise the ids are ordered as text, not as numbers: for {"9", "12"} the order is "12",
    // "9", so deck 12 is asked for.
    std::vector<std::string> ids(reader.decks.begin(), reader.decks.end());
    std::sort(ids.begin(), ids.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    return decks.getDeckWithID(static_cast<unsigned>(std::strtoul(ids.front().c_str(), nullptr, 10)));
}

void TarotReaderSpreadsViewController::viewDidLoad() {
    setTitle("Spreads");
    auto self = std::static_pointer_cast<TarotReaderSpreadsViewController>(shared_from_this());
    tableView = MarketplaceScreens::addTable(self, "readerSpreadsTable");
    // Without a reader the table is in place but every list stays empty, so it shows no sections.
    if (!profile) {
        return;
    }
    deck = deckForReader(*profile);
    // Categories counted in number order; any category number is taken, not only 0 to 9.
    std::vector<unsigned> ids;
    for (const std::string& id : profile->spreads) {
        char* end = nullptr;
        const unsigned long number = std::strtoul(id.c_str(), &end, 10);
        // Empty ids and ids with anything after the number are skipped: from {"3", "", "7b", "14"}
        // come 3 and 14.
        if (!id.empty() && *end == '\0') {
            ids.push_back(static_cast<unsigned>(number));
        }
    }
    spreads = SpreadTemplate::initWithDeck(ids, deck);
    std::map<unsigned, unsigned> counts;
    for (const auto& spread : spreads) {
        ++counts[spread->category];
    }
    // Each category with at least one spread becomes a section, in ascending category number. A
    // category the catalogue cannot make is dropped, and its spreads with it. The made category's
    // spread list is emptied so that only this reader's spreads fill it.
    for (const auto& [category, count] : counts) {
        if (auto made = SpreadCategories::getOccuranceOfCategory(category, count)) {
            made->spreads.clear();
            categories.push_back(*made);
        }
    }
    // Within a section, spreads keep the order initWithDeck gave them.
    for (const auto& spread : spreads) {
        const auto home =
            std::find_if(categories.begin(), categories.end(), [&spread](const SpreadCategory& c) {
                return c.categoryIndex == static_cast<std::int32_t>(spread->category);
            });
        if (home != categories.end()) {
            home->spreads.push_back(spread);
        }
    }
    tableView->reloadData();
    foundation::Analytics::shared().screen("Tarot Reader Spreads : " + profile->name);
}

std::size_t TarotReaderSpreadsViewController::numberOfRowsInSection(ui::TableView&, std::size_t section) {
    return categories.at(section).spreads.size();
}

std::string TarotReaderSpreadsViewController::titleForHeaderInSection(ui::TableView&, std::size_t section) {
    return categories.at(section).categoryName;
}

std::shared_ptr<ui::TableViewCell>
TarotReaderSpreadsViewController::cellForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default,
                                                    "section" + std::to_string(indexPath.section) + "row" +
                                                        std::to_string(indexPath.row));
    cell->textLabel()->setText(categories.at(indexPath.section).spreads.at(indexPath.row)->title);
    cell->textLabel()->setFont(ui::Font::boldSystem(18));
    cell->textLabel()->setTextAlignment(ui::TextAlignment::Center);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    return cell;
}

void TarotReaderSpreadsViewController::didSelectRowAtIndexPath(ui::TableView& table,
                                                               ui::IndexPath indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    const auto& chosen = categories.at(indexPath.section).spreads.at(indexPath.row);
    // Question kinds 1 and 2 share the question screen, 3 goes to numerology, and any other value
    // draws with no question.
    const char* segue = chosen->question == 1 || chosen->question == 2 ? toReaderSpreadQuestion
                        : chosen->question == 3                        ? toReaderSpreadNumerology
                                                                       : noQuestionReaderSpread;
    performSegue(segue, chosen);
}

void TarotReaderSpreadsViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    auto receiver = std::dynamic_pointer_cast<UserSpreadReceiver>(
        MarketplaceScreens::contentOf(segue.destinationViewController()));
    // Only a template sent by a row tap, going to a screen that takes a user spread, makes a
    // spread; other segues pass through untouched.
    if (!receiver || sender.type() != typeid(std::shared_ptr<SpreadTemplate>)) {
        return;
    }
    auto spread =
        UserSpreads::createUsersSpread(*std::any_cast<std::shared_ptr<SpreadTemplate>>(sender), deck);
    spread->reader = profile;
    receiver->setUserSpread(spread);
}
