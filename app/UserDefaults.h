#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The one gateway through which every subsystem reads and writes its settings: the standard
// preferences, the iCloud key-value mirror of nine profile and list settings (used while the user
// has chosen iCloud storage) and the app group's daily forecast records that the widget reads.
// Getters never fail and answer the key's fixed default; savers write and synchronize at once.
// Stateless over thread-safe stores: any thread.
class UserDefaults final {
  public:
    UserDefaults() = delete;

    using Date = foundation::Date;
    // A DailyForecastRecord: a JSON object with the kMorvane record keys of PreferenceKeys.h.
    using DailyForecastRecord = foundation::Json;

    // Mirrored settings: the getter without "Local" reads the mirror while iCloud storage is on,
    // seeding an empty mirror from the local value.
    static std::string getUserLanguage();
    static std::string getLocalUserLanguage();
    static void saveUserLanguage(const std::string& language);

    static std::optional<Date> getUserDateOfBirth();
    static std::optional<Date> getLocalUserDateOfBirth();
    static void saveUserDateOfBirth(Date birthDate);
    static void resetUserDateOfBirth();

    // Blanks are trimmed from both ends on every read.
    static std::optional<std::string> getUsersFullName();
    static std::optional<std::string> getLocalUsersFullName();
    static void saveUsersFullName(const std::string& fullName);

    static unsigned getEssenceStartYear();
    static unsigned getLocalEssenceStartYear();
    static void saveEssenceStartYear(unsigned essenceStart);

    static bool getNumerologyMasterLetters();
    static bool getLocalNumerologyMasterLetters();
    static void saveNumerologyMasterLetters(bool masterLetters);

    static bool getSkipTarotCardSelection();
    static bool getLocalSkipTarotCardSelection();
    static void saveSkipTarotCardSelection(bool skip);

    // Spread template ids; an empty list removes the setting, so the default "371" returns.
    static std::vector<std::string> getListOfFavouriteSpreads();
    static std::vector<std::string> getLocalListOfFavouriteSpreads();
    static void saveListOfFavouriteSpreads(const std::vector<std::string>& favourites);

    static bool getSavedSpreadsGroupingPref();
    static bool getLocalSavedSpreadsGroupingPref();
    static void saveSavedSpreadsGroupingPref(bool grouping);

    // Decimal ids of the online readings the user deleted.
    static std::set<std::string> getListOfDeletedReadings();
    static std::set<std::string> getLocalListOfDeletedReadings();
    static void saveListOfDeletedReadings(const std::set<std::string>& readingIDs);
    static void resetListOfDeletedReadings();

    // Local settings and state.
    static bool getIsiCloudOn();
    static void saveIsiCloudOn(bool on);
    static bool getIsFirstiCloudLaunch();
    static void saveIsFirstiCloudLaunch(bool first);

    static bool readersVideoHasBeenSeen(const std::string& videoID);
    static void setReadersVideoHasBeenSeen(const std::string& videoID);

    static std::optional<Date> getTarotStatsCycleStart();
    static void setTarotStatsCycleStart(Date date);
    static std::optional<Date> getTarotStatsCycleFullMoon();
    static void setTarotStatsCycleFullMoon(Date date);
    static std::optional<Date> getTarotStatsCycleEnd();
    static void setTarotStatsCycleEnd(Date date);

    // Stores the default deck 1 when nothing is stored yet.
    static unsigned getSelectedTarotDeck();
    static void saveSelectedTarotDeck(unsigned deckID);

    // The push token's bytes.
    static std::optional<std::string> getDeviceToken();
    static void saveDeviceToken(const std::string& token);

    // Kept in the keychain, never in the preference files.
    static std::optional<std::string> getUserPassCode();
    static void saveUserPassCode(const std::string& passCode);

