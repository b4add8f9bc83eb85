#include "app/UserDefaults.h"
#include "platform/foundation/Container.h"
#include "platform/testing/AppDriver.h"
#include "platform/testing/SingleScreenDelegate.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "spreads/SpreadTemplates.h"
#include "spreads/TarotSpreads.h"
#include "spreads/screens/SavedSpreadsViewController.h"
#include "spreads/screens/SuperSaveSpreadsViewController.h"
#include "tests/spreads/SpreadStoreFixture.h"

#include <cctype>
#include <gtest/gtest.h>

// The saved-spread lists: grouped and ungrouped rows, the category list, the load limit with its
// warning and top-up, and deleting the record a row shows while the store replaces its list.
namespace {

namespace fs = std::filesystem;
using foundation::Json;

class SavedSpreadListsTest : public SpreadStoreTest {
  protected:
    SavedSpreadListsTest() {
        TarotSpreads::getInstance();
        settle();
    }

    // Lays out `count` spreads a minute apart from 1 June 2017 09:00 (the newest last), with
    // `changes` over each record.
    static std::vector<std::string> writeSpreads(int count, const Json& changes = Json::object()) {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            names.push_back(writeSpread(
                spreadsFolder(), localDate("2017-06-01 09:00:00").addingTimeInterval(60.0 * i), changes));
        }
        return names;
    }

    // The shared store read again from this test's files, without the sample.
    static TarotSpreads& freshStore() {
        UserDefaults::setSampleSpreadDeleted();
        TarotSpreads& store = TarotSpreads::getInstance().reset();
        settle();
        return store;
    }

    template <typename Screen>
    std::unique_ptr<testing::AppDriver> show(const std::shared_ptr<Screen>& screen,
                                             ui::DeviceKind device = ui::DeviceKind::IPhone4) {
        screen->tarotSpreads = &TarotSpreads::getInstance();
        auto navigation = std::make_shared<ui::NavigationController>(screen);
        testing::DriverOptions options;
        options.device = device;
        options.now = localDate("2017-06-14 10:00:00");
        options.container = foundation::Container::shared().root();
        auto driver = std::make_unique<testing::AppDriver>(
            std::make_shared<testing::SingleScreenDelegate>(navigation), options);
        driver->launch();
        return driver;
    }

    static std::vector<std::string> rowTexts(ui::TableView& table) {
        std::vector<std::string> texts;
        for (std::size_t row = 0; row < table.numberOfRowsInSection(0); ++row) {
            const auto cell = table.cellForRowAtIndexPath({0, row});
            texts.push_back(cell->textLabel()->text() + " | " + cell->detailTextLabel()->text());
        }
        return texts;
    }
};

TEST_F(SavedSpreadListsTest, GroupedRowsCountEachCategoryAndUngroupedRowsListEverySpreadNewestFirst) {
    writeSpread(spreadsFolder(), localDate("2017-05-31 09:00:00"), {{"category", 1}, {"question", ""}});
    writeSpreads(3, {{"category", 3}});
    freshStore();
    auto screen = std::make_shared<SuperSaveSpreadsViewController>();
    auto driver = show(screen);
    const auto& names = SpreadTemplates::getInstance();

    EXPECT_EQ(screen->groupingButton->title(), "Grouped");
    EXPECT_EQ(rowTexts(*screen->tableView),
              (std::vector<std::string>{names.getCategoryName(1).value_or("?") + " | 1 Spread",
                                        names.getCategoryName(3).value_or("?") + " | 3 Spreads"}));
    EXPECT_FALSE(driver->deleteRow("savedSpreadsTable", 0, 0));

    screen->groupingButtonSelected();
    EXPECT_EQ(screen->groupingButton->title(), "Ungrouped");
    EXPECT_FALSE(UserDefaults::getSavedSpreadsGroupingPref());
    const auto rows = rowTexts(*screen->tableView);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], "Q? | Jun 1, 2017");
    // A spread without a question is named by its template.
    EXPECT_EQ(rows[3], names.getTemplateName(312).value_or("?") + " | May 31, 2017");
    driver->runUntilIdle();
    EXPECT_TRUE(screen->tableView->cellForRowAtIndexPath({0, 0})->imageView()->image());
}

