/*
 * Keeps the one readers directory and runs its loads. getInstance makes the store on first use,
 * names the delegate, then either shuffles the listed readers or starts a load when none is listed
 * and none is pending. load either follows the age gate, clearing both lists and answering with no
 * list three seconds later, or sends the list request, whose answer merge folds into the existing
 * lists before the delegate is told. The loading flag is set by load and cleared in each of its
 * callbacks, and both callbacks hold the store through a shared pointer.
 */
#include "service/marketplace/TarotReaders.h"

#include "app/Collections.h"
#include "decks/TarotDeck.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "service/ServiceRequest.h"
#include "service/marketplace/ReadingsAgeGate.h"
#include "spreads/UserSpread.h"

#include <algorithm>

// The static shared pointer owns the store so resetForTesting can drop it, and shared_from_this in
// load works because a shared_ptr owns the object.
std::shared_ptr<TarotReaders>& TarotReaders::instance() {
    static std::shared_ptr<TarotReaders> store;
    return store;
}

TarotReaders& TarotReaders::getInstance(std::weak_ptr<TarotReadersDelegate> delegate) {
    auto& store = instance();
    if (!store) {
        store.reset(new TarotReaders());
    }
    store->delegate = std::move(delegate);
    // Each call shuffles, so the order changes between openings; a load is started only when
    // nothing is listed and none is pending, so requests never overlap.
    if (!store->availableReaders.empty()) {
        Collections::shuffle(store->availableReaders);
    } else if (!store->loading) {
        store->load();
    }
    return *store;
}

// A pending load's callbacks hold the old store, which lives until they run and then tells its own
// delegate.
void TarotReaders::resetForTesting() {
    instance().reset();
}

std::shared_ptr<TarotReader> TarotReaders::getReaderWithID(unsigned readerID) const {
    const auto found = readersDictionary.find(readerID);
    return found == readersDictionary.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<TarotReader>>
TarotReaders::getReadersForSpread(const UserSpread& spread, const std::set<unsigned>& excluded) const {
    return readersForSpread(availableReaders, spread, excluded);
}

std::vector<std::shared_ptr<TarotReader>>
TarotReaders::readersForSpread(const std::vector<std::shared_ptr<TarotReader>>& available,
                               const UserSpread& spread, const std::set<unsigned>& excluded) {
    // Reader sets hold decimal texts, so the ids are turned into text; a spread without a deck
    // looks for "0". Example: type 12, deck 5, reversals on needs a reader with reversals, "12"
    // among its spreads and "5" among its decks.
    const std::string type = std::to_string(spread.type);
    const std::string deck = std::to_string(spread.deck ? spread.deck->deckID : 0);
    std::vector<std::shared_ptr<TarotReader>> readers;
    for (const auto& reader : available) {
        if ((!spread.reversals || reader->reversals) && reader->spreads.contains(type) &&
            reader->decks.contains(deck) && !excluded.contains(reader->readerID)) {
            readers.push_back(reader);
        }
    }
    return readers;
}

void TarotReaders::load() {
    loading = true;
    auto self = shared_from_this();
    // While age-restricted, loading stays true for the three seconds, so getInstance starts no
    // second load and showReadersWait keeps its overlay up.
    if (ReadingsAgeGate::restrictedAge("Tarot Readers")) {
        availableReaders.clear();
        readersDictionary.clear();
        foundation::RunLoop::main().postAfter(3.0, [self] {
            self->loading = false;
            if (auto listener = self->delegate.lock()) {
                listener->tarotReadersUpdatedAvailability(nullptr);
            }
        });
        return;
    }
    ServiceRequest request("tarotreaders", "listall");
    request.send(
        [self](const foundation::Json& answer) {
            self->loading = false;
            self->merge(answer);
            self->announce();
        },
        [self](const services::HttpError&) {
            self->loading = false;
            self->announceFailure();
        });
}

// Records are keyed; the key appears only in the log. A known id reuses its existing object, so
// pointers held by screens stay valid, and a repeated id keeps only its first record.
void TarotReaders::merge(const foundation::Json& answer) {
    std::map<unsigned, std::shared_ptr<TarotReader>> listed;
    std::vector<std::shared_ptr<TarotReader>> arrived;
    for (const auto& [key, record] : answer.items()) {
        auto reader = TarotReader::initWithAttributes(record);
        if (!reader) {
            foundation::Log::message("Skipped a reader record that is not a reader: " + key);
            continue;
        }
        if (auto known = getReaderWithID(reader->readerID)) {
            reader = known;
        }
        if (listed.emplace(reader->readerID, reader).second) {
            arrived.push_back(reader);
        }
    }
    // Readers no longer listed drop out while the rest keep their shuffled order; new ones are
    // appended in answer order. Example: held [3, 1], answer {1, 4}: 3 goes, 1 stays, 4 is
    // appended, giving [1, 4].
    std::erase_if(availableReaders,
                  [&listed](const auto& reader) { return !listed.contains(reader->readerID); });
    for (const auto& reader : arrived) {
        if (!readersDictionary.contains(reader->readerID)) {
            availableReaders.push_back(reader);
        }
    }
    // Replaced last, because the loop above must test the ids listed before this answer.
    readersDictionary = std::move(listed);
}

void TarotReaders::announce() {
    if (auto listener = delegate.lock()) {
        listener->tarotReadersUpdatedAvailability(&availableReaders);
    }
}

void TarotReaders::announceFailure() {
    // With readers still listed, a failure is reported as an update carrying the old list.
    if (!availableReaders.empty()) {
        announce();
    } else if (auto listener = delegate.lock()) {
        listener->tarotReadersUpdateFailed();
    }
}
