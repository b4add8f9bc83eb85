/*
 * Sets up and checks the shared state that the app delegate's cases use: keychain strings for the
 * lock, account and name settings, files in the container, and user decks. The usual order is
 * start, seed (lockWithPasscode, keepUserData), launch, act through the driver, then check;
 * launchWithCompleteDeck runs start and launch itself, with the deck made between them. The screen
 * checks look only at the current front controller.
 */
#include "AppDelegateTest.h"

#include "app/PreferenceKeys.h"
#include "app/UserDefaults.h"
#include "app/shell/KKKeychain.h"
#include "app/shell/KKPasscodeLock.h"
#include "app/shell/KKPasscodeViewController.h"
#include "decks/TarotCard.h"
#include "decks/TarotCardBack.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "decks/UserDecks.h"
#include "numerology/DailyForecastViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Preferences.h"
#include "platform/ui/AlertView.h"
#include "readings/ClientAssignments.h"
#include "service/UserAccount.h"
#include "shop/editor/DeckCardEditorViewController.h"

using foundation::Json;

// Only the tarot text varies between records; deck 1, card 3 and day number 1 stay fixed, so two
// records differ only in kMorvaneTodaysTarot.
Json AppDelegateTest::forecastRecord(const std::string& tarotText) {
    return {{kMorvaneLocalNotification, "DailyArcanumeric"},
            {kMorvaneTarotDeckID, 1},
            {kMorvaneTarotCardID, 3},
            {kMorvaneTarotCardTitle, "The High Priestess"},
            {kMorvaneTodaysNumerology, "A day to begin."},
            {kMorvaneTodaysTarot, tarotText},
            {kMorvanePersonalDayNumber, 1}};
}

void AppDelegateTest::lockWithPasscode(const std::string& passcode, bool eraseData) {
    KKKeychain::setString("YES", KKPasscodeLock::passcodeOnKey);
    KKKeychain::setString(passcode, KKPasscodeLock::passcodeKey);
    // Writes "NO" explicitly when erase is off, so an erase setting left by an earlier case does
    // not carry over.
    KKKeychain::setString(eraseData ? "YES" : "NO", KKPasscodeLock::eraseDataOnKey);
}

bool AppDelegateTest::passcodeShows() {
    return std::dynamic_pointer_cast<KKPasscodeViewController>(frontScreen()) != nullptr;
}

bool AppDelegateTest::dailyPopUpShows() {
    return frontAs<DailyForecastViewController>() != nullptr;
}

// Runs attemptsAllowed − 1 times: with 5 allowed, attempts 1 to 4, leaving the fifth as the entry
// that erases. An ASSERT failure here returns from this helper only, so the calling test goes on.
void AppDelegateTest::enterWrongPasscodesUntilTheLastAttempt() {
    for (unsigned attempt = 1; attempt < KKPasscodeLock::sharedLock().attemptsAllowed; ++attempt) {
        ASSERT_TRUE(enterPasscode("0000"));
        ASSERT_TRUE(passcodeShows()) << "attempt " << attempt;
    }
}

std::string AppDelegateTest::mirroredFullNameKey() {
    return foundation::Bundle::main().identifier() + ".FullName";
}

// The order is part of the result: 0 spread, 1 statistics log, 2 reading, 3 desk database, 4 the
// deck's folder; callers pick entries by index.
std::vector<std::filesystem::path> AppDelegateTest::keepUserData() {
    const auto documents = foundation::Container::shared().documents();
    std::vector<std::filesystem::path> files = {
        documents / "TarotSpreads" / "1781000000.spread", documents / "TarotStats" / "1781000000.clog",
        documents / "TarotReadings" / "42.reading", ClientAssignments::assignmentsDBPath()};
    for (const auto& file : files) {
        EXPECT_TRUE(foundation::FileManager::createDirectories(file.parent_path()));
        EXPECT_TRUE(foundation::FileManager::writeFileAtomically(file, "{}"));
    }
    const auto deck = UserDecks::createUserTarotDeck("Night Garden");
    EXPECT_TRUE(deck);
    // If the deck cannot be made, the documents folder takes index 4, so the list still has five
    // entries.
    files.push_back(deck.value_or(documents));
    // A back of the user's own: the deck registry keeps it as the deck's choice in the settings.
    TarotDeck withBack;
    withBack.directory = files.back();
    EXPECT_TRUE(UserDecks::saveNewCardBack({0, "Ada's Roses", "Back-AdasRoses.jpg"}, withBack));
    foundation::Preferences::ubiquitous().setString(mirroredFullNameKey(), "Ada Lovelace");
    return files;
}

