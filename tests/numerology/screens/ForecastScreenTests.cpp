#include "app/HelpPopUpViewController.h"
#include "app/UserDefaults.h"
#include "decks/CardDetailViewController.h"
#include "decks/CardFullScreenViewController.h"
#include "decks/CardViewerNotifications.h"
#include "decks/TarotCard.h"
#include "decks/TarotDecks.h"
#include "decks/WebTarotCardInterpretationViewController.h"
#include "numerology/ForecastSpreadSource.h"
#include "numerology/Numerology.h"
#include "numerology/screens/DateDetailNumerologyViewController.h"
#include "numerology/screens/ForecastViewController.h"
#include "numerology/screens/NumerologyStoryboard.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SplitViewController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "spreads/UserSpread.h"
#include "spreads/screens/AllTimeTrendsViewController.h"
#include "spreads/screens/CurrentTrendingCardsViewController.h"
#include "spreads/screens/GuideToTimingViewController.h"
#include "spreads/screens/ShuffledDeckMasterViewController.h"
#include "spreads/screens/ShuffledDeckViewController.h"
#include "spreads/screens/TarotEventTimingViewController.h"
#include "spreads/screens/TarotStoryboard.h"
#include "tests/TestPaths.h"
#include "tests/numerology/NumerologyTestDates.h"
#include "tests/numerology/screens/NumerologyScreenFixture.h"

// The forecast screen of a date: the personal numbers and the period with what they need, the
// cards of the day and of the month from the saved forecast spreads, moving between dates, and
// the new forecast spreads it hands to the drawing.
namespace {

class SavedSpreads final : public ForecastSpreadSource {
  public:
    std::vector<ForecastSpread> spreads;
    std::vector<ForecastSpread> savedForecastSpreads() const override { return spreads; }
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
                      std::string name = {}, ui::DeviceKind device = ui::DeviceKind::IPhone5) {
        beforeLaunch = [birth, name] {
            for (const char* page : {"CardPicker", "CardGuide"}) {
                HelpPopUpViewController::setPageHelperHasBeenSeen(page);
            }
            if (birth) {
                UserDefaults::saveUserDateOfBirth(*birth);
            }
            if (!name.empty()) {
                UserDefaults::saveUsersFullName(name);
            }
        };
        auto source = std::make_shared<SavedSpreads>();
        if (savedSpreads) {
            const auto deck = TarotDecks::loadTarotDeck(test_paths::bundleDir());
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
        show(
            [] {
                const auto standIn = [](const std::string&) {
                    return std::make_shared<ui::ViewController>();
                };
                auto tarot = std::make_shared<TarotStoryboard>(
                    standIn, [] { return std::make_shared<ui::ViewController>(); });
                auto home = NumerologyStoryboard::instantiateForecastHome(tarot, standIn);
                if (std::dynamic_pointer_cast<ui::SplitViewController>(home)) {
                    return home;
                }
                return std::static_pointer_cast<ui::ViewController>(
                    std::make_shared<ui::NavigationController>(home));
            },
            device);
        forecast = frontAs<ForecastViewController>();
        ASSERT_TRUE(forecast);
    }
    // The spread handed to the first screen of the drawing road, the card picker.
    std::shared_ptr<UserSpread> drawnSpread() const {
        if (auto picker = frontAs<ShuffledDeckViewController>()) {
            return picker->userSpread;
        }
        auto master = frontAs<ShuffledDeckMasterViewController>();
        return master ? master->userSpread : nullptr;
    }
    // iPad: the screen in the detail pane, out of its navigation container.
    std::shared_ptr<ui::ViewController> detailPane() const {
        auto split = std::dynamic_pointer_cast<ui::SplitViewController>(driver->window().frontController());
        if (!split) {
            return nullptr;
        }
        auto pane = split->detailViewController();
        if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(pane)) {
            return navigation->topViewController();
        }
        return pane;
    }
    // Taps the button beside the card of the day, scrolled into sight as a user would.
    bool tapDayOrWeekButton() {
        table()->scrollToRowAtIndexPath({4, 0}, ui::TableViewScrollPosition::Top, false);
        driver->runUntilIdle();
        return driver->tap("dayOrWeekForecastButton");
    }
    void post(const char* name, std::any object = {}) {
        foundation::NotificationCenter::defaultCenter().post(name, std::move(object));
        driver->runUntilIdle();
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
        const auto card = TarotCard::initWithCardID(TarotDecks::loadTarotDeck(test_paths::bundleDir()), id);
        return card ? card->name : "<no card>";
    }

