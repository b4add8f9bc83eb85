#include "DrawingRoadTest.h"
#include "app/HelpPopUpViewController.h"
#include "app/UserDefaults.h"
#include "decks/CardDetailViewController.h"
#include "decks/CardFullScreenViewController.h"
#include "decks/TarotCard.h"
#include "platform/services/ImageCodec.h"
#include "platform/services/ShareSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextView.h"
#include "service/screens/TarotSpreadReadersViewController.h"
#include "spreads/SpreadStoreLinks.h"
#include "spreads/TarotSpread.h"
#include "spreads/UserSpread.h"
#include "spreads/screens/ShuffledDeckMasterViewController.h"
#include "spreads/screens/ShuffledDeckViewController.h"
#include "spreads/screens/SpreadEditNotesViewController.h"
#include "spreads/screens/SpreadMasterViewController.h"
#include "spreads/screens/SpreadNotesViewController.h"
#include "spreads/screens/SpreadQuestionViewController.h"
#include "spreads/screens/SpreadViewController.h"
#include "spreads/screens/TarotMainMenuViewController.h"
#include "tests/CaseName.h"
#include "tests/DeviceKindPrinter.h"

#include <numeric>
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
    ASSERT_TRUE(driver->type("textBox", "The tower")) << driver->lastError();
    driver->background();
    EXPECT_EQ(savedSpread()["notes"], "The tower") << "the notes being typed are kept when the app goes away";
    driver->foreground();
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
                         test_support::namedByPrinting());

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

// On iPad the readers of a drawn spread are listed in the master column beside the spread itself,
// even when the detail pane showed one of its cards.
TEST_F(DrawingRoadTest, IPadSpreadReadersShowTheSpreadBesideThem) {
    launchOn(ui::DeviceKind::IPad);
    HelpPopUpViewController::setPageHelperHasBeenSeen("Readers");
    ASSERT_TRUE(driver->tap("tarotButton")) << driver->lastError();
    ASSERT_TRUE(driver->selectRow("tarotMenuTable", 0, 0)) << driver->lastError();
    chooseTemplate(1, 0);
    ASSERT_TRUE(driver->tap("continueButton")) << driver->lastError();
    settle();
    for (const char* card : {"gridCard1", "gridCard2", "gridCard3"}) {
        ASSERT_TRUE(driver->tap(card)) << card << ": " << driver->lastError();
    }
    const auto spreadMaster = master<SpreadMasterViewController>();
    ASSERT_TRUE(spreadMaster);
    ASSERT_TRUE(driver->tap("spreadCard0")) << driver->lastError();
    ASSERT_TRUE(detail<CardDetailViewController>());

    ASSERT_TRUE(driver->selectRow("spreadMasterTable", 1, 0)) << driver->lastError();
    driver->runUntilIdle();
    const auto readers = master<TarotSpreadReadersViewController>();
    ASSERT_TRUE(readers);
    EXPECT_EQ(readers->userSpread, spreadMaster->userSpread);
    const auto pane = detail<SpreadViewController>();
    ASSERT_TRUE(pane) << "the spread, not the card, beside its readers";
    EXPECT_EQ(pane->userSpread, spreadMaster->userSpread);
    EXPECT_EQ(savedSpreadFiles().size(), 1u) << "shown again, not saved again";
}

