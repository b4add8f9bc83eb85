/*
 * Checks through the UI driver how the reader's desk shows a client's spread reading. On a phone,
 * the spread screen hides and restores its bars and help guide. Earlier readings show an
 * attachment's address as text. On iPad, the split view's detail pane moves between the spread, a
 * number's text, a card and its full picture. SetUp orders one spread reading, downloads the
 * assignments and keeps the stored row, which each test opens. The iPad subclass sets its
 * orientation before the base setup and builds the split view the first time the root screen is
 * asked for.
 */
#include "app/HelpPopUpViewController.h"
#include "decks/CardDetailViewController.h"
#include "decks/CardFullScreenViewController.h"
#include "numerology/screens/DateDetailNumerologyViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SplitViewController.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"
#include "readings/ClientAssignment.h"
#include "readings/screens/ClientReadingViewController.h"
#include "readings/screens/ClientSpreadViewController.h"
#include "readings/screens/DeskStoryboard.h"
#include "readings/screens/PreviousReadingViewController.h"
#include "spreads/screens/SpreadPaneRouter.h"
#include "tests/readings/DeskTestFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// A client's one-card forecast spread ("Card for the Day", with its number) at the reader's desk.
class DeskSpreadTest : public DeskTest {
  protected:
    void SetUp() override {
        DeskTest::SetUp();
        // The "4 Day" passed here is what the numerology test later finds split into the number 4
        // and the forecast "Day".
        readingID = orderSpreadReading("Which day suits the interview?", "12", 375, "4 Day");
        downloadAssignments();
        assignment = stored(readingID);
        // A fatal assertion in SetUp keeps the test body from running, so every test may use
        // `assignment` without a null check.
        ASSERT_TRUE(assignment);
    }

    // The page of the help guide in front, none when no guide shows.
    std::optional<HelpPopUpViewController::UserGuide> guideShown() const {
        // Any other screen in front, or none, gives nullopt, so callers can tell "no guide" from a
        // particular page.
        auto guide = std::dynamic_pointer_cast<HelpPopUpViewController>(driver->window().frontController());
        return guide ? std::optional(guide->userGuide) : std::nullopt;
    }

    void closeGuide() {
        // Fails the test when no dismiss button is on screen; idling afterwards lets the guide
        // finish closing before the next check.
        ASSERT_TRUE(driver->tap("dismissButton")) << driver->lastError();
        runUntilIdle();
    }

    // A missing view counts as not shown, so a screen without that view reads the same as one
    // whose view is hidden.
    static bool shows(const std::shared_ptr<ui::View>& view) { return view && !view->isHidden(); }

    static HelpPopUpViewController::UserGuide spreadsGuide() {
        return HelpPopUpViewController::loadUserGuide("Spreads");
    }

    long long readingID = 0;
    std::shared_ptr<ClientAssignment> assignment;
};

// Opens the reading, taps into its spread, then toggles full screen and checks that all the bars
// move together while the light info button does the opposite.
TEST_F(DeskSpreadTest, TheBarsHideForTheSpreadAloneAndTheInfoButtonBringsThemBack) {
    openReading(assignment);
    ASSERT_TRUE(driver->tap("Spread")) << driver->lastError();
    auto spread = std::dynamic_pointer_cast<ClientSpreadViewController>(navigation->topViewController());
    ASSERT_TRUE(spread);
    EXPECT_EQ(guideShown(), spreadsGuide()) << "offered the first time";
    closeGuide();

    // One check of five views: the navigation bar, the toolbar and the question label follow
    // `shown`, and the light info button follows its inverse.
    const auto barsShow = [&](bool shown) {
        SCOPED_TRACE(shown ? "bars shown" : "bars hidden");
        EXPECT_EQ(spread->navBarDisplaying, shown);
        EXPECT_EQ(navigation->isNavigationBarHidden(), !shown);
        EXPECT_EQ(shows(spread->bottomToolBar), shown);
        EXPECT_EQ(shows(spread->questionLabel), shown);
        EXPECT_EQ(shows(spread->lightInfoButton), !shown);
    };
    barsShow(true);
    EXPECT_EQ(spread->questionLabel->text(), "Card for the Day")
        << "a spread without a question shows its title";
    EXPECT_EQ(spread->navigationItem()->rightBarButtonItem(), spread->composeButton);
    ASSERT_TRUE(driver->find("numerology0"));

    ASSERT_TRUE(driver->tap("Full Screen")) << driver->lastError();
    barsShow(false);
    // A card opened and closed finds the spread still alone on screen.
    ASSERT_TRUE(driver->tap("card0"));
    ASSERT_TRUE(std::dynamic_pointer_cast<CardDetailViewController>(navigation->topViewController()));
    closeGuide();
    navigation->popViewController(false);
    runUntilIdle();
    barsShow(false);

    ASSERT_TRUE(driver->tap("lightInfoButton")) << driver->lastError();
    barsShow(true);

    // Shaking brings back the guide that was dismissed after its first showing.
    ASSERT_TRUE(driver->shake());
    EXPECT_EQ(guideShown(), spreadsGuide()) << "a shake shows the guide again";
}

