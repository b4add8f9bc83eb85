/*
 * Tests the settings layer over the standard preferences, the ubiquitous mirror and the app group
 * suite. Each test gets a new TemporaryContainer, so every store starts empty and the clock stands
 * at 2017-06-14 10:00 local. The tests cover defaults on a fresh install, round trips, keeping the
 * pass code out of the preference file, how the mirror is seeded and wins while iCloud is on, and
 * resets. They also cover the daily prompt, the card pile hook, daily forecast records keyed by
 * local day with their clean-up, and what survives a writer killed after it returns.
 */
#include "TemporaryContainer.h"
#include "app/PreferenceKeys.h"
#include "app/UserDefaults.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Preferences.h"
#include "platform/testing/KilledWriter.h"

#include <functional>
#include <gtest/gtest.h>

using foundation::Date;
using foundation::FileManager;
using foundation::Json;
using foundation::Preferences;

namespace {

// Mirror keys are the setting name behind a fixed prefix; for example, mirrorKey("FullName") is
// the full-name key.
std::string mirrorKey(const std::string& name) {
    return "com.morvane.Morvane." + name;
}

// Brackets make empty items visible: {""} gives "[]" while {} gives "".
std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items) {
        text += "[" + item + "]";
    }
    return text;
}

// A std::set comes out sorted, so the text does not depend on the order items were added.
std::string joined(const std::set<std::string>& items) {
    return joined(std::vector(items.begin(), items.end()));
}

std::string yesNo(bool value) {
    return value ? "YES" : "NO";
}

class UserDefaultsTest : public testing::Test {
  protected:
    static Preferences& mirror() { return Preferences::ubiquitous(); }
    static Preferences& standard() { return Preferences::standard(); }

    TemporaryContainer container;
};