// On iPad the question and notes editors cover the spread master in its own column while the pane
// beside them stays on show: the pane's requests and its Done still reach the master.
TEST_F(DrawingRoadTest, IPadPaneStillAnswersWhileTheMasterIsCoveredByItsEditor) {
    launchOn(ui::DeviceKind::IPad);
    ASSERT_TRUE(driver->tap("tarotButton")) << driver->lastError();
    ASSERT_TRUE(driver->selectRow("tarotMenuTable", 0, 0)) << driver->lastError();
    chooseTemplate(1, 0);
    ASSERT_TRUE(driver->tap("continueButton")) << driver->lastError();
    settle();
    for (const char* card : {"gridCard1", "gridCard2", "gridCard3"}) {
        ASSERT_TRUE(driver->tap(card)) << card << ": " << driver->lastError();
    }
    ASSERT_TRUE(master<SpreadMasterViewController>());
    ASSERT_TRUE(driver->tap("spreadCard0")) << driver->lastError();
    ASSERT_TRUE(detail<CardDetailViewController>());

    ASSERT_TRUE(driver->selectRow("spreadMasterTable", 0, 2)) << driver->lastError();
    driver->runUntilIdle();
    ASSERT_TRUE(master<SpreadEditNotesViewController>());
    ASSERT_TRUE(driver->tap("cardImageView")) << driver->lastError();
    ASSERT_TRUE(detail<CardFullScreenViewController>()) << "the full-screen card asked for";
    ASSERT_TRUE(driver->tap("Done")) << driver->lastError();
    ASSERT_TRUE(detail<CardDetailViewController>()) << "the card again, under its full-screen picture";
    ASSERT_TRUE(driver->tap("Done")) << driver->lastError();
    EXPECT_TRUE(detail<SpreadViewController>()) << "the spread again, under its card";
    EXPECT_TRUE(master<SpreadEditNotesViewController>()) << "the editor is left open";
}

} // namespace

namespace {

class CardPicking : public DrawingRoadTest, public testing::WithParamInterface<ui::DeviceKind> {
  protected:
    // The road to the card picker for a template of the category (a question kind 1 template).
    std::shared_ptr<ShuffledDeckViewController> openPicker(std::size_t categoryRow, std::size_t templateRow) {
        launchOn(GetParam());
        openCategoryPicker();
        chooseTemplate(categoryRow, templateRow);
        EXPECT_TRUE(driver->tap("continueButton")) << driver->lastError();
        settle();
        auto picker = GetParam() == ui::DeviceKind::IPad ? detail<ShuffledDeckViewController>()
                                                         : shown<ShuffledDeckViewController>();
        EXPECT_TRUE(picker);
        return picker;
    }

    void chooseOption(const char* title) {
        ASSERT_TRUE(driver->shake()) << driver->lastError();
        ASSERT_TRUE(driver->alert());
        ASSERT_EQ(driver->alert()->title(), "Card Picker Options");
        ASSERT_TRUE(driver->answerAlert(title)) << driver->lastError();
        settle();
    }

