/*
 * Drives the marketplace screens through the fixture's app driver against its service, and checks
 * package orders, spread-reading orders, reader profiles, introductions and their videos, reader
 * decks and the shop's deck videos. MarketplaceScreensTest resets the reader and package
 * directories before and after each test, points the video player at the service, and turns the
 * log line MarketplaceScreens::missedHandOff into a test failure. Its helpers show a screen in a
 * navigation controller, run the app until idle, close a guide left in front, and fill in the
 * order's question pop-up. Tests then tap, select rows and answer alerts through driver, and
 * compare the requests the service recorded, account credits and the state of the screens.
 * Parameterised suites repeat some flows on iPhone and iPad, or for both lists of readers.
 */
#include "app/HelpPopUpViewController.h"
#include "app/UserDefaults.h"
#include "decks/TarotDecks.h"
#include "numerology/screens/NumerologyStoryboard.h"
#include "numerology/screens/SpreadNumerologyViewController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/SandboxStore.h"
#include "platform/testing/SingleScreenDelegate.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/SplitViewController.h"
#include "platform/ui/VideoPlayerView.h"
#include "readings/TarotReading.h"
#include "readings/TarotReadings.h"
#include "readings/screens/ReadingPhotoViewController.h"
#include "readings/screens/ReadingPopUpViewController.h"
#include "readings/screens/ReadingsStoryboard.h"
#include "service/ServiceRequest.h"
#include "service/UserAccount.h"
#include "service/marketplace/ReadingPackages.h"
#include "service/marketplace/TarotReader.h"
#include "service/marketplace/TarotReaders.h"
#include "service/screens/AccountStoryboard.h"
#include "service/screens/MarketplaceScreens.h"
#include "service/screens/MarketplaceStoryboard.h"
#include "service/screens/PackageViewController.h"
#include "service/screens/PackagesViewController.h"
#include "service/screens/ReaderIntroTestimonialsViewController.h"
#include "service/screens/SortPackagesViewController.h"
#include "service/screens/SpreadReaderProfileViewController.h"
#include "service/screens/SpreadWithReadingsViewController.h"
#include "service/screens/TarotReaderDecksViewController.h"
#include "service/screens/TarotReaderIntroViewController.h"
#include "service/screens/TarotReaderProfileViewController.h"
#include "service/screens/TarotReaderSpreadsViewController.h"
#include "service/screens/TarotReadersMainViewController.h"
#include "service/screens/TarotSpreadReadersViewController.h"
#include "service/screens/TestimonialsPage.h"
#include "service/screens/UserAccountDefaultScreenViewController.h"
#include "service/screens/YouTubeVideoViewController.h"
#include "shop/MorvaneStoreManager.h"
#include "shop/ReadingOrder.h"
#include "shop/StoreInventory.h"
#include "shop/StoreItemDeck.h"
#include "shop/screens/DeckInfoMasterViewController.h"
#include "shop/screens/ShopStoryboard.h"
#include "shop/screens/TarotStoreMasterViewController.h"
#include "spreads/TarotSpreads.h"
#include "spreads/UserSpread.h"
#include "spreads/screens/ShuffledDeckMasterViewController.h"
#include "spreads/screens/ShuffledDeckViewController.h"
#include "spreads/screens/SpreadQuestionViewController.h"
#include "spreads/screens/SpreadTemplatePreViewController.h"
#include "spreads/screens/TarotStoryboard.h"
#include "spreads/screens/UserSpreadReceiver.h"
#include "tests/CaseName.h"
#include "tests/DeviceKindPrinter.h"
#include "tests/TestPaths.h"
#include "tests/service/ServiceTestFixture.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Builds a bare ViewController whose only state is the given title. Storyboards take this function
// as their screen factory, so a segue to a screen a test does not examine lands on one of these,
// and a failure message can name where it went by its title.
std::shared_ptr<ui::ViewController> standIn(const std::string& title) {
    auto screen = std::make_shared<ui::ViewController>();
    screen->setTitle(title);
    return screen;
}

// Where a drawing of a reader's spread starts, in these tests.
class DrawingStart final : public ui::ViewController, public UserSpreadReceiver {
  public:
    // Keeps the spread a segue hands over, so a test can read back which spread, reader and deck a
    // drawing would start with.
    void setUserSpread(std::shared_ptr<UserSpread> spread) override { userSpread = std::move(spread); }
    // Null until some segue delivers a spread. AReadersSpreadsAreDrawnForThatReader asserts that
    // it was set after a row is selected.
    std::shared_ptr<UserSpread> userSpread;
};

// Fixture shared by every TEST_F and TEST_P here except the testimonials test at the end. It adds
// the list and question helpers to ServiceTest, which supplies driver, service, show,
// runUntilIdle, alertTitle, requests and field.
class MarketplaceScreensTest : public ServiceTest {
  protected:
    void SetUp() override {
        // The base set-up runs first, so the service and its URL exist before the video host is
        // built from them.
        ServiceTest::SetUp();
        // The same two resets run again in TearDown, so each test both starts and ends with the
        // reader and package directories reset.
        TarotReaders::resetForTesting();
        ReadingPackages::resetForTesting();
        // The player's sources are expected as this host plus the video reference plus ".webm".
        // For example, "isolde-intro" plays from service.url() + "video/isolde-intro.webm".
        ui::VideoPlayerView::setVideoHost(service.url() + "video/");
        // A screen that a segue hands no reader to would show empty: every walk here fails on it.
        foundation::Log::setSink([](const std::string& line) {
            // Only an exact, whole-line match counts. Every other log line passes without effect.
            if (line == MarketplaceScreens::missedHandOff) {
                // The failure is non-fatal, so the test goes on and each missed hand-off that
                // follows is reported too.
                ADD_FAILURE() << line;
            }
        });
    }
    void TearDown() override {
        // The sink is removed before the base tear-down, so log lines written while the service
        // and driver are torn down are no longer checked.
        foundation::Log::setSink(nullptr);
        // The empty host restores the player's setting, so later suites do not inherit this
        // service's address.
        ui::VideoPlayerView::setVideoHost("");
        TarotReaders::resetForTesting();
        ReadingPackages::resetForTesting();
        ServiceTest::TearDown();
    }

    // Shows the packages list on the given device and returns its navigation controller once
    // loading has settled and a first-time guide is closed. `prepare` runs before the launch,
    // which is where tests set credentials, credits or the device token.
    std::shared_ptr<ui::NavigationController> showPackages(const std::function<void()>& prepare = {},
                                                           ui::DeviceKind device = ui::DeviceKind::IPhone5) {
        auto navigation = std::make_shared<ui::NavigationController>(
            MarketplaceStoryboard::instantiatePackagesList(&standIn));
        if (device == ui::DeviceKind::IPad) {
            // The iPad's screens are landscape only, so the orientation the fixture holds is set
            // before show launches the app.
            heldAs = ui::InterfaceOrientation::LandscapeLeft;
        }
        show(navigation, device, prepare);
        // The list loads its catalogue and may present its guide only while the app runs, so this
        // must come before dismissHelp.
        runUntilIdle();
        dismissHelp();
        return navigation;
    }
    // Closes the screen presented in front, typically the guide a page shows the first time. It
    // does nothing while an alert is up (a non-empty alertTitle), leaving that alert for the test
    // to answer.
    void dismissHelp() {
        if (alertTitle().empty()) {
            // A front controller with no presenter is the window's own root, and it is never
            // dismissed.
            if (auto front = driver->window().frontController(); front && front->presentingViewController()) {
                // The dismissal is not animated, so the following runUntilIdle completes it.
                front->dismissViewController(false);
                runUntilIdle();
            }
        }
    }
    // Shorthand the tests use to cast the pushed screen they expect.
    std::shared_ptr<ui::ViewController> top(const ui::NavigationController& navigation) const {
        return navigation.topViewController();
    }
    // A spread drawn from the selected deck, of a type that every demo reader reads (305).
    static std::shared_ptr<UserSpread> drawnSpread(const char* cards = nullptr) {
        // Each call makes a new UserSpread, so screens shown with different calls never share one
        // spread object.
        auto spread = std::make_shared<UserSpread>();
        spread->type = 305;
        // The deck is whichever one is selected when this runs. The cards below are read against
        // it.
        spread->deck = TarotDecks::getInstance().getSelectedDeck();
        // With nullptr the spread has no cards. Otherwise a comma-separated list such as "12,47,3"
        // is turned into the deck's cards.
        if (cards) {
            spread->cards = UserSpread::extractTarotCardsFromString(cards, spread->deck);
        }
        return spread;
    }
    // Returned from showSpreadReaders so a test can take both the list and its navigation with a
    // structured binding, or just the member it needs.
    struct SpreadReaders {
        std::shared_ptr<TarotSpreadReadersViewController> list;
        std::shared_ptr<ui::NavigationController> navigation;
    };
    // The readers of a drawn spread (with `cards`) on iPhone, their guide closed; `prepare` runs
    // before the launch, with the spread in place.
    SpreadReaders showSpreadReaders(const char* cards,
                                    const std::function<void(TarotSpreadReadersViewController&)>& prepare) {
        // The storyboard hands back a plain ViewController. The cast gives access to userSpread
        // and exclusionList, and yields null if the storyboard built another type.
        auto readers = std::dynamic_pointer_cast<TarotSpreadReadersViewController>(
            MarketplaceStoryboard::instantiateSpreadReaders(&standIn));
        auto navigation = std::make_shared<ui::NavigationController>(readers);
        // The lambda captures by reference and runs inside show, before the launch. That way
        // `prepare` can log in, save the spread or fill the exclusion list before the list first
        // loads its readers.
        show(navigation, ui::DeviceKind::IPhone5, [&] {
            readers->userSpread = drawnSpread(cards);
            prepare(*readers);
        });
        runUntilIdle();
        dismissHelp();
        return {readers, navigation};
    }
    // From the readers list, Isolde Marrow's profile orders the spread, and the answer to the
    // order's enquiry is lost, so the order waits 2 s before it asks again; meanwhile the client
    // goes back to the list. `profile` is her profile.
    void orderFromIsoldeWithTheEnquiryLost(ui::NavigationController& navigation,
                                           std::shared_ptr<ui::ViewController>& profile) {
        // ASSERT_* in this void helper only returns from the helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_TRUE(driver->tap("Isolde Marrow"));
        runUntilIdle();
        // Taken right after the tap, so callers can check that a later profile for the same reader
        // is a new object.
        profile = navigation.topViewController();
        // Row 0 of section 0 is the order row. Selecting it brings up the "Your Question" alert
        // that the next line answers.
        ASSERT_TRUE(driver->selectRow("spreadReaderTable", 0, 0));
        ASSERT_TRUE(driver->answerAlert("OK"));
        // The fault is added after the alert but before the pop-up is closed, so the connection
        // dropped is the enquiry that Done sends. A fault added earlier would not reach this
        // enquiry.
        service.addFault("reading", "enquire", {StandInFault::Kind::DropConnection});
        answerQuestionPopUp("Will the move go well?");
        // The pop happens while the order waits to retry. Callers then advance the clock 2 s to
        // let the retry go.
        navigation.popViewController(false);
        runUntilIdle();
    }
    // The client writes the order's question in the pop-up and closes it with Done (or Cancel).
    void answerQuestionPopUp(const std::string& question, const char* button = "Done") {
        // The pop-up is presented in front inside its own navigation controller, not pushed onto
        // the list's.
        auto navigation =
            std::dynamic_pointer_cast<ui::NavigationController>(driver->window().frontController());
        ASSERT_TRUE(navigation) << "the question pop-up is shown";
        auto popUp = std::dynamic_pointer_cast<ReadingPopUpViewController>(navigation->topViewController());
        ASSERT_TRUE(popUp && popUp->getReading());
        // Purchasing shows that the pop-up belongs to the order in progress and not to an earlier
        // reading.
        EXPECT_EQ(popUp->getReading()->status, ReadingStatus::Purchasing);
        ASSERT_TRUE(driver->type("questionText", question));
        driver->screen(); // lays the bar out, as the page's drawing does
        ASSERT_TRUE(driver->tap(button));
        // One second on the driver's clock lets the pop-up's dismissal and the step after Done run
        // before the caller checks alerts or requests.
        driver->advance(1.0);
    }
};

