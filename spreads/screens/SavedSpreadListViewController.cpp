#include "spreads/screens/SavedSpreadListViewController.h"

#include "app/MorvaneUtilities.h"
#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/ImageThumbnails.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "spreads/SpreadTemplates.h"
#include "spreads/TarotSpread.h"
#include "spreads/UserSpread.h"
#include "spreads/screens/DrawingScreens.h"
#include "spreads/screens/SpreadMasterViewController.h"
#include "spreads/screens/SpreadViewController.h"
#include "spreads/screens/UserSpreadReceiver.h"

#include <algorithm>
#include <charconv>

namespace {

const char* const noSpreadsHint = "You have no saved spreads here.\nEvery spread you draw is saved.";

// The first entry of a card list ("5" of "5,-17,80"); a reversed card is negative.
std::string firstCardEntry(const std::string& cards) {
    return cards.substr(0, cards.find(','));
}

std::optional<long long> cardIDOf(const std::string& first) {
    long long id = 0;
    const auto [end, error] = std::from_chars(first.data(), first.data() + first.size(), id);
    if (error != std::errc() || end != first.data() + first.size()) {
        return std::nullopt;
    }
    return id;
}

// The picture drawn beside a row, of the card of its first entry; none without its deck. Reads the
// deck's database: any thread.
std::filesystem::path firstCardPicture(const std::shared_ptr<TarotDeck>& deck,
                                       const std::string& firstEntry) {
    if (!deck) {
        return {};
    }
    const auto cardID = cardIDOf(firstEntry);
    const auto card = cardID ? TarotCard::initWithCardID(deck, *cardID) : nullptr;
    return card ? card->picturePath() : deck->picturePath(deck->cover);
}

} // namespace

void SavedSpreadListViewController::viewDidLoad() {
    if (!tarotDecks) {
        tarotDecks = &TarotDecks::getInstance();
    }
    if (!tarotSpreads) {
        tarotSpreads = TarotSpreads::builtInstance();
    }
    auto self = std::dynamic_pointer_cast<SavedSpreadListViewController>(shared_from_this());
    tableView = ui::TableView::addTo(*view(), "savedSpreadsTable", ui::TableViewStyle::Plain, self, self);
    if (tarotSpreads) {
        tableView->setEmptyHint(noSpreadsHint);
        return;
    }
    // The store reads every saved spread when it is built at launch, which takes seconds when the
    // list has no limit: the list shows at once and takes its rows once the store is there.
    tableView->setEmptyHint("Please wait");
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    TarotSpreads::whenBuilt([weak] {
        if (auto screen = std::dynamic_pointer_cast<SavedSpreadListViewController>(weak.lock())) {
            screen->storeBuilt();
        }
    });
}

void SavedSpreadListViewController::storeBuilt() {
    tarotSpreads = &TarotSpreads::getInstance();
    tableView->setEmptyHint(noSpreadsHint);
    if (!isVisible()) {
        return; // its next appearance takes the rows
    }
    setUpTableViewData();
    warnOfUnloadedSpreads();
}

void SavedSpreadListViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    spreadsObserver = foundation::NotificationCenter::defaultCenter().addObserver(
        TarotSpreads::updateNotification, [weak](const foundation::Notification&) {
            auto screen = std::dynamic_pointer_cast<SavedSpreadListViewController>(weak.lock());
            if (screen && screen->tarotSpreads) {
                screen->setUpTableViewData();
            }
        });
    if (tarotSpreads) {
        setUpTableViewData();
    }
}

void SavedSpreadListViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    if (DrawingScreens::isPad()) {
        performSegue(detailSegue());
    }
    warnOfUnloadedSpreads();
}

void SavedSpreadListViewController::warnOfUnloadedSpreads() {
    if (tarotSpreads && !tarotSpreads->excess().empty()) {
        tarotSpreads->spreadListLimitedWarning();
    }
}

void SavedSpreadListViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    spreadsObserver = {};
    if (tarotSpreads) {
        tarotSpreads->loadExcessSpreads();
    }
}

unsigned SavedSpreadListViewController::supportedInterfaceOrientations() const {
    return DrawingScreens::fixedOrientations();
}

ui::InterfaceOrientation SavedSpreadListViewController::preferredInterfaceOrientationForPresentation() const {
    return DrawingScreens::preferredOrientation();
}

std::shared_ptr<ui::TableViewCell>
SavedSpreadListViewController::spreadCell(ui::TableView& table, const TarotSpread& spread) const {
    // A row of its own kind: a cell the grouped list made for a category lacks the title's shrink.
    auto cell = table.dequeueReusableCell("SpreadCell");
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "SpreadCell");
        // Beside the card and the chevron a forecast's date ("Wednesday, September 30, 2026") needs
        // a smaller size to show whole.
        cell->textLabel()->setAdjustsFontSizeToFitWidth(true);
        cell->textLabel()->setMinimumScaleFactor(0.7);
    }
    // A question of blanks only says nothing: the spread's own name stands in for it.
    const std::string question = MorvaneUtilities::trimmedBlanks(spread.question);
    const std::string title = question.empty()
                                  ? SpreadTemplates::getInstance().getTemplateName(spread.type).value_or("")
                                  : question;
    cell->textLabel()->setText(title);
    // A square of the row's height holds the picture, which arrives after the row when it is new.
    const double side = table.rowHeight();
    // Finding the card's picture reads its deck's database, which a first look opens: the rows do not
    // wait for it.
    const std::string first = firstCardEntry(spread.cards);
    services::ImageThumbnails::showImageForFileFoundBy(
        cell->imageView(), "first card " + std::to_string(spread.deck) + " " + first,
        [deck = tarotDecks->getDeckWithID(spread.deck), first] { return firstCardPicture(deck, first); },
        {side, side});
    const auto dayFormat =
        foundation::DateFormatter::withStyles(foundation::DateStyle::Medium, foundation::DateStyle::None);
    cell->detailTextLabel()->setText(dayFormat.stringFromDate(spread.created));
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

void SavedSpreadListViewController::deleteShownSpread(TarotSpreads::SpreadList& rows,
                                                      ui::IndexPath indexPath) {
    if (indexPath.row >= rows.size()) {
        return;
    }
    const auto shown = rows[indexPath.row];
    // The store may hold a newer record of the same file since these rows were built.
    const auto current = tarotSpreads->findSpreadByFilename(shown->filename);
    tarotSpreads->deleteSpread(current ? current : shown);
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(indexPath.row));
    tableView->deleteRows({indexPath});
}

void SavedSpreadListViewController::handOverSavedSpread(ui::StoryboardSegue& segue, const std::any& sender) {
    const auto* saved = std::any_cast<std::shared_ptr<TarotSpread>>(&sender);
    if (!saved || !*saved) {
        return;
    }
    const auto& destination = segue.destinationViewController();
    if (auto receiver = std::dynamic_pointer_cast<UserSpreadReceiver>(destination)) {
        receiver->setUserSpread(UserSpread::initWithSavedSpread(*saved));
    }
    if (auto screen = std::dynamic_pointer_cast<SpreadViewController>(destination)) {
        screen->navBarDisplaying = true;
        screen->returnToSavedList = true;
    }
    if (auto master = std::dynamic_pointer_cast<SpreadMasterViewController>(destination)) {
        master->newSpread = false;
    }
}
