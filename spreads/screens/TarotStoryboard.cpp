/*
 * Builds each scene of the tarot section on demand and wires its named segues to factories that
 * build the next scene, so a screen holds only the means to build its neighbours, never the
 * neighbours themselves. Most factories come from make, which binds a member function to this
 * storyboard through shared_from_this, so the storyboard must be owned by a shared_ptr before any
 * scene is built, and it lives as long as any segue that holds it. Screens of other sections come
 * from DeckStoryboard, from the decksHome factory, from the numerology scenes given through
 * setNumerologyScenes, or from the standIn factory by title. DrawingScreens::isPad() decides
 * between pushing onto the navigation stack and replacing a split view's detail pane, and between
 * a bare menu or picker and a split view around it.
 */
#include "spreads/screens/TarotStoryboard.h"

#include "app/GuideInHTMLViewController.h"
#include "app/iPhoneNavControllerViewController.h"
#include "decks/CardFullScreenViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SplitViewController.h"
#include "spreads/screens/AllTimeTrendsViewController.h"
#include "spreads/screens/CategoryPickerViewController.h"
#include "spreads/screens/CurrentTrendingCardsViewController.h"
#include "spreads/screens/DrawingScreens.h"
#include "spreads/screens/FavouriteSpreadsViewController.h"
#include "spreads/screens/GuideToTimingViewController.h"
#include "spreads/screens/IntuitiveDeckSelectViewController.h"
#include "spreads/screens/SavedSpreadsViewController.h"
#include "spreads/screens/ShuffledDeckMasterViewController.h"
#include "spreads/screens/ShuffledDeckViewController.h"
#include "spreads/screens/SpreadEditNotesViewController.h"
#include "spreads/screens/SpreadMasterViewController.h"
#include "spreads/screens/SpreadNotesViewController.h"
#include "spreads/screens/SpreadPickerViewController.h"
#include "spreads/screens/SpreadQuestionViewController.h"
#include "spreads/screens/SpreadTemplatePreViewController.h"
#include "spreads/screens/SpreadViewController.h"
#include "spreads/screens/SuperSaveSpreadsViewController.h"
#include "spreads/screens/TarotEventTimingViewController.h"
#include "spreads/screens/TarotMainMenuViewController.h"
#include "spreads/screens/TrendsTarotCardViewController.h"

namespace {

// Short names for the two segue kinds used below: detail replaces the split view's detail pane,
// and push pushes onto the navigation stack of the screen that performs the segue.
constexpr ui::SegueKind detail = ui::SegueKind::ReplaceDetail;
constexpr ui::SegueKind push = ui::SegueKind::Push;

// The welcome guide of the tarot home's detail pane on iPad.
std::shared_ptr<ui::ViewController> tarotHomeGuide() {
    auto guide = std::make_shared<GuideInHTMLViewController>();
    guide->setGuideTitle("Tarot");
    guide->setGuideFile("TarotHome");
    // As a free function this serves directly as a destination factory for the menu's default
    // detail and the lists' detail segues. Each call builds a new guide.
    return std::make_shared<ui::NavigationController>(guide);
}

} // namespace

// The member runs only when the segue fires, so building a scene never builds the scenes it leads
// to. Each firing builds a fresh screen. shared_from_this requires an owning shared_ptr to exist
// already.
ui::ViewController::DestinationFactory TarotStoryboard::make(Factory factory) {
    auto self = shared_from_this();
    return [self, factory] { return ((*self).*factory)(); };
}

ui::ViewController::DestinationFactory TarotStoryboard::standInTitled(std::string title) const {
    // The standIn factory is captured by copy and the title is bound now, so the returned factory
    // does not refer to this storyboard.
    return [factory = standIn, title] { return factory(title); };
}

ui::ViewController::DestinationFactory
TarotStoryboard::numerologyScene(const ui::ViewController::DestinationFactory& scene,
                                 std::string title) const {
    // Chooses when the screen is built, not when the segue fires. For example, if numberDetail is
    // still empty when instantiateSpreadView runs, that screen keeps standInTitled("Numerology")
    // even after setNumerologyScenes supplies the scene later.
    return scene ? scene : standInTitled(std::move(title));
}

