/*
 * Keeps the client's online readings in memory by service id, loaded from one record file each
 * plus the bundled sample, and keeps them in step with the reading service. Requests (upload,
 * refresh, fetch, addspread) send their answers to the parse methods. Those methods write files,
 * update the reading objects or the deleted and new-response sets, then tell the store's observer
 * and, for a refresh, the screen that asked. File writes and removals go through one write-through
 * queue so they land in order. `createInstanceData` must run again after any change to the files,
 * so that memory matches the folder.
 */
#include "readings/TarotReadings.h"

#include "app/PopUps.h"
#include "app/UserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PersonalDataPlaces.h"
#include "platform/foundation/WriteThroughQueue.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Screen.h"
#include "service/ServiceRequest.h"
#include "spreads/TarotSpread.h"
#include "spreads/TarotSpreads.h"

#include <algorithm>
#include <sstream>

namespace {

using foundation::Json;
using foundation::jsonMember;

constexpr char sampleReadingName[] = "sample.reading";

// Map keys, the deleted list and file names all use the plain decimal text of the id, so reading
// 42 is key "42" and file "42.reading".
std::string readingKey(unsigned readingID) {
    return std::to_string(readingID);
}

// The client's reading conversations, one file each.
[[maybe_unused]] const bool readingsArePersonal =
    foundation::PersonalDataPlaces::add("reading files", &TarotReadings::tarotReadingsDirectory);

} // namespace

// The first `getInstance` call builds the store and reads the files at once.
TarotReadings::TarotReadings() {
    createInstanceData();
}

TarotReadings& TarotReadings::getInstance() {
    static TarotReadings store;
    // After a container switch, `readings` is emptied before reloading, so no old object is
    // carried over into the new container's readings, unlike in `reset`.
    if (store.containerGeneration != foundation::Container::shared().generation()) {
        store.readings.clear();
        store.createInstanceData();
    }
    return store;
}

std::optional<std::filesystem::path> TarotReadings::tarotReadingsDirectory() {
    const auto folder = foundation::Container::shared().documents() / "TarotReadings";
    if (!foundation::FileManager::createDirectories(folder)) {
        return std::nullopt;
    }
    return folder;
}

bool TarotReadings::writeReadingFile(const std::filesystem::path& file, std::string_view bytes) {
    // Only a file of its own counts: a link in its place is replaced, as the store never reads one.
    std::error_code error;
    // The error_code overload keeps a missing file from throwing: it yields a non-regular status,
    // so the bytes are queued. An identical file costs a read but no write.
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(file, error)) &&
        foundation::FileManager::readFile(file) == bytes) {
        return true;
    }
    return writeThroughQueue().replaceFile(file, bytes);
}

foundation::WriteThroughQueue& TarotReadings::writeThroughQueue() {
    // Made on first call and shared by every write and removal of the store, so they land in the
    // order they were queued.
    static foundation::WriteThroughQueue queue(foundation::Bundle::main().identifier() +
                                               ".readings.writethrough");
    return queue;
}

void TarotReadings::createInstanceData() {
    // The generation is recorded first, so `getInstance` does not reload again for the same
    // container.
    containerGeneration = foundation::Container::shared().generation();
    // The old map is moved out so that objects still held by screens can be matched to the fresh
    // records below.
    auto previous = std::move(readings);
    readings.clear();
    readingKeys.clear();
    sampleReading.reset();
    loadSavedReadings();
    readingResponses.clear();
    if (!UserDefaults::getSampleReadingDeleted()) {
        loadSampleReading();
    }
    // A screen holding reading 42 as object A sees it again after a reload: the new object B gives
    // A its record, file name and unsent reply, and the map points at A again. Readings no longer
    // on disk are dropped. The sample is always a fresh object.
    for (auto& [key, reading] : readings) {
        const auto kept = previous.find(key);
        if (kept == previous.end() || kept->second == reading) {
            continue;
        }
        kept->second->loadAttributes(reading->dictionary);
        kept->second->filename = reading->filename;
        kept->second->savedReply = reading->savedReply;
        reading = kept->second;
    }
}

