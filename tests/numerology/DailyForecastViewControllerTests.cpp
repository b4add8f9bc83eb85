/*
 * Launches the app under testing::AppDriver with a bare home view controller, presents a
 * DailyForecastViewController built from a forecast record, and checks its deck, labels, image,
 * frames, analytics record and dismissal. Each case gets its own delegate and driver, so no state
 * carries over. The second test puts the longest texts Numerology::summary gives into the record.
 * It then checks that the laid-out lines of each text label still hold every character, on iPhones
 * held upright and sideways and on an iPad.
 */
#include "app/PreferenceKeys.h"
#include "decks/TarotCard.h"
#include "decks/TarotDecks.h"
#include "numerology/DailyForecastViewController.h"
#include "numerology/Numerology.h"
#include "platform/foundation/Analytics.h"
#include "platform/testing/AppDriver.h"
#include "platform/ui/ApplicationDelegate.h"
#include "tests/TestPaths.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <utility>

using foundation::Json;

namespace {

// The root view controller is kept in a public field, so tests can present the pop-up on it and
// later see that nothing is presented.
class HomeDelegate final : public ui::ApplicationDelegate {
  public:
    std::shared_ptr<ui::ViewController> home = std::make_shared<ui::ViewController>();
    std::shared_ptr<ui::ViewController> makeRootViewController(ui::Application&) override { return home; }
};

// A forecast record for card 20 of the given deck. Without texts, the day number and both texts
// are missing, and the pop-up must show those labels as empty.
Json forecastRecord(unsigned deckID, bool withTexts) {
    Json record = {{kMorvaneLocalNotification, "DailyArcanumeric"},
                   {kMorvaneTarotDeckID, deckID},
                   {kMorvaneTarotCardID, 20},
                   {kMorvaneTarotCardImage, "1-major-20.png"},
                   {kMorvaneTarotCardTitle, "The Sun"}};
    if (withTexts) {
        record[kMorvaneTodaysNumerology] = "A day to finish what you started.";
        record[kMorvaneTodaysTarot] = "Warmth and plain success.";
        record[kMorvanePersonalDayNumber] = 9;
    }
    return record;
}

std::string labelText(const testing::AppDriver& driver, const char* name) {
    // dynamic_pointer_cast gives null when no view has that name or it is not a Label. The
    // placeholder then fails the comparison instead of dereferencing null.
    const auto label = std::dynamic_pointer_cast<ui::Label>(driver.findByName(name));
    return label ? label->text() : "<no label>";
}

} // namespace