// Starts signed out, so ordering goes through login, the availability enquiry, the question and
// the medium before the package reading is sent.
TEST_F(MarketplaceScreensTest, APackageIsOrderedAfterLoginQuestionAndMedium) {
    // The balance the login finds: no news to tell.
    auto navigation = showPackages([] {
        // With the stored balance at 5000, the login finds no change to report, so no balance
        // alert stands between the login and the question alert.
        UserAccount::setMorvaneUserCredits(5000);
        // This device token is the one the login is expected to link to the demo client's account
        // further down.
        UserDefaults::saveDeviceToken("\x0a\x0b");
    });
    ASSERT_TRUE(driver->findByText("Heart Questions")) << driver->screenText();
    EXPECT_FALSE(driver->findByText("New Moon Letter")) << "never ordered: not among the best sellers";
    // Row 0 is "Heart Questions", as the title check below confirms.
    ASSERT_TRUE(driver->selectRow("packagesTable", 0, 0));
    auto screen = std::dynamic_pointer_cast<PackageViewController>(top(*navigation));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->titleLabel->text(), "Heart Questions");

    // Without credentials, ordering first asks the user to register or log in.
    ASSERT_TRUE(driver->tap("purchaseButton"));
    EXPECT_EQ(alertTitle(), "Registration Required");
    ASSERT_TRUE(driver->answerAlert("Login"));
    ASSERT_TRUE(driver->type("alertTextField", StandInService::demoClientEmail));
    ASSERT_TRUE(driver->type("alertSecondTextField", StandInService::demoClientPassword));
    // The second "Login" submits the two typed fields. The first one only opened the dialog.
    ASSERT_TRUE(driver->answerAlert("Login"));
    runUntilIdle();
    EXPECT_EQ(alertTitle(), "Your Question") << "the login starts the availability enquiry";
    // Exactly one enquiry shows that the login started the order once, not once for the login
    // answer and again for the balance.
    EXPECT_EQ(requests("packages", "enquire").size(), 1u);
    EXPECT_EQ(service.deviceAccount("0a0b"), StandInService::demoClientEmail)
        << "the login links the device to the account, as one on the account home does";
    ASSERT_TRUE(driver->answerAlert("OK"));

    answerQuestionPopUp("Will we move house this year?");
    EXPECT_EQ(alertTitle(), "Select a Medium") << "the package comes in two media";
    // The medium chosen here is the one sent below as field "medium" with the value "2".
    ASSERT_TRUE(driver->answerAlert("A recorded reading you can listen to in the app."));
    runUntilIdle();

    const auto sent = requests("packages", "reading");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(field(sent[0], "question"), "Will we move house this year?");
    EXPECT_EQ(field(sent[0], "medium"), "2");
    EXPECT_EQ(field(sent[0], "package"), "1");
    EXPECT_FALSE(screen->purchasePending);
    // The starting balance is 5000 and the package costs 1200, so 3800 must remain after the one
    // order.
    EXPECT_EQ(service.credits(StandInService::demoClientEmail), 5000 - 1200);
    EXPECT_TRUE(
        std::filesystem::exists(driver->containerRoot() / "Documents" / "TarotConfigs" / "attachtypes.cfg"))
        << "the catalogue's attachment types are kept for the readings";
    // The first reading of this run gets id 1, and its reader comes from the package.
    const auto reading = TarotReadings::getInstance().getReadingWithID(1);
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->readerName, "Isolde Marrow");
}

TEST_F(MarketplaceScreensTest, ARefusedOrderLeavesTheReadingsAsTheyWere) {
    // The account exists on the service with zero credits, so the order is refused once the
    // service checks the balance.
    service.createAccount("poor@morvane.test", "no-credits-here", 0, "2");
    auto navigation = showPackages([] {
        UserAccount::setMorvaneUserAccountEmailAddr("poor@morvane.test");
        UserAccount::setMorvaneUserAccountPassword("no-credits-here");
    });
    const auto readingsBefore = TarotReadings::getInstance().sortedReadingsList().size();
    // Row 1 is Crossroads. With a single medium, no medium choice is asked before the order goes.
    ASSERT_TRUE(driver->selectRow("packagesTable", 0, 1)); // Crossroads: one medium
    ASSERT_TRUE(driver->tap("purchaseButton"));
    runUntilIdle();
    // The refusal may come before or after the question step. Both paths are accepted, and the
    // question is answered only when it is asked.
    if (alertTitle() == "Your Question") {
        ASSERT_TRUE(driver->answerAlert("OK"));
        answerQuestionPopUp("Which offer should I take?");
    }
    EXPECT_EQ(alertTitle(), "Insufficient Credits") << "the refusal is shown";
    // The count taken before the order is unchanged, so the refused order left no reading behind.
    EXPECT_EQ(TarotReadings::getInstance().sortedReadingsList().size(), readingsBefore);
    EXPECT_EQ(service.credits("poor@morvane.test"), 0);
    auto screen = std::dynamic_pointer_cast<PackageViewController>(top(*navigation));
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->purchasePending);
    // The button is visible again because the order has ended, not because it is still pending.
    EXPECT_FALSE(screen->purchaseButton->isHidden()) << "the user can try again after topping up";
}

// A list whose catalogue could not be loaded ends its wait; shown again, it loads once more.
TEST_F(MarketplaceScreensTest, TheAvailabilityOverlayEndsOnFailureAndTheListLoadsAgain) {
    // The load the list starts fails, and so does the one its first appearance asks for when the
    // first failure came before it (on a busy machine it may come after, and then none is asked for).
    service.addFault("public", "packages", {StandInFault::Kind::DropConnection});
    // One fault is consumed per load. The second one is only used when the first appearance asks
    // again, as the comment above explains.
    service.addFault("public", "packages", {StandInFault::Kind::DropConnection});
    // With the guide marked as seen, nothing covers the list, and the overlay checks see only the
    // list's own state.
    auto navigation = showPackages([] { HelpPopUpViewController::setPageHelperHasBeenSeen("Packages"); });
    const auto list =
        std::dynamic_pointer_cast<PackagesViewController>(navigation->viewControllers().front());
    ASSERT_TRUE(list);
    // HUD is null once the failed load has ended its wait, and no overlay remains on the
    // navigation's view.
    EXPECT_FALSE(list->HUD) << "the failed load ends the wait";
    EXPECT_TRUE(list->packages.empty());
    EXPECT_TRUE(ui::ProgressOverlay::overlaysOn(*navigation->view()).empty());

    // The count of requests made so far is kept as a base, because one or two failed loads may
    // have happened before this point.
    const std::size_t asked = requests("public", "packages").size();
    service.clearFaults();
    // Pushing a plain screen and popping it makes the list appear again, which is what triggers
    // the new load.
    navigation->pushViewController(standIn("Elsewhere"), false);
    driver->runUntilIdle();
    navigation->popViewController(false);
    runUntilIdle();
    EXPECT_FALSE(list->HUD);
    EXPECT_FALSE(list->packages.empty()) << "the list asked for the catalogue again";
    // One more request after the faults are cleared, so the list loaded once more on reappearing,
    // and only once.
    EXPECT_EQ(requests("public", "packages").size(), asked + 1);
}

TEST_F(MarketplaceScreensTest, ACancelledQuestionOrdersNothing) {
    auto navigation = showPackages([this] { logInAsClient(); });
    // Crossroads, with a single medium. After the question there would be no medium alert before
    // the order.
    ASSERT_TRUE(driver->selectRow("packagesTable", 0, 1)); // Crossroads: one medium
    ASSERT_TRUE(driver->tap("purchaseButton"));
    ASSERT_EQ(alertTitle(), "Your Question") << driver->screenText();
    ASSERT_TRUE(driver->answerAlert("OK"));
    // Cancel closes the pop-up without sending, so the reading request and the charge never
    // happen.
    answerQuestionPopUp("Never mind", "Cancel");
    EXPECT_TRUE(requests("packages", "reading").empty());
    // The demo client still has the 5000 credits that logInAsClient leaves, so nothing was
    // charged.
    EXPECT_EQ(service.credits(StandInService::demoClientEmail), 5000);
    auto screen = std::dynamic_pointer_cast<PackageViewController>(top(*navigation));
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->purchaseButton->isHidden()) << "the package can be ordered again";
}

