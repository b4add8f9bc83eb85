#include "app/UserDefaults.h"
#include "decks/TarotCard.h"
#include "decks/TarotDecks.h"
#include "numerology/DateDetailNumerologyViewController.h"
#include "numerology/ForecastSpreadSource.h"
#include "numerology/ForecastViewController.h"
#include "numerology/Numerology.h"
#include "numerology/NumerologyStoryboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "spreads/UserSpread.h"
#include "spreads/UserSpreadReceiver.h"
#include "tests/numerology/NumerologyScreenFixture.h"
#include "tests/numerology/NumerologyTestDates.h"

// The forecast screen of a date: the personal numbers and the period with what they need, the
// cards of the day and of the month from the saved forecast spreads, moving between dates, and
// the new forecast spreads it hands to the drawing.
namespace {

class SavedSpreads final : public ForecastSpreadSource {
  public:
    std::vector<ForecastSpread> spreads;
    std::vector<ForecastSpread> savedForecastSpreads() const override { return spreads; }
};

// Stands for the drawing of a new spread and keeps what it was handed.
class DrawingStandIn final : public ui::ViewController, public UserSpreadReceiver {
  public:
    std::shared_ptr<UserSpread> spread;
    void setUserSpread(std::shared_ptr<UserSpread> given) override { spread = std::move(given); }
};

class ForecastScreenTest : public NumerologyScreenFixture {
  protected:
    void TearDown() override {
        ForecastSpreadSource::setShared(nullptr);
        NumerologyScreenFixture::TearDown();
    }

    // The forecast screen today, with the week-ahead spread of this week (cards 1-7 from Monday)
    // and the year-ahead spread of this year (cards 45-56 from January) when asked.
    void showForecast(bool savedSpreads, std::optional<foundation::Date> birth = std::nullopt,
                      std::string name = {}) {
        beforeLaunch = [birth, name] {
            if (birth) {
                UserDefaults::saveUserDateOfBirth(*birth);
            }
            if (!name.empty()) {
                UserDefaults::saveUsersFullName(name);
            }
        };
        auto source = std::make_shared<SavedSpreads>();
        if (savedSpreads) {
            const auto deck = TarotDecks::loadTarotDeck(MORVANE_TEST_BUNDLE_DIR);
            const auto saved = [&deck](unsigned type, const char* timescale, std::vector<long long> cards) {
                ForecastSpread spread;
                spread.type = type;
                spread.deck = deck;
                spread.timescale = timescale;
                spread.cards = std::move(cards);
                return spread;
            };
            source->spreads = {saved(371, "2026-06-08", {1, 2, 3, 4, 5, 6, 7}),
                               saved(332, "2026-01-01", {45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56})};
        }
        ForecastSpreadSource::setShared(source);
        drawing = std::make_shared<DrawingStandIn>();
        auto standIn = drawing;
        show([standIn] {
            return std::make_shared<ui::NavigationController>(NumerologyStoryboard::instantiateForecast(
                [standIn](const std::string&) -> std::shared_ptr<ui::ViewController> { return standIn; }));
        });
        forecast = frontAs<ForecastViewController>();
        ASSERT_TRUE(forecast);
    }
    // Moves the forecast date on the date picker.
    void moveTo(foundation::Date date) {
        if (!forecast->pickerView->superview()) {
            ASSERT_TRUE(select(0, 0));
        }
        forecast->pickerView->setDateByUser(date);
        driver->runUntilIdle();
    }
    std::string cardName(long long id) const {
        const auto card = TarotCard::initWithCardID(TarotDecks::loadTarotDeck(MORVANE_TEST_BUNDLE_DIR), id);
        return card ? card->name : "<no card>";
    }

