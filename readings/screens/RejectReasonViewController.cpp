/*
 * Fills the rejection editor with any saved outgoing message, or else a greeting by first name,
 * and hands the text over as a rejection.
 */
#include "readings/screens/RejectReasonViewController.h"

#include "readings/ClientAssignment.h"

std::string RejectReasonViewController::initialText() const {
    if (assignment->outgoingMessage && !assignment->outgoingMessage->empty()) {
        return *assignment->outgoingMessage;
    }
    return "Dear " + assignment->firstname + ",\nI am unable to give you this reading because...";
}

void RejectReasonViewController::sendButton() {
    handOverToSend(SendReadingRejection);
}