// The app refreshes the balance on its own (an account URL, a push); an order screen left idle
// takes neither answer for the one to its login dialog.
TEST_F(MarketplaceScreensTest, TheAppsBalanceRefreshStartsNoOrderOnAnIdlePackage) {
    auto navigation = showPackages([this] {
        logInAsClient();
        // With the balance already at 5000, neither refresh has news to show, so any alert seen
        // would have to come from an order.
        UserAccount::setMorvaneUserCredits(5000); // no news of the balance to tell
    });
    ASSERT_TRUE(driver->selectRow("packagesTable", 0, 0));
    runUntilIdle();
    ASSERT_TRUE(std::dynamic_pointer_cast<PackageViewController>(top(*navigation)));
    // Two rounds: the first refresh runs with the client's password, and clearing the password at
    // the end of that round makes the second run signed out.
    for (const char* account : {"accepted", "signed out"}) {
        SCOPED_TRACE(account);
        // The balance refresh is called directly, as the app does on its own, while the package
        // screen sits idle with no order asked for.
        MorvaneStoreManager::defaultStore().loginUserUpdateCreditBalance();
        runUntilIdle();
        EXPECT_EQ(alertTitle(), "");
        // Nothing may be presented over the window either, such as the question pop-up.
        EXPECT_FALSE(driver->window().frontController()->presentingViewController());
        EXPECT_TRUE(requests("packages", "enquire").empty());
        UserAccount::setMorvaneUserAccountPassword("");
    }
    EXPECT_EQ(service.credits(StandInService::demoClientEmail), 5000);
}

// A package left before the answer to its Request came: the package opened next hears the answer
// but did not ask, and starts no order of its own.
TEST_F(MarketplaceScreensTest, AnAvailabilityAnswerGoesOnlyToThePackageThatAsked) {
    auto navigation = showPackages([this] {
        logInAsClient();
        UserAccount::setMorvaneUserCredits(5000);
    });
    ASSERT_TRUE(driver->selectRow("packagesTable", 0, 0));
    const auto asking = std::dynamic_pointer_cast<PackageViewController>(top(*navigation));
    ASSERT_TRUE(asking);
    // The order starts directly. The pop comes before any runUntilIdle, so the enquiry's answer
    // arrives only after the second package is open.
    asking->purchaseAction();
    navigation->popViewController(false);
    // Row 1 is another package. Its screen hears the answer meant for the first.
    ASSERT_TRUE(driver->selectRow("packagesTable", 0, 1));
    runUntilIdle();
    // Exactly one enquiry, the first screen's. The second screen sent none of its own.
    ASSERT_EQ(requests("packages", "enquire").size(), 1u);
    ASSERT_NE(top(*navigation), asking);
    EXPECT_EQ(alertTitle(), "");
    EXPECT_EQ(service.credits(StandInService::demoClientEmail), 5000);
}

// A second screen of the package, opened on iPad while the first one's order waits to be sent
// again, looks on at that order: its overlay, and no order offered beneath it.
TEST_F(MarketplaceScreensTest, AScreenLookingOnAtAnOrderOffersNoOrderBeneathItsOverlay) {
    auto navigation = showPackages(
        [this] {
            logInAsClient();
            UserAccount::setMorvaneUserCredits(5000);
        },
        ui::DeviceKind::IPad);
    // The refused enquiry leaves the first screen's order in WaitingToRetry, which is the state
    // the second screen must look on at.
    service.addFault("packages", "enquire", {StandInFault::Kind::Refuse});
    ASSERT_TRUE(driver->selectRow("packagesTable", 0, 0));
    const auto first = std::dynamic_pointer_cast<PackageViewController>(top(*navigation));
    ASSERT_TRUE(first);
    first->purchaseAction();
    runUntilIdle();
    ASSERT_EQ(first->order->state(), ReadingAssignmentState::WaitingToRetry);
    navigation->popViewController(false);
    runUntilIdle();
    // Selecting the same row again builds a second screen for the same package while the first
    // order waits.
    ASSERT_TRUE(driver->selectRow("packagesTable", 0, 0));
    runUntilIdle();
    const auto second = std::dynamic_pointer_cast<PackageViewController>(top(*navigation));
    ASSERT_TRUE(second && second != first);
    // The busy overlay's text is on screen, and the purchase button beneath it is hidden.
    EXPECT_TRUE(driver->findByText("Server busy. Please wait...")) << driver->screenText();
    EXPECT_TRUE(second->purchaseButton->isHidden());
    // Two seconds on the driver's clock let the waiting order retry. Its second enquiry is the one
    // counted below.
    driver->advance(2);
    runUntilIdle();
    EXPECT_EQ(requests("packages", "enquire").size(), 2u) << "the first screen's order, sent again";
    EXPECT_FALSE(second->purchaseButton->isHidden()) << "offered again once that order ends";
}

TEST_F(MarketplaceScreensTest, TheSortScreenChoosesOrderAndMedium) {
    auto navigation = showPackages();
    ASSERT_TRUE(driver->tap("Sort"));
    // Row 3 is "Newest". The list sorts again when the sort screen closes and the list shows.
    ASSERT_TRUE(driver->selectRow("sortTable", 0, 3)); // Newest
    runUntilIdle();
    ASSERT_TRUE(driver->findByText("New Moon Letter")) << "the list sorts again when shown";
    ASSERT_TRUE(driver->tap("Sort"));
    // Row 4 opens the picker of media rather than an order.
    ASSERT_TRUE(driver->selectRow("sortTable", 0, 4));
    ASSERT_TRUE(driver->find("sortPicker"));
    // Sends a selection event straight to the picker's view. The picker's row 3 is the choice
    // that, according to the checks below, leaves only the video packages.
    ASSERT_TRUE(driver->send(
        {{"type", "select"}, {"id", driver->find("sortPicker")->viewID()}, {"section", 0}, {"row", 3}}));
    driver->screen(); // lays the navigation bar out with its new button, as the page's drawing does
    ASSERT_TRUE(driver->tap("Done"));
    runUntilIdle();
    EXPECT_TRUE(driver->findByText("Palm and Cards")) << driver->screenText();
    EXPECT_FALSE(driver->findByText("Heart Questions")) << "only the video packages are left";
}

TEST_F(MarketplaceScreensTest, AReaderProfileLeadsToTheIntroductionWhoseVideoPlaysOnce) {
    // Built directly from the storyboard rather than through showPackages, so this test dismisses
    // the guide itself.
    auto navigation =
        std::make_shared<ui::NavigationController>(MarketplaceStoryboard::instantiateReadersList(&standIn));
    show(navigation);
    runUntilIdle();
    dismissHelp();
    ASSERT_TRUE(driver->findByText("Isolde Marrow")) << driver->screenText();
    ASSERT_TRUE(driver->tap("Isolde Marrow"));
    runUntilIdle();
    // Two values from Isolde's profile on the service, shown on the profile page.
    EXPECT_TRUE(driver->findByText("14 + years"));
    EXPECT_TRUE(driver->findByText("3 hours"));
    // Section 1, row 0 is the Introduction row. The first time it is shown, it pushes the video on
    // iPhone.
    ASSERT_TRUE(driver->selectRow("profileTable", 1, 0)); // Introduction
    runUntilIdle();
    auto video = std::dynamic_pointer_cast<YouTubeVideoViewController>(navigation->topViewController());
    ASSERT_TRUE(video) << "the first showing plays the video";
    EXPECT_EQ(video->videoRef, "isolde-intro");
    ASSERT_TRUE(video->playerView);
    EXPECT_EQ(video->playerView->source(), service.url() + "video/isolde-intro.webm");
    EXPECT_EQ(video->playerView->state(), ui::VideoPlayerState::Playing);
    // A "paused" value sent to the player pops the video screen on iPhone and leaves the
    // introduction on top.
    ASSERT_TRUE(driver->send({{"type", "value"}, {"id", video->playerView->viewID()}, {"value", "paused"}}));
    EXPECT_TRUE(std::dynamic_pointer_cast<TarotReaderIntroViewController>(navigation->topViewController()))
        << "a pause on iPhone leaves the video";
    // Going back to the profile and opening the Introduction again checks that the video does not
    // play by itself a second time.
    navigation->popViewController(false);
    runUntilIdle();
    ASSERT_TRUE(driver->selectRow("profileTable", 1, 0)); // Introduction
    runUntilIdle();
    EXPECT_TRUE(std::dynamic_pointer_cast<TarotReaderIntroViewController>(navigation->topViewController()))
        << "seen once, it plays only on request";
}