std::shared_ptr<ui::ViewController> TarotStoryboard::homeDetail() const {
    // Builds a new guide on each call, as the split view's first detail pane.
    return tarotHomeGuide();
}

std::shared_ptr<ui::ViewController> TarotStoryboard::instantiateTarotHome() {
    if (!DrawingScreens::isPad()) {
        // When isPad() is false the menu alone is returned, with no split view or detail pane.
        return instantiateTarotMenu();
    }
    // The tarot home is presented over the home page; its Home button takes it away.
    return ui::SplitViewController::presented(instantiateTarotMenu(), homeDetail(), "Home");
}

std::shared_ptr<ui::ViewController> TarotStoryboard::instantiateTarotMenu() {
    auto menu = std::make_shared<TarotMainMenuViewController>();
    // Each row of the menu builds its screen only when it is chosen, through the pushed factory.
    menu->addSegue("toSpreadBrowserFromTarotMenu", push, make(&TarotStoryboard::instantiateCategoryPicker));
    menu->addSegue("toSavedSpreadsFromTarotMenu", push, make(&TarotStoryboard::instantiateSavedSpreads));
    menu->addSegue("toSpreadFavsFromTarotMenu", push, make(&TarotStoryboard::instantiateFavourites));
    menu->addSegue("toTarotDeckShopFromTarotMenu", push, standInTitled("Deck Shop"));
    // The deck browser's factory is handed on unchanged from the constructor.
    menu->addSegue("toTarotDecksFromTarotMenu", push, decksHome);
    menu->addSegue("toReadingPackagesFromTarotMenu", push, standInTitled("Specialized Readings"));
    menu->addSegue("toTarotReadingFromTarotMenu", push, standInTitled("My Readings"));
    menu->addSegue("toTarotReadersFromTarotMenu", push, standInTitled("Readers"));
    menu->addSegue("toTarotClientFromTarotMenu", push, standInTitled("My Clients"));
    // Unlike tarotHomeGuide, this builds a guide with no title or file set here.
    menu->addSegue("toGuideInHTML", detail, [] {
        auto guide = std::make_shared<GuideInHTMLViewController>();
        return std::make_shared<ui::NavigationController>(guide);
    });
    menu->addSegue("TarotHomeDefaultDetail", detail, &tarotHomeGuide);
    return menu;
}

void TarotStoryboard::addRoutingSegues(ui::ViewController& screen, const SpreadRouting::Segues& segues) {
    using Step = SpreadRouting::Step;
    // Maps each routing step to the scene that opens it. Every step named in a screen's segues
    // must appear here, because at() throws std::out_of_range for a missing step. Numerology leads
    // to the forecast set-up.
    const std::map<Step, Factory> factories{
        {Step::Question, &TarotStoryboard::instantiateQuestion},
        {Step::SpreadView, &TarotStoryboard::instantiateSpreadView},
        {Step::SpreadMaster, &TarotStoryboard::instantiateSpreadMaster},
        {Step::IntuitiveDeck, &TarotStoryboard::instantiateIntuitiveDeckSelect},
        {Step::CardPicker, &TarotStoryboard::instantiateCardPicker},
        {Step::CardPickingMaster, &TarotStoryboard::instantiateCardPickingMaster},
        {Step::Numerology, &TarotStoryboard::instantiateForecastSetUp},
    };
    // Each (step, identifier) pair becomes a push segue. A screen that names two identifiers for
    // one step gets two segues to the same kind of scene.
    for (const auto& [step, identifier] : segues) {
        screen.addSegue(identifier, push, make(factories.at(step)));
    }
}

