/*
 * Tests the favourites screen through an AppDriver. The fixture wraps a
 * FavouriteSpreadsViewController in a navigation controller, gives each start segue a stub screen,
 * and launches on an iPhone 4 at a fixed clock. Each test stores a favourites list, or relies on
 * the default, which the tests expect to be "371". It then drives the table through editing, the
 * picker, row moves and deletes, and checks both the rows shown and the list saved in user
 * defaults once editing ends. A parameterised suite checks which segue a row selection follows and
 * whether a spread file is written at once.
 */
#include "app/PreferenceKeys.h"
#include "app/UserDefaults.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Preferences.h"
#include "platform/testing/AppDriver.h"
#include "platform/testing/SingleScreenDelegate.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "spreads/SpreadTemplates.h"
#include "spreads/TarotSpreads.h"
#include "spreads/screens/FavouriteSpreadsViewController.h"
#include "tests/CaseName.h"
#include "tests/spreads/SpreadStoreFixture.h"

#include <gtest/gtest.h>

// The favourite spreads: the stored list shown, edited (added, moved, deleted) and started along
// the drawing road by the template's question kind and the card-selection settings.
namespace {

// Every segue the screen may take when a favourite is chosen; each gets a stub screen titled with
// its own name, so a test reads which one fired from the title of the navigation stack's top.
const char* const startSegues[] = {"FavSpreadsToQuestion",     "FavSpreadsToNumerology",
                                   "FavSpreadsToSpreadView",   "FavSpreadsToSpreadMaster",
                                   "FavSpreadsToShuffledDeck", "toIntuitiveDeckSelectFavs",
                                   "FavSpreadsToDeckMaster"};

class FavouriteSpreadsTest : public SpreadStoreTest {
  protected:
    FavouriteSpreadsTest() {
        navigation = std::make_shared<ui::NavigationController>(screen);
        for (const char* segue : startSegues) {
            // The lambda keeps the raw pointer, which stays valid because it points at a string
            // literal with static storage.
            screen->addSegue(segue, ui::SegueKind::Push, [segue] {
                auto step = std::make_shared<ui::ViewController>();
                step->setTitle(segue);
                return step;
            });
        }
        testing::DriverOptions options;
        options.device = ui::DeviceKind::IPhone4;
        options.now = localDate("2017-06-14 10:00:00");
        options.container = foundation::Container::shared().root();
        driver.reset();
        driver = std::make_unique<testing::AppDriver>(
            std::make_shared<testing::SingleScreenDelegate>(navigation), options);
    }

    // Launches with these favourites stored (none: the default).
    void launch(std::optional<std::vector<std::string>> favourites = std::nullopt) {
        // With no list given, nothing is saved and the screen shows whatever UserDefaults returns
        // by default.
        if (favourites) {
            UserDefaults::saveListOfFavouriteSpreads(*favourites);
        }
        driver->launch();
    }

    static std::string name(unsigned spreadID) {
        // Falls back to "?" when the templates know no name for the id, so a comparison fails
        // visibly instead of throwing on an empty optional.
        return SpreadTemplates::getInstance().getTemplateName(spreadID).value_or("?");
    }
    std::vector<std::string> rows() const {
        std::vector<std::string> texts;
        // Reads only section 0; while editing this includes the trailing "Add Spread" row.
        for (std::size_t row = 0; row < screen->tableView->numberOfRowsInSection(0); ++row) {
            texts.push_back(screen->tableView->cellForRowAtIndexPath({0, row})->textLabel()->text());
        }
        return texts;
    }
    void edit(bool on) {
        // The edit button flips editing, so it is triggered only when the state differs; running
        // until idle lets the toggle and any save finish before the next check.
        if (screen->isEditing() != on) {
            screen->editButton->trigger();
            driver->runUntilIdle();
        }
    }

    std::shared_ptr<FavouriteSpreadsViewController> screen =
        std::make_shared<FavouriteSpreadsViewController>();
    std::shared_ptr<ui::NavigationController> navigation;
    std::unique_ptr<testing::AppDriver> driver;
};

TEST_F(FavouriteSpreadsTest, AFavouriteIsAddedFromThePickerAndStoredWhenEditingEnds) {
    launch();
    EXPECT_EQ(rows(), std::vector<std::string>{name(371)});
    edit(true);
    EXPECT_EQ(rows(), (std::vector<std::string>{name(371), "Add Spread"}));
    // The add row's insert control and a tap on the row itself both open the picker.
    ASSERT_TRUE(driver->tap("Add Spread")) << driver->lastError();
    ASSERT_TRUE(screen->spreadPicker) << "a tap on the add row";
    screen->cancelButton->trigger();
    driver->runUntilIdle();
    ASSERT_FALSE(screen->spreadPicker);
    // With one favourite the add row is row 1, so inserting at (0, 1) goes through that row's
    // insert control.
    ASSERT_TRUE(driver->insertRow("favouritesTable", 0, 1)) << driver->lastError();
    ASSERT_TRUE(screen->spreadPicker) << "the insert control";
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), screen->saveButton);
    // Read before picking row 2 so the test knows which id the save must add; the picker therefore
    // needs at least three candidates.
    const unsigned candidate = screen->otherSpreads[2];
    ASSERT_TRUE(driver->selectRow("spreadPicker", 0, 2));
    screen->saveButton->trigger();
    driver->runUntilIdle();
    EXPECT_FALSE(screen->spreadPicker);
    EXPECT_EQ(rows(), (std::vector<std::string>{name(371), name(candidate), "Add Spread"}));
    EXPECT_EQ(std::count(screen->otherSpreads.begin(), screen->otherSpreads.end(), candidate), 0);

    edit(false);
    // The new id reaches the stored list only here, when editing ends, after the existing "371".
    EXPECT_EQ(UserDefaults::getListOfFavouriteSpreads(),
              (std::vector<std::string>{"371", std::to_string(candidate)}));
}