// Each reader runs against empty stores. The selected deck read also writes its default back,
// which the checks after the loop confirm.
TEST_F(UserDefaultsTest, FreshInstallAnswersTheDefaults) {
    struct Case {
        const char* setting;
        std::function<std::string()> read;
        const char* expected;
    };
    using U = UserDefaults;
    const Case cases[] = {
        {"language", [] { return U::getUserLanguage(); }, "English"},
        {"birth date", [] { return yesNo(U::getUserDateOfBirth().has_value()); }, "NO"},
        {"full name", [] { return yesNo(U::getUsersFullName().has_value()); }, "NO"},
        {"essence start", [] { return std::to_string(U::getEssenceStartYear()); }, "1"},
        {"master letters", [] { return yesNo(U::getNumerologyMasterLetters()); }, "YES"},
        {"skip selection", [] { return yesNo(U::getSkipTarotCardSelection()); }, "NO"},
        {"favourites", [] { return joined(U::getListOfFavouriteSpreads()); }, "[371]"},
        {"grouping", [] { return yesNo(U::getSavedSpreadsGroupingPref()); }, "YES"},
        {"deleted readings", [] { return joined(U::getListOfDeletedReadings()); }, ""},
        {"iCloud", [] { return yesNo(U::getIsiCloudOn()); }, "NO"},
        {"first iCloud launch", [] { return yesNo(U::getIsFirstiCloudLaunch()); }, "YES"},
        {"daily forecast", [] { return yesNo(U::getDailyTarotCard()); }, "YES"},
        {"reminder time", [] { return std::to_string(U::getDailyReminderTime()); }, "28800"},
        {"deck animation", [] { return yesNo(U::getTarotDeckAnimation()); }, "YES"},
        {"position labels", [] { return yesNo(U::getTarotSpreadPositionLabel()); }, "YES"},
        {"card shadows", [] { return yesNo(U::getTarotCardShadowEffect()); }, "YES"},
        {"saved-list limit", [] { return yesNo(U::getTarotLimitSpreadSavedList()); }, "YES"},
        {"shop updates", [] { return yesNo(U::getTarotDeckShopUpdates()); }, "YES"},
        {"carousel picking", [] { return yesNo(U::getCarouselCardPicking()); }, "NO"},
        {"carousel deck view", [] { return yesNo(U::getCarouselDeckView()); }, "NO"},
        {"intuitive deck", [] { return yesNo(U::getIntuitiveDeckSelection()); }, "NO"},
        {"reversed cards", [] { return yesNo(U::getTarotReversedCards()); }, "NO"},
        {"prompted download", [] { return yesNo(U::getUserPromptedVantorelDownload()); }, "NO"},
        {"prompted today", [] { return yesNo(U::wasUserPromptedVantorelAdToday()); }, "NO"},
        {"trends per deck", [] { return yesNo(U::getTarotTrendsPerDeck()); }, "NO"},
        {"sample spread deleted", [] { return yesNo(U::getSampleSpreadDeleted()); }, "NO"},
        {"sample reading deleted", [] { return yesNo(U::getSampleReadingDeleted()); }, "NO"},
        {"spreads migrated", [] { return yesNo(U::wereTarotSavedSpreadsMigratedV3()); }, "NO"},
        {"stats migrated", [] { return yesNo(U::wereTarotStatsMigratedV3()); }, "NO"},
        {"video seen", [] { return yesNo(U::readersVideoHasBeenSeen("12")); }, "NO"},
        {"cycle start", [] { return yesNo(U::getTarotStatsCycleStart().has_value()); }, "NO"},
        {"device token", [] { return yesNo(U::getDeviceToken().has_value()); }, "NO"},
        {"pass code", [] { return yesNo(U::getUserPassCode().has_value()); }, "NO"},
        {"card back", [] { return yesNo(U::getCardBack("userDeck").has_value()); }, "NO"},
        {"reading question", [] { return yesNo(U::getSavedReadingQuestion().has_value()); }, "NO"},
        {"selected deck", [] { return std::to_string(U::getSelectedTarotDeck()); }, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        EXPECT_EQ(c.read(), c.expected);
    }
    EXPECT_EQ(standard().integerForKey(kMorvaneSelectedTarotDeck), 1) << "the default deck is written back";
    // With iCloud off, no reader seeds the mirror.
    EXPECT_TRUE(mirror().allKeys().empty()) << "with iCloud off nothing reaches the mirror";
}

TEST_F(UserDefaultsTest, SavedValuesReadBack) {
    UserDefaults::saveUserLanguage("Deutsch");
    UserDefaults::saveEssenceStartYear(0);
    UserDefaults::saveNumerologyMasterLetters(false);
    UserDefaults::saveDailyReminderTime(23 * 3600 + 30 * 60);
    // A deck id above the usual range must read back unchanged.
    UserDefaults::saveSelectedTarotDeck(100000042);
    // The explicit length of 3 keeps the NUL byte, so the token checks that binary bytes survive a
    // round trip.
    UserDefaults::saveDeviceToken(std::string("\x00\xff\x10", 3));
    UserDefaults::saveCardBack("stars.png", "Moon Garden Deck");
    EXPECT_EQ(UserDefaults::getUserLanguage(), "Deutsch");
    EXPECT_EQ(UserDefaults::getEssenceStartYear(), 0u);
    EXPECT_FALSE(UserDefaults::getNumerologyMasterLetters());
    // 23 * 3600 + 30 * 60 = 82800 + 1800 = 84600 seconds after midnight.
    EXPECT_EQ(UserDefaults::getDailyReminderTime(), 84600u);
    EXPECT_EQ(UserDefaults::getSelectedTarotDeck(), 100000042u);
    EXPECT_EQ(UserDefaults::getDeviceToken(), std::string("\x00\xff\x10", 3));
    EXPECT_EQ(UserDefaults::getCardBack("Moon Garden Deck"), "stars.png");
    // The card-back key is built from the deck name with its spaces turned into hyphens.
    EXPECT_EQ(standard().stringForKey("kMorvaneCardBackMoon-Garden-Deck"), "stars.png");

    // Seen ids are stored as comma-joined text in first-seen order, and a repeat adds nothing: 7,
    // 12, 7 stores "7,12".
    UserDefaults::setReadersVideoHasBeenSeen("7");
    UserDefaults::setReadersVideoHasBeenSeen("12");
    UserDefaults::setReadersVideoHasBeenSeen("7");
    EXPECT_EQ(standard().stringForKey(kMorvaneTarotReadersVideoSeen), "7,12");
    EXPECT_TRUE(UserDefaults::readersVideoHasBeenSeen("12"));
    EXPECT_FALSE(UserDefaults::readersVideoHasBeenSeen("1"));

    UserDefaults::saveListOfFavouriteSpreads({"375", "333"});
    EXPECT_EQ(joined(UserDefaults::getListOfFavouriteSpreads()), "[375][333]");
    // Saving an empty list removes the key, so the reader falls back to the default favourite.
    UserDefaults::saveListOfFavouriteSpreads({});
    EXPECT_FALSE(standard().objectForKey(kMorvaneFavouriteSpreads)) << "an empty list removes the key";
    EXPECT_EQ(joined(UserDefaults::getListOfFavouriteSpreads()), "[371]");
}

// The pass code reads back, yet its digits never appear in the standard preference file.
// deleteAllUserSettings clears it as well.
TEST_F(UserDefaultsTest, PassCodeStaysOutOfThePreferenceFiles) {
    UserDefaults::saveUserPassCode("2468");
    EXPECT_EQ(UserDefaults::getUserPassCode(), "2468");
    const auto file = FileManager::readFile(standard().file());
    EXPECT_EQ(file.value_or("").find("2468"), std::string::npos);
    UserDefaults::deleteAllUserSettings();
    EXPECT_EQ(UserDefaults::getUserPassCode(), std::nullopt);
}

// Saves made while iCloud is off stay local, and the name is trimmed. Once iCloud is on, the first
// read copies the local value into the mirror. After that a mirror value wins, the local value
// stays readable through the local getter, and turning iCloud off brings the local values back.
TEST_F(UserDefaultsTest, MirrorIsSeededOnlyWhileICloudIsOn) {
    UserDefaults::saveUsersFullName("  Ann Lee  ");
    UserDefaults::saveSkipTarotCardSelection(true);
    EXPECT_EQ(UserDefaults::getUsersFullName(), "Ann Lee");
    EXPECT_TRUE(mirror().allKeys().empty());

    UserDefaults::saveIsiCloudOn(true);
    EXPECT_EQ(UserDefaults::getUsersFullName(), "Ann Lee");
    EXPECT_EQ(mirror().stringForKey(mirrorKey("FullName")), "Ann Lee") << "the first read seeds the mirror";
    EXPECT_TRUE(UserDefaults::getSkipTarotCardSelection());
    EXPECT_EQ(mirror().objectForKey(mirrorKey("SkipTarotCardSelection")), Json(true));
    EXPECT_EQ(UserDefaults::getUserLanguage(), "English");
    EXPECT_EQ(mirror().stringForKey(mirrorKey("Language")), "English");
    EXPECT_EQ(UserDefaults::getUserDateOfBirth(), std::nullopt);
    // An unset birth date has nothing to copy, so no mirror key is made.
    EXPECT_FALSE(mirror().objectForKey(mirrorKey("BirthDate"))) << "nothing to seed";

    // Another device changed the mirror: it wins over the local values.
    mirror().setString(mirrorKey("FullName"), "Bea Ray");
    mirror().setBool(mirrorKey("SkipTarotCardSelection"), false);
    EXPECT_EQ(UserDefaults::getUsersFullName(), "Bea Ray");
    EXPECT_FALSE(UserDefaults::getSkipTarotCardSelection());
    EXPECT_EQ(UserDefaults::getLocalUsersFullName(), "Ann Lee");

    // An empty mirror name counts as none and is seeded again.
    mirror().setString(mirrorKey("FullName"), "");
    // An empty mirror name counts as none, so the local name is read and copied again.
    EXPECT_EQ(UserDefaults::getUsersFullName(), "Ann Lee");

    UserDefaults::saveIsiCloudOn(false);
    EXPECT_EQ(UserDefaults::getUsersFullName(), "Ann Lee");
    EXPECT_TRUE(UserDefaults::getSkipTarotCardSelection());
}

// A name of only spaces trims to empty text, not to an absent value, with iCloud off and on.
TEST_F(UserDefaultsTest, BlankNameReadsBackEmpty) {
    UserDefaults::saveUsersFullName("   ");
    for (const bool iCloud : {false, true}) {
        SCOPED_TRACE(iCloud);
        UserDefaults::saveIsiCloudOn(iCloud);
        EXPECT_EQ(UserDefaults::getUsersFullName(), "");
    }
}

// Saves made while iCloud is off leave the mirror empty. With iCloud on, the birth date and
// deleted readings reach both stores, but the stats migration flag goes only to the mirror.
TEST_F(UserDefaultsTest, SaversReachTheMirrorOnlyWhileICloudIsOn) {
    const Date birth = TemporaryContainer::localDate(1980, 2, 29, 12);
    UserDefaults::saveUserDateOfBirth(birth);
    UserDefaults::saveListOfDeletedReadings({"41", "7"});
    EXPECT_TRUE(mirror().allKeys().empty());

    UserDefaults::saveIsiCloudOn(true);
    UserDefaults::saveUserDateOfBirth(birth);
    UserDefaults::saveListOfDeletedReadings({"41", "7", "9"});
    UserDefaults::setTarotStatsMigratedV3();
    EXPECT_EQ(mirror().dateForKey(mirrorKey("BirthDate")), birth);
    EXPECT_EQ(joined(UserDefaults::getLocalListOfDeletedReadings()), "[41][7][9]");
    EXPECT_EQ(joined(UserDefaults::getListOfDeletedReadings()), "[41][7][9]");
    EXPECT_EQ(mirror().objectForKey(mirrorKey("TarotStatsMigrationV3")), Json(true));
    EXPECT_FALSE(standard().objectForKey(kMorvaneTarotStatsMigrationV3));
    EXPECT_TRUE(UserDefaults::wereTarotStatsMigratedV3());

    // An empty list removes the key from both stores.
    UserDefaults::saveListOfDeletedReadings({});
    EXPECT_FALSE(standard().objectForKey(kMorvaneDeletedReadings));
    EXPECT_FALSE(mirror().objectForKey(mirrorKey("DeletedReadings")));
    // An empty mirror text reads as one empty id.
    mirror().setString(mirrorKey("DeletedReadings"), "");
    // A mirror holding "" is split into a single empty id, not into no ids.
    EXPECT_EQ(joined(UserDefaults::getListOfDeletedReadings()), "[]");

    // Resetting the birth date clears the mirror even with iCloud off.
    UserDefaults::saveIsiCloudOn(false);
    UserDefaults::resetUserDateOfBirth();
    EXPECT_FALSE(mirror().objectForKey(mirrorKey("BirthDate")));
    EXPECT_EQ(UserDefaults::getUserDateOfBirth(), std::nullopt);
}

// The reset clears the standard settings, including the iCloud flag, so values fall back to their
// defaults. The mirror keeps its language and the app group keeps today's forecast.
TEST_F(UserDefaultsTest, DeleteAllUserSettingsLeavesMirrorAndAppGroup) {
    UserDefaults::saveIsiCloudOn(true);
    UserDefaults::saveUserLanguage("Français");
    UserDefaults::saveDailyTarotCard(false);
    UserDefaults::saveDailyForecastForDate(Date::now(), Json{{kMorvaneTarotCardTitle, "The Sun"}});
    UserDefaults::deleteAllUserSettings();
    EXPECT_FALSE(UserDefaults::getIsiCloudOn());
    EXPECT_TRUE(UserDefaults::getDailyTarotCard());
    EXPECT_EQ(UserDefaults::getUserLanguage(), "English");
    EXPECT_EQ(mirror().stringForKey(mirrorKey("Language")), "Français");
    EXPECT_TRUE(UserDefaults::getDailyForecastForDate(Date::now()));
}

TEST_F(UserDefaultsTest, HouseAdPromptCountsForTheDay) {
    UserDefaults::userWasPromptedVantorelAdToday();
    EXPECT_TRUE(UserDefaults::wasUserPromptedVantorelAdToday());
    // One second past the next local midnight, the prompt from the previous day no longer counts.
    TemporaryContainer::setClock(TemporaryContainer::localDate(2017, 6, 15, 0, 0, 1));
    EXPECT_FALSE(UserDefaults::wasUserPromptedVantorelAdToday());
    UserDefaults::userWasPromptedVantorelAdToday();
    // The reset clears a prompt recorded on the same day.
    UserDefaults::resetUserPromptedVantorelAdToday();
    EXPECT_FALSE(UserDefaults::wasUserPromptedVantorelAdToday());
}

// While a hook is set, each save of the reversed-cards setting calls it once. After the hook is
// cleared, saving calls nothing.
TEST_F(UserDefaultsTest, ReversedCardsSettingResetsTheCardPile) {
    int resets = 0;
    UserDefaults::setCardPileResetHook([&resets] { ++resets; });
    UserDefaults::saveTarotReversedCards(true);
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(UserDefaults::getTarotReversedCards());
    UserDefaults::setCardPileResetHook({});
    UserDefaults::saveTarotReversedCards(false);
    EXPECT_EQ(resets, 1);
}

class DailyForecastTest : public UserDefaultsTest {
  protected:
    // Replaces the base SetUp and only makes the app group folder, so pictures can be written into
    // it.
    void SetUp() override { FileManager::createDirectories(group()); }

    static std::filesystem::path group() {
        return foundation::Container::shared().appGroup(morvaneAppGroupIdentifier);
    }
    static Json record(const std::string& picture) {
        return Json{{kMorvaneTarotCardImage, picture}, {kMorvaneTarotCardTitle, "The Star"}};
    }
    // Only whether the file exists is ever checked, not what it holds.
    static void addPicture(const std::filesystem::path& file) {
        FileManager::writeFileAtomically(file, "png");
    }
};

// The key is the local day as dd-MM-yyyy, so 23:30 on the 14th is filed under 14-06-2017. A read
// at 00:10 on the same day finds it; one on the 15th does not.
TEST_F(DailyForecastTest, RecordsAreKeyedByLocalDay) {
    const Date lateEvening = TemporaryContainer::localDate(2017, 6, 14, 23, 30);
    UserDefaults::saveDailyForecastForDate(lateEvening, record("star.png"));
    EXPECT_TRUE(Preferences::suite(morvaneAppGroupIdentifier)
                    .objectForKey("kMorvaneDailyForecastForDate_14-06-2017"));
    EXPECT_EQ(UserDefaults::getDailyForecastForDate(TemporaryContainer::localDate(2017, 6, 14, 0, 10)),
              record("star.png"));
    EXPECT_EQ(UserDefaults::getDailyForecastForDate(TemporaryContainer::localDate(2017, 6, 15, 0, 10)),
              std::nullopt);

    // A second save for the same day replaces the record, leaving one.
    UserDefaults::saveDailyForecastForDate(lateEvening, record("moon.png"));
    ASSERT_EQ(UserDefaults::getAllDailyForecasts().size(), 1u) << "a day's record is replaced";
    EXPECT_EQ(UserDefaults::getAllDailyForecasts()[0], record("moon.png"));
}

// Records for days before today are removed. Today, later days and keys whose date cannot be read
// are kept, and keys of other settings are untouched. A picture is deleted only when no kept
// record still names it, so shared.png survives through the 15th. A name with "../" never reaches
// a file outside the group.
TEST_F(DailyForecastTest, CleanUpKeepsTodayAndPicturesStillNamed) {
    // The clock stands at 2017-06-14 10:00.
    auto& suite = Preferences::suite(morvaneAppGroupIdentifier);
    suite.setObject("kMorvaneDailyForecastForDate_12-06-2017", record("old.png"));
    suite.setObject("kMorvaneDailyForecastForDate_13-06-2017", record("shared.png"));
    suite.setObject("kMorvaneDailyForecastForDate_14-06-2017", record("today.png"));
    suite.setObject("kMorvaneDailyForecastForDate_15-06-2017", record("shared.png"));
    suite.setObject("kMorvaneDailyForecastForDate_garbage", record("garbage.png"));
    suite.setObject("kMorvaneDailyForecastForDate_11-06-2017", record("../outside.png"));
    suite.setString("kMorvaneSomethingElse", "kept");
    for (const char* picture : {"old.png", "shared.png", "today.png", "garbage.png"}) {
        addPicture(group() / picture);
    }
    // The file that the record naming "../outside.png" must leave in place.
    const auto outside = foundation::Container::shared().root() / "AppGroup" / "outside.png";
    addPicture(outside);

    UserDefaults::cleanUpDailyForecasts();

    struct Expectation {
        const char* key;
        bool kept;
    };
    const Expectation keys[] = {
        {"kMorvaneDailyForecastForDate_11-06-2017", false},
        {"kMorvaneDailyForecastForDate_12-06-2017", false},
        {"kMorvaneDailyForecastForDate_13-06-2017", false},
        {"kMorvaneDailyForecastForDate_14-06-2017", true},
        {"kMorvaneDailyForecastForDate_15-06-2017", true},
        {"kMorvaneDailyForecastForDate_garbage", true},
        {"kMorvaneSomethingElse", true},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        EXPECT_EQ(suite.objectForKey(k.key).has_value(), k.kept);
    }
    const Expectation pictures[] = {
        {"old.png", false},
        {"shared.png", true},
        {"today.png", true},
        {"garbage.png", true},
    };
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.key);
        EXPECT_EQ(FileManager::fileExists(group() / p.key), p.kept);
    }
    EXPECT_TRUE(FileManager::fileExists(outside)) << "a picture name never leaves the app group";
    // Three records are left: today, the 15th and the key without a readable date.
    EXPECT_EQ(UserDefaults::getAllDailyForecasts().size(), 3u);
}

