/*
 * Tests the event timing spread in two parts. answerForCount maps a count of turned cards and a
 * time unit to an alert title and message, checked at a fixed time for each unit. The screen tests
 * launch the screen inside a navigation stack through AppDriver. They check the dealt pile, the
 * count kept across a pushed screen and a reshuffle, the final alert, and on iPad the answer hint
 * that stays in view.
 */
#include "platform/foundation/Container.h"
#include "platform/testing/AppDriver.h"
#include "platform/testing/SingleScreenDelegate.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PickerView.h"
#include "spreads/screens/TarotEventTimingViewController.h"
#include "tests/CaseName.h"
#include "tests/spreads/SpreadStoreFixture.h"

#include <gtest/gtest.h>
#include <set>

// The event timing spread: the answer for the turn on which card 10 appears, in each time unit, and
// the screen's turning rules.
namespace {

using Screen = TarotEventTimingViewController;

// One expected answer: the count of turned cards, the unit chosen, and the alert's title and
// message.
struct AnswerCase {
    unsigned count;
    long timescale;
    std::string title;
    std::string message;
};

class EventTimingAnswerTest : public SpreadStoreTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(EventTimingAnswerTest, NamesTheTimeOfTheEventFromTheTurnOfCardTen) {
    const AnswerCase& answer = GetParam();
    const auto now = localDate("2017-06-14 10:00:00");
    EXPECT_EQ(Screen::answerForCount(answer.count, answer.timescale, now),
              std::make_pair(answer.title, answer.message));
}

// Names each instance from its fields, so the last case is Turn78Unit6.
void PrintTo(const AnswerCase& c, std::ostream* out) {
    *out << "Turn" + std::to_string(c.count) + "Unit" + std::to_string(c.timescale);
}

// Counts 1 and 78 get titles of their own. From 10:00 on 14 June 2017, 45 in unit 1 gives 10:45,
// and 5 in unit 4 gives the week of 19 July, five weeks later.
INSTANTIATE_TEST_SUITE_P(
    Units, EventTimingAnswerTest,
    testing::Values(AnswerCase{1, 0, "1st Card!", "The event is likely to happen immediately"},
                    AnswerCase{1, 3, "1st Card. Soon!", "15 June"}, AnswerCase{5, 0, "5", ""},
                    AnswerCase{5, 4, "5 Cards", "Week of 19 July 2017"},
                    AnswerCase{30, 2, "30 Cards", "16:00"}, AnswerCase{45, 1, "45 Cards", "10:45"},
                    AnswerCase{2, 5, "2 Cards", "August 2017"},
                    AnswerCase{78, 0, "Last Card",
                               "It is highly unlikely that the event in question will ever happen."},
                    // 78 years of 365 days fall 19 leap days short of June 2095.
                    AnswerCase{78, 6, "Last card! Never!?", "2095"}),
    test_support::namedByPrinting());

// Launches a one-screen app on the chosen device at 10:00 on 14 June 2017, pushes the screen
// without animation, and lets two seconds pass for the deal.
class EventTimingScreenTest : public SpreadStoreTest {
  protected:
    void SetUp() override {
        auto first = std::make_shared<ui::ViewController>();
        navigation = std::make_shared<ui::NavigationController>(first);
        testing::DriverOptions options;
        options.device = device;
        options.now = localDate("2017-06-14 10:00:00");
        options.container = foundation::Container::shared().root();
        driver.reset();
        driver = std::make_unique<testing::AppDriver>(
            std::make_shared<testing::SingleScreenDelegate>(navigation), options);
        driver->launch();
        navigation->pushViewController(screen, false);
        driver->advance(2);
    }

    // Returns the first card whose tag is nonzero and whose tag either is or is not the event
    // card's id, as asked; returns null if no card matches.
    std::shared_ptr<ui::Button> cardWithID(bool eventCard) const {
        for (const auto& card : screen->cardButtons) {
            if (card->tag() != 0 && (card->tag() == static_cast<int>(Screen::eventCardID)) == eventCard) {
                return card;
            }
        }
        return nullptr;
    }

    void turnOtherCards(unsigned count) {
        for (unsigned i = 0; i < count; ++i) {
            ASSERT_TRUE(driver->tap(*cardWithID(false)));
        }
    }

