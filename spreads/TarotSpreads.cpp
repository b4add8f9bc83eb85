/*
 * Keeps the list of saved spreads and their files, either in the local spreads folder or as iCloud
 * documents. Local files are read off the main thread on the ".initFiles" queue and installed on
 * the main queue, while iCloud names come from announcements and are fetched one document at a
 * time. Each load bumps loadGeneration, and answers carrying an older generation are dropped.
 * loadedFileIndex, requestedFiles and droppedFiles record which names are listed, in flight or
 * deleted, so a late answer neither adds a spread twice nor brings a deleted one back. spreadList
 * changes only under listLock through changeSpreadList; local writes and removals go through the
 * write-through queue.
 */
#include "spreads/TarotSpreads.h"

#include "app/TarotCloudFileManager.h"
#include "app/UserDefaults.h"
#include "decks/TarotDecks.h"
#include "numerology/ForecastTemplates.h"
#include "numerology/Forecaster.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PersonalDataPlaces.h"
#include "platform/foundation/WriteThroughQueue.h"
#include "platform/services/CloudDocument.h"
#include "platform/services/CloudDocumentStore.h"
#include "spreads/SpreadStorage.h"
#include "spreads/SpreadStoreLinks.h"
#include "spreads/SpreadTemplates.h"
#include "spreads/UserSpreads.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

namespace fs = std::filesystem;
using foundation::Date;
using foundation::DispatchQueue;
using foundation::FileManager;
using foundation::Json;
using foundation::jsonMember;

namespace {

constexpr char spreadExtension[] = "spread";
// How many seconds past its own a new spread may move to find a free file name.
constexpr int freeSecondSearch = 60;

// The members of a record the fields are read from.
constexpr std::array<std::string_view, 15> recordKeys = {
    "id",       "reference", "deck",    "type",   "size",       "cards",     "reversals", "category",
    "question", "notes",     "created", "edited", "numerology", "timescale", "readings"};

// Set once the app stops: loads on the ".initFiles" queue give up at their next file.
std::atomic<bool> loadsCancelled{false};

// Used for the number of files loaded locally, and for the number of names announced from iCloud,
// which can be more than the number loaded under the limit. The link is called on the main queue
// and may be unset.
void storeSavedCount(std::size_t count) {
    SpreadStoreLinks::callOnMain([count](const SpreadStoreLinks& links) {
        if (links.saveNumberTarotSpreadsSaved) {
            links.saveNumberTarotSpreadsSaved(static_cast<unsigned>(count));
        }
    });
}

// Moves index past the run of digits that starts there and returns that run without its leading
// zeros. For example, "007a" read from 0 leaves index at 3 and gives "7". An all-zero run gives an
// empty view, so "000" and "0" compare as equal runs.
std::string_view digitRun(std::string_view text, std::size_t& index) {
    std::size_t start = index;
    while (index < text.size() && std::isdigit(static_cast<unsigned char>(text[index]))) {
        ++index;
    }
    std::string_view run = text.substr(start, index - start);
    std::size_t firstSignificant = run.find_first_not_of('0');
    return firstSignificant == std::string_view::npos ? std::string_view() : run.substr(firstSignificant);
}

// Compares digit runs by their value and everything else character by character.
int compareNumerically(std::string_view left, std::string_view right) {
    // Digit runs are compared first by their significant length and then by their text, so
    // "9.spread" orders before "10.spread" (one digit against two). "007" equals "7", and the
    // comparison goes on past them.
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < left.size() && j < right.size()) {
        bool leftDigit = std::isdigit(static_cast<unsigned char>(left[i]));
        bool rightDigit = std::isdigit(static_cast<unsigned char>(right[j]));
        if (leftDigit && rightDigit) {
            std::string_view a = digitRun(left, i);
            std::string_view b = digitRun(right, j);
            if (a.size() != b.size()) {
                return a.size() < b.size() ? -1 : 1;
            }
            if (int order = a.compare(b); order != 0) {
                return order < 0 ? -1 : 1;
            }
            continue;
        }
        if (left[i] != right[j]) {
            return left[i] < right[j] ? -1 : 1;
        }
        ++i;
        ++j;
    }
    // The loop stops once either side runs out, so at least one remainder is zero here. Equal
    // remainders mean both are used up; otherwise the side with text left orders after, so "12"
    // comes before "12.spread".
    return (left.size() - i) == (right.size() - j) ? 0 : (left.size() - i) < (right.size() - j) ? -1 : 1;
}

// The seconds of a name as the store gives them ("<seconds>.spread", no leading zero); none for
// any other name.
std::optional<unsigned long long> secondsOfName(std::string_view name) {
    const std::string_view extension = spreadExtension;
    // Needs at least one character before ".spread", so "spread" and ".spread" themselves are
    // refused.
    if (name.size() <= extension.size() + 1 || !name.ends_with(extension)) {
        return std::nullopt;
    }
    const std::string_view digits = name.substr(0, name.size() - extension.size() - 1);
    // At most 19 digits always fit in unsigned long long, and a 20-digit value might not. A name
    // with a leading zero (including "0.spread") gets no number, so it is ordered by its text
    // instead.
    if (name[digits.size()] != '.' || digits.size() > 19 || digits.front() == '0') {
        return std::nullopt;
    }
    unsigned long long seconds = 0;
    for (char c : digits) {
        // A single non-digit, as in "12a.spread", leaves the name to the text comparison.
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
        seconds = seconds * 10 + static_cast<unsigned long long>(c - '0');
    }
    return seconds;
}

// Newest first, in the order of isNewerFileName: the number of a usual name is read once rather
// than at each of the comparisons, which for thousands of files is most of a limited load's work.
// Between two usual names the numbers order them exactly as compareNumerically would.
void sortNewestFirst(std::vector<std::string>& names) {
    // Each name is paired with its seconds, read once, and the name is moved into the pair, so
    // names must be refilled afterwards.
    std::vector<std::pair<std::optional<unsigned long long>, std::string>> keyed;
    keyed.reserve(names.size());
    for (std::string& name : names) {
        keyed.emplace_back(secondsOfName(name), std::move(name));
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& left, const auto& right) {
        // Two usual names: larger seconds first, so "1700000000.spread" precedes "999.spread". Any
        // pair where either name has no number falls back to compareNumerically, descending.
        if (left.first && right.first) {
            return *left.first > *right.first;
        }
        return compareNumerically(left.second, right.second) > 0;
    });
    // The names were moved out at 218; every slot is given back its name in the new order.
    for (std::size_t i = 0; i < names.size(); ++i) {
        names[i] = std::move(keyed[i].second);
    }
}