// A reader's introduction, on iPhone and beside the testimonials on iPad, keeps its Video button
// only for a video address with a usable id, and plays that video by itself on its first showing.
TEST_F(MarketplaceScreensTest, TheIntroductionsVideoNeedsAUsableAddressAndPlaysByItselfOnce) {
    // Each case pairs a video address with whether the introduction should accept it. An empty
    // address and one whose id holds escaped spaces are refused.
    struct Case {
        const char* address;
        bool usable;
    };
    // The usable address ends in "ora-intro-". The device suffix added below completes its id.
    const Case cases[] = {{"", false},
                          {"https://www.youtube.com/watch?v=not%20an%20id", false},
                          {"https://www.youtube.com/watch?v=ora-intro-", true}};
    // iPhone runs first, then iPad. Each device gets its own navigation controller and launch.
    for (const auto device : {ui::DeviceKind::IPhone5, ui::DeviceKind::IPad}) {
        const bool pad = device == ui::DeviceKind::IPad;
        // A plain root screen lets popToRootViewController remove both the introduction and any
        // pushed video after each showing.
        auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        show(navigation, device);
        for (const Case& c : cases) {
            auto reader = std::make_shared<TarotReader>();
            reader->name = "Ora Vell";
            reader->bio = "Twenty years of readings by the sea.";
            // Each device's own video: a first showing on one is not one on the other.
            reader->video = c.address + std::string(c.usable ? (pad ? "ipad" : "iphone") : "");
            // The same reader is shown twice. Only the first showing of a usable video may play by
            // itself.
            for (const bool first : {true, false}) {
                // A testimonials controller is made on both devices but only pushed on iPad. On
                // iPhone its popoverVC stays null, so the dismiss below is skipped.
                const auto testimonials = std::make_shared<ReaderIntroTestimonialsViewController>();
                const auto intro = pad ? std::shared_ptr<ui::ViewController>(testimonials)
                                       : std::make_shared<TarotReaderIntroViewController>();
                // Both screen types take the reader through ReaderReceiver. A failed cast here
                // would crash, so the intro types must keep that base.
                std::dynamic_pointer_cast<ReaderReceiver>(intro)->setProfile(reader);
                navigation->pushViewController(intro, false);
                runUntilIdle();
                // "Played" means different things on each device: a visible video popover on iPad,
                // and a pushed video screen on iPhone.
                const bool played =
                    pad ? testimonials->popoverVC && testimonials->popoverVC->isPopoverVisible()
                        : bool(std::dynamic_pointer_cast<YouTubeVideoViewController>(
                              navigation->topViewController()));
                const std::string where = std::string(pad ? "iPad " : "iPhone ") +
                                          (*c.address ? c.address : "no address") +
                                          (first ? " first showing" : " again");
                // The Video button is the right bar button item. It must exist exactly when the
                // address is usable.
                EXPECT_EQ(bool(intro->navigationItem()->rightBarButtonItem()), c.usable) << where;
                EXPECT_EQ(played, c.usable && first) << where;
                if (testimonials->popoverVC) {
                    // The popover is closed before the pop, so the next showing starts with none
                    // visible.
                    testimonials->popoverVC->dismiss(false);
                }
                navigation->popToRootViewController(false);
                runUntilIdle();
            }
        }
    }
}

TEST_F(MarketplaceScreensTest, ADrawnSpreadIsOrderedFromAReaderWhoHasNotReadItYet) {
    std::shared_ptr<UserSpread> spread;
    const auto [readers, navigation] =
        showSpreadReaders("12,47,3", [&](TarotSpreadReadersViewController& list) {
            logInAsClient();
            // This device token is the one the order's request carries for the device.
            UserDefaults::saveDeviceToken("\x0a\x0b");
            spread = list.userSpread;
            spread->question = "What next?";
            // Saving gives the spread a savedObject, whose filename is used later to find the
            // stored copy with its service id and readings.
            ASSERT_TRUE(spread->saveTofile());
            // Casimir (reader 2) read this spread already.
            auto earlier = std::make_shared<TarotReading>();
            earlier->webid = 99;
            earlier->reader = 2;
            spread->readings = std::vector<std::shared_ptr<TarotReading>>{earlier};
            // Keyed by reader id 2 (Casimir). The list leaves that reader out and still offers the
            // others.
            list.exclusionList = {{2, earlier}};
        });
    EXPECT_TRUE(driver->findByText("Isolde Marrow")) << driver->screenText();
    EXPECT_FALSE(driver->findByText("Casimir Vale")) << "a reader already asked is not offered again";
    // The list's title shows the spread's price, 600 credits, the same amount charged for a spread
    // order elsewhere in this suite.
    EXPECT_EQ(readers->title(), "600 Credits");
    ASSERT_TRUE(driver->tap("Isolde Marrow"));
    auto profile =
        std::dynamic_pointer_cast<SpreadReaderProfileViewController>(navigation->topViewController());
    ASSERT_TRUE(profile);
    runUntilIdle();
    EXPECT_EQ(profile->requestButtonLabel->text(), "Request Reading");
    ASSERT_TRUE(driver->selectRow("spreadReaderTable", 0, 0));
    EXPECT_EQ(alertTitle(), "Your Question");
    ASSERT_TRUE(driver->answerAlert("OK"));
    answerQuestionPopUp("Should I take the job?");

    // The label changes once the order has been placed, without the screen being reloaded.
    EXPECT_EQ(profile->requestButtonLabel->text(), "Reading Assigned");
    const auto sent = requests("reading", "spreadreading");
    ASSERT_EQ(sent.size(), 1u);
    // Reader "1" is Isolde, the reader tapped above.
    EXPECT_EQ(field(sent[0], "reader"), "1");
    EXPECT_EQ(field(sent[0], "rquestion"), "Should I take the job?");
    const auto saved = TarotSpreads::getInstance().findSpreadByFilename(spread->savedObject->filename);
    ASSERT_TRUE(saved);
    EXPECT_NE(saved->webid, 0u) << "the saved spread has its id on the service";
    EXPECT_TRUE(saved->reference && !saved->reference->empty());
    ASSERT_TRUE(saved->readings);
    const auto reading =
        TarotReadings::getInstance().getReadingWithID(static_cast<unsigned>(std::stoul(*saved->readings)));
    ASSERT_TRUE(reading) << *saved->readings;
    EXPECT_EQ(reading->reader, 1u);
    EXPECT_EQ(alertTitle(), "Reading Submitted");
    ASSERT_TRUE(driver->answerAlert("OK"));

    // Back on the readers, the same reader knows the open spread's reading and takes no second order.
    navigation->popViewController(false);
    runUntilIdle();
    ASSERT_TRUE(driver->tap("Isolde Marrow"));
    runUntilIdle();
    auto again =
        std::dynamic_pointer_cast<SpreadReaderProfileViewController>(navigation->topViewController());
    ASSERT_TRUE(again);
    ASSERT_NE(again, profile);
    EXPECT_EQ(again->requestButtonLabel->text(), "Reading Assigned");
    ASSERT_TRUE(driver->selectRow("spreadReaderTable", 0, 0));
    runUntilIdle();
    EXPECT_EQ(requests("reading", "spreadreading").size(), 1u);
    ASSERT_TRUE(spread->readings);
    // The open spread's list must contain reader 1's reading exactly once, even though the second
    // profile selected the order row again.
    EXPECT_EQ(std::count_if(spread->readings->begin(), spread->readings->end(),
                            [](const auto& listed) { return listed->reader == 1u; }),
              1)
        << "the open spread lists its reading once";

    // A spread drawn afterwards is open to the same reader once its price has come.
    auto next = drawnSpread("1,2,3");
    // A new profile with a new spread for the same reader. The earlier order belongs to the other
    // spread and must not block this one.
    auto fresh = std::dynamic_pointer_cast<SpreadReaderProfileViewController>(
        MarketplaceStoryboard::instantiateSpreadReaderProfile());
    // Reader 1 from the directory, the same reader who was just ordered from.
    fresh->setProfile(TarotReaders::getInstance({}).getReaderWithID(1));
    fresh->setUserSpread(next);
    navigation->pushViewController(fresh, false);
    runUntilIdle();
    EXPECT_EQ(fresh->requestButtonLabel->text(), "Request Reading") << "the last order was another spread's";
}

TEST_F(MarketplaceScreensTest, AnUnavailableReaderCannotBeOrdered) {
    const auto navigation =
        showSpreadReaders(nullptr, [this](TarotSpreadReadersViewController&) { logInAsClient(); }).navigation;
    // Ottilie is on a break in the service's data, so both her status and the request button read
    // "Unavailable".
    ASSERT_TRUE(driver->tap("Ottilie Grange"));
    auto profile =
        std::dynamic_pointer_cast<SpreadReaderProfileViewController>(navigation->topViewController());
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->requestButtonLabel->text(), "Unavailable");
    EXPECT_EQ(profile->outlets.statusLabel->text(), "Unavailable");
    // Selecting the order row brings up no alert at all, not even the question.
    ASSERT_TRUE(driver->selectRow("spreadReaderTable", 0, 0));
    EXPECT_EQ(alertTitle(), "") << "nothing is ordered from a reader on a break";
}

// A spread every reader has been asked about already: once the notice that no one is free has gone,
// the list still says why it is empty.
TEST_F(MarketplaceScreensTest, ASpreadNoReaderReadsSaysSoOnItsList) {
    const auto readers = showSpreadReaders(nullptr, [](TarotSpreadReadersViewController& list) {
                             // Reader ids 1 through 50 are all marked as already asked, so the
                             // list has no one left to offer.
                             for (unsigned reader = 1; reader <= 50; ++reader) {
                                 list.exclusionList[reader] = std::make_shared<TarotReading>();
                             }
                         }).list;
    // Eleven seconds on the driver's clock, after which the notice that no one is free is expected
    // to be gone. Only the list's own hint should remain.
    driver->advance(11.0);
    EXPECT_TRUE(readers->spreadReaderList.empty());
    EXPECT_TRUE(driver->findByText(TarotSpreadReadersViewController::noReadersHint)) << driver->screenText();
}

