/*
 * Tests how app URLs become routes and how the application delegate holds, routes or drops them.
 * The parser cases run without an app. The AppDelegateTest case checks the delegate's pending URL
 * slot. The AppServiceTest cases drive the real delegate against an in-process service started in
 * SetUp, whose request journal lets a test count calls by view and task. Most service tests follow
 * one order: make a reading on the service, start the driver, store credentials before launch,
 * deliver a URL by push or openURL, then return from the background and run until idle so the
 * launch windows route it.
 */
#include "AppDelegateTest.h"
#include "AppShellTest.h"
#include "app/HelpPopUpViewController.h"
#include "app/UserDefaults.h"
#include "app/shell/AppURLRoute.h"
#include "app/shell/KKKeychain.h"
#include "app/shell/KKPasscodeLock.h"
#include "app/shell/UserSettingsViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "readings/TarotReading.h"
#include "readings/TarotReadings.h"
#include "readings/screens/ReadingPopUpViewController.h"
#include "service/ServiceRequest.h"
#include "service/UserAccount.h"
#include "service/screens/UserAccountDefaultScreenViewController.h"
#include "standin/StandInService.h"

#include <algorithm>
#include <httplib.h>

namespace {

// Each case gives a URL, the action parse must choose and the reading id it carries; every case
// that is not OpenReading expects id 0.
TEST(AppURLRouteTest, RoutesByHostPathTaskAndId) {
    using Action = AppURLRoute::Action;
    struct Case {
        const char* url;
        Action action;
        unsigned id;
    };
    // Rejection and cancelled tasks refresh the balance whatever their id. A repeated id keeps the
    // last one, so 12 then 13 gives 13. An id that is no number, is 0 or is too large
    // (99999999999) gives None, as do an unknown task, the path "readings" and text that is no
    // URL.
    const Case cases[] = {
        {"morvane://account/update", Action::RefreshBalance, 0},
        {"morvane://account/other", Action::None, 0},
        {"morvane://tarot/reading?task=rejection&id=4", Action::RefreshBalance, 0},
        {"morvane://tarot/reading?task=cancelled", Action::RefreshBalance, 0},
        {"morvane://tarot/reading?task=spread&id=12", Action::OpenReading, 12},
        {"morvane://tarot/reading?task=question&id=12&id=13", Action::OpenReading, 13},
        {"morvane://tarot/reading?task=question&id=abc", Action::None, 0},
        {"morvane://tarot/reading?task=question&id=0", Action::None, 0},
        {"morvane://tarot/reading?task=question&id=99999999999", Action::None, 0},
        {"morvane://tarot/reading?task=unknown&id=12", Action::None, 0},
        {"morvane://tarot/readings?task=spread&id=12", Action::None, 0},
        {"not a url", Action::None, 0},
    };
    for (const Case& c : cases) {
        const auto route = AppURLRoute::parse(c.url);
        // The URL is streamed after each expectation so a failure names its case.
        EXPECT_EQ(route.action, c.action) << c.url;
        EXPECT_EQ(route.readingID, c.id) << c.url;
    }
    // The expected map shows queryDictionary keeping only the text before a second '=' ("a=1=2"
    // gives a=1), dropping a key with no '=' ("b"), and leaving percent escapes undecoded ("%20").
    EXPECT_EQ(AppURLRoute::queryDictionary("x://h/p?a=1=2&b&c=%20"),
              (std::map<std::string, std::string>{{"a", "1"}, {"c", "%20"}}));
}

// A push's URL waits for the launch windows, which route it (without an account the reading cannot
// arrive yet, so the URL keeps waiting); a push leaves a waiting URL in place, an opened URL
// replaces it.
TEST_F(AppDelegateTest, PendingAppURLs) {
    // start() makes the container without launching, so the options passed to launch() are what
    // the delegate finds at launch.
    start();
    launch({{"remoteNotification", {{"url", readingURL}, {"aps", {{"alert", "A reply"}}}}}});
    EXPECT_EQ(delegate->pendingAppURL, readingURL);
    // Receiving the push also records an analytics event in category/action/label form.
    const auto recorded = events();
    EXPECT_NE(std::find(recorded.begin(), recorded.end(),
                        "Notifications/Received notification/Remote notification"),
              recorded.end());

    auto& app = application();
    // An account URL, another reading URL and a push with no url at all each arrive here while the
    // reading URL waits.
    delegate->didReceiveRemoteNotification(app, {{"url", "morvane://account/update"}});
    delegate->didReceiveRemoteNotification(app, {{"url", "morvane://tarot/reading?task=media&id=3"}});
    delegate->didReceiveRemoteNotification(app, {{"aps", {}}});
    EXPECT_EQ(delegate->pendingAppURL, readingURL);
    // openURL answers true and takes the slot; a return from the background cannot route it, as no
    // account is stored.
    EXPECT_TRUE(delegate->openURL(app, "morvane://tarot/reading?task=question&id=7", ""));
    EXPECT_EQ(delegate->pendingAppURL, "morvane://tarot/reading?task=question&id=7");
    backgroundAndReturn();
    EXPECT_EQ(delegate->pendingAppURL, "morvane://tarot/reading?task=question&id=7");
    // An account URL can be routed without an account, so the next return routes it and empties
    // the slot.
    EXPECT_TRUE(delegate->openURL(app, "morvane://account/update", ""));
    backgroundAndReturn();
    EXPECT_FALSE(delegate->pendingAppURL) << "routed";

    // A push tapped while the app is away brings it back, and that return routes it.
    app.enterBackground();
    // A push received in the background makes the app active again, and that change routes the
    // URL.
    app.receiveRemoteNotification({{"url", "morvane://account/update"}});
    EXPECT_EQ(app.state(), ui::ApplicationState::Active);
    EXPECT_FALSE(delegate->pendingAppURL) << "routed as the app became active";
}

// The app's delegate against the stand-in service.
class AppServiceTest : public AppShellTest {
  protected:
    // The base SetUp runs first, then the service starts and its URL is installed before any
    // request. The shared TarotReadings singleton is reset and its observer removed so readings
    // from an earlier test do not show up here.
    void SetUp() override {
        AppShellTest::SetUp();
        service.start();
        ServiceRequest::setServiceURL(service.url());
        TarotReadings::getInstance().reset();
        TarotReadings::getInstance().removeReadingsObserver();
    }
    void TearDown() override {
        AppShellTest::TearDown();
        // The service URL is cleared after the base teardown so later tests send no requests to
        // this test's address.
        ServiceRequest::setServiceURL("");
    }
    // Credentials are stored between start() and launch(), so the launch already finds an account.
    void startLoggedIn(ui::DeviceKind device = ui::DeviceKind::IPhone5) {
        start(device);
        UserAccount::setMorvaneUserAccountEmailAddr(StandInService::demoClientEmail);
        UserAccount::setMorvaneUserAccountPassword(StandInService::demoClientPassword);
        launch();
    }
    // Orders a package on the service directly; answers the new reading's id.
    long long readingOnService() {
        // The port is parsed from service.url() after its first 17 characters, and the client
        // connects to the loopback address; the order carries the demo client's credentials and
        // package 2.
        httplib::Client client("127.0.0.1", std::stoi(service.url().substr(17)));
        auto result =
            client.Post("/index.php", httplib::Params{{"format", "raw"},
                                                      {"option", "com_mobileapp"},
                                                      {"view", "packages"},
                                                      {"task", "reading"},
                                                      {"email", StandInService::demoClientEmail},
                                                      {"password", StandInService::demoClientPassword},
                                                      {"package", "2"}});
        // A failed request answers 0 instead of throwing; otherwise the id is read from the body's
        // reading object.
        return result ? nlohmann::json::parse(result->body)["reading"]["id"].get<long long>() : 0;
    }
    std::size_t count(const std::string& view, const std::string& task) {
        std::size_t found = 0;
        for (const auto& request : service.journal()) {
            // The bool adds 0 or 1, so only entries matching both view and task are counted.
            found += request.view == view && request.task == task;
        }
        return found;
    }
    // Answers null when the front controller is no navigation controller or its top is some other
    // screen.
    std::shared_ptr<ReadingPopUpViewController> readingPopUp() {
        const auto navigation = frontAs<ui::NavigationController>();
        return navigation
                   ? std::dynamic_pointer_cast<ReadingPopUpViewController>(navigation->topViewController())
                   : nullptr;
    }

