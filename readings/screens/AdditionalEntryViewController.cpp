/*
 * Edits the reader's reply to the client's feedback: it starts from the assignment's draft, and on
 * save it stores the text, updates the assignments and syncs with the website.
 */
#include "readings/screens/AdditionalEntryViewController.h"

#include "readings/ClientAssignment.h"
#include "readings/ClientAssignments.h"

std::string AdditionalEntryViewController::initialText() const {
    return assignment->draft();
}

void AdditionalEntryViewController::performSaveIfNecessary() {
    // An empty reply clears the draft.
    assignment->saved = text();
    ClientAssignments::update(*assignment);
    // Both results are ignored; the saved draft stays either way.
    ClientAssignments::syncReadingWithWebsite(
        assignment, [](bool) {}, [](const std::string&, bool) {});
}
