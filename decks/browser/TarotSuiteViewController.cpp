/*
 * Runs the suite page. viewDidLoad gathers the suite's cards and makes the two bar buttons, and
 * each appearance puts either the list or the carousel on the view (always the list on iPad); both
 * open a card through openCard. openCard records the card and segues to the card viewer, and
 * prepareForSegue hands each destination its deck, suite or card. On iPad the page also segues the
 * detail pane to the suite pane once on screen, then follows the card viewer's notifications until
 * it disappears. The list/carousel choice is saved in user defaults on every switch, and
 * viewWillDisappear relies on it to know which view to take down.
 */
#include "decks/browser/TarotSuiteViewController.h"

#include "app/UserDefaults.h"
#include "decks/CardDetailViewController.h"
#include "decks/CardPageSegues.h"
#include "decks/CardViewerNotifications.h"
#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "decks/TarotTableCloth.h"
#include "decks/browser/DeckBrowserScreens.h"
#include "decks/browser/SuiteCarousel.h"
#include "decks/browser/SuiteDetailViewController.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/CarouselView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"

void TarotSuiteViewController::viewDidLoad() {
    cards = DeckBrowserScreens::suiteCards(suite.suiteID, deck);
    foundation::Analytics::shared().screen("Browse Tarot Suite: " + suite.name);
    setTitle(suite.name);
    // The bar buttons get a weak pointer to the page rather than a shared one. The Carousel button
    // switches to the carousel and the List button to the list, and the switch methods show only
    // the button that leads to the other presentation.
    std::weak_ptr<TarotSuiteViewController> weak =
        std::dynamic_pointer_cast<TarotSuiteViewController>(shared_from_this());
    coverFlowButton =
        DeckBrowserScreens::barButton("Carousel", weak, &TarotSuiteViewController::coverFlowSelected);
    tableButton = DeckBrowserScreens::barButton("List", weak, &TarotSuiteViewController::tableViewSelected);
}

void TarotSuiteViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // On iPad the pane beside shows the pictures; this pane lists the suite's cards by name, so
    // a card can be opened from either.
    if (DeckBrowserScreens::isPad()) {
        setUpTableView();
        return;
    }
    // On iPhone the presentation last chosen anywhere in the app is restored, and the switch
    // method called saves it again.
    if (UserDefaults::getCarouselDeckView()) {
        coverFlowSelected();
    } else {
        tableViewSelected();
    }
}

void TarotSuiteViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // Only on iPad does the page fill the detail pane with the suite pane and start following the
    // card viewer, on each appearance.
    if (!DeckBrowserScreens::isPad()) {
        return;
    }
    performSegue("toSuiteDetailView");
    observeCardViewer();
}

void TarotSuiteViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // Drops the notification tokens added in viewDidAppear, because observeCardViewer pushes a
    // fresh set on every appearance and they would otherwise pile up beside the old ones.
    viewerRequests.clear();
    if (DeckBrowserScreens::isPad()) {
        return;
    }
    // Each switch method saves the preference as it adds its view, so the saved preference names
    // the view that is on screen, and only that one is removed.
    if (UserDefaults::getCarouselDeckView()) {
        if (carousel) {
            carousel->removeFromSuperview();
        }
    } else if (tableView) {
        tableView->removeFromSuperview();
    }
}

unsigned TarotSuiteViewController::supportedInterfaceOrientations() const {
    return DeckBrowserScreens::fixedOrientations();
}

// On iPad the card viewer in the detail pane asks for the screens around it through notifications.
void TarotSuiteViewController::observeCardViewer() {
    std::weak_ptr<TarotSuiteViewController> weak =
        std::dynamic_pointer_cast<TarotSuiteViewController>(shared_from_this());
    auto& centre = foundation::NotificationCenter::defaultCenter();
    // The notification's object must hold a shared card pointer; any other object yields null and
    // the request is ignored.
    const auto cardOf = [](const foundation::Notification& notification) {
        const auto* card = std::any_cast<std::shared_ptr<TarotCard>>(&notification.object);
        return card ? *card : nullptr;
    };
    // Each observer holds the page only weakly and calls the handler only while the page still
    // exists; its token goes into viewerRequests. The by-reference captures are used only during
    // this call.
    const auto observe =
        [&](const char* name,
            std::function<void(TarotSuiteViewController&, const foundation::Notification&)> handler) {
            viewerRequests.push_back(
                centre.addObserver(name, [weak, handler](const foundation::Notification& notification) {
                    if (auto page = weak.lock()) {
                        handler(*page, notification);
                    }
                }));
        };
    const auto showViewer = [cardOf](TarotSuiteViewController& page,
                                     const foundation::Notification& notification) {
        if (auto card = cardOf(notification)) {
            page.openCard(card);
        }
    };
    observe(CardViewerNotifications::CardDetailRequested, showViewer);
    // Closing the bookmark page returns to the card carried by the notification, the same way a
    // detail request does.
    observe(CardViewerNotifications::CardBookmarkClose, showViewer);
    // Closing the viewer puts the suite pane back in the detail pane.
    observe(CardViewerNotifications::CardDetailClose,
            [](TarotSuiteViewController& page, const foundation::Notification&) {
                page.performSegue("toSuiteDetailView");
            });
    observe(CardViewerNotifications::CardBookmarkRequested,
            [](TarotSuiteViewController& page, const foundation::Notification& notification) {
                // The bookmark address arrives as a string and is passed on as the segue's sender;
                // any other object opens nothing.
                if (const auto* address = std::any_cast<std::string>(&notification.object)) {
                    page.performSegue("toSuiteBookmarkWebsite", *address);
                }
            });
    observe(CardViewerNotifications::CardFullScreenRequested,
            [](TarotSuiteViewController& page, const foundation::Notification&) {
                page.performSegue("toCardFullScreenSuite");
            });
    observe(CardViewerNotifications::CardFullScreenClose,
            [](TarotSuiteViewController& page, const foundation::Notification&) {
                // Leaving full screen reopens the card this page last opened, and does nothing if
                // none was opened.
                if (page.selectedCard) {
                    page.openCard(page.selectedCard);
                }
            });
}