// The pop-up shows the record's card from its deck (the built-in deck's card of the same id for a
// deck no longer installed), the record's texts (empty without them), laid out for the device, and
// its button closes it.
TEST(DailyForecastViewController, ShowsTheDaysForecastAndCloses) {
    // view is the pop-up's expected frame, and cardName and cardImage are the expected frames of
    // those two views inside it.
    struct Case {
        const char* name;
        ui::DeviceKind device;
        ui::InterfaceOrientation orientation;
        unsigned deckID;
        bool withTexts;
        ui::Rect view;
        ui::Rect cardName;
        ui::Rect cardImage;
    };
    // In the iPad case, a 540 by 620 sheet is centred on the 1024 by 768 landscape screen: (1024 -
    // 540) / 2 = 242 and (768 - 620) / 2 = 74.
    const std::vector<Case> cases = {
        {"iPhone",
         ui::DeviceKind::IPhone5,
         ui::InterfaceOrientation::Portrait,
         1,
         true,
         {0, 0, 320, 568},
         {150, 70, 160, 30},
         {10, 70, 130, 218}},
        {"deck no longer installed",
         ui::DeviceKind::IPhone4,
         ui::InterfaceOrientation::Portrait,
         99,
         true,
         {0, 0, 320, 480},
         {150, 70, 160, 30},
         {10, 70, 130, 218}},
        {"record without texts",
         ui::DeviceKind::IPhone5,
         ui::InterfaceOrientation::Portrait,
         1,
         false,
         {0, 0, 320, 568},
         {150, 70, 160, 30},
         {10, 70, 130, 218}},
        {"iPad form sheet",
         ui::DeviceKind::IPad,
         ui::InterfaceOrientation::LandscapeLeft,
         1,
         true,
         {242, 74, 540, 620},
         {184, 286, 336, 40},
         {20, 286, 144, 242}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto delegate = std::make_shared<HomeDelegate>();
        testing::DriverOptions options;
        options.device = c.device;
        options.orientation = c.orientation;
        options.bundle = test_paths::bundleDir();
        testing::AppDriver driver(delegate, options);
        driver.launch();
        // Clearing after launch drops whatever the launch itself recorded, so the first record
        // checked below is the pop-up's.
        foundation::Analytics::shared().clear();

        const Json record = forecastRecord(c.deckID, c.withTexts);
        auto popUp = DailyForecastViewController::initWithForecast(record);
        delegate->home->presentViewController(popUp, true);
        // Presentation is driven by the run loop, so the views and frames are read only once it
        // has settled.
        driver.runUntilIdle();

        const auto builtIn = TarotDecks::getInstance().getDeckWithID(1);
        EXPECT_EQ(popUp->deck, builtIn);
        EXPECT_EQ(labelText(driver, "titleLabel"), "Today's Forecast");
        // The name is taken from the built-in deck's card 20, not from the record's title field,
        // so the label must come from the deck.
        EXPECT_EQ(labelText(driver, "cardNameLabel"), TarotCard::initWithCardID(builtIn, 20)->name);
        EXPECT_EQ(labelText(driver, "cardTextLabel"), c.withTexts ? "Warmth and plain success." : "");
        EXPECT_EQ(labelText(driver, "personalDayLabel"), c.withTexts ? "9 Personal Day" : "");
        EXPECT_EQ(labelText(driver, "dayTextLabel"), c.withTexts ? "A day to finish what you started." : "");
        EXPECT_NE(driver.find<ui::ImageView>("cardImageView")->image(), nullptr);
        EXPECT_EQ(popUp->view()->frame(), c.view);
        EXPECT_EQ(driver.findByName("cardNameLabel")->frame(), c.cardName);
        EXPECT_EQ(driver.findByName("cardImageView")->frame(), c.cardImage);
        // ASSERT, because front() on an empty list would be undefined.
        ASSERT_FALSE(foundation::Analytics::shared().records().empty());
        EXPECT_EQ(foundation::Analytics::shared().records().front().name, "Daily Forecast View PopUp");

        // tap reports whether a view of that name was found to tap. Afterwards the home controller
        // must have nothing presented.
        EXPECT_TRUE(driver.tap("dismissButton"));
        EXPECT_EQ(delegate->home->presentedViewController(), nullptr);
    }
}

// The longest card text and the longest day text the forecast writer puts in a record show every
// word, on each device: the boxes beside and below the card are of a fixed size. An iPhone held
// sideways shows the pop-up upright, for which its boxes are laid out.
TEST(DailyForecastViewController, TheLongestTextsShowEveryWord) {
    // Scans numbers 0 to 99 for the attribute and keeps the longest text. A missing number counts
    // as empty, and on a tie the earlier text stays.
    const auto longest = [](const char* attribute) {
        std::string found;
        for (unsigned number = 0; number < 100; ++number) {
            const auto text = Numerology::summary(attribute, number).value_or("");
            found = text.size() > found.size() ? text : found;
        }
        return found;
    };
    // Spaces and newlines are removed because line breaking may drop or move them; only lost
    // characters should fail.
    const auto squeezed = [](std::string text) {
        text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n'; }),
                   text.end());
        return text;
    };
    const std::pair<ui::DeviceKind, ui::InterfaceOrientation> cases[] = {
        {ui::DeviceKind::IPhone4, ui::InterfaceOrientation::Portrait},
        {ui::DeviceKind::IPhone4, ui::InterfaceOrientation::LandscapeLeft},
        {ui::DeviceKind::IPhone5, ui::InterfaceOrientation::Portrait},
        {ui::DeviceKind::IPhone5, ui::InterfaceOrientation::LandscapeRight},
        {ui::DeviceKind::IPad, ui::InterfaceOrientation::LandscapeLeft},
    };
    for (const auto& [device, orientation] : cases) {
        auto delegate = std::make_shared<HomeDelegate>();
        testing::DriverOptions options;
        options.device = device;
        options.orientation = orientation;
        options.bundle = test_paths::bundleDir();
        testing::AppDriver driver(delegate, options);
        driver.launch();
        Json record = forecastRecord(1, true);
        record[kMorvaneTodaysTarot] = longest("tarotday");
        record[kMorvaneTodaysNumerology] = longest("day");
        // Without this guard, empty summaries would make both labels trivially complete.
        ASSERT_GT(record[kMorvaneTodaysTarot].get<std::string>().size(), 100u) << "the card texts are read";
        delegate->home->presentViewController(DailyForecastViewController::initWithForecast(record), true);
        driver.runUntilIdle();
        for (const char* name : {"cardTextLabel", "dayTextLabel"}) {
            SCOPED_TRACE(std::string(name) + " on " + (device == ui::DeviceKind::IPad ? "iPad" : "iPhone") +
                         (orientation == ui::InterfaceOrientation::Portrait ? " upright" : " sideways"));
            const auto label = driver.find<ui::Label>(name);
            ASSERT_TRUE(label);
            std::string shown;
            // A label that truncates or clips lines shows fewer characters here than its full text
            // holds.
            for (const auto& line : label->textLines()) {
                shown += line;
            }
            EXPECT_EQ(squeezed(shown), squeezed(label->text()));
        }
    }
}