    std::shared_ptr<ForecastViewController> forecast;
};

// Today falls on the Wednesday of a saved week-ahead spread and in June of a saved year-ahead one.
TEST_F(ForecastScreenTest, ShowsTheCardsOfTheSavedForecastSpreads) {
    showForecast(true, localDate(1982, 11, 29));
    EXPECT_EQ(rowDetail(4, 0), cardName(3));
    EXPECT_EQ(rowTitle(4, 1), "Tarot Card for June");
    EXPECT_EQ(rowDetail(4, 1), cardName(50));
    ASSERT_TRUE(forecast->todayscard);
    EXPECT_EQ(forecast->todayscard->cardID, 3u);
    // The pictures arrive after the rows were laid out, and the rows make room for them.
    for (const auto& cell :
         {forecast->todaysTarotCard, forecast->monthsTarotCard, forecast->currentTrendsCell}) {
        ASSERT_TRUE(driver->find(cell->textLabel()->text())) << "scrolled on screen";
        driver->screen();
        EXPECT_GT(cell->imageView()->frame().width(), 0) << cell->textLabel()->text();
    }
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
        EXPECT_EQ(rowDetail(4, 0), "No Spread found for this Week");
        EXPECT_EQ(rowDetail(4, 1), "No Spread found for this Year");
        ASSERT_TRUE(select(4, c.row));
        EXPECT_EQ(alertTitle(), "Forecast Spread");
        ASSERT_TRUE(driver->answerAlert(c.button));
        const auto spread = drawnSpread();
        ASSERT_TRUE(spread) << "the card picker takes the new spread";
        EXPECT_EQ(spread->type, c.type);
        EXPECT_EQ(spread->timescale, c.timescale);
    }
}