TarotReadings& TarotReadings::reset() {
    createInstanceData();
    // Only `reset` tells the observer; a reload started by `getInstance` is silent.
    if (auto listener = observer()) {
        listener->readingsListUpdated();
    }
    return *this;
}

void TarotReadings::loadSavedReadings() {
    const auto folder = tarotReadingsDirectory();
    if (!folder) {
        return;
    }
    // Read once for the whole folder rather than once per file.
    const auto deleted = UserDefaults::getListOfDeletedReadings();
    // Writes interrupted by the end of the app leave temporaries beside the reading files.
    for (const auto& name : foundation::FileManager::removeStaleTemporariesIn(*folder)) {
        const std::filesystem::path file = *folder / name;
        // Hidden files and other extensions are skipped, and so are unreadable records, which stay
        // on disk.
        if (name.starts_with(".") || file.extension() != ".reading") {
            continue;
        }
        const auto reading = TarotReading::parseSavedReadingFile(file);
        if (!reading) {
            continue;
        }
        // A reading the user deleted that has come back as a file is removed again instead of
        // being shown.
        if (deleted.contains(readingKey(reading->webid))) {
            writeThroughQueue().removeFile(file);
            continue;
        }
        // Two files with the same id leave the one read later in the map.
        addReadingToLists(reading);
    }
}

void TarotReadings::loadSampleReading() {
    const auto resource = foundation::Bundle::main().pathForResource(sampleReadingName);
    // Without the resource, or with an unreadable one, there is no sample.
    sampleReading = resource ? TarotReading::parseSavedReadingFile(*resource) : nullptr;
}

bool TarotReadings::isSampleReading(const TarotReading& reading) const {
    // Compared by address, because the sample's id may equal a real reading's id.
    return &reading == sampleReading.get();
}

void TarotReadings::addReadingToLists(const std::shared_ptr<TarotReading>& reading) {
    const std::string key = readingKey(reading->webid);
    // `readingKeys` mirrors the map's keys; both are changed together here and in `deleteReading`.
    readings[key] = reading;
    readingKeys.insert(key);
}

bool TarotReadings::hasReadingBeenDeleted(const std::string& readingID) const {
    return UserDefaults::getListOfDeletedReadings().contains(readingID);
}

bool TarotReadings::isReadingGone(unsigned readingID) const {
    // Id 0 counts as gone, because no reading can carry it.
    return readingID == 0 || hasReadingBeenDeleted(readingKey(readingID));
}

std::shared_ptr<TarotReading> TarotReadings::getReadingWithID(unsigned readingID) {
    if (const auto found = readings.find(readingKey(readingID)); found != readings.end()) {
        return found->second;
    }
    // The fetch runs asynchronously, so this call still answers null. Each call made before the
    // answer sends another request.
    if (readingID != 0 && !hasReadingBeenDeleted(readingKey(readingID))) {
        getReadingFromServer(readingID);
    }
    return nullptr;
}

void TarotReadings::saveNewReading(const std::shared_ptr<TarotReading>& reading) {
    const auto folder = tarotReadingsDirectory();
    // Readings still being purchased, and those with no id, are never stored.
    if (!reading || reading->status == ReadingStatus::Purchasing || reading->webid == 0) {
        return;
    }
    // A record from the service is kept as it came; only a reading built on the device gets the
    // texts-only record.
    if (!reading->dictionary.is_object()) {
        reading->populateDictionary();
    }
    // When the folder cannot be made, `filename` keeps its old value. `saveUpdates` writes only
    // inside the readings folder.
    if (folder) {
        reading->filename = *folder / (readingKey(reading->webid) + ".reading");
    }
    reading->saveUpdates();
    addReadingToLists(reading);
}

