#pragma once

#include "decks/DeckStoryboard.h"
#include "platform/ui/ViewController.h"
#include "spreads/screens/NumerologyScenes.h"
#include "spreads/screens/SpreadRouting.h"

#include <memory>
#include <string>

// The scenes of the tarot section and the segues between them: the tarot menu, the pickers and the
// question screen, the intuitive deck choice, the card picker, the spread screen with its notes and
// the card viewer; on iPad the split views with the card-picking master and the spread master.
// The saved spreads, the favourites, the card trends and the event timing spread belong here too.
// The forecast set-up and the numerology texts come from the numerology scenes the app hands in;
// screens of later parts of the app (the deck shop and list, readings and readers) come from the
// stand-in factory. Shared by
// the segues it declares; main thread only.
class TarotStoryboard final : public std::enable_shared_from_this<TarotStoryboard> {
  public:
    // `decksHome` makes the deck browser's first screen, which the tarot menu's "Manage" row opens.
    TarotStoryboard(DeckStoryboard::StandIn standIn, ui::ViewController::DestinationFactory decksHome)
        : standIn(std::move(standIn)), decksHome(std::move(decksHome)) {}

    // iPhone: the tarot menu, pushed from the home screen. iPad: a split view with the menu's
    // navigation stack beside the detail pane, presented from the home page.
    std::shared_ptr<ui::ViewController> instantiateTarotHome();

    std::shared_ptr<ui::ViewController> instantiateTarotMenu();
    std::shared_ptr<ui::ViewController> instantiateCategoryPicker();
    std::shared_ptr<ui::ViewController> instantiateSpreadPicker();
    std::shared_ptr<ui::ViewController> instantiateQuestion();
    std::shared_ptr<ui::ViewController> instantiateIntuitiveDeckSelect();
    std::shared_ptr<ui::ViewController> instantiateCardPicker();
    std::shared_ptr<ui::ViewController> instantiateCardPickingMaster();
    // The first drawing screen of a spread pushed where the user is, as the tarot menu's road takes
    // it: the card picker on iPhone; on iPad the card-picking master, which puts the picker into the
    // detail pane. The picker alone in a master pane hides its bar and leaves no way back.
    std::shared_ptr<ui::ViewController> instantiateDrawingStep();
    // The card picker for a spread drawn away from the tarot menu (a reading's new spread): pushed
    // on iPhone; on iPad the card-picking master beside it in a split view of its own, presented
    // over the screen it starts from, which its Cancel (or the spread's Save) takes away.
    std::shared_ptr<ui::ViewController> instantiateDrawingOnItsOwn();
    std::shared_ptr<ui::ViewController> instantiateSpreadView();
    std::shared_ptr<ui::ViewController> instantiateSpreadMaster();
    std::shared_ptr<ui::ViewController> instantiateNotes();
    std::shared_ptr<ui::ViewController> instantiateEditNotes();
    // The saved spreads (grouped or not) and the list of one category or of all of them.
    std::shared_ptr<ui::ViewController> instantiateSavedSpreads();
    std::shared_ptr<ui::ViewController> instantiateSavedSpreadsList();
    std::shared_ptr<ui::ViewController> instantiateFavourites();
    // The trend lists and their card page; on iPad the lists are the master of a split view whose
    // presenter gives them a detail pane.
    std::shared_ptr<ui::ViewController> instantiateCurrentTrends();
    std::shared_ptr<ui::ViewController> instantiateAllTimeTrends();
    std::shared_ptr<ui::ViewController> instantiateTrendingCard();
    std::shared_ptr<ui::ViewController> instantiateEventTiming();
    std::shared_ptr<ui::ViewController> instantiateTimingGuide();
    // The forecast set-up of a new forecast spread, leading on to this section's drawing screens.
    std::shared_ptr<ui::ViewController> instantiateForecastSetUp();

    // The numerology screens the road opens; until given, stand-ins take their place.
    void setNumerologyScenes(NumerologyScenes scenes) { numerology = std::move(scenes); }

  private:
    using Factory = std::shared_ptr<ui::ViewController> (TarotStoryboard::*)();
    ui::ViewController::DestinationFactory make(Factory factory);
    ui::ViewController::DestinationFactory standInTitled(std::string title) const;
    // The numerology scene when the app gave it, else the stand-in of that title.
    ui::ViewController::DestinationFactory
    numerologyScene(const ui::ViewController::DestinationFactory& scene, std::string title) const;
    // The segues of the routing steps, as a picker or the question screen names them.
    void addRoutingSegues(ui::ViewController& screen, const SpreadRouting::Segues& segues);
    std::shared_ptr<ui::ViewController> homeDetail() const;
    // The segues of a trend list, named by its twin.
    void addTrendSegues(ui::ViewController& list, const char* cardSegue, const char* bookmarkSegue,
                        const char* fullScreenSegue);

    DeckStoryboard::StandIn standIn;
    ui::ViewController::DestinationFactory decksHome;
    NumerologyScenes numerology;
};
