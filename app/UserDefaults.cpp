/*
 * Reads and writes the app's settings across three preference stores: the device's standard store,
 * a ubiquitous mirror and the app group's shared suite, plus the keychain for the passcode. Most
 * settings live only locally. Profile settings are also mirrored, but only while the local iCloud
 * flag is on. A mirrored read prefers the mirror's value and seeds an empty mirror from the local
 * one. A mirrored save always writes locally and writes the mirror only while the flag is on.
 * Lists are stored as comma-joined text. Daily forecast records sit in the shared suite under
 * per-day keys, and a cleanup drops past days and any picture files they alone named.
 */
#include "app/UserDefaults.h"

#include "app/MorvaneUtilities.h"
#include "app/PreferenceKeys.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Preferences.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string_view>

using foundation::Date;
using foundation::Json;
using foundation::Preferences;

namespace {

// The device's own standard preferences. Every local setting, including the iCloud flag, is kept
// here.
Preferences& local() {
    return Preferences::standard();
}
// The ubiquitous store. Mirrored reads and saves touch it only while getIsiCloudOn is true.
// resetUserDateOfBirth, deleteMirroredProfileSettings, deleteSharedStores and the migration flags
// are the exceptions to watch.
Preferences& mirror() {
    return Preferences::ubiquitous();
}
// The suite shared through the app group. It holds the daily forecast records, one key per day.
Preferences& appGroup() {
    return Preferences::suite(morvaneAppGroupIdentifier);
}

// A mirror key is the bundle identifier, a dot and the name. For example, identifier "app.id" and
// name "Language" give "app.id.Language".
std::string bundleKey(std::string_view name) {
    return foundation::Bundle::main().identifier() + "." + std::string(name);
}

// --- local settings --------------------------------------------------------------------------

bool boolSetting(const std::string& key, bool fallback) {
    // A missing key gives the fallback. A present key of any stored type is handed to jsonBool.
    const auto value = local().objectForKey(key);
    return value ? foundation::jsonBool(*value) : fallback;
}

unsigned unsignedSetting(const std::string& key, unsigned fallback) {
    const auto value = local().objectForKey(key);
    // Negative stored integers clamp to 0 before the cast, so -5 reads as 0 instead of wrapping to
    // a huge unsigned number.
    return value ? static_cast<unsigned>(std::max(0LL, foundation::jsonInteger(*value))) : fallback;
}

void saveBool(const std::string& key, bool value) {
    // Every local save asks the store to persist at once, rather than waiting for the store's own
    // timing.
    local().setBool(key, value);
    local().synchronize();
}

void saveUnsigned(const std::string& key, unsigned value) {
    local().setInteger(key, value);
    local().synchronize();
}

void saveText(const std::string& key, const std::string& value) {
    local().setString(key, value);
    local().synchronize();
}

void saveDate(const std::string& key, Date value) {
    local().setDate(key, value);
    local().synchronize();
}

void removeSetting(const std::string& key) {
    // After removal, the next read gives the getter's default again.
    local().removeObjectForKey(key);
    local().synchronize();
}

// --- mirrored settings -----------------------------------------------------------------------

// How one kind of value is read from and written to a store, the same for the local key and the
// mirror key.
template <class T> struct ValueAccess {
    // These are plain function pointers, so each accessor below can be a constant built from
    // captureless lambdas.
    std::optional<T> (*read)(const Preferences&, const std::string&);
    void (*write)(Preferences&, const std::string&, const T&);
};

const ValueAccess<std::string> textAccess{
    [](const Preferences& store, const std::string& key) { return store.stringForKey(key); },
    [](Preferences& store, const std::string& key, const std::string& value) { store.setString(key, value); },
};

// The full name counts an empty text as no value.
const ValueAccess<std::string> nameAccess{
    [](const Preferences& store, const std::string& key) {
        // An empty name counts as no value. So an empty mirror entry loses to the local name, and
        // mirroredValue overwrites it with the local name.
        auto text = store.stringForKey(key);
        return text && !text->empty() ? text : std::nullopt;
    },
    textAccess.write,
};

const ValueAccess<bool> boolAccess{
    [](const Preferences& store, const std::string& key) -> std::optional<bool> {
        // Only a missing key reads as none. Any present object is converted by jsonBool.
        const auto value = store.objectForKey(key);
        return value ? std::optional(foundation::jsonBool(*value)) : std::nullopt;
    },
    [](Preferences& store, const std::string& key, const bool& value) { store.setBool(key, value); },
};

const ValueAccess<unsigned> unsignedAccess{
    [](const Preferences& store, const std::string& key) -> std::optional<unsigned> {
        const auto value = store.objectForKey(key);
        if (!value) {
            return std::nullopt;
        }
        // The same clamp as unsignedSetting: negative values read as 0.
        return static_cast<unsigned>(std::max(0LL, foundation::jsonInteger(*value)));
    },
    [](Preferences& store, const std::string& key, const unsigned& value) { store.setInteger(key, value); },
};

const ValueAccess<Date> dateAccess{
    [](const Preferences& store, const std::string& key) { return store.dateForKey(key); },
    [](Preferences& store, const std::string& key, const Date& value) { store.setDate(key, value); },
};

// The mirror's value while iCloud storage is on and the mirror holds one. Otherwise none, and
// while iCloud storage is on an empty mirror is seeded from the local value, so the first read
// after iCloud is switched on carries the device's settings over.
template <class T>
std::optional<T> mirroredValue(std::string_view name, const std::optional<T>& localValue,
                               const ValueAccess<T>& access) {
    // With iCloud storage off, the mirror is neither read nor seeded, so readMirrored returns the
    // local value.
    if (!UserDefaults::getIsiCloudOn()) {
        return std::nullopt;
    }
    const auto key = bundleKey(name);
    // A value in the mirror wins even when it differs from the local one. A save made while iCloud
    // was off does not replace an older mirror value, so switching iCloud on later brings that
    // older value back.
    if (auto value = access.read(mirror(), key)) {
        return value;
    }
    // Seeding copies the local value, including a getter's default such as "English", into the
    // mirror. None is still returned, so the caller uses the local value this time.
    if (localValue) {
        access.write(mirror(), key, *localValue);
    }
    // The mirror is synchronized even when there was no local value to write.
    mirror().synchronize();
    return std::nullopt;
}

// The value of a mirrored setting: the mirror's, else the local one.
template <class T>
std::optional<T> readMirrored(std::string_view name, const std::optional<T>& localValue,
                              const ValueAccess<T>& access) {
    auto mirrored = mirroredValue(name, localValue, access);
    // Example: mirror "French" and local "English" give "French". With an empty mirror and iCloud
    // on, the mirror gets "English" and "English" is returned.
    return mirrored ? mirrored : localValue;
}

// The same for a setting whose local getter always answers (it has a default).
template <class T> T readMirrored(std::string_view name, const T& localValue, const ValueAccess<T>& access) {
    // The local value is always wrapped as present, so the optional result is never none and the
    // dereference holds.
    return *readMirrored(name, std::optional(localValue), access);
}

template <class T>
void saveMirrored(const std::string& localKey, std::string_view name, const T& value,
                  const ValueAccess<T>& access) {
    // The local store is written whatever the iCloud flag says, so the device keeps the last value
    // after iCloud is switched off.
    access.write(local(), localKey, value);
    local().synchronize();
    // The mirror follows only while iCloud storage is on.
    if (UserDefaults::getIsiCloudOn()) {
        access.write(mirror(), bundleKey(name), value);
        mirror().synchronize();
    }
}

void removeMirrored(const std::string& localKey, std::string_view name) {
    // The local key goes whatever the iCloud flag says. The mirror key goes only while the flag is
    // on.
    removeSetting(localKey);
    if (UserDefaults::getIsiCloudOn()) {
        mirror().removeObjectForKey(bundleKey(name));
        mirror().synchronize();
    }
}

// --- lists kept as comma-joined text ---------------------------------------------------------

std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Each pass takes the text between the previous comma and this one, then searches again after
    // it.
    for (auto comma = text.find(','); comma != std::string::npos; comma = text.find(',', start)) {
        parts.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    // The text after the last comma is always added. So "" gives one empty part, "a,,b" gives "a",
    // "", "b", and a trailing comma gives a trailing empty part.
    parts.push_back(text.substr(start));
    return parts;
}

// Items are joined in iteration order, which is sorted order for a set. An empty list gives "". An
// item that holds a comma comes back as two items on the next read.
template <class List> std::string joinedWithCommas(const List& items) {
    std::string text;
    const char* separator = "";
    for (const auto& item : items) {
        text += separator + item;
        separator = ",";
    }
    return text;
}

std::set<std::string> setFromText(const std::string& text) {
    const auto parts = splitAtCommas(text);
    // Duplicate parts collapse, and "b,a" becomes the set {"a","b"}.
    return {parts.begin(), parts.end()};
}

// A list is mirrored as its comma-joined text.
template <class List>
List readMirroredList(std::string_view name, List localValue, List (*fromText)(const std::string&)) {
    // The local list is joined first, so that an empty mirror can be seeded with the same text
    // form.
    const auto mirrored = mirroredValue(name, std::optional(joinedWithCommas(localValue)), textAccess);
    // Mirror text is parsed by the caller's parser. Otherwise the local list is returned
    // unchanged.
    return mirrored ? fromText(*mirrored) : localValue;
}

template <class List>
void saveMirroredList(const std::string& localKey, std::string_view name, const List& items) {
    // An empty list removes the key instead of storing "", so the next read falls back to the
    // getter's default. Favourites come back as "371" and deleted readings as none.
    if (items.empty()) {
        removeMirrored(localKey, name);
        return;
    }
    saveMirrored(localKey, name, joinedWithCommas(items), textAccess);
}

// --- names of keys that carry more than a fixed text -------------------------------------------

constexpr char mirrorLanguage[] = "Language";
constexpr char mirrorBirthDate[] = "BirthDate";
constexpr char mirrorFullName[] = "FullName";
constexpr char mirrorEssenceStart[] = "EssenceStart";
constexpr char mirrorMasterLetters[] = "MasterLetters";
constexpr char mirrorSkipTarotCardSelection[] = "SkipTarotCardSelection";
constexpr char mirrorFavouriteSpreads[] = "FavouriteSpreads";
constexpr char mirrorSavedSpreadsGroupingPref[] = "SavedSpreadsGroupingPref";
constexpr char mirrorDeletedReadings[] = "DeletedReadings";
// With iCloud on, the two migration flags live in the mirror instead of the local store. See
// migrationFlag.
constexpr char mirrorSavedSpreadsMigration[] = "TarotSavedSpreadsMigrationV3";
constexpr char mirrorStatsMigration[] = "TarotStatsMigrationV3";

// Both flags are local only. The iCloud flag cannot come from the mirror, since every mirrored
// read checks it first.
std::string iCloudStorageKey() {
    return bundleKey("iCloudStorage");
}
std::string firstiCloudLaunchKey() {
    return bundleKey("firstLaunchWithiCloudAvailable");
}

// The deck key: the product id with every blank as "-".
std::string deckKey(const char* prefix, std::string productID) {
    // Only the space character is replaced; other whitespace is kept. Example: a product id "Gold
    // Deck" gives the prefix followed by "Gold-Deck".
    std::replace(productID.begin(), productID.end(), ' ', '-');
    return prefix + productID;
}

// The passcode is a secret: it lives in the keychain under the app's identity.
constexpr char passCodeAccount[] = "kMorvanePassCode";

// While iCloud is on, only the mirror answers. A local flag set while iCloud was off is then
// ignored, so that migration reads as not done.
bool migrationFlag(const std::string& localKey, std::string_view name) {
    if (UserDefaults::getIsiCloudOn()) {
        return boolAccess.read(mirror(), bundleKey(name)).value_or(false);
    }
    return boolSetting(localKey, false);
}

// Writes to one store only, the same one migrationFlag would read at that moment.
void setMigrationFlag(const std::string& localKey, std::string_view name) {
    if (!UserDefaults::getIsiCloudOn()) {
        saveBool(localKey, true);
        return;
    }
    mirror().setBool(bundleKey(name), true);
    mirror().synchronize();
}

// --- daily forecast records ------------------------------------------------------------------

foundation::DateFormatter dayFormatter() {
    // A fresh formatter is made per call. The pattern has no time part, so every moment of one
    // calendar day maps to one key.
    return foundation::DateFormatter("dd-MM-yyyy");
}

std::string dailyForecastKey(Date date) {
    // The key is the forecast constant, an underscore, then the day as two-digit day, two-digit
    // month and four-digit year.
    return std::string(kMorvaneDailyForecastForDate) + "_" + dayFormatter().stringFromDate(date);
}

bool isDailyForecastKey(const std::string& key) {
    // Any key containing the constant counts, not only keys that start with it.
    return key.find(kMorvaneDailyForecastForDate) != std::string::npos;
}

// The local midnight the key's day part names; none when it does not parse.
std::optional<Date> dayOfDailyForecastKey(const std::string& key,
                                          const foundation::DateFormatter& formatter) {
    // The day part runs from after the first underscore up to a second underscore if there is one.
    const auto first = key.find('_');
    if (first == std::string::npos) {
        // A key without an underscore has no day. cleanUpDailyForecasts keeps such records.
        return std::nullopt;
    }
    const auto second = key.find('_', first + 1);
    // With no second underscore, npos is passed as the length, so the rest of the key is taken. An
    // unparsable day part gives none.
    return formatter.dateFromString(
        key.substr(first + 1, second == std::string::npos ? second : second - first - 1));
}

std::string pictureOf(const Json& record) {
    // The name of the record's picture file inside the app group folder, which
    // cleanUpDailyForecasts may delete.
    return foundation::jsonText(foundation::jsonMember(record, kMorvaneTarotCardImage));
}

std::mutex& hookMutex() {
    // Guards the hook below, since saves and hook changes may come from different threads.
    static std::mutex mutex;
    return mutex;
}

std::function<void()>& cardPileResetHook() {
    // Empty until setCardPileResetHook sets it. Both statics are built on first use.
    static std::function<void()> hook;
    return hook;
}

} // namespace

