/*
 * Drives the forecast spread set-up screen through the test fixture. Each test stores preferences
 * in beforeLaunch, shows the set-up in a navigation stack with a new spread built from a template
 * and the bundled deck, then taps through it. Every onward screen the set-up can reach is replaced
 * by a DrawingStep, which records the segue or routing step that built it and the spread it
 * received. A test can therefore check the road taken and the spread's timescale, numerology and
 * cards by reading the front screen. Expected numerology comes from Numerology::personalDay and
 * personalMonth rather than from fixed numbers.
 */
#include "app/UserDefaults.h"
#include "decks/TarotDecks.h"
#include "numerology/Numerology.h"
#include "numerology/screens/NumerologyStoryboard.h"
#include "numerology/screens/SpreadNumerologyViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SplitViewController.h"
#include "platform/ui/Window.h"
#include "spreads/SpreadTemplate.h"
#include "spreads/TarotSpreads.h"
#include "spreads/UserSpread.h"
#include "spreads/UserSpreads.h"
#include "spreads/screens/NumerologyScenes.h"
#include "spreads/screens/UserSpreadReceiver.h"
#include "tests/TestPaths.h"
#include "tests/numerology/NumerologyTestDates.h"
#include "tests/numerology/screens/NumerologyScreenFixture.h"

// The forecast spread set-up of each forecast template: the starts it offers, the numerology it
// writes into the spread per position, and the screen of the drawing road it hands the spread to.
namespace {

// Stands for a screen of the drawing road and keeps the spread it was handed.
class DrawingStep final : public ui::ViewController, public UserSpreadReceiver {
  public:
    explicit DrawingStep(std::string identifier) : identifier(std::move(identifier)) {}
    // The segue name, or the step number as text, that created this screen; tests compare it to
    // tell which branch the set-up took.
    std::string identifier;
    std::shared_ptr<UserSpread> spread;
    // Keeps the very pointer the set-up hands on, so the test inspects the UserSpread the set-up
    // filled in.
    void setUserSpread(std::shared_ptr<UserSpread> given) override { spread = std::move(given); }
};

// Gives the expected entry for a day of June 2026 in the form "<personal day> Day"; for example,
// day 10 yields the personal day of 10 June 2026 for the birth date, followed by " Day".
std::string dayEntry(foundation::Date birth, int day) {
    return std::to_string(Numerology::personalDay(birth, localDate(2026, 6, day))) + " Day";
}

// Gives the expected entry for a month of 2026 in the form "<personal month> Month", passing the
// first of that month.
std::string monthEntry(foundation::Date birth, int month) {
    return std::to_string(Numerology::personalMonth(birth, localDate(2026, month, 1))) + " Month";
}

// Adds the set-up launch to NumerologyScreenFixture and keeps the shown set-up in setUp for the
// test body.
class SpreadNumerologyScreenTest : public NumerologyScreenFixture {
  protected:
    // The birth date saved by the tests; rowTitle(0, 0) is expected to show it as "November 29,
    // 1982".
    static foundation::Date birth() { return localDate(1982, 11, 29); }