// The attribute saves: the field, then the same value in the record's dictionary, then the edit time.
void saveAttribute(const std::shared_ptr<TarotSpread>& spread, const char* key, Json value,
                   const std::function<void(TarotSpread&)>& setField) {
    // Nothing changes for a missing spread or the sample, which is never written.
    if (!spread || spread->isSample()) {
        return;
    }
    // The field is set before the dictionary is built, so a record built here from the fields
    // already holds the new value; the key is then set on either kind of record.
    setField(*spread);
    if (!spread->dictionary().is_object()) {
        TarotSpreads::buildSpreadDictionary(*spread);
    }
    spread->dictionary()[key] = std::move(value);
    // saveEdits stamps the edit time into the field and the record and writes the file.
    TarotSpreads::saveEdits(spread);
}

// The spreads the user drew, with their questions and notes.
[[maybe_unused]] const bool savedSpreadsArePersonal =
    foundation::PersonalDataPlaces::add("saved spreads", &TarotSpreads::tarotSpreadsDirectory);

} // namespace

// Building and access

namespace {

// Null until getInstance's initializer has run; builtInstance reads it without building the store.
std::atomic<TarotSpreads*> builtStore = nullptr;

} // namespace

TarotSpreads& TarotSpreads::getInstance() {
    // Never released: the store lives as long as the process, and the forecast writer reads the
    // saved forecast spreads through it.
    static TarotSpreads* const store = [] {
        auto* built = new TarotSpreads();
        // The shared pointer's deleter does nothing: the forecast source never frees the store.
        ForecastSpreadSource::setShared(
            std::shared_ptr<ForecastSpreadSource>(built, [](ForecastSpreadSource*) {}));
        // Set only after the forecast source holds the store, so a caller seeing it non-null finds
        // the store fully built.
        builtStore = built;
        return built;
    }();
    return *store;
}

TarotSpreads* TarotSpreads::builtInstance() {
    return builtStore;
}

// Once the store exists, the block runs at once on the caller's thread; otherwise it runs later on
// the main queue.
void TarotSpreads::whenBuilt(std::function<void()> block) {
    if (builtInstance()) {
        block();
        return;
    }
    // The launch builds the store on this serial queue: a block queued behind it finds it built.
    initFilesQueue().async([block = std::move(block)]() mutable {
        // Builds the store here on the ".initFiles" queue if nothing has built it yet.
        getInstance();
        DispatchQueue::main(std::move(block));
    });
}

DispatchQueue& TarotSpreads::initFilesQueue() {
    static DispatchQueue queue(foundation::Bundle::main().identifier() + ".initFiles",
                               foundation::WorkAtExit::Drop);
    return queue;
}

// Every local write and removal of a spread file passes through this one queue; waitForWrites
// blocks until its flushes are done.
foundation::WriteThroughQueue& TarotSpreads::writeThroughQueue() {
    static foundation::WriteThroughQueue queue(foundation::Bundle::main().identifier() +
                                               ".spreads.writethrough");
    return queue;
}

void TarotSpreads::waitForWrites() {
    writeThroughQueue().waitForFlushes();
}

void TarotSpreads::preloadAtLaunch() {
    // The saved lists title their rows from the templates' index: it is read first, so that the
    // first list opened does not read it on the main thread.
    initFilesQueue().async([] {
        // The store is built on the ".initFiles" queue after the templates, so the constructor's
        // local read does not run on the main thread.
        SpreadTemplates::getInstance();
        getInstance();
    });
}

// Loads check this flag between files and return nothing once it is set; resumeLoading clears it
// for a later load.
void TarotSpreads::cancelLoading() {
    loadsCancelled = true;
}

void TarotSpreads::resumeLoading() {
    loadsCancelled = false;
}

bool TarotSpreads::loadingCancelled() {
    return loadsCancelled;
}

// Runs before the store is shared, so it fills the lists directly on the building thread; iCloud
// retrievals start on the main queue, where everything that follows the build happens.
TarotSpreads::TarotSpreads() {
    bool cloud = iCloudSavedSpreads();
    if (!cloud) {
        // Read synchronously on the building thread; a cancelled read gives nothing, and the store
        // starts empty.
        if (auto load = readLocalSpreads(UserDefaults::getTarotLimitSpreadSavedList())) {
            installLocalLoad(std::move(*load));
        }
    }
    // The sample is added apart from the loaded names, so it is not counted among the saved files.
    if (!UserDefaults::getSampleSpreadDeleted()) {
        loadSampleSpread();
    }
    sortSpreadList();
    if (cloud) {
        // Deferred to the main queue because cloud answers change the store's sets, which only the
        // main queue touches after the build.
        DispatchQueue::main([this] { startCloudLoad(); });
    }
}

// Clears the reading, excess and category state, cancels a pending announcement and reloads, then
// announces the emptied list.
TarotSpreads& TarotSpreads::reset() {
    readSpreads.clear();
    excessFiles.clear();
    categoryList.clear();
    categoryCounts.clear();
    limitWarningGiven = false;
    delayedSpreadsUpdateNotificationTimer.cancel();
    loadSavedSpreads();
    sendSpreadsUpdatedNotificaion();
    return *this;
}

void TarotSpreads::loadSavedSpreads() {
    SpreadList previous;
    // The old list is swapped out under the lock and handed to the background queue, which frees
    // it there.
    changeSpreadList([&](SpreadList& list) { previous.swap(list); });
    loadedFileList.clear();
    loadedFileIndex.clear();
    requestedFiles.clear();
    droppedFiles.clear();
    // Any answer still carrying the old generation is ignored from here on.
    unsigned long long generation = ++loadGeneration;
    // In iCloud mode the observers stay registered; observeCloudNotifications does not add them
    // twice.
    if (iCloudSavedSpreads()) {
        startCloudLoad();
        return;
    }
    // Local mode: iCloud announcements stop updating the list.
    cloudUpdateObserver.reset();
    cloudDeleteObserver.reset();
    // The limit setting is read now on the calling thread, so a change made during the read
    // applies to the next load.
    initFilesQueue().async([this, generation, limitOn = UserDefaults::getTarotLimitSpreadSavedList(),
                            previous = std::move(previous)]() mutable {
        // Freed here, before the files are read: a reset of thousands of spreads does not hold up
        // the main thread with freeing the old ones, and the new records take the memory they
        // leave instead of growing the heap (fresh pages cost a load of thousands more than its
        // parsing). The list is empty on screen meanwhile.
        previous.clear();
        // The capture runs readLocalSpreads here on the ".initFiles" queue, before the block is
        // sent; only the install runs on the main queue.
        DispatchQueue::main([this, generation, load = readLocalSpreads(limitOn)]() mutable {
            // Nothing is installed when the read was cancelled or when a later load has started
            // meanwhile.
            if (load && generation == loadGeneration) {
                installLocalLoad(std::move(*load));
            }
        });
    });
}