// The launch reads the saved spreads on a queue: a list opened meanwhile holds no store until it is
// there, and a person may switch the grouping before then.
TEST_F(SavedSpreadListsTest, TheGroupingCanBeSwitchedBeforeTheStoreIsThere) {
    writeSpreads(2);
    freshStore();
    auto screen = std::make_shared<SuperSaveSpreadsViewController>();
    auto driver = show(screen, ui::DeviceKind::IPad);
    screen->tarotSpreads = nullptr;

    screen->groupingButtonSelected();
    EXPECT_EQ(screen->groupingButton->title(), "Ungrouped");
    EXPECT_FALSE(UserDefaults::getSavedSpreadsGroupingPref());
}

// A forecast's question is its long date: on an iPhone its row shows all of it, also when the list
// was first shown grouped and its rows are cells the category rows left.
TEST_F(SavedSpreadListsTest, ALongDateShowsWholeInTheUngroupedListOnIPhones) {
    const std::string date = "Wednesday, September 30, 2026";
    writeSpread(spreadsFolder(), localDate("2017-05-31 09:00:00"), {{"category", 1}, {"question", date}});
    const auto squeezed = [](std::string text) {
        std::erase_if(text, [](unsigned char c) { return std::isspace(c); });
        return text;
    };
    for (const auto device : {ui::DeviceKind::IPhone4, ui::DeviceKind::IPhone5}) {
        SCOPED_TRACE(device == ui::DeviceKind::IPhone4 ? "iPhone 4" : "iPhone 5");
        UserDefaults::saveSavedSpreadsGroupingPref(true);
        freshStore();
        auto screen = std::make_shared<SuperSaveSpreadsViewController>();
        auto driver = show(screen, device);
        driver->screen();
        screen->groupingButtonSelected();
        driver->screen();
        const auto title = screen->tableView->cellForRowAtIndexPath({0, 0})->textLabel();
        ASSERT_EQ(title->text(), date);
        std::string drawn;
        for (const auto& line : title->textLines()) {
            drawn += line;
        }
        EXPECT_EQ(squeezed(drawn), squeezed(date)) << "drawn at " << title->effectiveFont().size();
    }
}

// A question of blanks says nothing, so the row is named by the spread's template; once its last
// spread is deleted the list says why it is empty.
TEST_F(SavedSpreadListsTest, ABlankQuestionIsNamedByItsTemplateAndAnEmptiedListSaysSo) {
    writeSpread(spreadsFolder(), localDate("2017-05-31 09:00:00"), {{"category", 1}, {"question", "  \t "}});
    freshStore();
    auto screen = std::make_shared<SuperSaveSpreadsViewController>();
    auto driver = show(screen);
    screen->groupingButtonSelected();
    EXPECT_EQ(rowTexts(*screen->tableView),
              (std::vector<std::string>{SpreadTemplates::getInstance().getTemplateName(312).value_or("?") +
                                        " | May 31, 2017"}));
    EXPECT_FALSE(driver->findByName("emptyHint"));

    ASSERT_TRUE(driver->deleteRow("savedSpreadsTable", 0, 0));
    auto hint = std::dynamic_pointer_cast<ui::Label>(driver->findByName("emptyHint"));
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->text(), "You have no saved spreads here.\nEvery spread you draw is saved.");
}