// --- mirrored settings -----------------------------------------------------------------------

std::string UserDefaults::getUserLanguage() {
    return readMirrored(mirrorLanguage, getLocalUserLanguage(), textAccess);
}

std::string UserDefaults::getLocalUserLanguage() {
    // The "English" default is also what an empty mirror gets seeded with while iCloud is on.
    return local().stringForKey(kMorvaneLanguage).value_or("English");
}

void UserDefaults::saveUserLanguage(const std::string& language) {
    saveMirrored(kMorvaneLanguage, mirrorLanguage, language, textAccess);
}

std::optional<Date> UserDefaults::getUserDateOfBirth() {
    return readMirrored(mirrorBirthDate, getLocalUserDateOfBirth(), dateAccess);
}

std::optional<Date> UserDefaults::getLocalUserDateOfBirth() {
    return local().dateForKey(kMorvaneBirthDate);
}

void UserDefaults::saveUserDateOfBirth(Date birthDate) {
    saveMirrored(kMorvaneBirthDate, mirrorBirthDate, birthDate, dateAccess);
}

void UserDefaults::resetUserDateOfBirth() {
    // The mirror is cleared whatever the iCloud flag says, unlike removeMirrored. The local key is
    // removed too, so the next read finds none in either store.
    mirror().removeObjectForKey(bundleKey(mirrorBirthDate));
    mirror().synchronize();
    removeSetting(kMorvaneBirthDate);
}