    std::shared_ptr<ForecastViewController> forecast;
    std::shared_ptr<DrawingStandIn> drawing;
};

// Today falls on the Wednesday of a saved week-ahead spread and in June of a saved year-ahead one.
TEST_F(ForecastScreenTest, ShowsTheCardsOfTheSavedForecastSpreads) {
    showForecast(true, localDate(1982, 11, 29));
    EXPECT_EQ(rowDetail(3, 0), cardName(3));
    EXPECT_EQ(rowTitle(3, 1), "Tarot Card for June");
    EXPECT_EQ(rowDetail(3, 1), cardName(50));
    ASSERT_TRUE(forecast->todayscard);
    EXPECT_EQ(forecast->todayscard->cardID, 3u);
}

// Without saved spreads the card rows say so, and a tap offers to draw the missing spread.
TEST_F(ForecastScreenTest, WithoutSpreadsOffersToDrawThem) {
    struct Case {
        const char* name;
        std::size_t row;
        long button;
        unsigned type;
        const char* timescale;
    };
    const Case cases[] = {
        {"a card for today", 0, 1, 375, "2026-06-10"},
        {"the week ahead from next Monday", 0, 2, 371, "2026-06-15"},
        {"the year ahead from January", 1, 1, 332, "2026-01-01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        showForecast(false, localDate(1982, 11, 29));
        EXPECT_EQ(rowDetail(3, 0), "No Spread found for this Week");
        EXPECT_EQ(rowDetail(3, 1), "No Spread found for this Year");
        ASSERT_TRUE(select(3, c.row));
        EXPECT_EQ(alertTitle(), "Forecast Spread");
        ASSERT_TRUE(driver->answerAlert(c.button));
        ASSERT_EQ(frontScreen(), drawing);
        ASSERT_TRUE(drawing->spread);
        EXPECT_EQ(drawing->spread->type, c.type);
        EXPECT_EQ(drawing->spread->timescale, c.timescale);
    }
}

// Moving the date shows that date's numbers and cards; the cards of the date left never stay, nor
// come back from a search that answers late.
TEST_F(ForecastScreenTest, MovingTheDateShowsOnlyThatDatesCards) {
    const auto birth = localDate(1982, 11, 29);
    showForecast(true, birth);
    ASSERT_EQ(rowDetail(3, 0), cardName(3));

    const auto nextWeek = localDate(2026, 6, 15, 12);
    moveTo(nextWeek);
    EXPECT_EQ(rowTitle(0, 0), "Monday, June 15, 2026");
    EXPECT_EQ(rowDetail(2, 0), std::to_string(Numerology::personalDay(birth, nextWeek)));
    EXPECT_EQ(rowDetail(3, 0), "No Spread found for this Week");
    EXPECT_FALSE(forecast->todayscard);
    EXPECT_EQ(rowDetail(3, 1), cardName(50)) << "still June of the same year";

    // Back to a day of the saved week, then on at once: the earlier search never shows.
    forecast->pickerView->setDateByUser(localDate(2026, 6, 12, 12));
    forecast->pickerView->setDateByUser(nextWeek);
    driver->runUntilIdle();
    EXPECT_EQ(rowDetail(3, 0), "No Spread found for this Week");

    moveTo(localDate(2026, 6, 14, 12));
    EXPECT_EQ(rowDetail(3, 0), cardName(7)) << "Sunday is the week's last card";
}

// Without a birth date the numbers read "?" and a tap asks for it on the picker; the chosen date
// is saved and the numbers follow it.
TEST_F(ForecastScreenTest, AsksForTheBirthDateWhereANumberNeedsIt) {
    showForecast(false);
    EXPECT_EQ(headerTitle(2), "Numerology (DoB ?\?/?\?/?\?)");
    for (std::size_t row = 0; row < 4; ++row) {
        EXPECT_EQ(rowDetail(2, row), "?");
    }
    ASSERT_TRUE(select(2, 0));
    EXPECT_EQ(alertTitle(), "Date of Birth Required");
    ASSERT_TRUE(driver->answerAlert(0));
    ASSERT_TRUE(forecast->pickerView->superview());
    EXPECT_TRUE(forecast->datePickerForDoB);
    const auto birth = localDate(1982, 11, 29);
    forecast->pickerView->setDateByUser(birth);
    ASSERT_TRUE(tapRightBarButton());
    ASSERT_TRUE(UserDefaults::getUserDateOfBirth());
    EXPECT_EQ(rowDetail(2, 0), std::to_string(Numerology::personalDay(birth, today())));
    EXPECT_EQ(rowDetail(2, 3), std::to_string(Numerology::personalYear(birth, today())));
    EXPECT_NE(headerTitle(2).find("Numerology  (DoB "), std::string::npos);
    EXPECT_EQ(rowTitle(0, 0), "Wednesday, June 10, 2026") << "the forecast date stays";
}

// The period needs a name too: the name alert takes letters and blanks only, ignores a blank
// answer and saves any other trimmed; a blank stored name counts as none.
TEST_F(ForecastScreenTest, AsksForTheNameForThePeriod) {
    showForecast(false, localDate(1980, 3, 15), "   ");
    EXPECT_EQ(rowTitle(2, 2), "Period of Year");
    EXPECT_EQ(rowDetail(2, 2), "?");
    ASSERT_TRUE(select(2, 2));
    EXPECT_EQ(alertTitle(), "Name required");
    auto field = driver->alert()->textFieldAtIndex(0);
    ASSERT_TRUE(field);
    EXPECT_FALSE(field->typeText("Ann-Marie"));
    ASSERT_TRUE(field->typeText("  "));
    ASSERT_TRUE(driver->answerAlert(1));
    EXPECT_EQ(rowTitle(2, 2), "Period of Year");

    ASSERT_TRUE(select(2, 2));
    ASSERT_TRUE(driver->alert()->textFieldAtIndex(0)->typeText(" May "));
    ASSERT_TRUE(driver->answerAlert(1));
    EXPECT_EQ(UserDefaults::getUsersFullName(), "May");
    // 10 June 2026 lies in the first period after a 15 March birthday.
    EXPECT_EQ(rowTitle(2, 2).substr(0, 18), "1st Period until J");
    const std::string number = rowDetail(2, 2);
    ASSERT_TRUE(select(2, 2));
    auto detail = frontAs<DateDetailNumerologyViewController>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->forecast, "Period1");
    EXPECT_EQ(detail->heading, "1st Period: " + number);
}

// A personal number opens its text with the explanation of its kind.
TEST_F(ForecastScreenTest, NumbersOpenTheirTexts) {
    const auto birth = localDate(1982, 11, 29);
    showForecast(false, birth);
    ASSERT_TRUE(select(2, 1));
    auto detail = frontAs<DateDetailNumerologyViewController>();
    ASSERT_TRUE(detail);
    const unsigned month = Numerology::personalMonth(birth, today());
    EXPECT_EQ(detail->title(), std::to_string(month) + " Month");
    EXPECT_EQ(detail->detailTextBox->text(), Numerology::interpretation("Month", month).value_or("") +
                                                 "\n\n" + Numerology::explanation("Month").value_or(""));
}

} // namespace
