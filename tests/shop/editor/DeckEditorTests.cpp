/*
 * Drives the deck editor's screens through an app driver: taps, typing, uploads and alert answers
 * on the current screen. The fixture makes a creator list inside a navigation controller, or, for
 * the pad subclass, inside a split view in landscape, and launches it on a fresh container.
 * createDeck and openCompletedDeck bring a test to a deck's editing home. relaunched builds a new
 * TarotDecks registry so that a test can check what reached the disk, not only what is in memory.
 * Picture work runs on the editors' picture queue. holdThePictureQueue blocks that queue, so tests
 * can show screens answering and waiting before a picture is ready.
 */
#include "app/HelpPopUpViewController.h"
#include "decks/CardViewerNotifications.h"
#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "decks/UserDecks.h"
#include "decks/browser/DeckDetailViewController.h"
#include "decks/browser/SuiteDetailViewController.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/ImageCodec.h"
#include "platform/services/ImageCropperView.h"
#include "platform/services/MailComposeViewController.h"
#include "platform/testing/AppDriver.h"
#include "platform/testing/SingleScreenDelegate.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SplitViewController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "service/UserAccount.h"
#include "shop/editor/CardGuideEditorViewController.h"
#include "shop/editor/DeckBackEditorViewController.h"
#include "shop/editor/DeckCardBacksEditTableViewController.h"
#include "shop/editor/DeckCardEditorViewController.h"
#include "shop/editor/DeckCoverEditorViewController.h"
#include "shop/editor/DeckCreatorHomeTableViewController.h"
#include "shop/editor/DeckEditHomeTableViewController.h"
#include "shop/editor/DeckEditorStoryboard.h"
#include "shop/editor/DeckSuiteEditTableViewController.h"
#include "shop/editor/DeckTableClothEditorViewController.h"
#include "shop/editor/DeckTableClothsEditTableViewController.h"
#include "tests/TestPaths.h"
#include "tests/decks/DeckTestFolder.h"

#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <sstream>

// The deck editor driven as a user would, from the creator list to a card's picture, with every
// write read back from the deck's database by a registry built afresh, as at the next launch.
namespace {

// The title of the system Action bar button.
constexpr const char* actionButton = "\u2191";

using services::Bitmap;
using services::ImageCodec;
using services::ImageFormat;

// A picture whose pixels tell where they came from: red is x / 2, green is y / 2.
std::string photo(int width = 400, int height = 640) {
    // Each pixel's colour is worked out from its position, so a saved crop shows which part of the
    // photo it kept.
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bitmap.setPixel(x, y,
                            {static_cast<std::uint8_t>(x / 2), static_cast<std::uint8_t>(y / 2), 90, 255});
        }
    }
    // Encoded as PNG bytes, the form the driver's upload hands to the picture chooser.
    return ImageCodec::encode(bitmap, ImageFormat::PNG).value();
}

class DeckEditorTest : public testing::Test {
  protected:
    void SetUp() override {
        HelpPopUpViewController::setPageHelperHasBeenSeen("DeckCreator");
        testing::DriverOptions options;
        // Decks are written into the container under this fixture's own folder, and relaunched
        // reads them back from there.
        options.container = folder.root() / "data";
        options.bundle = test_paths::bundleDir();
        // Read here, after construction, so the pad subclass's constructor can change the device
        // before SetUp uses it.
        options.device = device;
        creator = std::dynamic_pointer_cast<DeckCreatorHomeTableViewController>(
            DeckEditorStoryboard::instantiateDeckCreatorHome());
        navigation = std::make_shared<ui::NavigationController>(creator);
        // On iPad the editor's lists stand beside the deck's pane and its editors.
        std::shared_ptr<ui::ViewController> root = navigation;
        // Only the pad runs in landscape, with the navigation controller as the split view's list
        // and an empty controller as the detail pane.
        if (device == ui::DeviceKind::IPad) {
            options.orientation = ui::InterfaceOrientation::LandscapeLeft;
            root =
                std::make_shared<ui::SplitViewController>(navigation, std::make_shared<ui::ViewController>());
        }
        // Any earlier driver is destroyed before the new one is built.
        driver.reset();
        driver = std::make_unique<testing::AppDriver>(std::make_shared<testing::SingleScreenDelegate>(root),
                                                      options);
        driver->launch();
    }

    ui::DeviceKind device = ui::DeviceKind::IPhone5;

    // A person sees the screen before tapping it; bars place items changed since when drawn.
    bool tapOnScreen(std::string_view key) {
        driver->screen();
        return driver->tap(key);
    }
    bool showsOnScreen(std::string_view key) {
        driver->screen();
        // The view must both exist and be visible in the view tree, so a hidden button counts as
        // not shown.
        auto view = driver->find(key);
        return view && view->isVisibleInTree();
    }

    // The picture queue held busy until the answer is given, to see the screen while its picture is
    // still being cut out or written.
    static std::promise<void> holdThePictureQueue() {
        // The blocking task holds a shared future copy. Until the returned promise is set, later
        // picture work waits behind it. If the promise is destroyed unset, the broken promise also
        // ends the wait, so the queue is freed either way.
        std::promise<void> free;
        DeckPictureEditorViewController::pictureQueue().async(
            [busy = free.get_future().share()] { busy.wait(); });
        return free;
    }
    // A tap as a person makes it, which the screen answers at once, with nothing left waiting.
    bool tapAnsweredAtOnce(std::string_view key) {
        driver->screen();
        auto button = driver->find(key);
        // Fails when the key matches no view; it succeeds only if the tap leaves no pending events
        // behind.
        return button && driver->events().tap(*button).empty();
    }

    std::shared_ptr<ui::ViewController> top() const { return navigation->topViewController(); }
    template <class T> std::shared_ptr<T> topAs() const { return std::dynamic_pointer_cast<T>(top()); }

    std::string rowText(const char* table, std::size_t section, std::size_t row, bool detail = false) const {
        const auto view = driver->find<ui::TableView>(table);
        const auto cell = view ? view->cellForRowAtIndexPath({section, row}) : nullptr;
        return !cell ? "<none>" : detail ? cell->detailTextLabel()->text() : cell->textLabel()->text();
    }