// The widget reads the app group from its own process, so what the app wrote counts only once it
// is on disk: a writer killed at once after it returns has left every record it wrote, and no
// record naming a picture that the clean-up deleted.
TEST_F(DailyForecastTest, AWriterKilledRightAfterItReturnsLeftWhatItWrote) {
    // The clock stands at 2017-06-14 10:00.
    const auto recordsOnDisk = [] {
        // A new Preferences read straight from the suite's file shows what is on disk, not what
        // the shared suite holds in memory.
        return Preferences(Preferences::suite(morvaneAppGroupIdentifier).file()).dictionaryRepresentation();
    };
    // Whatever the block leaves unwritten when it returns is lost, so both records must already be
    // on disk.
    testing::KilledWriter::killAfter([] {
        UserDefaults::saveDailyForecasts(
            {{TemporaryContainer::localDate(2017, 6, 14, 8, 0), record("today.png")},
             {TemporaryContainer::localDate(2017, 6, 12, 8, 0), record("old.png")}});
    });
    EXPECT_EQ(recordsOnDisk()["kMorvaneDailyForecastForDate_14-06-2017"], record("today.png"));
    EXPECT_EQ(recordsOnDisk()["kMorvaneDailyForecastForDate_12-06-2017"], record("old.png"));

    // The records are set again and flushed, and both pictures are written, so the clean-up starts
    // from a known state on disk.
    auto& suite = Preferences::suite(morvaneAppGroupIdentifier);
    suite.setObject("kMorvaneDailyForecastForDate_12-06-2017", record("old.png"));
    suite.setObject("kMorvaneDailyForecastForDate_14-06-2017", record("today.png"));
    ASSERT_TRUE(suite.flush());
    addPicture(group() / "today.png");
    addPicture(group() / "old.png");
    testing::KilledWriter::killAfter([] { UserDefaults::cleanUpDailyForecasts(); });
    // After the kill, the old record and its picture are both gone from disk, while today's record
    // and picture remain.
    EXPECT_FALSE(recordsOnDisk().contains("kMorvaneDailyForecastForDate_12-06-2017"));
    EXPECT_FALSE(FileManager::fileExists(group() / "old.png"));
    EXPECT_TRUE(recordsOnDisk().contains("kMorvaneDailyForecastForDate_14-06-2017"));
    EXPECT_TRUE(FileManager::fileExists(group() / "today.png"));
}

} // namespace
