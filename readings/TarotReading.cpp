/*
 * Holds one reading record built from service JSON or a saved file, with the parsed fields plus
 * the raw dictionary used for saving. Both initWithAttributes and parseSavedReadingFile go through
 * loadAttributes. updateWithAttributes reloads fields and then calls saveUpdates, which writes the
 * dictionary inside the readings directory and clears the cached conversation and the reply draft.
 * Conversation rows are built lazily by ReadingConversation on first query and dropped whenever
 * attributes reload. The file also maps status codes to wordings and reads the attachment type
 * configuration kept in the documents container.
 */
#include "readings/TarotReading.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/WriteThroughQueue.h"
#include "readings/TarotReadings.h"

#include <algorithm>
#include <climits>

namespace {

using foundation::Json;
using foundation::jsonMember;

const foundation::DateFormatter& recordDateFormat() {
    // A function-local static, so the single formatter is built once on first use, with
    // thread-safe initialisation.
    static const foundation::DateFormatter format("yyyy-MM-dd HH:mm:ss");
    return format;
}

// The service sends numbers as JSON numbers or decimal texts.
unsigned recordNumber(const Json& value) {
    const long long number = foundation::jsonInteger(value);
    // Zero stands for missing or invalid. For example, -3 and 4294967296 both become 0.
    return number > 0 && number <= UINT_MAX ? static_cast<unsigned>(number) : 0;
}

// Texts as they come; a number where a text belongs is taken as its decimal text.
std::string recordText(const Json& value) {
    // A JSON integer such as 7 becomes "7"; any other value goes to jsonText.
    if (value.is_number_integer()) {
        return std::to_string(value.get<long long>());
    }
    return foundation::jsonText(value);
}

std::optional<foundation::Date> recordDate(const Json& value) {
    return recordDateFormat().dateFromString(foundation::jsonText(value));
}

std::string dateText(std::optional<foundation::Date> date) {
    // A missing date is written as an empty text.
    return date ? recordDateFormat().stringFromDate(*date) : std::string();
}

} // namespace

unsigned TarotReading::recordID(const Json& value) {
    if (value.is_number_integer()) {
        return recordNumber(value);
    }
    const std::string text = foundation::jsonText(value);
    // Only 1 to 10 ASCII digits pass, so stoll cannot throw. "0042" gives 42; "12a" gives 0;
    // "9999999999" exceeds UINT_MAX and gives 0.
    if (text.empty() || text.size() > 10 || !std::all_of(text.begin(), text.end(), ::isdigit)) {
        return 0;
    }
    return recordNumber(std::stoll(text));
}

std::shared_ptr<TarotReading> TarotReading::initWithAttributes(const Json& attributes) {
    // A record is rejected unless it is an object with a positive id.
    if (!attributes.is_object() || recordID(jsonMember(attributes, "id")) == 0) {
        return nullptr;
    }
    auto reading = std::make_shared<TarotReading>();
    reading->loadAttributes(attributes);
    return reading;
}

std::shared_ptr<TarotReading> TarotReading::parseSavedReadingFile(const std::filesystem::path& path) {
    const auto bytes = foundation::FileManager::readFile(path);
    // An unreadable file or invalid JSON becomes a null Json, which initWithAttributes rejects.
    auto reading = bytes ? initWithAttributes(foundation::parseJson(*bytes).value_or(Json())) : nullptr;
    if (!reading) {
        foundation::Log::message("Skipping unreadable reading file " + path.filename().string());
        return nullptr;
    }
    // The filename must be set before replyFile, which derives the draft path from it and checks
    // that it lies in the readings directory.
    reading->filename = path;
    if (const auto draftFile = reading->replyFile()) {
        // An empty draft file counts as no draft.
        if (auto draft = foundation::FileManager::readFile(*draftFile); draft && !draft->empty()) {
            reading->savedReply = std::move(*draft);
        }
    }
    return reading;
}

void TarotReading::loadAttributes(const Json& attributes) {
    const auto member = [&attributes](std::string_view key) -> const Json& {
        return jsonMember(attributes, key);
    };
    // Every field is reassigned from this record, so nothing from an earlier record survives a
    // reload.
    webid = recordID(member("id"));
    package = recordText(member("package"));
    status = recordNumber(member("status"));
    reader = recordNumber(member("reader"));
    // The title falls back to the package. The format defaults to 1 only when its key is absent; a
    // present but invalid format gives 0.
    title = attributes.contains("title") ? recordText(member("title")) : package;
    format = attributes.contains("format") ? recordNumber(member("format")) : 1;
    spreads = recordText(member("spreads"));
    // A non-object is replaced by null, so ReadingConversation finds no pictures.
    attachments = member("attachments").is_object() ? member("attachments") : Json();
    rds = recordText(member("rds"));
    decks = recordText(member("decks"));
    rup = recordText(member("rup"));
    question = recordText(member("question"));
    preamble = recordText(member("preamble"));
    interpretation = recordText(member("interpretation"));
    feedback = recordText(member("feedback"));
    additional = recordText(member("additional"));
    readerName = recordText(member("reader_name"));
    readerPhoto = recordText(member("reader_photo"));
    started = recordDate(member("started"));
    statechanged = recordDate(member("statechanged"));
    completed = recordDate(member("completed"));
    dictionary = attributes;
    // Dropping the cached rows makes the next row query rebuild them from the new texts.
    conversation.reset();
}

