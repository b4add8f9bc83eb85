/*
 * Lists decks in four sections: the deck in use, entries for the deck shop and the deck editor,
 * and the other installed decks. Each row leads on through a segue, with the chosen deck as
 * sender. While visible, the screen is the store's download observer, and its reports fill
 * activeDownloads, keyed by product ID. A progress overlay shows their mean progress, polled by a
 * timer. The overlay and timer stop together in stopAnimation, which must run before
 * startDownloadAnimation can show a new title. On iPad the screen also fills the detail pane and
 * opens decks picked there by notification.
 */
#include "decks/browser/TarotDecksViewController.h"

#include "app/HelpPopUpViewController.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "decks/browser/DeckBrowserScreens.h"
#include "decks/browser/TarotDeckViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/TableView.h"
#include "shop/MorvaneStoreManager.h"

#include <numeric>

namespace {

constexpr double progressInterval = 0.05;

void showCover(ui::TableViewCell& cell, const TarotDeck& deck) {
    cell.imageView()->setImage(DeckBrowserScreens::pictureAt(deck.picturePath(deck.cover)));
}

} // namespace

void TarotDecksViewController::viewDidLoad() {
    // getInstance returns a reference, kept here as a plain pointer for the data-source methods.
    decksManager = &TarotDecks::getInstance();
    setTitle("Decks");
    auto self = std::dynamic_pointer_cast<TarotDecksViewController>(shared_from_this());
    tableView = ui::TableView::addTo(*view(), "decksTable", ui::TableViewStyle::Grouped, self, self);
    // The bar button gets a weak pointer, so it does not keep the screen alive.
    navigationItem()->setRightBarButtonItem(
        DeckBrowserScreens::barButton("Help", std::weak_ptr<TarotDecksViewController>(self),
                                      &TarotDecksViewController::helpButtonSelected));
}

void TarotDecksViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    auto& store = MorvaneStoreManager::defaultStore();
    // Set on every appearance and cleared in viewWillDisappear, so reports reach only the visible
    // screen.
    store.setDownloadObserver(std::dynamic_pointer_cast<TarotDecksViewController>(shared_from_this()));
    dropEndedDownloads();
    tableView->reloadData();
}

void TarotDecksViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    if (!DeckBrowserScreens::isPad()) {
        return;
    }
    // Fills the detail pane beside the list.
    performSegue("toInstalledDecksDetail");
    std::weak_ptr<TarotDecksViewController> weak =
        std::dynamic_pointer_cast<TarotDecksViewController>(shared_from_this());
    // A request is acted on only while the screen exists and the object is a non-null
    // shared_ptr<TarotDeck>. The token is dropped in viewWillDisappear.
    deckRequests = foundation::NotificationCenter::defaultCenter().addObserver(
        "InstalledDeckDetailRequested", [weak](const foundation::Notification& notification) {
            const auto* deck = std::any_cast<std::shared_ptr<TarotDeck>>(&notification.object);
            if (auto screen = weak.lock(); screen && deck && *deck) {
                screen->userSelectedDeckInDetailView(*deck);
            }
        });
}

void TarotDecksViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    MorvaneStoreManager::defaultStore().setDownloadObserver({});
    deckRequests.reset();
    // The overlay and timer go too. activeDownloads is kept, and it is pruned on the next
    // appearance.
    stopAnimation();
}

unsigned TarotDecksViewController::supportedInterfaceOrientations() const {
    return DeckBrowserScreens::fixedOrientations();
}

void TarotDecksViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    // Only the deck page needs data here; other segues pass nothing.
    if (segue.identifier() != "toDeckBrowser") {
        return;
    }
    auto page = std::dynamic_pointer_cast<TarotDeckViewController>(segue.destinationViewController());
    // The deck comes as sender from a tapped row or from userSelectedDeckInDetailView.
    const auto* deck = std::any_cast<std::shared_ptr<TarotDeck>>(&sender);
    if (page && deck) {
        page->setDeck(*deck);
    }
}

void TarotDecksViewController::helpButtonSelected() {
    HelpPopUpViewController::presentPageHelper("Decks", true, *this);
}

void TarotDecksViewController::userSelectedDeckInDetailView(const std::shared_ptr<TarotDeck>& deck) {
    performSegue("toDeckBrowser", deck);
}

// Downloads.

void TarotDecksViewController::deckDownloadUpdated(const std::string& productID, float progress) {
    // The first report for a product restarts the overlay so its title counts it: with one
    // download running, a second gives "Downloading 2 Decks". The entry is stored first so both
    // the count and the progress include it. startDownloadAnimation does nothing while an overlay
    // is up, hence the stop first.
    if (!activeDownloads.contains(productID)) {
        activeDownloads[productID] = progress;
        stopAnimation();
        startDownloadAnimation();
    }
    activeDownloads[productID] = progress;
}

void TarotDecksViewController::deckDownloadComplete(const std::string& productID) {
    activeDownloads.erase(productID);
    // The reload shows the new deck. The overlay then restarts with the smaller count, for example
    // from 2 to "Downloading 1 Deck", or stays down when none remain.
    tableView->reloadData();
    stopAnimation();
    if (!activeDownloads.empty()) {
        startDownloadAnimation();
    }
}

void TarotDecksViewController::deckDownloadFailed(const std::string& productID) {
    activeDownloads.erase(productID);
    tableView->reloadData();
    stopAnimation();
}

// A download that ended while another screen followed the downloads is never reported here; its
// entry would keep every later overlay up.
void TarotDecksViewController::dropEndedDownloads() {
    const auto& store = MorvaneStoreManager::defaultStore();
    std::erase_if(activeDownloads,
                  [&store](const auto& entry) { return !store.isDeckDownloadRunning(entry.first); });
}

