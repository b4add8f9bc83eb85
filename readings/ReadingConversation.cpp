/*
 * Turns a reading's stored message texts into an ordered list of chat rows. Each message text is
 * read as a JSON array of strings, or else taken whole as one message. Client and reader messages
 * are interleaved in pairs. After any message that contains the attachment marker, picture rows
 * are added whose speech is the URL of the attachment matching the quoted title. The code is
 * stateless free functions; the only inputs are the texts and the attachments object.
 */
#include "readings/ReadingConversation.h"

#include <algorithm>

namespace {

constexpr std::string_view attachmentMarker = "Attachment:";

// Counts UTF-8 characters rather than bytes by skipping continuation bytes (10xxxxxx). For
// example, "é" is the two bytes C3 A9; A9 & C0 is 0x80, so it counts once.
std::size_t characterCount(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void appendMessage(std::vector<ConversationRow>& rows, const std::string& message, bool client,
                   const foundation::Json& attachments) {
    // The message itself is always a text row (text true); any picture rows follow with text false
    // and a URL as speech.
    rows.push_back({client, true, message});
    // A cheap pre-check: without an attachments object or any marker, no scan is made.
    if (!attachments.is_object() || message.find(attachmentMarker) == std::string::npos) {
        return;
    }
    for (auto& url : ReadingConversation::scanForAttachmentsInText(message, attachments)) {
        rows.push_back({client, false, std::move(url)});
    }
}

// Client messages each followed by the reader's answer of the same index; answers beyond the
// client's messages are not shown.
void interleave(std::vector<ConversationRow>& rows, const std::string& clientText,
                const std::string& readerText, const foundation::Json& attachments) {
    const auto clientMessages = ReadingConversation::messageList(clientText);
    const auto readerMessages = ReadingConversation::messageList(readerText);
    // Client ["a","b"] with reader ["x","y","z"] gives a, x, b, y; "z" is dropped, and with reader
    // ["x"] the result is a, x, b.
    for (std::size_t i = 0; i < clientMessages.size(); ++i) {
        appendMessage(rows, clientMessages[i], true, attachments);
        if (i < readerMessages.size()) {
            appendMessage(rows, readerMessages[i], false, attachments);
        }
    }
}

} // namespace

std::optional<std::vector<std::string>>
ReadingConversation::convertJSONStringToArray(const std::string& text) {
    // Texts of up to three characters, such as "[]" or "abc", are never parsed, so messageList
    // shows them whole as one message.
    if (characterCount(text) <= 3) {
        return std::nullopt;
    }
    const auto parsed = foundation::parseJson(text);
    // Invalid JSON, or JSON that is not an array (such as "{}" or a quoted string), also falls
    // back to the whole text as one message.
    if (!parsed || !parsed->is_array()) {
        return std::nullopt;
    }
    std::vector<std::string> list;
    // Non-string elements are dropped, so an array holding only numbers yields an empty list
    // rather than none, and messageList then gives no messages.
    for (const auto& element : *parsed) {
        if (element.is_string()) {
            list.push_back(element.get<std::string>());
        }
    }
    return list;
}

std::vector<std::string> ReadingConversation::messageList(const std::string& text) {
    if (text.empty()) {
        return {};
    }
    return convertJSONStringToArray(text).value_or(std::vector<std::string>{text});
}

std::vector<ConversationRow> ReadingConversation::construct(const ReadingMessages& messages,
                                                            const foundation::Json& attachments) {
    std::vector<ConversationRow> rows;
    // The question supplies the client side and the preamble supplies the reader's answers.
    interleave(rows, messages.question, messages.preamble, attachments);
    // Without an interpretation, feedback and additional texts are not shown even when present.
    if (messages.interpretation.empty()) {
        return rows;
    }
    // The interpretation is appended as a single reader message and is never split as a list.
    appendMessage(rows, messages.interpretation, false, attachments);
    // The second round: feedback is the client side and additional holds the reader's answers.
    interleave(rows, messages.feedback, messages.additional, attachments);
    return rows;
}

// Every pass steps over the marker, so the scan always ends, whatever the text holds.
std::vector<std::string> ReadingConversation::scanForAttachmentsInText(const std::string& text,
                                                                       const foundation::Json& attachments) {
    std::vector<std::string> urls;
    std::size_t at = text.find(attachmentMarker);
    while (at != std::string::npos) {
        // Skips the marker and any whitespace after it. `Attachment: "Moon"` reaches the quote,
        // giving the title Moon.
        at += attachmentMarker.size();
        at = text.find_first_not_of(" \t\r\n", at);
        if (at == std::string::npos || text[at] != '"') {
            // No quote after the marker: the search resumes from that spot, or from the end when
            // only whitespace remains, which ends the loop.
            at = text.find(attachmentMarker, at == std::string::npos ? text.size() : at);
            continue;
        }
        const std::size_t close = text.find('"', at + 1);
        const std::string pictureTitle =
            text.substr(at + 1, close == std::string::npos ? std::string::npos : close - at - 1);
        if (auto url = getAttachmentURL(pictureTitle, attachments)) {
            urls.push_back(std::move(*url));
        }
        // An unclosed quote ends the scan; otherwise the next marker is sought after the closing
        // quote.
        at = close == std::string::npos ? close : text.find(attachmentMarker, close + 1);
    }
    return urls;
}

std::optional<std::string> ReadingConversation::getAttachmentURL(const std::string& title,
                                                                 const foundation::Json& attachments) {
    // An empty title never matches, even when an entry's title is empty.
    if (title.empty() || !attachments.is_object()) {
        return std::nullopt;
    }
    // Walks the object's values in its iteration order and returns the "url" text of the first one
    // whose "title" text matches.
    for (const auto& entry : attachments) {
        if (foundation::jsonText(foundation::jsonMember(entry, "title")) == title) {
            return foundation::jsonText(foundation::jsonMember(entry, "url"));
        }
    }
    return std::nullopt;
}
