/*
 * Edits a question for the client. The base editor starts from initialText, and the send button
 * hands the text over under SendSpreadQuestion.
 */
#include "readings/screens/QuestionRequestViewController.h"

#include "readings/ClientAssignment.h"

void QuestionRequestViewController::viewDidLoad() {
    DeskEditorViewController::viewDidLoad();
    setTitle("Question for " + assignment->firstname);
}

std::string QuestionRequestViewController::initialText() const {
    // A question that failed to go is offered again.
    return assignment->outgoingMessage.value_or("");
}

void QuestionRequestViewController::sendButton() {
    handOverToSend(SendSpreadQuestion);
}
