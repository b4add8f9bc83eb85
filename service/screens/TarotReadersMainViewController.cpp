/*
 * Shows the readers the directory reports as available, one profile cell per row, and opens the
 * tapped reader's profile. The screen works from its own copy in readers, which it takes on load,
 * again on each reappearance with no wait overlay up, and on each availability callback. Row
 * counts, cells, heights and taps all read that copy. HUD holds the wait overlay until the
 * directory answers, and either callback or leaving the screen hides it.
 */
#include "service/screens/TarotReadersMainViewController.h"

#include "app/HelpPopUpViewController.h"
#include "app/MorvaneUtilities.h"
#include "platform/foundation/Analytics.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/StoryboardSegue.h"
#include "service/marketplace/TarotReaders.h"
#include "service/screens/MarketplaceScreens.h"
#include "service/screens/ProfileTableViewCell.h"

TarotReadersMainViewController::TarotReadersMainViewController() {
    setTitle("Readers");
}

unsigned TarotReadersMainViewController::supportedInterfaceOrientations() const {
    return MorvaneUtilities::fixedInterfaceOrientations();
}

void TarotReadersMainViewController::viewDidLoad() {
    auto self = std::static_pointer_cast<TarotReadersMainViewController>(shared_from_this());
    tableView = MarketplaceScreens::addTable(self, "readersTable");
    navigationItem()->setRightBarButtonItem(
        MarketplaceScreens::barButton("Help", self, &TarotReadersMainViewController::helpButtonSelected));
    // The screen is passed to the directory, whose answers arrive in the two callbacks below;
    // until then the rows are whatever the directory already holds.
    const auto& directory = TarotReaders::getInstance(self);
    readers = directory.availableReaders;
    HUD = MarketplaceScreens::showReadersWait(*view(), directory);
    foundation::Analytics::shared().screen("Browse Tarot Readers");
}

void TarotReadersMainViewController::viewWillAppear(bool) {
    // Without a split view beside the list the guide would take the list's place.
    if (MarketplaceScreens::isPad() && splitViewController()) {
        performSegue(TarotReadersDefaultDetail);
    }
    // When viewDidLoad has just put up a wait overlay, the first appearance skips this refresh.
    if (isViewLoaded() && !HUD) {
        // Shown again: draw the list in its present order, which the taps then follow.
        auto self = std::static_pointer_cast<TarotReadersMainViewController>(shared_from_this());
        const auto& directory = TarotReaders::getInstance(self);
        readers = directory.availableReaders;
        HUD = MarketplaceScreens::showReadersWait(*view(), directory);
        tableView->reloadData();
    }
}

void TarotReadersMainViewController::viewDidAppear(bool) {
    HelpPopUpViewController::presentPageHelper("Readers", false, *this);
}

void TarotReadersMainViewController::viewWillDisappear(bool) {
    ui::ProgressOverlay::hideAndForget(HUD);
}

void TarotReadersMainViewController::helpButtonSelected() {
    HelpPopUpViewController::presentPageHelper("Readers", true, *this);
}

void TarotReadersMainViewController::tarotReadersUpdatedAvailability(
    const std::vector<std::shared_ptr<TarotReader>>* list) {
    ui::ProgressOverlay::hideAndForget(HUD);
    // A null list counts as no readers, leaving the empty hint on show.
    readers = list ? *list : std::vector<std::shared_ptr<TarotReader>>{};
    tableView->setEmptyHint("No reader is available just now.");
    tableView->reloadData();
}

void TarotReadersMainViewController::tarotReadersUpdateFailed() {
    ui::ProgressOverlay::hideAndForget(HUD);
    // A failed refresh keeps the rows already shown; the unreachable hint replaces the empty one
    // only when there are none.
    if (readers.empty()) {
        tableView->setEmptyHint(MarketplaceScreens::unreachableHint);
    }
    MarketplaceScreens::showNotice(*view(), "Connection Failed", "Please try again later...", 3.0);
}

std::shared_ptr<ui::TableViewCell>
TarotReadersMainViewController::cellForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    auto cell = std::make_shared<ProfileTableViewCell>("Cell");
    cell->setProfile(readers.at(indexPath.row));
    return cell;
}

double TarotReadersMainViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    return ProfileTableViewCell::heightForCellWithProfile(*readers.at(indexPath.row));
}

void TarotReadersMainViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    // The reader object itself is the sender, so the profile gets this row's reader even if the
    // shared list has moved since.
    performSegue(toReadersProfileView, readers.at(indexPath.row));
}

void TarotReadersMainViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    // Segues sent without a reader, such as the iPad default detail, hand nothing on.
    if (sender.type() == typeid(std::shared_ptr<TarotReader>)) {
        MarketplaceScreens::handOnReader(segue.destinationViewController(),
                                         std::any_cast<std::shared_ptr<TarotReader>>(sender));
    }
}
