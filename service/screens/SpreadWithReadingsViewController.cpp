/*
 * Lists the readings ordered for one saved spread, plus one row leading to the other readers who
 * could still read it. viewDidLoad copies the spread's readings into `readings` and into
 * `exclusionList`, keyed by reader. If the shared reader lookup already holds available readers,
 * it picks the readers at once. Otherwise `lookupComplete` stays false until the lookup reports
 * back. While visible, the screen observes the readings store, asks it to check each reading, and
 * reloads on every answer. A reading row opens that reading's conversation; the readers row opens
 * the reader list with the spread and exclusions handed on.
 */
#include "service/screens/SpreadWithReadingsViewController.h"

#include "app/MorvaneUtilities.h"
#include "platform/foundation/Analytics.h"
#include "platform/services/ImageLoader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StoryboardSegue.h"
#include "readings/TarotReading.h"
#include "readings/TarotReadings.h"
#include "readings/screens/TarotReadingViewController.h"
#include "service/marketplace/TarotReaders.h"
#include "service/screens/MarketplaceScreens.h"
#include "service/screens/ProfileTableViewCell.h"
#include "service/screens/TarotSpreadReadersViewController.h"
#include "spreads/UserSpread.h"

#include <set>

unsigned SpreadWithReadingsViewController::supportedInterfaceOrientations() const {
    return MorvaneUtilities::fixedInterfaceOrientations();
}

// True when one of the spread's readings came from this reader. It matches the reader's id against
// the keys that viewDidLoad entered from each reading's `reader`.
bool SpreadWithReadingsViewController::readerHasReadThisSpread(const TarotReader& reader) const {
    return exclusionList.contains(reader.readerID);
}

void SpreadWithReadingsViewController::viewDidLoad() {
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(false);
    }
    setTitle("Readings");
    // Null entries are skipped, so section 0 only ever indexes real readings. Two readings from
    // one reader both stay in `readings`, but the later one overwrites the earlier in
    // `exclusionList`.
    if (userSpread && userSpread->readings) {
        for (const auto& reading : *userSpread->readings) {
            if (reading) {
                readings.push_back(reading);
                exclusionList[reading->reader] = reading;
            }
        }
    }
    auto self = std::static_pointer_cast<SpreadWithReadingsViewController>(shared_from_this());
    tableView = MarketplaceScreens::addTable(self, "spreadReadingsTable");
    tarotReadersManager = &TarotReaders::getInstance(self);
    // With readers already known, the list is picked now and the row skips its searching text.
    // Otherwise the row keeps that text until tarotReadersUpdatedAvailability or
    // tarotReadersUpdateFailed sets `lookupComplete`.
    if (!tarotReadersManager->availableReaders.empty()) {
        selectReaders();
        lookupComplete = true;
    }
    tableView->reloadData();
    foundation::Analytics::shared().screen("Spread With Readings");
}

void SpreadWithReadingsViewController::selectReaders() {
    // The list is cleared first, so a missing spread or lookup leaves it empty. Once the lookup is
    // complete, the row then reads "No Readers Available".
    spreadReaderList.clear();
    if (!userSpread || !tarotReadersManager) {
        return;
    }
    // Only the ids of readers who already read this spread go to getReadersForSpread, as the set
    // to exclude.
    std::set<unsigned> excluded;
    for (const auto& [readerID, reading] : exclusionList) {
        excluded.insert(readerID);
    }
    spreadReaderList = tarotReadersManager->getReadersForSpread(*userSpread, excluded);
}

void SpreadWithReadingsViewController::viewWillAppear(bool) {
    auto& store = TarotReadings::getInstance();
    // The observer is added on each appearance and removed in viewWillDisappear, so only a visible
    // screen reloads for reading updates. Both observer callbacks reload the table.
    store.addReadingsObserver(std::static_pointer_cast<SpreadWithReadingsViewController>(shared_from_this()));
    for (const auto& reading : readings) {
        store.checkForReadingUpdates(reading);
    }
    // This redraws statuses and new-response colours that may have changed while another screen
    // was on top.
    tableView->reloadData();
}

void SpreadWithReadingsViewController::viewWillDisappear(bool) {
    TarotReadings::getInstance().removeReadingsObserver();
}

// The list is recomputed from the lookup rather than from the passed vector. `lookupComplete` is
// set first, so this reload shows a count or "No Readers Available" instead of the searching text.
void SpreadWithReadingsViewController::tarotReadersUpdatedAvailability(
    const std::vector<std::shared_ptr<TarotReader>>*) {
    lookupComplete = true;
    selectReaders();
    tableView->reloadData();
}