std::shared_ptr<ui::ViewController> TarotStoryboard::instantiateForecastSetUp() {
    // Without a forecastSetUp scene, the standIn factory supplies a screen titled "Forecast
    // Set-up" in its place.
    if (!numerology.forecastSetUp) {
        return standIn("Forecast Set-up");
    }
    using Step = SpreadRouting::Step;
    // The road offers only the drawing and spread steps. Question and Numerology are left out, so
    // the set-up cannot route back into itself.
    const NumerologyScenes::Road road{
        {Step::SpreadView, make(&TarotStoryboard::instantiateSpreadView)},
        {Step::SpreadMaster, make(&TarotStoryboard::instantiateSpreadMaster)},
        {Step::IntuitiveDeck, make(&TarotStoryboard::instantiateIntuitiveDeckSelect)},
        {Step::CardPicker, make(&TarotStoryboard::instantiateCardPicker)},
        {Step::CardPickingMaster, make(&TarotStoryboard::instantiateCardPickingMaster)},
    };
    // The second factory gives the set-up a template preview of its own.
    return numerology.forecastSetUp(road, [] { return std::make_shared<SpreadTemplatePreViewController>(); });
}

std::shared_ptr<ui::ViewController> TarotStoryboard::instantiateCategoryPicker() {
    auto picker = std::make_shared<CategoryPickerViewController>();
    // Routing segues are added first. The picker's own two segues follow under their own
    // identifiers.
    addRoutingSegues(*picker, CategoryPickerViewController::segues);
    picker->addSegue("toSpreadPicker", push, make(&TarotStoryboard::instantiateSpreadPicker));
    picker->addSegue("spreadCategoryDetail", detail, &tarotHomeGuide);
    return picker;
}

std::shared_ptr<ui::ViewController> TarotStoryboard::instantiateSpreadPicker() {
    auto picker = std::make_shared<SpreadPickerViewController>();
    addRoutingSegues(*picker, SpreadPickerViewController::segues);
    // The preview is built bare, with no navigation controller around it, unlike the guide.
    picker->addSegue("toSpreadTemplatePreview", detail,
                     [] { return std::make_shared<SpreadTemplatePreViewController>(); });
    return picker;
}

std::shared_ptr<ui::ViewController> TarotStoryboard::instantiateQuestion() {
    auto question = std::make_shared<SpreadQuestionViewController>();
    addRoutingSegues(*question, SpreadQuestionViewController::segues);
    question->addSegue("toTemplatePreviewWithQ", detail,
                       [] { return std::make_shared<SpreadTemplatePreViewController>(); });
    return question;
}

std::shared_ptr<ui::ViewController> TarotStoryboard::instantiateIntuitiveDeckSelect() {
    auto choice = std::make_shared<IntuitiveDeckSelectViewController>();
    // Choosing a deck always pushes the card picker, whatever the device.
    choice->addSegue("fromIntuitiveDeckSelect", push, make(&TarotStoryboard::instantiateCardPicker));
    return choice;
}

std::shared_ptr<ui::ViewController> TarotStoryboard::instantiateCardPicker() {
    auto picker = std::make_shared<ShuffledDeckViewController>();
    // When isPad() is true the spread replaces the detail pane the picker sits in. Otherwise it is
    // pushed after the picker.
    picker->addSegue("toSpreadView", DrawingScreens::isPad() ? detail : push,
                     make(&TarotStoryboard::instantiateSpreadView));
    return picker;
}

std::shared_ptr<ui::ViewController> TarotStoryboard::instantiateDrawingStep() {
    // The same choice as instantiateDrawingOnItsOwn, but with no split view of its own: the result
    // goes onto the current stack.
    return DrawingScreens::isPad() ? instantiateCardPickingMaster() : instantiateCardPicker();
}

std::shared_ptr<ui::ViewController> TarotStoryboard::instantiateDrawingOnItsOwn() {
    if (!DrawingScreens::isPad()) {
        return instantiateCardPicker();
    }
    // The master puts the picker into the detail pane as soon as it shows.
    return ui::SplitViewController::presented(instantiateCardPickingMaster(),
                                              std::make_shared<ui::ViewController>(), "Cancel");
}

