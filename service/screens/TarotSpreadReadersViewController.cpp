/*
 * Lists the readers who can read the current user spread, less those in exclusionList, and opens a
 * chosen reader's profile with the spread handed on. viewDidLoad binds tarotReadersManager, then
 * either waits behind HUD for the directory's answer or, with nothing to wait for, fills
 * spreadReaderList at once through selectReaders. Later the availability callback fills the list.
 * While on screen the controller is the store's reading observer, so price changes retitle it.
 * userSpread and exclusionList must be set before readers are selected.
 */
#include "service/screens/TarotSpreadReadersViewController.h"

#include "app/HelpPopUpViewController.h"
#include "app/MorvaneUtilities.h"
#include "platform/foundation/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/StoryboardSegue.h"
#include "service/marketplace/TarotReaders.h"
#include "service/screens/MarketplaceScreens.h"
#include "service/screens/ProfileTableViewCell.h"
#include "shop/MorvaneStoreManager.h"

#include <set>

unsigned TarotSpreadReadersViewController::supportedInterfaceOrientations() const {
    return MorvaneUtilities::fixedInterfaceOrientations();
}

void TarotSpreadReadersViewController::viewDidLoad() {
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(false);
    }
    auto self = std::static_pointer_cast<TarotSpreadReadersViewController>(shared_from_this());
    tableView = MarketplaceScreens::addTable(self, "spreadReadersTable");
    navigationItem()->setRightBarButtonItem(
        MarketplaceScreens::barButton("Help", self, &TarotSpreadReadersViewController::helpButtonSelected));
    tarotReadersManager = &TarotReaders::getInstance(self);
    HUD = MarketplaceScreens::showReadersWait(*view(), *tarotReadersManager);
    // A null HUD means the directory has nothing pending, so its present readers are filtered now.
    if (!HUD) {
        selectReaders();
    }
    foundation::Analytics::shared().screen("View Spread Readers");
}

void TarotSpreadReadersViewController::selectReaders() {
    spreadReaderList.clear();
    // Without a spread or a directory the list stays empty and only the hint shows. Only the keys
    // of exclusionList count: those reader ids are left out, and the readings are not looked at.
    if (userSpread && tarotReadersManager) {
        std::set<unsigned> excluded;
        for (const auto& [readerID, reading] : exclusionList) {
            excluded.insert(readerID);
        }
        spreadReaderList = tarotReadersManager->getReadersForSpread(*userSpread, excluded);
    }
    tableView->setEmptyHint(noReadersHint);
    tableView->reloadData();
}

void TarotSpreadReadersViewController::viewWillAppear(bool) {
    auto& store = MorvaneStoreManager::defaultStore();
    // The observer is set on every appearance, since viewWillDisappear gives it up.
    store.readingObserver = std::static_pointer_cast<TarotSpreadReadersViewController>(shared_from_this());
    setTitle(store.getTitlePriceForSpread(userSpread));
    // Shown again with no reader listed (a guide closed over the list as it loaded, a load that
    // failed): the list asks the directory once more and shows that it waits for the answer.
    if (isViewLoaded() && !HUD && spreadReaderList.empty()) {
        tarotReadersManager = &TarotReaders::getInstance(
            std::static_pointer_cast<TarotSpreadReadersViewController>(shared_from_this()));
        HUD = MarketplaceScreens::showReadersWait(*view(), *tarotReadersManager);
    }
}

// On iPad the detail pane shows the spread being ordered beside its readers.
void TarotSpreadReadersViewController::viewDidAppear(bool) {
    if (MarketplaceScreens::isPad()) {
        // The spread is the sender, not a reader, so prepareForSegue hands on only the spread.
        performSegue(toiPadSpreadView, userSpread);
    }
    HelpPopUpViewController::presentPageHelper("Readers", false, *this);
}

void TarotSpreadReadersViewController::viewWillDisappear(bool) {
    auto& store = MorvaneStoreManager::defaultStore();
    // The observer is cleared only while it is still this screen, so an observer set by another
    // screen in the meantime survives.
    if (store.readingObserver.lock().get() == this) {
        store.readingObserver.reset();
    }
    ui::ProgressOverlay::hideAndForget(HUD);
}

void TarotSpreadReadersViewController::helpButtonSelected() {
    HelpPopUpViewController::presentPageHelper("Readers", true, *this);
}

void TarotSpreadReadersViewController::tarotReadersUpdatedAvailability(
    const std::vector<std::shared_ptr<TarotReader>>*) {
    // The list passed in is not used; selectReaders asks the directory again with the spread and
    // the exclusions.
    ui::ProgressOverlay::hideAndForget(HUD);
    selectReaders();
    if (spreadReaderList.empty()) {
        MarketplaceScreens::showNotice(*view(), "No Readers Available",
                                       "At this moment all our readers are busy, please try again later.",
                                       10.0);
    }
}

void TarotSpreadReadersViewController::tarotReadersUpdateFailed() {
    ui::ProgressOverlay::hideAndForget(HUD);
    // Readers already listed stay; the unreachable hint shows only over an empty list.
    if (spreadReaderList.empty()) {
        tableView->setEmptyHint(MarketplaceScreens::unreachableHint);
    }
    MarketplaceScreens::showNotice(*view(), "Connection Failed", "Please try again later...", 10.0);
}

void TarotSpreadReadersViewController::displayPriceUpdatedForUserSpread(const std::shared_ptr<UserSpread>&) {
    // The spread argument is ignored; the title is priced from this screen's own userSpread.
    setTitle(MorvaneStoreManager::defaultStore().getTitlePriceForSpread(userSpread));
}

std::shared_ptr<ui::TableViewCell>
TarotSpreadReadersViewController::cellForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    auto cell = std::make_shared<ProfileTableViewCell>("Cell");
    cell->setProfile(spreadReaderList.at(indexPath.row));
    return cell;
}

double TarotSpreadReadersViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    return ProfileTableViewCell::heightForCellWithProfile(*spreadReaderList.at(indexPath.row));
}

void TarotSpreadReadersViewController::didSelectRowAtIndexPath(ui::TableView& table,
                                                               ui::IndexPath indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    performSegue(toSpreadReaderProfileView, spreadReaderList.at(indexPath.row));
}

void TarotSpreadReadersViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    const auto destination = MarketplaceScreens::contentOf(segue.destinationViewController());
    // Every destination that takes a user spread gets this one, whether it is the iPad spread view
    // or a profile. A reader is handed on only when a row sent it.
    if (auto receiver = std::dynamic_pointer_cast<UserSpreadReceiver>(destination)) {
        receiver->setUserSpread(userSpread);
    }
    if (sender.type() == typeid(std::shared_ptr<TarotReader>)) {
        MarketplaceScreens::handOnReader(destination, std::any_cast<std::shared_ptr<TarotReader>>(sender));
    }
}
