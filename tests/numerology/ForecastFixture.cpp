/*
 * Builds the shared setup for forecast tests. The constructor opens a sandbox container over the
 * test bundle, fixes the zone and the shared clock at 14 June 2017 10:00 local, stores a birth
 * date and clears the shared spread source. The destructor clears that source again and cancels
 * every scheduled notification. Deck helpers either load the bundle's deck or copy its database
 * into the sandbox under another id. `spread` turns a template id into a ForecastSpread. The
 * static helpers act on process-wide shared objects: the clock, the user defaults and the
 * container.
 */
#include "ForecastFixture.h"

#include "app/Database.h"
#include "app/PreferenceKeys.h"
#include "app/UserDefaults.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "numerology/Arcanumeric.h"
#include "numerology/ForecastTemplates.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Preferences.h"
#include "platform/services/NotificationScheduler.h"
#include "tests/TestPaths.h"

#include <cstdlib>
#include <stdexcept>

using foundation::Date;

ForecastFixture::ForecastFixture() : sandbox("morvane-forecasts", test_paths::bundleDir()) {
    // The zone is set before any local date below is built, so the local times used here and in
    // the tests resolve the same way on every machine.
    setenv("TZ", "Europe/London", 1);
    setNow(localDate(2017, 6, 14, 10, 0));
    UserDefaults::saveUserDateOfBirth(birthDate());
    // The source is cleared so that one left by an earlier test cannot feed the writer or the
    // search.
    ForecastSpreadSource::setShared(nullptr);
}

ForecastFixture::~ForecastFixture() {
    ForecastSpreadSource::setShared(nullptr);
    // Cancelling here keeps notifications scheduled by one test out of the counts of the next.
    services::NotificationScheduler::shared().cancelAll();
}

Date ForecastFixture::birthDate() {
    return localDate(1980, 3, 7, 12, 0);
}

void ForecastFixture::setNow(Date now) {
    foundation::Clock::shared().useManual(now);
}

std::shared_ptr<TarotDeck> ForecastFixture::builtInDeck() const {
    return TarotDecks::loadTarotDeck(test_paths::bundleDir());
}

std::shared_ptr<TarotDeck>
ForecastFixture::otherDeck(unsigned deckID, const std::vector<std::string>& pictures,
                           const std::string& bytes,
                           const std::vector<std::pair<long long, std::string>>& renamedPictures) const {
    // Each deck id gets its own folder. For example, deckID 4242 gives `<sandbox root>/deck-4242`.
    const auto directory = sandbox.root() / ("deck-" + std::to_string(deckID));
    foundation::FileManager::createDirectories(directory);
    foundation::FileManager::copyItem(std::filesystem::path(test_paths::bundleDir()) / "tarotdeck.sqlite",
                                      directory / "tarotdeck.sqlite");
    {
        Database database;
        if (!database.openDB((directory / "tarotdeck.sqlite").string())) {
            throw std::runtime_error("no deck database copy");
        }
        // The statement has no WHERE clause, so every row of `meta` takes the new id.
        auto meta = database.openRS("UPDATE meta SET id = ?");
        meta->bind(1, static_cast<long long>(deckID));
        meta->run();
        // Each rename is a separate statement. A card id with no row in `deck` changes nothing.
        for (const auto& [cardID, picture] : renamedPictures) {
            auto rename = database.openRS("UPDATE deck SET picture = ? WHERE id = ?");
            rename->bind(1, picture);
            rename->bind(2, cardID);
            rename->run();
        }
    }
    // Pictures are written after the database edits, each with the same `bytes`, under the names
    // given relative to the deck folder.
    for (const auto& picture : pictures) {
        foundation::FileManager::writeFileAtomically(directory / picture, bytes);
    }
    return TarotDecks::loadTarotDeck(directory);
}

ForecastSpread ForecastFixture::spread(unsigned type, const std::shared_ptr<TarotDeck>& deck,
                                       const std::string& timescale, std::vector<long long> cards) {
    // A type that is not a forecast template throws rather than yielding a spread with no
    // numerology.
    const auto forecastTemplate = ForecastTemplates::find(type);
    if (!forecastTemplate) {
        throw std::runtime_error("not a forecast template");
    }
    // The numerology comes from the template's type and its comma-separated sequence. The cards
    // pass through unchanged, so a list shorter than the template is allowed.
    const auto made = Arcanumeric::createSpreadNumerology(
        static_cast<unsigned>(forecastTemplate->numerType),
        ForecastTemplates::sequenceCodes(forecastTemplate->numerSequence), timescale);
    return ForecastSpread{type, deck, std::move(cards), timescale, made.numerology};
}

std::filesystem::path ForecastFixture::appGroup() {
    return foundation::Container::shared().appGroup(morvaneAppGroupIdentifier);
}

std::optional<foundation::Json> ForecastFixture::recordFor(Date day) {
    return UserDefaults::getDailyForecastForDate(day);
}