TEST_F(DeskSpreadTest, EarlierReadingsShowAPicturesAddressAsText) {
    // The question is a JSON array of strings whose text names an attachment by its title, and
    // `attachments` maps a key to that title and its address.
    assignment->question = R"(["Here is my palm: Attachment: \"Palm\""])";
    assignment->attachments =
        foundation::Json{{"a", {{"title", "Palm"}, {"url", "http://127.0.0.1:9/media/palm.jpg"}}}};
    // The static cast relies on the storyboard returning this screen type.
    auto earlier =
        std::static_pointer_cast<PreviousReadingViewController>(DeskStoryboard::instantiatePreviousReading());
    earlier->assignment = assignment;
    navigation->pushViewController(earlier, false);
    runUntilIdle();
    // The address must show as plain text, and no picture view may be made for it.
    EXPECT_TRUE(driver->findByText("http://127.0.0.1:9/media/palm.jpg")) << driver->screenText();
    EXPECT_FALSE(driver->find("readingPicture"));
}

// On iPad the reading sits beside its spread, which fills the split view's detail pane.
class iPadDeskSpreadTest : public DeskSpreadTest {
  protected:
    void SetUp() override {
        // The desk's iPad screens are held sideways.
        heldAs = ui::InterfaceOrientation::LandscapeRight;
        DeskSpreadTest::SetUp();
    }
    ui::DeviceKind deviceKind() const override { return ui::DeviceKind::IPad; }
    // Built on first call and then reused; the field is mutable because this override is const.
    // The desk's navigation is the primary pane and an empty screen starts as the detail.
    std::shared_ptr<ui::ViewController> rootScreen() const override {
        if (!split) {
            split =
                std::make_shared<ui::SplitViewController>(navigation, std::make_shared<ui::ViewController>());
        }
        return split;
    }

    // The screen in the detail pane, inside its navigation bar or bare.
    template <typename Screen> std::shared_ptr<Screen> pane() const {
        auto detail = split->detailViewController();
        if (auto stack = std::dynamic_pointer_cast<ui::NavigationController>(detail)) {
            detail = stack->topViewController();
        }
        return std::dynamic_pointer_cast<Screen>(detail);
    }

    // Opening the reading alone must fill the pane with the spread; the guide is closed only if it
    // was offered, since it appears only on some openings.
    void openSpread() {
        openReading(assignment);
        ASSERT_TRUE(pane<ClientSpreadViewController>()) << driver->screenText();
        if (guideShown()) {
            closeGuide();
        }
    }

    mutable std::shared_ptr<ui::SplitViewController> split;
};

// A package reading has no spread to show beside it: the pane says so, rather than asking the reader
// to choose a reading.
TEST_F(iPadDeskSpreadTest, APackageReadingsPaneSaysItHasNoSpread) {
    // The package reading is ordered as a client and is not among the rows fetched in SetUp, so
    // the assignments are downloaded again.
    const long long packageReading =
        foundation::jsonInteger(asClient("packages", "reading", {{"package", "1"}})["reading"]["id"]);
    downloadAssignments();
    const auto package = stored(packageReading);
    ASSERT_TRUE(package);
    navigation->pushViewController(DeskStoryboard::instantiateClientsList(), false);
    runUntilIdle();
    // Before any reading is chosen, the pane shows the hint, which must give way to the no-spread
    // text once the package reading opens.
    ASSERT_TRUE(driver->findByText("Choose a reading in the list to see its spread here."));
    openReading(package);
    EXPECT_FALSE(pane<ClientSpreadViewController>());
    EXPECT_FALSE(driver->findByText("Choose a reading in the list to see its spread here."));
    EXPECT_NE(driver->screenText().find("This reading has no spread:"), std::string::npos)
        << driver->screenText();
}

// The pane leaves the spread for the number's text, and the text's Done action brings the spread
// back.
TEST_F(iPadDeskSpreadTest, ANumberTappedOpensItsTextInThePaneAndDoneBringsTheSpreadBack) {
    openSpread();
    ASSERT_TRUE(driver->tap("numerology0")) << driver->lastError();
    auto number = pane<DateDetailNumerologyViewController>();
    ASSERT_TRUE(number) << "the number opens beside the reading";
    EXPECT_EQ(number->number, 4u);
    EXPECT_EQ(number->forecast, "Day");
    EXPECT_EQ(number->title(), "4 Day");
    number->iPadDoneAction();
    runUntilIdle();
    EXPECT_TRUE(pane<ClientSpreadViewController>());
}

TEST_F(iPadDeskSpreadTest, ACardsFullPictureReturnsToTheCardAndTheCardToTheSpread) {
    openSpread();
    ASSERT_TRUE(driver->tap("card0"));
    auto viewer = pane<CardDetailViewController>();
    ASSERT_TRUE(viewer);
    if (guideShown()) {
        closeGuide();
    }
    // Kept so that both the full picture and the card detail shown again can be checked against
    // the same card.
    const auto card = viewer->viewCard;
    viewer->handleSingleTap();
    runUntilIdle();
    auto picture = pane<CardFullScreenViewController>();
    ASSERT_TRUE(picture) << "the picture opens in the pane";
    EXPECT_EQ(picture->viewCard, card);
    picture->handleSingleTap();
    runUntilIdle();
    ASSERT_TRUE(pane<CardDetailViewController>());
    EXPECT_EQ(pane<CardDetailViewController>()->viewCard, card);
    pane<CardDetailViewController>()->iPadDoneButton();
    runUntilIdle();
    EXPECT_TRUE(pane<ClientSpreadViewController>());

    // Once the reading has gone, a spread elsewhere no longer moves this pane.
    navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
    runUntilIdle();
    foundation::NotificationCenter::defaultCenter().post(SpreadPaneRouter::numerologyRequested,
                                                         std::string("4 Day"));
    runUntilIdle();
    EXPECT_FALSE(pane<DateDetailNumerologyViewController>());
}

} // namespace
