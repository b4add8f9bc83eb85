#pragma once

#include "platform/foundation/Json.h"

#include <optional>
#include <string>
#include <vector>

// One bubble of a reading's conversation: who speaks, and a message or the URL of a picture.
struct ConversationRow {
    bool client = false;
    bool text = true;
    std::string speech;
    bool operator==(const ConversationRow&) const = default;
};

// The message texts of one reading, as the service keeps them: each list the text of a JSON array
// of strings or one plain message; the interpretation one text.
struct ReadingMessages {
    std::string question;
    std::string preamble;
    std::string interpretation;
    std::string feedback;
    std::string additional;
};

// Turns a reading's message texts into chat rows, with a picture row after every message that
// names an attached picture ("Attachment:" and the picture's title in double quotes). The one
// builder of the client's readings and the reader's desk. Pure functions; any thread.
class ReadingConversation final {
  public:
    ReadingConversation() = delete;

    // The messages of a message text: none for "", the list's texts for a list, else the whole
    // text as one message.
    static std::vector<std::string> messageList(const std::string& text);
    // A message text as the list it holds; none when it is 3 characters or fewer or not a JSON
    // array (elements that are not texts are left out).
    static std::optional<std::vector<std::string>> convertJSONStringToArray(const std::string& text);

    // Client rows Q[i] each followed by the reader's P[i]; then, when there is an interpretation,
    // it and the feedback F[i] interleaved with the additional A[i]. Pictures follow their message.
    // `attachments`: key -> {"title", "url"}; anything but an object is none.
    static std::vector<ConversationRow> construct(const ReadingMessages& messages,
                                                  const foundation::Json& attachments);

    // The URL texts of the pictures a message names, in order (titles without a picture are skipped).
    static std::vector<std::string> scanForAttachmentsInText(const std::string& text,
                                                             const foundation::Json& attachments);
    // The "url" of the first attachment with that "title"; none for an empty title or no match.
    static std::optional<std::string> getAttachmentURL(const std::string& title,
                                                       const foundation::Json& attachments);
};
