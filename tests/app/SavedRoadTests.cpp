/*
 * Each test runs once per device kind given at the bottom, and `pad()` decides where a screen is
 * looked for: in the split view's master pane on iPad, or as the shown screen on iPhone. The first
 * test sets two user defaults before tapping through the tarot menu, because picking a favourite
 * only saves a spread at once when card selection is skipped. It then reads the saved-spreads list
 * and reopens the spread from it. The second test checks that the forecast's two segues reach the
 * trend screens.
 */
#include "DrawingRoadTest.h"
#include "app/UserDefaults.h"
#include "numerology/screens/ForecastViewController.h"
#include "platform/ui/BarButtonItem.h"
#include "spreads/TarotSpread.h"
#include "spreads/UserSpread.h"
#include "spreads/screens/AllTimeTrendsViewController.h"
#include "spreads/screens/CurrentTrendingCardsViewController.h"
#include "spreads/screens/FavouriteSpreadsViewController.h"
#include "spreads/screens/SpreadMasterViewController.h"
#include "spreads/screens/SpreadNavigation.h"
#include "spreads/screens/SpreadViewController.h"
#include "spreads/screens/SuperSaveSpreadsViewController.h"
#include "tests/CaseName.h"
#include "tests/DeviceKindPrinter.h"

#include <gtest/gtest.h>

// From the tarot menu on each device: a favourite started draws and saves a spread at once, which
// the saved-spreads screen then lists and opens again on the spread screen (iPhone) or the spread
// master (iPad) as a saved spread.
namespace {

class SavedRoad : public DrawingRoadTest, public testing::WithParamInterface<ui::DeviceKind> {
  protected:
    bool pad() const { return GetParam() == ui::DeviceKind::IPad; }
    // Only for screens that appear in the master pane on iPad and as the front screen on iPhone;
    // the spread screens differ in type per device, so the test picks them by hand.
    template <typename T> std::shared_ptr<T> screen() { return pad() ? master<T>() : shown<T>(); }
};

TEST_P(SavedRoad, AFavouriteStartedIsFoundInTheSavedSpreadsAndOpensAgain) {
    launchOn(GetParam());
    // Without this skip, choosing the favourite would open the card picker instead of leaving a
    // saved spread file after the settle below.
    UserDefaults::saveSkipTarotCardSelection(true);
    // A single favourite id makes row 0 of the favourites table this spread.
    UserDefaults::saveListOfFavouriteSpreads({"307"});
    ASSERT_TRUE(driver->tap("tarotButton")) << driver->lastError();
    ASSERT_TRUE(driver->selectRow("tarotMenuTable", 0, 2)) << driver->lastError();
    ASSERT_TRUE(screen<FavouriteSpreadsViewController>());
    ASSERT_TRUE(driver->selectRow("favouritesTable", 0, 0)) << driver->lastError();
    settle();
    // Exactly one file must exist; its path is kept to match both the saved list's first row and
    // the reopened spread.
    ASSERT_EQ(savedSpreadFiles().size(), 1u);
    const std::string saved = savedSpreadFiles().front().string();
    std::shared_ptr<ui::ViewController> drawn;
    // The two devices show the drawn spread as different screen types, so `screen<T>()` cannot be
    // used here.
    if (pad()) {
        drawn = master<SpreadMasterViewController>();
    } else {
        drawn = shown<SpreadViewController>();
    }
    ASSERT_TRUE(drawn);

    SpreadNavigation::returnToTarotMenu(*drawn, 0);
    settle();
    ASSERT_TRUE(driver->selectRow("tarotMenuTable", 0, 1)) << driver->lastError();
    const auto list = screen<SuperSaveSpreadsViewController>();
    ASSERT_TRUE(list);
    // The list's rows are read only after the grouping button is triggered, and the new spread is
    // then expected at the front.
    list->groupingButton->trigger();
    ASSERT_FALSE(list->spreadRows.empty());
    EXPECT_EQ(list->spreadRows.front()->filename, saved);
    ASSERT_TRUE(driver->selectRow("savedSpreadsTable", 0, 0)) << driver->lastError();
    settle();
    // On iPad a reopened spread is told apart by `newSpread` being false; the iPhone-only flags
    // below are not checked there.
    if (pad()) {
        const auto again = master<SpreadMasterViewController>();
        ASSERT_TRUE(again);
        EXPECT_FALSE(again->newSpread);
        EXPECT_EQ(again->userSpread->savedObject->filename, saved);
        return;
    }
    const auto again = shown<SpreadViewController>();
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->returnToSavedList);
    EXPECT_TRUE(again->navBarDisplaying);
    EXPECT_EQ(again->userSpread->savedObject->filename, saved);
}

// The forecast's trend rows lead to the trend lists.
TEST_P(SavedRoad, TheForecastOpensTheTrendLists) {
    launchOn(GetParam());
    ASSERT_TRUE(driver->tap("forecastButton")) << driver->lastError();
    const auto forecast = screen<ForecastViewController>();
    ASSERT_TRUE(forecast);
    forecast->performSegue(ForecastViewController::currentTrendsSegue);
    settle();
    EXPECT_TRUE(screen<CurrentTrendingCardsViewController>());
    // Popping back to the forecast lets the second segue start from the same screen as the first.
    forecast->navigationController()->popToViewController(*forecast, false);
    settle();
    forecast->performSegue(ForecastViewController::allTimeTrendsSegue);
    settle();
    EXPECT_TRUE(screen<AllTimeTrendsViewController>());
}

INSTANTIATE_TEST_SUITE_P(Devices, SavedRoad, testing::Values(ui::DeviceKind::IPhone4, ui::DeviceKind::IPad),
                         test_support::namedByPrinting());

} // namespace