    // From the creator list: "Create New Deck", then the name typed and Return.
    std::shared_ptr<DeckEditHomeTableViewController> createDeck(const std::string& name) {
        // The creator list must be on top before its adding row can be tapped.
        if (top() != creator) {
            navigation->popToRootViewController(false);
            driver->runUntilIdle();
        }
        // The adding row is only offered in editing mode.
        if (!creator->isEditing()) {
            creator->setEditing(true, false);
        }
        // The adding row sits after all user decks: with no decks it is row 0, and with two decks
        // it is row 2.
        EXPECT_TRUE(driver->selectRow("userDecks", 0, creator->userCreatedDecks.size()));
        EXPECT_TRUE(driver->type("deckNameBox", name));
        EXPECT_TRUE(driver->pressReturn("deckNameBox"));
        // When the name is refused, the returned editor has no userDeck; test code checks that.
        return topAs<DeckEditHomeTableViewController>();
    }

    // A new deck filled from the built-in deck, opened again from the creator list.
    bool openCompletedDeck(const std::string& name) {
        createDeck(name);
        if (!tapOnScreen("Populate")) {
            return false;
        }
        // The first OK confirms Populate, and the second dismisses the "Deck Completed" alert that
        // follows.
        driver->answerAlert("OK");
        driver->answerAlert("OK");
        navigation->popToRootViewController(false);
        driver->runUntilIdle();
        // With the list still in editing mode, size() - 1 is the last deck row, just above the
        // adding row.
        return driver->selectRow("userDecks", 0, creator->userCreatedDecks.size() - 1);
    }

    // A registry built afresh from the container, as the next launch builds it.
    std::shared_ptr<TarotDeck> relaunched(unsigned deckID) {
        // Each call replaces the previous registry, so it always reads the decks from disk afresh,
        // and the member keeps the returned deck's registry alive.
        fresh = std::make_unique<TarotDecks>();
        for (const auto& deck : fresh->created()) {
            if (deck->deckID == deckID) {
                return deck;
            }
        }
        // Null when no deck with that id is found on disk.
        return nullptr;
    }

    // Answers the alert controller in front with its action of that title.
    void chooseAction(const std::string& title, const std::string& text) {
        // The front controller must be an alert controller; otherwise the ASSERT ends this helper
        // without choosing anything.
        auto alert = std::dynamic_pointer_cast<ui::AlertController>(driver->window().frontController());
        ASSERT_TRUE(alert);
        // The text is set before an action is chosen, so even Cancel is given text that the test
        // expects to be ignored.
        alert->textFields().front()->setText(text);
        // Every action with a matching title is chosen, not only the first.
        for (std::size_t index = 0; index < alert->actions().size(); ++index) {
            if (alert->actions()[index].title == title) {
                alert->chooseAction(index);
            }
        }
        driver->runUntilIdle();
    }

    DeckTestFolder folder;
    std::shared_ptr<DeckCreatorHomeTableViewController> creator;
    std::shared_ptr<ui::NavigationController> navigation;
    std::unique_ptr<testing::AppDriver> driver;
    std::unique_ptr<TarotDecks> fresh;
};

TEST_F(DeckEditorTest, NamesBecomeDecksInFoldersOfTheirOwn) {
    EXPECT_TRUE(creator->isEditing());
    EXPECT_EQ(rowText("userDecks", 0, 0), "Create New Deck");
    // The names include path parts, dots, slashes, an apostrophe and quote marks. Each must still
    // become a deck with a folder directly under the user decks directory, and be read back
    // unchanged.
    const std::string names[] = {"Tom's Deck", "..", "/", "../TarotDecks/x", ".", "name", "x', id='1"};
    std::set<std::filesystem::path> folders;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        auto home = createDeck(name);
        ASSERT_TRUE(home && home->userDeck);
        // A new deck's edit table opens with four sections.
        EXPECT_EQ(driver->find<ui::TableView>("deckEditTable")->numberOfSections(), 4u);
        const std::filesystem::path directory = home->userDeck->directory;
        EXPECT_EQ(directory.parent_path(), UserDecks::userTarotDecksDirectory());
        folders.insert(directory);
        auto stored = relaunched(home->userDeck->deckID);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->name, name);
    }
    // Seven names must give seven distinct folders.
    EXPECT_EQ(folders.size(), std::size(names));
    navigation->popToRootViewController(false);
    driver->runUntilIdle();
    // An empty new deck is listed as incomplete, with 0 of 78 cards.
    EXPECT_EQ(rowText("userDecks", 0, 0, true), "Status: Incomplete (0/78)");
}

TEST_F(DeckEditorTest, ANameInUseIsRefusedAndRenameThenCreateTakesNothingOver) {
    // The name of the built-in deck with id 1 is refused, and no user deck is made.
    auto home = createDeck(TarotDecks::getInstance().getDeckWithID(1)->name);
    ASSERT_TRUE(driver->alert());
    EXPECT_EQ(driver->alert()->title(), "Duplicate Name");
    driver->answerAlert("OK");
    EXPECT_FALSE(home->userDeck);
    EXPECT_TRUE(TarotDecks::getInstance().getUserDecks().empty());

    auto first = createDeck("A")->userDeck;
    // The field is typed into again on the new deck's screen, which renames that deck to B.
    ASSERT_TRUE(driver->type("deckNameBox", "B"));
    ASSERT_TRUE(driver->pressReturn("deckNameBox"));
    EXPECT_EQ(first->name, "B");
    // A second "A" is accepted once the first deck is renamed, and gets its own folder and id.
    auto second = createDeck("A")->userDeck;
    ASSERT_TRUE(second);
    EXPECT_NE(second->directory, first->directory);
    EXPECT_NE(second->deckID, first->deckID);
    EXPECT_EQ(relaunched(first->deckID)->name, "B");
    EXPECT_EQ(relaunched(second->deckID)->name, "A");
}

