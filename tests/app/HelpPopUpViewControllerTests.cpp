/*
 * Tests for the help guide pop-up. The fixture either presents a guide through presentPageHelper,
 * which decides from the page's seen flag and the request whether to show it, or presents a given
 * guide dictionary directly. It then reads the shown controller back from the front of the app.
 * Each presenting step runs the driver until idle, so assertions see a settled screen. The tests
 * cover per-page showing, the seen flag, per-device text and layout, resetting, and the shipped
 * guide files.
 */
#include "AppShellTest.h"
#include "app/HelpPopUpViewController.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/TextView.h"
#include "tests/TestPaths.h"

#include <filesystem>

namespace {

class HelpPopUpTest : public AppShellTest {
  protected:
    // Returns null when the front controller is not a help guide, which the tests read as "no
    // guide showed".
    std::shared_ptr<HelpPopUpViewController> shownGuide() { return frontAs<HelpPopUpViewController>(); }

    void present(const HelpPageName& page, bool requested) {
        // Presents from whatever controller is in front, so the screen under test must already be
        // showing.
        HelpPopUpViewController::presentPageHelper(page, requested, *front());
        driver->runUntilIdle();
    }

    // An ASSERT inside a void helper only leaves the helper; the calling test carries on after a
    // failed tap.
    void dismissGuide() { ASSERT_TRUE(driver->tap("dismissButton")) << driver->lastError(); }

    std::shared_ptr<HelpPopUpViewController> showGuide(HelpPopUpViewController::UserGuide guide) {
        // Presenting directly skips the seen-flag check, so the guide always shows, without
        // animation.
        front()->presentViewController(std::make_shared<HelpPopUpViewController>(std::move(guide)), false);
        driver->runUntilIdle();
        return shownGuide();
    }
};

// A guide shows by itself once per page and again whenever it is asked for; a page without a
// guide resource shows an empty guide and counts as seen.
TEST_F(HelpPopUpTest, ShownOnceOrOnRequest) {
    startAndLaunch();
    struct Step {
        const char* page;
        bool requested;
        bool shown;
        const char* title;
    };
    // Trace: Welcome shows once by itself, is skipped the second time as seen, and shows again
    // when requested. A missing page shows an empty guide once, then is skipped the same way.
    const Step steps[] = {
        {"Welcome", false, true, "Welcome to Morvane"},
        {"Welcome", false, false, ""},
        {"Welcome", true, true, "Welcome to Morvane"},
        {"NoSuchPage", false, true, ""},
        {"NoSuchPage", false, false, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.page) + (step.requested ? " requested" : " by itself"));
        present(step.page, step.requested);
        const auto guide = shownGuide();
        ASSERT_EQ(guide != nullptr, step.shown);
        // The page counts as seen after every step, including the steps where nothing showed.
        EXPECT_TRUE(HelpPopUpViewController::pageHelperHasBeenSeen(step.page));
        if (guide) {
            EXPECT_EQ(guide->titleLabel->text(), step.title);
            // Body and title are empty together, so a missing page gives both empty and a real
            // page both filled.
            EXPECT_EQ(guide->bodyView->text().empty(), std::string(step.title).empty());
            dismissGuide();
        }
    }
    // The seen flag lives in the standard preferences under a key built from the page name.
    EXPECT_TRUE(foundation::Preferences::standard().boolForKey("kMorvaneHelperDisplayed-Welcome"));
}

// A guide that could not show (its screen not on view yet, or covered by another presentation)
// stays unseen, so it shows the next time the screen is on view.
TEST_F(HelpPopUpTest, AGuideThatCouldNotShowStaysUnseen) {
    startAndLaunch();
    const auto notOnView = std::make_shared<ui::ViewController>();
    // This controller's view was never loaded and is not in the window, so nothing can show and
    // nothing may be marked seen.
    HelpPopUpViewController::presentPageHelper("Readers", false, *notOnView);
    notOnView->view();
    HelpPopUpViewController::presentPageHelper("Readers", false, *notOnView);
    EXPECT_FALSE(HelpPopUpViewController::pageHelperHasBeenSeen("Readers"));

    const auto screen = front();
    // Covers the front screen with another presentation, so presenting a guide from it must be
    // refused.
    screen->presentViewController(std::make_shared<ui::ViewController>(), false);
    driver->runUntilIdle();
    HelpPopUpViewController::presentPageHelper("Readers", false, *screen);
    EXPECT_FALSE(HelpPopUpViewController::pageHelperHasBeenSeen("Readers")) << "its screen was presenting";
}