float TarotDecksViewController::downloadProgress() const {
    // An empty map gives 0 rather than dividing by zero.
    if (activeDownloads.empty()) {
        return 0;
    }
    const float sum = std::accumulate(activeDownloads.begin(), activeDownloads.end(), 0.0f,
                                      [](float total, const auto& entry) { return total + entry.second; });
    // The overlay shows the mean of the fractions, so downloads at 0.2 and 0.6 give 0.4.
    return sum / static_cast<float>(activeDownloads.size());
}

// The progress is polled every 50 ms on the main loop (where the reports arrive too, so a poll
// never sees a half-made change) for as long as downloads run and the overlay is up. The overlay
// covers this screen but not its navigation bar, so a long download does not hold the user here.
void TarotDecksViewController::startDownloadAnimation() {
    // Only one overlay exists at a time, and its title is fixed when shown, so a new count needs
    // stopAnimation first.
    if (HUD) {
        return;
    }
    HUD = ui::ProgressOverlay::showProgressOn(*view(),
                                              "Downloading " + std::to_string(activeDownloads.size()) +
                                                  (activeDownloads.size() == 1 ? " Deck" : " Decks"),
                                              downloadProgress());
    // It only reports: the rows beneath, the shop's among them, still take their taps.
    HUD->setUserInteractionEnabled(false);
    std::weak_ptr<TarotDecksViewController> weak =
        std::dynamic_pointer_cast<TarotDecksViewController>(shared_from_this());
    // The timer captures a weak pointer, so the repeating timer never keeps the screen alive. A
    // tick after the overlay is gone does nothing, and a tick with no downloads left takes the
    // overlay down.
    progressTimer =
        foundation::Timer::scheduledTimer(progressInterval, foundation::TimerRepeats::Yes, [weak] {
            auto screen = weak.lock();
            if (!screen || !screen->HUD) {
                return;
            }
            if (screen->activeDownloads.empty()) {
                screen->stopAnimation();
                return;
            }
            screen->HUD->setProgress(screen->downloadProgress());
        });
}

void TarotDecksViewController::stopAnimation() {
    // The timer is invalidated first so no tick runs while the overlay is being removed.
    if (progressTimer) {
        progressTimer->invalidate();
        progressTimer.reset();
    }
    if (!HUD) {
        return;
    }
    // hideAllOn clears every progress overlay on the view, not only HUD.
    ui::ProgressOverlay::hideAllOn(*view(), true);
    HUD.reset();
}

// Table.

// Asked first on every reload, so the decks are read before the section headers that depend on them.
std::size_t TarotDecksViewController::numberOfSectionsInTableView(ui::TableView&) {
    installedDecks = decksManager->getAvailableDecks();
    // InstalledDecks is the last section, so this counts it and every section before it.
    return InstalledDecks + 1;
}

std::size_t TarotDecksViewController::numberOfRowsInSection(ui::TableView&, std::size_t section) {
    if (section != InstalledDecks) {
        // Sections before InstalledDecks have one fixed row, and any later section has none.
        return section < InstalledDecks ? 1 : 0;
    }
    return installedDecks.size();
}

std::string TarotDecksViewController::titleForHeaderInSection(ui::TableView&, std::size_t section) {
    switch (section) {
    case SelectedDeck:
        return "Selected Deck";
    case Shop:
        return "Deck Shop";
    case Editor:
        return "Deck Editor";
    case InstalledDecks:
        // With only the deck in use there is no other to list, and a heading over nothing reads as a fault.
        return installedDecks.empty() ? std::string() : "Installed Decks";
    default:
        return {};
    }
}

std::shared_ptr<ui::TableViewCell> TarotDecksViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                   ui::IndexPath indexPath) {
    const std::string identifier = DeckBrowserScreens::cellIdentifier(indexPath.section, indexPath.row);
    auto cell = table.dequeueReusableCell(identifier);
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, identifier);
    }
    // Text alignment, accessory, selection style and image are reset because a reused cell keeps
    // what it had.
    cell->textLabel()->setTextAlignment(ui::TextAlignment::Center);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    cell->imageView()->setImage(nullptr);
    switch (indexPath.section) {
    case SelectedDeck:
        // The selected deck is read afresh on every draw, so a change made on a deck page shows
        // after the reload in viewWillAppear.
        selectedDeck = decksManager->getSelectedDeck();
        cell->textLabel()->setText(selectedDeck->name);
        showCover(*cell, *selectedDeck);
        break;
    case Shop:
        cell->textLabel()->setText("Deck Shop");
        break;
    case Editor:
        cell->textLabel()->setText("Create & Edit Decks");
        break;
    default:
        // The bound check skips a row past the list read in numberOfSectionsInTableView.
        if (indexPath.row < installedDecks.size()) {
            cell->textLabel()->setText(installedDecks[indexPath.row]->name);
            showCover(*cell, *installedDecks[indexPath.row]);
        }
    }
    cell->setName(cell->textLabel()->text());
    return cell;
}

void TarotDecksViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    switch (indexPath.section) {
    case SelectedDeck:
        // The selected deck is fetched at tap time rather than taken from selectedDeck.
        performSegue("toDeckBrowser", decksManager->getSelectedDeck());
        return;
    case Shop:
        performSegue("toTarotDeckStore");
        return;
    case Editor:
        performSegue("toTarotDeckCreatorHome");
        return;
    default:
        // Same bound check as when drawing, so a row past the list does nothing.
        if (indexPath.row < installedDecks.size()) {
            performSegue("toDeckBrowser", installedDecks[indexPath.row]);
        }
    }
}
