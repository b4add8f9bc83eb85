#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"
#include "readings/ReadingConversation.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UserSpread;

// The reader's desk's copy of one client reading assigned to the reader: the row of the
// assignments database (ClientAssignments reads and writes it) and its conversation. Shared by the
// desk's screens; main thread.
class ClientAssignment final {
  public:
    // Rebuilt from the current texts by every constructConversation().
    std::vector<ConversationRow> conversation;
    unsigned webid = 0;
    unsigned status = 0;
    unsigned client = 0;
    std::string spreads;
    // The reading's spreads, when the read loaded them.
    std::optional<std::vector<std::shared_ptr<UserSpread>>> spreadlist;
    // key -> {"title", "url"}; none when the reading has no pictures.
    std::optional<foundation::Json> attachments;
    std::string rds;
    std::string rup;
    std::string qup;
    std::optional<foundation::Date> started;
    std::optional<foundation::Date> completed;
    std::optional<foundation::Date> lastedit;
    // The reader's unsent draft; none when there is none.
    std::optional<std::string> saved;
    std::string question;
    std::string preamble;
    std::string interpretation;
    std::string feedback;
    std::string additional;
    unsigned credits = 0;
    std::string package;
    std::string firstname;
    std::string dob;
    // A question or rejection the reader wrote that is on its way (or failed to go): kept apart
    // from the interpretation draft so sending one never costs the other. Memory only.
    std::optional<std::string> outgoingMessage;

    std::size_t constructConversation();
    const std::string& messageForRow(std::size_t row) const { return conversation.at(row).speech; }
    bool isClientTalkingForRow(std::size_t row) const { return conversation.at(row).client; }
    bool isContentTextForRow(std::size_t row) const { return conversation.at(row).text; }
    std::vector<std::string> scanForAttachmentsInText(const std::string& text) const;
    std::optional<std::string> getAttachmentURL(const std::string& title) const;
    std::string readingStatusString() const;
    // The draft's text, "" when there is none.
    std::string draft() const { return saved.value_or(""); }
};