// Local files

std::optional<fs::path> TarotSpreads::tarotSpreadsDirectory() {
    return SpreadStorage::documentsFolder("TarotSpreads", "Tarot Spreads");
}

// An empty load when there is no folder, unlike a cancelled read, still installs: it clears the
// excess and announces.
std::optional<TarotSpreads::LocalLoad> TarotSpreads::readLocalSpreads(bool limitOn) {
    auto folder = tarotSpreadsDirectory();
    if (!folder) {
        return LocalLoad{};
    }
    // Only an end of the app in the middle of a write leaves a temporary: the folder's are swept at
    // its first load, not at every load. Only this queue loads.
    static fs::path sweptFolder;
    std::vector<std::string> names;
    if (*folder == sweptFolder) {
        names = FileManager::contentsOfDirectory(*folder);
    } else {
        names = FileManager::removeStaleTemporariesIn(*folder);
        sweptFolder = *folder;
    }
    names = SpreadStorage::filesWithExtension(std::move(names), spreadExtension);
    LocalLoad load;
    // Joined as text: thousands of path objects cost more than the listing.
    const std::string inFolder = (*folder / "").string();
    // With the limit on, the newest savedListLimit names are read, and the full paths of the rest
    // are kept as excess for loadExcessSpreads.
    if (limitOn && names.size() > savedListLimit) {
        sortNewestFirst(names);
        for (auto name = names.begin() + savedListLimit; name != names.end(); ++name) {
            load.excess.push_back(inFolder + *name);
        }
        names.resize(savedListLimit);
    }
    std::vector<std::string> paths;
    paths.reserve(names.size());
    for (const std::string& name : names) {
        paths.push_back(inFolder + name);
    }
    // A read cut short by cancellation is thrown away whole rather than installed partly.
    load.spreads = parseLocalFiles(paths);
    if (loadingCancelled()) {
        return std::nullopt;
    }
    return load;
}

// Each file is read by name in its folder, which is opened once for a run of files in it, instead
// of each path being made into a path object and resolved from the root again: a load of thousands
// of files in one folder repeated that work for every file.
TarotSpreads::SpreadList TarotSpreads::parseLocalFiles(const std::vector<std::string>& paths) {
    SpreadList spreads;
    spreads.reserve(paths.size());
    // A view into the previous path string, which stays alive in paths, so comparing it with the
    // next path's folder part is valid.
    std::string_view openedFolder;
    foundation::FileDescriptor folder;
    for (const std::string& path : paths) {
        if (loadingCancelled()) {
            break;
        }
        // rfind gives npos for a bare name, and npos + 1 wraps to 0, so the whole text is the
        // name.
        const std::size_t nameStart = path.rfind('/') + 1; // 0 without a folder: the working one
        const std::string_view inFolder = std::string_view(path).substr(0, nameStart);
        // The folder is reopened when the folder part changes or when the last open failed, so a
        // failed open is retried at the next file.
        if (inFolder != openedFolder || !folder.isValid()) {
            openedFolder = inFolder;
            folder = FileManager::openFolder(inFolder.empty() ? fs::path(".") : fs::path(inFolder));
        }
        const std::string name = path.substr(nameStart);
        // Files that cannot be read or parsed are skipped; the rest get their full path as
        // filename.
        if (auto spread = parseSavedSpreadContents(FileManager::readFile(folder, name), name)) {
            spread->filename = path;
            spreads.push_back(std::move(spread));
        }
    }
    return spreads;
}

// Only a file directly inside the local folder: a file name from elsewhere (an iCloud name, the
// sample) never becomes a path relative to the working directory.
std::optional<fs::path> TarotSpreads::localFilePath(const std::string& filename) {
    // An iCloud name or the sample's name has an empty parent, which never equals the folder, so
    // it gets no path.
    fs::path file(filename);
    auto folder = tarotSpreadsDirectory();
    if (!folder || file.parent_path() != *folder || !FileManager::isSafeFileName(file.filename().string())) {
        return std::nullopt;
    }
    return file;
}

// Runs on the main queue, or on the building thread from the constructor.
void TarotSpreads::installLocalLoad(LocalLoad load) {
    std::vector<ForecastSpread> forecasts;
    for (const auto& spread : load.spreads) {
        // A file saved by saveNew or fetched while the read ran is already listed; one deleted
        // meanwhile is in droppedFiles.
        if (isLoadedOrRequested(spread->filename) || droppedFiles.contains(spread->filename)) {
            continue; // saved or deleted while the files were read
        }
        appendLoaded(spread);
        checkForSpreadReading(spread);
        if (hasForecastToWrite(*spread)) {
            forecasts.push_back(forecastSpread(*spread));
        }
    }
    // One writer run for the whole load: the records and the schedule are written once.
    if (!forecasts.empty()) {
        // The predicate lets the writer stop once the app has cancelled loading.
        Forecaster::createForecastsFromSpreads(forecasts, [] { return loadingCancelled(); });
    }
    // Replaces the excess from any earlier load, since each load lists the whole folder.
    excessFiles = std::move(load.excess);
    sortSpreadList();
    // Counts only the loaded files; the sample is never marked loaded.
    storeSavedCount(loadedFileList.size());
    sendSpreadsUpdatedNotificaion();
}

// The list and the name sets change together, so later loads see the file as present.
void TarotSpreads::appendLoaded(const std::shared_ptr<TarotSpread>& spread) {
    changeSpreadList([&](SpreadList& list) { list.push_back(spread); });
    markLoaded(spread->filename);
}

void TarotSpreads::markLoaded(const std::string& filename) {
    // The vector keeps the load order and the set answers lookups; unmarkLoaded removes a name
    // from both.
    loadedFileList.push_back(filename);
    loadedFileIndex.insert(filename);
}

