#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"
#include "readings/ReadingConversation.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TarotSpread;

// The state of a reading, shared by the client's reading, the reader's assignment and the service.
struct ReadingStatus {
    enum : unsigned {
        Purchasing = 0,
        Assigned = 1,
        QuestionRequired = 2,
        InProgress = 3,
        Read = 4,
        Replied = 5,
        AdditionalInformation = 6,
        Complete = 7,
        MediaRequired = 8,
        NewSpreadRequested = 9,
        Declined = 10,
        Cancelled = 12,
    };
};

// What a reader asks of a photo: what to take, how, and the longest edge to send.
struct AttachmentType {
    static constexpr unsigned defaultMaxSize = 800;
    // A photo smaller than this says nothing; a larger one only costs the upload.
    static constexpr unsigned smallestMaxSize = 200;
    static constexpr unsigned largestMaxSize = 4096;

    std::string title;
    std::string guide;
    unsigned maxsize = defaultMaxSize;
};

// The client's record of one online reading: the service's reading record with the file it is
// kept in, the conversation built from its messages, the wording of its status and the pictures
// its messages refer to. Owned by the readings store; main thread only.
class TarotReading final {
  public:
    unsigned webid = 0;
    std::string package;
    unsigned status = 0;
    unsigned reader = 0;
    std::string title;
    unsigned format = 0;
    std::string spreads;
    // An object of key -> {"title", "url"}; null when the record holds no object.
    foundation::Json attachments;
    std::string rds;
    std::string decks;
    std::string rup;
    std::string question;
    std::string preamble;
    std::string interpretation;
    std::string feedback;
    std::string additional;
    std::string readerName;
    std::string readerPhoto;
    std::optional<foundation::Date> started;
    std::optional<foundation::Date> statechanged;
    std::optional<foundation::Date> completed;
    // The record as last loaded or built: what the file holds.
    foundation::Json dictionary;
    std::filesystem::path filename;
    std::vector<std::shared_ptr<TarotSpread>> spreadObjects;
    // The client's unsent reply; kept beside the reading's file so that it outlives the app.
    std::optional<std::string> savedReply;

    // The reading of a service record; none when the record is not an object or has no valid id.
    static std::shared_ptr<TarotReading> initWithAttributes(const foundation::Json& attributes);
    // The reading kept in a file, with its unsent reply; none when the file is not a readable record.
    static std::shared_ptr<TarotReading> parseSavedReadingFile(const std::filesystem::path& path);
    // A reading id as the service sends it: a positive whole number, or a text of decimal digits
    // only. Anything else (a path, a negative or fractional number) is 0, no id.
    static unsigned recordID(const foundation::Json& value);

    void loadAttributes(const foundation::Json& attributes);
    // Replaces `dictionary` with the texts-only record of a reading the device made itself.
    void populateDictionary();
    // Writes `dictionary` into `filename` and forgets the unsent reply. Only files inside the
    // readings folder are written: the sample reading among the resources never is.
    void saveUpdates();
    // The service's newer record of this reading. A record of another reading is refused (false),
    // so a stray answer can never turn this reading's file into another's.
    bool updateWithAttributes(const foundation::Json& attributes);
    // Keeps (or, for an empty text, drops) the unsent reply, in memory and beside the file.
    void keepReply(const std::string& text);

    // The conversation, built when first asked for after a change.
    std::size_t constructConversation();
    const std::vector<ConversationRow>& conversationRows();
    std::string messageForRow(std::size_t row);
    bool isClientTalkingForRow(std::size_t row);
    bool isContentTextForRow(std::size_t row);
    std::vector<std::string> scanForAttachmentsInText(const std::string& text) const;
    std::optional<std::string> getAttachmentURL(const std::string& title) const;
    // A message field as the list it holds; none when the text is not a list of messages.
    static std::optional<std::vector<std::string>> convertJSONStringToArray(const std::string& text);

    bool isReadingStillActive() const;
    static bool isStatusActive(unsigned status);
    static std::string reWordReadingStatus(unsigned status);
    std::string readingStatusString() const;

    // Documents/TarotConfigs, made when missing; none when it cannot be made.
    static std::optional<std::filesystem::path> tarotConfigsDirectory();
    // TarotConfigs/attachtypes.cfg; with `seed`, copied from the resources first when missing.
    static std::optional<std::filesystem::path> getTarotAttachTypesConfigsFilePath(bool seed);
    static void saveReadingAttachmentTypes(const foundation::Json& types);
    // The attachment types as stored; null when missing or not JSON.
    static foundation::Json getReadingAttachmentTypes();
    // The request in force: the type of the last id of `rup`, its size kept within sane bounds.
    std::optional<AttachmentType> getAttachmentInstructions() const;

  private:
    std::optional<std::filesystem::path> replyFile() const;

    std::optional<std::vector<ConversationRow>> conversation;
};
