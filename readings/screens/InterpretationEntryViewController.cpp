/*
 * Edits the reader's interpretation. It starts from the stored draft, or else from a greeting that
 * quotes the client's question. Saving keeps non-empty text as the draft, marks the reading
 * started, stores it and starts synchronisation with the website.
 */
#include "readings/screens/InterpretationEntryViewController.h"

#include "readings/ClientAssignment.h"
#include "readings/ClientAssignments.h"
#include "readings/ReadingConversation.h"

namespace {

// The client's messages as the reader reads them, not the service's list text.
std::string quotedQuestion(const std::string& question) {
    std::string joined;
    for (const auto& message : ReadingConversation::messageList(question)) {
        joined += (joined.empty() ? "" : " ") + message;
    }
    return joined;
}

} // namespace

std::string InterpretationEntryViewController::initialText() const {
    if (!assignment->draft().empty()) {
        return assignment->draft();
    }
    return "Dear " + assignment->firstname + "\nYour question was \"" + quotedQuestion(assignment->question) +
           "\"\n";
}

void InterpretationEntryViewController::performSaveIfNecessary() {
    const std::string written = text();
    // Empty text is ignored, so clearing the text never erases a draft already stored.
    if (written.empty()) {
        return;
    }
    assignment->saved = written;
    // Status 3 still maps to this editor in editorForStatus, so a saved draft reopens here.
    assignment->status = 3;
    ClientAssignments::update(*assignment);
    // The results of the synchronisation are ignored, and no notice is shown.
    ClientAssignments::syncReadingWithWebsite(
        assignment, [](bool) {}, [](const std::string&, bool) {});
}