    // The set-up of a new spread of the template with the built-in deck.
    void showSetUp(unsigned templateID, bool withBirthDate = true, bool skipCardSelection = false) {
        // The flags are captured by value because the lambda is stored in a fixture member and
        // outlives this call.
        beforeLaunch = [withBirthDate, skipCardSelection] {
            TarotSpreads::getInstance().reset();
            if (withBirthDate) {
                UserDefaults::saveUserDateOfBirth(birth());
            }
            // Both preferences are written on every launch, even when false, so a value saved by
            // an earlier case does not carry over; with skip on, Continue follows
            // skipCardSelectionSegue instead of cardPickingSegue.
            UserDefaults::saveSkipTarotCardSelection(skipCardSelection);
            UserDefaults::saveIntuitiveDeckSelection(false);
        };
        show([templateID] {
            // Maps each segue name the set-up may follow to a factory for a DrawingStep named
            // after it, so any segue ends on a recording screen.
            NumerologyStoryboard::Destinations road;
            for (const char* identifier : {SpreadNumerologyViewController::cardPickingSegue,
                                           SpreadNumerologyViewController::intuitiveDeckSegue,
                                           SpreadNumerologyViewController::skipCardSelectionSegue}) {
                road[identifier] = [identifier] { return std::make_shared<DrawingStep>(identifier); };
            }
            auto setUp = NumerologyStoryboard::instantiateSpreadNumerology(road);
            const auto deck = TarotDecks::loadTarotDeck(test_paths::bundleDir());
            // The set-up receives its spread through the UserSpreadReceiver interface; the spread
            // has no timescale or numerology until Continue succeeds, as the birth-date test
            // checks.
            std::dynamic_pointer_cast<UserSpreadReceiver>(setUp)->setUserSpread(
                UserSpreads::createUsersSpread(*SpreadTemplate::initWithDeck(templateID, deck), deck));
            // The navigation stack supplies the bar whose right button is tapped as Continue or
            // Done, and lets the next step become the front screen.
            return std::make_shared<ui::NavigationController>(setUp);
        });
        // frontAs casts the front screen; a null result means the launch did not end on the
        // set-up.
        setUp = frontAs<SpreadNumerologyViewController>();
        ASSERT_TRUE(setUp);
    }

