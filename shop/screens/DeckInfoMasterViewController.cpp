/*
 * Shows a catalogue deck as a grouped table: an action row for getting the deck or following its
 * download, then its title, artists, four detail rows that open other pages, languages when there
 * is more than one, and the cover. tableSections records each section's row count and kind, so
 * every table callback maps a section index to its kind through it. While the page is on screen it
 * is the store's download observer: progress reports resize a bar in the action row, and a timer
 * copies the progress into an overlay. Completion or failure removes the bar and the overlay and
 * reloads the table. Selecting the action row asks the store for the deck's content.
 */
#include "shop/screens/DeckInfoMasterViewController.h"

#include "decks/browser/DeckBrowserScreens.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/Timer.h"
#include "platform/services/ImageLoader.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "shop/MorvaneStoreManager.h"
#include "shop/StoreItemDeck.h"
#include "shop/screens/DeckDescriptionViewController.h"
#include "shop/screens/DeckInfoDetailViewController.h"
#include "shop/screens/DeckSampleCardsViewController.h"
#include "shop/screens/DeckVideoReceiver.h"

namespace {

constexpr double progressInterval = 0.05;
// The bar's track and its full fill share this width, so a progress p gives a fill of 280 × p
// points.
constexpr double barWidth = 280;
// The row order must match the segue names in didSelectRowAtIndexPath and the video check in
// hasDetailPage, which treats row 0 as the video.
const char* const detailTitles[] = {"Deck Video", "Sample Cards", "Description", "Artist Page"};

ui::Color blue() {
    return ui::Color::rgb(0.1, 0.35, 0.8);
}

// The cell's content view is drawn over the cell: both take the colour.
void paint(ui::TableViewCell& cell, const ui::Color& colour) {
    cell.setBackgroundColor(colour);
    cell.contentView()->setBackgroundColor(colour);
}

} // namespace

void DeckInfoMasterViewController::viewDidLoad() {
    // A missing deck gives an empty title and, through buildSections, a table with no sections.
    setTitle(deck ? deck->title : "");
    foundation::Analytics::shared().screen("Tarot Deck : " + (deck ? deck->title : std::string()));
    auto self = std::dynamic_pointer_cast<DeckInfoMasterViewController>(shared_from_this());
    tableView = ui::TableView::addTo(*view(), "deckInfoTable", ui::TableViewStyle::Grouped, self, self);
    buildSections();
}

void DeckInfoMasterViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // On iPad the detail pane beside the page shows the deck's web page.
    if (DeckBrowserScreens::isPad() && deck) {
        performSegue("toArtistDeckWebPage");
    }
}

void DeckInfoMasterViewController::buildSections() {
    // Cleared first so that a page without a deck has no sections; the table callbacks that
    // dereference deck rely on this.
    tableSections.clear();
    if (!deck) {
        return;
    }
    // Each pair is (row count, kind). For example, two artists and three languages give Action 1,
    // Title 1, Artists 2, Details 4, Languages 3 and Cover 1. No artists leaves an Artists section
    // with zero rows.
    tableSections = {{1, Action}, {1, Title}, {deck->artists.size(), Artists}, {4, Details}};
    if (deck->languages.size() > 1) {
        tableSections.emplace_back(deck->languages.size(), Languages);
    }
    tableSections.emplace_back(1, Cover);
}

void DeckInfoMasterViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    auto& store = MorvaneStoreManager::defaultStore();
    // Registering here and clearing in viewWillDisappear makes the page the observer only while it
    // is shown.
    store.setDownloadObserver(std::dynamic_pointer_cast<DeckInfoMasterViewController>(shared_from_this()));
    // A page opened again while its deck downloads draws the bar where the download is.
    if (deck && store.isDeckDownloadRunning(deck->productID)) {
        downloadProgress = store.deckDownloadProgress(deck->productID);
    }
    // The action row is rebuilt from the deck's current status, which may have changed while the
    // page was hidden.
    tableView->reloadData();
}

void DeckInfoMasterViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // The empty observer stops the reports, and hideOverlay stops the timer, so nothing updates
    // the page after it leaves.
    MorvaneStoreManager::defaultStore().setDownloadObserver({});
    hideOverlay();
}

// Same fixed orientations as the description page.
unsigned DeckInfoMasterViewController::supportedInterfaceOrientations() const {
    return DeckBrowserScreens::fixedOrientations();
}

// Each destination gets the identifier it looks up: deckID for the description and web pages,
// productID for the sample cards, and the video reference for the video page.
void DeckInfoMasterViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any&) {
    if (!deck) {
        return;
    }
    auto destination = segue.destinationViewController();
    if (auto description = std::dynamic_pointer_cast<DeckDescriptionViewController>(destination)) {
        description->deckID = deck->deckID;
    } else if (auto samples = std::dynamic_pointer_cast<DeckSampleCardsViewController>(destination)) {
        samples->productID = deck->productID;
    } else if (auto web = std::dynamic_pointer_cast<DeckInfoDetailViewController>(destination)) {
        web->deckID = deck->deckID;
    } else if (auto video = std::dynamic_pointer_cast<DeckVideoReceiver>(destination)) {
        video->setVideoRef(deck->youtube);
    }
}

// Table.

std::size_t DeckInfoMasterViewController::numberOfRowsInSection(ui::TableView&, std::size_t section) {
    return section < tableSections.size() ? tableSections[section].first : 0;
}

std::string DeckInfoMasterViewController::titleForHeaderInSection(ui::TableView&, std::size_t section) {
    if (section >= tableSections.size()) {
        return {};
    }
    switch (tableSections[section].second) {
    case Action:
        // The action heading follows the deck's status: downloading, installed, or any other
        // status, which invites the user to get the deck.
        return deck->status == DeckShopStatusDownloading ? "Downloading"
               : deck->status == DeckShopStatusInstalled ? "Your Deck"
                                                         : "Get This Deck";
    case Title:
        return "Title";
    case Artists:
        return "Artist(s)";
    case Details:
        return "Details";
    case Languages:
        return "Languages";
    case Cover:
        return "Cover";
    }
    return {};
}

double DeckInfoMasterViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    // Cover rows are 510 points tall, matching the cover image view made in cellForRowAtIndexPath;
    // every other row returns -1.
    return indexPath.section < tableSections.size() && tableSections[indexPath.section].second == Cover ? 510
                                                                                                        : -1;
}

std::shared_ptr<ui::TableViewCell>
DeckInfoMasterViewController::cellForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    // Each call makes a new cell, so the progress bar and the cover view are added to a fresh
    // content view every time.
    auto cell = std::make_shared<ui::TableViewCell>(
        ui::TableViewCellStyle::Default,
        DeckBrowserScreens::cellIdentifier(indexPath.section, indexPath.row));
    // No highlight by default; only the offered action row and the detail rows with a page get
    // one, matching willSelectRowAtIndexPath.
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->textLabel()->setTextAlignment(ui::TextAlignment::Center);
    // at throws for a section outside tableSections instead of reading past it.
    switch (tableSections.at(indexPath.section).second) {
    case Action:
        fillActionRow(*cell);
        break;
    case Title:
        cell->textLabel()->setText(deck->title);
        break;
    case Artists:
        cell->textLabel()->setText(deck->artists.at(indexPath.row));
        break;
    case Details:
        cell->textLabel()->setText(detailTitles[indexPath.row]);
        // A deck without a video shows its video row greyed, without the chevron that promises a page.
        if (hasDetailPage(indexPath.row)) {
            cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
        } else {
            cell->textLabel()->setTextColor(ui::Color::lightGrayColor());
        }
        break;
    case Languages:
        cell->textLabel()->setText(deck->languages.at(indexPath.row));
        break;
    case Cover: {
        auto cover = std::make_shared<ui::ImageView>(ui::Rect{10, 0, 300, 510});
        cover->setName("deckCover");
        cover->setContentMode(ui::ContentMode::ScaleAspectFit);
        cell->contentView()->addSubview(cover);
        services::ImageLoader::shared().setImageWithURL(cover, deck->cover,
                                                        ui::Image::named("DefaultDeckCover.png"));
        break;
    }
    }
    return cell;
}

