/*
 * Checks that AppDriver runs an app against a temporary shared container of its own. It finds
 * views by name before visible text, taps them, and moves the clock so that timers fire. When
 * destroyed, it removes its container and restores whichever container it replaced, even when two
 * drivers are nested.
 */
#include "platform/foundation/Container.h"
#include "platform/foundation/Timer.h"
#include "platform/testing/AppDriver.h"
#include "platform/testing/SingleScreenDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// A label whose text is another view's name, a button that starts a 10-second timer.
class TimerScreen : public ViewController {
  public:
    void viewDidLoad() override {
        // A label whose text equals the button's name, so a lookup of "start" could match either
        // view.
        auto decoy = std::make_shared<Label>(Rect{10, 10, 200, 30}, "start");
        view()->addSubview(decoy);
        auto button = Button::make(ButtonType::System, {10, 50, 100, 40});
        button->setName("start");
        button->setTitle("Go");
        // The screen holds the timer once the tap returns, and the test reads fired.
        button->addAction(ControlEvent::TouchUpInside, [this](Control&) {
            timer =
                foundation::Timer::scheduledTimer(10, foundation::TimerRepeats::No, [this] { fired = true; });
        });
        view()->addSubview(button);
    }
    std::shared_ptr<foundation::Timer> timer;
    bool fired = false;
};

} // namespace

TEST(AppDriver, FindsByNameBeforeTextAndMovesTheClock) {
    auto screen = std::make_shared<TimerScreen>();
    std::filesystem::path container;
    {
        testing::AppDriver driver(std::make_shared<testing::SingleScreenDelegate>(screen));
        container = driver.containerRoot();
        EXPECT_TRUE(std::filesystem::equivalent(foundation::Container::shared().root(), container));
        driver.launch();
        EXPECT_NE(driver.find<Button>("start"), nullptr) << "the name wins over the label's text";
        // The title "Go" finds the same button that its name does.
        EXPECT_EQ(driver.find("Go"), driver.find("start"));
        EXPECT_FALSE(driver.tap("missing"));
        EXPECT_NE(driver.lastError().find("missing"), std::string::npos);
        EXPECT_TRUE(driver.tap("start"));
        // 9.9 seconds leaves the 10-second timer pending; the next 0.1 reaches exactly 10 and
        // fires it.
        driver.advance(9.9);
        EXPECT_FALSE(screen->fired);
        driver.advance(0.1);
        EXPECT_TRUE(screen->fired);
        EXPECT_NE(driver.screenText().find("button [10,50,100,40]"), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(container)) << "the temporary container goes with the driver";
}

// Stores ask the shared container for their folders long after a driver is gone: they must not
// make its removed folder again, nor reach the user's own app data.
TEST(AppDriver, PutsBackTheContainerItReplaced) {
    // Remembered so the test can confirm the process-wide container is back once both drivers end.
    const auto before = foundation::Container::shared().location().root;
    const auto temporaries = std::filesystem::temp_directory_path();
    EXPECT_TRUE(std::filesystem::equivalent(before.parent_path(), temporaries))
        << "the test process runs on a temporary container";
    std::filesystem::path container;
    {
        testing::AppDriver first(
            std::make_shared<testing::SingleScreenDelegate>(std::make_shared<TimerScreen>()));
        {
            testing::AppDriver second(
                std::make_shared<testing::SingleScreenDelegate>(std::make_shared<TimerScreen>()));
            container = second.containerRoot();
        }
        // Once the inner driver ends, the outer driver's container is current again, not the one
        // from before either driver.
        EXPECT_TRUE(
            std::filesystem::equivalent(foundation::Container::shared().root(), first.containerRoot()));
    }
    EXPECT_EQ(foundation::Container::shared().location().root, before);
    // Asking for the documents folder after both drivers are gone must not bring back the inner
    // driver's removed folder.
    foundation::Container::shared().documents();
    EXPECT_FALSE(std::filesystem::exists(container));
}
