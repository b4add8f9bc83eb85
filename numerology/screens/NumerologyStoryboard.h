#pragma once

#include "platform/ui/ViewController.h"
#include "spreads/screens/NumerologyScenes.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

class TarotStoryboard;

// The scenes of numerology and forecasts and the segues between them: the numerology menu with
// the name analysis, life cycles and essence, the forecast screen, the text screens they open and
// the essence start setting; and the numerology screens of the tarot section's drawing road. The
// forecast leads into the tarot section's screens (the drawing road, the card viewer, the trend
// lists, event timing). On iPhone a section is pushed from the home screen; on iPad it is presented
// as a split view whose detail pane shows the texts. Main thread only.
class NumerologyStoryboard final {
  public:
    // A titled screen standing for one that another part of the app will bring.
    using StandIn = std::function<std::shared_ptr<ui::ViewController>(const std::string& title)>;

    NumerologyStoryboard() = delete;

    // iPhone: the numerology menu. iPad: the menu's navigation stack beside the detail pane.
    static std::shared_ptr<ui::ViewController> instantiateNumerologyHome();
    static std::shared_ptr<ui::ViewController> instantiateNumerologyMenu();
    // iPhone: the forecast screen. iPad: its navigation stack beside the detail pane. Its drawing,
    // trend lists and event timing are `tarot`'s screens; the card viewer's guide editor comes from
    // `standIn`.
    static std::shared_ptr<ui::ViewController> instantiateForecastHome(std::shared_ptr<TarotStoryboard> tarot,
                                                                       const StandIn& standIn);
    static std::shared_ptr<ui::ViewController> instantiateForecast(std::shared_ptr<TarotStoryboard> tarot,
                                                                   const StandIn& standIn);
    static std::shared_ptr<ui::ViewController> instantiateNameNumerology();
    static std::shared_ptr<ui::ViewController> instantiateLifeCycleNumerology();
    static std::shared_ptr<ui::ViewController> instantiateEssenceNumerology();
    static std::shared_ptr<ui::ViewController> instantiateEssenceSettings();
    static std::shared_ptr<ui::ViewController> instantiateNumerologyDescription();
    static std::shared_ptr<ui::ViewController> instantiateNumerologyGuide();
    // The guide page `guide` in a navigation controller of its own, as the iPad's detail pane shows it.
    static std::shared_ptr<ui::ViewController> guidePane(const std::string& guide);
    static std::shared_ptr<ui::ViewController> instantiateDateDetailNumerology();
    // The forecast spread set-up, leading on to the screens of the drawing road given by the
    // identifiers of its segues ("numBeginTarotCardPicking", "skipCardSelectFromNumerology" ...);
    // a segue without a screen is not declared.
    using Destinations = std::map<std::string, ui::ViewController::DestinationFactory>;
    static std::shared_ptr<ui::ViewController> instantiateSpreadNumerology(const Destinations& drawingRoad);
    // The numerology screens the tarot section's drawing road opens: the forecast set-up and the
    // number texts of a drawn spread.
    static NumerologyScenes numerologyScenes();

  private:
    // On iPad the section's split view, presented over the home page; its Home button takes it away.
    static std::shared_ptr<ui::ViewController> splitHome(const std::shared_ptr<ui::ViewController>& master,
                                                         const std::string& welcomeGuide);
    // A text screen: pushed on iPhone, in the detail pane (with its own bar) on iPad.
    static void addTextSegue(ui::ViewController& screen, const std::string& identifier,
                             std::function<std::shared_ptr<ui::ViewController>()> text);
};