TEST_F(DeckEditorTest, CopyrightAndArtistsAreStoredAsTyped) {
    auto home = createDeck("Details");
    ASSERT_TRUE(driver->selectRow("deckEditTable", DeckEditHomeTableViewController::Details, 0));
    chooseAction("OK", "© O'Brien \"Studio\"");
    ASSERT_TRUE(driver->selectRow("deckEditTable", DeckEditHomeTableViewController::Details, 1));
    // Artists are split at commas with no trimming, so "A, B's" becomes "A" and " B's".
    chooseAction("OK", "A, B's");
    EXPECT_EQ(home->userDeck->artists, (std::vector<std::string>{"A", " B's"}));
    ASSERT_TRUE(driver->selectRow("deckEditTable", DeckEditHomeTableViewController::Details, 0));
    chooseAction("Cancel", "ignored");
    auto stored = relaunched(home->userDeck->deckID);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->copyright, "© O'Brien \"Studio\"");
    EXPECT_EQ(stored->artists, (std::vector<std::string>{"A", " B's"}));
    // The row joins the artists back together with the text they were split at.
    EXPECT_EQ(rowText("deckEditTable", DeckEditHomeTableViewController::Details, 1, true), "A, B's");

    // The row reads as a list of names; the field offers them again as typed.
    ASSERT_TRUE(driver->selectRow("deckEditTable", DeckEditHomeTableViewController::Details, 1));
    // Typed without a space after the comma, the names show in the row with one after the comma,
    // while the field gives the text back exactly as typed.
    chooseAction("OK", "Ada Quill,Bo Reyes");
    EXPECT_EQ(rowText("deckEditTable", DeckEditHomeTableViewController::Details, 1, true),
              "Ada Quill, Bo Reyes");
    ASSERT_TRUE(driver->selectRow("deckEditTable", DeckEditHomeTableViewController::Details, 1));
    const auto alert = std::dynamic_pointer_cast<ui::AlertController>(driver->window().frontController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->textFields().front()->text(), "Ada Quill,Bo Reyes");
    chooseAction("Cancel", "ignored");
}

TEST_F(DeckEditorTest, PopulatingCompletesTheDeckAndDeletingRemovesItsFolder) {
    auto home = createDeck("Filled");
    auto deck = home->userDeck;
    ASSERT_TRUE(tapOnScreen("Populate"));
    ASSERT_TRUE(driver->answerAlert("OK"));
    ASSERT_TRUE(driver->alert());
    EXPECT_EQ(driver->alert()->title(), "Deck Completed");
    // Populate fills all 78 cards from the built-in deck and reports how many it added.
    EXPECT_EQ(driver->alert()->message(), "78 card images were added to this deck");
    driver->answerAlert("OK");
    EXPECT_EQ(deck->status, TarotDeckStatusUserComplete);
    EXPECT_TRUE(TarotDecks::getInstance().isDeckInstalled(deck->deckID));
    navigation->popToRootViewController(false);
    driver->runUntilIdle();
    EXPECT_EQ(rowText("userDecks", 0, 0, true), "Status: Complete");

    // Deleting the row removes the deck's folder from disk and the deck from the registry.
    ASSERT_TRUE(driver->deleteRow("userDecks", 0, 0)) << driver->lastError();
    EXPECT_FALSE(std::filesystem::exists(deck->directory));
    EXPECT_TRUE(TarotDecks::getInstance().getUserDecks().empty());
    // The list stays in editing mode after a delete, and while editing, the adding row replaces
    // the empty hint.
    EXPECT_TRUE(creator->isEditing());
    EXPECT_FALSE(driver->find("emptyHint")) << "the adding row says it";

    // Done with no deck left: the empty list says how to make one.
    ASSERT_TRUE(tapOnScreen("Done")) << driver->lastError();
    EXPECT_FALSE(creator->isEditing());
    const auto hint = driver->find<ui::Label>("emptyHint");
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->text(),
              "You have no decks of your own yet.\nTap Edit, then Create New Deck, to make one from "
              "your pictures.");
}

TEST_F(DeckEditorTest, RenamingAMinorSuiteCanRenameItsCards) {
    auto home = createDeck("Suites");
    auto deck = home->userDeck;
    std::size_t cupsRow = 0;
    // Finds the row of suite id 4, the suite renamed here.
    while (cupsRow < deck->suites.size() && deck->suites[cupsRow].suiteID != 4) {
        ++cupsRow;
    }
    const std::string cups = deck->suites.at(cupsRow).name;
    ASSERT_TRUE(driver->selectRow("deckEditTable", DeckEditHomeTableViewController::Cards, cupsRow));
    auto suiteEditor = topAs<DeckSuiteEditTableViewController>();
    ASSERT_TRUE(suiteEditor);
    // The minor suite has fourteen cards, and its first card's name contains the suite name.
    ASSERT_EQ(suiteEditor->cards.size(), 14u);
    const std::string ace = suiteEditor->cards[0]->name;
    ASSERT_NE(ace.find(cups), std::string::npos);
    // The new name has an apostrophe, which must survive both the card names and the stored suite.
    ASSERT_TRUE(driver->type("suiteNameField", "Chalice's"));
    ASSERT_TRUE(driver->pressReturn("suiteNameField"));
    ASSERT_TRUE(driver->alert());
    EXPECT_EQ(driver->alert()->title(), "Update Cards");
    // YES changes the old suite name inside each card name, as the expected name worked out below
    // shows.
    driver->answerAlert("YES");
    std::string renamed = ace;
    renamed.replace(renamed.find(cups), cups.size(), "Chalice's");
    EXPECT_EQ(suiteEditor->cards[0]->name, renamed);
    auto stored = relaunched(deck->deckID);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->getSuiteWithID(4)->name, "Chalice's");
    auto storedCards = TarotDecks::getSuiteOfType(4, stored).value();
    EXPECT_EQ(storedCards[0]->name, renamed);

    // The major suite's name never asks about card names.
    navigation->popViewController(false);
    driver->runUntilIdle();
    std::size_t majorRow = 0;
    // Finds the row of suite id 5, whose rename must not ask about its card names.
    while (deck->suites[majorRow].suiteID != 5) {
        ++majorRow;
    }
    ASSERT_TRUE(driver->selectRow("deckEditTable", DeckEditHomeTableViewController::Cards, majorRow));
    ASSERT_TRUE(driver->type("suiteNameField", "Trumps"));
    ASSERT_TRUE(driver->pressReturn("suiteNameField"));
    EXPECT_FALSE(driver->alert());
}

