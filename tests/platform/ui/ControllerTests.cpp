/*
 * Checks view-controller behaviour through the testing AppDriver. It covers appearance callbacks
 * on launch, presentation, dismissal and navigation, segues, rotation, split views and pop-overs
 * on DeviceKind::IPad, the status bar, navigation-bar title and back-button layout, and when the
 * window counts the user as at rest. Most tests build a Harness, which launches an app around a
 * root controller and then clears the shared journal. RecordingController instances append lines
 * such as "root willAppear" to that journal, and the tests compare the lines in order. Transitions
 * are finished with runUntilIdle before state is read, and small helper controllers record sizes
 * or orientations as they appear or turn.
 */
#include "TestScreens.h"
#include "platform/foundation/Log.h"
#include "platform/testing/AppDriver.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeclaredScreenUse.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PaneHeading.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/SplitViewController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Toolbar.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace ui;
using uitest::Journal;
using uitest::RecordingController;

namespace {

// Owns a launched app whose root is `root` unless another controller is passed; the journal is
// cleared after launch so launch lines never reach a test's expectations.
struct Harness {
    Journal journal = uitest::makeJournal();
    std::shared_ptr<RecordingController> root = std::make_shared<RecordingController>("root", journal);
    std::unique_ptr<testing::AppDriver> driver;

    explicit Harness(std::shared_ptr<ViewController> rootController = nullptr,
                     testing::DriverOptions options = {}) {
        driver = std::make_unique<testing::AppDriver>(
            std::make_shared<uitest::TestDelegate>(rootController ? rootController : root, journal), options);
        driver->launch();
        journal->clear();
    }
    // Makes a controller that writes into the harness journal, for tests that use the default
    // root.
    std::shared_ptr<RecordingController> make(const std::string& name) {
        return std::make_shared<RecordingController>(name, journal);
    }
};

using Lines = std::vector<std::string>;

} // namespace

TEST(Controllers, LaunchLoadsAndShowsTheRootThenBecomesActive) {
    auto journal = uitest::makeJournal();
    auto root = std::make_shared<RecordingController>("root", journal);
    testing::AppDriver driver(std::make_shared<uitest::TestDelegate>(root, journal));
    // The launch options are expected back as JSON in the first line; the app turns active between
    // the root's willAppear and didAppear.
    driver.launch({{"k", 1}});
    EXPECT_EQ(*journal, (Lines{"app launch {\"k\":1}", "root load", "root willAppear", "app active",
                               "root didAppear"}));
}

TEST(Controllers, PresentationStylesDecideWhetherThePresenterDisappears) {
    struct Case {
        ModalPresentationStyle style;
        Lines present;
        Lines dismiss;
    };
    // Full screen hides the presenter, so root gets willDisappear/didDisappear on presenting and
    // willAppear/didAppear on dismissing; over full screen leaves root visible, so only the
    // modal's callbacks appear. The completion's "done" comes last in both.
    std::vector<Case> cases = {
        {ModalPresentationStyle::FullScreen,
         {"modal load", "root willDisappear", "modal willAppear", "modal didAppear", "root didDisappear",
          "done"},
         {"modal willDisappear", "root willAppear", "modal didDisappear", "root didAppear", "done"}},
        {ModalPresentationStyle::OverFullScreen,
         {"modal load", "modal willAppear", "modal didAppear", "done"},
         {"modal willDisappear", "modal didDisappear", "done"}},
    };
    for (auto& c : cases) {
        // A fresh harness for each case, so the previous case's presentation cannot leave root
        // busy or covered.
        Harness h;
        auto modal = h.make("modal");
        modal->setModalPresentationStyle(c.style);
        h.root->presentViewController(modal, true, [&] { h.journal->push_back("done"); });
        h.driver->runUntilIdle();
        EXPECT_EQ(*h.journal, c.present);
        EXPECT_EQ(h.root->presentedViewController(), modal);
        EXPECT_EQ(modal->presentingViewController(), h.root);
        h.journal->clear();
        modal->dismissViewController(true, [&] { h.journal->push_back("done"); });
        h.driver->runUntilIdle();
        EXPECT_EQ(*h.journal, c.dismiss);
        EXPECT_EQ(h.root->presentedViewController(), nullptr);
    }
}

TEST(Controllers, ABusyOrCoveredPresenterIgnoresAPresentation) {
    Harness h;
    std::vector<std::string> log;
    // Each of the three refused presentations below is expected to log one line; the sink captures
    // `log` by reference, so it is replaced before the vector is read.
    foundation::Log::setSink([&](const std::string& line) { log.push_back(line); });
    auto first = h.make("first");
    auto second = h.make("second");
    h.root->presentViewController(first, true);
    h.root->presentViewController(second, true); // already presenting
    first->presentViewController(second, true);  // the first presentation is still in progress
    h.driver->runUntilIdle();
    EXPECT_EQ(first->presentedViewController(), nullptr);
    h.root->presentViewController(second, true); // root still presents `first`
    h.driver->runUntilIdle();
    foundation::Log::setSink(nullptr);
    EXPECT_EQ(log.size(), 3u);
    // None of the refused attempts loaded the second controller's view.
    EXPECT_FALSE(second->isViewLoaded());
    // With first fully shown and root covered only by it, first may now present second, which
    // makes the chain root, first, second.
    first->presentViewController(second, false);
    h.driver->runUntilIdle();
    EXPECT_EQ(h.driver->window().frontController(), second);
    h.root->dismissViewController(false); // dismisses the whole chain above root
    h.driver->runUntilIdle();
    EXPECT_EQ(h.driver->window().frontController(), h.root);
}