void DeckInfoMasterViewController::fillActionRow(ui::TableViewCell& cell) {
    cell.setName("actionRow");
    ui::Label& text = *cell.textLabel();
    switch (deck->status) {
    // A new deck shows a yellow row with no highlight until its status moves on.
    case DeckShopStatusNew:
        text.setText("Checking availability...");
        text.setTextColor(ui::Color::blackColor());
        paint(cell, ui::Color::rgb(1, 0.9, 0.2));
        break;
    case DeckShopStatusOffered:
    // A failed deck reads like an offered one, so the download can be tried again;
    // willSelectRowAtIndexPath lets both be tapped.
    case DeckShopStatusFailed:
        text.setText("Download & Install Deck");
        text.setTextColor(ui::Color::whiteColor());
        paint(cell, blue());
        cell.setSelectionStyle(ui::TableViewCellSelectionStyle::Blue);
        break;
    case DeckShopStatusDownloading: {
        paint(cell, ui::Color::whiteColor());
        // The bar is a grey rounded track, with a radius of half its 11-point height, that clips a
        // blue fill view starting at zero width; setBarProgress resizes that first subview.
        downloadProgressBar = std::make_shared<ui::View>(ui::Rect{10, 18, barWidth, 11});
        downloadProgressBar->setName("downloadProgressBar");
        downloadProgressBar->setBackgroundColor(ui::Color::white(0.85));
        downloadProgressBar->layer().cornerRadius = 5.5;
        downloadProgressBar->setClipsToBounds(true);
        downloadProgressBar->addSubview(std::make_shared<ui::View>(ui::Rect{0, 0, 0, 11}));
        downloadProgressBar->subviews().front()->setBackgroundColor(blue());
        cell.contentView()->addSubview(downloadProgressBar);
        // At least 1% is drawn, so a download that has just begun still shows some blue.
        setBarProgress(std::max(downloadProgress, 0.01f));
        // Safe to reach on every reload while downloading, because only the first call makes the
        // overlay.
        startDownloadAnimation();
        break;
    }
    case DeckShopStatusInstalled:
        text.setText("Installed");
        text.setTextColor(ui::Color::blackColor());
        paint(cell, ui::Color::whiteColor());
        break;
    default:
        break;
    }
}

void DeckInfoMasterViewController::setBarProgress(float progress) {
    // Does nothing before the action row has built the bar. The progress is clamped, so 1.2 fills
    // all 280 points and -0.1 fills none.
    if (downloadProgressBar && !downloadProgressBar->subviews().empty()) {
        downloadProgressBar->subviews().front()->setFrame(
            {0, 0, barWidth * std::clamp(progress, 0.0f, 1.0f), 11});
    }
}

std::optional<ui::IndexPath> DeckInfoMasterViewController::willSelectRowAtIndexPath(ui::TableView&,
                                                                                    ui::IndexPath indexPath) {
    const SectionKind kind = tableSections.at(indexPath.section).second;
    // Only an offered or failed deck's action row can start a download; a row answered with
    // nullopt is not selected.
    const bool offered = deck->status == DeckShopStatusOffered || deck->status == DeckShopStatusFailed;
    if ((kind == Action && offered) || (kind == Details && hasDetailPage(indexPath.row))) {
        return indexPath;
    }
    return std::nullopt;
}

void DeckInfoMasterViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    if (tableSections.at(indexPath.section).second == Details) {
        // Indexed by detail row, in the order of detailTitles.
        static const char* const segues[] = {"toStoreDeckVideo", "toStoreDeckSamplesDetail",
                                             "toDeckDescription", "toArtistDeckWebPage"};
        if (hasDetailPage(indexPath.row)) {
            // The video reference is passed with every detail segue, but prepareForSegue ignores
            // it and sets each destination from the deck.
            performSegue(segues[indexPath.row], deck->youtube);
        }
        return;
    }
    // Any other row that gets here is the action row, since willSelectRowAtIndexPath lets no other
    // kind through. 0.01 shows a sliver of bar before the first report.
    downloadProgress = 0.01f;
    std::weak_ptr<DeckInfoMasterViewController> weak =
        std::dynamic_pointer_cast<DeckInfoMasterViewController>(shared_from_this());
    // The completion reloads the page whatever the result, and only if the page still exists.
    MorvaneStoreManager::defaultStore().requestDeckContent(deck, [weak](bool) {
        if (auto page = weak.lock()) {
            page->tableView->reloadData();
        }
    });
    table.reloadData();
}

// Every details row opens its page, but the video row only when the deck has a video.
bool DeckInfoMasterViewController::hasDetailPage(std::size_t row) const {
    // For example, row 0 is true only when youtube is non-empty, rows 1 to 3 are always true, and
    // row 4 or beyond is false.
    return row < std::size(detailTitles) && (row != 0 || !deck->youtube.empty());
}

// Downloads.

bool DeckInfoMasterViewController::isOwnDeck(const std::string& productID) const {
    // Reports carry a product ID and are ignored unless it is this page's deck; without a deck
    // none match.
    return deck && deck->productID == productID;
}

void DeckInfoMasterViewController::deckDownloadUpdated(const std::string& productID, float progress) {
    if (!isOwnDeck(productID)) {
        return;
    }
    downloadProgress = progress;
    setBarProgress(progress);
    // Without a bar, the table is reloaded so the action row is rebuilt from the deck's status,
    // which draws the bar when the deck is downloading.
    if (!downloadProgressBar) {
        tableView->reloadData();
    }
}

void DeckInfoMasterViewController::deckDownloadComplete(const std::string& productID) {
    if (!isOwnDeck(productID)) {
        return;
    }
    hideOverlay();
    // The bar is dropped so the reload builds the row from the new status and later updates have
    // no stale view to resize.
    downloadProgressBar.reset();
    tableView->reloadData();
}

void DeckInfoMasterViewController::deckDownloadFailed(const std::string& productID) {
    if (!isOwnDeck(productID)) {
        return;
    }
    hideOverlay();
    // Marking the deck failed makes the action row offer the download again.
    deck->status = DeckShopStatusFailed;
    downloadProgressBar.reset();
    tableView->reloadData();
}

// The progress is copied every 50 ms on the main loop, where the reports arrive too. The overlay
// covers the page but not its navigation bar: Back leaves the page while the download runs on,
// and the Decks home follows it from there.
void DeckInfoMasterViewController::startDownloadAnimation() {
    // One overlay and one timer per page: a call while the overlay exists changes nothing.
    if (HUD) {
        return;
    }
    HUD = ui::ProgressOverlay::showProgressOn(*view(), "Downloading", downloadProgress);
    std::weak_ptr<DeckInfoMasterViewController> weak =
        std::dynamic_pointer_cast<DeckInfoMasterViewController>(shared_from_this());
    progressTimer =
        foundation::Timer::scheduledTimer(progressInterval, foundation::TimerRepeats::Yes, [weak] {
            auto page = weak.lock();
            if (!page || !page->HUD) {
                return;
            }
            page->HUD->setProgress(page->downloadProgress);
            // The timer stops itself once the progress is full, but the overlay stays until
            // completion, failure or the page leaving calls hideOverlay.
            if (page->downloadProgress >= 1) {
                page->progressTimer->invalidate();
            }
        });
}

void DeckInfoMasterViewController::hideOverlay() {
    // The repeating timer is stopped and dropped before the overlay is hidden, so no tick runs
    // after the overlay is gone.
    if (progressTimer) {
        progressTimer->invalidate();
        progressTimer.reset();
    }
    ui::ProgressOverlay::hideAndForget(HUD);
}
