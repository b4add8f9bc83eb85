#include "AppDelegateTest.h"
#include "app/PreferenceKeys.h"
#include "app/UserDefaults.h"
#include "app/shell/AppDataEraser.h"
#include "app/shell/HomePageViewController.h"
#include "app/shell/KKKeychain.h"
#include "app/shell/KKPasscodeLock.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "decks/UserDecks.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Preferences.h"
#include "platform/services/ImageCodec.h"
#include "platform/services/ImageThumbnails.h"
#include "platform/services/MailComposeViewController.h"
#include "platform/services/NotificationScheduler.h"
#include "platform/services/ShareSheet.h"
#include "platform/testing/KilledWriter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "readings/ClientAssignments.h"
#include "service/UserAccount.h"
#include "shop/editor/DeckCardEditorViewController.h"
#include "spreads/TarotUserStats.h"
#include "tests/QueueHold.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Too many wrong entries with erase on turn the lock off and delete the account, the desk's
// database and the settings; the notice's "OK" also stores iCloud off.
TEST_F(AppDelegateTest, EraseAfterTooManyWrongPasscodes) {
    start();
    const auto userData = lockOverAnAccountAndItsData();
    UserDefaults::saveIsiCloudOn(true);
    launch();
    ASSERT_TRUE(passcodeShows());
    foundation::Analytics::shared().clear();

    enterWrongPasscodesUntilTheLastAttempt();
    EXPECT_TRUE(UserAccount::isUserLoggedIn());
    ASSERT_TRUE(enterPasscode("0000"));

    expectNothingOfTheUserLeft(userData);
    EXPECT_FALSE(delegate->passcodeScreenShowing);
    answerTheEraseNotice();
    EXPECT_FALSE(UserDefaults::getIsiCloudOn());
    EXPECT_EQ(events(), std::vector<std::string>{"User Preferences/iCloud declined/"});
    EXPECT_TRUE(homeShows());
}

// An erase cut short by the end of the app, after any of its pieces, is finished by the next
// launch before anything is shown: the lock, still on until then, comes off, nothing of the user's
// is left, and the notice says why the app is empty.
TEST_F(AppDelegateTest, EraseCutShortIsFinishedAtTheNextLaunch) {
    for (std::size_t cut = 0; cut < AppDataEraser::pieceCount; ++cut) {
        SCOPED_TRACE("ended after piece " + std::to_string(cut));
        start();
        const auto userData = lockOverAnAccountAndItsData();
        // The settings written first: a fork has no writer threads, and none may hold a lock then.
        driver->runUntilIdle();
        testing::KilledWriter::killAfter([cut] {
            AppDataEraser::eraseApplicationData([cut](std::size_t piece) {
                if (piece == cut) {
                    ::kill(::getpid(), SIGKILL);
                }
            });
        });
        ASSERT_EQ(KKKeychain::getStringForKey(KKPasscodeLock::passcodeOnKey), "YES") << "cut short";

        launch();
        EXPECT_FALSE(passcodeShows());
        expectNothingOfTheUserLeft(userData);
        foundation::Keychain::shared().writeThroughQueue().queue().sync([] {});
        EXPECT_FALSE(foundation::FileManager::fileExists(AppDataEraser::eraseRecordFile()));
        answerTheEraseNotice();
        EXPECT_TRUE(homeShows());
    }
}

// The erase's record goes only once its changes are on the disk, the lock's removal from the
// keychain last of all: while the keychain's queue waits for a busy disk (held here), an end of the
// system could still undo that removal, and the next launch must then find the erase to finish.
TEST_F(AppDelegateTest, TheEraseRecordOutlivesTheKeychainsChangesOnTheirWayToTheDisk) {
    start();
    const auto userData = lockOverAnAccountAndItsData();
    auto& keychain = foundation::Keychain::shared().writeThroughQueue();
    keychain.waitForFlushes();
    {
        QueueHold held(keychain.queue());
        ASSERT_TRUE(AppDataEraser::eraseApplicationData());
        expectNothingOfTheUserLeft(userData);
        EXPECT_TRUE(foundation::FileManager::fileExists(AppDataEraser::eraseRecordFile()));
        held.release();
    }
    EXPECT_FALSE(foundation::FileManager::fileExists(AppDataEraser::eraseRecordFile()));
}