TEST_F(DeckEditorTest, ACardGetsItsPictureFromAnUploadAndItsName) {
    auto deck = createDeck("Pictures")->userDeck;
    ASSERT_TRUE(driver->selectRow("deckEditTable", DeckEditHomeTableViewController::Cards, 0));
    ASSERT_TRUE(driver->selectRow("suiteEditTable", DeckSuiteEditTableViewController::Cards, 0));
    auto editor = topAs<DeckCardEditorViewController>();
    ASSERT_TRUE(editor);
    // A card without a picture asks for one at once.
    ASSERT_TRUE(driver->alert());
    EXPECT_EQ(driver->alert()->title(), "Image Source");
    driver->answerAlert("Photos");
    // A hostile upload leaves the card as it was.
    ASSERT_TRUE(driver->upload("pictureChooser", "not a picture"));
    driver->answerAlert("OK");
    EXPECT_FALSE(std::filesystem::exists(editor->card->picturePath()));
    ASSERT_TRUE(driver->upload("pictureChooser", photo()));
    EXPECT_FALSE(editor->cropper->isHidden());
    // A pinch of scale 2 zooms the cropper's image before it is saved.
    ASSERT_TRUE(
        driver->send({{"type", "pinch"}, {"id", editor->cropper->imageView()->viewID()}, {"scale", 2.0}}));
    // Save answers while the picture is still being written, and shows it once it is.
    std::promise<void> writerFree = holdThePictureQueue();
    ASSERT_TRUE(tapAnsweredAtOnce("Save"));
    EXPECT_TRUE(editor->cropper->isHidden());
    // While the write waits, the cropper is gone, the saving indicator spins and no file exists
    // yet.
    EXPECT_TRUE(editor->savingIndicator->isAnimating());
    EXPECT_FALSE(std::filesystem::exists(editor->card->picturePath()));
    // Releasing the queue lets the write finish; the indicator stops and the image view shows the
    // picture named after the card's file.
    writerFree.set_value();
    driver->runUntilIdle();
    EXPECT_FALSE(editor->savingIndicator->isAnimating());
    ASSERT_TRUE(editor->tarotCardImage->image());
    EXPECT_EQ(editor->tarotCardImage->image()->name(), editor->card->picturePath().filename().string());
    auto saved = ImageCodec::readFile(editor->card->picturePath());
    ASSERT_TRUE(saved);
    // Zoomed twice: half the frame's width of the 400-pixel photo, from its middle.
    EXPECT_EQ(saved->width(), 200);
    // Only the card given a picture counts as created.
    EXPECT_EQ(UserDecks::numberOfCardsCreatedForDeck(*deck), 1u);

    ASSERT_TRUE(driver->type("cardNameTextBox", "The Fool's Journey"));
    ASSERT_TRUE(driver->pressReturn("cardNameTextBox"));
    auto stored = relaunched(deck->deckID);
    auto card = TarotCard::initWithCardID(stored, editor->card->cardID);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->name, "The Fool's Journey");
}

TEST_F(DeckEditorTest, TheGuideTextStaysAboveTheKeyboardAndIsWrittenWhenTheEditorGoes) {
    auto deck = createDeck("Guides")->userDeck;
    // Card number 1 of suite 5 is handed to the guide editor directly, without going through the
    // deck's screens.
    auto card = TarotCard::initFromSuite(deck, 5, 1);
    ASSERT_TRUE(card);
    auto guide = std::dynamic_pointer_cast<CardGuideEditorViewController>(
        DeckEditorStoryboard::instantiateCardGuideEditor());
    guide->setEditCard(card);
    guide->setDeck(deck);
    navigation->pushViewController(guide, false);
    driver->runUntilIdle();
    // A bottom inset of 216 lets the last lines of text scroll clear of the keyboard, and the
    // scroll indicators get the same inset.
    EXPECT_EQ(guide->textBox->contentInset().bottom, 216) << "the end of the text scrolls above the keyboard";
    EXPECT_EQ(guide->textBox->scrollIndicatorInsets().bottom, 216);
    ASSERT_TRUE(driver->type("textBox", "The Fool's first step; \"leap\"."));
    // The typed text is only expected on disk once the editor has been popped.
    navigation->popViewController(false);
    driver->runUntilIdle();
    auto stored = TarotCard::initWithCardID(relaunched(deck->deckID), card->cardID);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->interp_general, "The Fool's first step; \"leap\".");
}

TEST_F(DeckEditorTest, CancellingTheSourceOfANewCardLeavesTheEditor) {
    createDeck("Cancel");
    ASSERT_TRUE(driver->selectRow("deckEditTable", DeckEditHomeTableViewController::Cards, 0));
    ASSERT_TRUE(driver->selectRow("suiteEditTable", DeckSuiteEditTableViewController::Cards, 1));
    ASSERT_TRUE(topAs<DeckCardEditorViewController>());
    // Cancelling the source of a card without a picture pops the card editor, back to the suite
    // list.
    driver->answerAlert("Cancel");
    EXPECT_TRUE(topAs<DeckSuiteEditTableViewController>());
}

TEST_F(DeckEditorTest, ACoverIsCroppedAndAPictureOffTheFrameKeepsTheOldOne) {
    auto deck = createDeck("Cover")->userDeck;
    // Row 2 of the adornments section opens the cover editor, which, unlike the card editor, asks
    // for no source on opening.
    ASSERT_TRUE(driver->selectRow("deckEditTable", DeckEditHomeTableViewController::Adornments, 2));
    auto editor = topAs<DeckCoverEditorViewController>();
    ASSERT_TRUE(editor);
    EXPECT_FALSE(driver->alert());
    ASSERT_TRUE(driver->tap("coverImage"));
    driver->answerAlert("Camera");
    ASSERT_TRUE(driver->upload("pictureChooser", photo()));
    // A 900-point pan moves the 400-pixel photo off the crop frame.
    ASSERT_TRUE(driver->send(
        {{"type", "pan"}, {"id", editor->cropper->imageView()->viewID()}, {"dx", 900}, {"dy", 0}}));
    ASSERT_TRUE(tapOnScreen("Save"));
    ASSERT_TRUE(driver->alert());
    // A crop with nothing in it is refused with an alert, and no cover file is written.
    EXPECT_EQ(driver->alert()->title(), "Nothing Cropped");
    driver->answerAlert("OK");
    EXPECT_FALSE(foundation::FileManager::fileExists(deck->picturePath(deck->cover)));
    // Panning back by the same amount puts the photo under the frame again, so the next Save
    // writes the cover and stays on the editor.
    ASSERT_TRUE(driver->send(
        {{"type", "pan"}, {"id", editor->cropper->imageView()->viewID()}, {"dx", -900}, {"dy", 0}}));
    ASSERT_TRUE(tapOnScreen("Save"));
    EXPECT_TRUE(ImageCodec::readFile(deck->picturePath(deck->cover)).has_value());
    EXPECT_EQ(top(), editor);
}