TEST_F(FavouriteSpreadsTest, FavouritesMoveAmongThemselvesButNotOntoTheAddRow) {
    launch(std::vector<std::string>{"301", "302", "303"});
    edit(true);
    // Row 2 moves to the top: 301, 302, 303 becomes 303, 301, 302.
    ASSERT_TRUE(driver->moveRow("favouritesTable", 0, 2, 0)) << driver->lastError();
    // Moving onto index 3, the add row's place, leaves the order as it was, as the final check
    // shows.
    driver->moveRow("favouritesTable", 0, 0, 3);
    EXPECT_FALSE(driver->moveRow("favouritesTable", 0, 3, 1)) << "the add row has no handle";
    edit(false);
    EXPECT_EQ(UserDefaults::getListOfFavouriteSpreads(), (std::vector<std::string>{"303", "301", "302"}));
}

TEST_F(FavouriteSpreadsTest, DeletingTheLastFavouriteLeavesOnlyTheAddRowUntilTheDefaultReturns) {
    launch();
    edit(true);
    ASSERT_TRUE(driver->deleteRow("favouritesTable", 0, 0));
    EXPECT_EQ(rows(), std::vector<std::string>{"Add Spread"});
    EXPECT_FALSE(foundation::Preferences::standard().objectForKey(kMorvaneFavouriteSpreads))
        << "an empty list is removed";
    EXPECT_EQ(UserDefaults::getListOfFavouriteSpreads(), std::vector<std::string>{"371"})
        << "the default again";
    EXPECT_FALSE(driver->find("emptyHint")) << "the adding row says it";
    edit(false);
    // After editing ends the table stays empty; the default is not shown again until the next
    // launch.
    EXPECT_TRUE(rows().empty());
    const auto hint = driver->find<ui::Label>("emptyHint");
    ASSERT_TRUE(hint) << "an empty list says how to fill it";
    EXPECT_EQ(hint->text(), "You have no favourite spreads yet.\nTap Edit, then Add Spread, to keep the "
                            "spreads you draw most at hand.");
    edit(true);

    // Saving with no candidate does nothing.
    screen->otherSpreads.clear();
    // With otherSpreads cleared, the picker opens with no candidate, and saving must add no row.
    screen->displayPickerView();
    screen->savePicker();
    EXPECT_EQ(rows(), std::vector<std::string>{"Add Spread"});
}

TEST_F(FavouriteSpreadsTest, IdsNoTemplateKnowsAreNeitherShownNorLost) {
    // "99999" has no template and "abc" is not a number; only 307 is listed. After an edit round
    // the unknown ids are kept, stored after the shown ones.
    launch(std::vector<std::string>{"99999", "307", "abc"});
    EXPECT_EQ(rows(), std::vector<std::string>{name(307)});
    edit(true);
    edit(false);
    EXPECT_EQ(UserDefaults::getListOfFavouriteSpreads(), (std::vector<std::string>{"307", "99999", "abc"}));
}

struct StartCase {
    unsigned spreadID;
    bool skipCardSelection;
    bool intuitiveDeck;
    const char* segue;
    // Whether choosing the favourite writes a spread file straight away, without passing through a
    // further screen first.
    bool savedAtOnce;
};

class FavouriteStartTest : public FavouriteSpreadsTest, public testing::WithParamInterface<StartCase> {};

TEST_P(FavouriteStartTest, StartsTheDrawingRoadByQuestionKindAndSettings) {
    const StartCase& start = GetParam();
    UserDefaults::setSampleSpreadDeleted();
    UserDefaults::saveSkipTarotCardSelection(start.skipCardSelection);
    UserDefaults::saveIntuitiveDeckSelection(start.intuitiveDeck);
    launch(std::vector<std::string>{std::to_string(start.spreadID)});
    // Counted before the selection, so a spread saved at once shows up as exactly one more file.
    const std::size_t savedBefore = filesIn(spreadsFolder()).size();
    ASSERT_TRUE(driver->selectRow("favouritesTable", 0, 0));
    EXPECT_EQ(navigation->topViewController()->title(), start.segue);
    EXPECT_EQ(filesIn(spreadsFolder()).size(), savedBefore + (start.savedAtOnce ? 1 : 0));
}

// Names each case by its segue; namedByPrinting turns these into test names, which stay distinct
// although 307 appears three times.
void PrintTo(const StartCase& c, std::ostream* out) {
    *out << std::string(c.segue);
}

// 301 and 371 go to their question kinds' screens whatever the settings. 307 with card selection
// skipped goes straight to the spread and saves it; without skipping, the intuitive-deck setting
// picks between the shuffled deck and the deck choice.
INSTANTIATE_TEST_SUITE_P(Kinds, FavouriteStartTest,
                         testing::Values(StartCase{301, true, false, "FavSpreadsToQuestion", false},
                                         StartCase{371, true, false, "FavSpreadsToNumerology", false},
                                         StartCase{307, true, false, "FavSpreadsToSpreadView", true},
                                         StartCase{307, false, false, "FavSpreadsToShuffledDeck", false},
                                         StartCase{307, false, true, "toIntuitiveDeckSelectFavs", false}),
                         test_support::namedByPrinting());

} // namespace