// Moving the date shows that date's numbers and cards; the cards of the date left never stay, nor
// come back from a search that answers late.
TEST_F(ForecastScreenTest, MovingTheDateShowsOnlyThatDatesCards) {
    const auto birth = localDate(1982, 11, 29);
    showForecast(true, birth);
    ASSERT_EQ(rowDetail(4, 0), cardName(3));

    const auto nextWeek = localDate(2026, 6, 15, 12);
    moveTo(nextWeek);
    EXPECT_EQ(rowTitle(0, 0), "Monday, June 15, 2026");
    EXPECT_EQ(rowDetail(2, 0), std::to_string(Numerology::personalDay(birth, nextWeek)));
    EXPECT_EQ(rowDetail(4, 0), "No Spread found for this Week");
    EXPECT_FALSE(forecast->todayscard);
    EXPECT_EQ(rowDetail(4, 1), cardName(50)) << "still June of the same year";

    // Back to a day of the saved week, then on at once: the earlier search never shows.
    forecast->pickerView->setDateByUser(localDate(2026, 6, 12, 12));
    forecast->pickerView->setDateByUser(nextWeek);
    driver->runUntilIdle();
    EXPECT_EQ(rowDetail(4, 0), "No Spread found for this Week");

    moveTo(localDate(2026, 6, 14, 12));
    EXPECT_EQ(rowDetail(4, 0), cardName(7)) << "Sunday is the week's last card";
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

// The name asked for the period takes a person's keys one by one: a hyphen or a digit alone is
// lost, and a pasted name with one is refused whole.
TEST_F(ForecastScreenTest, TheNameForThePeriodTakesTypedKeysOneByOne) {
    showForecast(false, localDate(1980, 3, 15), "");
    ASSERT_TRUE(select(2, 2));
    ASSERT_EQ(alertTitle(), "Name required");
    const auto field = driver->alert()->textFieldAtIndex(0);
    ASSERT_TRUE(field);
    ASSERT_TRUE(driver->paste("fullNameField", "Ann-Marie May"));
    EXPECT_EQ(field->text(), "");
    ASSERT_TRUE(driver->typeKeys("fullNameField", "Ann-Marie May 2"));
    EXPECT_EQ(field->text(), "AnnMarie May ");
    ASSERT_TRUE(driver->answerAlert(1));
    EXPECT_EQ(UserDefaults::getUsersFullName(), "AnnMarie May");
}

// The period row reads like the other number rows: titles and numbers at 18 points and whole; only
// a period title too long for the row at 18 points shrinks, as little as it must, in the iPhone's
// table and the iPad's master pane alike.
TEST_F(ForecastScreenTest, NumberRowsShareOneFontAndShowTheirTitlesWhole) {
    for (const auto device : {ui::DeviceKind::IPhone4, ui::DeviceKind::IPad}) {
        // Periods ending in July and September, and none without a name.
        for (const auto& [birth, name] : {std::pair{localDate(1980, 3, 15), "May"},
                                          std::pair{localDate(1975, 1, 28), "Wilhelmina Ashcroft"},
                                          std::pair{localDate(1990, 9, 30), ""}}) {
            showForecast(false, birth, name, device);
            for (std::size_t row = 0; row < 4; ++row) {
                const auto cell = rowCell(2, row);
                ASSERT_TRUE(cell);
                cell->layoutIfNeeded();
                for (const auto* label : {cell->textLabel().get(), cell->detailTextLabel().get()}) {
                    SCOPED_TRACE(label->text());
                    const bool longPeriod = label->text().find(" Period until ") != std::string::npos;
                    const double size = label->effectiveFont().size();
                    EXPECT_TRUE(longPeriod ? size >= 16 && size <= 18 : size == 18) << size;
                    const auto lines = label->textLines();
                    ASSERT_EQ(lines.size(), 1u);
                    EXPECT_EQ(lines.front(), label->text());
                }
            }
        }
    }
}

// Every row's title shows whole beside its picture and button, on the narrowest iPhone and in the
// iPad's pane, with the forecast spreads saved (cards beside the titles) and without.
TEST_F(ForecastScreenTest, EveryRowTitleShowsWhole) {
    for (const auto device : {ui::DeviceKind::IPhone4, ui::DeviceKind::IPad}) {
        for (const bool saved : {true, false}) {
            showForecast(saved, localDate(1982, 11, 29), {}, device);
            const auto rows = table();
            for (std::size_t section = 0; section < rows->numberOfSections(); ++section) {
                for (std::size_t row = 0; row < rows->numberOfRowsInSection(section); ++row) {
                    rows->scrollToRowAtIndexPath({section, row}, ui::TableViewScrollPosition::Top, false);
                    driver->runUntilIdle();
                    const auto cell = rowCell(section, row);
                    ASSERT_TRUE(cell);
                    cell->layoutIfNeeded();
                    const auto& label = *cell->textLabel();
                    SCOPED_TRACE(label.text());
                    const auto lines = label.textLines();
                    EXPECT_TRUE(label.text().empty() || (lines.size() == 1 && lines.front() == label.text()))
                        << (lines.empty() ? "<nothing>" : lines.front());
                }
            }
        }
    }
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

// The event timing section opens the spread and its guide: pushed on iPhone, in the detail pane on
// iPad.
TEST_F(ForecastScreenTest, EventTimingSectionOpensTheSpreadAndItsGuide) {
    for (const auto device : {ui::DeviceKind::IPhone5, ui::DeviceKind::IPad}) {
        SCOPED_TRACE(ui::Screen::deviceName(device));
        const bool pad = device == ui::DeviceKind::IPad;
        showForecast(false, localDate(1982, 11, 29), {}, device);
        EXPECT_EQ(headerTitle(3), "Tarot Event Timing");
        EXPECT_EQ(rowTitle(3, 0), "Event Timing Spread");
        ASSERT_TRUE(select(3, 0));
        const auto timing =
            std::dynamic_pointer_cast<TarotEventTimingViewController>(pad ? detailPane() : frontScreen());
        ASSERT_TRUE(timing);
        EXPECT_EQ(timing->cardButtons.size(), 78u);
        EXPECT_TRUE(timing->timeScalePicker) << "the unit is asked first";
        if (!pad) {
            ASSERT_TRUE(driver->tap("Cancel")) << driver->lastError();
            ASSERT_EQ(frontScreen(), forecast);
        }
        ASSERT_TRUE(select(3, 1));
        const auto guide =
            std::dynamic_pointer_cast<GuideToTimingViewController>(pad ? detailPane() : frontScreen());
        ASSERT_TRUE(guide);
        EXPECT_EQ(guide->title(), "Event Timing");
        EXPECT_NE(guide->htmlBox->html().find("Hermit"), std::string::npos);
    }
}

// The trend rows open the tarot section's trend lists.
TEST_F(ForecastScreenTest, TrendRowsOpenTheTrendLists) {
    showForecast(false);
    ASSERT_TRUE(select(5, 0));
    ASSERT_TRUE(frontAs<CurrentTrendingCardsViewController>());
    ASSERT_TRUE(driver->tap("backButton")) << driver->lastError();
    ASSERT_TRUE(select(5, 1));
    ASSERT_TRUE(frontAs<AllTimeTrendsViewController>());
}

// The cards of the day and of the month open in the card viewer with their day or general text.
TEST_F(ForecastScreenTest, CardsOpenInTheCardViewer) {
    struct Case {
        std::size_t row;
        long long cardID;
        bool day;
    };
    for (const auto& c : {Case{0, 3, true}, Case{1, 50, false}}) {
        SCOPED_TRACE(c.cardID);
        showForecast(true, localDate(1982, 11, 29));
        ASSERT_TRUE(select(4, c.row));
        const auto viewer = frontAs<CardDetailViewController>();
        ASSERT_TRUE(viewer);
        ASSERT_TRUE(viewer->viewCard);
        EXPECT_EQ(viewer->viewCard->cardID, c.cardID);
        EXPECT_EQ(viewer->deck, viewer->viewCard->tarotDeck);
        EXPECT_EQ(viewer->day, c.day);
        EXPECT_FALSE(viewer->descriptionBox->text().empty());
    }
}

// On iPad the card viewer asks the forecast screen for its full-screen card and bookmark page,
// and each closes back to the card last opened.
TEST_F(ForecastScreenTest, IPadCardViewerPagesReplaceEachOtherInThePane) {
    showForecast(true, localDate(1982, 11, 29), {}, ui::DeviceKind::IPad);
    ASSERT_TRUE(select(4, 1));
    auto viewer = std::dynamic_pointer_cast<CardDetailViewController>(detailPane());
    ASSERT_TRUE(viewer);
    const auto card = viewer->viewCard;
    ASSERT_TRUE(card);
    EXPECT_EQ(card->cardID, 50);

    // The viewer asks for the card it shows, which after a swipe is the card of another deck.
    const auto swiped = TarotCard::initWithCardID(card->tarotDeck, card->cardID);
    post(CardViewerNotifications::CardFullScreenRequested, swiped);
    auto full = std::dynamic_pointer_cast<CardFullScreenViewController>(detailPane());
    ASSERT_TRUE(full);
    EXPECT_EQ(full->viewCard, swiped);
    post(CardViewerNotifications::CardFullScreenClose);
    viewer = std::dynamic_pointer_cast<CardDetailViewController>(detailPane());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->viewCard, card) << "the card of the month again";
    EXPECT_FALSE(viewer->day);

    post(CardViewerNotifications::CardBookmarkRequested, std::string("https://example.org/cards"));
    auto page = std::dynamic_pointer_cast<WebTarotCardInterpretationViewController>(detailPane());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->viewCard, card);
    post(CardViewerNotifications::CardBookmarkClose, card);
    ASSERT_TRUE(std::dynamic_pointer_cast<CardDetailViewController>(detailPane()));
}