// The guide a readers list shows the first time covers it while the readers load and takes the
// wait's overlay with it. Here the first load fails under the guide; closed, the guide gives the list
// back, which asks for the readers again and shows that it waits, then the readers. Both lists of
// readers: the account's and a drawn spread's.
class ReadersWaitTest : public MarketplaceScreensTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ReadersWaitTest, AListShownAgainWithNoReaderWaitsForTheReadersItAsksFor) {
    // Only the first readers load fails. The second, started when the guide closes, reaches the
    // service.
    service.addFault("tarotreaders", "listall", {StandInFault::Kind::DropConnection});
    // The list is pushed over this screen, so showing it is a real appearance after launch, not
    // the launch itself.
    auto navigation = std::make_shared<ui::NavigationController>(standIn("Account"));
    show(navigation);
    runUntilIdle();
    std::shared_ptr<ui::ViewController> list = MarketplaceStoryboard::instantiateReadersList(&standIn);
    // The parameter picks the list: true for a drawn spread's readers, false for the account's
    // readers.
    if (GetParam()) {
        auto readers = std::dynamic_pointer_cast<TarotSpreadReadersViewController>(
            MarketplaceStoryboard::instantiateSpreadReaders(&standIn));
        // The spread's list needs a spread before it appears. Without one it would have nothing to
        // find readers for.
        readers->userSpread = drawnSpread();
        list = readers;
    }
    navigation->pushViewController(list, false);
    runUntilIdle();
    // The front controller right after the push is the guide, presented over the list.
    const auto guide = driver->window().frontController();
    ASSERT_TRUE(guide && guide->presentingViewController()) << "the guide covers the list";
    ASSERT_FALSE(driver->findByText("Isolde Marrow")) << "the first load failed";
    // Closing the guide gives the list back. It then asks for the readers again and shows its wait
    // at once, before any idle run.
    guide->dismissViewController(false);
    EXPECT_TRUE(driver->findByText("Updating Tarot Readers")) << driver->screenText();
    runUntilIdle();
    // After the run the load has ended, so the overlay's text is gone and the readers are shown.
    EXPECT_FALSE(driver->findByText("Updating Tarot Readers"));
    EXPECT_TRUE(driver->findByText("Isolde Marrow")) << driver->screenText();
}

INSTANTIATE_TEST_SUITE_P(Lists, ReadersWaitTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Test names are built from the parameter, so each list's run is
                             // reported under its own name.
                             return std::string(info.param ? "SpreadReaders" : "AccountReaders");
                         });

TEST_F(MarketplaceScreensTest, ASpreadsReadingsOfferTheReadersNotYetAsked) {
    // The reader directory is loaded before the screen exists, so the count of available readers
    // can be shown at once.
    TarotReaders::getInstance({});
    runUntilIdle();
    auto screen = std::dynamic_pointer_cast<SpreadWithReadingsViewController>(
        MarketplaceStoryboard::instantiateSpreadReadings(&standIn));
    auto navigation = std::make_shared<ui::NavigationController>(screen);
    // The spread is given to the screen inside prepare, so it is already in place when the screen
    // first appears.
    show(navigation, ui::DeviceKind::IPhone5, [&] {
        auto spread = drawnSpread();
        auto earlier = std::make_shared<TarotReading>();
        earlier->webid = 99;
        earlier->reader = 2;
        earlier->readerName = "Casimir Vale";
        // The earlier reading is in progress with Casimir, so he is listed under the spread's
        // readings and not among those still available.
        earlier->status = ReadingStatus::InProgress;
        spread->readings = std::vector<std::shared_ptr<TarotReading>>{earlier};
        screen->userSpread = spread;
    });
    runUntilIdle();
    EXPECT_TRUE(driver->findByText("Casimir Vale")) << driver->screenText();
    ASSERT_TRUE(driver->findByText("Readers Available"));
    EXPECT_TRUE(driver->findByText("2")) << "Isolde and Ottilie read the spread; Casimir has already";
    // Section 1, row 0 is the "Readers Available" row. It opens the readers list for the spread.
    ASSERT_TRUE(driver->selectRow("spreadReadingsTable", 1, 0));
    runUntilIdle();
    dismissHelp();
    EXPECT_TRUE(std::dynamic_pointer_cast<TarotSpreadReadersViewController>(navigation->topViewController()));
    EXPECT_TRUE(driver->findByText("Isolde Marrow"));
    EXPECT_FALSE(driver->findByText("Casimir Vale"));
    // The exclusion only applies to what the list shows. Reader 2 remains in the directory.
    EXPECT_TRUE(TarotReaders::getInstance({}).getReaderWithID(2))
        << "the directory itself keeps every reader";
}

TEST_F(MarketplaceScreensTest, AReadersSpreadsAreDrawnForThatReader) {
    // The directory is loaded and settled before the reader's spreads screen is built from reader
    // 1.
    auto& store = TarotReaders::getInstance({});
    runUntilIdle();
    auto screen = std::make_shared<TarotReaderSpreadsViewController>();
    auto start = std::make_shared<DrawingStart>();
    // All three segues, with and without a question and the numerology one, return the same
    // DrawingStart. Whichever one row 0 takes, the spread is captured.
    for (const char* segue : {TarotReaderSpreadsViewController::toReaderSpreadQuestion,
                              TarotReaderSpreadsViewController::toReaderSpreadNumerology,
                              TarotReaderSpreadsViewController::noQuestionReaderSpread}) {
        screen->addSegue(segue, ui::SegueKind::Push, [start] { return start; });
    }
    screen->setProfile(store.getReaderWithID(1));
    auto navigation = std::make_shared<ui::NavigationController>(screen);
    show(navigation);
    runUntilIdle();
    // Every category must list at least one spread, and together the categories list each of the
    // screen's spreads once, as the sum below checks.
    ASSERT_FALSE(screen->categories.empty());
    std::size_t listed = 0;
    for (const auto& category : screen->categories) {
        EXPECT_FALSE(category.spreads.empty()) << category.categoryName;
        listed += category.spreads.size();
    }
    EXPECT_EQ(listed, screen->spreads.size());
    ASSERT_TRUE(driver->selectRow("readerSpreadsTable", 0, 0));
    ASSERT_TRUE(start->userSpread);
    EXPECT_EQ(start->userSpread->reader, store.getReaderWithID(1)) << "the spread is drawn for the reader";
    // The spread uses the deck the screen picked for the reader, which may differ from the app's
    // selected deck.
    EXPECT_EQ(start->userSpread->deck, screen->deck);

    TarotReader other;
    // Decks "7" and "12" are ids the device is expected not to have. deckForReader must still give
    // some installed deck rather than null.
    other.decks = {"7", "12"};
    const auto deck = TarotReaderSpreadsViewController::deckForReader(other);
    ASSERT_TRUE(deck) << "a deck the device lacks falls back to an installed one";
}

// A reader's forecast spread opens the forecast set-up of the tarot section, as the app wires it,
// with a new spread drawn for the reader.
TEST_F(MarketplaceScreensTest, AReadersForecastSpreadOpensTheForecastSetUp) {
    // The tarot section is built with the standIn factory for its own segues and for the decks.
    auto tarot = std::make_shared<TarotStoryboard>(&standIn, [] { return standIn("Decks"); });
    tarot->setNumerologyScenes(NumerologyStoryboard::numerologyScenes());
    // Only the forecast set-up is real. Every other title the profile's storyboard asks for is
    // built by standIn.
    const auto screens = [tarot](const std::string& title) {
        return title == "Forecast Set-up" ? tarot->instantiateForecastSetUp() : standIn(title);
    };
    auto reader = std::make_shared<TarotReader>();
    reader->readerID = 9;
    // The reader reads only spread type 332, so the reader's spreads screen lists a single
    // template.
    reader->spreads = {"332"};
    reader->decks = {"1"};
    auto profile = std::dynamic_pointer_cast<TarotReaderProfileViewController>(
        MarketplaceStoryboard::instantiateReaderProfile(screens));
    ASSERT_TRUE(profile);
    profile->profile = reader;
    auto navigation = std::make_shared<ui::NavigationController>(profile);
    show(navigation);
    runUntilIdle();
    // The segue is performed directly instead of tapping a profile row.
    profile->performSegue(TarotReaderProfileViewController::toReadersSpreadsView, {});
    runUntilIdle();
    auto spreads = std::dynamic_pointer_cast<TarotReaderSpreadsViewController>(top(*navigation));
    ASSERT_TRUE(spreads && spreads->spreads.size() == 1u) << "the year ahead is a template of the database";
    ASSERT_EQ(spreads->spreads.front()->question, 3u);
    ASSERT_TRUE(driver->selectRow("readerSpreadsTable", 0, 0));
    runUntilIdle();
    auto setUp = std::dynamic_pointer_cast<SpreadNumerologyViewController>(top(*navigation));
    ASSERT_TRUE(setUp) << "not a stand-in: " << top(*navigation)->title();
    ASSERT_TRUE(setUp->userSpread);
    EXPECT_EQ(setUp->userSpread->reader, reader);
    // The set-up receives a new spread of the template's type, drawn for this reader.
    EXPECT_EQ(setUp->userSpread->type, 332u);
    EXPECT_FALSE(setUp->forecastOptions.empty()) << "the set-up offers the years to forecast";
}

