/*
 * Shows a reader's profile as a grouped static table: a header and a facts section built by
 * outlets from the profile, then an "About" section of disclosure rows. Each row is tagged with
 * its position in a row list, and the selection handler maps the tag back to that list to pick the
 * segue. On iPad the introduction and testimonials rows are left out, and viewDidAppear opens them
 * together instead. prepareForSegue hands the profile to whichever screen a segue opens.
 */
#include "service/TarotReaderProfileViewController.h"

#include "app/MorvaneUtilities.h"
#include "platform/foundation/Analytics.h"
#include "platform/ui/StoryboardSegue.h"
#include "service/MarketplaceScreens.h"
#include "service/PackagesViewController.h"
#include "service/TarotReader.h"

namespace {

using Accessory = ui::TableViewCellAccessoryType;

// A row's label and the segue that selecting it performs.
struct ProfileRow {
    const char* title;
    const char* segue;
};

// iPhone only: on iPad the introduction and the testimonials share the detail pane.
const ProfileRow phoneRows[] = {{"Introduction", TarotReaderProfileViewController::toReaderIntroView},
                                {"Testimonials", TarotReaderProfileViewController::toClientTestimonials}};
// Rows shown on every device, placed after phoneRows when those are shown.
const ProfileRow commonRows[] = {{"Spreads", TarotReaderProfileViewController::toReadersSpreadsView},
                                 {"Decks", TarotReaderProfileViewController::toReadersDecksView},
                                 {"Packages", TarotReaderProfileViewController::toReadersPackages}};

} // namespace

TarotReaderProfileViewController::TarotReaderProfileViewController()
    : table(std::make_shared<ui::StaticTable>()) {}

unsigned TarotReaderProfileViewController::supportedInterfaceOrientations() const {
    return MorvaneUtilities::fixedInterfaceOrientations();
}

void TarotReaderProfileViewController::viewDidLoad() {
    // Without a profile the view gets no title, table, rows or analytics event.
    if (!profile) {
        return;
    }
    setTitle(profile->name);
    tableView = ui::StaticTable::addGroupedTable(table, *view(), "profileTable");
    tableView->setTableHeaderView(outlets.makeHeader(*profile, view()->bounds().width()));

    ui::StaticTableSection more{"About " + profile->name, {}, {}};
    // Tags follow the order of rows. On iPhone "Introduction" is 0 and "Packages" 4; on iPad
    // "Spreads" is 0 and "Packages" 2.
    int tag = 0;
    std::vector<ProfileRow> rows;
    if (!MarketplaceScreens::isPad()) {
        rows.assign(std::begin(phoneRows), std::end(phoneRows));
    }
    rows.insert(rows.end(), std::begin(commonRows), std::end(commonRows));
    for (const ProfileRow& row : rows) {
        more.rows.push_back(ui::StaticTable::actionCell(row.title, tag++, Accessory::DisclosureIndicator));
    }
    // Cells are found by their label text, so renaming a title in the row tables above leaves the
    // matching member unset.
    for (const auto& cell : more.rows) {
        const std::string title = cell->textLabel()->text();
        if (title == "Introduction") {
            introCell = cell;
        } else if (title == "Spreads") {
            tarotSpreadsCell = cell;
        } else if (title == "Decks") {
            tarotDecksCell = cell;
        }
    }
    table->sections = {outlets.makeFacts(*profile), std::move(more)};
    std::weak_ptr<ViewController> weak = weak_from_this();
    // The handler keeps its own copy of rows and only a weak reference to the controller, so the
    // table's handler does not keep the controller alive. A tag outside rows does nothing.
    table->onSelect = [weak, rows](ui::TableViewCell& cell) {
        if (auto self = weak.lock();
            self && cell.tag() >= 0 && static_cast<std::size_t>(cell.tag()) < rows.size()) {
            self->performSegue(rows[static_cast<std::size_t>(cell.tag())].segue);
        }
    };
    tableView->reloadData();
    foundation::Analytics::shared().screen("Tarot Reader Profile : " + profile->name);
}

void TarotReaderProfileViewController::viewDidAppear(bool) {
    // On iPad the detail pane is filled each time the view appears, not once at load.
    if (MarketplaceScreens::isPad() && profile) {
        performSegue(toIntroWithTestimonials);
    }
}

void TarotReaderProfileViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any&) {
    const auto& destination = segue.destinationViewController();
    // A packages screen, as found through contentOf, gets the reader in its own member. Every
    // other destination is passed to handOnReader.
    if (auto packages =
            std::dynamic_pointer_cast<PackagesViewController>(MarketplaceScreens::contentOf(destination))) {
        packages->reader = profile;
        return;
    }
    MarketplaceScreens::handOnReader(destination, profile);
}