TEST_F(DeckEditorTest, BacksWithNamesThatShareAPictureFileAreRefused) {
    auto deck = createDeck("Backs")->userDeck;
    ASSERT_TRUE(driver->selectRow("deckEditTable", DeckEditHomeTableViewController::Adornments, 0));
    auto list = topAs<DeckCardBacksEditTableViewController>();
    ASSERT_TRUE(list);
    const std::size_t before = deck->cardBacks.size();
    // A new back: its source is asked for at once, the crop is done, then named and saved.
    auto addBack = [&](const std::string& name) {
        list->setEditing(true, false);
        // With the list in editing mode, the adding row comes after every existing back.
        EXPECT_TRUE(driver->selectRow("cardBacks", 0, deck->cardBacks.size()));
        auto editor = topAs<DeckBackEditorViewController>();
        EXPECT_TRUE(editor && driver->alert());
        driver->answerAlert("Photos");
        EXPECT_TRUE(driver->upload("pictureChooser", photo()));
        // Done ends the crop; the name is typed afterwards, then Save.
        EXPECT_TRUE(tapOnScreen("Done"));
        EXPECT_TRUE(driver->type("backNameTextBox", name));
        EXPECT_TRUE(tapOnScreen("Save"));
        return editor;
    };
    addBack("Night Sky");
    ASSERT_EQ(deck->cardBacks.size(), before + 1);
    const TarotCardBack saved = deck->cardBacks.back();
    // The file name is built from the back's name with its space dropped.
    EXPECT_EQ(saved.filename, "Back-NightSky.jpg");
    EXPECT_TRUE(ImageCodec::readFile(deck->picturePath(saved.filename)).has_value());
    EXPECT_EQ(top(), list);

    // Both names are refused: one is taken outright, the other differs only in punctuation and
    // would share "Back-NightSky.jpg".
    for (const std::string taken : {"Night Sky", "Night-Sky!"}) {
        SCOPED_TRACE(taken);
        auto editor = addBack(taken);
        ASSERT_TRUE(driver->alert());
        EXPECT_EQ(driver->alert()->title(), "Duplicate Name");
        driver->answerAlert("OK");
        EXPECT_EQ(deck->cardBacks.size(), before + 1);
        // A refused name leaves the editor open, so it is popped before the next attempt.
        EXPECT_EQ(top(), editor);
        navigation->popViewController(false);
        driver->runUntilIdle();
    }

    auto stored = relaunched(deck->deckID);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->cardBacks.size(), before + 1);
    EXPECT_EQ(stored->cardBacks.back().name, "Night Sky");
    list->setEditing(true, false);
    // Deleting the back removes its picture file, and a relaunch finds one back fewer.
    ASSERT_TRUE(driver->deleteRow("cardBacks", 0, before));
    EXPECT_FALSE(std::filesystem::exists(deck->picturePath(saved.filename)));
    EXPECT_EQ(relaunched(deck->deckID)->cardBacks.size(), before);
}

// A large photo is cut out and encoded on the picture queue: Done and Save answer at once, and the
// back is saved, under the name typed meanwhile, once its picture is ready.
TEST_F(DeckEditorTest, DoneAndSaveOfANewBackAnswerWhileItsPictureIsCutOut) {
    auto deck = createDeck("Harbour")->userDeck;
    ASSERT_TRUE(driver->selectRow("deckEditTable", DeckEditHomeTableViewController::Adornments, 0));
    auto list = topAs<DeckCardBacksEditTableViewController>();
    ASSERT_TRUE(list);
    const std::size_t before = deck->cardBacks.size();
    list->setEditing(true, false);
    ASSERT_TRUE(driver->selectRow("cardBacks", 0, before));
    auto editor = topAs<DeckBackEditorViewController>();
    ASSERT_TRUE(editor);
    driver->answerAlert("Photos");
    ASSERT_TRUE(driver->upload("pictureChooser", photo()));

    // Holding the queue keeps the crop of the large photo unfinished while Done and Save are
    // tapped.
    std::promise<void> cutterFree = holdThePictureQueue();
    ASSERT_TRUE(tapAnsweredAtOnce("Done"));
    EXPECT_TRUE(editor->cropper->isHidden());
    // Done moves straight on to the name field while the picture is still being cut.
    EXPECT_TRUE(editor->backNameTextBox->isFirstResponder());
    editor->backNameTextBox->setText("Harbour Lights");
    ASSERT_TRUE(tapAnsweredAtOnce("Save"));
    // The Save tapped while waiting stays pending: the back is not added and the editor stays on
    // top.
    EXPECT_EQ(deck->cardBacks.size(), before) << "the back waits for its picture";
    EXPECT_EQ(top(), editor);
    cutterFree.set_value();
    driver->runUntilIdle();

    // Once the queue is free, the back is added under the name typed while it waited, with its
    // picture file, and the list is back on top.
    ASSERT_EQ(deck->cardBacks.size(), before + 1);
    EXPECT_EQ(deck->cardBacks.back().name, "Harbour Lights");
    EXPECT_TRUE(ImageCodec::readFile(deck->picturePath(deck->cardBacks.back().filename)).has_value());
    EXPECT_EQ(top(), list);
}