// On iPad the account's readers take the screen in a split view, as from the tarot menu: a reader's
// template opens the question in the master beside the preview, one without a question the card
// picking master beside the cards, and the Account button leads back.
TEST_F(MarketplaceScreensTest, OnIPadTheAccountsReadersDrawInASplitViewAndLeadBack) {
    auto tarot = std::make_shared<TarotStoryboard>(&standIn, [] { return standIn("Decks"); });
    // The drawing step and the question are real tarot screens. Anything else the account asks for
    // is built by standIn.
    const auto screens = [tarot](const std::string& title) {
        if (title == "Draw Spread") {
            return tarot->instantiateDrawingStep();
        }
        return title == "Spread Question" ? tarot->instantiateQuestion() : standIn(title);
    };
    std::shared_ptr<ui::ViewController> home;
    auto navigation = std::make_shared<ui::NavigationController>();
    show(navigation, ui::DeviceKind::IPad, [&] {
        // Marking these pages as seen keeps every guide from covering the split view or its panes.
        for (const char* page : {"Readers", "Spreads", "Tarot", "CardPicker"}) {
            HelpPopUpViewController::setPageHelperHasBeenSeen(page);
        }
        // Made on the device, as the settings make it when the account is opened.
        home = AccountStoryboard::instantiateAccountHome(screens);
        navigation->setViewControllers({home});
    });
    runUntilIdle();
    ASSERT_TRUE(driver->tap("Tarot Readers")) << driver->screenText();
    runUntilIdle();
    // The readers are presented over the navigation, not pushed onto it. The Account button
    // further down dismisses them.
    auto split = std::dynamic_pointer_cast<ui::SplitViewController>(navigation->presentedViewController());
    ASSERT_TRUE(split) << "the readers are presented in a split view";
    auto master = std::dynamic_pointer_cast<ui::NavigationController>(split->masterViewController());
    ASSERT_TRUE(master);
    ASSERT_TRUE(std::dynamic_pointer_cast<TarotReadersMainViewController>(master->viewControllers().front()));
    EXPECT_TRUE(split->detailViewController()) << "the guide beside the list";

    // Wren Abernathy is reader 3 in the directory, which the check on question->userSpread->reader
    // confirms.
    ASSERT_TRUE(driver->tap("Wren Abernathy")) << driver->screenText();
    runUntilIdle();
    auto profile = std::dynamic_pointer_cast<TarotReaderProfileViewController>(top(*master));
    ASSERT_TRUE(profile);
    profile->performSegue(TarotReaderProfileViewController::toReadersSpreadsView, {});
    runUntilIdle();
    // Row 0 of section 0 is a template that has a question, so the question screen opens in the
    // master pane.
    ASSERT_TRUE(driver->selectRow("readerSpreadsTable", 0, 0));
    runUntilIdle();
    auto question = std::dynamic_pointer_cast<SpreadQuestionViewController>(top(*master));
    ASSERT_TRUE(question) << "not " << top(*master)->title();
    EXPECT_TRUE(driver->find("questionBox")) << "the question box shows";
    EXPECT_TRUE(std::dynamic_pointer_cast<SpreadTemplatePreViewController>(split->detailViewController()));
    EXPECT_FALSE(split->presentedViewController()) << "nothing covers the split view";
    ASSERT_TRUE(question->userSpread);
    EXPECT_EQ(question->userSpread->reader, TarotReaders::getInstance({}).getReaderWithID(3));

    master->popViewController(false);
    runUntilIdle();
    auto spreads = std::dynamic_pointer_cast<TarotReaderSpreadsViewController>(top(*master));
    ASSERT_TRUE(spreads);
    std::optional<ui::IndexPath> withoutQuestion;
    // Scans the categories for the first spread whose question is 0. The outer loop stops once one
    // is found, and the break leaves the inner loop.
    for (std::size_t section = 0; section < spreads->categories.size() && !withoutQuestion; ++section) {
        const auto& listed = spreads->categories[section].spreads;
        for (std::size_t row = 0; row < listed.size(); ++row) {
            if (listed[row]->question == 0) {
                withoutQuestion = ui::IndexPath{section, row};
                break;
            }
        }
    }
    ASSERT_TRUE(withoutQuestion) << "the reader reads a spread without a question";
    ASSERT_TRUE(driver->selectRow("readerSpreadsTable", withoutQuestion->section, withoutQuestion->row));
    runUntilIdle();
    ASSERT_TRUE(std::dynamic_pointer_cast<ShuffledDeckMasterViewController>(top(*master)))
        << "not " << top(*master)->title();
    EXPECT_FALSE(master->isNavigationBarHidden()) << "the pane keeps its way back";
    // contentOf looks inside the detail pane's container to reach the cards screen itself.
    EXPECT_TRUE(std::dynamic_pointer_cast<ShuffledDeckViewController>(
        MarketplaceScreens::contentOf(split->detailViewController())))
        << "the cards lie beside the pane";

    // Back to the readers list, where the navigation bar carries the Account button.
    master->popToRootViewController(false);
    runUntilIdle();
    ASSERT_TRUE(driver->tap("Account")) << driver->screenText();
    runUntilIdle();
    EXPECT_FALSE(navigation->presentedViewController());
    EXPECT_EQ(top(*navigation), home);
}

// A reader's decks list the installed ones and, once the catalogue is there, the shop's, which open
// the shop's page of that deck; ids neither installed nor offered are left out.
TEST_F(MarketplaceScreensTest, AReadersShopDecksOpenTheDeckShopPage) {
    auto reader = std::make_shared<TarotReader>();
    reader->readerID = 9;
    // "1" is installed, "3" and "4" are offered by the shop, and "99" and "x" are neither, so both
    // are left out of every section.
    reader->decks = {"1", "3", "4", "99", "x"};
    auto profile = std::dynamic_pointer_cast<TarotReaderProfileViewController>(
        MarketplaceStoryboard::instantiateReaderProfile(&standIn));
    ASSERT_TRUE(profile);
    profile->profile = reader;
    auto navigation = std::make_shared<ui::NavigationController>(profile);
    show(navigation);
    runUntilIdle();
    ASSERT_TRUE(TarotDecks::getInstance().isDeckInstalled(1));
    ASSERT_FALSE(TarotDecks::getInstance().isDeckInstalled(3));
    // The inventory is emptied, so opening the decks has to fetch the catalogue. The request count
    // is taken as a base just after.
    StoreInventory::getInstance().reset();
    const auto catalogueRequests = requests("decks", "all").size();

    // EXPECT_TRUE rather than ASSERT_TRUE, because ASSERT_* cannot return from a lambda that
    // returns a value. Callers assert on the result instead.
    const auto openDecks = [&] {
        profile->performSegue(TarotReaderProfileViewController::toReadersDecksView, {});
        auto decks = std::dynamic_pointer_cast<TarotReaderDecksViewController>(top(*navigation));
        EXPECT_TRUE(decks);
        return decks;
    };
    using Screen = TarotReaderDecksViewController;
    auto decks = openDecks();
    ASSERT_TRUE(decks);
    // Right after the segue, only the installed section is present and the overlay waits for the
    // catalogue.
    EXPECT_TRUE(decks->HUD) << "the catalogue is fetched for the reader's decks";
    EXPECT_EQ(decks->tableSections, std::vector<Screen::SectionKind>{Screen::Installed});
    runUntilIdle();
    EXPECT_FALSE(decks->HUD);
    // After the run, the shop's section follows the installed one, with decks 3 and 4 in the order
    // the reader lists them.
    ASSERT_EQ(decks->tableSections, (std::vector<Screen::SectionKind>{Screen::Installed, Screen::Shop}));
    ASSERT_EQ(decks->installedDecks.size(), 1u);
    std::vector<unsigned> offered;
    for (const auto& deck : decks->storeDecks) {
        offered.push_back(deck->deckID);
    }
    EXPECT_EQ(offered, (std::vector<unsigned>{3, 4}));

    // Section 1, row 0 is the shop's deck 3. It opens that deck's shop page.
    ASSERT_TRUE(driver->selectRow("readerDecksTable", 1, 0));
    runUntilIdle();
    auto page = std::dynamic_pointer_cast<DeckInfoMasterViewController>(top(*navigation));
    ASSERT_TRUE(page && page->deck);
    EXPECT_EQ(page->deck->deckID, 3u);

    // Back on the profile, the decks again: the catalogue of this run serves at once.
    navigation->popToRootViewController(false);
    runUntilIdle();
    // A new decks screen. The catalogue fetched earlier in this run serves it without an overlay
    // or a second request.
    decks = openDecks();
    ASSERT_TRUE(decks);
    EXPECT_FALSE(decks->HUD);
    EXPECT_EQ(decks->storeDecks.size(), 2u);
    // Only the one fetch made after the reset, so the reopened screen asked for nothing.
    EXPECT_EQ(requests("decks", "all").size(), catalogueRequests + 1);
}

// A shop deck's "Deck Video" row plays the deck's video on the video screen, on iPad in the
// detail pane; the row of a deck without a video does nothing.
TEST_F(MarketplaceScreensTest, AShopDecksVideoRowPlaysItsVideo) {
    struct Case {
        ui::DeviceKind device;
        const char* deck;
        const char* video;
    };
    // Tidewater has a video on both devices. Lantern has none, and its row must leave the screen
    // as it was.
    const Case cases[] = {{ui::DeviceKind::IPhone5, "Tidewater Tarot", "tidewater-tour"},
                          {ui::DeviceKind::IPhone5, "Lantern Tarot", nullptr},
                          {ui::DeviceKind::IPad, "Tidewater Tarot", "tidewater-tour"}};
    // The shop's server is the service, so the shop's catalogue and deck pages are loaded from it.
    services::SandboxStore::shared().setServerURL(service.url() + "store/");
    // The shared_ptr's deleter clears the URL when the test leaves, including on an early return
    // from a failed ASSERT.
    const std::shared_ptr<void> restore(nullptr,
                                        [](void*) { services::SandboxStore::shared().setServerURL(""); });
    for (const auto& [device, title, video] : cases) {
        SCOPED_TRACE(title);
        const bool pad = device == ui::DeviceKind::IPad;
        auto navigation = std::make_shared<ui::NavigationController>(
            ShopStoryboard::instantiateDeckShop(&MarketplaceStoryboard::instantiateVideo));
        // On iPad the shop is the split view's master, with a plain detail pane that the video
        // replaces.
        auto split =
            std::make_shared<ui::SplitViewController>(navigation, std::make_shared<ui::ViewController>());
        testing::DriverOptions options; // the iPad's screens are landscape only
        options.device = device;
        options.orientation =
            pad ? ui::InterfaceOrientation::LandscapeLeft : ui::InterfaceOrientation::Portrait;
        options.bundle = test_paths::bundleDir();
        // The previous case's driver is destroyed before the new one is made, so two launched apps
        // never exist at once.
        driver.reset();
        // Each case gets a new driver, launched with its own root screen, device and orientation.
        driver = std::make_unique<testing::AppDriver>(
            std::make_shared<testing::SingleScreenDelegate>(
                pad ? std::static_pointer_cast<ui::ViewController>(split) : navigation),
            options);
        // The shop's guide is marked as seen before launch, so it never covers the shop's table.
        HelpPopUpViewController::setPageHelperHasBeenSeen("DeckShop");
        driver->launch();
        runUntilIdle();
        const auto shop =
            std::dynamic_pointer_cast<TarotStoreMasterViewController>(navigation->viewControllers().front());
        ASSERT_TRUE(shop);
        const auto& decks = shop->deckList;
        // The row index is the deck's position in the shop's list, found by its title.
        const auto row = std::ranges::find_if(decks, [&](const auto& deck) { return deck->title == title; });
        ASSERT_NE(row, decks.end());
        ASSERT_TRUE(driver->selectRow("shopTable", 0, static_cast<std::size_t>(row - decks.begin())));
        runUntilIdle();
        const auto page = std::dynamic_pointer_cast<DeckInfoMasterViewController>(top(*navigation));
        ASSERT_TRUE(page);
        // The Details section's index is looked up, since its position depends on the sections
        // this page builds.
        const auto details = std::ranges::find_if(page->tableSections, [](const auto& section) {
            return section.second == DeckInfoMasterViewController::Details;
        });
        ASSERT_NE(details, page->tableSections.end());
        // The detail pane is recorded before the tap, so a deck without a video can be shown to
        // leave it unchanged.
        const auto before = pad ? split->detailViewController() : nullptr;
        ASSERT_TRUE(driver->selectRow("deckInfoTable",
                                      static_cast<std::size_t>(details - page->tableSections.begin()), 0));
        runUntilIdle();

        const auto shown = pad ? split->detailViewController() : top(*navigation);
        if (!video) {
            // With no video, the top screen on iPhone is still the deck page, and the pane on iPad
            // is still the one from before.
            EXPECT_EQ(shown, pad ? before : page) << "nothing to play";
            continue;
        }
        const auto player = std::dynamic_pointer_cast<YouTubeVideoViewController>(shown);
        ASSERT_TRUE(player);
        EXPECT_EQ(player->videoRef, video);
        ASSERT_TRUE(player->playerView);
        EXPECT_EQ(player->playerView->source(), service.url() + "video/" + video + ".webm");
        EXPECT_EQ(player->playerView->state(), ui::VideoPlayerState::Playing);
    }
}