std::optional<std::string> UserDefaults::getUsersFullName() {
    const auto name = readMirrored(mirrorFullName, getLocalUsersFullName(), nameAccess);
    // Trimming happens after a store is chosen. A mirror name made only of blanks is not empty, so
    // it still wins over the local name.
    return name ? std::optional(MorvaneUtilities::trimmedBlanks(*name)) : std::nullopt;
}

std::optional<std::string> UserDefaults::getLocalUsersFullName() {
    const auto name = local().stringForKey(kMorvaneFullName);
    // The local name is trimmed here too, so the value seeded into the mirror is already trimmed.
    return name ? std::optional(MorvaneUtilities::trimmedBlanks(*name)) : std::nullopt;
}

void UserDefaults::saveUsersFullName(const std::string& fullName) {
    // Saved as given. Both getters trim on every read.
    saveMirrored(kMorvaneFullName, mirrorFullName, fullName, textAccess);
}

unsigned UserDefaults::getEssenceStartYear() {
    return readMirrored(mirrorEssenceStart, getLocalEssenceStartYear(), unsignedAccess);
}

unsigned UserDefaults::getLocalEssenceStartYear() {
    // With nothing stored, the start year reads as 1.
    return unsignedSetting(kMorvaneEssenceStart, 1);
}

void UserDefaults::saveEssenceStartYear(unsigned essenceStart) {
    saveMirrored(kMorvaneEssenceStart, mirrorEssenceStart, essenceStart, unsignedAccess);
}

