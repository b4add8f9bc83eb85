#include "AppShellTest.h"
#include "app/PopUps.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressOverlay.h"

namespace {

class PopUpsTest : public AppShellTest {
  protected:
    // A plain screen presented over the home screen, as a screen of any subsystem would be.
    std::shared_ptr<ui::ViewController> presentScreen() {
        auto screen = std::make_shared<ui::ViewController>();
        front()->presentViewController(screen, false);
        driver->runUntilIdle();
        return screen;
    }

    static std::size_t overlaysOn(const std::shared_ptr<ui::ViewController>& screen) {
        return ui::ProgressOverlay::overlaysOn(*screen->view()).size();
    }
};

// Alerts and overlays go to the front-most presented screen, not to the one below it.
TEST_F(PopUpsTest, MessagesGoToTheFrontMostScreen) {
    startAndLaunch();
    const auto home = front();
    const auto presented = presentScreen();
    EXPECT_EQ(PopUps::currentView(), presented);

    PopUps::popUpWithTitle("Saved", "Your spread was saved.");
    driver->runUntilIdle();
    const auto alert = std::dynamic_pointer_cast<ui::AlertController>(presented->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Saved");
    EXPECT_EQ(alert->message(), "Your spread was saved.");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0].title, "OK");
    alert->chooseAction(0);
    driver->runUntilIdle();

    const auto overlay = PopUps::startAnimation("Loading", "Readers");
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->superview(), presented->view());
    EXPECT_EQ(overlay->labelText(), "Loading");
    EXPECT_EQ(overlay->detailsLabelText(), "Readers");
    EXPECT_TRUE(overlay->isSquare());
    EXPECT_EQ(overlaysOn(home), 0u);
}

// The complete and error overlays show their picture and vanish 3 s after they appear.
TEST_F(PopUpsTest, CompleteAndErrorOverlaysVanishAfterThreeSeconds) {
    struct Case {
        std::shared_ptr<ui::ProgressOverlay> (*show)(const std::string&);
        const char* picture;
    };
    const Case cases[] = {{&PopUps::showHUDCompleteWithMessage, "checkmark.png"},
                          {&PopUps::showHUDErrorWithMessage, "cross.png"}};
    startAndLaunch();
    const auto screen = presentScreen();
    for (const Case& item : cases) {
        SCOPED_TRACE(item.picture);
        const auto overlay = item.show("Done");
        ASSERT_TRUE(overlay);
        EXPECT_EQ(overlay->mode(), ui::ProgressOverlayMode::CustomView);
        EXPECT_EQ(overlay->labelText(), "Done");
        const auto picture = std::dynamic_pointer_cast<ui::ImageView>(overlay->customView());
        ASSERT_TRUE(picture && picture->image());
        EXPECT_EQ(picture->image()->name(), item.picture);
        driver->advance(2.9);
        EXPECT_EQ(overlaysOn(screen), 1u);
        driver->advance(0.1);
        EXPECT_EQ(overlaysOn(screen), 0u);
    }
}

// Stopping with an overlay hides every overlay of the front-most screen; stopping with none, or
// after another screen came to the front, leaves overlays where they are.
TEST_F(PopUpsTest, StopAnimationHidesTheFrontScreensOverlays) {
    startAndLaunch();
    const auto home = front();
    const auto first = PopUps::startAnimation("One", "");
    PopUps::startAnimation("Two", "");
    EXPECT_EQ(overlaysOn(home), 2u);
    PopUps::stopAnimation(nullptr);
    EXPECT_EQ(overlaysOn(home), 2u);

    const auto presented = presentScreen();
    PopUps::startAnimation("Three", "");
    PopUps::stopAnimation(first);
    EXPECT_EQ(overlaysOn(presented), 0u);
    EXPECT_EQ(overlaysOn(home), 2u) << "the screen below keeps its overlays";

    presented->dismissViewController(false);
    driver->runUntilIdle();
    PopUps::stopAnimation(first);
    EXPECT_EQ(overlaysOn(home), 0u);
}

} // namespace
