#include "AppDelegateTest.h"
#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/services/ImageCodec.h"
#include "platform/ui/NavigationController.h"
#include "shop/editor/CardGuideEditorViewController.h"
#include "shop/editor/DeckCardEditorViewController.h"
#include "shop/editor/DeckEditHomeTableViewController.h"
#include "shop/editor/DeckSuiteEditTableViewController.h"

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>

namespace {

// Text being typed is written when the app goes to the background or ends, not only when its
// editor is left: a phone app may be stopped without notice from the background.
TEST_F(AppDelegateTest, TypedTextIsSavedWhenTheAppGoesAway) {
    struct Editor {
        const char* what;
        const char* field;
        std::function<std::shared_ptr<ui::ViewController>(const std::shared_ptr<TarotDeck>&)> make;
        std::function<std::string(const std::shared_ptr<TarotDeck>&)> stored;
    };
    const auto firstCard = [](const std::shared_ptr<TarotDeck>& deck) {
        return TarotCard::initFromSuite(deck, 5, 1);
    };
    const auto reread = [](const std::shared_ptr<TarotDeck>& deck) {
        return TarotDecks::loadTarotDeck(deck->directory);
    };
    const Editor editors[] = {
        {"card guide", "textBox",
         [&](const auto& deck) {
             auto guide = std::make_shared<CardGuideEditorViewController>();
             guide->setEditCard(firstCard(deck));
             guide->setDeck(deck);
             return guide;
         },
         [&](const auto& deck) { return firstCard(reread(deck))->interp_general; }},
        {"card name", "cardNameTextBox", [](const auto& deck) { return firstCardEditor(deck); },
         [&](const auto& deck) { return firstCard(reread(deck))->name; }},
        {"suite name", "suiteNameField",
         [&](const auto& deck) {
             auto suite = std::make_shared<DeckSuiteEditTableViewController>();
             suite->setUserDeck(deck);
             suite->setSuite(*deck->getSuiteWithID(5));
             return suite;
         },
         [&](const auto& deck) { return reread(deck)->getSuiteWithID(5)->name; }},
        {"deck name", "deckNameBox",
         [&](const auto& deck) {
             auto home = std::make_shared<DeckEditHomeTableViewController>();
             home->setUserDeck(deck);
             return home;
         },
         [&](const auto& deck) { return reread(deck)->name; }},
    };
    for (const bool terminating : {false, true}) {
        for (const auto& editor : editors) {
            SCOPED_TRACE(std::string(editor.what) + (terminating ? " on terminate" : " on background"));
            const auto deck = launchWithCompleteDeck("Night Garden");
            ASSERT_TRUE(deck);
            front()->presentViewController(std::make_shared<ui::NavigationController>(editor.make(deck)),
                                           false);
            driver->runUntilIdle();
            // Names are unique among the decks the registry knows, which outlives each start.
            const std::string typed = std::string("Typed by Ada") + (terminating ? " before the end" : "");
            ASSERT_TRUE(driver->type(editor.field, typed)) << driver->lastError();
            if (terminating) {
                application().terminate();
            } else {
                driver->background();
            }
            EXPECT_EQ(editor.stored(deck), typed);
        }
    }
}

// A card picture whose Save was answered is on disk, whole, once the app has ended: the end waits
// for the picture being cut out and written, and until then the old picture stays whole.
TEST_F(AppDelegateTest, ACardPictureBeingSavedIsWrittenWholeBeforeTheAppEnds) {
    const auto deck = launchWithCompleteDeck("Picture Garden");
    ASSERT_TRUE(deck);
    const auto editor = firstCardEditor(deck);
    front()->presentViewController(std::make_shared<ui::NavigationController>(editor), false);
    driver->runUntilIdle();
    const auto file = editor->card->picturePath();
    const auto old = foundation::FileManager::readFile(file);
    ASSERT_TRUE(old);

    ASSERT_TRUE(driver->tap("tarotCardImage"));
    ASSERT_TRUE(driver->answerAlert("Photos"));
    services::Bitmap photo(600, 960);
    for (int y = 0; y < photo.height(); ++y) {
        for (int x = 0; x < photo.width(); ++x) {
            photo.setPixel(x, y, {200, static_cast<std::uint8_t>(x % 256), 40, 255});
        }
    }
    ASSERT_TRUE(driver->upload("pictureChooser",
                               services::ImageCodec::encode(photo, services::ImageFormat::PNG).value()));
    // The writer is held up past the tap, so the end comes while the picture is being saved.
    std::promise<void> writerFree;
    DeckPictureEditorViewController::pictureQueue().async(
        [busy = writerFree.get_future().share()] { busy.wait(); });
    // Tapped as the page taps, without waiting for the held-up writer.
    driver->screen();
    const auto save = driver->find("Save");
    ASSERT_TRUE(save);
    EXPECT_EQ(driver->events().tap(*save), "");
    EXPECT_EQ(foundation::FileManager::readFile(file), old) << "the old picture stays whole meanwhile";
    std::thread freeLater([&writerFree] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        writerFree.set_value();
    });
    application().terminate();
    const auto saved = services::ImageCodec::readFile(file);
    freeLater.join();
    ASSERT_TRUE(saved) << "the new picture is whole";
    EXPECT_EQ(saved->width(), 600);
    EXPECT_NEAR(saved->pixel(300, 100).red, 200, 4);
    for (const auto& name : foundation::FileManager::contentsOfDirectory(file.parent_path())) {
        EXPECT_NE(name.front(), '.') << "no half-written file is left behind: " << name;
    }
}

} // namespace