// After the erase nothing personal is left in any place the app or the widget keeps it (what the
// user typed into a mail, shared, or did, as the analytics log records it, included), no
// notification fires, turning iCloud on again brings nothing back, and no daily forecast pops up.
TEST_F(AppDelegateTest, EraseLeavesNothingPersonalAnywhere) {
    start();
    lockWithPasscode("1111", true);
    UserDefaults::saveDailyTarotCard(true);
    UserDefaults::saveUsersFullName("Ada Lovelace");
    const auto userData = keepUserData();
    // A list row drew one of the user deck's pictures, which keeps its thumbnail for later launches.
    const auto picture = userData[4] / "card.png";
    ASSERT_TRUE(
        services::ImageCodec::writeFile(picture, services::Bitmap(40, 60), services::ImageFormat::PNG));
    ASSERT_TRUE(services::ImageThumbnails::imageForFile(picture, {44, 44}));
    // Made well before the launch, so the deck registry, when the launch builds it, always keeps
    // the deck with its artist's name in its cache: a deck changed just before is not kept.
    const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto& deckItem : {userData[4] / "tarotdeck.sqlite", userData[4]}) {
        std::filesystem::last_write_time(deckItem, longAgo);
    }
    const auto& container = foundation::Container::shared();
    const auto appGroup = container.appGroup(morvaneAppGroupIdentifier);
    UserDefaults::saveDailyForecastForDate(foundation::Date::now(), forecastRecord("Personal forecast"));
    ASSERT_TRUE(foundation::FileManager::writeFileAtomically(appGroup / "1-card.jpg", "picture"));
    const auto iCloudSpread = container.iCloudStorage() / "Documents" / "1781000000.spread";
    ASSERT_TRUE(foundation::FileManager::writeFileAtomically(iCloudSpread, "{}"));
    const auto deskJournal = ClientAssignments::assignmentsDBPath().string() + "-journal";
    ASSERT_TRUE(foundation::FileManager::writeFileAtomically(deskJournal, "clients"));
    services::LocalNotification reminder;
    reminder.fireDate = foundation::Date::now().addingTimeInterval(3600);
    reminder.alertBody = "Your forecast for Ada";
    services::NotificationScheduler::shared().schedule(reminder);
    launch();
    ASSERT_TRUE(passcodeShows());
    foundation::Analytics::shared().event("Decks", "Opened", "Ada's Night Garden");
    const auto mail = std::make_shared<services::MailComposeViewController>();
    mail->setToRecipients({"friend@example.com"});
    mail->setMessageBody("Ada's question to support");
    mail->send();
    ASSERT_FALSE(mail->sentFile().empty());
    // Shared from a screen the lock screen covers.
    const auto sharer = std::make_shared<ui::ViewController>();
    const auto sharedLink = services::ShareSheet::present(
        *sharer, services::ShareItem::link("https://example.com", "Ada's link"), "");
    const auto sharedPicture =
        services::ShareSheet::present(*sharer, services::ShareItem::image(services::Bitmap(8, 8), ""), "");
    ASSERT_FALSE(sharedLink.empty());
    ASSERT_FALSE(sharedPicture.empty());
    // A card drawn: the statistics count it, and keep their counts in a fold.
    ASSERT_TRUE(foundation::FileManager::writeFileAtomically(
        userData[1],
        R"([{"cardID": "5", "deckID": "1", "suite": "5", "suiteID": "1", "timestamp": "1781000000"}])"));
    TarotUserStats::getInstance().reset();
    driver->runUntilIdle();
    const auto statsFold = foundation::FileManager::readFile(TarotUserStats::foldFile());
    ASSERT_TRUE(statsFold);
    enterWrongPasscodesUntilTheLastAttempt();
    ASSERT_TRUE(enterPasscode("0000"));
    ASSERT_TRUE(driver->answerAlert("OK"));

    const std::pair<const char*, std::filesystem::path> places[] = {
        {"app group", appGroup},
        {"iCloud folder", container.iCloudStorage()},
        {"saved spreads", userData[0]},
        {"statistics", userData[1]},
        {"readings", userData[2]},
        {"desk database", userData[3]},
        {"desk journal", deskJournal},
        {"user decks", UserDecks::userTarotDecksDirectory()},
        {"picture thumbnails", services::ImageThumbnails::cacheFolder()},
        {"mail", mail->sentFile()},
        {"shared link", sharedLink},
        {"shared picture", sharedPicture},
    };
    for (const auto& [place, path] : places) {
        const bool holdsAFile = foundation::FileManager::isDirectory(path)
                                    ? std::filesystem::recursive_directory_iterator(path) !=
                                          std::filesystem::recursive_directory_iterator()
                                    : foundation::FileManager::fileExists(path);
        EXPECT_FALSE(holdsAFile) << place << ": " << path;
    }
    // Nor is anything left elsewhere: the settings, the keychain, the logs.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(container.root())) {
        const auto bytes =
            entry.is_regular_file() ? foundation::FileManager::readFile(entry.path()) : std::nullopt;
        for (const char* personal : {"Ada Lovelace", "Personal forecast", "Your forecast for Ada",
                                     "Ada's Night Garden", "Ada's question to support", "Ada's link"}) {
            EXPECT_EQ(bytes.value_or("").find(personal), std::string::npos)
                << personal << " in " << entry.path();
        }
    }
    // The statistics read again count nothing, and their fold is of that reading.
    EXPECT_NE(foundation::FileManager::readFile(TarotUserStats::foldFile()), statsFold);
    EXPECT_TRUE(TarotUserStats::getInstance()
                    .getAllTimeTrendingCards(0)
                    .value_or(std::vector<TarotCardStats>())
                    .empty());
    EXPECT_TRUE(services::NotificationScheduler::shared().scheduledNotifications().empty());
    EXPECT_TRUE(UserDefaults::getAllDailyForecasts().empty());
    EXPECT_TRUE(foundation::Preferences::ubiquitous().dictionaryRepresentation().empty());
    EXPECT_TRUE(homeShows());
    EXPECT_FALSE(dailyPopUpShows()) << "the erased forecast must not pop up";
    backgroundAndReturn();
    EXPECT_FALSE(dailyPopUpShows());
}