bool UserDefaults::getNumerologyMasterLetters() {
    return readMirrored(mirrorMasterLetters, getLocalNumerologyMasterLetters(), boolAccess);
}

bool UserDefaults::getLocalNumerologyMasterLetters() {
    return boolSetting(kMorvaneMasterLetters, true);
}

void UserDefaults::saveNumerologyMasterLetters(bool masterLetters) {
    saveMirrored(kMorvaneMasterLetters, mirrorMasterLetters, masterLetters, boolAccess);
}

bool UserDefaults::getSkipTarotCardSelection() {
    return readMirrored(mirrorSkipTarotCardSelection, getLocalSkipTarotCardSelection(), boolAccess);
}

bool UserDefaults::getLocalSkipTarotCardSelection() {
    return boolSetting(kMorvaneSkipTarotCardSelection, false);
}

void UserDefaults::saveSkipTarotCardSelection(bool skip) {
    saveMirrored(kMorvaneSkipTarotCardSelection, mirrorSkipTarotCardSelection, skip, boolAccess);
}

std::vector<std::string> UserDefaults::getListOfFavouriteSpreads() {
    return readMirroredList(mirrorFavouriteSpreads, getLocalListOfFavouriteSpreads(), splitAtCommas);
}

std::vector<std::string> UserDefaults::getLocalListOfFavouriteSpreads() {
    // With no stored list, the default is the single entry "371".
    return splitAtCommas(local().stringForKey(kMorvaneFavouriteSpreads).value_or("371"));
}

