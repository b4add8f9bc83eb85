/*
 * Builds each scene of the reader's desk and registers its segues, each with a name, a kind and a
 * factory. Push adds the scene to the navigation stack; ReplaceDetail swaps the pane beside the
 * lists. The anonymous helpers build the hint panes and the card viewer that several scenes share.
 */
#include "readings/screens/DeskStoryboard.h"

#include "decks/DeckStoryboard.h"
#include "numerology/screens/NumerologyStoryboard.h"
#include "platform/ui/PaneHeading.h"
#include "readings/screens/ClientReadingViewController.h"
#include "readings/screens/ClientSpreadViewController.h"
#include "readings/screens/PreviousReadingViewController.h"
#include "readings/screens/PreviousReadingsTableViewController.h"
#include "readings/screens/ReadingImageViewController.h"
#include "readings/screens/TarotClientsViewController.h"

namespace {

using ui::SegueKind;

// The detail pane beside the desk's lists on iPad while it holds no spread, with a word on why.
std::shared_ptr<ui::ViewController> hintPane(const std::string& hint) {
    return ui::PaneHeading::hintPane("Reader's Desk", hint);
}

// This is the detail shown by both the clients list and the earlier-readings list while nothing is
// chosen.
std::shared_ptr<ui::ViewController> defaultDetail() {
    return hintPane("Choose a reading in the list to see its spread here.");
}

std::shared_ptr<ui::ViewController> noSpreadDetail() {
    return hintPane("This reading has no spread: its question and conversation are on the left.");
}

// The card viewer; its card guide editor is not part of the desk.
std::shared_ptr<ui::ViewController> cardViewer() {
    // The card guide editor factory returns an empty view controller that carries only the given
    // title.
    return DeckStoryboard::instantiateCardDetail([](const std::string& title) {
        auto standIn = std::make_shared<ui::ViewController>();
        standIn->setTitle(title);
        return standIn;
    });
}

} // namespace

std::shared_ptr<ui::ViewController> DeskStoryboard::instantiateClientsList() {
    auto list = std::make_shared<TarotClientsViewController>();
    list->addSegue(TarotClientsViewController::toTarotClientReading, SegueKind::Push,
                   &DeskStoryboard::instantiateClientReading);
    list->addSegue(TarotClientsViewController::TarotClientsDefaultDetail, SegueKind::ReplaceDetail,
                   &defaultDetail);
    return list;
}

// Both spread segues use the same factory: iPhone pushes the spread, and iPad puts it in the
// detail pane. A reading without a spread gets the hint pane instead.
std::shared_ptr<ui::ViewController> DeskStoryboard::instantiateClientReading() {
    auto reading = std::make_shared<ClientReadingViewController>();
    reading->addSegue(ClientReadingViewController::toClientSpreadiPhone, SegueKind::Push,
                      &DeskStoryboard::instantiateClientSpread);
    reading->addSegue(ClientReadingViewController::toClientSpreadiPad, SegueKind::ReplaceDetail,
                      &DeskStoryboard::instantiateClientSpread);
    reading->addSegue(ClientReadingViewController::toClientNoSpreadiPad, SegueKind::ReplaceDetail,
                      &noSpreadDetail);
    reading->addSegue(ClientReadingViewController::previousClientReadings, SegueKind::Push,
                      &DeskStoryboard::instantiatePreviousReadings);
    // The card, its web page, its full-screen picture and the numerology number all replace the
    // detail pane, so they are reached only through the iPad pane.
    reading->addSegue(ClientReadingViewController::toClientCardDetail, SegueKind::ReplaceDetail, &cardViewer);
    reading->addSegue(ClientReadingViewController::toClientCardWebsite, SegueKind::ReplaceDetail,
                      &DeckStoryboard::instantiateBookmarkPage);
    reading->addSegue(ClientReadingViewController::toClientCardFullScreen, SegueKind::ReplaceDetail,
                      &DeckStoryboard::instantiateCardFullScreenDetail);
    reading->addSegue(ClientReadingViewController::toClientNumerology, SegueKind::ReplaceDetail,
                      NumerologyStoryboard::numerologyScenes().numberPane);
    // ReadingImageViewController registers the picture segue on the reading screen itself, under
    // the name given here.
    ReadingImageViewController::addSegue(*reading, ClientReadingViewController::toAssignmentImageView);
    return reading;
}

// The spread scene serves both the current reading and an earlier one. From it, the card and
// number viewers are pushed, not placed in the pane.
std::shared_ptr<ui::ViewController> DeskStoryboard::instantiateClientSpread() {
    auto spread = std::make_shared<ClientSpreadViewController>();
    spread->addSegue(ClientSpreadViewController::toClientCardDetailView, SegueKind::Push, &cardViewer);
    spread->addSegue(ClientSpreadViewController::toClientNumerologyDetailView, SegueKind::Push,
                     NumerologyStoryboard::numerologyScenes().numberDetail);
    return spread;
}

std::shared_ptr<ui::ViewController> DeskStoryboard::instantiatePreviousReadings() {
    auto list = std::make_shared<PreviousReadingsTableViewController>();
    list->addSegue(PreviousReadingsTableViewController::toPreviousClientReading, SegueKind::Push,
                   &DeskStoryboard::instantiatePreviousReading);
    list->addSegue(PreviousReadingsTableViewController::PreviousReadingsDefaultDetail,
                   SegueKind::ReplaceDetail, &defaultDetail);
    return list;
}

// An earlier reading's spread always replaces the detail pane.
std::shared_ptr<ui::ViewController> DeskStoryboard::instantiatePreviousReading() {
    auto reading = std::make_shared<PreviousReadingViewController>();
    reading->addSegue(PreviousReadingViewController::toClientsOldSpread, SegueKind::ReplaceDetail,
                      &DeskStoryboard::instantiateClientSpread);
    return reading;
}