// Without "Body" the device's own text is shown; "Body" wins over both.
TEST_F(HelpPopUpTest, BodyForTheDevice) {
    struct Case {
        ui::DeviceKind device;
        HelpPopUpViewController::UserGuide guide;
        const char* body;
    };
    const Case cases[] = {
        {ui::DeviceKind::IPhone5,
         {{"Title", "T"}, {"iPad", "pad text"}, {"iPhone", "phone text"}},
         "phone text"},
        {ui::DeviceKind::IPad, {{"Title", "T"}, {"iPad", "pad text"}, {"iPhone", "phone text"}}, "pad text"},
        {ui::DeviceKind::IPad, {{"Title", "T"}, {"Body", "both"}, {"iPad", "pad text"}}, "both"},
        {ui::DeviceKind::IPhone4, {{"Title", "T"}, {"iPad", "pad text"}}, ""},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.body);
        // Each case restarts the app to switch the device kind.
        startAndLaunch(item.device);
        const auto guide = showGuide(item.guide);
        ASSERT_TRUE(guide);
        EXPECT_EQ(guide->bodyView->text(), item.body);
    }
}

// The layout per device, and a title long enough to wrap pushes the body down by its height.
TEST_F(HelpPopUpTest, LayoutFollowsTheTitle) {
    struct Case {
        const char* name;
        ui::DeviceKind device;
        const char* title;
        double bodyX;
        double bodyWidth;
        double bar;
    };
    const Case cases[] = {
        {"phone", ui::DeviceKind::IPhone5, "Decks", 10, 300, 50},
        {"phone, long title", ui::DeviceKind::IPhone5, "The Deck Creator and all of its many editors", 10,
         300, 50},
        {"pad", ui::DeviceKind::IPad, "Decks", 20, 500, 82},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        startAndLaunch(item.device);
        const auto guide = showGuide({{"Title", item.title}, {"Body", "Text"}});
        ASSERT_TRUE(guide);
        const bool pad = item.device == ui::DeviceKind::IPad;
        const double titleHeight = guide->titleLabel->frame().height();
        if (std::string(item.name).find("long") != std::string::npos) {
            EXPECT_GT(titleHeight, ui::Font("HelveticaNeue-Light", 36).lineHeight() * 1.5)
                << "the title wraps";
        }
        const ui::Rect body = guide->bodyView->frame();
        EXPECT_DOUBLE_EQ(body.x(), item.bodyX);
        // Phone example: a title 40 high puts the body at y 60; on a pad the gap is 40 instead of
        // 20.
        EXPECT_DOUBLE_EQ(body.y(), titleHeight + (pad ? 40 : 20));
        EXPECT_DOUBLE_EQ(body.width(), item.bodyWidth);
        // Phone example: with a 40-high title the body is 568 - (40 + 80) = 448 high; on a pad it
        // is 620 - (title + 142).
        EXPECT_DOUBLE_EQ(body.height(), pad ? 620 - (titleHeight + 142) : 568 - (titleHeight + 80));
        EXPECT_DOUBLE_EQ(guide->buttonBackground->frame().height(), item.bar);
        EXPECT_EQ(guide->dismissButton->title(), "OK");
    }
    // The last record comes from the last case shown, the pad's "Decks" guide.
    const auto records = foundation::Analytics::shared().records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().name, "Guide for: Decks");
}

// Resetting brings every guide back once; other settings are left alone.
TEST_F(HelpPopUpTest, ResetShowsEveryGuideAgain) {
    startAndLaunch();
    HelpPopUpViewController::setPageHelperHasBeenSeen("Welcome");
    HelpPopUpViewController::setPageHelperHasBeenSeen("Decks");
    foundation::Preferences::standard().setBool("kMorvaneTarotCardShadow", true);
    // Only guide flags are touched, which the unrelated shadow setting checked below confirms.
    HelpPopUpViewController::resetAllPageHelperScreenPrompts();
    for (const char* page : {"Welcome", "Decks"}) {
        EXPECT_FALSE(HelpPopUpViewController::pageHelperHasBeenSeen(page)) << page;
        EXPECT_TRUE(
            foundation::Preferences::standard().objectForKey(HelpPopUpViewController::keyForPage(page)));
    }
    EXPECT_TRUE(foundation::Preferences::standard().boolForKey("kMorvaneTarotCardShadow"));
    present("Welcome", false);
    EXPECT_TRUE(shownGuide());
}

// Every guide the app ships reads as a dictionary with a title and a text for every device.
TEST(HelpGuideResources, EachGuideHasATitleAndText) {
    const std::filesystem::path folder =
        std::filesystem::path(test_paths::sourceDir()) / "resources" / "guides";
    std::size_t guides = 0;
    for (const auto& name : foundation::FileManager::contentsOfDirectory(folder)) {
        // Other files in the folder are not guides and do not count.
        if (std::filesystem::path(name).extension() != ".plist") {
            continue;
        }
        SCOPED_TRACE(name);
        ++guides;
        const auto guide = foundation::PropertyList::readDictionaryOfStrings(folder / name);
        ASSERT_TRUE(guide);
        const auto title = guide->find("Title");
        EXPECT_TRUE(title != guide->end() && !title->second.empty());
        const bool body = guide->contains("Body") && !guide->at("Body").empty();
        const bool perDevice = guide->contains("iPad") && guide->contains("iPhone");
        EXPECT_TRUE(body || perDevice);
    }
    // Guards against an empty or missing folder passing the loop with no checks at all.
    EXPECT_GT(guides, 0u);
}

} // namespace
