#include "AppShellTest.h"
#include "app/HelpPopUpViewController.h"
#include "app/iPhoneFixedPortraitViewController.h"
#include "app/iPhoneNavControllerViewController.h"
#include "app/shell/HomeMenu.h"
#include "app/shell/HomePageViewController.h"
#include "app/shell/iPhoneHomeScreenViewController.h"
#include "platform/ui/NavigationController.h"

#include <map>

namespace {

class HomeScreenTest : public AppShellTest {
  protected:
    std::shared_ptr<iPhoneHomeScreenViewController> home() {
        return std::dynamic_pointer_cast<iPhoneHomeScreenViewController>(frontScreen());
    }
};

std::string frameText(const std::shared_ptr<ui::View>& view) {
    const ui::Rect frame = view->frame();
    return std::to_string(int(frame.x())) + "," + std::to_string(int(frame.y())) + " " +
           std::to_string(int(frame.width())) + "x" + std::to_string(int(frame.height()));
}

// The grid of each phone: the entries' buttons and captions and the tool bar, where the screen's
// height leaves them.
TEST_F(HomeScreenTest, GridFillsEachPhone) {
    struct Case {
        ui::DeviceKind device;
        std::vector<std::pair<const char*, const char*>> frames;
    };
    const Case cases[] = {
        {ui::DeviceKind::IPhone4,
         {{"numerologyButton", "16,41 135x135"},
          {"numerologyLabel", "16,176 135x21"},
          {"tarotButton", "167,41 135x135"},
          {"tarotLabel", "167,176 135x21"},
          {"settingsButton", "16,238 135x135"},
          {"settingsLabel", "16,373 135x21"},
          {"forecastButton", "167,238 135x135"},
          {"forecastLabel", "167,373 135x21"},
          {"toolBar", "0,436 320x44"}}},
        {ui::DeviceKind::IPhone5,
         {{"numerologyButton", "16,70 135x135"},
          {"numerologyLabel", "16,205 135x21"},
          {"tarotButton", "167,70 135x135"},
          {"tarotLabel", "167,205 135x21"},
          {"settingsButton", "16,296 135x135"},
          {"settingsLabel", "16,431 135x21"},
          {"forecastButton", "167,296 135x135"},
          {"forecastLabel", "167,431 135x21"},
          {"toolBar", "0,524 320x44"}}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(ui::Screen::deviceName(item.device));
        startAndLaunch(item.device);
        ASSERT_TRUE(home());
        for (const auto& [name, frame] : item.frames) {
            const auto view = driver->findByName(name);
            ASSERT_TRUE(view) << name;
            EXPECT_EQ(frameText(view), frame) << name;
            EXPECT_EQ(view->autoresizingMask(), ui::AutoresizingNone) << name;
        }
    }
}

// A screen narrower than the two columns puts the left column at the edge; the spare height is
// shared the same way.
TEST_F(HomeScreenTest, NarrowScreenStartsAtTheEdge) {
    startAndLaunch();
    const auto screen = home();
    ASSERT_TRUE(screen);
    screen->layoutHomeGrid({260, 300});
    EXPECT_EQ(frameText(screen->numerologyButton), "0,0 135x135");
    EXPECT_EQ(frameText(screen->tarotButton), "135,0 135x135");
    EXPECT_EQ(frameText(screen->settingsButton), "0,156 135x135");
    EXPECT_EQ(frameText(screen->toolBar), "0,256 320x44");
}

// Each entry still standing for its section leads to its section's screen, whose back button
// returns home (the tarot entry leads to the tarot menu: the drawing road's tests).
TEST_F(HomeScreenTest, EntriesLeadToTheirSectionsAndBack) {
    startAndLaunch();
    // The picture of an entry or the word under it.
    const std::pair<const char*, const char*> entries[] = {{"numerologyButton", "Numerology"},
                                                           {"numerologyLabel", "Numerology"},
                                                           {"settingsButton", "Settings"},
                                                           {"forecastLabel", "Forecast"}};
    for (const auto& [button, title] : entries) {
        SCOPED_TRACE(title);
        ASSERT_TRUE(driver->tap(button)) << driver->lastError();
        const auto section = frontScreen();
        ASSERT_TRUE(section);
        EXPECT_EQ(section->title(), title);
        ASSERT_TRUE(driver->tap("backButton")) << driver->lastError();
        EXPECT_TRUE(homeShows());
    }
}

TEST_F(HomeScreenTest, HelpButtonShowsTheWelcomeGuide) {
    for (const auto device : {ui::DeviceKind::IPhone5, ui::DeviceKind::IPad}) {
        SCOPED_TRACE(ui::Screen::deviceName(device));
        startAndLaunch(device);
        HelpPopUpViewController::setPageHelperHasBeenSeen("Welcome");
        ASSERT_TRUE(driver->tap("helpButton")) << driver->lastError();
        const auto guide = frontAs<HelpPopUpViewController>();
        ASSERT_TRUE(guide);
        EXPECT_EQ(guide->titleLabel->text(), "Welcome to Morvane");
        EXPECT_FALSE(guide->bodyView->text().empty());
        ASSERT_TRUE(driver->tap("dismissButton"));
        EXPECT_FALSE(frontAs<HelpPopUpViewController>());
    }
}

// The iPad starts on its home page, in landscape, with the four entries.
TEST_F(HomeScreenTest, IPadHomePage) {
    startAndLaunch(ui::DeviceKind::IPad);
    const auto page = std::dynamic_pointer_cast<HomePageViewController>(frontScreen());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->supportedInterfaceOrientations(), ui::OrientationMaskLandscape);
    EXPECT_EQ(page->entryButtons.size(), 4u);
    ASSERT_TRUE(driver->tap("forecastButton"));
    EXPECT_EQ(frontScreen()->title(), "Forecast");
}

// Where every home view lies in the window, by name.
std::map<std::string, ui::Rect> homeFrames(const testing::AppDriver& driver) {
    std::map<std::string, ui::Rect> frames;
    for (const auto& entry : HomeMenu::entries()) {
        for (const auto& name : {entry.buttonName, entry.labelName}) {
            if (const auto view = driver.findByName(name)) {
                frames[name] = view->windowRect();
            }
        }
    }
    for (const char* name : {"toolBar", "helpButton"}) {
        if (const auto view = driver.findByName(name)) {
            frames[name] = view->windowRect();
        }
    }
    return frames;
}

bool inside(const ui::Rect& frame, const ui::Rect& bounds) {
    return frame.x() >= bounds.x() && frame.y() >= bounds.y() && frame.maxX() <= bounds.maxX() &&
           frame.maxY() <= bounds.maxY();
}

// However the device is held at start or turned later, on the home screen or in a section, the
// home screens keep the places they have when the device is held upright (the iPad: on its side),
// within the window, and a touch on an entry reaches that entry.
TEST_F(HomeScreenTest, HomeKeepsItsPlacesWhicheverWayTheDeviceIsHeld) {
    using ui::InterfaceOrientation;
    struct Case {
        ui::DeviceKind device;
        InterfaceOrientation usual;
        InterfaceOrientation other;
        const char* interface;
        ui::Size window;
    };
    const Case cases[] = {
        {ui::DeviceKind::IPhone4,
         InterfaceOrientation::Portrait,
         InterfaceOrientation::LandscapeRight,
         "portrait",
         {320, 480}},
        {ui::DeviceKind::IPhone5,
         InterfaceOrientation::Portrait,
         InterfaceOrientation::LandscapeRight,
         "portrait",
         {320, 568}},
        {ui::DeviceKind::IPad,
         InterfaceOrientation::LandscapeRight,
         InterfaceOrientation::Portrait,
         "landscape",
         {1024, 768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ui::Screen::deviceName(c.device));
        startAndLaunch(c.device, c.usual);
        const auto expected = homeFrames(*driver);
        ASSERT_EQ(expected.size(), 10u);
        const std::string otherWay = ui::isLandscape(c.other) ? "landscape" : "portrait";
        const std::string usualWay = ui::isLandscape(c.usual) ? "landscape" : "portrait";

        startAndLaunch(c.device, c.other);
        const auto expectHome = [&](const char* step) {
            SCOPED_TRACE(step);
            ASSERT_TRUE(homeShows() || std::dynamic_pointer_cast<HomePageViewController>(frontScreen()));
            EXPECT_EQ(driver->window().bounds().size, c.window);
            EXPECT_EQ(driver->screen()["orientation"], c.interface);
            const auto frames = homeFrames(*driver);
            EXPECT_EQ(frames, expected);
            for (const auto& [name, frame] : frames) {
                EXPECT_TRUE(inside(frame, driver->window().bounds())) << name;
            }
        };
        expectHome("started the other way");
        EXPECT_EQ(driver->screen()["deviceOrientation"], otherWay);
        ASSERT_TRUE(driver->rotate(usualWay));
        expectHome("turned the usual way");
        ASSERT_TRUE(driver->rotate(otherWay));
        expectHome("turned back");

        const ui::Rect section = driver->findByName("settingsButton")->windowRect();
        ASSERT_TRUE(driver->send({{"type", "tap"}, {"x", section.center().x}, {"y", section.center().y}}));
        ASSERT_TRUE(frontScreen());
        EXPECT_EQ(frontScreen()->title(), "Settings");
        ASSERT_TRUE(driver->rotate(usualWay));
        ASSERT_TRUE(driver->rotate(otherWay));
        EXPECT_EQ(driver->screen()["orientation"], c.interface) << "a section keeps the fixed orientation";
        ASSERT_TRUE(driver->tap("backButton")) << driver->lastError();
        expectHome("back from a section");

        HelpPopUpViewController::setPageHelperHasBeenSeen("Welcome");
        ASSERT_TRUE(driver->tap("helpButton")) << driver->lastError();
        EXPECT_TRUE(frontAs<HelpPopUpViewController>());
        EXPECT_EQ(driver->screen()["orientation"], c.interface)
            << "the guide does not turn under the home screen";
    }
}

// On an iPad held upright, a list whose pane beside it only says what the pane is for (My Readings,
// Readers) keeps the interface sideways: turned upright the split would hide the list, and with it
// every way back.
TEST_F(HomeScreenTest, AnIPadListBesideAHintPaneStaysSideways) {
    startAndLaunch(ui::DeviceKind::IPad, ui::InterfaceOrientation::LandscapeRight);
    HelpPopUpViewController::setPageHelperHasBeenSeen("Welcome");
    ASSERT_TRUE(driver->rotate("portrait"));
    ASSERT_TRUE(driver->tap("tarotButton")) << driver->lastError();
    for (const char* row : {"My Readings", "Readers"}) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(driver->tap(row)) << driver->lastError();
        driver->runUntilIdle();
        EXPECT_TRUE(driver->findByName("paneHint"));
        EXPECT_EQ(driver->screen()["orientation"], "landscape");
        ASSERT_TRUE(driver->tap("backButton")) << driver->lastError();
    }
}

// So does the list once a reading's page fills the pane beside it.
TEST_F(HomeScreenTest, AnIPadReadingPageBesideTheListStaysSideways) {
    startAndLaunch(ui::DeviceKind::IPad, ui::InterfaceOrientation::LandscapeRight);
    HelpPopUpViewController::setPageHelperHasBeenSeen("Welcome");
    ASSERT_TRUE(driver->rotate("portrait"));
    for (const char* step : {"tarotButton", "My Readings", "Sample Reading"}) {
        ASSERT_TRUE(driver->tap(step)) << driver->lastError();
    }
    driver->runUntilIdle();
    EXPECT_TRUE(driver->findByName("readingPage"));
    EXPECT_EQ(driver->screen()["orientation"], "landscape");
}

// A screen that allows landscape switches the container on while it is shown; once popped the
// container is portrait only again.
TEST_F(HomeScreenTest, LandscapeOnlyWhileAPushedScreenAllowsIt) {
    // The container is kept from the appearance: a popped screen has left its stack already when
    // it hears that it will disappear.
    class LandscapeScreen : public ui::ViewController {
      public:
        void viewWillAppear(bool) override {
            container = std::dynamic_pointer_cast<iPhoneNavControllerViewController>(navigationController());
            container.lock()->landscapeOK = true;
        }
        void viewWillDisappear(bool) override {
            if (const auto shown = container.lock()) {
                shown->landscapeOK = false;
            }
        }

      private:
        std::weak_ptr<iPhoneNavControllerViewController> container;
    };
    startAndLaunch();
    const auto container = std::dynamic_pointer_cast<iPhoneNavControllerViewController>(front());
    ASSERT_TRUE(container);
    EXPECT_FALSE(container->landscapeOK);
    EXPECT_EQ(container->supportedInterfaceOrientations(), 2u);
    container->pushViewController(std::make_shared<LandscapeScreen>(), false);
    driver->runUntilIdle();
    EXPECT_EQ(container->supportedInterfaceOrientations(), 30u);
    container->popViewController(false);
    driver->runUntilIdle();
    EXPECT_EQ(container->supportedInterfaceOrientations(), 2u);

    const auto portrait = std::make_shared<iPhoneFixedPortraitViewController>();
    EXPECT_EQ(portrait->supportedInterfaceOrientations(), 2u);
    EXPECT_FALSE(portrait->shouldAutorotate());
}

} // namespace