TEST(Controllers, NavigationPushAndPopDriveTheTopControllersAppearance) {
    auto journal = uitest::makeJournal();
    auto first = std::make_shared<RecordingController>("first", journal);
    auto nav = std::make_shared<NavigationController>(first);
    Harness h(nav);
    // The delegate writes to the harness's own journal, so pointing h.journal at `journal` makes
    // the harness read the same lines the controllers write.
    h.journal = journal;
    journal->clear();
    auto second = std::make_shared<RecordingController>("second", journal);
    second->navigationItem()->setRightBarButtonItem(
        std::make_shared<BarButtonItem>("Edit", BarButtonItemStyle::Plain, nullptr));
    nav->pushViewController(second, true);
    h.driver->runUntilIdle();
    // The pushed screen loads first, and then both screens get will-callbacks before either gets a
    // did-callback.
    EXPECT_EQ(*journal, (Lines{"second load", "first willDisappear", "second willAppear",
                               "first didDisappear", "second didAppear"}));
    EXPECT_EQ(second->navigationController(), nav);
    // The back button's text is a chevron followed by the title of the controller below, here
    // "first".
    EXPECT_NE(h.driver->find("\u2039 first"), nullptr) << "the back button carries the previous title";
    EXPECT_NE(h.driver->find("Edit"), nullptr);
    journal->clear();
    EXPECT_TRUE(h.driver->tap("backButton"));
    // The journal is read straight after the tap, with no runUntilIdle, so the driver's tap must
    // leave the pop's callbacks delivered.
    EXPECT_EQ(*journal,
              (Lines{"second willDisappear", "first willAppear", "second didDisappear", "first didAppear"}));
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    // Popping with only the root left returns nullptr and keeps the stack at one controller.
    EXPECT_EQ(nav->popViewController(true), nullptr) << "the root stays";
}

TEST(Controllers, SeguesPrepareWithTheSenderAndUnknownOnesAreIgnored) {
    auto journal = uitest::makeJournal();
    auto first = std::make_shared<RecordingController>("first", journal);
    auto nav = std::make_shared<NavigationController>(first);
    Harness h(nav);
    std::shared_ptr<RecordingController> made;
    // The factory stores what it builds in `made`, so the test can compare it with the navigation
    // stack's top after the push.
    first->addSegue("toNext", SegueKind::Push,
                    [&] { return made = std::make_shared<RecordingController>("next", journal); });
    journal->clear();
    first->performSegue("toNext", std::string("card"));
    h.driver->runUntilIdle();
    // The sender "card" must appear in the first journal line, which prepare writes before the
    // next controller loads.
    EXPECT_EQ(journal->front(), "first prepare toNext card");
    EXPECT_EQ(nav->topViewController(), made);
    std::vector<std::string> log;
    foundation::Log::setSink([&](const std::string& line) { log.push_back(line); });
    // An unknown segue identifier is expected to log exactly one line and change nothing else.
    first->performSegue("missing");
    foundation::Log::setSink(nullptr);
    EXPECT_EQ(log.size(), 1u);
}

TEST(Controllers, RotationFollowsWhatTheFrontScreenSupports) {
    Harness h;
    // rotate reports success, but the interface stays portrait because the root allows only
    // portrait, so the window keeps 320 × 568.
    EXPECT_TRUE(h.driver->rotate("landscape"));
    EXPECT_EQ(Screen::main().orientation(), InterfaceOrientation::Portrait) << "portrait-only screen";
    EXPECT_EQ(h.driver->window().bounds().size, (Size{320, 568}));
    auto wide = h.make("wide");
    wide->mask = OrientationMaskAllButUpsideDown;
    // Presenting a screen that allows landscape turns the interface to the way the device is held,
    // so its view is 568 × 320.
    h.root->presentViewController(wide, false);
    h.driver->runUntilIdle();
    EXPECT_EQ(Screen::main().orientation(), InterfaceOrientation::LandscapeRight)
        << "the device is held landscape";
    EXPECT_EQ(wide->view()->frame().size, (Size{568, 320}));
    h.journal->clear();
    wide->dismissViewController(false);
    h.driver->runUntilIdle();
    EXPECT_EQ(Screen::main().orientation(), InterfaceOrientation::Portrait)
        << "back to what the root supports";
    EXPECT_EQ(h.root->view()->frame().size, (Size{320, 568}));
}

namespace {

// Notes the screen's size and the size of its own view as it is about to appear.
class SizeAtAppearance : public RecordingController {
  public:
    using RecordingController::RecordingController;
    // Calls the base first so the journal line is written, then takes the main screen's size and
    // its own frame as they are just before showing.
    void viewWillAppear(bool animated) override {
        RecordingController::viewWillAppear(animated);
        screen = Screen::main().bounds().size;
        own = view()->frame().size;
    }
    Size screen;
    Size own;
};

} // namespace

