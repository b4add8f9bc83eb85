/*
 * Wraps the reading's texts and attachments for ReadingConversation, passing an empty JSON value
 * when there are no attachments, and names each status for display.
 */
#include "readings/ClientAssignment.h"

std::size_t ClientAssignment::constructConversation() {
    // Replaces the whole conversation, built from the texts in this order, so the row accessors
    // only match the texts as they were at the last call.
    conversation = ReadingConversation::construct({question, preamble, interpretation, feedback, additional},
                                                  attachments.value_or(foundation::Json()));
    return conversation.size();
}

std::vector<std::string> ClientAssignment::scanForAttachmentsInText(const std::string& text) const {
    return ReadingConversation::scanForAttachmentsInText(text, attachments.value_or(foundation::Json()));
}

std::optional<std::string> ClientAssignment::getAttachmentURL(const std::string& title) const {
    return ReadingConversation::getAttachmentURL(title, attachments.value_or(foundation::Json()));
}

std::string ClientAssignment::readingStatusString() const {
    static const char* const wordings[] = {
        "Weird state!", "New",       "Question",        "Edited",           "Read",    "Feedback",
        "Additional",   "Completed", "Media Requested", "Spread Requested", "Rejected"};
    // Status 3 gives "Edited", 0 gives "Weird state!", and 11 or above gives "Unknown State".
    return status < std::size(wordings) ? wordings[status] : "Unknown State";
}