void TarotSpreads::unmarkLoaded(const std::string& filename) {
    std::erase(loadedFileList, filename);
    loadedFileIndex.erase(filename);
}

void TarotSpreads::loadSampleSpread() {
    auto resource = foundation::Bundle::main().pathForResource(TarotSpread::sampleFileName);
    auto sample = resource ? parseSavedSpreadFile(*resource) : nullptr;
    if (!sample) {
        return;
    }
    // The bundle path is replaced by the bare sample name, which is what isSample tests.
    sample->filename = TarotSpread::sampleFileName;
    changeSpreadList([&](SpreadList& list) { list.push_back(sample); });
    sortSpreadList();
    if (!UserDefaults::getSampleReadingDeleted()) {
        // Listed as read so getReadingSpreads finds it while the sample reading is loaded.
        readSpreads.insert(sample);
        SpreadStoreLinks::callOnMain([](const SpreadStoreLinks& links) {
            if (links.loadSampleReading) {
                links.loadSampleReading();
            }
        });
    }
}

// iCloud documents

bool TarotSpreads::iCloudSavedSpreads() {
    return SpreadStorage::iCloudChosen();
}

// The observers are set before the current names are fetched, so names announced in between are
// not missed.
void TarotSpreads::startCloudLoad() {
    observeCloudNotifications();
    if (auto names = TarotCloudFileManager::getInstance().fileNamesForType(spreadExtension)) {
        retrieveCloudSpreadFilesFromSet(*names);
    }
}

// Registered once and kept while the store reads from iCloud, so no announcement is handled twice.
void TarotSpreads::observeCloudNotifications() {
    using Names = TarotCloudFileManager::FileNameSet;
    auto& center = foundation::NotificationCenter::defaultCenter();
    // isActive guards each observer, so a repeated cloud load does not register a second handler.
    if (!cloudUpdateObserver.isActive()) {
        cloudUpdateObserver =
            center.addObserver(TarotCloudFileManager::keyForNotificationOfFileOfTypeUpdate(spreadExtension),
                               [this](const foundation::Notification& notification) {
                                   // An announcement whose object is not a name set is ignored.
                                   if (const auto* names = std::any_cast<Names>(&notification.object)) {
                                       retrieveCloudSpreadFilesFromSet(*names);
                                   }
                               });
    }
    if (!cloudDeleteObserver.isActive()) {
        cloudDeleteObserver =
            center.addObserver(TarotCloudFileManager::keyForNotificationOfFileOfTypeDelete(spreadExtension),
                               [this](const foundation::Notification& notification) {
                                   const auto* names = std::any_cast<Names>(&notification.object);
                                   // An announcement without names still sends the updated
                                   // notification.
                                   spreadFilesDeleted(names ? *names : Names());
                               });
    }
}

void TarotSpreads::retrieveCloudSpreadFilesFromSet(const std::set<std::string>& names) {
    // An empty announcement changes nothing, not even the stored count.
    if (names.empty()) {
        return;
    }
    // The count stored is every announced name, including those left out by the limit.
    storeSavedCount(names.size());
    std::vector<std::string> taken(names.begin(), names.end());
    // Each announcement recomputes the excess from the names it carries, newest first.
    if (UserDefaults::getTarotLimitSpreadSavedList() && taken.size() > savedListLimit) {
        sortNewestFirst(taken);
        excessFiles.assign(taken.begin() + savedListLimit, taken.end());
        taken.resize(savedListLimit);
    }
    // Names already listed or in flight are not fetched again.
    for (const std::string& name : taken) {
        if (!isLoadedOrRequested(name)) {
            loadSavedSpreadFromiCloud(name);
        }
    }
}

// The name counts as requested until its answer comes, so a list announced meanwhile does not
// fetch it a second time.
void TarotSpreads::loadSavedSpreadFromiCloud(const std::string& name) {
    requestedFiles.insert(name);
    SpreadStorage::cloudDocuments().retrieveDocument(
        name, [this, name, generation = loadGeneration](std::shared_ptr<services::CloudDocument> document,
                                                        std::string error) {
            // A stale answer only closes its document; requestedFiles was already cleared by the
            // reload, so the name is not erased from it here.
            if (generation != loadGeneration) {
                SpreadStorage::cloudDocuments().closeDocument(document);
                return;
            }
            requestedFiles.erase(name);
            cloudSpreadRetrieved(name, document, error);
        });
}

void TarotSpreads::cloudSpreadRetrieved(const std::string& name,
                                        const std::shared_ptr<services::CloudDocument>& document,
                                        const std::string& error) {
    // A failed retrieval is dropped; the name is no longer requested, so a later announcement
    // fetches it again.
    if (!error.empty()) {
        return;
    }
    auto spread = parseDocumentContents(document->contents());
    SpreadStorage::cloudDocuments().closeDocument(document);
    // Unlike a local file, an unreadable iCloud document is deleted.
    if (!spread) {
        SpreadStorage::cloudDocuments().deleteDocument(name);
        return;
    }
    // Deleted by the user while it was being fetched.
    if (droppedFiles.contains(name)) {
        return;
    }
    spread->filename = name;
    appendLoaded(spread);
    sortSpreadList();
    checkForSpreadReading(spread);
    // Each retrieved spread starts its own forecast write, where a local load writes all forecasts
    // in one run.
    checkForSpreadForecast(spread);
    sendSpreadsUpdatedNotificaion();
}

// Read member by member, without making the record's object: loads read thousands of records and
// most are never changed, so the object is made only when a record is written or sent.
std::shared_ptr<TarotSpread> TarotSpreads::parseDocumentContents(std::string contents) {
    // Members missing from the text stay null Json in their slot.
    std::array<Json, recordKeys.size()> values;
    const auto members = foundation::readJsonMembers(
        contents, recordKeys, [&](std::size_t index, Json&& value) { values[index] = std::move(value); });
    // Text that is not read as JSON, or that has none of the record's members, gives no spread.
    if (!members || *members == 0) {
        return nullptr;
    }
    auto spread = std::make_shared<TarotSpread>();
    // Every key readSpreadFields asks for is one of recordKeys, so the index found is always
    // within values.
    readSpreadFields(*spread, [&](std::string_view key) -> const Json& {
        return values[static_cast<std::size_t>(std::find(recordKeys.begin(), recordKeys.end(), key) -
                                               recordKeys.begin())];
    });
    // The text is kept so the record's object can be built from it when first needed.
    spread->keepRecordText(std::move(contents));
    return spread;
}