// The device lies sideways under a portrait-only screen in a container that allows more: the
// interface stays upright. A pushed screen that allows landscape turns it; popping it turns it back
// before the first screen reappears. Screens hear of a turn while they are on show, or as they
// next appear.
TEST(Controllers, TheInterfaceTurnsOnlyAsTheScreensOnShowAndTheirContainersAllow) {
    auto journal = uitest::makeJournal();
    auto first = std::make_shared<SizeAtAppearance>("first", journal);
    auto nav = std::make_shared<NavigationController>(first);
    testing::DriverOptions options;
    // The device starts held landscape-right, but the top screen is portrait-only, so the
    // interface comes up portrait while the device orientation reads landscape.
    options.orientation = InterfaceOrientation::LandscapeRight;
    Harness h(nav, options);
    EXPECT_EQ(Screen::main().orientation(), InterfaceOrientation::Portrait);
    EXPECT_EQ(Screen::main().deviceOrientation(), InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(h.driver->screen()["orientation"], "portrait");
    EXPECT_EQ(h.driver->screen()["deviceOrientation"], "landscape");
    EXPECT_EQ(first->screen, (Size{320, 568}));
    EXPECT_EQ(first->own.width, 320);

    auto wide = std::make_shared<SizeAtAppearance>("wide", journal);
    wide->mask = OrientationMaskAllButUpsideDown;
    // A pushed screen that allows landscape must see the turned 568 × 320 screen already in its
    // willAppear.
    nav->pushViewController(wide, false);
    h.driver->runUntilIdle();
    EXPECT_EQ(Screen::main().orientation(), InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(wide->screen, (Size{568, 320})) << "turned before it appeared";
    EXPECT_EQ(wide->own.width, 568);
    EXPECT_EQ(h.driver->window().bounds().size, (Size{568, 320}));

    auto late = std::make_shared<RecordingController>("late", journal);
    // Made while the interface lies sideways, a new portrait-only controller's view still gets the
    // upright 320 × 568.
    EXPECT_EQ(late->view()->frame().size, (Size{320, 568})) << "a portrait-only view is made upright";

    nav->popViewController(false);
    h.driver->runUntilIdle();
    EXPECT_EQ(Screen::main().orientation(), InterfaceOrientation::Portrait);
    EXPECT_EQ(first->screen, (Size{320, 568})) << "turned back before it reappeared";
    EXPECT_EQ(first->own.width, 320);
    Lines heard;
    // Keeps only rotation and willAppear lines, so the order of turning and appearing is compared
    // without the load and didAppear lines.
    std::ranges::copy_if(*journal, std::back_inserter(heard), [](const std::string& line) {
        return line.find("Rotate") != std::string::npos || line.find("willAppear") != std::string::npos;
    });
    EXPECT_EQ(heard, (Lines{"first willRotate", "first didRotate", "first willAppear", "wide willRotate",
                            "wide didRotate", "wide willAppear", "first willAppear"}))
        << "no screen was on show while the interface turned, so each hears of a turn as it appears: the "
           "first was made while the interface lay sideways, the pushed one while it stood upright, and "
           "the first comes back as upright as it last heard";

    // First now allows landscape but refuses to autorotate; turning the device portrait and then
    // landscape gives it a real landscape turn, and the interface must still stay portrait.
    first->mask = OrientationMaskAllButUpsideDown;
    first->autorotates = false;
    EXPECT_TRUE(h.driver->rotate("portrait"));
    EXPECT_TRUE(h.driver->rotate("landscape"));
    EXPECT_EQ(Screen::main().orientation(), InterfaceOrientation::Portrait)
        << "a screen that does not autorotate";
    first->autorotates = true;
    // Once autorotation is allowed, the next landscape turn is heard by first alone, the screen on
    // show.
    journal->clear();
    EXPECT_TRUE(h.driver->rotate("landscape"));
    EXPECT_EQ(Screen::main().orientation(), InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(*journal, (Lines{"first willRotate", "first didRotate"}));
}

namespace {

// Places its views for an orientation, as a screen with frames per orientation does: when its view
// loads, and in willRotate.
class LaysOutByOrientation : public RecordingController {
  public:
    using RecordingController::RecordingController;
    // Records the orientation at load, the moment a screen with frames per orientation places its
    // views.
    void viewDidLoad() override {
        RecordingController::viewDidLoad();
        laidOutFor = interfaceOrientation();
    }
    // Records the target orientation before the turn, as the layout for it would be chosen then.
    void willRotateToInterfaceOrientation(InterfaceOrientation to, double duration) override {
        RecordingController::willRotateToInterfaceOrientation(to, duration);
        laidOutFor = to;
    }
    // Starts at an orientation no case expects, so a value never set by either hook fails the
    // checks.
    InterfaceOrientation laidOutFor = InterfaceOrientation::PortraitUpsideDown;
};

} // namespace

// Whatever keeps a screen from sight while the interface turns (a full-screen cover that turns it
// or that the device turns under, a screen pushed over it, a pop-over that stays up), the screen
// shows laid out for the orientation the interface has once it is back in sight.
TEST(Controllers, AScreenOutOfSightWhileTheInterfaceTurnsComesBackLaidOutForIt) {
    struct Case {
        const char* what;
        unsigned coverMask;
    };
    for (const auto& c :
         {Case{"a portrait-only cover turns the interface", OrientationMaskPortrait},
          Case{"the device turns under a cover that allows it", OrientationMaskAllButUpsideDown}}) {
        auto journal = uitest::makeJournal();
        auto screen = std::make_shared<LaysOutByOrientation>("screen", journal);
        screen->mask = OrientationMaskAllButUpsideDown;
        Harness h(screen);
        // Turning landscape with the screen on show moves laidOutFor through willRotate; the later
        // checks need to see it go back to Portrait.
        ASSERT_TRUE(h.driver->rotate("landscape"));
        ASSERT_EQ(screen->laidOutFor, InterfaceOrientation::LandscapeRight);
        // On the iPhone a form sheet covers the screen, as a first-time guide does.
        auto cover = h.make("cover");
        cover->mask = c.coverMask;
        cover->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
        screen->presentViewController(cover, false);
        h.driver->runUntilIdle();
        // The device turns portrait while the cover is up; a portrait-only cover and one that
        // allows portrait both leave the interface upright, with the screen out of sight either
        // way.
        ASSERT_TRUE(h.driver->rotate("portrait"));
        // Dismissing brings the screen back, and it must now be laid out for portrait at 320 ×
        // 568.
        cover->dismissViewController(false);
        h.driver->runUntilIdle();
        EXPECT_EQ(Screen::main().orientation(), InterfaceOrientation::Portrait) << c.what;
        EXPECT_EQ(screen->laidOutFor, InterfaceOrientation::Portrait) << c.what;
        EXPECT_EQ(screen->view()->frame().size, (Size{320, 568})) << c.what;
    }
    {
        auto journal = uitest::makeJournal();
        auto screen = std::make_shared<LaysOutByOrientation>("screen", journal);
        screen->mask = OrientationMaskAllButUpsideDown;
        auto nav = std::make_shared<NavigationController>(screen);
        Harness h(nav);
        ASSERT_TRUE(h.driver->rotate("landscape"));
        auto over = std::make_shared<RecordingController>("over", journal);
        over->mask = OrientationMaskAllButUpsideDown;
        // `over` also allows landscape, so the interface follows the device to portrait while
        // `screen` is lower in the stack.
        nav->pushViewController(over, false);
        h.driver->runUntilIdle();
        ASSERT_TRUE(h.driver->rotate("portrait"));
        nav->popViewController(false);
        h.driver->runUntilIdle();
        EXPECT_EQ(screen->laidOutFor, InterfaceOrientation::Portrait) << "a screen lower in its stack";
    }
    {
        testing::DriverOptions options;
        options.device = DeviceKind::IPad;
        options.orientation = InterfaceOrientation::LandscapeRight;
        auto journal = uitest::makeJournal();
        auto root = std::make_shared<RecordingController>("root", journal);
        root->mask = OrientationMaskAll;
        Harness h(root, options);
        auto content = std::make_shared<LaysOutByOrientation>("content", journal);
        content->mask = OrientationMaskAll;
        // The pop-over's content is on show while the device turns, so it must hear the turn at
        // once rather than as it reappears.
        auto popover = std::make_shared<PopoverController>(content);
        popover->presentFromRect({100, 100, 40, 40}, *root->view(), false);
        h.driver->runUntilIdle();
        ASSERT_TRUE(h.driver->rotate("portrait"));
        EXPECT_EQ(Screen::main().orientation(), InterfaceOrientation::Portrait);
        EXPECT_EQ(content->laidOutFor, InterfaceOrientation::Portrait) << "a pop-over's content on show";
    }
}

TEST(Controllers, IPadSplitViewAndFormSheetSizes) {
    auto journal = uitest::makeJournal();
    auto master = std::make_shared<RecordingController>("master", journal);
    auto detail = std::make_shared<RecordingController>("detail", journal);
    master->mask = detail->mask = OrientationMaskLandscape;
    auto split = std::make_shared<SplitViewController>(master, detail);
    testing::DriverOptions options;
    options.device = DeviceKind::IPad;
    options.orientation = InterfaceOrientation::LandscapeRight;
    Harness h(split, options);
    // In landscape the screen is 1024 × 768: the master takes 320 points, a 1-point gap follows,
    // and the detail fills the other 1024 − 321 = 703.
    EXPECT_EQ(master->view()->windowRect(), (Rect{0, 0, 320, 768}));
    EXPECT_EQ(detail->view()->windowRect(), (Rect{321, 0, 703, 768}));
    auto sheet = std::make_shared<RecordingController>("sheet", journal);
    sheet->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
    detail->presentViewController(sheet, false);
    h.driver->runUntilIdle();
    // The 540 × 620 form sheet is centred on 1024 × 768: x = (1024 − 540) / 2 = 242 and y = (768 −
    // 620) / 2 = 74.
    EXPECT_EQ(sheet->view()->windowRect(), (Rect{242, 74, 540, 620}));
    EXPECT_NE(h.driver->findByName("sheetBackground"), nullptr);
    auto replacement = std::make_shared<RecordingController>("replacement", journal);
    // The replacement is read back straight away, with no runUntilIdle between.
    split->showDetailViewController(replacement);
    EXPECT_EQ(split->detailViewController(), replacement);
}

namespace {

// Counts dismissals, so a test can tell a tap outside the pop-over from a tap on a passthrough
// view.
class DismissJournal : public PopoverControllerDelegate {
  public:
    int dismissed = 0;
    void popoverControllerDidDismissPopover(PopoverController&) override { ++dismissed; }
};

} // namespace

TEST(Controllers, APopoverSitsByItsAnchorAndGoesOnAnOutsideTapButNotOneOnAViewLetThrough) {
    testing::DriverOptions options;
    options.device = DeviceKind::IPad;
    options.orientation = InterfaceOrientation::LandscapeRight;
    auto journal = uitest::makeJournal();
    auto root = std::make_shared<RecordingController>("root", journal);
    root->mask = OrientationMaskLandscape;
    Harness h(root, options);
    auto anchor = std::make_shared<View>(Rect{100, 100, 40, 40});
    root->view()->addSubview(anchor);
    auto content = h.make("content");
    auto popover = std::make_shared<PopoverController>(content);
    auto delegate = std::make_shared<DismissJournal>();
    popover->setDelegate(delegate);
    popover->setPopoverContentSize({300, 200});
    popover->presentFromRect(anchor->bounds(), *anchor, true);
    h.driver->runUntilIdle();
    // Anchor bottom 140 plus 8 gives y 148; centred under the anchor's midpoint 120, a 300-wide
    // pop-over would start at −30, so the expected x of 8 keeps it on screen.
    EXPECT_EQ(content->view()->windowRect(), (Rect{8, 148, 300, 200})) << "below the anchor, kept on screen";
    EXPECT_EQ(*h.journal, (Lines{"content load", "content willAppear", "content didAppear"}));

    auto modal = h.make("modal"); // content outside the presentation chain presents from the front screen
    content->presentViewController(modal, false);
    h.driver->runUntilIdle();
    // The modal ends up presented by root, the front screen, rather than by the pop-over's
    // content.
    EXPECT_EQ(root->presentedViewController(), modal);
    modal->dismissViewController(false);
    h.driver->runUntilIdle();

    // A view let through (the bar button that saves the pop-over's work) takes its own tap.
    auto save = Button::make(ButtonType::System, {600, 10, 80, 30});
    int saves = 0;
    save->addAction(ControlEvent::TouchUpInside, [&saves](Control&) { ++saves; });
    root->view()->addSubview(save);
    popover->setPassthroughViews({save});
    const Rect saveRect = save->windowRect();
    // Taps the save button's midpoint in window coordinates; as a passthrough view it takes the
    // tap, and the pop-over stays without its delegate hearing of a dismissal.
    EXPECT_TRUE(h.driver->send({{"type", "tap"}, {"x", saveRect.midX()}, {"y", saveRect.midY()}}));
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(delegate->dismissed, 0);

    // (900, 700) lies outside the pop-over at x 8–308, y 148–348 and outside the save button, so
    // the pop-over goes and the delegate hears of it once.
    EXPECT_TRUE(h.driver->send({{"type", "tap"}, {"x", 900}, {"y", 700}}));
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(delegate->dismissed, 1);
    EXPECT_EQ(h.driver->findByName("popover"), nullptr);
}

TEST(Controllers, TheStatusBarHidesForTheAppOrTheFrontScreen) {
    auto journal = uitest::makeJournal();
    auto inner = std::make_shared<RecordingController>("inner", journal);
    auto nav = std::make_shared<NavigationController>(inner);
    Harness h(nav);
    EXPECT_FALSE(h.driver->screen()["statusBarHidden"].get<bool>());
    // A visible status bar pushes the navigation bar down to y 20.
    EXPECT_EQ(nav->navigationBar()->frame().y(), 20) << "below a visible status bar";
    inner->hidesStatusBar = true; // a screen shown by the navigation controller decides
    // Read with no runUntilIdle, screen() must reflect the front screen's hidesStatusBar as soon
    // as it changes.
    EXPECT_TRUE(h.driver->screen()["statusBarHidden"].get<bool>());
    inner->hidesStatusBar = false;
    // Hiding the bar for the whole app works even though no screen asks for it.
    h.driver->application().setStatusBarHidden(true);
    EXPECT_TRUE(h.driver->screen()["statusBarHidden"].get<bool>());
}

TEST(Controllers, ANavigationTitleTooLongToCentreMovesOffCentreBeforeItIsCut) {
    auto journal = uitest::makeJournal();
    auto first = std::make_shared<RecordingController>("Settings", journal);
    auto nav = std::make_shared<NavigationController>(first);
    Harness h(nav);
    const struct {
        const char* title;
        bool centred;
    } cases[] = {{"Lock", true}, {"Passcode Lock", false}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.title);
        auto next = std::make_shared<RecordingController>(item.title, journal);
        nav->pushViewController(next, false);
        h.driver->runUntilIdle();
        auto title = h.driver->find<Label>(item.title);
        auto back = h.driver->find("backButton");
        ASSERT_TRUE(title && back);
        const Rect frame = title->frame();
        EXPECT_GE(frame.width(), title->sizeThatFits({}).width) << "the whole title shows";
        EXPECT_GE(frame.x(), back->frame().x() + back->frame().width());
        // Centred means the title's midpoint lies within half a point of 160, the middle of the
        // 320-wide bar: "Lock" fits centred beside the "Settings" back button, while "Passcode
        // Lock" must move right to clear it.
        EXPECT_EQ(std::abs(frame.x() + frame.width() / 2 - 160) < 0.5, item.centred);
        // Pops back to Settings so each case pushes from the same screen.
        nav->popViewController(false);
        h.driver->runUntilIdle();
    }
}

namespace {

// A bar button for each of `captions`, each followed by a fixed space, as the screens set them.
std::vector<std::shared_ptr<BarButtonItem>> rightButtons(const std::vector<const char*>& captions) {
    std::vector<std::shared_ptr<BarButtonItem>> buttons;
    for (const char* caption : captions) {
        buttons.push_back(
            std::make_shared<BarButtonItem>(caption, BarButtonItemStyle::Plain, [](BarButtonItem&) {}));
        // Fixed spaces have no title for the bar's title to end before; expectTitleBetween skips
        // them through isSpace.
        buttons.push_back(BarButtonItem::fixedSpace(12));
    }
    return buttons;
}

// The bar's title starts after `left` and ends before the first of the right buttons.
void expectTitleBetween(const Label& title, double left,
                        const std::vector<std::shared_ptr<BarButtonItem>>& right) {
    EXPECT_GE(title.frame().x(), left);
    for (const auto& button : right) {
        if (!button->isSpace()) {
            // Each real button's view must start at or right of the title's right edge, so a title
            // running under any of them fails.
            EXPECT_LE(title.frame().maxX(), button->view()->frame().x());
        }
    }
}

} // namespace

// A back title that would cut the screen's title says "Back" instead, and only its chevron when
// even that is too long; the title then shows whole between the bar's buttons.
TEST(Controllers, ABackTitleGivesWayToTheScreensTitle) {
    auto journal = uitest::makeJournal();
    const struct {
        const char* below;
        const char* title;
        std::vector<const char*> right;
        const char* back;
    } cases[] = {
        {"Tarot", "Quick Reading", {}, "\u2039 Tarot"},
        {"Tarot consultation with Isolde Marrow", "Reading", {}, "\u2039 Back"},
        {"Saved Spreads", "Past, Present & Future", {}, "\u2039 Back"},
        // Beside two buttons: "Back" or only the chevron, whichever leaves the title its room.
        {"Saved Spreads", "Celtic Cross", {"Share", "Delete"}, nullptr},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.title);
        auto first = std::make_shared<RecordingController>(item.below, journal);
        auto nav = std::make_shared<NavigationController>(first);
        // A new navigation stack and harness per case, so each title and back button are laid out
        // on a fresh bar.
        Harness h(nav);
        auto next = std::make_shared<RecordingController>(item.title, journal);
        const auto buttons = rightButtons(item.right);
        next->navigationItem()->setRightBarButtonItems(buttons);
        nav->pushViewController(next, false);
        h.driver->runUntilIdle();
        auto title = h.driver->find<Label>(item.title);
        auto back = h.driver->find<Button>("backButton");
        ASSERT_TRUE(title && back);
        if (item.back) {
            EXPECT_EQ(back->title(), item.back);
        } else {
            // With two right buttons either back title is accepted, as long as the title then
            // shows whole.
            EXPECT_TRUE(back->title() == "\u2039 Back" || back->title() == "\u2039") << back->title();
        }
        EXPECT_GE(title->frame().width(), title->sizeThatFits({}).width) << "the whole title shows";
        expectTitleBetween(*title, back->frame().maxX(), buttons);
    }
}

// On an iPhone's bar a title too long for its room shrinks, then takes two smaller lines, before
// any of it is cut; a back title stays while the shrunk title leaves it room.
TEST(Controllers, ALongBarTitleShrinksBeforeItIsCut) {
    auto journal = uitest::makeJournal();
    const struct {
        const char* below;
        const char* title;
        std::vector<const char*> right;
        int lines;
        const char* back;
    } cases[] = {
        // Save takes the back button's place; Delete and Share stand on the right.
        {"Spreads", "Celtic Cross", {"Delete", "Share"}, 1, nullptr},
        {"Specialized", "Tarot consultation with Isolde Marrow", {}, 1, "\u2039 Back"},
        {"Tarot consultation with Isolde Marrow", "Isolde Marrow's Bio", {"Videos"}, 1, "\u2039 Back"},
        {"My Readings", "Sample Reading: Where is my creative work taking me?", {"Cards"}, 2, "\u2039"},
        // A title that would fit one small line takes two to leave "Back" its room (an iPad's
        // conversation beside its page, its refresh button on the right).
        {"My Readings", "Tarot consultation with Isolde Marrow", {"Reply"}, 2, "\u2039 Back"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.title);
        auto first = std::make_shared<RecordingController>(item.below, journal);
        auto nav = std::make_shared<NavigationController>(first);
        Harness h(nav);
        auto next = std::make_shared<RecordingController>(item.title, journal);
        const auto buttons = rightButtons(item.right);
        next->navigationItem()->setRightBarButtonItems(buttons);
        // A case with no expected back title sets a left Save item in the back button's place; the
        // title's left bound is then Save's right edge.
        if (!item.back) {
            next->navigationItem()->setLeftBarButtonItem(
                std::make_shared<BarButtonItem>("Save", BarButtonItemStyle::Plain, [](BarButtonItem&) {}));
        }
        nav->pushViewController(next, false);
        h.driver->runUntilIdle();
        auto title = h.driver->find<Label>(item.title);
        ASSERT_TRUE(title);
        const auto lines = title->textLines();
        // The line count tells a shrunk one-line title from a two-line one; the message prints the
        // font size the title was drawn at.
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(item.lines))
            << "drawn at " << title->effectiveFont().size();
        // No line may end in an ellipsis, so none of the title has been cut.
        EXPECT_FALSE(lines.back().ends_with("\u2026")) << lines.back();
        double left = 0;
        if (item.back) {
            auto back = h.driver->find<Button>("backButton");
            ASSERT_TRUE(back);
            EXPECT_EQ(back->title(), item.back);
            left = back->frame().maxX();
        } else {
            left = next->navigationItem()->leftBarButtonItems().front()->view()->frame().maxX();
        }
        expectTitleBetween(*title, left, buttons);
    }
}