// The same for a cloth cut out of a large photo: Done goes on to the font colour at once, and the
// name given meanwhile makes the cloth once its picture, no larger than the screen, is there.
TEST_F(DeckEditorTest, DoneAndNamingOfANewClothAnswerWhileItsPictureIsCutOut) {
    auto deck = createDeck("Harbour Cloths")->userDeck;
    ASSERT_TRUE(driver->selectRow("deckEditTable", DeckEditHomeTableViewController::Adornments, 1));
    auto list = topAs<DeckTableClothsEditTableViewController>();
    ASSERT_TRUE(list);
    const std::size_t before = deck->tablecloths.size();
    list->setEditing(true, false);
    ASSERT_TRUE(driver->selectRow("tableCloths", 0, before));
    auto editor = topAs<DeckTableClothEditorViewController>();
    ASSERT_TRUE(editor);
    // Two answers: the first picks the picture route, the second the photo source.
    driver->answerAlert("Image Picker");
    driver->answerAlert("Photos");
    ASSERT_TRUE(driver->upload("pictureChooser", photo(900, 1200)));

    std::promise<void> cutterFree = holdThePictureQueue();
    ASSERT_TRUE(tapAnsweredAtOnce("Done"));
    EXPECT_TRUE(editor->cropper->isHidden());
    ASSERT_TRUE(driver->alert());
    EXPECT_EQ(driver->alert()->title(), "Font Color");
    // Each step runs once the screen has nothing left to do while the picture is still being cut.
    const auto answer = [&](std::string_view button) {
        for (long index = 0; driver->alert() && index < driver->alert()->numberOfButtons(); ++index) {
            if (driver->alert()->buttonTitleAtIndex(index) == button) {
                EXPECT_EQ(driver->events().dispatch({{"type", "alert"}, {"index", index}}), "");
                return;
            }
        }
        ADD_FAILURE() << "no alert with " << button;
    };
    std::size_t clothsWhileCut = 0;
    // The font colour, then the name, then the count of cloths taken before the queue is released.
    const std::vector<std::function<void()>> steps = {[&] { answer("Black"); },
                                                      [&] {
                                                          ASSERT_TRUE(driver->alert());
                                                          driver->alert()->textFieldAtIndex(0)->setText(
                                                              "Harbour Sky");
                                                          answer("OK");
                                                      },
                                                      [&] {
                                                          clothsWhileCut = deck->tablecloths.size();
                                                          cutterFree.set_value();
                                                      }};
    // Each step is posted for when the main loop is idle, and posts the next step only once it has
    // run. The step index is captured by value; the rest lives in this test's scope, which
    // runUntilIdle does not leave.
    std::function<void(std::size_t)> stepFrom = [&](std::size_t step) {
        foundation::RunLoop::main().postWhenIdle([&, step] {
            steps[step]();
            if (step + 1 < steps.size()) {
                stepFrom(step + 1);
            }
        });
    };
    stepFrom(0);
    driver->runUntilIdle();

    // Taken before the release, this shows the name alone did not add the cloth.
    EXPECT_EQ(clothsWhileCut, before) << "the cloth waits for its picture";
    ASSERT_EQ(deck->tablecloths.size(), before + 1);
    EXPECT_EQ(deck->tablecloths.back().name, "Harbour Sky");
    const auto file = TarotTableCloth::getClothImageFilename(deck->tablecloths.back());
    ASSERT_TRUE(file);
    const auto stored = ImageCodec::readFile(deck->picturePath(*file));
    ASSERT_TRUE(stored);
    // The large photo is cut down to no larger than 320 by 568.
    EXPECT_LE(stored->width(), 320);
    EXPECT_LE(stored->height(), 568);
}

TEST_F(DeckEditorTest, ClothsAreMadeFromAColourOrAPictureUnderAFreeName) {
    auto deck = createDeck("Cloths")->userDeck;
    ASSERT_TRUE(driver->selectRow("deckEditTable", DeckEditHomeTableViewController::Adornments, 1));
    auto list = topAs<DeckTableClothsEditTableViewController>();
    ASSERT_TRUE(list);
    const std::size_t before = deck->tablecloths.size();
    // Opens the adding row and expects the cloth-source alert at once.
    const auto openNewCloth = [&] {
        list->setEditing(true, false);
        EXPECT_TRUE(driver->selectRow("tableCloths", 0, deck->tablecloths.size()));
        EXPECT_TRUE(driver->alert() && driver->alert()->title() == "Cloth source");
        return topAs<DeckTableClothEditorViewController>();
    };
    // Expects the name alert in front, types into its first field and presses OK.
    const auto name = [&](const std::string& typed) {
        EXPECT_TRUE(driver->alert() && driver->alert()->title() == "Cloth Name");
        driver->alert()->textFieldAtIndex(0)->setText(typed);
        driver->answerAlert("OK");
    };

    // A colour: the picker is pushed, a tile chosen and saved; the font colour and the name follow.
    auto editor = openNewCloth();
    driver->answerAlert("Color Picker");
    // The first colour tile is chosen, and Save on the picker returns to the cloth editor and asks
    // for the font colour.
    ASSERT_TRUE(driver->tap("colourTile0"));
    ASSERT_TRUE(tapOnScreen("Save"));
    EXPECT_EQ(top(), editor);
    ASSERT_TRUE(driver->alert());
    EXPECT_EQ(driver->alert()->title(), "Font Color");
    driver->answerAlert("White");
    name("Red Sea");
    ASSERT_EQ(deck->tablecloths.size(), before + 1);
    // A cloth made from a colour is stored as a solid colour, not as a picture.
    EXPECT_TRUE(TarotTableCloth::clothIsSolidColour(deck->tablecloths.back()));
    navigation->popViewController(false);
    driver->runUntilIdle();

    // A small picture is tiled as it is; names taken, sharing a file, or empty are asked again.
    editor = openNewCloth();
    driver->answerAlert("Image Picker");
    ASSERT_TRUE(driver->alert());
    // The picture route asks again for the image's source.
    EXPECT_EQ(driver->alert()->message(),
              "Choose the source of the image you want to use for this Tarot card");
    driver->answerAlert("Photos");
    // A 40 by 40 photo is kept at its own size, as the width read back from its file shows.
    ASSERT_TRUE(driver->upload("pictureChooser", photo(40, 40)));
    driver->answerAlert("Black");
    // Three names are refused: one taken, one that would share the taken name's file, and one of
    // spaces only. Each is asked again with a message other than the first ask's message.
    for (const std::string refused : {"Red Sea", "RedSea!", "  "}) {
        SCOPED_TRACE(refused);
        name(refused);
        ASSERT_TRUE(driver->alert());
        EXPECT_EQ(driver->alert()->title(), "Cloth Name");
        EXPECT_NE(driver->alert()->message(), "Give your new table cloth a unique name.");
    }
    name("Stars");
    ASSERT_EQ(deck->tablecloths.size(), before + 2);
    const TarotTableCloth stars = deck->tablecloths.back();
    auto file = TarotTableCloth::getClothImageFilename(stars);
    ASSERT_TRUE(file);
    // The picture file is named after the cloth's name, as a PNG.
    EXPECT_EQ(*file, "Cloth-Stars.png");
    EXPECT_EQ(ImageCodec::readFile(deck->picturePath(*file))->width(), 40);

    auto stored = relaunched(deck->deckID);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->tablecloths.size(), before + 2);
    EXPECT_EQ(stored->tablecloths[before].name, "Red Sea");
    // The Black chosen earlier is stored as the colour string "0,0,0,255".
    EXPECT_EQ(stored->tablecloths[before + 1].fontColour, "0,0,0,255");
    navigation->popViewController(false);
    driver->runUntilIdle();
    list->setEditing(true, false);
    // Deleting the picture cloth also removes its file.
    ASSERT_TRUE(driver->deleteRow("tableCloths", 0, before + 1));
    EXPECT_FALSE(std::filesystem::exists(deck->picturePath(*file)));
}