void TarotSpreads::spreadFilesDeleted(const std::set<std::string>& names) {
    for (const std::string& name : names) {
        // Each name is removed from the list, the name sets and readSpreads; it is not added to
        // droppedFiles.
        forgetLoaded(name);
    }
    sendSpreadsUpdatedNotificaion();
}

void TarotSpreads::forgetLoaded(const std::string& filename) {
    unmarkLoaded(filename);
    changeSpreadList([&](SpreadList& list) {
        std::erase_if(list, [&](const auto& spread) { return spread->filename == filename; });
    });
    std::erase_if(readSpreads, [&](const auto& spread) { return spread->filename == filename; });
}

bool TarotSpreads::isLoadedOrRequested(const std::string& filename) const {
    return requestedFiles.contains(filename) || loadedFileIndex.contains(filename);
}

// Checks on loaded spreads

void TarotSpreads::checkForSpreadReading(const std::shared_ptr<TarotSpread>& spread) {
    // Only spreads naming readings, and each spread once, since readSpreads holds the pointer.
    if (!spread->readings || spread->readings->empty() || readSpreads.contains(spread)) {
        return;
    }
    readSpreads.insert(spread);
    SpreadStoreLinks::callOnMain([readings = *spread->readings](const SpreadStoreLinks& links) {
        if (links.loadSpreadReadings) {
            links.loadSpreadReadings(readings);
        }
    });
}

bool TarotSpreads::hasForecastToWrite(const TarotSpread& spread) {
    // Only the week-ahead and one-day templates, and only with a numerology list and a start day.
    const bool forecast =
        spread.type == ForecastTemplates::weekAhead || spread.type == ForecastTemplates::aDay;
    return forecast && spread.numerology && !spread.numerology->empty() && !spread.timescale.empty();
}

void TarotSpreads::checkForSpreadForecast(const std::shared_ptr<TarotSpread>& spread) {
    if (hasForecastToWrite(*spread)) {
        Forecaster::createForecastsFromSpread(forecastSpread(*spread));
    }
}

ForecastSpread TarotSpreads::forecastSpread(const TarotSpread& spread) {
    ForecastSpread values;
    values.type = spread.type;
    values.deck = TarotDecks::getInstance().getDeckWithID(spread.deck);
    if (!spread.cards.empty()) {
        for (const std::string& id : UserSpreads::commaSeparatedItems(spread.cards)) {
            // Reversed cards keep their minus sign, so "5,-17,80" gives 5, -17 and 80; a
            // non-numeric item gives 0.
            values.cards.push_back(std::strtoll(id.c_str(), nullptr, 10));
        }
    }
    values.timescale = spread.timescale;
    values.numerology = UserSpreads::commaSeparatedItems(spread.numerology.value_or(""));
    return values;
}

// Called by the forecast writer, which may run off the main queue, so the list is copied under the
// lock. It takes every type ForecastTemplates finds, whether or not it has numerology.
std::vector<ForecastSpread> TarotSpreads::savedForecastSpreads() const {
    SpreadList saved;
    {
        std::lock_guard lock(listLock);
        std::copy_if(spreadList.begin(), spreadList.end(), std::back_inserter(saved),
                     [](const auto& spread) { return ForecastTemplates::find(spread->type).has_value(); });
    }
    std::vector<ForecastSpread> forecasts;
    for (const auto& spread : saved) {
        // The conversion runs after the lock is released, so list changes do not wait on the deck
        // lookups.
        forecasts.push_back(forecastSpread(*spread));
    }
    return forecasts;
}

// Every change to spreadList goes through here so it holds listLock against savedForecastSpreads.
void TarotSpreads::changeSpreadList(const std::function<void(SpreadList&)>& change) {
    std::lock_guard lock(listLock);
    change(spreadList);
}

// Lists

void TarotSpreads::sortSpreadList() {
    changeSpreadList([](SpreadList& list) {
        // Newest created first; stable, so spreads created in the same second keep their order.
        // The sample sorts by its own date.
        std::stable_sort(list.begin(), list.end(),
                         [](const auto& left, const auto& right) { return left->created > right->created; });
    });
}

// True when left sorts after right, so "10.spread" is newer than "9.spread".
bool TarotSpreads::isNewerFileName(const std::string& left, const std::string& right) {
    return compareNumerically(left, right) > 0;
}

void TarotSpreads::loadExcessSpreads() {
    // The list size includes the sample when it is shown.
    if (excessFiles.empty() || spreadList.size() >= savedListLimit) {
        return;
    }
    // Fills only up to the limit from the front of the excess, which is newest first. For example,
    // with 30 places free and 100 excess names, 30 are taken and 70 stay.
    std::size_t count = std::min(savedListLimit - spreadList.size(), excessFiles.size());
    std::vector<std::string> taken(excessFiles.begin(),
                                   excessFiles.begin() + static_cast<std::ptrdiff_t>(count));
    excessFiles.erase(excessFiles.begin(), excessFiles.begin() + static_cast<std::ptrdiff_t>(count));
    if (iCloudSavedSpreads()) {
        for (const std::string& name : taken) {
            if (!isLoadedOrRequested(name)) {
                loadSavedSpreadFromiCloud(name);
            }
        }
        return;
    }
    initFilesQueue().async([this, generation = loadGeneration, taken] {
        // The capture parses the files on the ".initFiles" queue; the main queue only installs
        // them.
        DispatchQueue::main([this, generation, spreads = parseLocalFiles(taken)] {
            if (generation != loadGeneration) {
                return;
            }
            for (const auto& spread : spreads) {
                // Skips files saved, fetched or deleted while they were parsed.
                if (!isLoadedOrRequested(spread->filename) && !droppedFiles.contains(spread->filename)) {
                    appendLoaded(spread);
                }
            }
            sendSpreadsUpdatedNotificaion();
        });
    });
}

void TarotSpreads::spreadListLimitedWarning() {
    // Given once after each reset, since reset clears the flag.
    if (limitWarningGiven) {
        return;
    }
    limitWarningGiven = true;
    std::size_t total = spreadList.size() + excessFiles.size();
    SpreadStoreLinks::showPopUp("Warning",
                                foundation::Log::format("You have a total of %zu saved spreads. A safe limit "
                                                        "of %zu of the most recently created spreads was "
                                                        "loaded. No spreads have been lost. Please delete "
                                                        "old spreads to prevent the App from freezing or "
                                                        "crashing due to this excess load on resources. You "
                                                        "can turn off this limit in Settings but the App may "
                                                        "become unstable or unresponsive.",
                                                        total, savedListLimit));
    foundation::Analytics::shared().event("Warning", "Saved Spreads", std::to_string(total));
}

