/*
 * Lists the reading packages. This is either the whole catalogue, filtered and sorted by a
 * PackageSortChoice shared with the sort screen, or the packages of one reader. The catalogue is
 * loaded through ReadingPackages with this screen as the one it reports to, and packagesUpdate
 * rebuilds the rows from its list. Because the sort screen holds the same choice, the rebuild in
 * viewDidAppear applies a sort chosen there. A row pushes the package screen with a copy of the
 * package and the reader.
 */
#include "service/screens/PackagesViewController.h"

#include "app/HelpPopUpViewController.h"
#include "app/MorvaneUtilities.h"
#include "platform/foundation/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/StoryboardSegue.h"
#include "service/marketplace/ReadingPackages.h"
#include "service/marketplace/TarotReaders.h"
#include "service/screens/MarketplaceScreens.h"
#include "service/screens/PackageViewController.h"
#include "service/screens/SortPackagesViewController.h"

#include <algorithm>

// Filter 2 keeps only packages whose formats contain "2", and a package needs a set skproductid.
// Sorts 1 to 3 keep packages whose counter is 0. Best Sellers, and any sort value outside 1 to 3,
// drops them.
bool PackagesViewController::passesSortFilter(const ReadingPackage& package,
                                              const PackageSortChoice& choice) {
    const bool anyMedium =
        choice.mediumFilter == 0 || package.formats.contains(std::to_string(choice.mediumFilter));
    const bool sortedByPriceOrAge = choice.sortType >= 1 && choice.sortType <= 3;
    return package.skproductid && anyMedium && (sortedByPriceOrAge || package.counter != 0);
}

std::vector<ReadingPackage> PackagesViewController::rowsFor(const std::vector<ReadingPackage>& list,
                                                            const TarotReader* reader,
                                                            const PackageSortChoice& choice) {
    std::vector<ReadingPackage> rows;
    // A reader's list ignores the choice entirely: no medium filter, no sort, catalogue order.
    if (reader) {
        std::copy_if(list.begin(), list.end(), std::back_inserter(rows),
                     [reader](const ReadingPackage& package) {
                         return package.reader_id == reader->readerID && package.skproductid;
                     });
        return rows;
    }
    std::copy_if(list.begin(), list.end(), std::back_inserter(rows),
                 [&choice](const ReadingPackage& package) { return passesSortFilter(package, choice); });
    const auto order = [&choice](const ReadingPackage& a, const ReadingPackage& b) {
        switch (choice.sortType) {
        case 1:
            return a.credits < b.credits;
        case 2:
            return a.credits > b.credits;
        case 3:
            return a.webid > b.webid;
        default:
            return a.counter > b.counter;
        }
    };
    // The stable sort keeps ties in catalogue order. For example, two packages of 10 credits keep
    // their order under sort 1.
    std::stable_sort(rows.begin(), rows.end(), order);
    return rows;
}

unsigned PackagesViewController::supportedInterfaceOrientations() const {
    return MorvaneUtilities::fixedInterfaceOrientations();
}

void PackagesViewController::viewDidLoad() {
    auto self = std::static_pointer_cast<PackagesViewController>(shared_from_this());
    tableView = MarketplaceScreens::addTable(self, "packagesTable");
    // The Sort button exists only on the full list, as a reader's rows are never sorted.
    if (!reader) {
        TarotReaders::getInstance({});
        navigationItem()->setRightBarButtonItem(
            MarketplaceScreens::barButton("Sort", self, &PackagesViewController::sortButtonSelected));
    }
    ReadingPackages::getInstance(self);
    setTitle("Specialized");
    foundation::Analytics::shared().screen("Packages View");
}

void PackagesViewController::viewDidAppear(bool) {
    auto self = std::static_pointer_cast<PackagesViewController>(shared_from_this());
    auto& store = ReadingPackages::getInstance(self);
    // A catalogue already held is shown at once. This also re-sorts after the sort screen returns.
    if (!store.availablePackages.empty()) {
        packagesUpdate(&store.availablePackages);
    } else if (!HUD) {
        // Over the list only: the way back stays open while the catalogue loads, and getInstance
        // above started a load if none was under way, so an answer or a failure ends the wait.
        HUD = ui::ProgressOverlay::showWaitingOn(*view(), "Checking Availability", "Please wait");
    }
    // Appearing passes false here, where a shake passes true.
    HelpPopUpViewController::presentPageHelper("Packages", false, *this);
}

void PackagesViewController::viewWillDisappear(bool) {
    ReadingPackages::getInstance({});
    // Hidden so that the overlay does not outlive the screen's stay on screen.
    ui::ProgressOverlay::hideAndForget(HUD);
}

void PackagesViewController::motionShakeEnded() {
    HelpPopUpViewController::presentPageHelper("Packages", true, *this);
}

void PackagesViewController::sortButtonSelected() {
    performSegue(toSortPackages);
}

void PackagesViewController::packagesUpdate(const std::vector<ReadingPackage>* list) {
    ui::ProgressOverlay::hideAndForget(HUD);
    // A null list empties the table. Otherwise the rows are rebuilt with the current choice.
    packages = list ? rowsFor(*list, reader.get(), *choice) : std::vector<ReadingPackage>{};
    tableView->setEmptyHint("No reading is offered just now.");
    tableView->reloadData();
}

void PackagesViewController::packagesUpdateFailed() {
    ui::ProgressOverlay::hideAndForget(HUD);
    // Rows already shown stay. The unreachable hint appears only over an empty table.
    if (packages.empty()) {
        tableView->setEmptyHint(MarketplaceScreens::unreachableHint);
    }
}

std::shared_ptr<ui::TableViewCell> PackagesViewController::cellForRowAtIndexPath(ui::TableView&,
                                                                                 ui::IndexPath indexPath) {
    const ReadingPackage& package = packages.at(indexPath.row);
    // Each row gets its own reuse identifier, such as "Cell0-3", so every cell is built anew.
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle,
                                                    "Cell" + std::to_string(indexPath.section) + "-" +
                                                        std::to_string(indexPath.row));
    cell->textLabel()->setText(package.title);
    cell->detailTextLabel()->setText("by " + package.reader_name);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

void PackagesViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    performSegue(topackageview, packages.at(indexPath.row));
}

void PackagesViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    const auto destination = MarketplaceScreens::contentOf(segue.destinationViewController());
    if (auto packageScreen = std::dynamic_pointer_cast<PackageViewController>(destination)) {
        if (sender.type() == typeid(ReadingPackage)) {
            packageScreen->package = std::any_cast<ReadingPackage>(sender);
        }
        // On the full list this is null, which makes the reader photo tappable on the package
        // screen.
        packageScreen->reader = reader;
    } else if (auto sort = std::dynamic_pointer_cast<SortPackagesViewController>(destination)) {
        // The same shared choice, so the sort screen's changes are seen here on return.
        sort->choice = choice;
    }
}