// A bar button whose title changes while shown is sized again for the new title, on a navigation
// bar and on a toolbar.
TEST(Controllers, ABarButtonRetitledWhileShownKeepsItsWholeTitle) {
    auto journal = uitest::makeJournal();
    auto first = std::make_shared<RecordingController>("Saved Spreads", journal);
    auto nav = std::make_shared<NavigationController>(first);
    Harness h(nav);
    auto inBar =
        std::make_shared<BarButtonItem>("Grouped", BarButtonItemStyle::Bordered, [](BarButtonItem&) {});
    first->navigationItem()->setRightBarButtonItem(inBar);
    auto onToolbar =
        std::make_shared<BarButtonItem>("Show", BarButtonItemStyle::Plain, [](BarButtonItem&) {});
    auto toolbar = std::make_shared<Toolbar>(Rect{0, 372, 320, 44});
    toolbar->setItems({onToolbar});
    first->view()->addSubview(toolbar);
    h.driver->runUntilIdle();
    // screen() is called after the first layout and again after each retitle, before the button's
    // width is measured.
    h.driver->screen();
    for (const auto& item : {inBar, onToolbar}) {
        item->setTitle("Ungrouped and sorted");
        h.driver->screen();
        // The item's view must be a Button, so its width can be compared with the width its new
        // title needs.
        const auto button = std::dynamic_pointer_cast<Button>(item->view());
        ASSERT_TRUE(button);
        EXPECT_GE(button->frame().width(), button->sizeThatFits({}).width) << "the whole title shows";
    }
}