unsigned TarotReadings::saveUploadedReadings(const Json& records) {
    const auto folder = tarotReadingsDirectory();
    if (!folder || !records.is_array()) {
        return 0;
    }
    const auto deleted = UserDefaults::getListOfDeletedReadings();
    unsigned written = 0;
    // Each valid record is written whole as "<id>.reading". A record that is not an object, or has
    // no valid id, is skipped.
    for (const Json& record : records) {
        const unsigned readingID = TarotReading::recordID(jsonMember(record, "id"));
        if (readingID == 0 || !record.is_object() || deleted.contains(readingKey(readingID))) {
            continue;
        }
        const auto file = *folder / (readingKey(readingID) + ".reading");
        if (writeReadingFile(file, foundation::dumpJson(record))) {
            ++written;
        }
    }
    // Files already holding their record count too, so a list of three unchanged records answers 3
    // and still resets the store, which tells the observer.
    if (written > 0) {
        reset();
    }
    return written;
}

void TarotReadings::deleteReading(const std::shared_ptr<TarotReading>& reading) {
    if (!reading) {
        return;
    }
    // Deleting the sample only sets the flag; no id is added to the deleted list, so a real
    // reading with the same id is unaffected.
    if (isSampleReading(*reading)) {
        sampleReading.reset();
        UserDefaults::setSampleReadingDeleted();
        return;
    }
    const std::string key = readingKey(reading->webid);
    readings.erase(key);
    readingKeys.erase(key);
    readingResponses.erase(reading->webid);
    // The unsent reply kept beside the file is dropped with the file.
    reading->keepReply("");
    if (foundation::FileManager::fileExists(reading->filename)) {
        writeThroughQueue().removeFile(reading->filename);
    }
    auto deleted = UserDefaults::getListOfDeletedReadings();
    // Recording the key keeps later downloads, loads and fetches from bringing the reading back.
    deleted.insert(key);
    UserDefaults::saveListOfDeletedReadings(deleted);
}

TarotReadings::ReadingList TarotReadings::sortReadingList(ReadingList list) {
    // Newest start first. Stable sorting keeps the map's text order among equal dates, so "10"
    // stays before "9". Readings without a start date are compared by a default-made Date.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return a->started.value_or(foundation::Date()) > b->started.value_or(foundation::Date());
    });
    return list;
}

TarotReadings::ReadingList TarotReadings::sortedReadingsList() const {
    ReadingList list;
    for (const auto& [key, reading] : readings) {
        list.push_back(reading);
    }
    // The sample is sorted by its date like any other reading, not pinned to an end.
    if (sampleReading) {
        list.push_back(sampleReading);
    }
    return sortReadingList(std::move(list));
}

std::vector<std::string> TarotReadings::remainingIDs(const std::string& readingIDs) const {
    const auto deleted = UserDefaults::getListOfDeletedReadings();
    std::vector<std::string> ids;
    std::stringstream stream(readingIDs);
    // Pieces are split on commas and empty ones are skipped, so "12,,15," gives "12" and "15".
    // Spaces are not trimmed.
    for (std::string id; std::getline(stream, id, ',');) {
        if (!id.empty() && !deleted.contains(id)) {
            ids.push_back(id);
        }
    }
    return ids;
}

TarotReadings::ReadingList TarotReadings::getSpreadReadings(const std::string& readingIDs) const {
    ReadingList list;
    for (const auto& id : remainingIDs(readingIDs)) {
        const auto found = readings.find(id);
        // All or nothing: one id missing from the store empties the whole list, so a spread never
        // shows only part of its readings.
        if (found == readings.end()) {
            return {};
        }
        list.push_back(found->second);
    }
    return list;
}

void TarotReadings::loadSpreadReadings(const std::string& readingIDs) {
    const auto ids = remainingIDs(readingIDs);
    // One missing id is enough to ask for the account's whole list; its answer resets the store,
    // and the observer hears readingsListUpdated.
    if (std::any_of(ids.begin(), ids.end(), [this](const auto& id) { return !readings.contains(id); })) {
        uploadAllReadings();
    }
}

bool TarotReadings::anyIncompleteReadingsInList(const ReadingList& list) {
    // Null entries are skipped rather than counted.
    return std::any_of(list.begin(), list.end(),
                       [](const auto& reading) { return reading && reading->isReadingStillActive(); });
}

// --- observer -------------------------------------------------------------------------------