    // The service keeps its data in memory, hashes passwords at the minimal cost and keeps the
    // request journal that count() reads.
    StandInService service{{":memory:", PasswordHash::Cost::Minimal, StandInOptions::Journal::Kept}};
};

TEST_F(AppServiceTest, TheDeviceRegistersItsPushTokenAtLaunch) {
    startAndLaunch();
    // Running until idle lets the registration request reach the service before the journal is
    // read.
    driver->runUntilIdle();
    auto registrations = service.journal();
    ASSERT_EQ(count("register", "notifications"), 1u);
    const auto& fields = registrations.front().fields;
    std::string expectedToken;
    const auto stored = UserDefaults::getDeviceToken();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), 32u);
    // The expected token is lowercase hex of the 32 stored bytes, two digits per byte, high nibble
    // first: a byte 0xA3 gives "a3".
    for (unsigned char byte : *stored) {
        static constexpr char hex[] = "0123456789abcdef";
        expectedToken += {hex[byte >> 4], hex[byte & 15]};
    }
    EXPECT_EQ(fields.find("token")->second, expectedToken);
    EXPECT_EQ(fields.find("decks")->second, "0");
    EXPECT_TRUE(fields.contains("device"));
    EXPECT_FALSE(fields.contains("email")) << "no account is stored";
    EXPECT_FALSE(fields.contains("password"));
}

