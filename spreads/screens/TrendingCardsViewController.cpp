/*
 * Lists the card statistics that a Twin's query returns for the chosen suit. Each row's name and
 * picture come from a cache that a background queue fills deck by deck. viewWillAppear renews the
 * notification subscriptions and calls cardStatsChange. That call re-queries and starts
 * readMissingCards, whose results are merged into cardFaces on the main queue before the table
 * reloads. A selected row stores selectedStats and selectedCard and then performs the twin's card
 * segue, and prepareForSegue passes them to the destination. filterSuite is shared with the filter
 * screen, so the next query reads whatever suit that screen wrote.
 */
#include "spreads/screens/TrendingCardsViewController.h"

#include "app/UserDefaults.h"
#include "decks/CardPageSegues.h"
#include "decks/CardViewerNotifications.h"
#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/ImageThumbnails.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "spreads/TarotUserStats.h"
#include "spreads/screens/DrawingScreens.h"
#include "spreads/screens/FilterCardStatsViewController.h"
#include "spreads/screens/TrendsTarotCardViewController.h"

#include <set>

namespace {

// Card lookups for the lists: what a stop leaves unread is read again on the next open.
foundation::DispatchQueue& cardReadingQueue() {
    // A function-local static, built on first use and named after the bundle identifier.
    // WorkAtExit::Drop discards work still queued at exit.
    static foundation::DispatchQueue queue(foundation::Bundle::main().identifier() + ".trends.cards",
                                           foundation::WorkAtExit::Drop);
    return queue;
}

} // namespace

std::shared_ptr<TarotCard> TrendingCardsViewController::cardFor(const TarotCardStats& entry) {
    // Looks up synchronously on the main thread, for the one selected row only.
    return TarotCard::initWithCardID(TarotDecks::getInstance().getDeckWithID(entry.deckID), entry.cardID);
}

void TrendingCardsViewController::viewDidLoad() {
    if (!userStats) {
        // Falls back to the shared store only when nothing set userStats before loading.
        userStats = &TarotUserStats::getInstance();
    }
    *filterSuite = 0;
    foundation::Analytics::shared().screen(twin.screenName);
    setTitle("Tarot Trends");
    // shared_from_this yields the base type, so the cast gives a typed pointer. The table takes it
    // as both its data source and its delegate.
    auto self = std::dynamic_pointer_cast<TrendingCardsViewController>(shared_from_this());
    tableView = ui::TableView::addTo(*view(), "trendsTable", ui::TableViewStyle::Plain, self, self);
    // The button belongs to this screen's navigation item, so a strong capture here would keep the
    // screen alive through its own button.
    std::weak_ptr<TrendingCardsViewController> weak = self;
    navigationItem()->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        "Filter", ui::BarButtonItemStyle::Bordered, [weak](ui::BarButtonItem&) {
            if (auto screen = weak.lock()) {
                screen->filterAction();
            }
        }));
}

void TrendingCardsViewController::observe(
    const char* name, std::function<void(TrendingCardsViewController&, const std::any&)> handler) {
    // The handler checks weakly whether the screen is still alive, so a notice after the screen is
    // gone does nothing. The token is kept in observers, and clearing that vector is how the list
    // stops listening.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    observers.push_back(foundation::NotificationCenter::defaultCenter().addObserver(
        name, [weak, handler = std::move(handler)](const foundation::Notification& notification) {
            if (auto screen = std::dynamic_pointer_cast<TrendingCardsViewController>(weak.lock())) {
                handler(*screen, notification.object);
            }
        }));
}

void TrendingCardsViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Back from the Filter the list may still be listening: it answers each notice once.
    observers.clear();
    if (DrawingScreens::isPad()) {
        // The bookmark URL arrives as the notice's object and is passed as the segue's sender,
        // which CardPageSegues::prepare receives.
        observe(CardViewerNotifications::CardBookmarkRequested,
                [](TrendingCardsViewController& screen, const std::any& url) {
                    screen.performSegue(screen.twin.bookmarkSegue, url);
                });
        // Closing a bookmark or the full-screen card performs the card segue again. This puts a
        // new card page in the pane, and prepareForSegue gives it the stored selectedStats.
        const auto showCardPage = [](TrendingCardsViewController& screen, const std::any&) {
            screen.performSegue(screen.twin.cardSegue);
        };
        observe(CardViewerNotifications::CardBookmarkClose, showCardPage);
        observe(CardViewerNotifications::CardFullScreenRequested,
                [](TrendingCardsViewController& screen, const std::any&) {
                    screen.performSegue(screen.twin.fullScreenSegue);
                });
        observe(CardViewerNotifications::CardFullScreenClose, showCardPage);
    }
    observe(TarotUserStats::updateNotification,
            [](TrendingCardsViewController& screen, const std::any&) { screen.cardStatsChange(); });
    // Re-queries on every appearance, so a suit chosen in the filter screen takes effect on
    // return.
    cardStatsChange();
}

void TrendingCardsViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // On iPad the Filter covers the list in its pane while the card's page stays beside it, and that
    // page's Done and bookmarks still come to the list; only a list that leaves its pane stops.
    if (DrawingScreens::isPad() && isCoveredInItsStack()) {
        return;
    }
    observers.clear();
}

unsigned TrendingCardsViewController::supportedInterfaceOrientations() const {
    return DrawingScreens::fixedOrientations();
}