    static std::size_t faceUp(const ShuffledDeckViewController& picker) {
        return static_cast<std::size_t>(std::count_if(picker.cardImgViews.begin(), picker.cardImgViews.end(),
                                                      [](const auto& card) { return card->tag() == 0; }));
    }
};

// A ten-card spread drawn from the grid, then the carousel, then the grid again: no card comes
// twice, the grid shows the carousel's cards face up, and the spread is saved once, complete.
TEST_P(CardPicking, SwitchingBetweenGridAndCarouselNeverDrawsACardTwice) {
    const auto picker = openPicker(2, 0); // Classic Spreads: Celtic Cross
    ASSERT_TRUE(picker);
    ASSERT_TRUE(driver->tap("gridCard0")) << driver->lastError();
    chooseOption("Carousel Picker");
    ASSERT_TRUE(picker->carousel);
    EXPECT_EQ(picker->carouselItems.size(), 77u);
    for (std::size_t item : {0u, 5u, 9u, 30u}) {
        ASSERT_TRUE(driver->selectRow("carousel", 0, item)) << driver->lastError();
    }
    EXPECT_EQ(picker->cardsSelected.size(), 5u);
    EXPECT_EQ(picker->cardViews.size(), 5u);
    for (const auto& small : picker->cardViews) {
        const ui::Rect frame = small->windowRect();
        EXPECT_GE(frame.y(), 0);
        EXPECT_LE(frame.maxY(), 768);
    }
    chooseOption("Grid Picker");
    EXPECT_EQ(faceUp(*picker), 5u);
    for (const auto& card : picker->cardImgViews) {
        if (picker->complete) {
            break;
        }
        if (card->tag() != 0) {
            ASSERT_TRUE(driver->tap(*card)) << driver->lastError();
        }
    }
    ASSERT_TRUE(picker->complete);
    std::set<std::uint32_t> ids;
    for (const auto& card : picker->userSpread->cards) {
        ids.insert(card->cardID);
    }
    EXPECT_EQ(ids.size(), 10u);
    ASSERT_EQ(savedSpreadFiles().size(), 1u);
    EXPECT_EQ(savedSpread()["cards"].get<std::string>(), picker->userSpread->savedObject->cards);
}

// The reversed-cards switch changes the face-down grid and the carousel's pile at once, before
// the first card; afterwards it is no longer offered.
TEST_P(CardPicking, TheReversedCardsSwitchActsOnTheCardsOnOffer) {
    const auto picker = openPicker(1, 0);
    ASSERT_TRUE(picker);
    const auto anyReversedOnOffer = [&picker] {
        return std::any_of(picker->cardImgViews.begin(), picker->cardImgViews.end(),
                           [](const auto& card) { return card->tag() < 0; });
    };
    if (UserDefaults::getTarotReversedCards()) {
        chooseOption("Reversed Cards (Switch OFF)");
    }
    EXPECT_FALSE(anyReversedOnOffer());
    chooseOption("Reversed Cards (Switch ON)");
    EXPECT_TRUE(anyReversedOnOffer());
    chooseOption("Carousel Picker");
    chooseOption("Reversed Cards (Switch OFF)");
    for (std::size_t item : {3u, 4u, 5u}) {
        ASSERT_TRUE(driver->selectRow("carousel", 0, item)) << driver->lastError();
    }
    ASSERT_EQ(picker->cardsSelected.size(), 3u);
    for (const auto& card : picker->cardsSelected) {
        EXPECT_FALSE(card->reversed) << card->cardID;
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, CardPicking, testing::Values(ui::DeviceKind::IPhone5, ui::DeviceKind::IPad),
                         test_support::namedByPrinting());

} // namespace

namespace {

// With card selection skipped the question screen draws and saves the spread at once. Delete is
// refused while a reading of the spread is active, then asks, and "Yes" removes the file and goes
// back to the tarot menu.
TEST_F(DrawingRoadTest, SkippedSelectionDrawsAtOnceAndDeleteIsRefusedWhileAReadingIsActive) {
    launchOn(ui::DeviceKind::IPhone5);
    UserDefaults::saveSkipTarotCardSelection(true);
    openCategoryPicker();
    chooseTemplate(1, 0);
    ASSERT_TRUE(driver->tap("continueButton")) << driver->lastError();
    const auto screen = shown<SpreadViewController>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->userSpread->cards.size(), 3u);
    EXPECT_EQ(screen->userSpread->question, "Past, Present, Future");
    ASSERT_EQ(savedSpreadFiles().size(), 1u);

    bool active = true;
    auto links = SpreadStoreLinks::current();
    links.anyIncompleteReadingsInList = [&active](const auto&) { return active; };
    SpreadStoreLinks::install(links);
    screen->userSpread->readings = std::vector<std::shared_ptr<TarotReading>>{nullptr};
    ASSERT_TRUE(driver->tap("navControlButton")) << driver->lastError();
    ASSERT_TRUE(driver->tap("Delete")) << driver->lastError();
    ASSERT_TRUE(driver->alert());
    EXPECT_EQ(driver->alert()->title(), "Spread locked");
    ASSERT_TRUE(driver->answerAlert("OK"));
    EXPECT_EQ(savedSpreadFiles().size(), 1u);

    active = false;
    ASSERT_TRUE(driver->tap("Delete")) << driver->lastError();
    ASSERT_EQ(driver->alert()->title(), "Delete Spread");
    ASSERT_TRUE(driver->answerAlert("No"));
    EXPECT_EQ(savedSpreadFiles().size(), 1u);
    ASSERT_TRUE(driver->tap("Delete")) << driver->lastError();
    ASSERT_TRUE(driver->answerAlert("Yes"));
    EXPECT_TRUE(savedSpreadFiles().empty());
    EXPECT_TRUE(shown<TarotMainMenuViewController>());
    SpreadStoreLinks::install({});
}

// The spread screen shares a picture of itself: a PNG of the screen's size kept in the container,
// shown on the share sheet under the spread's question.
TEST_F(DrawingRoadTest, SharingKeepsAPictureOfTheSpread) {
    launchOn(ui::DeviceKind::IPhone5);
    UserDefaults::saveSkipTarotCardSelection(true);
    openCategoryPicker();
    chooseTemplate(1, 0);
    ASSERT_TRUE(driver->tap("continueButton")) << driver->lastError();
    ASSERT_TRUE(driver->tap("navControlButton")) << driver->lastError();
    ASSERT_TRUE(driver->tap("Share")) << driver->lastError();
    const auto sheet = frontAs<services::ShareSheet>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->shareTitle(), "Past, Present, Future");
    ASSERT_FALSE(sheet->savedFile().empty());
    const auto picture = services::ImageCodec::readFile(sheet->savedFile());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 320);
    EXPECT_EQ(picture->height(), 568); // taken with the bars hidden
    // The table cloth is drawn: the picture is not blank in its middle.
    EXPECT_NE(picture->pixel(160, 10).alpha, 0);
    ASSERT_TRUE(driver->tap("shareDone")) << driver->lastError();
    EXPECT_FALSE(frontAs<services::ShareSheet>());
    EXPECT_TRUE(shown<SpreadViewController>()->navBarDisplaying);
}

} // namespace