    static bool getDailyTarotCard();
    static void saveDailyTarotCard(bool on);
    // Seconds after local midnight.
    static unsigned getDailyReminderTime();
    static void saveDailyReminderTime(unsigned seconds);
    static std::optional<Date> getLastDailyForecastDisplayDate();
    static void saveLastDailyForecastDisplayDate(Date date);
    // The latest fire date the forecast notifications have given the schedule.
    static std::optional<Date> getForecastNotificationsGivenThrough();
    static void saveForecastNotificationsGivenThrough(Date date);

    static bool getCarouselCardPicking();
    static void saveCarouselCardPicking(bool on);
    static bool getCarouselDeckView();
    static void saveCarouselDeckView(bool on);
    static bool getIntuitiveDeckSelection();
    static void saveIntuitiveDeckSelection(bool on);
    static bool getTarotReversedCards();
    // Also resets the card pile through the hook below, so the next deal follows the setting.
    static void saveTarotReversedCards(bool on);
    static bool getTarotDeckShopUpdates();
    static void saveTarotDeckShopUpdates(bool on);
    static bool getUserPromptedVantorelDownload();
    static void saveUserPromptedVantorelDownload(bool prompted);
    static void userWasPromptedVantorelAdToday();
    static bool wasUserPromptedVantorelAdToday();
    static void resetUserPromptedVantorelAdToday();
    static bool getTarotTrendsPerDeck();
    static void saveTarotTrendsPerDeck(bool on);
    static bool getTarotDeckAnimation();
    static void saveTarotDeckAnimation(bool on);
    static bool getTarotSpreadPositionLabel();
    static void saveTarotSpreadPositionLabel(bool on);
    static bool getTarotCardShadowEffect();
    static void saveTarotCardShadowEffect(bool on);
    static bool getTarotLimitSpreadSavedList();
    static void saveTarotSpreadLimitSavedList(bool on);

    // Per deck product id (a user deck gives its own: TarotDeck::choicesProductID).
    static std::optional<std::string> getCardBack(const std::string& productID);
    static void saveCardBack(const std::string& cardBack, const std::string& productID);
    static std::optional<std::string> getTableCloth(const std::string& productID);
    static void saveTableCloth(const std::string& tableCloth, const std::string& productID);

    static bool getSampleSpreadDeleted();
    static void setSampleSpreadDeleted();
    static bool getSampleReadingDeleted();
    static void setSampleReadingDeleted();
    static void resetSampleReadingDeleted();

    static std::optional<std::string> getSavedReadingQuestion();
    static void savedReadingQuestion(const std::string& question);
    static void deleteSavedReadingQuestion();

    // Set only to true; in the mirror while iCloud storage is on.
    static bool wereTarotSavedSpreadsMigratedV3();
    static void setTarotSavedSpreadsMigratedV3();
    static bool wereTarotStatsMigratedV3();
    static void setTarotStatsMigratedV3();

    // Every local setting back to its default; the mirror and the app group are not touched.
    static void deleteAllUserSettings();
    // Removes the nine profile and list settings from the iCloud key-value mirror, whatever the
    // storage choice; false when the mirror could not be written.
    static bool deleteMirroredProfileSettings();
    // The erase's part of the shared stores: every key of the iCloud key-value mirror, and the app
    // group's records and card pictures that the widget reads; false when the app group remains.
    static bool deleteSharedStores();

    // The app group's daily forecast records, one per local day.
    static std::vector<DailyForecastRecord> getAllDailyForecasts();
    static std::optional<DailyForecastRecord> getDailyForecastForDate(Date date);
    // The widget reads the records from its own process: the savers return once they are on disk.
    static void saveDailyForecastForDate(Date date, const DailyForecastRecord& record);
    // The records of several days in one write of the suite; the last record given for a day wins.
    static void saveDailyForecasts(const std::vector<std::pair<Date, DailyForecastRecord>>& records);
    // Removes the records of days before today, then the card pictures no remaining record names,
    // so no record on disk ever names a picture already gone.
    static void cleanUpDailyForecasts();
    static void debugDisplayDailyForecasts();

    // The spreads library installs the card pile's reset here; the core knows nothing of piles.
    static void setCardPileResetHook(std::function<void()> hook);
};