namespace {

// A list (its view holds a table), or a screen that says what it is used for.
class UseScreen : public ViewController, public DeclaredScreenUse {
  public:
    // Reports the ScreenUse given at construction, so the at-rest checks can meet a screen that
    // declares itself resting or working.
    explicit UseScreen(ScreenUse use) : use_(use) {}
    ScreenUse screenUse() const override { return use_; }

  private:
    ScreenUse use_;
};

// A plain controller whose view holds a table filling its bounds; the at-rest tests expect such a
// screen to count as a list without declaring a use.
std::shared_ptr<ViewController> listScreen() {
    auto screen = std::make_shared<ViewController>();
    screen->view()->addSubview(std::make_shared<TableView>(screen->view()->bounds()));
    return screen;
}

} // namespace

// Alerts nobody asked for wait until the user rests on a list or menu: not on a page being read,
// not while any screen on show is at work (in a split view's detail pane too), and not while an
// alert, a pop-over or a progress overlay is up.
TEST(Controllers, TheUserRestsOnlyOnAListOrMenuWithNothingElseAskedOfThem) {
    auto list = listScreen();
    auto navigation = std::make_shared<NavigationController>(list);
    Harness h(navigation);
    auto& window = h.driver->window();
    EXPECT_TRUE(window.isUserAtRest()) << "a list";

    // A plain pushed controller declares no use and holds no table, so it counts as a page being
    // read.
    navigation->pushViewController(std::make_shared<ViewController>(), false);
    h.driver->runUntilIdle();
    EXPECT_FALSE(window.isUserAtRest()) << "a page being read";
    navigation->popViewController(false);
    h.driver->runUntilIdle();

    navigation->pushViewController(std::make_shared<UseScreen>(ScreenUse::Resting), false);
    h.driver->runUntilIdle();
    EXPECT_TRUE(window.isUserAtRest()) << "a menu that says so";
    navigation->popViewController(false);
    h.driver->runUntilIdle();

    // An alert with no delegate, a Cancel button and one "Buy" button; answering Cancel must close
    // it before the next check.
    auto alert = std::make_shared<AlertView>("Confirm your purchase", "", std::weak_ptr<AlertViewDelegate>(),
                                             "Cancel", std::vector<std::string>{"Buy"});
    alert->show();
    h.driver->runUntilIdle();
    EXPECT_FALSE(window.isUserAtRest()) << "an alert";
    ASSERT_TRUE(h.driver->answerAlert("Cancel"));

    // The overlay goes on the list's own view; removing it from its superview must restore the
    // rest at once.
    auto overlay = ProgressOverlay::showWaitingOn(*list->view(), "Downloading", "");
    EXPECT_FALSE(window.isUserAtRest()) << "a progress overlay";
    overlay->removeFromSuperview();
    EXPECT_TRUE(window.isUserAtRest());

    // A working editor shown as a form sheet over the list ends the rest even though the list
    // stays beneath it.
    auto editor = std::make_shared<UseScreen>(ScreenUse::Working);
    editor->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
    list->presentViewController(editor, false);
    h.driver->runUntilIdle();
    EXPECT_FALSE(window.isUserAtRest()) << "a screen at work";
}