void TrendingCardsViewController::cardStatsChange() {
    // The store answers with copies, so the rows never change under the table.
    cardHistory = (userStats->*twin.query)(*filterSuite).value_or(std::vector<TarotCardStats>());
    // With filterSuite at 0 the twin's own hint is shown. Any other suit shows the suit message.
    tableView->setEmptyHint(*filterSuite == 0 ? twin.emptyHint
                                              : "No card of the chosen suit has come up yet.\nTap Filter to "
                                                "choose another suit.");
    tableView->reloadData();
    readMissingCards();
}

// The first look at a deck opens its database, which takes longer than a frame on a busy device.
// Each deck's cards are read in one go: a year of draws lists every card of the deck.
void TrendingCardsViewController::readMissingCards() {
    // Groups unread (deck, card) pairs by deck, with the deck looked up once on the main thread.
    // For example, entries (3,10), (3,12), (3,10) and (5,10) give deck 3 with {10,12} and deck 5
    // with {10}, because the set drops repeats.
    std::map<unsigned, std::pair<std::shared_ptr<TarotDeck>, std::set<long long>>> missing;
    for (const TarotCardStats& entry : cardHistory) {
        if (!cardFaces.contains({entry.deckID, entry.cardID})) {
            auto& [deck, cardIDs] = missing[entry.deckID];
            if (!deck) {
                deck = TarotDecks::getInstance().getDeckWithID(entry.deckID);
            }
            cardIDs.insert(entry.cardID);
        }
    }
    // When every row is already read, nothing is queued.
    if (missing.empty()) {
        return;
    }
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    cardReadingQueue().async([weak, missing = std::move(missing)] {
        std::map<CardKey, CardFace> read;
        for (const auto& [deckID, wanted] : missing) {
            const auto& [deck, cardIDs] = wanted;
            const std::vector<long long> ids(cardIDs.begin(), cardIDs.end());
            // A missing deck reads no cards, but every id still gets an entry below.
            const auto cards =
                deck ? TarotCard::initWithCardIDs(deck, ids) : std::vector<std::shared_ptr<TarotCard>>();
            for (std::size_t index = 0; index < ids.size(); ++index) {
                // Cards are matched to ids by position. An id past the end of the results, or a
                // null card, gets an empty CardFace. It is then cached, so it is not asked for
                // again.
                const auto& card = index < cards.size() ? cards[index] : nullptr;
                read[{deckID, static_cast<unsigned>(ids[index])}] =
                    card ? CardFace{card->name, card->picturePath()} : CardFace{};
            }
        }
        // The results go back to the main queue, the only place cardFaces and the table are
        // touched.
        foundation::DispatchQueue::main([weak, read = std::move(read)]() mutable {
            if (auto screen = std::dynamic_pointer_cast<TrendingCardsViewController>(weak.lock())) {
                // merge moves only keys that are not yet present. If two reads of the same card
                // overlap, the first face to land is kept.
                screen->cardFaces.merge(read);
                screen->tableView->reloadData();
            }
        });
    });
}

void TrendingCardsViewController::filterAction() {
    // A new filter screen is built on each tap, writing to the same shared suit number. Without a
    // navigation controller nothing is shown.
    filterViewController = std::make_shared<FilterCardStatsViewController>();
    filterViewController->setSuite(filterSuite);
    if (auto navigation = navigationController()) {
        navigation->pushViewController(filterViewController, true);
    }
}

std::shared_ptr<ui::TableViewCell>
TrendingCardsViewController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    auto cell = table.dequeueReusableCell("Cell");
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "Cell");
    }
    // The row is below cardHistory.size(), because the row count comes from that size.
    const TarotCardStats& entry = cardHistory[indexPath.row];
    const auto face = cardFaces.find({entry.deckID, entry.cardID});
    // An unread row shows a blank name and an empty picture path until readMissingCards merges its
    // face.
    const bool read = face != cardFaces.end();
    const std::string appearances = std::to_string(entry.appearances);
    // With per-deck trends on, a card seen 3 times reads as its name plus " (x3)" over the deck's
    // name. Otherwise the name sits over "3 Appearances", and a single appearance reads "1
    // Appearance".
    if (UserDefaults::getTarotTrendsPerDeck()) {
        const auto deck = TarotDecks::getInstance().getDeckWithID(entry.deckID);
        cell->textLabel()->setText(read ? face->second.name + " (x" + appearances + ")" : std::string());
        cell->detailTextLabel()->setText(deck ? deck->name : std::string());
    } else {
        cell->textLabel()->setText(read ? face->second.name : std::string());
        cell->detailTextLabel()->setText(appearances +
                                         (entry.appearances == 1 ? " Appearance" : " Appearances"));
    }
    // The thumbnail is square, with both sides equal to the row height.
    const ui::Size drawn{table.rowHeight(), table.rowHeight()};
    services::ImageThumbnails::showImageForFile(cell->imageView(),
                                                read ? face->second.picture : std::filesystem::path(), drawn);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    return cell;
}

void TrendingCardsViewController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    // Ignores a selection past the list, which can happen if the list shrank before the table
    // reloaded.
    if (indexPath.row >= cardHistory.size()) {
        return;
    }
    selectedStats = cardHistory[indexPath.row];
    selectedCard = cardFor(*selectedStats);
    performSegue(twin.cardSegue);
}

// The pane's bookmark page and full-screen picture are those of the card whose page is open.
void TrendingCardsViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    const auto& destination = segue.destinationViewController();
    // The card page receives only the statistics entry. Bookmark and full-screen destinations go
    // through CardPageSegues, which receives the sender and the stored selectedCard.
    if (auto page = std::dynamic_pointer_cast<TrendsTarotCardViewController>(destination)) {
        if (selectedStats) {
            page->setCardStats(*selectedStats);
        }
        return;
    }
    CardPageSegues::prepare(destination, sender, selectedCard);
}