std::vector<std::shared_ptr<TarotReadingObserver>>
TarotReadings::listeners(const std::weak_ptr<TarotReadingObserver>& asker) const {
    std::vector<std::shared_ptr<TarotReadingObserver>> found;
    if (auto shared = observer()) {
        found.push_back(std::move(shared));
    }
    // The store's observer comes first, and the asker is added only when it is another object, so
    // no one hears an answer twice.
    if (auto one = asker.lock(); one && (found.empty() || found.front() != one)) {
        found.push_back(std::move(one));
    }
    return found;
}

// The listeners are taken before any hears: one that hears may hand the observer slot on.
void TarotReadings::tellNoUpdate(const std::shared_ptr<TarotReading>& reading,
                                 const std::weak_ptr<TarotReadingObserver>& asker) {
    for (const auto& listener : listeners(asker)) {
        listener->readingHasNoUpdate(reading);
    }
}

void TarotReadings::tellUpdate(const std::shared_ptr<TarotReading>& reading,
                               const std::weak_ptr<TarotReadingObserver>& asker) {
    for (const auto& listener : listeners(asker)) {
        listener->readingHasUpdate(reading);
    }
}

void TarotReadings::failedToConnect() {
    // Only the store's observer hears, because these requests have no asker.
    tellNoUpdate(nullptr);
}

// --- requests -------------------------------------------------------------------------------

bool TarotReadings::uploadAllReadings() {
    if (!ServiceRequest::hasCredentials()) {
        return false;
    }
    ServiceRequest("reading", "upload")
        .send([this](const Json& answer) { parseReadingsUploadResponse(answer); },
              [this](const services::HttpError&) { failedToConnect(); }, [this] { failedToConnect(); });
    return true;
}

bool TarotReadings::checkForReadingUpdates(const std::shared_ptr<TarotReading>& reading,
                                           std::weak_ptr<TarotReadingObserver> asker) {
    // Finished readings are never refreshed, and neither is a reading that is not given.
    if (!reading || !reading->isReadingStillActive() || !ServiceRequest::hasCredentials()) {
        return false;
    }
    ServiceRequest request("reading", "refresh");
    request.add("reading_id", readingKey(reading->webid)).add("status", std::to_string(reading->status));
    // The last state change goes with the status, formatted as "yyyy-MM-dd HH:mm:ss", so the
    // service can compare it with its own record.
    if (reading->statechanged) {
        request.add("statechanged",
                    foundation::DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(*reading->statechanged));
    }
    // `asker` is captured weakly, so a screen closed before the answer comes is simply not told.
    request.send([this, asker](const Json& answer) { parseReadingUpdateResponse(answer, asker); },
                 [this, asker](const services::HttpError&) { tellNoUpdate(nullptr, asker); },
                 [this, asker] { tellNoUpdate(nullptr, asker); });
    return true;
}

bool TarotReadings::getReadingFromServer(unsigned readingID) {
    if (readingID == 0 || !ServiceRequest::hasCredentials()) {
        return false;
    }
    ServiceRequest("reading", "fetch")
        .add("reading_id", readingKey(readingID))
        .send([this, readingID](const Json& answer) { parseFetchReadingResponse(readingID, answer); },
              [this](const services::HttpError&) { failedToConnect(); }, [this] { failedToConnect(); });
    return true;
}

void TarotReadings::submitSpread(const std::shared_ptr<TarotSpread>& spread,
                                 const std::shared_ptr<TarotReading>& reading) {
    // The spread and the reading are kept before any check, so "Try Again" resends the same pair
    // even after a failure without an account.
    readingSpread = spread;
    readingUpdated = reading;
    if (!spread || !reading) {
        return;
    }
    if (!ServiceRequest::hasCredentials()) {
        failedToSubmitSpread("Log in to your account to send your new spread to your reader.");
        return;
    }
    ServiceRequest request("reading", "addspread");
    // The spread goes as its own JSON part beside the reading's id.
    request.add("reading", readingKey(reading->webid))
        .addPart({"spread", foundation::dumpJson(spread->dictionary()), "", "application/json"});
    request.send([this](const Json& answer) { parseSpreadSubmitResponse(answer); },
                 [this](const services::HttpError&) {
                     failedToSubmitSpread("Your new spread could not reach your reader. Please check your "
                                          "network connection and try again.");
                 });
}

