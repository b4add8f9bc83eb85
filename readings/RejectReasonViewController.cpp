/*
 * Edits a reader's reason for declining a client's reading, stores it on the assignment and
 * announces it for sending.
 */
#include "readings/RejectReasonViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "readings/ClientAssignment.h"

std::string RejectReasonViewController::initialText() const {
    // A stored reason is reused; an absent or empty one falls back to a greeting template built
    // from the client's first name.
    if (assignment->outgoingMessage && !assignment->outgoingMessage->empty()) {
        return *assignment->outgoingMessage;
    }
    return "Dear " + assignment->firstname + ",\nI am unable to give you this reading because...";
}

void RejectReasonViewController::sendButton() {
    // Carried apart from the interpretation draft, which it must never replace.
    assignment->outgoingMessage = text();
    // The reason is stored before the post, so observers read the new outgoingMessage; the screen
    // pops only afterwards.
    foundation::NotificationCenter::defaultCenter().post(SendReadingRejection);
    pop();
}