namespace {

// A second and third spread drawn in the same session reach their spread screens too, each saved.
TEST_F(DrawingRoadTest, SpreadsDrawnOneAfterAnotherAreEachLaidOutAndSaved) {
    launchOn(ui::DeviceKind::IPhone5);
    ASSERT_TRUE(driver->tap("tarotButton")) << driver->lastError();
    for (std::size_t round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(driver->selectRow("tarotMenuTable", 0, 0)) << driver->lastError();
        chooseTemplate(1, 0);
        ASSERT_TRUE(driver->tap("continueButton")) << driver->lastError();
        settle();
        const auto picker = shown<ShuffledDeckViewController>();
        ASSERT_TRUE(picker);
        for (const char* card : {"gridCard10", "gridCard40", "gridCard70"}) {
            ASSERT_TRUE(driver->tap(card)) << card << ": " << driver->lastError();
        }
        ASSERT_TRUE(shown<SpreadViewController>()) << picker->cardsSelected.size();
        EXPECT_EQ(savedSpreadFiles().size(), round);
        ASSERT_TRUE(driver->tap("navControlButton")) << driver->lastError();
        ASSERT_TRUE(driver->tap("Save")) << driver->lastError();
        ASSERT_TRUE(shown<TarotMainMenuViewController>());
        driver->advance(1);
    }
}

// With one deck installed, Intuitive Select asks for more decks and goes off again; the alert's
// message shows whole on every device, not cut at the panel's edge.
TEST_F(DrawingRoadTest, TheIntuitiveSwitchAsksForMoreDecksInAWholeMessage) {
    const std::function<const ui::Label*(const ui::View&, const std::string&)> labelWith =
        [&labelWith](const ui::View& view, const std::string& text) -> const ui::Label* {
        if (const auto* label = dynamic_cast<const ui::Label*>(&view); label && label->text() == text) {
            return label;
        }
        for (const auto& child : view.subviews()) {
            if (const auto* found = labelWith(*child, text)) {
                return found;
            }
        }
        return nullptr;
    };
    for (const auto device : {ui::DeviceKind::IPhone4, ui::DeviceKind::IPhone5, ui::DeviceKind::IPad}) {
        SCOPED_TRACE(ui::Screen::deviceName(device));
        launchOn(device);
        ASSERT_TRUE(driver->tap("tarotButton")) << driver->lastError();
        ASSERT_TRUE(driver->tap("intuitiveSelectSwitch")) << driver->lastError();
        const auto alert = driver->alert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), TarotMainMenuViewController::installMoreDecks);
        const ui::Label* message = labelWith(*alert, alert->message());
        ASSERT_TRUE(message);
        const auto lines = message->textLines();
        ASSERT_FALSE(lines.empty());
        const std::string shown = std::accumulate(
            std::next(lines.begin()), lines.end(), lines.front(),
            [](std::string all, const std::string& line) { return std::move(all) + " " + line; });
        EXPECT_EQ(shown, alert->message());
        EXPECT_LE(message->frame().maxY(), message->superview()->bounds().height());
        ASSERT_TRUE(driver->answerAlert("OK")) << driver->lastError();
        EXPECT_FALSE(UserDefaults::getIntuitiveDeckSelection());
    }
}

} // namespace