// An erase closes whatever was open (screens, modals, alerts) and starts over from a fresh home: a
// screen left open would still show what was erased, and its save would bring it back.
TEST_F(AppDelegateTest, EraseClosesEveryScreenAndStartsOverFromHome) {
    for (const auto device : {ui::DeviceKind::IPhone5, ui::DeviceKind::IPad}) {
        SCOPED_TRACE(device == ui::DeviceKind::IPad ? "iPad" : "iPhone");
        start(device);
        lockWithPasscode("1111", true);
        const auto folder = UserDecks::createUserTarotDeck("Erased Garden");
        const auto deck = folder ? TarotDecks::getInstance().installUserDeck(*folder) : nullptr;
        ASSERT_TRUE(deck);
        UserDecks::prepopulateUserDeck(deck);
        launch();
        ASSERT_TRUE(enterPasscode("1111"));
        driver->runUntilIdle();
        const auto home = frontScreen();
        auto editing = firstCardEditor(deck);
        front()->presentViewController(std::make_shared<ui::NavigationController>(editing), false);
        driver->runUntilIdle();
        ASSERT_TRUE(driver->type("cardNameTextBox", "Typed by Ada")) << driver->lastError();
        const std::weak_ptr<ui::ViewController> editor = editing;
        editing.reset();
        std::make_shared<ui::AlertView>("Left open", "", std::weak_ptr<ui::AlertViewDelegate>(), "OK",
                                        std::vector<std::string>{})
            ->show();

        backgroundAndReturn();
        ASSERT_TRUE(passcodeShows());
        enterWrongPasscodesUntilTheLastAttempt();
        ASSERT_TRUE(enterPasscode("0000"));
        EXPECT_EQ(driver->window().alerts().size(), 1u) << "the erase's notice alone";
        ASSERT_TRUE(driver->answerAlert("OK"));
        driver->runUntilIdle();
        EXPECT_TRUE(editor.expired()) << "the editor and the card it showed are gone";
        EXPECT_TRUE(homeShows() || std::dynamic_pointer_cast<HomePageViewController>(frontScreen()));
        EXPECT_NE(frontScreen(), home) << "a fresh home";
        driver->background();
        EXPECT_FALSE(foundation::FileManager::fileExists(*folder)) << "nothing wrote the deck back";
    }
}

// An erase that cannot remove everything (here the iCloud key-value mirror cannot be written)
// leaves the lock on: a fresh lock screen follows, and the right passcode still opens the app.
TEST_F(AppDelegateTest, IncompleteEraseKeepsTheLock) {
    start();
    lockWithPasscode("1111", true);
    ASSERT_TRUE(foundation::FileManager::createDirectories(foundation::Container::shared().root() / "iCloud" /
                                                           ".kvstore.json" / "in-the-way"));
    launch();
    ASSERT_TRUE(passcodeShows());
    enterWrongPasscodesUntilTheLastAttempt();
    ASSERT_TRUE(enterPasscode("0000"));

    EXPECT_EQ(KKKeychain::getStringForKey(KKPasscodeLock::passcodeOnKey), "YES");
    const auto notice = driver->alert();
    ASSERT_TRUE(notice);
    EXPECT_NE(notice->message().find("the passcode lock stays on"), std::string::npos);
    ASSERT_TRUE(driver->answerAlert("OK"));
    ASSERT_TRUE(passcodeShows());
    EXPECT_TRUE(delegate->passcodeScreenShowing);
    ASSERT_TRUE(enterPasscode("1111"));
    EXPECT_TRUE(homeShows());
}

// What the user makes is the user's alone: the container and its folders are closed to others,
// and so are the files the app writes, its databases among them.
TEST_F(AppDelegateTest, PersonalDataIsOwnerOnly) {
    start();
    const auto userData = keepUserData();
    launch();
    const auto mode = [](const std::filesystem::path& path) {
        struct stat status {};
        return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 0777 : 0777u;
    };
    const auto& container = foundation::Container::shared();
    for (const auto& folder : {container.root(), container.documents(), container.library(),
                               container.appGroup(morvaneAppGroupIdentifier), userData[4]}) {
        EXPECT_EQ(mode(folder), 0700u) << folder;
    }
    ASSERT_TRUE(ClientAssignments::openAssignmentsDB());
    for (const auto& file :
         {userData[0], userData[2], ClientAssignments::assignmentsDBPath(), userData[4] / "tarotdeck.sqlite",
          container.preferences() / (foundation::Bundle::main().identifier() + ".json")}) {
        EXPECT_EQ(mode(file), 0600u) << file;
    }
}

} // namespace
