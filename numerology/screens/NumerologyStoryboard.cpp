/*
 * Builds the numerology and forecast screens in code and wires their segues. Each instantiate
 * function creates a screen and registers, per identifier, a transition kind and a factory for the
 * destination. On iPad the homes are split views with a guide page in the detail pane, and text
 * screens replace that pane inside a navigation container; on other devices text screens are
 * pushed. numerologyScenes bundles factories for callers to use, mapping spread routing steps onto
 * the set-up screen's segue identifiers.
 */
#include "numerology/screens/NumerologyStoryboard.h"

#include "decks/DeckStoryboard.h"
#include "numerology/screens/DateDetailNumerologyViewController.h"
#include "numerology/screens/EssenceNumerologyViewController.h"
#include "numerology/screens/EssenceSettingsViewController.h"
#include "numerology/screens/ForecastViewController.h"
#include "numerology/screens/LifeCycleNumerologyViewController.h"
#include "numerology/screens/NameNumerologyViewController.h"
#include "numerology/screens/NumerologyDescriptionViewController.h"
#include "numerology/screens/NumerologyDetailViewController.h"
#include "numerology/screens/NumerologyGuideViewController.h"
#include "numerology/screens/NumerologyMainMenuViewController.h"
#include "numerology/screens/SpreadNumerologyViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SplitViewController.h"
#include "spreads/screens/TarotStoryboard.h"

namespace {

using ui::isPad;

} // namespace

std::shared_ptr<ui::ViewController> NumerologyStoryboard::guidePane(const std::string& guide) {
    auto page = std::make_shared<NumerologyGuideViewController>();
    page->guide = guide;
    // The navigation container gives the page a bar and lets showWelcomeInPane find the page as
    // its top screen.
    return std::make_shared<ui::NavigationController>(page);
}

std::shared_ptr<ui::ViewController>
NumerologyStoryboard::splitHome(const std::shared_ptr<ui::ViewController>& master,
                                const std::string& welcomeGuide) {
    return ui::SplitViewController::presented(master, guidePane(welcomeGuide), "Home");
}

void NumerologyStoryboard::addTextSegue(ui::ViewController& screen, const std::string& identifier,
                                        std::function<std::shared_ptr<ui::ViewController>()> text) {
    // Devices other than iPad push the bare text screen.
    if (!isPad()) {
        screen.addSegue(identifier, ui::SegueKind::Push, std::move(text));
        return;
    }
    screen.addSegue(identifier, ui::SegueKind::ReplaceDetail,
                    [text] { return std::make_shared<ui::NavigationController>(text()); });
}

std::shared_ptr<ui::ViewController> NumerologyStoryboard::instantiateNumerologyHome() {
    auto menu = instantiateNumerologyMenu();
    // Only iPad gets the split view; other devices get the bare menu.
    return isPad() ? splitHome(menu, NumerologyMainMenuViewController::welcomeGuide) : menu;
}

std::shared_ptr<ui::ViewController> NumerologyStoryboard::instantiateNumerologyMenu() {
    auto menu = std::make_shared<NumerologyMainMenuViewController>();
    // The menu's three segues are always Push, on iPad too.
    menu->addSegue(NumerologyMainMenuViewController::lifeCyclesSegue, ui::SegueKind::Push,
                   &NumerologyStoryboard::instantiateLifeCycleNumerology);
    menu->addSegue(NumerologyMainMenuViewController::nameSegue, ui::SegueKind::Push,
                   &NumerologyStoryboard::instantiateNameNumerology);
    menu->addSegue(NumerologyMainMenuViewController::essenceSegue, ui::SegueKind::Push,
                   &NumerologyStoryboard::instantiateEssenceNumerology);
    return menu;
}

std::shared_ptr<ui::ViewController> NumerologyStoryboard::instantiateNameNumerology() {
    auto screen = std::make_shared<NameNumerologyViewController>();
    addTextSegue(*screen, NameNumerologyViewController::descriptionSegue,
                 &NumerologyStoryboard::instantiateNumerologyDescription);
    return screen;
}

std::shared_ptr<ui::ViewController> NumerologyStoryboard::instantiateLifeCycleNumerology() {
    auto screen = std::make_shared<LifeCycleNumerologyViewController>();
    addTextSegue(*screen, LifeCycleNumerologyViewController::descriptionSegue,
                 &NumerologyStoryboard::instantiateNumerologyDescription);
    return screen;
}

std::shared_ptr<ui::ViewController> NumerologyStoryboard::instantiateEssenceNumerology() {
    auto screen = std::make_shared<EssenceNumerologyViewController>();
    // The essence and letter segues both open the description screen; the guide segue below opens
    // a guide page instead.
    for (const char* identifier :
         {EssenceNumerologyViewController::essenceSegue, EssenceNumerologyViewController::letterSegue}) {
        addTextSegue(*screen, identifier, &NumerologyStoryboard::instantiateNumerologyDescription);
    }
    addTextSegue(*screen, EssenceNumerologyViewController::guideSegue,
                 &NumerologyStoryboard::instantiateNumerologyGuide);
    return screen;
}

std::shared_ptr<ui::ViewController> NumerologyStoryboard::instantiateEssenceSettings() {
    return std::make_shared<EssenceSettingsViewController>();
}

std::shared_ptr<ui::ViewController> NumerologyStoryboard::instantiateNumerologyDescription() {
    return std::make_shared<NumerologyDescriptionViewController>();
}

std::shared_ptr<ui::ViewController> NumerologyStoryboard::instantiateNumerologyGuide() {
    return std::make_shared<NumerologyGuideViewController>();
}