TEST(Controllers, ASplitViewRestsOnItsMasterUnlessAPaneIsAtWork) {
    auto detail = std::make_shared<UseScreen>(ScreenUse::Working);
    auto split = std::make_shared<SplitViewController>(listScreen(), detail);
    testing::DriverOptions options;
    options.device = DeviceKind::IPad;
    options.orientation = InterfaceOrientation::LandscapeRight;
    Harness h(split, options);
    // The detail pane declares Working, so the list beside it does not count.
    EXPECT_FALSE(h.driver->window().isUserAtRest()) << "a spread being drawn beside the list";
    split->showDetailViewController(std::make_shared<ViewController>());
    h.driver->runUntilIdle();
    EXPECT_TRUE(h.driver->window().isUserAtRest()) << "a page beside the list";
    // Replacing both panes with plain controllers leaves no list at all.
    split->setViewControllers(std::make_shared<ViewController>(), std::make_shared<ViewController>());
    h.driver->runUntilIdle();
    EXPECT_FALSE(h.driver->window().isUserAtRest()) << "no list";
}

// A waiting overlay's title and detail show every word on the narrowest phone: a long title takes
// a second line.
TEST(Controllers, AWaitingOverlayShowsItsWholeTextOnANarrowScreen) {
    // A bare 320 × 480 view with no app launched; layoutIfNeeded places the panel and its labels
    // so their lines and frames can be read.
    View screen(Rect{0, 0, 320, 480});
    const auto overlay =
        ProgressOverlay::showWaitingOn(screen, "Sending request to Morvane Admin", "Please wait");
    overlay->layoutIfNeeded();
    // The panel is the overlay's first subview, and its labels hold the title and the detail.
    const auto panel = overlay->subviews().front();
    std::string shown;
    for (const auto& child : panel->subviews()) {
        if (const auto label = std::dynamic_pointer_cast<Label>(child)) {
            // Every drawn line plus a trailing space must give back the title's words and then the
            // detail's, so a dropped or cut word changes the string.
            for (const auto& line : label->textLines())
                shown += line + " ";
            // Label frames are in the panel's own coordinates, so each must end within the panel's
            // width.
            EXPECT_LE(label->frame().maxX(), panel->frame().width());
        }
    }
    EXPECT_EQ(shown, "Sending request to Morvane Admin Please wait ");
    EXPECT_LE(panel->frame().maxX(), 320);
}