std::size_t SpreadWithReadingsViewController::numberOfRowsInSection(ui::TableView&, std::size_t section) {
    // Section 1 always has exactly one row, the readers row, whatever the lookup's state.
    return section == 0 ? readings.size() : 1;
}

std::string SpreadWithReadingsViewController::titleForHeaderInSection(ui::TableView&, std::size_t section) {
    return section == 0 ? "Spread Readings" : "More Readers";
}

std::string SpreadWithReadingsViewController::titleForFooterInSection(ui::TableView&, std::size_t section) {
    // Only the readers section carries the footer text; section 0 has none.
    return section == 0 ? "" : moreReadersFooter;
}

std::shared_ptr<ui::TableViewCell>
SpreadWithReadingsViewController::readingCell(const TarotReading& reading) const {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "Cell");
    cell->textLabel()->setText(reading.readerName);
    cell->detailTextLabel()->setText(TarotReading::reWordReadingStatus(reading.status));
    // A reading whose web id has a response not yet seen gets red status text; every other reading
    // gets black.
    const bool unseen = TarotReadings::getInstance().readingHasNewResponse(reading.webid);
    cell->detailTextLabel()->setTextColor(unseen ? ui::Color::redColor() : ui::Color::blackColor());
    services::ImageLoader::shared().setImageWithURL(cell->imageView(), reading.readerPhoto,
                                                    ProfileTableViewCell::readerAvatar());
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    return cell;
}

std::shared_ptr<ui::TableViewCell> SpreadWithReadingsViewController::moreReadersCell() const {
    // Example: lookup done with 3 readers gives Value1 style, "Readers Available", detail "3", a
    // disclosure and gray selection. Lookup pending gives Default style, the searching text and no
    // selection highlight.
    const bool available = lookupComplete && !spreadReaderList.empty();
    auto cell = std::make_shared<ui::TableViewCell>(
        available ? ui::TableViewCellStyle::Value1 : ui::TableViewCellStyle::Default, "Cell");
    cell->textLabel()->setTextAlignment(ui::TextAlignment::Center);
    cell->setSelectionStyle(available ? ui::TableViewCellSelectionStyle::Gray
                                      : ui::TableViewCellSelectionStyle::None);
    if (!lookupComplete) {
        cell->textLabel()->setText("Searching for more Readers....");
    } else if (available) {
        cell->textLabel()->setText("Readers Available");
        cell->detailTextLabel()->setText(std::to_string(spreadReaderList.size()));
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    } else {
        cell->textLabel()->setText("No Readers Available");
    }
    return cell;
}

std::shared_ptr<ui::TableViewCell>
SpreadWithReadingsViewController::cellForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    return indexPath.section == 0 ? readingCell(*readings.at(indexPath.row)) : moreReadersCell();
}

std::optional<ui::IndexPath>
SpreadWithReadingsViewController::willSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    // The readers row cannot be selected while the search runs or when it found nobody. This
    // matches the None selection style that moreReadersCell sets in those cases.
    if (indexPath.section == 1 && (!lookupComplete || spreadReaderList.empty())) {
        return std::nullopt;
    }
    return indexPath;
}

void SpreadWithReadingsViewController::didSelectRowAtIndexPath(ui::TableView& table,
                                                               ui::IndexPath indexPath) {
    // Deselecting before the segue keeps the row from staying highlighted when the user comes
    // back.
    table.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section == 0) {
        // The reading goes along as the sender; prepareForSegue takes it only if the sender holds
        // exactly a shared_ptr<TarotReading>.
        performSegue(toReadingView, readings.at(indexPath.row));
        return;
    }
    performSegue(toMoreReadersView);
}

void SpreadWithReadingsViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    const auto destination = MarketplaceScreens::contentOf(segue.destinationViewController());
    // The exact type check comes before the value any_cast, which would throw bad_any_cast on any
    // other sender type.
    if (auto conversation = std::dynamic_pointer_cast<TarotReadingViewController>(destination);
        conversation && sender.type() == typeid(std::shared_ptr<TarotReading>)) {
        conversation->setReading(std::any_cast<std::shared_ptr<TarotReading>>(sender));
    } else if (auto readers = std::dynamic_pointer_cast<TarotSpreadReadersViewController>(destination)) {
        readers->setUserSpread(userSpread);
        // The reader list gets its own copy of the map, so later changes on either screen do not
        // reach the other.
        readers->exclusionList = exclusionList;
    }
}