void TarotReadings::checkAllReadingsForUpdates() {
    // One request per active reading; the sample is not in the map, so it is never refreshed.
    for (const auto& [key, reading] : readings) {
        if (reading->isReadingStillActive()) {
            checkForReadingUpdates(reading);
        }
    }
}

// --- answers --------------------------------------------------------------------------------

void TarotReadings::parseReadingsUploadResponse(const Json& answer) {
    // Any answer other than "ok" is dropped, and no one is told.
    if (ServiceRequest::status(answer) == "ok") {
        saveUploadedReadings(jsonMember(answer, "readings"));
    }
}

void TarotReadings::parseReadingUpdateResponse(const Json& answer,
                                               const std::weak_ptr<TarotReadingObserver>& asker) {
    const unsigned readingID = TarotReading::recordID(jsonMember(answer, "reading_id"));
    if (readingID == 0) {
        tellNoUpdate(nullptr, asker);
        return;
    }
    // A reading not stored is fetched by this lookup, and its arrival is announced later by
    // `parseFetchReadingResponse`.
    const auto reading = getReadingWithID(readingID);
    if (!reading) {
        tellNoUpdate(nullptr, asker);
        return;
    }
    // "No change", or a record of another reading, still names the stored reading to the listeners
    // as having no update.
    if (ServiceRequest::status(answer) != "change" ||
        !reading->updateWithAttributes(jsonMember(answer, "reading"))) {
        tellNoUpdate(reading, asker);
        return;
    }
    // Only readings still in progress are marked as having an unseen response.
    if (reading->isReadingStillActive()) {
        readingResponses.insert(readingID);
    }
    tellUpdate(reading, asker);
}

void TarotReadings::parseFetchReadingResponse(unsigned requestedID, const Json& answer) {
    const auto reading = TarotReading::initWithAttributes(jsonMember(answer, "reading"));
    // The record is parsed before the checks. It is also refused when the user deleted the reading
    // while the fetch was under way.
    if (ServiceRequest::status(answer) != "ok" || !reading || reading->webid != requestedID ||
        hasReadingBeenDeleted(readingKey(requestedID))) {
        return;
    }
    saveNewReading(reading);
    readingResponses.insert(reading->webid);
    tellUpdate(reading);
}

void TarotReadings::parseSpreadSubmitResponse(const Json& answer) {
    const Json& record = jsonMember(answer, "reading");
    const Json& spread = jsonMember(answer, "spread");
    // Every failure shows the same alert: the service's own error text when it sent one, or a
    // fallback text otherwise.
    if (ServiceRequest::status(answer) != "ok" || !spread.is_object() || !readingUpdated ||
        !readingUpdated->updateWithAttributes(record)) {
        const std::string error = ServiceRequest::error(answer);
        failedToSubmitSpread(
            error.empty() ? "Your reader's service did not take your new spread. Please try again." : error);
        return;
    }
    // The spread's details from the service are saved before anyone is told.
    TarotSpreads::saveUpdatesFromWebsite(readingSpread, spread);
    if (ui::Screen::main().idiom() == ui::UserInterfaceIdiom::Pad) {
        foundation::NotificationCenter::defaultCenter().post(newSpreadAddedNotification, readingUpdated);
    }
    tellUpdate(readingUpdated);
}

void TarotReadings::failedToSubmitSpread(const std::string& message) {
    auto alert =
        std::make_shared<ui::AlertView>("Spread Not Sent", message, std::weak_ptr<ui::AlertViewDelegate>(),
                                        "Cancel", std::vector<std::string>{"Try Again"});
    // The alert is held weakly inside its own handler; holding it strongly there would keep it
    // alive forever. Button 0 is Cancel and button 1 is "Try Again".
    alert->onButtonPressed = [this, weakAlert = std::weak_ptr<ui::AlertView>(alert)](long index) {
        if (const auto shown = weakAlert.lock()) {
            shown->dismissWithClickedButtonIndex(index, true);
        }
        if (index == 1) {
            // The retry uses the kept spread and reading, so a new failure brings the alert back.
            submitSpread(readingSpread, readingUpdated);
        }
    };
    alert->show();
}