// A pane made at one width and shown at another (a split view's detail pane, an iPad turned) keeps
// every line of its hint.
TEST(Controllers, APaneHintFollowsTheWidthItIsShownAt) {
    const auto pane =
        PaneHeading::hintPane("Readers", "Tap a reader to see their profile and introduction, what "
                                         "their clients say, the spreads they read and their decks.");
    View& view = *pane->view();
    // Lays out at 1024 first and keeps that height, for the final check after the width has
    // changed.
    view.setFrame({0, 0, 1024, 768});
    view.layoutIfNeeded();
    const auto hint = std::find_if(view.subviews().begin(), view.subviews().end(),
                                   [](const auto& child) { return child->name() == "paneHint"; });
    ASSERT_NE(hint, view.subviews().end());
    const double wideHeight = (*hint)->frame().height();
    // 703 is a detail pane's width beside a 320 master on a 1024 screen, and 320 is the master's
    // width; ending at 1024 checks that the hint shrinks back as well as grows.
    for (const double width : {703.0, 320.0, 1024.0}) {
        SCOPED_TRACE(width);
        view.setFrame({0, 0, width, 768});
        view.layoutIfNeeded();
        // At each width the hint must be exactly as tall as its text needs at that width, so no
        // line is lost or padded.
        EXPECT_EQ((*hint)->frame().height(), (*hint)->sizeThatFits({(*hint)->frame().width(), 0}).height);
    }
    EXPECT_EQ((*hint)->frame().height(), wideHeight) << "back at its first width, back at its first height";
}

