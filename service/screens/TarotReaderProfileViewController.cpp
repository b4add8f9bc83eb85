/*
 * Builds a reader's profile as a grouped static table: a header and a facts section made from the
 * profile, then an "About" section of disclosure rows. Each row performs a named segue. On iPhone
 * the rows start with Introduction and Testimonials. On iPad those two rows are left out, and once
 * the profile appears inside a split view, it segues to the combined intro-and-testimonials page.
 * prepareForSegue gives the reader to a packages screen directly and to any other destination
 * through handOnReader.
 */
#include "service/screens/TarotReaderProfileViewController.h"

#include "app/MorvaneUtilities.h"
#include "platform/foundation/Analytics.h"
#include "platform/ui/StoryboardSegue.h"
#include "service/marketplace/TarotReader.h"
#include "service/screens/MarketplaceScreens.h"
#include "service/screens/PackagesViewController.h"

namespace {

using Accessory = ui::TableViewCellAccessoryType;

struct ProfileRow {
    const char* title;
    const char* segue;
};

// iPhone only: on iPad the introduction and the testimonials share the detail pane.
const ProfileRow phoneRows[] = {{"Introduction", TarotReaderProfileViewController::toReaderIntroView},
                                {"Testimonials", TarotReaderProfileViewController::toClientTestimonials}};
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
    if (!profile) {
        return;
    }
    setTitle(profile->name);
    tableView = ui::StaticTable::addGroupedTable(table, *view(), "profileTable");
    tableView->setTableHeaderView(outlets.makeHeader(*profile, view()->bounds().width()));

    ui::StaticTableSection more{"About " + profile->name, {}, {}};
    std::vector<ProfileRow> rows;
    if (!MarketplaceScreens::isPad()) {
        rows.assign(std::begin(phoneRows), std::end(phoneRows));
    }
    rows.insert(rows.end(), std::begin(commonRows), std::end(commonRows));
    // Row actions hold only a weak pointer, so the table that stores them keeps no closed screen
    // alive.
    std::weak_ptr<ViewController> weak = weak_from_this();
    for (const ProfileRow& row : rows) {
        auto cell = ui::StaticTable::actionCell(row.title, 0, Accessory::DisclosureIndicator);
        const std::string title = row.title;
        // Cells are kept by title. On iPad there is no Introduction row, so `introCell` stays
        // unset there.
        if (title == "Introduction") {
            introCell = cell;
        } else if (title == "Spreads") {
            tarotSpreadsCell = cell;
        } else if (title == "Decks") {
            tarotDecksCell = cell;
        }
        // Each action captures its own copy of the segue name and performs it only while the
        // screen exists.
        more.rows.emplace_back(cell, [weak, segue = std::string(row.segue)] {
            if (auto self = weak.lock()) {
                self->performSegue(segue);
            }
        });
    }
    // Both sections are replaced together, facts first, so the table's sections never mix with an
    // earlier load's.
    table->sections = {outlets.makeFacts(*profile), std::move(more)};
    tableView->reloadData();
    foundation::Analytics::shared().screen("Tarot Reader Profile : " + profile->name);
}

void TarotReaderProfileViewController::viewDidAppear(bool) {
    // Without a split view beside the profile the page would take the profile's place.
    if (MarketplaceScreens::isPad() && profile && splitViewController()) {
        performSegue(toIntroWithTestimonials);
    }
}

void TarotReaderProfileViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any&) {
    const auto& destination = segue.destinationViewController();
    // A packages screen takes the reader in its `reader` field and returns early; every other
    // destination goes to handOnReader.
    if (auto packages =
            std::dynamic_pointer_cast<PackagesViewController>(MarketplaceScreens::contentOf(destination))) {
        packages->reader = profile;
        return;
    }
    MarketplaceScreens::handOnReader(destination, profile);
}