void UserDefaults::saveListOfFavouriteSpreads(const std::vector<std::string>& favourites) {
    saveMirroredList(kMorvaneFavouriteSpreads, mirrorFavouriteSpreads, favourites);
}

bool UserDefaults::getSavedSpreadsGroupingPref() {
    return readMirrored(mirrorSavedSpreadsGroupingPref, getLocalSavedSpreadsGroupingPref(), boolAccess);
}

bool UserDefaults::getLocalSavedSpreadsGroupingPref() {
    return boolSetting(kMorvaneSavedSpreadsGroupingPref, true);
}

void UserDefaults::saveSavedSpreadsGroupingPref(bool grouping) {
    saveMirrored(kMorvaneSavedSpreadsGroupingPref, mirrorSavedSpreadsGroupingPref, grouping, boolAccess);
}

std::set<std::string> UserDefaults::getListOfDeletedReadings() {
    return readMirroredList(mirrorDeletedReadings, getLocalListOfDeletedReadings(), setFromText);
}

std::set<std::string> UserDefaults::getLocalListOfDeletedReadings() {
    const auto text = local().stringForKey(kMorvaneDeletedReadings);
    // No stored text gives an empty set. Stored text always gives at least one entry, possibly "".
    return text ? setFromText(*text) : std::set<std::string>{};
}

void UserDefaults::saveListOfDeletedReadings(const std::set<std::string>& readingIDs) {
    saveMirroredList(kMorvaneDeletedReadings, mirrorDeletedReadings, readingIDs);
}

void UserDefaults::resetListOfDeletedReadings() {
    removeMirrored(kMorvaneDeletedReadings, mirrorDeletedReadings);
}

// --- local settings and state ----------------------------------------------------------------

bool UserDefaults::getIsiCloudOn() {
    // Read from the local store only, with false when unset.
    return boolSetting(iCloudStorageKey(), false);
}
void UserDefaults::saveIsiCloudOn(bool on) {
    saveBool(iCloudStorageKey(), on);
}
bool UserDefaults::getIsFirstiCloudLaunch() {
    // Reads true until it is saved as false.
    return boolSetting(firstiCloudLaunchKey(), true);
}
void UserDefaults::saveIsFirstiCloudLaunch(bool first) {
    saveBool(firstiCloudLaunchKey(), first);
}

bool UserDefaults::readersVideoHasBeenSeen(const std::string& videoID) {
    const auto seen = local().stringForKey(kMorvaneTarotReadersVideoSeen);
    if (!seen) {
        return false;
    }
    const auto ids = splitAtCommas(*seen);
    // Matches whole comma-separated entries only, so "12" is not found inside "123".
    return std::find(ids.begin(), ids.end(), videoID) != ids.end();
}

void UserDefaults::setReadersVideoHasBeenSeen(const std::string& videoID) {
    const auto seen = local().stringForKey(kMorvaneTarotReadersVideoSeen);
    if (!seen) {
        // The first id is stored alone, so the text never starts with a comma.
        saveText(kMorvaneTarotReadersVideoSeen, videoID);
        return;
    }
    if (!readersVideoHasBeenSeen(videoID)) {
        // Later ids are appended only when not already listed, so no id repeats.
        saveText(kMorvaneTarotReadersVideoSeen, *seen + "," + videoID);
    }
}

std::optional<Date> UserDefaults::getTarotStatsCycleStart() {
    return local().dateForKey(kMorvaneTarotStatsCycleStart);
}
void UserDefaults::setTarotStatsCycleStart(Date date) {
    saveDate(kMorvaneTarotStatsCycleStart, date);
}
std::optional<Date> UserDefaults::getTarotStatsCycleFullMoon() {
    return local().dateForKey(kMorvaneTarotStatsCycleFullMoon);
}
void UserDefaults::setTarotStatsCycleFullMoon(Date date) {
    saveDate(kMorvaneTarotStatsCycleFullMoon, date);
}
std::optional<Date> UserDefaults::getTarotStatsCycleEnd() {
    return local().dateForKey(kMorvaneTarotStatsCycleEnd);
}
void UserDefaults::setTarotStatsCycleEnd(Date date) {
    saveDate(kMorvaneTarotStatsCycleEnd, date);
}

unsigned UserDefaults::getSelectedTarotDeck() {
    // A missing deck is stored as 1 on first read. Every later read then finds a stored value.
    if (!local().objectForKey(kMorvaneSelectedTarotDeck)) {
        saveUnsigned(kMorvaneSelectedTarotDeck, 1);
        return 1;
    }
    return unsignedSetting(kMorvaneSelectedTarotDeck, 1);
}
void UserDefaults::saveSelectedTarotDeck(unsigned deckID) {
    saveUnsigned(kMorvaneSelectedTarotDeck, deckID);
}