// A split view whose master list must lie sideways keeps the iPad sideways, held upright or not,
// whatever is pushed in its panes or presented over it; one whose screens all turn upright shows
// only its detail then, with a button on the detail's bar that lays the master over it.
TEST(Controllers, ASplitViewKeepsTheIPadAsItsPanesMustLieAndAWayToItsMasterWhenUpright) {
    auto journal = uitest::makeJournal();
    auto list = std::make_shared<RecordingController>("list", journal);
    list->mask = OrientationMaskLandscape;
    auto guide = std::make_shared<RecordingController>("guide", journal);
    guide->mask = OrientationMaskAll;
    auto master = std::make_shared<NavigationController>(list);
    auto split = std::make_shared<SplitViewController>(master, std::make_shared<NavigationController>(guide));
    testing::DriverOptions options;
    options.device = DeviceKind::IPad;
    options.orientation = InterfaceOrientation::LandscapeRight;
    Harness h(split, options);
    // The device turns portrait, but the interface stays landscape because the master's list
    // allows only landscape.
    ASSERT_TRUE(h.driver->rotate("portrait"));
    EXPECT_TRUE(isLandscape(Screen::main().orientation()));

    auto filter = std::make_shared<RecordingController>("filter", journal);
    filter->mask = OrientationMaskAll;
    // The pushed filter allows every orientation, yet the list still in the master's stack keeps
    // the interface landscape and the master visible.
    master->pushViewController(filter, false);
    h.driver->runUntilIdle();
    EXPECT_TRUE(isLandscape(Screen::main().orientation())) << "a screen pushed over the list";
    EXPECT_FALSE(master->view()->isHidden());

    auto page = std::make_shared<RecordingController>("page", journal);
    page->mask = OrientationMaskAll;
    filter->presentViewController(page, false);
    h.driver->runUntilIdle();
    EXPECT_TRUE(isLandscape(Screen::main().orientation())) << "a screen presented over the split view";
    // Dismissing the page and popping to the list are both settled by one runUntilIdle.
    page->dismissViewController(false);
    master->popToRootViewController(false);
    h.driver->runUntilIdle();

    // Without the list, every screen turns upright: the master is out of sight, and a button away.
    list->mask = OrientationMaskAll;
    // Turning landscape and then portrait gives a fresh turn under the list's new mask, so the
    // interface now goes upright.
    ASSERT_TRUE(h.driver->rotate("landscape"));
    ASSERT_TRUE(h.driver->rotate("portrait"));
    ASSERT_EQ(Screen::main().orientation(), InterfaceOrientation::Portrait);
    EXPECT_TRUE(master->view()->isHidden());
    // The detail's top screen gets a left bar button titled with the master's top screen, "list".
    const auto masterButton = guide->navigationItem()->leftBarButtonItem();
    ASSERT_NE(masterButton, nullptr);
    EXPECT_EQ(masterButton->title(), "list");
    ASSERT_TRUE(h.driver->tap(*masterButton->view())) << h.driver->lastError();
    EXPECT_FALSE(master->view()->isHidden());
    // Tapping it lays the master over the detail at full height, 320 × 1024.
    EXPECT_EQ(master->view()->windowRect(), (Rect{0, 0, 320, 1024}));
    ASSERT_TRUE(h.driver->tap("masterBackdrop")) << h.driver->lastError();
    EXPECT_TRUE(master->view()->isHidden()) << "a tap on the detail beside it takes it away";
    // The master is shown again before a new detail replaces the old one, which must hide it and
    // move the button.
    ASSERT_TRUE(h.driver->tap(*masterButton->view()));
    split->showDetailViewController(std::make_shared<NavigationController>(page));
    h.driver->runUntilIdle();
    EXPECT_TRUE(master->view()->isHidden()) << "what the master chose replaces the detail";
    ASSERT_NE(page->navigationItem()->leftBarButtonItem(), nullptr) << "the new detail's bar";
    EXPECT_EQ(page->navigationItem()->leftBarButtonItem()->title(), "list");
    // The replaced detail's bar loses the button; its left item is nullptr again.
    EXPECT_EQ(guide->navigationItem()->leftBarButtonItem(), nullptr) << "the old one's bar is left as it was";

    // Side by side in landscape, the master shows beside the detail and no bar carries the button.
    ASSERT_TRUE(h.driver->rotate("landscape"));
    EXPECT_EQ(page->navigationItem()->leftBarButtonItem(), nullptr) << "side by side, no button";
    EXPECT_FALSE(master->view()->isHidden());
}