void TarotSpreads::deleteSpread(const std::shared_ptr<TarotSpread>& spread) {
    if (!spread) {
        return;
    }
    // Removed from the list first, so the row goes even when no file is removed.
    changeSpreadList([&](SpreadList& list) { std::erase(list, spread); });
    if (spread->isSample()) {
        UserDefaults::setSampleSpreadDeleted();
        return;
    }
    unmarkLoaded(spread->filename);
    readSpreads.erase(spread);
    // Marked dropped so a load or retrieval already under way does not list it again.
    droppedFiles.insert(spread->filename);
    if (iCloudSavedSpreads()) {
        SpreadStorage::cloudDocuments().deleteDocument(spread->filename);
    } else if (auto file = localFilePath(spread->filename)) {
        writeThroughQueue().removeFile(*file);
    }
}

std::shared_ptr<TarotSpread> TarotSpreads::findSpreadByFilename(const std::string& filename) const {
    // Compares the stored filename exactly: a full path for local spreads, a bare name for iCloud
    // ones.
    auto found = std::find_if(spreadList.begin(), spreadList.end(),
                              [&](const auto& spread) { return spread->filename == filename; });
    return found == spreadList.end() ? nullptr : *found;
}

std::shared_ptr<TarotSpread> TarotSpreads::getSpreadofType(unsigned type,
                                                           const std::string& timescale) const {
    // The first match in list order, which after sortSpreadList is the newest created.
    auto found = std::find_if(spreadList.begin(), spreadList.end(), [&](const auto& spread) {
        return spread->type == type && spread->timescale == timescale;
    });
    return found == spreadList.end() ? nullptr : *found;
}

TarotSpreads::SpreadList TarotSpreads::getAllSpreadsInCategory(unsigned category) const {
    SpreadList found;
    std::copy_if(spreadList.begin(), spreadList.end(), std::back_inserter(found),
                 [category](const auto& spread) { return spread->category == category; });
    return found;
}

void TarotSpreads::sortSpreadCategories() {
    categoryCounts.clear();
    // Counts every listed spread by category, then lists the categories in the order of
    // categoryCounts.
    for (const auto& spread : spreadList) {
        ++categoryCounts[spread->category];
    }
    categoryList.clear();
    for (const auto& [category, count] : categoryCounts) {
        categoryList.push_back(category);
    }
}

TarotSpreads::SpreadList TarotSpreads::getReadingSpreads(unsigned readingID) const {
    SpreadList found;
    std::string id = std::to_string(readingID);
    // Only spreads marked read are searched; ids are matched as whole items, so reading 12 does
    // not match "112".
    for (const auto& spread : readSpreads) {
        auto ids = UserSpreads::commaSeparatedItems(spread->readings.value_or(""));
        if (std::find(ids.begin(), ids.end(), id) != ids.end()) {
            found.push_back(spread);
        }
    }
    return found;
}

void TarotSpreads::sendSpreadsUpdatedNotificaion() {
    DispatchQueue::main([this] {
        // The notification is posted from the timer after announcementDelay, on the main queue.
        delayedSpreadsUpdateNotificationTimer.start(announcementDelay, [] {
            foundation::NotificationCenter::defaultCenter().post(updateNotification);
        });
    });
}

// Saving

std::string TarotSpreads::fileNameForSpread(Date created) {
    // Whole seconds, truncated toward zero: a creation at 1700000000.6 seconds gives
    // "1700000000.spread".
    return std::to_string(static_cast<long long>(created.timeIntervalSince1970())) + "." + spreadExtension;
}

bool TarotSpreads::isNameTaken(const std::string& filename, Place place) const {
    // Listed or in-flight names count as taken even before their file or document exists.
    if (isLoadedOrRequested(filename)) {
        return true;
    }
    return place == Place::Cloud ? SpreadStorage::cloudDocuments().documentExists(filename)
                                 : FileManager::fileExists(filename);
}

bool TarotSpreads::saveNew(const std::shared_ptr<TarotSpread>& spread) {
    if (!spread) {
        return false;
    }
    TarotSpreads& store = getInstance();
    Place place = iCloudSavedSpreads() ? Place::Cloud : Place::Local;
    std::optional<fs::path> folder;
    // Local saves need the folder; without it nothing is saved.
    if (place == Place::Local && !(folder = tarotSpreadsDirectory())) {
        return false;
    }
    // Tries up to freeSecondSearch later seconds. If "1700000000.spread" is taken, the spread
    // moves to 1700000001 and so on, and both of its dates move by the same amount, so the name
    // keeps matching the creation time.
    for (int later = 0; later < freeSecondSearch; ++later) {
        std::string name = fileNameForSpread(spread->created.addingTimeInterval(later));
        std::string filename = place == Place::Cloud ? name : (*folder / name).string();
        if (store.isNameTaken(filename, place)) {
            continue;
        }
        // A copy of the record as it came, put back if the write fails.
        TarotSpread unsaved = *spread;
        spread->created = spread->created.addingTimeInterval(later);
        spread->lastEdit = spread->lastEdit.addingTimeInterval(later);
        spread->filename = filename;
        buildSpreadDictionary(*spread);
        if (!writeSpread(*spread, Write::New)) {
            // Nothing is on disk: the record stays as it came, unstored and out of the list.
            *spread = std::move(unsaved);
            return false;
        }
        // Marked before it is listed, so a load that is still reading the folder skips this file.
        store.markLoaded(filename);
        // Put at the front without a sort, since the new spread counts as newest.
        store.changeSpreadList([&](SpreadList& list) { list.insert(list.begin(), spread); });
        return true;
    }
    return false;
}

bool TarotSpreads::saveSpread(const std::shared_ptr<TarotSpread>& spread) {
    if (!spread || spread->isSample()) {
        return false;
    }
    // A spread without a filename has never been stored.
    if (spread->filename.empty()) {
        return saveNew(spread);
    }
    // A record without an object gets one from its fields before being written.
    if (!spread->dictionary().is_object()) {
        buildSpreadDictionary(*spread);
    }
    return writeSpread(*spread, Write::Replacing);
}