// The button beside the card of the day draws next week's spread once this week's card is
// found; without one it asks which spread to draw.
TEST_F(ForecastScreenTest, DayOrWeekButtonDrawsNextWeekOnceTodaysCardIsFound) {
    showForecast(false, localDate(1982, 11, 29));
    ASSERT_TRUE(tapDayOrWeekButton()) << driver->lastError();
    EXPECT_EQ(alertTitle(), "Forecast Spread") << "no card of the day yet";
    ASSERT_TRUE(driver->answerAlert(0));

    showForecast(true, localDate(1982, 11, 29));
    ASSERT_TRUE(forecast->todayscard);
    ASSERT_TRUE(tapDayOrWeekButton()) << driver->lastError();
    EXPECT_EQ(alertTitle(), "");
    const auto spread = drawnSpread();
    ASSERT_TRUE(spread);
    EXPECT_EQ(spread->type, 371u);
    EXPECT_EQ(spread->timescale, "2026-06-15");
    EXPECT_EQ(spread->numerology.value_or(std::vector<std::string>()).size(), 7u);
}

// A forecast spread holds the numerology of the birth date, which cannot be added later: without a
// birth date the button asks for it first, as the card's own row does, whether or not today's card
// is found, and draws nothing.
TEST_F(ForecastScreenTest, DayOrWeekButtonAsksForTheBirthDateFirst) {
    for (const bool todaysCardFound : {false, true}) {
        SCOPED_TRACE(todaysCardFound ? "today's card found" : "no card of the day");
        showForecast(todaysCardFound);
        ASSERT_TRUE(tapDayOrWeekButton()) << driver->lastError();
        EXPECT_EQ(alertTitle(), "Date of Birth Required");
        ASSERT_TRUE(driver->answerAlert(0));
        EXPECT_TRUE(forecast->datePickerForDoB);
        EXPECT_FALSE(drawnSpread());
    }
}

} // namespace