// openURL alone does not route; the return from the background does, and running until idle lets
// the credits request finish, the stored credits read 5000 and the balance alert appear.
TEST_F(AppServiceTest, AnAccountURLRefreshesTheBalance) {
    startLoggedIn();
    driver->openURL("morvane://account/update");
    backgroundAndReturn();
    driver->runUntilIdle();
    EXPECT_EQ(count("private", "credits"), 1u);
    EXPECT_EQ(UserAccount::getMorvaneUserCredits(), 5000);
    ASSERT_TRUE(driver->alert());
    EXPECT_EQ(driver->alert()->title(), "New Credit Balance");
}

// The reading exists only on the service, so routing it takes exactly one fetch before the pop-up
// opens and the slot empties.
TEST_F(AppServiceTest, AReadingURLWaitsForTheReadingThenOpensIt) {
    const long long id = readingOnService();
    ASSERT_GT(id, 0);
    startLoggedIn();
    driver->push({{"url", "morvane://tarot/reading?task=question&id=" + std::to_string(id)}});
    backgroundAndReturn();
    driver->runUntilIdle();
    EXPECT_EQ(count("reading", "fetch"), 1u);
    const auto popUp = readingPopUp();
    ASSERT_TRUE(popUp) << "the pop-up opens once the reading has arrived";
    EXPECT_EQ(popUp->getReading()->webid, id);
    EXPECT_FALSE(delegate->pendingAppURL);
}

// The reply editor pushed inside the pop-up hides the pop-up's own view; the pop-up still closes
// when the app goes to the background, so the next reading's pop-up opens alone.
TEST_F(AppServiceTest, AReadingPopUpWithItsReplyOpenClosesOnBackground) {
    // Both readings are made before start, so each later push refers to a reading the service
    // holds.
    const long long first = readingOnService();
    const long long second = readingOnService();
    startLoggedIn();
    driver->push({{"url", "morvane://tarot/reading?task=question&id=" + std::to_string(first)}});
    backgroundAndReturn();
    driver->runUntilIdle();
    const auto popUp = readingPopUp();
    ASSERT_TRUE(popUp);
    // The pop-up's navigation controller is kept so it can still be checked after the second
    // pop-up replaces it.
    const auto popUpNavigation = popUp->navigationController();
    popUp->openReplyView();
    driver->runUntilIdle();
    ASSERT_NE(popUpNavigation->topViewController(), popUp) << "the reply editor is open";

    driver->push({{"url", "morvane://tarot/reading?task=question&id=" + std::to_string(second)}});
    backgroundAndReturn();
    driver->runUntilIdle();
    // The old navigation controller having no presenter means the first pop-up went together with
    // its editor; the new pop-up's stack holds only its own screen.
    EXPECT_FALSE(popUpNavigation->presentingViewController()) << "the first pop-up and its editor are gone";
    const auto next = readingPopUp();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->getReading()->webid, second);
    EXPECT_EQ(next->navigationController()->viewControllers().size(), 1u);
}

// At a cold start by a reading's URL the reading may arrive while the boot screen's presentation is
// under way: the pop-up then waits for it instead of being lost.
TEST_F(AppServiceTest, AReadingPopUpWaitsForAPresentationUnderWay) {
    const long long id = readingOnService();
    startLoggedIn();
    // Uploading and running until idle brings the reading onto the device, so getReadingWithID
    // finds it by its id narrowed to unsigned.
    TarotReadings::getInstance().uploadAllReadings();
    driver->runUntilIdle();
    const auto reading = TarotReadings::getInstance().getReadingWithID(static_cast<unsigned>(id));
    ASSERT_TRUE(reading);
    // The display request and the other presentation are both made before the driver runs, so they
    // overlap; the pop-up must appear once that presentation ends.
    delegate->displayReadingFromURL(reading);
    frontScreen()->presentViewController(std::make_shared<ui::ViewController>(), false);
    driver->runUntilIdle();
    const auto popUp = readingPopUp();
    ASSERT_TRUE(popUp) << "shown once the other presentation has ended";
    EXPECT_EQ(popUp->getReading()->webid, id);
}