// "package" is written too, so that a spread order keeps its title until the service's record
// replaces this one.
void TarotReading::populateDictionary() {
    const std::string now = dateText(foundation::Date::now());
    // Numbers are written as decimal texts, which recordID and recordNumber read back. The
    // reader's message texts are blanked, both completed and statechanged are set to now, and rds
    // and decks get fixed texts.
    dictionary = Json{{"id", std::to_string(webid)},
                      {"status", std::to_string(status)},
                      {"package", package},
                      {"title", title},
                      {"format", std::to_string(format)},
                      {"rds", "324"},
                      {"decks", "1"},
                      {"question", question},
                      {"preamble", ""},
                      {"interpretation", ""},
                      {"feedback", ""},
                      {"additional", ""},
                      {"reader", std::to_string(reader)},
                      {"reader_name", readerName},
                      {"reader_photo", readerPhoto},
                      {"started", dateText(started)},
                      {"completed", now},
                      {"statechanged", now},
                      {"spreads", spreads}};
}

void TarotReading::saveUpdates() {
    const auto folder = TarotReadings::tarotReadingsDirectory();
    // The file is written only when the filename lies inside the readings directory; otherwise
    // only the cache and draft are cleared.
    if (folder && foundation::FileManager::isInside(*folder, filename)) {
        TarotReadings::writeReadingFile(filename, foundation::dumpJson(dictionary));
    }
    conversation.reset();
    // An empty text clears savedReply and queues removal of the draft file.
    keepReply("");
}

bool TarotReading::updateWithAttributes(const Json& attributes) {
    // A record of another reading is refused, leaving this one unchanged and unsaved.
    if (!attributes.is_object() || recordID(jsonMember(attributes, "id")) != webid) {
        foundation::Log::message("Ignoring a reading record that is not of reading " + std::to_string(webid));
        return false;
    }
    loadAttributes(attributes);
    saveUpdates();
    return true;
}

std::optional<std::filesystem::path> TarotReading::replyFile() const {
    const auto folder = TarotReadings::tarotReadingsDirectory();
    if (!folder || !foundation::FileManager::isInside(*folder, filename)) {
        return std::nullopt;
    }
    // The draft sits beside the reading file with the extension "reply", so "r.json" becomes
    // "r.reply".
    return std::filesystem::path(filename).replace_extension("reply");
}

// Every key typed keeps the draft: its file holds it when the key has been taken, and the readings'
// write-through queue flushes it to the disk afterwards, so a key does not wait for a busy disk.
void TarotReading::keepReply(const std::string& text) {
    // Memory is updated first, so savedReply holds the text even when no draft file can be
    // written.
    savedReply = text.empty() ? std::nullopt : std::optional<std::string>(text);
    const auto draftFile = replyFile();
    if (!draftFile) {
        return;
    }
    auto& writeThrough = TarotReadings::writeThroughQueue();
    if (text.empty()) {
        // Removal is queued only for a draft file that exists.
        if (foundation::FileManager::fileExists(*draftFile)) {
            writeThrough.removeFile(*draftFile);
        }
        return;
    }
    if (!writeThrough.replaceFile(*draftFile, text)) {
        foundation::Log::message("Could not keep the unsent reply of reading " + std::to_string(webid));
    }
}

// --- conversation ---------------------------------------------------------------------------

std::optional<std::vector<std::string>> TarotReading::convertJSONStringToArray(const std::string& text) {
    return ReadingConversation::convertJSONStringToArray(text);
}

std::size_t TarotReading::constructConversation() {
    // A cached list is reused only when it is non-empty; an empty conversation is rebuilt on every
    // call.
    if (conversation && !conversation->empty()) {
        return conversation->size();
    }
    // The brace order must match ReadingMessages: question, preamble, interpretation, feedback,
    // additional.
    conversation = ReadingConversation::construct({question, preamble, interpretation, feedback, additional},
                                                  attachments);
    return conversation->size();
}

const std::vector<ConversationRow>& TarotReading::conversationRows() {
    constructConversation();
    // The reference stays valid only until the next loadAttributes or saveUpdates resets the
    // cache.
    return *conversation;
}

std::string TarotReading::messageForRow(std::size_t row) {
    const auto& rows = conversationRows();
    // A row past the end gives an empty text here and false in the two row queries below.
    return row < rows.size() ? rows[row].speech : std::string();
}

bool TarotReading::isClientTalkingForRow(std::size_t row) {
    const auto& rows = conversationRows();
    return row < rows.size() && rows[row].client;
}

bool TarotReading::isContentTextForRow(std::size_t row) {
    const auto& rows = conversationRows();
    return row < rows.size() && rows[row].text;
}