std::optional<std::string> UserDefaults::getDeviceToken() {
    // Stored as data under the local key and handed back as a string.
    return local().dataForKey(kMorvaneDeviceToken);
}
void UserDefaults::saveDeviceToken(const std::string& token) {
    local().setData(kMorvaneDeviceToken, token);
    local().synchronize();
}

std::optional<std::string> UserDefaults::getUserPassCode() {
    // The keychain entry is keyed by the bundle identifier as service and passCodeAccount as
    // account.
    return foundation::Keychain::shared().password(foundation::Bundle::main().identifier(), passCodeAccount);
}
void UserDefaults::saveUserPassCode(const std::string& passCode) {
    foundation::Keychain::shared().setPassword(foundation::Bundle::main().identifier(), passCodeAccount,
                                               passCode);
}

bool UserDefaults::getDailyTarotCard() {
    return boolSetting(kMorvaneDailyTarotCard, true);
}
void UserDefaults::saveDailyTarotCard(bool on) {
    saveBool(kMorvaneDailyTarotCard, on);
}
unsigned UserDefaults::getDailyReminderTime() {
    // With nothing stored, the reminder time is 28800 seconds, that is 8 hours.
    return unsignedSetting(kMorvaneDailyReminderTime, 28800);
}
void UserDefaults::saveDailyReminderTime(unsigned seconds) {
    saveUnsigned(kMorvaneDailyReminderTime, seconds);
}
std::optional<Date> UserDefaults::getLastDailyForecastDisplayDate() {
    return local().dateForKey(kMorvaneLastDailyForecastDisplay);
}
void UserDefaults::saveLastDailyForecastDisplayDate(Date date) {
    saveDate(kMorvaneLastDailyForecastDisplay, date);
}
std::optional<Date> UserDefaults::getForecastNotificationsGivenThrough() {
    return local().dateForKey(kMorvaneForecastNotificationsGivenThrough);
}
void UserDefaults::saveForecastNotificationsGivenThrough(Date date) {
    saveDate(kMorvaneForecastNotificationsGivenThrough, date);
}

bool UserDefaults::getCarouselCardPicking() {
    return boolSetting(kMorvaneCarouselCardPicking, false);
}
void UserDefaults::saveCarouselCardPicking(bool on) {
    saveBool(kMorvaneCarouselCardPicking, on);
}
bool UserDefaults::getCarouselDeckView() {
    return boolSetting(kMorvaneCarouselDeckView, false);
}
void UserDefaults::saveCarouselDeckView(bool on) {
    saveBool(kMorvaneCarouselDeckView, on);
}
bool UserDefaults::getIntuitiveDeckSelection() {
    return boolSetting(kMorvaneIntuitiveDeckSelection, false);
}
void UserDefaults::saveIntuitiveDeckSelection(bool on) {
    saveBool(kMorvaneIntuitiveDeckSelection, on);
}
bool UserDefaults::getTarotReversedCards() {
    return boolSetting(kMorvaneTarotReversedCards, false);
}

void UserDefaults::saveTarotReversedCards(bool on) {
    saveBool(kMorvaneTarotReversedCards, on);
    // The hook is copied under the lock and run after the lock is released. So a hook that calls
    // setCardPileResetHook does not deadlock on this non-recursive mutex, and no hook set means
    // nothing runs.
    std::function<void()> reset;
    {
        std::lock_guard lock(hookMutex());
        reset = cardPileResetHook();
    }
    if (reset) {
        reset();
    }
}

bool UserDefaults::getTarotDeckShopUpdates() {
    return boolSetting(kMorvaneTarotDeckShopUpdates, true);
}
void UserDefaults::saveTarotDeckShopUpdates(bool on) {
    saveBool(kMorvaneTarotDeckShopUpdates, on);
}
bool UserDefaults::getUserPromptedVantorelDownload() {
    return boolSetting(kMorvaneUserPromptedVantorelDownload, false);
}
void UserDefaults::saveUserPromptedVantorelDownload(bool prompted) {
    saveBool(kMorvaneUserPromptedVantorelDownload, prompted);
}
void UserDefaults::userWasPromptedVantorelAdToday() {
    // Stores the current moment. wasUserPromptedVantorelAdToday then checks it with isDateToday.
    saveDate(kMorvaneUserPromptedVantorelDate, Date::now());
}
bool UserDefaults::wasUserPromptedVantorelAdToday() {
    return MorvaneUtilities::isDateToday(local().dateForKey(kMorvaneUserPromptedVantorelDate));
}
void UserDefaults::resetUserPromptedVantorelAdToday() {
    local().removeObjectForKey(kMorvaneUserPromptedVantorelDate);
}