void TarotSuiteViewController::openCard(const std::shared_ptr<TarotCard>& card) {
    // The card is kept before the segue: prepareForSegue falls back on it when the sender holds no
    // card, and the other card pages are prepared from it.
    selectedCard = card;
    performSegue("toBrowseCardDetailView", card);
}

void TarotSuiteViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    const auto& destination = segue.destinationViewController();
    if (auto pane = std::dynamic_pointer_cast<SuiteDetailViewController>(destination)) {
        pane->setDeck(deck);
        pane->setSuite(suite);
    } else if (auto viewer = std::dynamic_pointer_cast<CardDetailViewController>(destination)) {
        // A card in the sender wins, otherwise the last opened card. The viewer's deck is that
        // card's own deck, and the page's deck only when there is no card. On iPad the viewer gets
        // a return button.
        const auto* card = std::any_cast<std::shared_ptr<TarotCard>>(&sender);
        viewer->viewCard = card ? *card : selectedCard;
        viewer->deck = viewer->viewCard ? viewer->viewCard->tarotDeck : deck;
        viewer->returnButton = DeckBrowserScreens::isPad();
    } else {
        // The card this page opened, also when the viewer was swiped to another deck since.
        CardPageSegues::prepare(destination, sender, selectedCard);
    }
}

// Switching.

void TarotSuiteViewController::coverFlowSelected() {
    // The steps run in this order: take the list down, put the carousel up, offer the List button
    // to switch back, then save the choice for next time.
    if (tableView) {
        tableView->removeFromSuperview();
    }
    setUpCarousel();
    navigationItem()->setRightBarButtonItem(tableButton);
    UserDefaults::saveCarouselDeckView(true);
}

void TarotSuiteViewController::tableViewSelected() {
    if (carousel) {
        carousel->removeFromSuperview();
    }
    setUpTableView();
    navigationItem()->setRightBarButtonItem(coverFlowButton);
    UserDefaults::saveCarouselDeckView(false);
}

void TarotSuiteViewController::setUpTableView() {
    // The table is built once and kept, so later calls only put the same table back after
    // coverFlowSelected took it off. The page is its own data source and delegate, with one row
    // per entry of cards.
    if (!tableView) {
        auto self = std::dynamic_pointer_cast<TarotSuiteViewController>(shared_from_this());
        tableView = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
        tableView->setName("suiteTable");
        tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        tableView->setDataSource(self);
        tableView->setDelegate(self);
        tableView->reloadData();
    }
    view()->addSubview(tableView);
}

void TarotSuiteViewController::setUpCarousel() {
    // The carousel model is made once; its tap callback reaches the page through a weak pointer
    // and opens the tapped card.
    if (!suiteCarousel) {
        std::weak_ptr<ViewController> weak = weak_from_this();
        suiteCarousel = std::make_shared<SuiteCarousel>(
            ui::Size{itemWidth, itemHeight}, [weak](const std::shared_ptr<TarotCard>& card) {
                if (const auto self = std::dynamic_pointer_cast<TarotSuiteViewController>(weak.lock())) {
                    self->openCard(card);
                }
            });
    }
    // Cards are handed over on every call, but the table cloth is laid and the carousel view made
    // only the first time; later calls re-add the same view.
    suiteCarousel->cards = cards;
    if (!carousel) {
        TarotTableCloth::layTheTableCloth(*view(), *deck);
        carousel = suiteCarousel->makeView(view()->bounds());
        carousel->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    }
    view()->addSubview(carousel);
}

// List.

std::shared_ptr<ui::TableViewCell> TarotSuiteViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                   ui::IndexPath indexPath) {
    auto cell = table.dequeueReusableCell("Cell");
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Cell");
    }
    // at() throws for a row past the card list; the row count is cards.size(), so the table asks
    // only for existing rows.
    const auto& card = cards.at(indexPath.row);
    cell->textLabel()->setText(card->name);
    cell->imageView()->setImage(DeckBrowserScreens::pictureAt(card->picturePath()));
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    cell->setName(card->name);
    return cell;
}

void TarotSuiteViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    // A row beyond the current cards is ignored rather than opening anything.
    if (indexPath.row < cards.size()) {
        openCard(cards[indexPath.row]);
    }
}
