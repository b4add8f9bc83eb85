/*
 * Shows one earlier reading of a client. viewDidLoad builds the conversation table from
 * `assignment` and takes its first spread. viewDidAppear opens that spread beside it on an iPad
 * inside a split view, and prepareForSegue hands the spread to the spread screen. `assignment`
 * must be set before the view loads, because viewDidLoad dereferences it.
 */
#include "readings/screens/PreviousReadingViewController.h"

#include "app/MorvaneUtilities.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/TableView.h"
#include "readings/ClientAssignment.h"
#include "readings/screens/ClientSpreadViewController.h"
#include "readings/screens/ReadingBubbles.h"

unsigned PreviousReadingViewController::supportedInterfaceOrientations() const {
    return MorvaneUtilities::fixedInterfaceOrientations();
}

void PreviousReadingViewController::viewDidLoad() {
    setTitle(assignment->firstname);
    // A missing or empty spread list leaves `spread` null, which later stops the segue from
    // running.
    spread = assignment->spreadlist && !assignment->spreadlist->empty() ? assignment->spreadlist->front()
                                                                        : nullptr;
    ui::View& root = *view();
    std::tie(bubbleTable, bubbles) = ReadingBubbles::makeChatTable(assignment, root.bounds());
    // Picture messages show their address as text, so an old reading loads no pictures.
    bubbles->picturesAsText = true;
    bubbleTable->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    root.addSubview(bubbleTable);
    bubbleTable->reloadData();
}

void PreviousReadingViewController::viewDidAppear(bool) {
    // The segue is performed again on each appearance while all four conditions hold.
    if (ui::Screen::main().idiom() == ui::UserInterfaceIdiom::Pad && spread && splitViewController() &&
        hasSegue(toClientsOldSpread)) {
        performSegue(toClientsOldSpread);
    }
}

void PreviousReadingViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any&) {
    if (auto spreadView =
            std::dynamic_pointer_cast<ClientSpreadViewController>(segue.destinationViewController())) {
        spreadView->userSpread = spread;
    }
}