class DeckEditorOnPadTest : public DeckEditorTest {
  protected:
    // Set in the constructor, so SetUp builds the split view and landscape launch.
    DeckEditorOnPadTest() { device = ui::DeviceKind::IPad; }
};

// On iPad the colour picker floats beside the cloth; the bar's Save closes it and goes on in one tap.
TEST_F(DeckEditorOnPadTest, SaveBesideTheColourPopoverTakesOneTap) {
    auto deck = createDeck("Pad Cloths")->userDeck;
    ASSERT_TRUE(driver->selectRow("deckEditTable", DeckEditHomeTableViewController::Adornments, 1));
    auto list = topAs<DeckTableClothsEditTableViewController>();
    ASSERT_TRUE(list);
    list->setEditing(true, false);
    ASSERT_TRUE(driver->selectRow("tableCloths", 0, deck->tablecloths.size()));
    driver->answerAlert("Color Picker");
    ASSERT_TRUE(driver->tap("colourTile0"));
    // On the pad, the colour tiles are in a popover beside the cloth editor.
    ASSERT_TRUE(showsOnScreen("popover"));

    // A single tap on the bar's Save closes the popover and brings up the font colour alert.
    ASSERT_TRUE(tapOnScreen("Save"));
    EXPECT_FALSE(showsOnScreen("popover"));
    ASSERT_TRUE(driver->alert()) << "the first tap reached Save";
    EXPECT_EQ(driver->alert()->title(), "Font Color");
}

// On iPad an editor stays in the pane beside the list after the deck's own screens are left; once
// the deck is deleted it closes, the pane says what the list offers now, and a save that comes late
// makes no folder of the deck again.
TEST_F(DeckEditorOnPadTest, AnEditorBesideTheListClosesWithItsDeckAndWritesNothingLate) {
    auto deck = createDeck("Doomed")->userDeck;
    const auto split = navigation->splitViewController();
    ASSERT_TRUE(split);
    ASSERT_TRUE(driver->selectRow("deckEditTable", DeckEditHomeTableViewController::Adornments, 2));
    // The cover editor is pushed into the split view's detail pane, not onto the navigation stack.
    const auto cover = std::dynamic_pointer_cast<DeckCoverEditorViewController>(
        DeckEditorStoryboard::editorIn(split->detailViewController()));
    ASSERT_TRUE(cover);
    ASSERT_TRUE(driver->tap("coverImage"));
    driver->answerAlert("Camera");
    ASSERT_TRUE(driver->upload("pictureChooser", photo()));
    // Going back to the creator list leaves the same cover editor, still holding its uploaded
    // photo, in the pane.
    ASSERT_TRUE(tapOnScreen("backButton")) << driver->lastError();
    ASSERT_EQ(top(), creator);
    ASSERT_EQ(DeckEditorStoryboard::editorIn(split->detailViewController()).get(), cover.get());

    creator->setEditing(true, false);
    // The deck's row is its position among the user decks.
    const auto row = std::ranges::find(creator->userCreatedDecks, deck) - creator->userCreatedDecks.begin();
    ASSERT_TRUE(driver->deleteRow("userDecks", 0, static_cast<std::size_t>(row))) << driver->lastError();
    ASSERT_FALSE(std::filesystem::exists(deck->directory));
    // Deleting the deck closes its editor in the pane and leaves a hint that depends on whether
    // any decks remain.
    EXPECT_NE(DeckEditorStoryboard::editorIn(split->detailViewController()).get(), cover.get())
        << "the editor closed";
    const auto hint = driver->find<ui::Label>("paneHint");
    EXPECT_EQ(hint ? hint->text() : "<no hint>",
              creator->userCreatedDecks.empty()
                  ? "To make a deck of your own, tap Create New Deck."
                  : "Tap a deck in the list to edit it, or tap Create New Deck.");

    // The save is started after the deck is gone, and finishWritingPictures lets any queued
    // picture work run to its end.
    cover->saveButtonPressed();
    DeckPictureEditorViewController::finishWritingPictures();
    driver->runUntilIdle();
    // Saving a new back into the deleted deck also fails, so the folder is not made again.
    EXPECT_FALSE(TarotDecks::saveNewCardBack(photo(), "Late", *deck));
    EXPECT_FALSE(std::filesystem::exists(deck->directory)) << "nothing wrote the deck's folder again";
}

