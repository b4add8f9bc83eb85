/*
 * Routes a reading whose reader asks for a new spread into the card picker. setCardPicker stores
 * one process-wide factory, which addSegue installs on each screen. draw checks the status and the
 * segue, builds a fresh UserSpread from the reading's latest saved spread, and performs the segue
 * with that spread as sender. handOver, called from the screen's prepareForSegue, then gives that
 * spread and the reading to the picker or to the iPad master. A screen that calls addSegue before
 * setCardPicker gets no segue.
 */
#include "readings/screens/ReadingNewSpread.h"

#include "decks/TarotDecks.h"
#include "platform/foundation/Date.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SplitViewController.h"
#include "readings/TarotReading.h"
#include "spreads/TarotSpread.h"
#include "spreads/TarotSpreads.h"
#include "spreads/UserSpread.h"
#include "spreads/UserSpreads.h"
#include "spreads/screens/ShuffledDeckMasterViewController.h"
#include "spreads/screens/ShuffledDeckViewController.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

ui::ViewController::DestinationFactory& cardPicker() {
    // A function-local static exists from first use and stays empty until setCardPicker fills it.
    static ui::ViewController::DestinationFactory picker;
    return picker;
}

} // namespace

void ReadingNewSpread::setCardPicker(ui::ViewController::DestinationFactory picker) {
    cardPicker() = std::move(picker);
}

void ReadingNewSpread::addSegue(ui::ViewController& screen) {
    if (!cardPicker()) {
        return;
    }
    // Modal on a pad, pushed on a phone.
    screen.addSegue(toShuffledDeckFromReading, ui::isPad() ? ui::SegueKind::Modal : ui::SegueKind::Push,
                    cardPicker());
}

bool ReadingNewSpread::draw(ui::ViewController& screen, const std::shared_ptr<TarotReading>& reading) {
    // Gives up at the first failing check: no reading, a status other than NewSpreadRequested, or
    // a screen without the segue.
    if (!reading || reading->status != ReadingStatus::NewSpreadRequested ||
        !screen.hasSegue(toShuffledDeckFromReading)) {
        return false;
    }
    auto spread = spreadToDraw(reading);
    if (!spread) {
        return false;
    }
    // The spread travels as the segue's sender and comes back to handOver inside a std::any.
    screen.performSegue(toShuffledDeckFromReading, std::move(spread));
    return true;
}

void ReadingNewSpread::handOver(const std::shared_ptr<ui::ViewController>& destination,
                                const std::any& sender, const std::shared_ptr<TarotReading>& reading) {
    // Null when the sender holds anything but a shared UserSpread; in that case only the reading
    // is given.
    const auto* spread = std::any_cast<std::shared_ptr<UserSpread>>(&sender);
    // Generic, so one body serves both picker types through their setUserSpread and setForReading.
    const auto give = [&](auto& screen) {
        if (spread) {
            screen.setUserSpread(*spread);
        }
        screen.setForReading(reading);
    };
    if (const auto picker = std::dynamic_pointer_cast<ShuffledDeckViewController>(destination)) {
        give(*picker);
        return;
    }
    // Otherwise the destination must be a split view whose master is a navigation controller with
    // the card-picking master on top; any other shape gets nothing.
    const auto split = std::dynamic_pointer_cast<ui::SplitViewController>(destination);
    const auto navigation =
        split ? std::dynamic_pointer_cast<ui::NavigationController>(split->masterViewController()) : nullptr;
    const auto master =
        navigation
            ? std::dynamic_pointer_cast<ShuffledDeckMasterViewController>(navigation->topViewController())
            : nullptr;
    if (master) {
        give(*master);
    }
}

std::shared_ptr<UserSpread> ReadingNewSpread::spreadToDraw(const std::shared_ptr<TarotReading>& reading) {
    const auto webIDs = UserSpreads::commaSeparatedItems(reading->spreads);
    const auto readingID = std::to_string(reading->webid);
    const auto belongs = [&](const TarotSpread& saved) {
        // The sample spread names the sample reading's id, which a real reading may have too.
        if (saved.isSample()) {
            return false;
        }
        const auto ids = UserSpreads::commaSeparatedItems(saved.readings.value_or(""));
        // A saved spread belongs if its readings list holds this reading's id, or if its nonzero
        // webid is among the reading's spreads. For example, with reading webid 42 and spreads
        // "7,9", a spread listing "42" belongs, and so does one with webid 9.
        return std::ranges::find(ids, readingID) != ids.end() ||
               (saved.webid != 0 && std::ranges::find(webIDs, std::to_string(saved.webid)) != webIDs.end());
    };
    std::shared_ptr<TarotSpread> latest;
    for (const auto& saved : TarotSpreads::getInstance().spreads()) {
        // Keeps the newest by creation time; when times are equal, the first one found stays.
        if (belongs(*saved) && (!latest || latest->created < saved->created)) {
            latest = saved;
        }
    }
    if (!latest) {
        return nullptr;
    }
    // The new spread copies only type, category and deck from the latest spread; the deck is
    // looked up again by its id.
    auto spread = std::make_shared<UserSpread>();
    spread->type = latest->type;
    spread->category = latest->category;
    spread->deck = TarotDecks::getInstance().getDeckWithID(latest->deck);
    // Dated now, as seconds since 1970, and linked only to this reading.
    spread->created = foundation::Date::now().timeIntervalSince1970();
    spread->readings = std::vector<std::shared_ptr<TarotReading>>{reading};
    return spread;
}