// The rows of a list whose pictures were never made show at once; each picture follows once made
// off the main thread, and lands only on a row that still shows its spread: the cells of a list
// grouped again before then show their groups without it.
TEST_F(SavedSpreadListsTest, RowsShowAtOnceAndTheirPicturesFollowOnlyWhereTheirSpreadsStillShow) {
    for (const bool groupedAgain : {false, true}) {
        SCOPED_TRACE(groupedAgain ? "grouped again before the pictures are made" : "left ungrouped");
        UserDefaults::saveSavedSpreadsGroupingPref(true);
        // Cards of their own each time, whose pictures nothing made before.
        fs::remove_all(spreadsFolder());
        writeSpreads(3, {{"category", 3}, {"cards", groupedAgain ? "11,12,13" : "7,8,9"}});
        freshStore();
        auto screen = std::make_shared<SuperSaveSpreadsViewController>();
        auto driver = show(screen);
        screen->groupingButtonSelected();
        ASSERT_EQ(rowTexts(*screen->tableView).size(), 3u);
        EXPECT_FALSE(screen->tableView->cellForRowAtIndexPath({0, 0})->imageView()->image());
        if (groupedAgain) {
            screen->groupingButtonSelected();
        }
        driver->runUntilIdle();
        for (std::size_t row = 0; row < screen->tableView->numberOfRowsInSection(0); ++row) {
            const auto shown = screen->tableView->cellForRowAtIndexPath({0, row});
            EXPECT_EQ(shown->imageView()->image() != nullptr, !groupedAgain) << "row " << row;
        }
    }
}

// The card beside a row reaches the page in the pixels of the box it is drawn in, not the file's.
TEST_F(SavedSpreadListsTest, ARowsPictureIsSentAtTheSizeItIsDrawn) {
    writeSpreads(2);
    freshStore();
    UserDefaults::saveSavedSpreadsGroupingPref(false);
    auto screen = std::make_shared<SuperSaveSpreadsViewController>();
    auto driver = show(screen);
    driver->screen();
    const auto cell = screen->tableView->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(cell);
    const auto image = cell->imageView()->image();
    ASSERT_TRUE(image);
    const auto pixels = ui::Image::readHeader(image->data().value_or(""));
    ASSERT_TRUE(pixels);
    const ui::Rect drawn = cell->imageView()->frame();
    EXPECT_GT(drawn.height(), 0);
    EXPECT_LE(drawn.height(), screen->tableView->rowHeight());
    EXPECT_EQ(image->size(), drawn.size);
    EXPECT_NEAR(pixels->height, drawn.height() * ui::Screen::main().scale(), 1);
    EXPECT_NEAR(pixels->width, drawn.width() * ui::Screen::main().scale(), 1);
}

TEST_F(SavedSpreadListsTest, ACategoryRowOpensThatCategorysListAndNoCategoryListsEverySpread) {
    writeSpread(spreadsFolder(), localDate("2017-05-01 09:00:00"), {{"category", 1}, {"question", "Other"}});
    writeSpreads(2, {{"category", 3}});
    freshStore();
    auto groups = std::make_shared<SuperSaveSpreadsViewController>();
    groups->addSegue("toSaveSpreadsListView", ui::SegueKind::Push,
                     [] { return std::make_shared<SavedSpreadsViewController>(); });
    auto driver = show(groups);
    ASSERT_TRUE(driver->selectRow("savedSpreadsTable", 0, 1));
    auto list = std::dynamic_pointer_cast<SavedSpreadsViewController>(
        groups->navigationController()->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->categoryKey, 3u);
    EXPECT_EQ(list->spreadList.size(), 2u);

    list->categoryKey.reset();
    list->setUpTableViewData();
    EXPECT_EQ(rowTexts(*list->tableView).back(), "Other | May 1, 2017");
}