std::vector<std::filesystem::path> AppDelegateTest::lockOverAnAccountAndItsData() {
    lockWithPasscode("1111", true);
    UserAccount::setMorvaneUserAccountEmailAddr("reader@example.com");
    UserAccount::setMorvaneUserAccountPassword("secret");
    UserDefaults::saveUsersFullName("Ada Lovelace");
    return keepUserData();
}

// Any key of the standard settings that contains the user deck's product ID counts as a leftover
// setting of one of the user's decks.
void AppDelegateTest::expectNothingOfTheUserLeft(const std::vector<std::filesystem::path>& userData) {
    EXPECT_EQ(KKKeychain::getStringForKey(KKPasscodeLock::passcodeOnKey), "NO");
    EXPECT_EQ(KKKeychain::getStringForKey(KKPasscodeLock::passcodeKey), "");
    EXPECT_FALSE(UserAccount::getMorvaneUserAccountEmailAddr());
    EXPECT_FALSE(UserAccount::getMorvaneUserAccountPassword());
    EXPECT_FALSE(UserDefaults::getLocalUsersFullName());
    EXPECT_FALSE(foundation::Preferences::ubiquitous().objectForKey(mirroredFullNameKey()));
    for (const auto& file : userData) {
        EXPECT_FALSE(foundation::FileManager::fileExists(file)) << file;
    }
    EXPECT_TRUE(TarotDecks::getInstance().created().empty());
    for (const auto& key : foundation::Preferences::standard().allKeys()) {
        EXPECT_EQ(key.find(TarotDeck::userDeckProductID), std::string::npos)
            << "a setting of the user's deck";
    }
}

void AppDelegateTest::answerTheEraseNotice() {
    const auto notice = driver->alert();
    ASSERT_TRUE(notice);
    // The notice has an empty title and exactly this message; ASSERT stops here if no alert shows.
    EXPECT_EQ(notice->title(), "");
    EXPECT_EQ(notice->message(), "You have entered an incorrect passcode too many times. All account data in "
                                 "this app has been deleted.");
    ASSERT_TRUE(driver->answerAlert("OK"));
}

std::shared_ptr<TarotDeck> AppDelegateTest::launchWithCompleteDeck(const std::string& name) {
    start();
    const auto folder = UserDecks::createUserTarotDeck(name);
    const auto deck = folder ? TarotDecks::getInstance().installUserDeck(*folder) : nullptr;
    // The deck is filled only when it was installed, but launch runs either way, so a failed setup
    // still leaves the app launched and returns nullptr.
    if (deck) {
        UserDecks::prepopulateUserDeck(deck);
    }
    launch();
    return homeShows() ? deck : nullptr;
}

std::shared_ptr<DeckCardEditorViewController>
AppDelegateTest::firstCardEditor(const std::shared_ptr<TarotDeck>& deck) {
    auto card = std::make_shared<DeckCardEditorViewController>();
    card->setUserDeck(deck);
    card->setSuite(deck->suites.front());
    card->setCard(TarotCard::initFromSuite(deck, 5, 1));
    return card;
}

void AppDelegateTest::declineHouseAds() {
    // Stored as answered for good, so the launch starts no invitation timer.
    UserDefaults::saveUserPromptedVantorelDownload(true);
}
