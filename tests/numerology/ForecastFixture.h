#pragma once

#include "NumerologyTestDates.h"
#include "numerology/ForecastSpread.h"
#include "numerology/ForecastSpreadSource.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"
#include "platform/testing/SandboxContainer.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TarotDeck;

// A fresh container over the built bundle (numerology texts and the built-in deck), the clock
// standing still at a local time, a stored birth date, and decks and spreads for the forecast
// writer, the card search and the pop-up. Main thread.
class ForecastFixture final {
  public:
    ForecastFixture();
    ~ForecastFixture();
    ForecastFixture(const ForecastFixture&) = delete;
    ForecastFixture& operator=(const ForecastFixture&) = delete;

    static foundation::Date birthDate();
    static void setNow(foundation::Date now);

    // The built-in deck, read straight from the bundle.
    std::shared_ptr<TarotDeck> builtInDeck() const;
    // A copy of the built-in deck's database under another deck id, in a folder of its own, with
    // the pictures given written as `bytes` each and the database's picture names changed as asked.
    std::shared_ptr<TarotDeck>
    otherDeck(unsigned deckID, const std::vector<std::string>& pictures, const std::string& bytes,
              const std::vector<std::pair<long long, std::string>>& renamedPictures = {}) const;

    // A spread of a forecast template starting on `timescale`, its numerology made for the stored
    // birth date, with `cards` in position order.
    static ForecastSpread spread(unsigned type, const std::shared_ptr<TarotDeck>& deck,
                                 const std::string& timescale, std::vector<long long> cards);

    // The app group container and the record of a day.
    static std::filesystem::path appGroup();
    static std::optional<foundation::Json> recordFor(foundation::Date day);

  private:
    testing::SandboxContainer sandbox;
};

// Saved spreads handed to the writer and the search as the spreads subsystem would.
class FakeSpreadSource final : public ForecastSpreadSource {
  public:
    explicit FakeSpreadSource(std::vector<ForecastSpread> spreads) : spreads(std::move(spreads)) {}
    std::vector<ForecastSpread> savedForecastSpreads() const override { return spreads; }

    std::vector<ForecastSpread> spreads;
};