    // Subclasses set device in their constructor, which runs before SetUp reads it.
    ui::DeviceKind device = ui::DeviceKind::IPhone4;
    std::shared_ptr<Screen> screen = std::make_shared<Screen>();
    std::shared_ptr<ui::NavigationController> navigation;
    std::unique_ptr<testing::AppDriver> driver;
};

// Each of the 78 cards is shown with a distinct nonzero tag, starts at x of 0 or more, and ends
// inside the view's bounds; the first card measures 26 by 46 on this device.
TEST_F(EventTimingScreenTest, DealsTheWholePileFaceDownWithinTheScreen) {
    ASSERT_EQ(screen->cardButtons.size(), 78u);
    const ui::Rect bounds = screen->view()->bounds();
    std::set<int> ids;
    for (const auto& card : screen->cardButtons) {
        EXPECT_FALSE(card->isHidden());
        EXPECT_GT(card->tag(), 0);
        ids.insert(card->tag());
        EXPECT_GE(card->frame().x(), 0);
        EXPECT_LE(card->frame().maxX(), bounds.width());
        EXPECT_LE(card->frame().maxY(), bounds.height());
    }
    EXPECT_EQ(ids.size(), 78u);
    EXPECT_EQ(screen->cardButtons[0]->frame().width(), 26);
    EXPECT_EQ(screen->cardButtons[0]->frame().height(), 46);
}

TEST_F(EventTimingScreenTest, CountsTurnedCardsUntilCardTenAndKeepsTheCountAcrossAPushedScreen) {
    auto first = cardWithID(false);
    ASSERT_TRUE(driver->tap(*first));
    EXPECT_EQ(screen->cardCounter, 0u) << "cards stay face down while the unit is chosen";

    // Choosing unit 4 and pressing begin removes the picker, and from then on each new card counts
    // once.
    screen->timeScalePicker->selectByUser(4, 0);
    screen->beginButtonSelected();
    EXPECT_FALSE(screen->timeScalePicker);
    turnOtherCards(2);
    driver->tap(*first);
    EXPECT_EQ(screen->cardCounter, 2u) << "a turned card does not count again";

    navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
    driver->runUntilIdle();
    navigation->popViewController(false);
    driver->runUntilIdle();
    EXPECT_EQ(screen->cardCounter, 2u);
    EXPECT_FALSE(screen->timeScalePicker);

    // Re-shuffling once a card is turned changes nothing.
    const int tag = cardWithID(false)->tag();
    screen->motionShakeEnded();
    driver->runUntilIdle();
    ASSERT_TRUE(driver->answerAlert("Re-Shuffle"));
    EXPECT_EQ(cardWithID(false)->tag(), tag);

    // Two more turns bring the count to 4, and the event card makes 5, which gives the 5 Cards
    // answer. OK then returns to the first screen.
    turnOtherCards(2);
    ASSERT_TRUE(driver->tap(*cardWithID(true)));
    ASSERT_TRUE(driver->alert());
    EXPECT_EQ(driver->alert()->title(), "5 Cards");
    EXPECT_EQ(driver->alert()->message(), "Week of 19 July 2017");
    ASSERT_TRUE(driver->answerAlert("OK"));
    EXPECT_EQ(navigation->topViewController(), navigation->viewControllers().front());
}

class EventTimingPadTest : public EventTimingScreenTest {
  protected:
    EventTimingPadTest() { device = ui::DeviceKind::IPad; }
};

// On iPad the screen stays after the answer: the answer stays at the foot of the table with what to
// do next, the cards under it can still be turned, and the spread no longer counts as at work.
TEST_F(EventTimingPadTest, KeepsTheAnswerInViewAndSaysWhatToDoNext) {
    // Begin is pressed without choosing a unit; four turns and then card 10 make the answer 5. The
    // screen counts as Working until OK is tapped and as Reading afterwards, with the hint in
    // place.
    screen->beginButtonSelected();
    turnOtherCards(4);
    ASSERT_TRUE(driver->tap(*cardWithID(true)));
    EXPECT_EQ(screen->screenUse(), ui::ScreenUse::Working);
    EXPECT_FALSE(screen->answerHint) << "not before the answer is taken";
    ASSERT_TRUE(driver->answerAlert("OK"));

    ASSERT_TRUE(screen->answerHint);
    EXPECT_EQ(
        screen->answerHint->text(),
        "Answer: 5\nTurn more cards if you wish, or choose Event Timing Spread to ask about another event.");
    const ui::Rect bounds = screen->view()->bounds();
    EXPECT_EQ(screen->answerHint->frame().maxY(), bounds.height());
    EXPECT_EQ(screen->answerHint->textLines().size(), 2u) << "nothing cut";
    EXPECT_EQ(screen->screenUse(), ui::ScreenUse::Reading);

    // Keeps the last card that reaches below the hint's top, so the tap shows that a card under
    // the band can still be turned.
    std::shared_ptr<ui::Button> underneath;
    for (const auto& card : screen->cardButtons) {
        if (card->tag() != 0 && card->frame().maxY() > screen->answerHint->frame().y()) {
            underneath = card;
        }
    }
    ASSERT_TRUE(underneath);
    const unsigned turned = screen->cardCounter;
    ASSERT_TRUE(driver->tap(*underneath));
    EXPECT_EQ(screen->cardCounter, turned + 1) << "the band lets the card be turned";
}

} // namespace