// The file holds the spread when the save answers, and its flushes to the disk follow on the
// write-through queue: a notes or question edit does not wait for a busy disk, an end of the app
// keeps every save answered, and a crash still leaves the old file or the new one.
bool TarotSpreads::writeSpread(const TarotSpread& spread, Write write) {
    std::string data = foundation::dumpJson(spread.dictionary());
    // In iCloud mode the document store takes the text and the save always reports success.
    if (iCloudSavedSpreads()) {
        SpreadStorage::cloudDocuments().saveAndCloseDocument(spread.filename, std::move(data));
        return true;
    }
    auto file = localFilePath(spread.filename);
    // New files use writeNewFile and edits use replaceFile; no path means no write.
    const bool written = file && (write == Write::New ? writeThroughQueue().writeNewFile(*file, data)
                                                      : writeThroughQueue().replaceFile(*file, data));
    if (!written) {
        foundation::Log::message("Tarot spreads: could not write " + spread.filename);
    }
    return written;
}

bool TarotSpreads::saveEdits(const std::shared_ptr<TarotSpread>& spread) {
    if (!spread) {
        return false;
    }
    // The field and the record's "edited" get the same time, so the file and the list agree.
    spread->lastEdit = Date::now();
    if (!spread->dictionary().is_object()) {
        buildSpreadDictionary(*spread);
    }
    spread->dictionary()["edited"] = recordDateText(spread->lastEdit);
    return saveSpread(spread);
}

void TarotSpreads::saveAttributeQuestion(const std::shared_ptr<TarotSpread>& spread,
                                         const std::optional<std::string>& question) {
    // A missing question is stored as an empty string in both the field and the record.
    std::string text = question.value_or("");
    saveAttribute(spread, "question", text, [&](TarotSpread& record) { record.question = text; });
}

void TarotSpreads::saveAttributeNotes(const std::shared_ptr<TarotSpread>& spread,
                                      const std::optional<std::string>& notes) {
    std::string text = notes.value_or("");
    saveAttribute(spread, "notes", text, [&](TarotSpread& record) { record.notes = text; });
}

void TarotSpreads::saveAttributeReadings(const std::shared_ptr<TarotSpread>& spread,
                                         const std::optional<std::string>& readings) {
    std::string text = readings.value_or("");
    saveAttribute(spread, "readings", text, [&](TarotSpread& record) { record.readings = text; });
}

void TarotSpreads::saveAttributeWebid(const std::shared_ptr<TarotSpread>& spread, unsigned webid) {
    // The record's "id" is written as text, the same form buildSpreadDictionary uses.
    saveAttribute(spread, "id", std::to_string(webid), [&](TarotSpread& record) { record.webid = webid; });
}

void TarotSpreads::saveAttributeWebReference(const std::shared_ptr<TarotSpread>& spread,
                                             const std::optional<std::string>& reference) {
    // A missing reference writes "" to the record but leaves the field without a value.
    saveAttribute(spread, "reference", reference.value_or(""),
                  [&](TarotSpread& record) { record.reference = reference; });
}

void TarotSpreads::updateSpreadAddReading(const std::shared_ptr<TarotSpread>& spread, unsigned readingID) {
    if (!spread) {
        return;
    }
    std::string id = std::to_string(readingID);
    // value_or returns a temporary; the const reference keeps it alive for this function.
    const std::string& readings = spread->readings.value_or("");
    const auto listed = UserSpreads::commaSeparatedItems(readings);
    if (std::find(listed.begin(), listed.end(), id) != listed.end()) {
        return;
    }
    // For example, readings "3,7" and reading 12 give "3,7,12"; reading 7 is already listed and
    // nothing is saved.
    saveAttributeReadings(spread, readings.empty() ? id : readings + "," + id);
}

void TarotSpreads::saveUpdatesFromWebsite(const std::shared_ptr<TarotSpread>& spread,
                                          const Json& fromWebsite) {
    if (!spread || !fromWebsite.is_object()) {
        return;
    }
    Json dictionary = fromWebsite;
    const Json& localCategory = jsonMember(spread->dictionary(), "category");
    // The website's record replaces the local one whole except for the category, taken from the
    // local record or, if it has none, from the field.
    dictionary["category"] = localCategory.is_null() ? Json(spread->category) : localCategory;
    spread->dictionary() = std::move(dictionary);
    saveSpread(spread);
}

void TarotSpreads::saveUploadedSpreads(const Json& uploaded) {
    std::vector<const Json*> dictionaries;
    // Accepts one record or an array of them; items that are not objects are skipped.
    if (uploaded.is_array()) {
        for (const Json& item : uploaded) {
            dictionaries.push_back(&item);
        }
    } else {
        dictionaries.push_back(&uploaded);
    }
    Place place = iCloudSavedSpreads() ? Place::Cloud : Place::Local;
    // Names stored in this batch, so two uploads created in the same second store only the first.
    std::set<std::string> storedNames;
    unsigned stored = 0;
    for (const Json* dictionary : dictionaries) {
        if (dictionary->is_object()) {
            saveUploadedSpread(*dictionary, place, storedNames, stored);
        }
    }
    // Nothing stored means no announcement and no pop-up.
    if (stored == 0) {
        return;
    }
    sendSpreadsUpdatedNotificaion();
    SpreadStoreLinks::showPopUp("Spreads Added",
                                foundation::Log::format(stored == 1 ? "%u Spread uploaded from website."
                                                                    : "%u Spreads uploaded from website.",
                                                        stored));
}

void TarotSpreads::saveUploadedSpread(const Json& dictionary, Place place, std::set<std::string>& storedNames,
                                      unsigned& stored) {
    // A missing or unreadable creation time gives Date(0), whose file name is "0.spread".
    Date created = recordDate(foundation::jsonText(jsonMember(dictionary, "created"))).value_or(Date(0));
    std::string name = fileNameForSpread(created);
    if (storedNames.contains(name) || findSpreadByFilename(name)) {
        return;
    }
    std::string data = foundation::dumpJson(dictionary);
    if (place == Place::Cloud) {
        if (isNameTaken(name, place)) {
            return;
        }
        storedNames.insert(name);
        // Marked requested until the save answers, so an iCloud announcement in between does not
        // fetch it.
        requestedFiles.insert(name);
        // Counted when the save is started, before the document store answers.
        ++stored;
        SpreadStorage::cloudDocuments().saveAndCloseDocument(
            name, data, [this, name, data, generation = loadGeneration](bool saved) {
                // An answer after a reload is ignored; the reload has already cleared
                // requestedFiles.
                if (generation != loadGeneration) {
                    return;
                }
                requestedFiles.erase(name);
                if (saved) {
                    uploadedSpreadStored(name, name, data);
                }
            });
        return;
    }
    auto folder = tarotSpreadsDirectory();
    // writeNewFile fails for a name that already exists, and that upload is then neither stored
    // nor counted.
    if (!folder || !writeThroughQueue().writeNewFile(*folder / name, data)) {
        return;
    }
    storedNames.insert(name);
    ++stored;
    uploadedSpreadStored(name, (*folder / name).string(), data);
}

