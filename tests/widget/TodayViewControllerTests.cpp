/*
 * Tests the today panel controller against preferences and pictures written into a sandboxed
 * app-group folder. For each table row, the test writes the group, sets the manual clock to a
 * local time and runs one update through the completion handler. It then compares the reported
 * result, each label's text or hiddenness, the card picture's name and the preferred size. The
 * fixture tests drive the controller by hand to check that every update reads the group again,
 * that the day switches at local midnight, that views carry their outlet names, and that reading
 * leaves the files unchanged.
 */
#include "WidgetSandbox.h"
#include "platform/foundation/FileManager.h"
#include "platform/ui/ViewEncoder.h"
#include "widget/TodayViewController.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>

using foundation::Json;

namespace {

const std::string cardText = "The Magician\nSkill meets will.";
const std::string numerologyText = "Numerology 7 Personal Day\nA day to begin.";

// What the panel shows: a label's text, or nothing when it is hidden.
std::optional<std::string> shown(const std::weak_ptr<ui::Label>& outlet) {
    // The outlets are weak, so a view that was never built or was already released locks to null;
    // that counts as a failure, not as a hidden label.
    const auto label = outlet.lock();
    if (!label) {
        ADD_FAILURE() << "outlet not connected";
        return std::nullopt;
    }
    // A hidden label gives nullopt, and a shown one gives its text even when that text is empty,
    // so hidden and empty stay distinct.
    return label->isHidden() ? std::nullopt : std::optional(label->text());
}

// The card: nothing when hidden, "" when shown without a picture, else the picture's file name.
std::optional<std::string> shownPicture(const TodayViewController& controller) {
    // Unlike shown, a missing card view is reported as hidden rather than as a failure.
    const auto card = controller.tarotCard.lock();
    if (!card || card->isHidden()) {
        return std::nullopt;
    }
    // The MissingPicture row relies on this middle case: the card is shown but has no image,
    // giving "".
    return card->image() ? card->image()->name() : std::string();
}

// One row per panel case: what to write, the local clock, and what the panel should then show; a
// nullopt field means that view must be hidden.
struct PanelCase {
    const char* name;
    std::function<void(WidgetSandbox&)> write;
    const char* now;
    WidgetUpdateResult result;
    std::optional<std::string> tarotText;
    std::optional<std::string> numerologyText;
    std::optional<std::string> noForecastText;
    std::optional<std::string> picture;
    ui::Size size;
};

// A named function so that several rows can share it in the std::function field.
void completeDay(WidgetSandbox& sandbox) {
    sandbox.writeCompleteDay();
}

// The panel sizes the controller asks for: tall with a forecast, short with only the hint.
const ui::Size tall{320, 320};
// The trailing underscore is needed because short is a keyword.
const ui::Size short_{320, 160};
// The same time the sandbox constructor sets, so rows using it fall on the day of
// writeCompleteDay's record.
const char* const morning = "2026-03-12T10:00:00";

void PrintTo(const PanelCase& c, std::ostream* os) {
    *os << c.name;
}

const PanelCase panelCases[] = {
    {"RecordWithPicture", completeDay, morning, WidgetUpdateResult::NewData, cardText, numerologyText,
     std::nullopt, "card-2.png", tall},
    {"NoRecord", [](WidgetSandbox&) {}, morning, WidgetUpdateResult::NoData, std::nullopt, std::nullopt,
     noForecastHint, std::nullopt, short_},
    {"OnlyOtherDays",
     [](WidgetSandbox& sandbox) {
         // These are the neighbouring days, the same day a year earlier, and today in year-first
         // order. None matches today's key, so no record must be found even though a picture is
         // present.
         for (const char* day : {"11-03-2026", "13-03-2026", "12-03-2025", "2026-03-12"}) {
             sandbox.writeRecord(day, WidgetSandbox::record());
         }
         sandbox.writePicture("card-2.png");
     },
     morning, WidgetUpdateResult::NoData, std::nullopt, std::nullopt, noForecastHint, std::nullopt, short_},
    {"MissingPicture",
     [](WidgetSandbox& sandbox) { sandbox.writeRecord("12-03-2026", WidgetSandbox::record()); }, morning,
     WidgetUpdateResult::NewData, cardText, numerologyText, std::nullopt, "", tall},
    {"RecordEndsBeforeTheDayTexts",
     [](WidgetSandbox& sandbox) {
         // Keeps the keys up to the card title and drops the day texts and the day number, so
         // blanks appear where they would go.
         sandbox.writeRecord("12-03-2026", WidgetSandbox::recordEndingAt("kMorvaneTarotCardTitle"));
         sandbox.writePicture("card-2.png");
     },
     morning, WidgetUpdateResult::NewData, "The Magician\n", "Numerology  Personal Day\n", std::nullopt,
     "card-2.png", tall},
    {"RecordEndsBeforeTheDayNumber",
     [](WidgetSandbox& sandbox) {
         // Drops only the day number, so the numerology label keeps its text but has nothing
         // between "Numerology" and "Personal Day".
         sandbox.writeRecord("12-03-2026", WidgetSandbox::recordEndingAt("kMorvaneTodaysTarot"));
     },
     morning, WidgetUpdateResult::NewData, cardText, "Numerology  Personal Day\nA day to begin.",
     std::nullopt, "", tall},
    {"PictureNameLeavesTheGroup",
     [](WidgetSandbox& sandbox) {
         // The picture name climbs out of the group folder and a file does exist there, yet the
         // row expects a shown card with no image.
         sandbox.writeRecord("12-03-2026", WidgetSandbox::record("../outside.png"));
         foundation::FileManager::writeFileAtomically(sandbox.groupFolder().parent_path() / "outside.png",
                                                      WidgetSandbox::pngBytes(10, 10));
     },
     morning, WidgetUpdateResult::NewData, cardText, numerologyText, std::nullopt, "", tall},
    {"PictureNameNotText",
     [](WidgetSandbox& sandbox) {
         Json record = WidgetSandbox::record();
         // A number where text is expected; a file named "2" exists, yet the card still shows no
         // picture.
         record["kMorvaneTarotCardImage"] = 2;
         sandbox.writeRecord("12-03-2026", record);
         sandbox.writePicture("2");
     },
     morning, WidgetUpdateResult::NewData, cardText, numerologyText, std::nullopt, "", tall},
    {"TodaysValueNotARecord",
     [](WidgetSandbox& sandbox) {
         // Today's key holds plain text instead of an object, and the row expects the same outcome
         // as having no record.
         sandbox.writeValue("kMorvaneDailyForecastForDate_12-03-2026", "The Magician");
     },
     morning, WidgetUpdateResult::NoData, std::nullopt, std::nullopt, noForecastHint, std::nullopt, short_},
    // Half past midnight in summer time is still the previous day in UTC.
    {"LocalDayNotUtcDay",
     [](WidgetSandbox& sandbox) {
         // The previous day's record is incomplete, so full texts on screen prove the local day's
         // key was chosen.
         sandbox.writeRecord("30-06-2026", WidgetSandbox::recordEndingAt("kMorvaneTarotCardTitle"));
         sandbox.writeRecord("01-07-2026", WidgetSandbox::record());
     },
     "2026-07-01T00:30:00", WidgetUpdateResult::NewData, cardText, numerologyText, std::nullopt, "", tall},
};

class TodayPanel : public testing::TestWithParam<PanelCase> {
  protected:
    WidgetSandbox sandbox;
};

TEST_P(TodayPanel, ShowsWhatTheGroupHoldsForToday) {
    const PanelCase& expected = GetParam();
    expected.write(sandbox);
    // Set per row, overriding the time the sandbox set on construction.
    WidgetSandbox::setClock(WidgetSandbox::local(expected.now));

    auto controller = std::make_shared<TodayViewController>();
    std::optional<WidgetUpdateResult> result;
    // The result is checked right after this call, so the update must complete before it returns;
    // a second call fails the expectation.
    controller->widgetPerformUpdateWithCompletionHandler([&result](WidgetUpdateResult answer) {
        EXPECT_FALSE(result) << "completion called twice";
        result = answer;
    });

    // If the handler was never called, result stays nullopt and fails against any expected value.
    EXPECT_EQ(result, expected.result);
    EXPECT_EQ(shown(controller->tarotText), expected.tarotText);
    EXPECT_EQ(shown(controller->numerologyText), expected.numerologyText);
    EXPECT_EQ(shown(controller->noForecastText), expected.noForecastText);
    EXPECT_EQ(shownPicture(*controller), expected.picture);
    EXPECT_EQ(controller->preferredContentSize(), expected.size);
}

INSTANTIATE_TEST_SUITE_P(Widget, TodayPanel, testing::ValuesIn(panelCases),
                         [](const testing::TestParamInfo<PanelCase>& info) { return info.param.name; });

class TodayViewControllerTest : public testing::Test {
  protected:
    WidgetSandbox sandbox;
    // Each test gets a fresh sandbox and a controller with no views read yet.
    std::shared_ptr<TodayViewController> controller = std::make_shared<TodayViewController>();
};

// Each appearance and update reads the suite again, and a panel that showed the hint shows the
// forecast views again once a record is there (and the other way round).
TEST_F(TodayViewControllerTest, EveryAppearanceAndUpdateReadsTheGroupAgain) {
    // Appearing with nothing written must already read the group and show the hint.
    controller->beginAppearanceTransition(true, false);
    EXPECT_EQ(shown(controller->noForecastText), noForecastHint);

    sandbox.writeCompleteDay();
    // As the later calls show, updateForecastViews returns true when a record for today was found
    // and false when none was.
    EXPECT_TRUE(controller->updateForecastViews());
    EXPECT_EQ(shown(controller->tarotText), cardText);
    EXPECT_EQ(shown(controller->numerologyText), numerologyText);
    EXPECT_EQ(shown(controller->noForecastText), std::nullopt);
    EXPECT_EQ(shownPicture(*controller), "card-2.png");
    EXPECT_EQ(controller->preferredContentSize(), tall);

    // Only the picture goes; the record still names it.
    foundation::FileManager::removeItem(sandbox.groupFolder() / "card-2.png");
    EXPECT_TRUE(controller->updateForecastViews());
    EXPECT_EQ(shownPicture(*controller), "") << "a picture removed by the app's clean-up still shows";

    // Writing null for today's key leaves no record, so the next update must fall back to the hint
    // and the short size.
    sandbox.writeValue("kMorvaneDailyForecastForDate_12-03-2026", nullptr);
    EXPECT_FALSE(controller->updateForecastViews());
    EXPECT_EQ(shown(controller->tarotText), std::nullopt);
    EXPECT_EQ(shownPicture(*controller), std::nullopt);
    EXPECT_EQ(controller->preferredContentSize(), short_);
}

TEST_F(TodayViewControllerTest, SwitchesToTheNextDaysRecordAtLocalMidnight) {
    sandbox.writeCompleteDay();
    Json tomorrow = WidgetSandbox::record();
    tomorrow["kMorvaneTarotCardTitle"] = "The High Priestess";
    sandbox.writeRecord("13-03-2026", tomorrow);

    // One second before local midnight and then exactly at midnight; only the title differs
    // between the two records, so the title shows which day was read.
    WidgetSandbox::setClock(WidgetSandbox::local("2026-03-12T23:59:59"));
    controller->updateForecastViews();
    EXPECT_EQ(shown(controller->tarotText), cardText);

    WidgetSandbox::setClock(WidgetSandbox::local("2026-03-13T00:00:00"));
    controller->updateForecastViews();
    EXPECT_EQ(shown(controller->tarotText), "The High Priestess\nSkill meets will.");
}

// The device page and its clients find the views by their outlet names.
TEST_F(TodayViewControllerTest, PanelNamesItsViewsAfterTheOutlets) {
    sandbox.writeCompleteDay();
    controller->updateForecastViews();
    // Encodes the view tree to text and searches it for each outlet name.
    const std::string tree = ui::ViewEncoder::describe(ui::ViewEncoder().encodeTree(*controller->view()));
    for (const char* outlet :
         {"containerView", "tarotCard", "tarotText", "numerologyText", "noForecastText"}) {
        EXPECT_NE(tree.find(outlet), std::string::npos) << outlet << " missing from\n" << tree;
    }
}

// The widget only reads the group: the app's files stay exactly as the app left them.
TEST_F(TodayViewControllerTest, LeavesTheGroupUntouched) {
    sandbox.writeCompleteDay();
    // Pairs every path with its contents, or "<folder>" when readFile yields nothing, so any
    // changed, added or removed file changes the string.
    const auto listing = [this] {
        std::string files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(sandbox.root())) {
            files += entry.path().string() + " " +
                     foundation::FileManager::readFile(entry.path()).value_or("<folder>") + "\n";
        }
        return files;
    };
    const std::string before = listing();
    // Both the appearance path and a direct update run before the listing is compared.
    controller->beginAppearanceTransition(true, false);
    controller->updateForecastViews();
    EXPECT_EQ(listing(), before);
}

} // namespace