TEST_F(SavedSpreadListsTest, LoadLimitWarnsOnceAndLeavingTopsTheStoreUpFromItsExcess) {
    writeSpreads(103);
    TarotSpreads& store = freshStore();
    ASSERT_EQ(store.spreads().size(), 100u);
    ASSERT_EQ(store.excess().size(), 3u);

    auto screen = std::make_shared<SavedSpreadsViewController>();
    auto driver = show(screen);
    ASSERT_EQ(popUps.size(), 1u);
    EXPECT_EQ(popUps[0].first, "Warning");
    EXPECT_EQ(screen->spreadList.size(), 100u);

    ASSERT_TRUE(driver->deleteRow("savedSpreadsTable", 0, 0));
    ASSERT_TRUE(driver->deleteRow("savedSpreadsTable", 0, 0));
    EXPECT_EQ(screen->spreadList.size(), 98u);
    EXPECT_EQ(screen->tableView->numberOfRowsInSection(0), 98u);
    EXPECT_EQ(filesIn(spreadsFolder()).size(), 101u);

    // Leaving the list brings the store back to the limit; coming back warns no more.
    auto other = std::make_shared<ui::ViewController>();
    screen->navigationController()->pushViewController(other, false);
    driver->runUntilIdle();
    settle();
    EXPECT_EQ(store.spreads().size(), 100u);
    EXPECT_EQ(store.excess().size(), 1u);
    screen->navigationController()->popViewController(false);
    driver->advance(TarotSpreads::announcementDelay + 0.1);
    EXPECT_EQ(popUps.size(), 1u);
    EXPECT_EQ(screen->spreadList.size(), 100u);
}

TEST_F(SavedSpreadListsTest, DeletingWhileTheStoreReplacesItsListRemovesTheFileTheRowShows) {
    const auto names = writeSpreads(3);
    freshStore();
    auto screen = std::make_shared<SuperSaveSpreadsViewController>();
    auto driver = show(screen);
    screen->groupingButtonSelected();
    ASSERT_EQ(screen->spreadRows.size(), 3u);

    // The store reads its files again (as an iCloud retrieval does): new records, same files.
    TarotSpreads::getInstance().reset();
    settle();
    ASSERT_NE(TarotSpreads::getInstance().spreads()[1], screen->spreadRows[1]);

    ASSERT_TRUE(driver->deleteRow("savedSpreadsTable", 0, 1));
    EXPECT_EQ(filesIn(spreadsFolder()), (std::vector<std::string>{names[0], names[2]}));
    EXPECT_EQ(screen->spreadRows.size(), 2u);
    EXPECT_EQ(screen->tableView->numberOfRowsInSection(0), 2u);
    EXPECT_EQ(TarotSpreads::getInstance().spreads().size(), 2u);
}

TEST_F(SavedSpreadListsTest, DeletingWhileAnICloudRetrievalAddsASpreadRemovesTheDocumentTheRowShows) {
    useICloud(true);
    std::vector<std::string> names;
    for (const char* when : {"2017-02-01 10:00:00", "2017-03-01 10:00:00", "2017-04-01 10:00:00"}) {
        names.push_back(writeSpread(cloudFolder(), localDate(when)));
    }
    listCloudDocuments();
    freshStore();
    auto screen = std::make_shared<SavedSpreadsViewController>();
    auto driver = show(screen);
    useICloud(true);
    ASSERT_EQ(screen->spreadList.size(), 3u);

    // A newer document arrives: the store's list grows at its top before the list hears of it.
    const std::string added = writeSpread(cloudFolder(), localDate("2017-05-01 10:00:00"));
    listCloudDocuments();
    ASSERT_EQ(TarotSpreads::getInstance().spreads().size(), 4u);
    ASSERT_EQ(screen->spreadList.size(), 3u);

    ASSERT_TRUE(driver->deleteRow("savedSpreadsTable", 0, 1));
    settle();
    EXPECT_EQ(filesIn(cloudFolder()), (std::vector<std::string>{names[0], names[2], added}));
    EXPECT_EQ(screen->tableView->numberOfRowsInSection(0), 2u);
    driver->advance(TarotSpreads::announcementDelay + 0.1);
    EXPECT_EQ(screen->tableView->numberOfRowsInSection(0), 3u);
}

} // namespace