void TarotSpreads::uploadedSpreadStored(const std::string& name, const std::string& filename,
                                        const std::string& data) {
    // The stored text is parsed like a loaded file; if it is unreadable, its iCloud document is
    // deleted, while a local file is left in place.
    auto spread = parseDocumentContents(data);
    if (!spread) {
        if (iCloudSavedSpreads()) {
            SpreadStorage::cloudDocuments().deleteDocument(name);
        }
        return;
    }
    spread->filename = filename;
    appendLoaded(spread);
    sortSpreadList();
    sendSpreadsUpdatedNotificaion();
}

// The record format

// One formatter for every record: it follows the local zone at each use, and a load reads
// two dates per spread. Never released: a load still running on the ".initFiles" queue while the
// process ends uses it until the queue is joined.
const foundation::DateFormatter& TarotSpreads::recordDateFormatter() {
    // Dates are kept to the second in the local zone.
    static const auto* formatter = new foundation::DateFormatter("yyyy-MM-dd HH:mm:ss");
    return *formatter;
}

std::string TarotSpreads::recordDateText(Date date) {
    return recordDateFormatter().stringFromDate(date);
}

std::optional<Date> TarotSpreads::recordDate(const std::string& text) {
    // Gives nothing for text that does not match the pattern; callers use Date(0) then.
    return recordDateFormatter().dateFromString(text);
}

void TarotSpreads::buildSpreadDictionary(TarotSpread& spread) {
    // Starts from the existing object, so members the app does not know are kept; every known
    // member is then overwritten from the fields.
    Json dictionary = spread.dictionary().is_object() ? spread.dictionary() : Json::object();
    // A spread without a service id writes an empty text, not "0".
    dictionary["id"] = spread.webid == 0 ? std::string() : std::to_string(spread.webid);
    dictionary["reference"] = spread.reference.value_or("");
    dictionary["deck"] = spread.deck;
    dictionary["type"] = spread.type;
    dictionary["size"] = spread.size;
    dictionary["cards"] = spread.cards;
    dictionary["reversals"] = spread.reversals;
    dictionary["category"] = spread.category;
    dictionary["question"] = spread.question;
    dictionary["notes"] = spread.notes;
    dictionary["created"] = recordDateText(spread.created);
    dictionary["edited"] = recordDateText(spread.lastEdit);
    dictionary["numerology"] = spread.numerology.value_or("");
    dictionary["timescale"] = spread.timescale;
    dictionary["readings"] = spread.readings.value_or("");
    spread.dictionary() = std::move(dictionary);
}

void TarotSpreads::readSpreadFields(TarotSpread& spread,
                                    const std::function<const Json&(std::string_view)>& member) {
    using foundation::jsonInteger;
    using foundation::jsonText;
    auto unsignedMember = [&](std::string_view key) {
        return static_cast<std::uint32_t>(jsonInteger(member(key)));
    };
    spread.webid = unsignedMember("id");
    // reference, numerology and readings keep no value unless the record has them in a usable
    // form.
    if (const Json& reference = member("reference"); reference.is_string()) {
        spread.reference = reference.get<std::string>();
    }
    spread.deck = unsignedMember("deck");
    spread.type = unsignedMember("type");
    spread.size = unsignedMember("size");
    spread.cards = jsonText(member("cards"));
    spread.reversals = foundation::jsonBool(member("reversals"));
    spread.category = unsignedMember("category");
    spread.question = jsonText(member("question"));
    spread.notes = jsonText(member("notes"));
    const std::string created = jsonText(member("created"));
    const std::string edited = jsonText(member("edited"));
    // An unreadable creation date becomes Date(0).
    spread.created = recordDate(created).value_or(Date(0));
    // Most spreads were never edited: their two dates are one text, converted once.
    spread.lastEdit = edited == created ? spread.created : recordDate(edited).value_or(Date(0));
    if (const Json& numerology = member("numerology"); numerology.is_string()) {
        spread.numerology = numerology.get<std::string>();
    }
    spread.timescale = jsonText(member("timescale"));
    if (const Json& readings = member("readings"); readings.is_string()) {
        spread.readings = readings.get<std::string>();
    } else if (readings.is_number()) {
        spread.readings =
            readings.is_number_float() ? std::to_string(jsonInteger(readings)) : readings.dump();
    }
}

std::shared_ptr<TarotSpread> TarotSpreads::parseSpreadDictionary(Json dictionary) {
    auto spread = std::make_shared<TarotSpread>();
    readSpreadFields(*spread,
                     [&](std::string_view key) -> const Json& { return jsonMember(dictionary, key); });
    // The parsed object becomes the record directly, with no text kept.
    spread->dictionary() = std::move(dictionary);
    return spread;
}

// An empty path gives no spread; otherwise the spread's filename is the full path.
std::shared_ptr<TarotSpread> TarotSpreads::parseSavedSpreadFile(const fs::path& file) {
    if (file.empty()) {
        return nullptr;
    }
    auto spread = parseSavedSpreadContents(FileManager::readFile(file), file.filename().string());
    if (spread) {
        spread->filename = file.string();
    }
    return spread;
}

std::shared_ptr<TarotSpread> TarotSpreads::parseSavedSpreadContents(std::optional<std::string> contents,
                                                                    const std::string& name) {
    // A file that could not be read gives no spread and no log entry; only unparsable text is
    // logged.
    if (!contents) {
        return nullptr;
    }
    auto spread = parseDocumentContents(std::move(*contents));
    if (!spread) {
        // Left where it is: an unreadable spread is skipped, never written over.
        foundation::Log::message("TarotSpreads: skipped the unreadable spread " + name);
    }
    return spread;
}