// On iPad the suite pane beside the suite editor shows the names the deck now holds, and a card
// tapped there is edited under its new name.
TEST_F(DeckEditorOnPadTest, TheSuitePaneFollowsARenameOfItsSuite) {
    auto deck = createDeck("Renamed")->userDeck;
    std::size_t cupsRow = 0;
    // Finds the row of suite id 4 for the rename.
    while (deck->suites[cupsRow].suiteID != 4) {
        ++cupsRow;
    }
    ASSERT_TRUE(driver->selectRow("deckEditTable", DeckEditHomeTableViewController::Cards, cupsRow));
    const auto split = navigation->splitViewController();
    const auto cups = deck->suites[cupsRow].name;
    ASSERT_TRUE(driver->type("suiteNameField", "Chalices"));
    ASSERT_TRUE(driver->pressReturn("suiteNameField"));
    driver->answerAlert("YES");
    const auto pane = std::dynamic_pointer_cast<SuiteDetailViewController>(split->detailViewController());
    ASSERT_TRUE(pane);
    // After YES, the suite pane shows the new suite name, and its first card no longer contains
    // the old one.
    EXPECT_EQ(pane->suite.name, "Chalices");
    ASSERT_FALSE(pane->cards.empty());
    const auto tapped = pane->cards.front();
    EXPECT_EQ(tapped->name.find(cups), std::string::npos) << tapped->name;

    // Tapping a card in the pane is played as this notification with the card, which opens the
    // card editor in the detail pane.
    foundation::NotificationCenter::defaultCenter().post(CardViewerNotifications::CardDetailRequested,
                                                         tapped);
    driver->runUntilIdle();
    const auto editor = std::dynamic_pointer_cast<DeckCardEditorViewController>(
        DeckEditorStoryboard::editorIn(split->detailViewController()));
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->card->name.find(cups), std::string::npos) << editor->card->name;
}

// On iPad the deck's pane shows the pictures Populate added, here and back beside the list.
TEST_F(DeckEditorOnPadTest, TheDeckPaneShowsWhatPopulateAdded) {
    createDeck("Filled on iPad");
    const auto split = navigation->splitViewController();
    // Taken before Populate so it can be compared with the pane that follows.
    const auto before = std::dynamic_pointer_cast<DeckDetailViewController>(split->detailViewController());
    ASSERT_TRUE(before);
    ASSERT_TRUE(tapOnScreen("Populate"));
    driver->answerAlert("OK");
    driver->answerAlert("OK");
    const auto after = std::dynamic_pointer_cast<DeckDetailViewController>(split->detailViewController());
    ASSERT_TRUE(after);
    // Populating replaces the deck's pane with a new one made from the completed deck.
    EXPECT_NE(after, before) << "the pane is made again from the completed deck";
    EXPECT_EQ(after->deck->status, TarotDeckStatusUserComplete);
}

TEST_F(DeckEditorTest, PublishingMailsTheDeckWithItsPictures) {
    // With these groups set and an e-mail address stored, the action button is offered on a
    // completed deck.
    UserAccount::setMorvaneUserGroups("2,13");
    UserAccount::setMorvaneUserAccountEmailAddr("artist@example.org");
    ASSERT_TRUE(openCompletedDeck("Published"));
    ASSERT_TRUE(tapOnScreen(actionButton));
    ASSERT_TRUE(driver->alert());
    EXPECT_EQ(driver->alert()->title(), "Publish your Deck");
    driver->answerAlert("Upload Art to DropBox");
    ASSERT_TRUE(driver->alert());
    // The upload route only answers with a message that it cannot be linked.
    EXPECT_NE(driver->alert()->message().find("cannot be linked"), std::string::npos);
    driver->answerAlert("OK");
    ASSERT_TRUE(tapOnScreen(actionButton));
    driver->answerAlert("Email Deck Data");
    auto mail =
        std::dynamic_pointer_cast<services::MailComposeViewController>(driver->window().frontController());
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->subject(), "Tarot Deck: Published");
    // The body names the account's stored e-mail address.
    EXPECT_EQ(mail->messageBody(), "Deck DB for user account: artist@example.org");
    // 79 attachments: the deck's database first, then 78 card pictures.
    ASSERT_EQ(mail->attachments().size(), 79u);
    EXPECT_EQ(mail->attachments()[0].fileName, "tarotdeck.sqlite");
    EXPECT_EQ(mail->attachments()[0].mimeType, "application/x-sqlite3");
    // The sheet says what travels with the mail, under the message.
    auto attached = driver->find<ui::Label>("mailAttachments");
    ASSERT_TRUE(attached) << driver->screenText();
    EXPECT_TRUE(attached->text().starts_with("Attached: tarotdeck.sqlite and 78 more files ("))
        << attached->text();
    // The attachments label sits at or below the bottom of the message body.
    EXPECT_GE(attached->frame().y(), driver->find("mailBody")->frame().maxY());
    ASSERT_TRUE(driver->tap("Send"));
    // Sending writes exactly one message file into the outbox folder of the shared container, and
    // dismisses the mail sheet.
    auto outbox = foundation::Container::shared().root() / services::MailComposeViewController::outboxFolder;
    auto files = foundation::FileManager::contentsOfDirectory(outbox);
    ASSERT_EQ(files.size(), 1u);
    std::string message = foundation::FileManager::readFile(outbox / files[0]).value();
    EXPECT_NE(message.find("Content-Type: multipart/mixed"), std::string::npos);
    EXPECT_NE(message.find("filename=\"tarotdeck.sqlite\""), std::string::npos);
    std::size_t parts = 0;
    // Counts each attachment heading, searching again one character past the last match; 79 parts
    // match the 79 attachments.
    for (std::size_t at = message.find("Content-Disposition: attachment"); at != std::string::npos;
         at = message.find("Content-Disposition: attachment", at + 1)) {
        ++parts;
    }
    EXPECT_EQ(parts, 79u);
    EXPECT_NE(driver->window().frontController(), mail);
}

TEST_F(DeckEditorTest, PublishingIsOfferedOnlyToArtistsWithACompleteDeck) {
    createDeck("Not yet");
    // An incomplete deck offers no action button.
    EXPECT_FALSE(showsOnScreen(actionButton));
    navigation->popToRootViewController(false);
    ASSERT_TRUE(openCompletedDeck("Complete"));
    // Without the groups that the publishing test sets, even a completed deck has no action
    // button, and it no longer offers Populate.
    EXPECT_FALSE(showsOnScreen(actionButton));
    EXPECT_FALSE(showsOnScreen("Populate"));
}

} // namespace
