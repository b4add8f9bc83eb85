/*
 * Chooses the next screen on the way to drawing a spread and hands the spread to it.
 * stepForTemplate reads the settings at call time, while stepAfterQuestion takes flags the caller
 * read earlier; both give a Step that the caller maps to a segue of its own. The order is: route
 * performs the segue with the spread as sender, the presenting screen's prepareForSegue runs, and
 * that calls handOver, which takes the spread out of the sender.
 */
#include "spreads/screens/SpreadRouting.h"

#include "app/UserDefaults.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/ViewController.h"
#include "spreads/SpreadTemplate.h"
#include "spreads/UserSpread.h"
#include "spreads/screens/DrawingScreens.h"
#include "spreads/screens/SpreadMasterViewController.h"
#include "spreads/screens/SpreadViewController.h"
#include "spreads/screens/UserSpreadReceiver.h"

SpreadRouting::Step SpreadRouting::stepForTemplate(unsigned questionKind) {
    // Kinds 1 and 2 ask a question, kind 3 opens the numerology set-up, and any other kind goes
    // straight to card choice.
    if (questionKind == 1 || questionKind == 2) {
        return Step::Question;
    }
    if (questionKind == 3) {
        return Step::Numerology;
    }
    const bool skip = UserDefaults::getSkipTarotCardSelection();
    // The same deckSelected rule the screens use: true when selection is skipped or the intuitive
    // deck choice is off.
    return stepAfterQuestion(skip, skip || !UserDefaults::getIntuitiveDeckSelection());
}

SpreadRouting::Step SpreadRouting::stepAfterQuestion(bool skipCardSelection, bool deckSelected) {
    // Skipping selection gives the spread master on iPad and the spread screen on iPhone.
    // Otherwise iPad always gets the card-picking master and ignores deckSelected, and iPhone gets
    // the picker or the intuitive deck choice.
    if (skipCardSelection) {
        return DrawingScreens::isPad() ? Step::SpreadMaster : Step::SpreadView;
    }
    if (DrawingScreens::isPad()) {
        return Step::CardPickingMaster;
    }
    return deckSelected ? Step::CardPicker : Step::IntuitiveDeck;
}

void SpreadRouting::route(ui::ViewController& source, const Segues& segues, Step step,
                          const std::shared_ptr<UserSpread>& spread, const SpreadTemplate& spreadTemplate) {
    const auto segue = segues.find(step);
    // A step without a segue, or a null spread, does nothing: no cards are drawn and nothing is
    // saved.
    if (segue == segues.end() || !spread) {
        return;
    }
    // These two steps skip card picking, so the cards are drawn and the spread saved before the
    // segue, and the destination receives a complete spread.
    if (step == Step::SpreadView || step == Step::SpreadMaster) {
        spread->cardAutoPicker(spreadTemplate);
        spread->saveTofile();
    }
    source.performSegue(segue->second, spread);
}

void SpreadRouting::handOver(ui::StoryboardSegue& segue, const std::any& sender) {
    // A sender that is not a UserSpread pointer hands nothing over.
    const auto* spread = std::any_cast<std::shared_ptr<UserSpread>>(&sender);
    if (!spread) {
        return;
    }
    const auto& destination = segue.destinationViewController();
    if (auto receiver = std::dynamic_pointer_cast<UserSpreadReceiver>(destination)) {
        receiver->setUserSpread(*spread);
    }
    // A spread screen reached this way starts with its bars hidden. Because returnToSavedList is
    // false, on iPhone it shows Save in place of the back button.
    if (auto screen = std::dynamic_pointer_cast<SpreadViewController>(destination)) {
        screen->navBarDisplaying = false;
        screen->returnToSavedList = false;
    }
    if (auto master = std::dynamic_pointer_cast<SpreadMasterViewController>(destination)) {
        master->newSpread = true;
    }
}
