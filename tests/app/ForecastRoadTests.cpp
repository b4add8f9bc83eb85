#include "DrawingRoadTest.h"
#include "TemporaryContainer.h"
#include "app/HelpPopUpViewController.h"
#include "app/UserDefaults.h"
#include "decks/TarotCard.h"
#include "numerology/Numerology.h"
#include "numerology/screens/DateDetailNumerologyViewController.h"
#include "numerology/screens/ForecastViewController.h"
#include "numerology/screens/NumerologyDetailViewController.h"
#include "numerology/screens/SpreadNumerologyViewController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"
#include "spreads/UserSpread.h"
#include "spreads/screens/GuideToTimingViewController.h"
#include "spreads/screens/ShuffledDeckMasterViewController.h"
#include "spreads/screens/ShuffledDeckViewController.h"
#include "spreads/screens/SpreadMasterViewController.h"
#include "spreads/screens/SpreadViewController.h"
#include "spreads/screens/TarotEventTimingViewController.h"
#include "tests/CaseName.h"
#include "tests/DeviceKindPrinter.h"

// The forecast roads from the home screen: a forecast spread from the tarot menu through its set-up
// into the drawing and on to its number texts, and the forecast screen's way into event timing.
namespace {

class ForecastRoad : public DrawingRoadTest, public testing::WithParamInterface<ui::DeviceKind> {
  protected:
    static foundation::Date birth() { return TemporaryContainer::localDate(1982, 11, 29, 12, 0, 0); }

    void launchWithBirthDate() {
        start(GetParam());
        for (const char* page :
             {"Welcome", "Tarot", "CardPicker", "Spreads", "CardGuide", "Numerology", "Forecast"}) {
            HelpPopUpViewController::setPageHelperHasBeenSeen(page);
        }
        UserDefaults::saveUserDateOfBirth(birth());
        launch();
    }
    bool pad() const { return GetParam() == ui::DeviceKind::IPad; }
    // The road's screen: on iPhone the top of the stack, on iPad the master's top.
    template <typename T> std::shared_ptr<T> road() { return pad() ? master<T>() : shown<T>(); }
    // A screen that fills the detail pane on iPad and is pushed on iPhone.
    template <typename T> std::shared_ptr<T> page() { return pad() ? detail<T>() : shown<T>(); }
};

// Browse -> Forecasts -> Card for the Day: the set-up offers today, Continue leads into the card
// picker with the day's number, the drawn spread shows it, and its button opens the number's text
// (on iPad in the spread master's pane, whose Done brings the spread back).
TEST_P(ForecastRoad, AForecastSpreadFromSetUpToItsNumberText) {
    launchWithBirthDate();
    openCategoryPicker();
    ASSERT_TRUE(driver->selectRow("categoryPicker", 0, 8)) << driver->lastError();
    ASSERT_TRUE(driver->selectRow("spreadsTable", 0, 0)) << driver->lastError();
    const auto setUp = road<SpreadNumerologyViewController>();
    ASSERT_TRUE(setUp);
    ASSERT_TRUE(setUp->userSpread);
    EXPECT_EQ(setUp->userSpread->type, 375u);
    ASSERT_TRUE(driver->tap("Continue")) << driver->lastError();

    const auto picker = pad() ? detail<ShuffledDeckViewController>() : shown<ShuffledDeckViewController>();
    ASSERT_TRUE(picker);
    ASSERT_TRUE(picker->userSpread);
    const unsigned day = Numerology::personalDay(birth(), startDate());
    const std::string entry = std::to_string(day) + " Day";
    EXPECT_EQ(picker->userSpread->numerology.value_or(std::vector<std::string>()),
              std::vector<std::string>{entry});
    settle();
    ASSERT_TRUE(driver->tap("gridCard5")) << driver->lastError();
    ASSERT_TRUE(pad() ? detail<SpreadViewController>() : shown<SpreadViewController>());
    EXPECT_EQ(savedSpreadFiles().size(), 1u);

    ASSERT_TRUE(driver->tap(entry)) << driver->lastError();
    if (!pad()) {
        const auto text = shown<NumerologyDetailViewController>();
        ASSERT_TRUE(text);
        EXPECT_EQ(text->title(), entry);
        EXPECT_EQ(text->forecast, "Day");
        return;
    }
    ASSERT_TRUE(master<SpreadMasterViewController>());
    const auto pane = detail<DateDetailNumerologyViewController>();
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->title(), entry);
    EXPECT_EQ(pane->number, day);
    ASSERT_TRUE(pane->iPadDoneButton) << "opened from a spread, the pane has its Done";
    ASSERT_TRUE(driver->tap("Done")) << driver->lastError();
    ASSERT_TRUE(detail<SpreadViewController>());
}