std::shared_ptr<ui::ViewController> NumerologyStoryboard::instantiateDateDetailNumerology() {
    return std::make_shared<DateDetailNumerologyViewController>();
}

std::shared_ptr<ui::ViewController>
NumerologyStoryboard::instantiateForecastHome(std::shared_ptr<TarotStoryboard> tarot,
                                              const StandIn& standIn) {
    // On iPad the forecast gets its own welcome guide in the pane, just as the menu does.
    auto forecast = instantiateForecast(std::move(tarot), standIn);
    return isPad() ? splitHome(forecast, "ForecastWelcome") : forecast;
}

std::shared_ptr<ui::ViewController>
NumerologyStoryboard::instantiateForecast(std::shared_ptr<TarotStoryboard> tarot, const StandIn& standIn) {
    using Screen = ForecastViewController;
    auto forecast = std::make_shared<Screen>();
    // tarotScreen turns a TarotStoryboard member function into a factory that calls it on the
    // captured storyboard. The copied shared_ptr keeps that storyboard alive as long as the segue
    // exists.
    const auto tarotScreen = [tarot](std::shared_ptr<ui::ViewController> (TarotStoryboard::*factory)()) {
        return [tarot, factory] { return ((*tarot).*factory)(); };
    };
    // On iPad the card viewer, its pages and the event timing spread fill the detail pane.
    const auto pane = isPad() ? ui::SegueKind::ReplaceDetail : ui::SegueKind::Push;
    addTextSegue(*forecast, Screen::numerologyDetailSegue,
                 &NumerologyStoryboard::instantiateDateDetailNumerology);
    forecast->addSegue(Screen::cardSegue, pane,
                       [standIn] { return DeckStoryboard::instantiateCardDetail(standIn); });
    // Drawing is always pushed; iPad uses the card-picking master, other devices use the plain
    // picker.
    forecast->addSegue(Screen::drawingSegue, ui::SegueKind::Push,
                       tarotScreen(isPad() ? &TarotStoryboard::instantiateCardPickingMaster
                                           : &TarotStoryboard::instantiateCardPicker));
    forecast->addSegue(Screen::currentTrendsSegue, ui::SegueKind::Push,
                       tarotScreen(&TarotStoryboard::instantiateCurrentTrends));
    forecast->addSegue(Screen::allTimeTrendsSegue, ui::SegueKind::Push,
                       tarotScreen(&TarotStoryboard::instantiateAllTimeTrends));
    forecast->addSegue(Screen::eventTimingSegue, pane, tarotScreen(&TarotStoryboard::instantiateEventTiming));
    // The timing guide is treated as a text screen, so on iPad it is wrapped in a navigation
    // container.
    addTextSegue(*forecast, Screen::timingGuideSegue, tarotScreen(&TarotStoryboard::instantiateTimingGuide));
    // These three identifiers are registered only on iPad, so other devices never have them.
    if (isPad()) {
        forecast->addSegue(Screen::bookmarkSegue, pane, &DeckStoryboard::instantiateBookmarkPage);
        forecast->addSegue(Screen::fullScreenSegue, pane, &DeckStoryboard::instantiateCardFullScreenDetail);
        // The default detail restores the same forecast welcome guide that splitHome places first.
        forecast->addSegue(Screen::defaultDetailSegue, pane, [] { return guidePane("ForecastWelcome"); });
    }
    return forecast;
}

std::shared_ptr<ui::ViewController>
NumerologyStoryboard::instantiateSpreadNumerology(const Destinations& drawingRoad) {
    auto setUp = std::make_shared<SpreadNumerologyViewController>();
    for (const auto& [identifier, destination] : drawingRoad) {
        // Only the template preview replaces the detail pane, on every device; every other
        // destination is pushed.
        const bool preview = identifier == SpreadNumerologyViewController::templatePreviewSegue;
        setUp->addSegue(identifier, preview ? ui::SegueKind::ReplaceDetail : ui::SegueKind::Push,
                        destination);
    }
    return setUp;
}

NumerologyScenes NumerologyStoryboard::numerologyScenes() {
    using Step = SpreadRouting::Step;
    using SetUp = SpreadNumerologyViewController;
    // Each routing step is mapped to the set-up screen's segue identifier for it; steps not listed
    // here are never registered.
    const std::map<Step, const char*> setUpSegues{
        {Step::CardPicker, SetUp::cardPickingSegue},       {Step::IntuitiveDeck, SetUp::intuitiveDeckSegue},
        {Step::CardPickingMaster, SetUp::deckMasterSegue}, {Step::SpreadView, SetUp::skipCardSelectionSegue},
        {Step::SpreadMaster, SetUp::spreadMasterSegue},
    };
    NumerologyScenes scenes;
    scenes.forecastSetUp = [setUpSegues](const NumerologyScenes::Road& road,
                                         ui::ViewController::DestinationFactory preview) {
        // The preview is always registered, while every other step is added only if the road has a
        // screen for it. A road holding only CardPicker gives the preview plus cardPickingSegue.
        Destinations destinations{{SetUp::templatePreviewSegue, std::move(preview)}};
        for (const auto& [step, identifier] : setUpSegues) {
            if (const auto screen = road.find(step); screen != road.end()) {
                destinations[identifier] = screen->second;
            }
        }
        return instantiateSpreadNumerology(destinations);
    };
    // numberDetail returns a bare detail screen, while numberPane wraps a date detail screen in a
    // navigation container for the pane.
    scenes.numberDetail = [] { return std::make_shared<NumerologyDetailViewController>(); };
    scenes.numberPane = [] {
        return std::make_shared<ui::NavigationController>(
            std::make_shared<DateDetailNumerologyViewController>());
    };
    return scenes;
}