std::shared_ptr<ui::ViewController> TarotStoryboard::instantiateCardPickingMaster() {
    auto master = std::make_shared<ShuffledDeckMasterViewController>();
    // Both the picker and the deck choice go into the detail pane, while the spread master is
    // pushed into the master pane beside it.
    master->addSegue("toiPadShuffledDeck", detail, make(&TarotStoryboard::instantiateCardPicker));
    master->addSegue("toiPadIntuitiveDeckSelect", detail,
                     make(&TarotStoryboard::instantiateIntuitiveDeckSelect));
    master->addSegue("toSpreadMaster", push, make(&TarotStoryboard::instantiateSpreadMaster));
    return master;
}

std::shared_ptr<ui::ViewController> TarotStoryboard::instantiateSpreadView() {
    auto screen = std::make_shared<SpreadViewController>();
    // A copy of the factory, so the lambda captures the factory itself rather than this.
    const auto standInFactory = standIn;
    screen->addSegue("toCardDetailView", push,
                     [standInFactory] { return DeckStoryboard::instantiateCardDetail(standInFactory); });
    // The numerology screen is chosen now, when the spread screen is built, through
    // numerologyScene.
    screen->addSegue("toNumerologyDetailView", push, numerologyScene(numerology.numberDetail, "Numerology"));
    screen->addSegue("toSpreadsReadingsView", push, standInTitled("Spread Readings"));
    screen->addSegue("toSpreadReaders", push, standInTitled("Tarot Readers"));
    screen->addSegue("toSpreadReaderProfile", push, standInTitled("Reader"));
    // Notes are pushed, and they lead on to editing through instantiateNotes.
    screen->addSegue("toUserNotes", push, make(&TarotStoryboard::instantiateNotes));
    return screen;
}

std::shared_ptr<ui::ViewController> TarotStoryboard::instantiateSpreadMaster() {
    auto master = std::make_shared<SpreadMasterViewController>();
    // Copied for the same reason as in instantiateSpreadView.
    const auto standInFactory = standIn;
    master->addSegue("toiPadSpreadView", detail, make(&TarotStoryboard::instantiateSpreadView));
    master->addSegue("toCardDetailView", detail,
                     [standInFactory] { return DeckStoryboard::instantiateCardDetail(standInFactory); });
    master->addSegue("toSpreadBookmarkWebsite", detail, &DeckStoryboard::instantiateBookmarkPage);
    master->addSegue("toCardFullScreenSpread", detail, &DeckStoryboard::instantiateCardFullScreenDetail);
    // The master uses numberPane for the detail pane, where the pushed spread screen uses
    // numberDetail.
    master->addSegue("toForecastNumerology", detail, numerologyScene(numerology.numberPane, "Numerology"));
    master->addSegue("toSpreadReaders", push, standInTitled("Tarot Readers"));
    master->addSegue("toSpreadReaderProfile", push, standInTitled("Reader"));
    master->addSegue("toSpreadReadingsView", push, standInTitled("Spread Readings"));
    // Both editing segues open the same edit screen.
    master->addSegue("editQuestion", push, make(&TarotStoryboard::instantiateEditNotes));
    master->addSegue("editNotes", push, make(&TarotStoryboard::instantiateEditNotes));
    return master;
}

std::shared_ptr<ui::ViewController> TarotStoryboard::instantiateNotes() {
    auto notes = std::make_shared<SpreadNotesViewController>();
    notes->addSegue("editNotesQuestion", push, make(&TarotStoryboard::instantiateEditNotes));
    return notes;
}

std::shared_ptr<ui::ViewController> TarotStoryboard::instantiateEditNotes() {
    return std::make_shared<SpreadEditNotesViewController>();
}

std::shared_ptr<ui::ViewController> TarotStoryboard::instantiateSavedSpreads() {
    auto saved = std::make_shared<SuperSaveSpreadsViewController>();
    // A category's list, a spread and the spread master are all pushed from the saved spreads, and
    // the detail pane falls back to the home guide.
    saved->addSegue("toSaveSpreadsListView", push, make(&TarotStoryboard::instantiateSavedSpreadsList));
    saved->addSegue("toSaveSpreadView", push, make(&TarotStoryboard::instantiateSpreadView));
    saved->addSegue("toSpreadMasterView", push, make(&TarotStoryboard::instantiateSpreadMaster));
    saved->addSegue("SuperSavedSpreadDetail", detail, &tarotHomeGuide);
    return saved;
}