std::vector<std::string> TarotReading::scanForAttachmentsInText(const std::string& text) const {
    return ReadingConversation::scanForAttachmentsInText(text, attachments);
}

std::optional<std::string> TarotReading::getAttachmentURL(const std::string& pictureTitle) const {
    return ReadingConversation::getAttachmentURL(pictureTitle, attachments);
}

// --- status -----------------------------------------------------------------------------------

bool TarotReading::isStatusActive(unsigned code) {
    // Active means an inclusive range of codes plus two single codes; any other code, including an
    // unknown one, is inactive.
    return (code >= ReadingStatus::Assigned && code <= ReadingStatus::AdditionalInformation) ||
           code == ReadingStatus::MediaRequired || code == ReadingStatus::NewSpreadRequested;
}

bool TarotReading::isReadingStillActive() const {
    return isStatusActive(status);
}

std::string TarotReading::reWordReadingStatus(unsigned code) {
    static const char* const wordings[] = {"Status: Purchasing",
                                           "Status: Assigned to Reader",
                                           "Status: Question Required",
                                           "Status: In Progress",
                                           "Status: Read",
                                           "Status: You have replied",
                                           "Status: Additional Information",
                                           "Status: Reading Complete",
                                           "Status: Media Required",
                                           "Status: New Spread Requested",
                                           "Status: Reading Declined"};
    // The table is indexed by code, so 3 gives "Status: In Progress". Beyond the table, only
    // Cancelled has its own wording.
    if (code < std::size(wordings)) {
        return wordings[code];
    }
    return code == ReadingStatus::Cancelled ? "Status: Reading Cancelled" : "Unknown State";
}

std::string TarotReading::readingStatusString() const {
    static const char* const wordings[] = {
        nullptr,      "New",       "Question",        "Edited",           "Read",    "Feedback",
        "Additional", "Completed", "Media Requested", "Spread Requested", "Rejected"};
    // Purchasing is worded with the reader's name; other codes index the short table, and codes
    // past it give "Unknown State".
    if (status == ReadingStatus::Purchasing) {
        return "Question for " + readerName;
    }
    return status < std::size(wordings) ? wordings[status] : "Unknown State";
}

// --- attachment types -------------------------------------------------------------------------

std::optional<std::filesystem::path> TarotReading::tarotConfigsDirectory() {
    const auto folder = foundation::Container::shared().documents() / "TarotConfigs";
    // The folder is created when missing; if that fails, no path is given.
    if (!foundation::FileManager::createDirectories(folder)) {
        return std::nullopt;
    }
    return folder;
}

std::optional<std::filesystem::path> TarotReading::getTarotAttachTypesConfigsFilePath(bool seed) {
    const auto folder = tarotConfigsDirectory();
    if (!folder) {
        return std::nullopt;
    }
    auto path = *folder / "attachtypes.cfg";
    // The bundled default is copied only when no file exists. The path is returned whether or not
    // the copy happened.
    if (seed && !foundation::FileManager::fileExists(path)) {
        if (const auto resource = foundation::Bundle::main().pathForResource("attachtypes.cfg")) {
            foundation::FileManager::copyItem(*resource, path);
        }
    }
    return path;
}

void TarotReading::saveReadingAttachmentTypes(const Json& types) {
    // Saving does not seed, so the service's types overwrite the file directly.
    const auto path = getTarotAttachTypesConfigsFilePath(false);
    if (path && !TarotReadings::writeReadingFile(*path, foundation::dumpJson(types))) {
        foundation::Log::message("Could not keep the attachment types");
    }
}

Json TarotReading::getReadingAttachmentTypes() {
    const auto path = getTarotAttachTypesConfigsFilePath(true);
    const auto bytes = path ? foundation::FileManager::readFile(*path) : std::nullopt;
    // A missing or invalid file gives a null Json, for which every lookup below finds no entry.
    return bytes ? foundation::parseJson(*bytes).value_or(Json()) : Json();
}

std::optional<AttachmentType> TarotReading::getAttachmentInstructions() const {
    if (rup.empty()) {
        return std::nullopt;
    }
    const std::size_t comma = rup.rfind(',');
    // The type id is the last comma-separated item of rup. "3,7" gives "7"; text without a comma
    // is used whole.
    const std::string typeID = comma == std::string::npos ? rup : rup.substr(comma + 1);
    const Json entry = jsonMember(getReadingAttachmentTypes(), typeID);
    if (!entry.is_object()) {
        return std::nullopt;
    }
    AttachmentType type;
    type.title = foundation::jsonText(jsonMember(entry, "title"));
    type.guide = foundation::jsonText(jsonMember(entry, "guide"));
    const long long size = foundation::jsonInteger(jsonMember(entry, "maxsize"));
    // A missing or non-positive maxsize gives the default; any other value is clamped to the
    // smallest and largest sizes, so an oversized request gets the largest.
    type.maxsize = size <= 0 ? AttachmentType::defaultMaxSize
                             : static_cast<unsigned>(std::clamp<long long>(
                                   size, AttachmentType::smallestMaxSize, AttachmentType::largestMaxSize));
    return type;
}