// On iPad a reading opened by its URL or a push comes to the front: a pop-over open at that moment (a
// reader's video) is closed first, so that it hides no part of the conversation nor takes its first tap.
TEST_F(AppServiceTest, OnIPadAReadingsPopUpComesBeforeAnOpenPopOver) {
    const long long id = readingOnService();
    startLoggedIn(ui::DeviceKind::IPad);
    TarotReadings::getInstance().uploadAllReadings();
    driver->runUntilIdle();
    // A popover shown from a 40 by 40 rectangle at 100,100 on the front screen's view plays the
    // video.
    const auto video = std::make_shared<ui::PopoverController>(std::make_shared<ui::ViewController>());
    video->presentFromRect({100, 100, 40, 40}, *frontScreen()->view(), false);
    driver->runUntilIdle();
    ASSERT_TRUE(video->isPopoverVisible());

    const auto reading = TarotReadings::getInstance().getReadingWithID(static_cast<unsigned>(id));
    ASSERT_TRUE(reading);
    delegate->displayReadingFromURL(reading);
    driver->runUntilIdle();
    const auto popUp = readingPopUp();
    ASSERT_TRUE(popUp);
    EXPECT_FALSE(video->isPopoverVisible());
    // Besides the video being hidden, the window must hold no popovers and the pop-up's navigation
    // view must be its last, front-most subview.
    EXPECT_TRUE(driver->window().popovers().empty());
    EXPECT_EQ(driver->window().subviews().back(), popUp->navigationController()->view())
        << "the pop-up is in front of everything";
}

// Started by a stored reading's URL, the iPhone app shows the reading over its home screen: closing
// the pop-up leaves the home screen, never the boot screen the app started on.
TEST_F(AppServiceTest, AColdStartByAStoredReadingsURLLeavesTheHomeScreenBehindThePopUp) {
    const long long id = readingOnService();
    // Credentials and readings are in place before any launch, so the openURL below is what starts
    // the app.
    start();
    UserAccount::setMorvaneUserAccountEmailAddr(StandInService::demoClientEmail);
    UserAccount::setMorvaneUserAccountPassword(StandInService::demoClientPassword);
    TarotReadings::getInstance().uploadAllReadings();
    driver->runUntilIdle();
    ASSERT_TRUE(driver->openURL("morvane://tarot/reading?task=spread&id=" + std::to_string(id)));
    driver->runUntilIdle();
    const auto popUp = readingPopUp();
    ASSERT_TRUE(popUp);
    // Dismissing the pop-up's navigation controller must reveal the home screen, not the boot
    // screen.
    popUp->navigationController()->dismissViewController(false);
    driver->runUntilIdle();
    EXPECT_TRUE(homeShows());
}

TEST_F(AppServiceTest, AStoredReadingFromAPushOpensOnceThePasscodeIsEntered) {
    const long long id = readingOnService();
    start();
    UserAccount::setMorvaneUserAccountEmailAddr(StandInService::demoClientEmail);
    UserAccount::setMorvaneUserAccountPassword(StandInService::demoClientPassword);
    // With the lock on and code 1234 in the keychain, the launch shows the passcode screen before
    // anything routed.
    KKKeychain::setString("YES", KKPasscodeLock::passcodeOnKey);
    KKKeychain::setString("1234", KKPasscodeLock::passcodeKey);
    TarotReadings::getInstance().uploadAllReadings();
    driver->runUntilIdle();
    launch({{"remoteNotification",
             {{"url", "morvane://tarot/reading?task=additional&id=" + std::to_string(id)}}}});
    EXPECT_FALSE(readingPopUp()) << "the passcode comes first";
    // Typing the code into passcodeField unlocks the app, and only then may the pop-up open.
    ASSERT_TRUE(driver->type("passcodeField", "1234"));
    driver->runUntilIdle();
    const auto popUp = readingPopUp();
    ASSERT_TRUE(popUp);
    EXPECT_EQ(popUp->getReading()->webid, id);
    // The reading is already on the device, so it opens with no fetch but at least one refresh.
    EXPECT_EQ(count("reading", "fetch"), 0u) << "the reading is on the device";
    EXPECT_GE(count("reading", "refresh"), 1u);
}