bool UserDefaults::getTarotTrendsPerDeck() {
    return boolSetting(kMorvaneTarotTrendsPerDeck, false);
}
void UserDefaults::saveTarotTrendsPerDeck(bool on) {
    saveBool(kMorvaneTarotTrendsPerDeck, on);
}
bool UserDefaults::getTarotDeckAnimation() {
    return boolSetting(kMorvaneTarotDeckAnimation, true);
}
void UserDefaults::saveTarotDeckAnimation(bool on) {
    saveBool(kMorvaneTarotDeckAnimation, on);
}
bool UserDefaults::getTarotSpreadPositionLabel() {
    return boolSetting(kMorvaneTarotSpreadPositionLabel, true);
}
void UserDefaults::saveTarotSpreadPositionLabel(bool on) {
    saveBool(kMorvaneTarotSpreadPositionLabel, on);
}
bool UserDefaults::getTarotCardShadowEffect() {
    return boolSetting(kMorvaneTarotCardShadow, true);
}
void UserDefaults::saveTarotCardShadowEffect(bool on) {
    saveBool(kMorvaneTarotCardShadow, on);
}
bool UserDefaults::getTarotLimitSpreadSavedList() {
    return boolSetting(kMorvaneTarotSpreadLimitSavedList, true);
}
void UserDefaults::saveTarotSpreadLimitSavedList(bool on) {
    saveBool(kMorvaneTarotSpreadLimitSavedList, on);
}

std::optional<std::string> UserDefaults::getCardBack(const std::string& productID) {
    return local().stringForKey(deckKey(kMorvaneCardBack, productID));
}
void UserDefaults::saveCardBack(const std::string& cardBack, const std::string& productID) {
    saveText(deckKey(kMorvaneCardBack, productID), cardBack);
}
std::optional<std::string> UserDefaults::getTableCloth(const std::string& productID) {
    return local().stringForKey(deckKey(kMorvaneTableCloth, productID));
}
void UserDefaults::saveTableCloth(const std::string& tableCloth, const std::string& productID) {
    saveText(deckKey(kMorvaneTableCloth, productID), tableCloth);
}

bool UserDefaults::getSampleSpreadDeleted() {
    return boolSetting(kMorvaneSampleSpreadDeleted, false);
}
void UserDefaults::setSampleSpreadDeleted() {
    saveBool(kMorvaneSampleSpreadDeleted, true);
}
bool UserDefaults::getSampleReadingDeleted() {
    return boolSetting(kMorvaneSampleReadingDeleted, false);
}
void UserDefaults::setSampleReadingDeleted() {
    saveBool(kMorvaneSampleReadingDeleted, true);
}
void UserDefaults::resetSampleReadingDeleted() {
    removeSetting(kMorvaneSampleReadingDeleted);
}

std::optional<std::string> UserDefaults::getSavedReadingQuestion() {
    return local().stringForKey(kMorvaneSaveReadingQuestion);
}
void UserDefaults::savedReadingQuestion(const std::string& question) {
    saveText(kMorvaneSaveReadingQuestion, question);
}
void UserDefaults::deleteSavedReadingQuestion() {
    removeSetting(kMorvaneSaveReadingQuestion);
}

bool UserDefaults::wereTarotSavedSpreadsMigratedV3() {
    return migrationFlag(kMorvaneTarotSavedSpreadsMigrationV3, mirrorSavedSpreadsMigration);
}
void UserDefaults::setTarotSavedSpreadsMigratedV3() {
    setMigrationFlag(kMorvaneTarotSavedSpreadsMigrationV3, mirrorSavedSpreadsMigration);
}
bool UserDefaults::wereTarotStatsMigratedV3() {
    return migrationFlag(kMorvaneTarotStatsMigrationV3, mirrorStatsMigration);
}
void UserDefaults::setTarotStatsMigratedV3() {
    setMigrationFlag(kMorvaneTarotStatsMigrationV3, mirrorStatsMigration);
}

void UserDefaults::deleteAllUserSettings() {
    // Wipes the whole local domain, including the iCloud flag, so getIsiCloudOn reads false
    // afterwards. The mirror and the app group suite are untouched, and the keychain passcode is
    // removed separately.
    local().removePersistentDomain();
    foundation::Keychain::shared().removePassword(foundation::Bundle::main().identifier(), passCodeAccount);
}