    std::shared_ptr<SpreadNumerologyViewController> setUp;
};

// Continue hands the spread to the card picker with the first start offered and the personal day
// or month of each position.
TEST_F(SpreadNumerologyScreenTest, EachForecastTemplateLeadsIntoTheDrawingWithItsNumerology) {
    const auto b = birth();
    // startRow is the first start offered, as shown in row 0 of section 1; timescale is the date
    // the spread records for it; numerology has one entry per position.
    struct Case {
        unsigned templateID;
        const char* startRow;
        const char* timescale;
        std::vector<std::string> numerology;
    };
    // Day starts record the day itself, week starts their Monday (June 8 for the week of Wednesday
    // June 10), month starts the first of the month and the year start January 1. The 365 case
    // leads with the month's entry and then five days, while 371 has one day entry for each of
    // seven days.
    const std::vector<Case> cases = {
        {375, "Wednesday, June 10, 2026", "2026-06-10", {dayEntry(b, 10)}},
        {371,
         "Week of June 8, 2026",
         "2026-06-08",
         {dayEntry(b, 8), dayEntry(b, 9), dayEntry(b, 10), dayEntry(b, 11), dayEntry(b, 12), dayEntry(b, 13),
          dayEntry(b, 14)}},
        {365,
         "Week of June 8, 2026",
         "2026-06-08",
         {monthEntry(b, 6), dayEntry(b, 8), dayEntry(b, 9), dayEntry(b, 10), dayEntry(b, 11),
          dayEntry(b, 12)}},
        {333, "June 2026", "2026-06-01", {monthEntry(b, 6)}},
        {332,
         "2026",
         "2026-01-01",
         {monthEntry(b, 1), monthEntry(b, 2), monthEntry(b, 3), monthEntry(b, 4), monthEntry(b, 5),
          monthEntry(b, 6), monthEntry(b, 7), monthEntry(b, 8), monthEntry(b, 9), monthEntry(b, 10),
          monthEntry(b, 11), monthEntry(b, 12)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templateID);
        showSetUp(c.templateID);
        EXPECT_EQ(rowTitle(0, 0), "November 29, 1982");
        EXPECT_EQ(rowTitle(1, 0), c.startRow);
        // With the birth date saved and skip off, this tap acts as Continue: it fills the spread
        // and follows cardPickingSegue.
        ASSERT_TRUE(tapRightBarButton());
        auto step = frontAs<DrawingStep>();
        ASSERT_TRUE(step);
        EXPECT_EQ(step->identifier, SpreadNumerologyViewController::cardPickingSegue);
        ASSERT_TRUE(step->spread);
        EXPECT_EQ(step->spread->type, c.templateID);
        EXPECT_EQ(step->spread->timescale, c.timescale);
        // value_or turns a missing numerology into an empty list, so a missing value fails the
        // comparison without a separate check.
        EXPECT_EQ(step->spread->numerology.value_or(std::vector<std::string>()), c.numerology);
        EXPECT_TRUE(step->spread->cards.empty()) << "the card picker draws them";
    }
}

// The starts offered: a week of every Monday from this week's, a day of the next 31 days, and no
// start that already has a saved spread of its kind.
TEST_F(SpreadNumerologyScreenTest, OffersOnlyStartsWithoutASavedSpread) {
    // For 375 the starts are days: 31 of them from June 10, so the last is 30 days later, Friday
    // July 10, 2026.
    showSetUp(375);
    ASSERT_EQ(setUp->forecastOptions.size(), 31u);
    EXPECT_EQ(setUp->optionText(setUp->forecastOptions.back()), "Friday, July 10, 2026");

    // A week-ahead spread drawn at once for next week...
    showSetUp(371, true, true);
    // Week starts run 52 Mondays from this week's; the second one is next week's.
    ASSERT_EQ(setUp->forecastOptions.size(), 52u);
    // Selecting section 1, row 0 opens forecastPicker; choosing row 1 of component 0 takes the
    // second option, the week of June 15.
    ASSERT_TRUE(select(1, 0));
    ASSERT_TRUE(setUp->forecastPicker);
    setUp->forecastPicker->selectByUser(1, 0);
    // This first tap confirms the picked start as Done, so the row shows the new week before the
    // next tap acts as Continue.
    ASSERT_TRUE(tapRightBarButton());
    EXPECT_EQ(rowTitle(1, 0), "Week of June 15, 2026");
    ASSERT_TRUE(tapRightBarButton());
    auto step = frontAs<DrawingStep>();
    ASSERT_TRUE(step);
    // skipCardSelection was saved as true, so Continue goes straight to the skip segue with all
    // seven cards drawn and the spread already stored.
    EXPECT_EQ(step->identifier, SpreadNumerologyViewController::skipCardSelectionSegue);
    ASSERT_TRUE(step->spread);
    EXPECT_EQ(step->spread->cards.size(), 7u);
    EXPECT_TRUE(step->spread->savedObject) << "saved as it was drawn";

    // ...is not offered again, while this week still is.
    auto saved = UserSpreads::getAllSpreadsOfType(371);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_TRUE(SpreadNumerologyViewController::forecastSpreadExists(saved, localDate(2026, 6, 15, 0)));
    EXPECT_FALSE(SpreadNumerologyViewController::forecastSpreadExists(saved, localDate(2026, 6, 8, 0)));
}

// Without a birth date Continue only asks for it and leaves the spread as it was; a date picked
// and confirmed with Done is saved and lets Continue go on.
TEST_F(SpreadNumerologyScreenTest, ContinueNeedsTheBirthDate) {
    // withBirthDate is false, so no birth date is saved and row 0 invites the user to enter one.
    showSetUp(371, false);
    EXPECT_EQ(rowTitle(0, 0), "Enter your birthdate");
    // Without a birth date, Continue only raises the alert: the set-up stays in front, and its
    // spread keeps an empty timescale and no numerology.
    ASSERT_TRUE(tapRightBarButton());
    EXPECT_EQ(alertTitle(), "Date of Birth");
    EXPECT_EQ(frontScreen(), setUp);
    EXPECT_TRUE(setUp->userSpread->timescale.empty());
    EXPECT_FALSE(setUp->userSpread->numerology);
    // Answers the alert with its first action before the test goes on.
    ASSERT_TRUE(driver->answerAlert(0));

    // Row 0 of section 0 opens birthdatePicker. The first right-bar tap is Done, which saves the
    // picked date to UserDefaults, and the second is Continue.
    ASSERT_TRUE(select(0, 0));
    setUp->birthdatePicker->setDateByUser(birth());
    ASSERT_TRUE(tapRightBarButton());
    EXPECT_TRUE(UserDefaults::getUserDateOfBirth());
    ASSERT_TRUE(tapRightBarButton());
    ASSERT_TRUE(frontAs<DrawingStep>());
}

// Through the scenes the tarot section is given, Continue leads to the step of the road that the
// device and the settings call for; on iPad the template shows beside the set-up.
TEST_F(SpreadNumerologyScreenTest, TheDrawingRoadsScenesLeadToTheStepTheSettingsCallFor) {
    using Step = SpreadRouting::Step;
    // Each case pairs a device and the two preferences with the step Continue should reach.
    struct Case {
        ui::DeviceKind device;
        bool skipCardSelection;
        bool intuitiveDeck;
        Step step;
    };
    // On iPhone, skipping card selection wins over the intuitive deck and leads to SpreadView. On
    // iPad, the intuitive deck still leads to CardPickingMaster, and skipping leads to
    // SpreadMaster.
    const Case cases[] = {
        {ui::DeviceKind::IPhone5, false, false, Step::CardPicker},
        {ui::DeviceKind::IPhone5, false, true, Step::IntuitiveDeck},
        {ui::DeviceKind::IPhone5, true, true, Step::SpreadView},
        {ui::DeviceKind::IPad, false, true, Step::CardPickingMaster},
        {ui::DeviceKind::IPad, true, false, Step::SpreadMaster},
    };
    for (const auto& c : cases) {
        // The trace names the expected step by its enum value, the same text that identifies the
        // DrawingStep.
        SCOPED_TRACE(std::to_string(static_cast<int>(c.step)));
        beforeLaunch = [c] {
            TarotSpreads::getInstance().reset();
            UserDefaults::saveUserDateOfBirth(birth());
            UserDefaults::saveSkipTarotCardSelection(c.skipCardSelection);
            UserDefaults::saveIntuitiveDeckSelection(c.intuitiveDeck);
        };
        show(
            [] {
                // Every step of the road gets a DrawingStep whose identifier is the step's number,
                // so the test can tell which one Continue chose.
                NumerologyScenes::Road road;
                for (const Step step : {Step::CardPicker, Step::IntuitiveDeck, Step::SpreadView,
                                        Step::CardPickingMaster, Step::SpreadMaster}) {
                    road[step] = [step] {
                        return std::make_shared<DrawingStep>(std::to_string(static_cast<int>(step)));
                    };
                }
                // forecastSetUp receives the road and a factory for the template preview, which on
                // iPad the test expects as the split view's detail.
                auto setUp = NumerologyStoryboard::numerologyScenes().forecastSetUp(
                    road, [] { return std::make_shared<DrawingStep>("preview"); });
                const auto deck = TarotDecks::loadTarotDeck(test_paths::bundleDir());
                std::dynamic_pointer_cast<UserSpreadReceiver>(setUp)->setUserSpread(
                    UserSpreads::createUsersSpread(*SpreadTemplate::initWithDeck(333, deck), deck));
                auto stack = std::make_shared<ui::NavigationController>(setUp);
                // The root depends on the main screen's idiom when the factory runs: a plain
                // navigation stack on phones, or a split view on iPad whose detail starts as an
                // empty placeholder.
                if (ui::Screen::main().idiom() != ui::UserInterfaceIdiom::Pad) {
                    return std::static_pointer_cast<ui::ViewController>(stack);
                }
                return std::static_pointer_cast<ui::ViewController>(std::make_shared<ui::SplitViewController>(
                    stack,
                    std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>())));
            },
            c.device);
        // On iPad, once show returns, the placeholder detail is expected to have been replaced by
        // the preview from the factory.
        if (c.device == ui::DeviceKind::IPad) {
            auto split =
                std::dynamic_pointer_cast<ui::SplitViewController>(driver->window().frontController());
            ASSERT_TRUE(split);
            auto preview = std::dynamic_pointer_cast<DrawingStep>(split->detailViewController());
            ASSERT_TRUE(preview);
            EXPECT_EQ(preview->identifier, "preview");
        }
        ASSERT_TRUE(tapRightBarButton());
        const auto step = frontAs<DrawingStep>();
        ASSERT_TRUE(step);
        EXPECT_EQ(step->identifier, std::to_string(static_cast<int>(c.step)));
        ASSERT_TRUE(step->spread);
        // Whichever step is reached, it receives the filled spread with the June start.
        EXPECT_EQ(step->spread->timescale, "2026-06-01");
    }
}

} // namespace
