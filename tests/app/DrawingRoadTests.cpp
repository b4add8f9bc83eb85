#include "DrawingRoadTest.h"
#include "decks/CardDetailViewController.h"
#include "decks/CardFullScreenViewController.h"
#include "decks/TarotCard.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextView.h"
#include "spreads/ShuffledDeckMasterViewController.h"
#include "spreads/ShuffledDeckViewController.h"
#include "spreads/SpreadMasterViewController.h"
#include "spreads/SpreadEditNotesViewController.h"
#include "spreads/SpreadNotesViewController.h"
#include "spreads/SpreadQuestionViewController.h"
#include "spreads/SpreadViewController.h"
#include "spreads/TarotMainMenuViewController.h"
#include "spreads/TarotSpread.h"
#include "spreads/UserSpread.h"

#include <set>

namespace {

using foundation::Json;

class DrawingRoad : public DrawingRoadTest, public testing::WithParamInterface<ui::DeviceKind> {};

// From the home screen: Browse, a three-card spread with a question, three cards drawn by hand
// from the grid, the spread laid out inside the screen and saved once with the question; a card
// opens in the viewer and back; a note written in the notes editor is saved to the file.
TEST_P(DrawingRoad, FromHomeToASavedSpreadWithANote) {
    launchOn(GetParam());
    openCategoryPicker();
    chooseTemplate(1, 0); // Three Card Spreads: Past, Present, Future
    ASSERT_TRUE(shown<SpreadQuestionViewController>());
    ASSERT_TRUE(driver->type("questionBox", "What should I know about the move?")) << driver->lastError();
    ASSERT_TRUE(driver->tap("continueButton")) << driver->lastError();
    const auto picker = shown<ShuffledDeckViewController>();
    ASSERT_TRUE(picker);
    settle();
    for (const char* card : {"gridCard10", "gridCard40", "gridCard70"}) {
        ASSERT_TRUE(driver->tap(card)) << card << ": " << driver->lastError();
    }
    const auto screen = shown<SpreadViewController>();
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->userSpread->cards.size(), 3u);
    const ui::Rect bounds = ui::Screen::main().bounds();
    for (const auto& card : screen->cardImageViews) {
        const ui::Rect frame = card->windowRect();
        EXPECT_GE(frame.x(), 0);
        EXPECT_GE(frame.y(), 0);
        EXPECT_LE(frame.maxX(), bounds.width());
        EXPECT_LE(frame.maxY(), bounds.height());
    }
    ASSERT_EQ(savedSpreadFiles().size(), 1u);
    Json saved = savedSpread();
    EXPECT_EQ(saved["type"], 305);
    EXPECT_EQ(saved["question"], "What should I know about the move?");
    EXPECT_EQ(saved["cards"], screen->userSpread->savedObject->cards);

    ASSERT_TRUE(driver->tap("spreadCard1")) << driver->lastError();
    const auto viewer = shown<CardDetailViewController>();
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->viewCard, screen->userSpread->cards[1]);
    EXPECT_FALSE(viewer->descriptionBox->text().empty());
    ASSERT_TRUE(driver->tap("backButton")) << driver->lastError();
    ASSERT_EQ(shown<SpreadViewController>(), screen);

    ASSERT_TRUE(driver->tap("navControlButton")) << driver->lastError();
    ASSERT_TRUE(driver->tap("Notes")) << driver->lastError();
    ASSERT_TRUE(shown<SpreadNotesViewController>());
    EXPECT_EQ(std::dynamic_pointer_cast<ui::TextView>(driver->find("notesBox"))->text(),
              SpreadNotesViewController::notesPlaceholder);
    ASSERT_TRUE(driver->tap("notesBox")) << driver->lastError();
    const auto editor = shown<SpreadEditNotesViewController>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->title(), "My Notes");
    ASSERT_TRUE(driver->type("textBox", "The tower again.")) << driver->lastError();
    ASSERT_TRUE(driver->tap("Save")) << driver->lastError();
    ASSERT_TRUE(shown<SpreadNotesViewController>());
    EXPECT_EQ(std::dynamic_pointer_cast<ui::TextView>(driver->find("notesBox"))->text(), "The tower again.");
    saved = savedSpread();
    EXPECT_EQ(saved["notes"], "The tower again.");
    EXPECT_EQ(savedSpreadFiles().size(), 1u);

    ASSERT_TRUE(driver->tap("backButton")) << driver->lastError();
    ASSERT_TRUE(driver->tap("Save")) << driver->lastError();
    EXPECT_TRUE(shown<TarotMainMenuViewController>());
}

INSTANTIATE_TEST_SUITE_P(Phones, DrawingRoad,
                         testing::Values(ui::DeviceKind::IPhone4, ui::DeviceKind::IPhone5),
                         [](const auto& info) { return ui::Screen::deviceName(info.param); });

} // namespace

namespace {

// On iPad the tarot home is a split view: the road runs in the master column, the picker and the
// spread in the detail pane; the spread master then routes the detail pane to the card viewer, its
// full-screen card and back to the spread.
TEST_F(DrawingRoadTest, IPadRunsTheRoadInTheSplitView) {
    launchOn(ui::DeviceKind::IPad);
    ASSERT_TRUE(driver->tap("tarotButton")) << driver->lastError();
    ASSERT_TRUE(master<TarotMainMenuViewController>());
    ASSERT_TRUE(driver->selectRow("tarotMenuTable", 0, 0)) << driver->lastError();
    chooseTemplate(1, 0);
    ASSERT_TRUE(master<SpreadQuestionViewController>());
    ASSERT_TRUE(driver->tap("continueButton")) << driver->lastError();
    ASSERT_TRUE(master<ShuffledDeckMasterViewController>());
    const auto picker = detail<ShuffledDeckViewController>();
    ASSERT_TRUE(picker);
    settle();
    for (const char* card : {"gridCard1", "gridCard2", "gridCard3"}) {
        ASSERT_TRUE(driver->tap(card)) << card << ": " << driver->lastError();
    }
    const auto spreadMaster = master<SpreadMasterViewController>();
    ASSERT_TRUE(spreadMaster);
    EXPECT_TRUE(spreadMaster->newSpread);
    const auto screen = detail<SpreadViewController>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->userSpread, spreadMaster->userSpread);
    EXPECT_EQ(savedSpreadFiles().size(), 1u);
    for (const auto& card : screen->cardImageViews) {
        const ui::Rect frame = card->windowRect();
        EXPECT_GE(frame.x(), 321);
        EXPECT_LE(frame.maxX(), 1024);
        EXPECT_LE(frame.maxY(), 768);
    }

    ASSERT_TRUE(driver->tap("spreadCard0")) << driver->lastError();
    const auto viewer = detail<CardDetailViewController>();
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->viewCard, screen->userSpread->cards[0]);
    EXPECT_TRUE(viewer->returnButton);
    ASSERT_TRUE(driver->tap("cardImageView")) << driver->lastError();
    ASSERT_TRUE(detail<CardFullScreenViewController>());
    ASSERT_TRUE(driver->tap("Done")) << driver->lastError();
    ASSERT_TRUE(detail<CardDetailViewController>());
    ASSERT_TRUE(driver->tap("Done")) << driver->lastError();
    ASSERT_TRUE(detail<SpreadViewController>());

    ASSERT_TRUE(driver->tap("Save")) << driver->lastError();
    EXPECT_TRUE(master<TarotMainMenuViewController>());
}

} // namespace