// Home -> Forecast -> the guide to event timing, then the spread itself, whose unit is asked first.
TEST_P(ForecastRoad, TheForecastScreenLeadsToEventTiming) {
    launchWithBirthDate();
    ASSERT_TRUE(driver->tap("forecastButton")) << driver->lastError();
    ASSERT_TRUE(road<ForecastViewController>());
    ASSERT_TRUE(tapInTable("timingGuideCell")) << driver->lastError();
    const auto guide = page<GuideToTimingViewController>();
    ASSERT_TRUE(guide);
    EXPECT_EQ(guide->title(), "Event Timing");
    if (!pad()) {
        ASSERT_TRUE(driver->tap("backButton")) << driver->lastError();
    }
    ASSERT_TRUE(road<ForecastViewController>());
    ASSERT_TRUE(tapInTable("eventTimingCell")) << driver->lastError();
    const auto timing = page<TarotEventTimingViewController>();
    ASSERT_TRUE(timing);
    ASSERT_TRUE(timing->timeScalePicker);
    if (!pad()) {
        // The way out of the timescale bar is drawn red, apart from Begin.
        ASSERT_TRUE(timing->cancelButton);
        const auto cancel = std::dynamic_pointer_cast<ui::Button>(timing->cancelButton->view());
        ASSERT_TRUE(cancel);
        EXPECT_EQ(cancel->titleColor(ui::ControlState::Normal), ui::Color::systemRed());
    }
    ASSERT_TRUE(driver->tap("Begin")) << driver->lastError();
    EXPECT_FALSE(timing->timeScalePicker);
    driver->advance(2);
    ASSERT_TRUE(driver->tap("timingCard0")) << driver->lastError();
    EXPECT_EQ(timing->cardCounter, 1u);
}

// Home -> Forecast without a spread for today: the card row offers a card for today, drawn by hand
// in the drawing road; back on the forecast screen that card is the card of the day.
TEST_P(ForecastRoad, TheForecastScreenDrawsTheMissingCardOfTheDay) {
    launchWithBirthDate();
    ASSERT_TRUE(driver->tap("forecastButton")) << driver->lastError();
    ASSERT_TRUE(tapInTable("TodaysTarotCard")) << driver->lastError();
    ASSERT_TRUE(driver->answerAlert("Card for Today only")) << driver->lastError();
    if (pad()) {
        ASSERT_TRUE(master<ShuffledDeckMasterViewController>());
    }
    const auto picker = pad() ? detail<ShuffledDeckViewController>() : shown<ShuffledDeckViewController>();
    ASSERT_TRUE(picker);
    settle();
    ASSERT_TRUE(driver->tap("gridCard7")) << driver->lastError();
    const auto spread = pad() ? detail<SpreadViewController>() : shown<SpreadViewController>();
    ASSERT_TRUE(spread);
    ASSERT_EQ(spread->userSpread->cards.size(), 1u);
    const std::string drawn = spread->userSpread->cards[0]->name;
    EXPECT_EQ(savedSpreadFiles().size(), 1u);

    // Back to the start of the stack: the home screen on iPhone, the forecast screen on iPad.
    const auto split = std::dynamic_pointer_cast<ui::SplitViewController>(front());
    const auto stack =
        std::dynamic_pointer_cast<ui::NavigationController>(split ? split->masterViewController() : front());
    ASSERT_TRUE(stack);
    stack->popToRootViewController(false);
    driver->runUntilIdle();
    if (!pad()) {
        ASSERT_TRUE(driver->tap("forecastButton")) << driver->lastError();
    }
    const auto forecast = road<ForecastViewController>();
    ASSERT_TRUE(forecast);
    ASSERT_TRUE(forecast->todayscard);
    EXPECT_EQ(forecast->todaysTarotCard->detailTextLabel()->text(), drawn);
}

INSTANTIATE_TEST_SUITE_P(Devices, ForecastRoad,
                         testing::Values(ui::DeviceKind::IPhone5, ui::DeviceKind::IPad),
                         test_support::namedByPrinting());

} // namespace
