#pragma once

#include "AppShellTest.h"
#include "platform/foundation/Json.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class DeckCardEditorViewController;
class TarotDeck;

// The app shell's cases of launch, app URLs, the passcode lock and its erase, the pop-ups that come
// by themselves and the app going away: the real delegate with the passcode screen, the day's
// pop-up and a deck of the user's own at hand. Main thread only.
class AppDelegateTest : public AppShellTest {
  protected:
    static constexpr char readingURL[] = "morvane://tarot/reading?task=spread&id=12";

    // A day's record; `tarotText` tells the days apart.
    static foundation::Json forecastRecord(const std::string& tarotText);
    static void lockWithPasscode(const std::string& passcode, bool eraseData = false);

    bool passcodeShows();
    bool dailyPopUpShows();
    bool enterPasscode(const std::string& passcode) { return driver->type("passcodeField", passcode); }
    void closeDailyPopUp() { ASSERT_TRUE(driver->tap("dismissButton")) << driver->lastError(); }
    // Four wrong entries out of five, each answered by its warning.
    void enterWrongPasscodesUntilTheLastAttempt();
    static std::string mirroredFullNameKey();
    // What the user keeps beside the settings: a saved spread, a statistics log, a reading, the
    // reader's desk database, a deck of their own with a back and the profile in the iCloud mirror.
    static std::vector<std::filesystem::path> keepUserData();
    // A lock that erases after too many wrong entries, over a signed-in account, a name and what
    // keepUserData keeps; answers what it kept.
    static std::vector<std::filesystem::path> lockOverAnAccountAndItsData();
    // After an erase: the lock is off, the account, the name and its mirror are gone, and so are
    // every file of `userData`, every deck the user made and every setting of those decks.
    static void expectNothingOfTheUserLeft(const std::vector<std::filesystem::path>& userData);
    // The notice that says why the app is empty shows; "OK" closes it.
    void answerTheEraseNotice();
    // Started and launched with a user deck of that name whose every card has a picture, so the
    // card editor asks for none; nullptr when the deck or the home screen is missing.
    std::shared_ptr<TarotDeck> launchWithCompleteDeck(const std::string& name);
    static std::shared_ptr<DeckCardEditorViewController>
    firstCardEditor(const std::shared_ptr<TarotDeck>& deck);
    // No house-ad invitation gets in the way of tests that move the clock.
    static void declineHouseAds();
};