TEST_F(MarketplaceScreensTest, AReadersDecksStayUsableWhenTheCatalogueCannotBeFetched) {
    auto reader = std::make_shared<TarotReader>();
    reader->decks = {"1", "3"};
    auto screen = std::make_shared<TarotReaderDecksViewController>();
    screen->setProfile(reader);
    // The inventory is emptied and the service stopped before launch, so the catalogue request the
    // decks screen makes fails.
    show(std::make_shared<ui::NavigationController>(screen), ui::DeviceKind::IPhone5, [this] {
        StoreInventory::getInstance().reset();
        service.stop();
    });
    runUntilIdle();
    EXPECT_FALSE(screen->HUD) << "the overlay leaves with the failed request";
    // Deck 1 is installed, so it is still listed. Deck 3 would only come from the shop, whose list
    // stays empty.
    EXPECT_EQ(screen->installedDecks.size(), 1u);
    EXPECT_TRUE(screen->storeDecks.empty());
}

// Isolde's profile orders the spread while the service is slow; the user goes back and opens
// Casimir's profile before the answer comes. The answer is Isolde's order's alone: Casimir's profile
// stays open to an order of its own.
TEST_F(MarketplaceScreensTest, AnOrdersAnswerReachesOnlyTheProfileThatPlacedIt) {
    // With 5000 credits and one spread order of 600, the balance after the order is 4400, which is
    // checked below.
    const auto navigation = showSpreadReaders("7,21,40", [this](TarotSpreadReadersViewController&) {
                                logInAsClient();
                                UserAccount::setMorvaneUserCredits(5000);
                            }).navigation;
    std::shared_ptr<ui::ViewController> isolde;
    // The order waits 2 s to retry while the client is back on the list.
    ASSERT_NO_FATAL_FAILURE(orderFromIsoldeWithTheEnquiryLost(*navigation, isolde));
    ASSERT_TRUE(driver->tap("Casimir Vale"));
    runUntilIdle();
    auto casimir =
        std::dynamic_pointer_cast<SpreadReaderProfileViewController>(navigation->topViewController());
    ASSERT_TRUE(casimir);
    ASSERT_NE(casimir, isolde);
    // The retry goes while Casimir's profile is open. Its answer must reach only Isolde's order.
    driver->advance(2);
    runUntilIdle();

    const auto sent = requests("reading", "spreadreading");
    ASSERT_EQ(sent.size(), 1u);
    // The single spread order is Isolde's (reader 1), and no order went to Casimir.
    EXPECT_EQ(field(sent[0], "reader"), "1");
    EXPECT_EQ(service.credits(StandInService::demoClientEmail), 5000 - 600);
    EXPECT_EQ(alertTitle(), "Reading Submitted");
    ASSERT_TRUE(driver->answerAlert("OK"));
    // Casimir's profile did not take on Isolde's order: it still shows available, has no overlay
    // and offers its own order.
    EXPECT_EQ(casimir->outlets.statusLabel->text(), "Available");
    EXPECT_EQ(casimir->requestButtonLabel->text(), "Request Reading");
    EXPECT_FALSE(casimir->HUD);
    ASSERT_TRUE(driver->selectRow("spreadReaderTable", 0, 0));
    EXPECT_EQ(alertTitle(), "Your Question") << "Casimir can be asked for a reading of his own";
}

// A profile opened again while its spread's order from that reader is still under way shows the
// order's steps, and the outcome when it comes, though another screen placed it.
TEST_F(MarketplaceScreensTest, AProfileOpenedAgainShowsItsReadersOrderUnderWay) {
    // No credits are set here, so the order relies on logInAsClient's balance.
    const auto navigation = showSpreadReaders("7,21,40", [this](TarotSpreadReadersViewController&) {
                                logInAsClient();
                            }).navigation;
    std::shared_ptr<ui::ViewController> isolde;
    // Isolde's order is waiting to retry when her profile is opened again below.
    ASSERT_NO_FATAL_FAILURE(orderFromIsoldeWithTheEnquiryLost(*navigation, isolde));
    ASSERT_TRUE(driver->tap("Isolde Marrow"));
    runUntilIdle();
    auto again =
        std::dynamic_pointer_cast<SpreadReaderProfileViewController>(navigation->topViewController());
    ASSERT_TRUE(again);
    // The new profile shows the order's step overlay even though the earlier profile placed the
    // order.
    EXPECT_TRUE(again->HUD) << "the order's step shows";
    driver->advance(2);
    runUntilIdle();
    // After the retry, the new profile shows the outcome. There is still just one spread order.
    EXPECT_EQ(again->requestButtonLabel->text(), "Reading Assigned");
    EXPECT_FALSE(again->HUD);
    EXPECT_EQ(requests("reading", "spreadreading").size(), 1u);
}

// The spread ordered from Isolde is opened again from the saved spreads (another object of the same
// spread) while the order is under way: Isolde's profile shows that order, then the reader assigned,
// and the spread is ordered and charged once.
TEST_F(MarketplaceScreensTest, TheSameSpreadOpenedAgainShowsItsOrderAndIsOrderedOnce) {
    const auto [readers, navigation] =
        showSpreadReaders("7,21,40", [this](TarotSpreadReadersViewController& list) {
            logInAsClient();
            // Saving is what lets the same spread be reopened below from its savedObject as
            // another object.
            ASSERT_TRUE(list.userSpread->saveTofile());
        });
    std::shared_ptr<ui::ViewController> isolde;
    ASSERT_NO_FATAL_FAILURE(orderFromIsoldeWithTheEnquiryLost(*navigation, isolde));
    // The list now holds a different UserSpread object for the same saved spread, so the next
    // profile gets an object the order was not placed with.
    readers->userSpread = UserSpread::initWithSavedSpread(readers->userSpread->savedObject);
    ASSERT_TRUE(driver->tap("Isolde Marrow"));
    runUntilIdle();
    const auto reopened =
        std::dynamic_pointer_cast<SpreadReaderProfileViewController>(navigation->topViewController());
    ASSERT_TRUE(reopened && reopened != isolde);
    EXPECT_TRUE(reopened->HUD) << "the order's step shows";
    driver->advance(2);
    runUntilIdle();
    // The alert that follows the retried order is answered before the button is checked.
    ASSERT_TRUE(driver->answerAlert("OK"));
    EXPECT_EQ(reopened->requestButtonLabel->text(), "Reading Assigned");
    navigation->popViewController(false);
    runUntilIdle();
    ASSERT_TRUE(driver->tap("Isolde Marrow"));
    runUntilIdle();
    const auto later =
        std::dynamic_pointer_cast<SpreadReaderProfileViewController>(navigation->topViewController());
    ASSERT_TRUE(later && later != reopened);
    // A later profile for the same reader still knows the assigned reading, so selecting the order
    // row starts nothing.
    EXPECT_EQ(later->requestButtonLabel->text(), "Reading Assigned");
    ASSERT_TRUE(driver->selectRow("spreadReaderTable", 0, 0));
    EXPECT_EQ(alertTitle(), "") << "nothing more to order";
    EXPECT_EQ(requests("reading", "spreadreading").size(), 1u);
    // Charged once: 5000 less one spread order of 600 leaves 4400.
    EXPECT_EQ(service.credits(StandInService::demoClientEmail), 5000 - 600);
}

// Runs the reader photo test once per device, named by printing the device kind.
class PackageReaderPhotoTest : public MarketplaceScreensTest,
                               public ::testing::WithParamInterface<ui::DeviceKind> {};

// A package's reader photo opens that reader's whole profile, on iPhone and iPad.
TEST_P(PackageReaderPhotoTest, OpensTheReadersProfile) {
    // On iPad, showPackages holds the landscape orientation before the launch.
    auto navigation = showPackages({}, GetParam());
    ASSERT_TRUE(driver->tap("Palm and Cards")) << driver->screenText();
    runUntilIdle();
    ASSERT_TRUE(std::dynamic_pointer_cast<PackageViewController>(top(*navigation)));
    // The photo on the package screen is the way to the reader's profile.
    ASSERT_TRUE(driver->tap("readerPhoto"));
    runUntilIdle();
    const auto profile = std::dynamic_pointer_cast<TarotReaderProfileViewController>(top(*navigation));
    ASSERT_TRUE(profile);
    ASSERT_TRUE(profile->profile) << "the photo's segue hands the reader on";
    EXPECT_EQ(profile->title(), "Wren Abernathy");
    EXPECT_TRUE(driver->find("profileTable"));
    // The profile offers "Packages", which the pop-up test below taps to reach another package.
    EXPECT_TRUE(driver->findByText("Packages")) << driver->screenText();
}