std::shared_ptr<ui::ViewController> TarotStoryboard::instantiateSavedSpreadsList() {
    auto list = std::make_shared<SavedSpreadsViewController>();
    // A reviewed spread opens as either the plain spread screen or the master, depending on which
    // segue the list performs.
    list->addSegue("reviewSavedSpread", push, make(&TarotStoryboard::instantiateSpreadView));
    list->addSegue("toSpreadMasterView", push, make(&TarotStoryboard::instantiateSpreadMaster));
    list->addSegue("SavedSpreadsDetail", detail, &tarotHomeGuide);
    return list;
}

std::shared_ptr<ui::ViewController> TarotStoryboard::instantiateFavourites() {
    auto favourites = std::make_shared<FavouriteSpreadsViewController>();
    // Favourites route through the same step table as the pickers and the question screen.
    addRoutingSegues(*favourites, FavouriteSpreadsViewController::segues);
    favourites->addSegue("toFavSpreadTemplatePreview", detail,
                         [] { return std::make_shared<SpreadTemplatePreViewController>(); });
    favourites->addSegue("favSpreadsToHomePage", detail, &tarotHomeGuide);
    return favourites;
}

// Both trend lists share these three segues under the identifiers each passes in.
void TarotStoryboard::addTrendSegues(ui::ViewController& list, const char* cardSegue,
                                     const char* bookmarkSegue, const char* fullScreenSegue) {
    // When isPad() is true the card page fills the detail pane beside the list. Otherwise it is
    // pushed. The bookmark and full-screen segues are always detail segues, and a list performs
    // them only when isPad() holds.
    list.addSegue(cardSegue, DrawingScreens::isPad() ? detail : push,
                  make(&TarotStoryboard::instantiateTrendingCard));
    list.addSegue(bookmarkSegue, detail, &DeckStoryboard::instantiateBookmarkPage);
    list.addSegue(fullScreenSegue, detail, &DeckStoryboard::instantiateCardFullScreenDetail);
}

std::shared_ptr<ui::ViewController> TarotStoryboard::instantiateCurrentTrends() {
    auto list = std::make_shared<CurrentTrendingCardsViewController>();
    // The current-trends list differs from the all-time list only in these identifiers.
    addTrendSegues(*list, "toCurrentTrendsTarotCard", "toMonthTrendsBookmarkWebsite",
                   "toCardFullScreenCurrentTrends");
    return list;
}

std::shared_ptr<ui::ViewController> TarotStoryboard::instantiateAllTimeTrends() {
    auto list = std::make_shared<AllTimeTrendsViewController>();
    addTrendSegues(*list, "toAllTimeTrendsTarotCard", "toAllTrendsBookmarkWebsite",
                   "toCardFullScreenAllTrends");
    return list;
}

std::shared_ptr<ui::ViewController> TarotStoryboard::instantiateTrendingCard() {
    auto page = std::make_shared<TrendsTarotCardViewController>();
    // Inside the card page, both the full-screen card and the bookmark page are pushed onto the
    // page's own stack.
    page->addSegue(TrendsTarotCardViewController::fullScreenSegue, push,
                   [] { return std::make_shared<CardFullScreenViewController>(); });
    page->addSegue(TrendsTarotCardViewController::bookmarkSegue, push,
                   &DeckStoryboard::instantiateBookmarkPage);
    return page;
}

std::shared_ptr<ui::ViewController> TarotStoryboard::instantiateEventTiming() {
    return std::make_shared<TarotEventTimingViewController>();
}

std::shared_ptr<ui::ViewController> TarotStoryboard::instantiateTimingGuide() {
    return std::make_shared<GuideToTimingViewController>();
}