bool UserDefaults::deleteMirroredProfileSettings() {
    // Clears exactly these nine profile names, whatever the iCloud flag says. The two migration
    // flags stay in the mirror.
    for (const char* name : {mirrorLanguage, mirrorBirthDate, mirrorFullName, mirrorEssenceStart,
                             mirrorMasterLetters, mirrorSkipTarotCardSelection, mirrorFavouriteSpreads,
                             mirrorSavedSpreadsGroupingPref, mirrorDeletedReadings}) {
        mirror().removeObjectForKey(bundleKey(name));
    }
    // The result is only whether the mirror synchronized.
    return mirror().synchronize();
}

bool UserDefaults::deleteSharedStores() {
    // Both shared preference domains are wiped, then the app group folder with its forecast
    // pictures.
    mirror().removePersistentDomain();
    appGroup().removePersistentDomain();
    const auto folder = foundation::Container::shared().appGroup(morvaneAppGroupIdentifier);
    // Counts as success when the folder was removed or was already absent.
    return foundation::FileManager::removeItem(folder) || !foundation::FileManager::fileExists(folder);
}

// --- daily forecast records ------------------------------------------------------------------

std::vector<UserDefaults::DailyForecastRecord> UserDefaults::getAllDailyForecasts() {
    std::vector<DailyForecastRecord> records;
    // Takes a snapshot of the whole suite and keeps only the forecast keys. The order follows the
    // snapshot.
    const auto all = appGroup().dictionaryRepresentation();
    for (const auto& [key, record] : all.items()) {
        if (isDailyForecastKey(key)) {
            records.push_back(record);
        }
    }
    return records;
}

std::optional<UserDefaults::DailyForecastRecord> UserDefaults::getDailyForecastForDate(Date date) {
    // The suite's stored object under that day's key, or none.
    return appGroup().objectForKey(dailyForecastKey(date));
}

void UserDefaults::saveDailyForecastForDate(Date date, const DailyForecastRecord& record) {
    appGroup().setObject(dailyForecastKey(date), record);
    // Flushed at once so other readers of the app group see the record.
    appGroup().flush();
}

void UserDefaults::saveDailyForecasts(const std::vector<std::pair<Date, DailyForecastRecord>>& records) {
    std::map<std::string, DailyForecastRecord> byDay;
    for (const auto& [day, record] : records) {
        // Collected by key first, so two entries for one day keep the later one. All of them are
        // then written in one setObjects call.
        byDay[dailyForecastKey(day)] = record;
    }
    appGroup().setObjects({byDay.begin(), byDay.end()});
    appGroup().flush();
}

void UserDefaults::cleanUpDailyForecasts() {
    // Only days before today go: today's record is what the pop-up, the widget and today's
    // notification show, and a writer that runs later in the day may have nothing to replace it.
    const Date startOfToday = foundation::Calendar::current().startOfDay(Date::now());
    // One formatter serves the whole loop.
    const auto formatter = dayFormatter();
    auto& suite = appGroup();
    // The loop walks a snapshot, so removing keys while looping does not disturb it.
    const auto all = suite.dictionaryRepresentation();

    std::set<std::string> removedPictures;
    std::set<std::string> keptPictures;
    for (const auto& [key, record] : all.items()) {
        if (!isDailyForecastKey(key)) {
            continue;
        }
        const auto day = dayOfDailyForecastKey(key, formatter);
        // Records for today, later days, or a day that fails to parse are kept, and so are their
        // pictures.
        if (day && *day < startOfToday) {
            removedPictures.insert(pictureOf(record));
            suite.removeObjectForKey(key);
        } else {
            keptPictures.insert(pictureOf(record));
        }
    }

    // When nothing was removed there is no flush, and the loop below has nothing to delete.
    if (!removedPictures.empty() && !suite.flush()) {
        return; // the records stay on disk: so do their pictures
    }
    // Records of different days may name one picture: it goes with the last record naming it.
    const auto folder = foundation::Container::shared().appGroup(morvaneAppGroupIdentifier);
    for (const auto& picture : removedPictures) {
        // For example, if yesterday's and today's records name the same picture, the file stays
        // because today's record is kept.
        if (keptPictures.contains(picture)) {
            continue;
        }
        // When childPath yields no path for a name, that picture is skipped.
        if (const auto file = foundation::FileManager::childPath(folder, picture)) {
            foundation::FileManager::removeItem(*file);
        }
    }
}

void UserDefaults::debugDisplayDailyForecasts() {
    foundation::Log::message("Forecasts in shared container:");
    // Logs every forecast record in the shared suite, one JSON dump per record.
    for (const auto& record : getAllDailyForecasts()) {
        foundation::Log::message(foundation::dumpJson(record));
    }
}

void UserDefaults::setCardPileResetHook(std::function<void()> hook) {
    std::lock_guard lock(hookMutex());
    // Replaces any earlier hook. Passing an empty function clears it, and saveTarotReversedCards
    // then runs nothing.
    cardPileResetHook() = std::move(hook);
}