INSTANTIATE_TEST_SUITE_P(Devices, PackageReaderPhotoTest,
                         ::testing::Values(ui::DeviceKind::IPhone5, ui::DeviceKind::IPad),
                         test_support::namedByPrinting());

// Package A's question pop-up was cancelled; package B, reached through A's reader, is ordered.
// B's pop-up answers B alone: A asks for no medium and orders nothing.
TEST_F(MarketplaceScreensTest, AQuestionPopUpAnswersOnlyThePackageThatPresentedIt) {
    // Signed in with 5000 credits, so package B's order can go through to the charge.
    auto navigation = showPackages([this] {
        logInAsClient();
        UserAccount::setMorvaneUserCredits(5000);
    });
    ASSERT_TRUE(driver->tap("Palm and Cards"));
    runUntilIdle();
    const auto first = std::dynamic_pointer_cast<PackageViewController>(top(*navigation));
    ASSERT_TRUE(first);
    // Package A, "Palm and Cards", has two media. If A still answered, a medium alert would follow
    // B's question.
    ASSERT_TRUE(driver->tap("purchaseButton"));
    runUntilIdle();
    ASSERT_TRUE(driver->answerAlert("OK"));
    answerQuestionPopUp("Never mind", "Cancel");
    // From A's reader profile, B is reached through the reader's packages, with A still lower in
    // the stack.
    ASSERT_TRUE(driver->tap("readerPhoto"));
    runUntilIdle();
    ASSERT_TRUE(driver->tap("Packages"));
    runUntilIdle();
    // The reader's packages list may show its guide the first time.
    dismissHelp();
    ASSERT_TRUE(driver->tap("New Moon Letter")) << driver->screenText();
    runUntilIdle();
    ASSERT_NE(top(*navigation), first);
    ASSERT_TRUE(driver->tap("purchaseButton"));
    runUntilIdle();
    ASSERT_EQ(alertTitle(), "Your Question");
    ASSERT_TRUE(driver->answerAlert("OK"));
    answerQuestionPopUp("What does the new moon bring?");
    runUntilIdle();

    // No medium is asked for A. Package B, "New Moon Letter", goes alone as package "4".
    EXPECT_NE(alertTitle(), "Select a Medium");
    const auto sent = requests("packages", "reading");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(field(sent[0], "package"), "4");
    // Only B is charged: 5000 - 700 = 4300.
    EXPECT_EQ(service.credits(StandInService::demoClientEmail), 5000 - 700);
    EXPECT_FALSE(first->purchasePending);
}

// Runs the photo flow on iPhone and iPad. Its helper leaves the package screen in packageScreen
// for the tests to check.
class PackagePhotoTest : public MarketplaceScreensTest, public ::testing::WithParamInterface<ui::DeviceKind> {
  protected:
    // Orders "Palm and Cards", which needs a photo of the palm; answers the photo screen that opens.
    std::shared_ptr<ReadingPhotoViewController> orderPalmAndCards() {
        const auto list = showPackages(
            [this] {
                logInAsClient();
                UserDefaults::saveDeviceToken("\x0a\x0b");
            },
            GetParam());
        // Returns null rather than asserting, because ASSERT_* cannot be used in a function that
        // returns a value. The tests assert on the result.
        if (!driver->tap("Palm and Cards")) {
            return nullptr;
        }
        runUntilIdle();
        packageScreen = std::dynamic_pointer_cast<PackageViewController>(top(*list));
        // The results of these steps are not checked here. A broken step shows up as the null or
        // wrong screen that the caller asserts on.
        driver->tap("purchaseButton");
        runUntilIdle();
        driver->answerAlert("OK");
        answerQuestionPopUp("What do my hands say?");
        // This medium leads to the photo screen, because the package needs a photo of the palm.
        driver->answerAlert("A written reading in the app, with replies.");
        runUntilIdle();
        // Answers each remaining alert with "OK" until none is left, so the photo screen is in
        // front when this returns.
        while (!alertTitle().empty()) {
            driver->answerAlert("OK");
        }
        const auto navigation =
            std::dynamic_pointer_cast<ui::NavigationController>(driver->window().frontController());
        // The photo screen is at the top of its own navigation controller, presented in front.
        // Anything else gives null.
        return navigation
                   ? std::dynamic_pointer_cast<ReadingPhotoViewController>(navigation->topViewController())
                   : nullptr;
    }

    // Set by orderPalmAndCards. The tests read its reading, whose status is MediaRequired while no
    // photo has been sent.
    std::shared_ptr<PackageViewController> packageScreen;
};

// The photo screen an order opens can be left without a photo, which can be sent later.
TEST_P(PackagePhotoTest, ThePhotoScreenOfAnOrderCanBeLeft) {
    const auto photo = orderPalmAndCards();
    ASSERT_TRUE(photo) << driver->screenText();
    // Leaving without a photo keeps the order: one reading request and no photo request.
    ASSERT_TRUE(driver->tap("Cancel")) << driver->screenText();
    runUntilIdle();
    EXPECT_FALSE(driver->window().frontController()->presentingViewController()) << driver->screenText();
    EXPECT_EQ(requests("packages", "reading").size(), 1u);
    EXPECT_TRUE(requests("reading", "photo").empty());
}

// The reading's own photo road (its pop-up, opened by a push over the order's photo screen) sends
// the photo: the order's photo screen, which could only fail from then on, closes.
TEST_P(PackagePhotoTest, APhotoSentByTheReadingsOwnRoadClosesTheOrdersPhotoScreen) {
    const auto photo = orderPalmAndCards();
    ASSERT_TRUE(photo) << driver->screenText();
    // The photo screen's navigation controller is the sheet whose dismissal the test checks at the
    // end.
    const auto sheet = photo->navigationController();
    ASSERT_TRUE(packageScreen && packageScreen->reading);
    EXPECT_EQ(packageScreen->reading->status, ReadingStatus::MediaRequired);
    // Opens a second photo screen for the same reading over the sheet, the way a push would open
    // the reading's own path.
    const auto elsewhere = ReadingPhotoViewController::presentOnItsOwn(*sheet, packageScreen->reading);
    runUntilIdle();
    // A 600 by 900 bitmap is handed in as if it had been picked, with no picker shown.
    elsewhere->didFinishPickingPicture(services::Bitmap(600, 900));
    ASSERT_TRUE(driver->tap("Submit")) << driver->screenText();
    runUntilIdle();
    ASSERT_EQ(requests("reading", "photo").size(), 1u);
    // The photo is sent once, through the second screen. The order's sheet has been dismissed as
    // well.
    EXPECT_FALSE(sheet->presentingViewController()) << "the order's photo screen is gone";
    EXPECT_FALSE(driver->window().frontController()->presentingViewController()) << driver->screenText();
}

// A push opens the reading's pop-up over the order's photo screen, and the photo goes from the
// pop-up: the order's photo screen, done, closes itself, and takes nothing else in its place.
TEST_P(PackagePhotoTest, APhotoSentFromTheReadingsPopUpClosesTheOrdersPhotoScreen) {
    const auto photo = orderPalmAndCards();
    ASSERT_TRUE(photo) << driver->screenText();
    const auto sheet = photo->navigationController();
    ASSERT_TRUE(packageScreen && packageScreen->reading);
    auto popUp = ReadingsStoryboard::instantiateReadingPopUp();
    popUp->setReading(packageScreen->reading);
    // The reading's pop-up is presented over the sheet in its own navigation controller, as a push
    // would open it.
    sheet->presentViewController(std::make_shared<ui::NavigationController>(popUp), false);
    runUntilIdle();
    // The pop-up's guide, the first time it shows.
    if (const auto guide = driver->window().frontController();
        std::dynamic_pointer_cast<HelpPopUpViewController>(guide)) {
        guide->dismissViewController(false);
        runUntilIdle();
    }
    ASSERT_TRUE(driver->tap("Photo")) << driver->screenText();
    runUntilIdle();
    // The photo screen the pop-up pushes is a new one, not the order's photo screen.
    const auto sent = std::dynamic_pointer_cast<ReadingPhotoViewController>(
        popUp->navigationController()->topViewController());
    ASSERT_TRUE(sent && sent != photo);
    sent->didFinishPickingPicture(services::Bitmap(600, 900));
    ASSERT_TRUE(driver->tap("Submit")) << driver->screenText();
    runUntilIdle();
    ASSERT_EQ(requests("reading", "photo").size(), 1u);
    EXPECT_FALSE(sheet->presentingViewController()) << "the order's photo screen is gone";
    // Once closed, the sheet is replaced by nothing: no screen is left presented over the window.
    EXPECT_FALSE(driver->window().frontController()->presentingViewController()) << driver->screenText();
}

INSTANTIATE_TEST_SUITE_P(Devices, PackagePhotoTest,
                         ::testing::Values(ui::DeviceKind::IPhone5, ui::DeviceKind::IPad),
                         test_support::namedByPrinting());

// A plain gtest test without the fixture, since only the address is built and no screen is shown.
TEST(TestimonialsPageTest, TheAliasIsEscapedInTheAddress) {
    TarotReader reader;
    // The alias contains &, = and #, each of which would break up or cut off a query string if
    // left unescaped.
    reader.alias = "ann&task=other#x";
    // A service URL is needed to build the address. It is reset right after, so later tests do not
    // inherit it.
    ServiceRequest::setServiceURL("http://127.0.0.1:9/");
    const std::string url = TestimonialsPage::testimonialsURL(reader);
    ServiceRequest::setServiceURL("");
    // Percent-escaping turns & into %26, = into %3D and # into %23.
    EXPECT_NE(url.find("alias=ann%26task%3Dother%23x"), std::string::npos) << url;
    // No raw "task=other" appears, so the alias could not add a query parameter of its own.
    EXPECT_EQ(url.find("task=other"), std::string::npos);
}

} // namespace