TEST_F(AppServiceTest, AReadingURLWaitsForAnAccountAndOpensOnceSignedIn) {
    const long long id = readingOnService();
    const std::string url = "morvane://tarot/reading?task=spread&id=" + std::to_string(id);
    startAndLaunch();
    driver->push({{"url", url}});
    backgroundAndReturn();
    EXPECT_EQ(delegate->pendingAppURL, url) << "without an account the reading cannot come yet";
    driver->push({{"url", "morvane://account/update"}});
    EXPECT_EQ(delegate->pendingAppURL, url) << "a push leaves the waiting URL in place";
    EXPECT_EQ(count("reading", "fetch"), 0u);

    // Storing credentials only now lets the next return route the URL that waited through both
    // pushes.
    UserAccount::setMorvaneUserAccountEmailAddr(StandInService::demoClientEmail);
    UserAccount::setMorvaneUserAccountPassword(StandInService::demoClientPassword);
    backgroundAndReturn();
    driver->runUntilIdle();
    const auto popUp = readingPopUp();
    ASSERT_TRUE(popUp) << "routed at the first launch windows that can";
    EXPECT_EQ(popUp->getReading()->webid, id);
    EXPECT_FALSE(delegate->pendingAppURL);
}

TEST_F(AppServiceTest, AURLOfNoReadingIsDropped) {
    startAndLaunch();
    // An id that is no number makes the URL drop at the first return instead of waiting.
    driver->push({{"url", "morvane://tarot/reading?task=spread&id=abc"}});
    backgroundAndReturn();
    EXPECT_FALSE(delegate->pendingAppURL);
    EXPECT_EQ(count("reading", "fetch"), 0u) << "an id that is no number fetches nothing";
}

TEST_F(AppServiceTest, TheSettingsAccountLineLeadsToTheAccount) {
    startAndLaunch();
    // lastError is streamed so a failed tap explains itself.
    ASSERT_TRUE(driver->tap("settingsButton")) << driver->lastError();
    const auto settings = std::dynamic_pointer_cast<UserSettingsViewController>(frontScreen());
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->userAccountCell->textLabel()->text(), "Account Settings");
    // With no account stored the account line offers to log in; the next tap finds the line by its
    // visible text.
    EXPECT_EQ(settings->userAccountCell->detailTextLabel()->text(), "Login or Sign-up");
    ASSERT_TRUE(driver->tap("Account Settings")) << driver->lastError();
    EXPECT_TRUE(std::dynamic_pointer_cast<UserAccountDefaultScreenViewController>(frontScreen()));
}

// On iPad a reading opened by its URL or a push comes as a sheet over the screen in front: a
// first-time guide up there belongs to that screen and closes first, so that the pop-up's own
// guide is the one guide on show, in front of the pop-up.
TEST_F(AppServiceTest, OnIPadAReadingsPopUpClosesTheGuideInFront) {
    const long long id = readingOnService();
    startLoggedIn(ui::DeviceKind::IPad);
    TarotReadings::getInstance().uploadAllReadings();
    driver->runUntilIdle();
    // The Tarot guide is put over the front screen and checked to be in front before the reading
    // is shown.
    HelpPopUpViewController::presentPageHelper("Tarot", true, *frontScreen());
    driver->runUntilIdle();
    ASSERT_TRUE(frontAs<HelpPopUpViewController>());
    const auto reading = TarotReadings::getInstance().getReadingWithID(static_cast<unsigned>(id));
    ASSERT_TRUE(reading);
    // The reader asks for a photo: the pop-up shows the guide to sending one.
    reading->status = ReadingStatus::MediaRequired;

    delegate->displayReadingFromURL(reading);
    driver->runUntilIdle();
    std::vector<std::shared_ptr<HelpPopUpViewController>> guides;
    // Every shown guide is gathered, so two guides on show at once fail the count.
    for (const auto& shown : driver->window().shownControllers()) {
        if (auto guide = std::dynamic_pointer_cast<HelpPopUpViewController>(shown)) {
            guides.push_back(guide);
        }
    }
    ASSERT_EQ(guides.size(), 1u) << "one guide at a time";
    EXPECT_EQ(guides.front(), driver->window().frontController());
    EXPECT_EQ(guides.front()->userGuide, HelpPopUpViewController::loadUserGuide("PhotoForReading"));
    // The one guide must be presented by the pop-up's navigation controller, whose top is the
    // reading pop-up.
    const auto popUp =
        std::dynamic_pointer_cast<ui::NavigationController>(guides.front()->presentingViewController());
    ASSERT_TRUE(popUp);
    EXPECT_TRUE(std::dynamic_pointer_cast<ReadingPopUpViewController>(popUp->topViewController()));
}
} // namespace
