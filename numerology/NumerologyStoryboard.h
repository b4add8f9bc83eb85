#pragma once

#include "platform/ui/ViewController.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

// The scenes of numerology and forecasts and the segues between them: the numerology menu with
// the name analysis, life cycles and essence, the forecast screen, the text screens they open and
// the essence start setting. The screens of other subsystems they lead to come from a stand-in
// factory until those are wired here. On iPhone a section is pushed from the home screen; on iPad it is
// presented as a split view whose detail pane shows the texts. Main thread only.
class NumerologyStoryboard final {
  public:
    // A titled screen standing for one that another part of the app will bring.
    using StandIn = std::function<std::shared_ptr<ui::ViewController>(const std::string& title)>;

    NumerologyStoryboard() = delete;

    // iPhone: the numerology menu. iPad: the menu's navigation stack beside the detail pane.
    static std::shared_ptr<ui::ViewController> instantiateNumerologyHome();
    static std::shared_ptr<ui::ViewController> instantiateNumerologyMenu();
    // iPhone: the forecast screen. iPad: its navigation stack beside the detail pane. The card
    // viewer, the drawing of a new forecast spread and the statistics screens come from `standIn`.
    static std::shared_ptr<ui::ViewController> instantiateForecastHome(const StandIn& standIn);
    static std::shared_ptr<ui::ViewController> instantiateForecast(const StandIn& standIn);
    static std::shared_ptr<ui::ViewController> instantiateNameNumerology();
    static std::shared_ptr<ui::ViewController> instantiateLifeCycleNumerology();
    static std::shared_ptr<ui::ViewController> instantiateEssenceNumerology();
    static std::shared_ptr<ui::ViewController> instantiateEssenceSettings();
    static std::shared_ptr<ui::ViewController> instantiateNumerologyDescription();
    static std::shared_ptr<ui::ViewController> instantiateNumerologyGuide();
    static std::shared_ptr<ui::ViewController> instantiateDateDetailNumerology();
    // The forecast spread set-up, leading on to the screens of the drawing road given by the
    // identifiers of its segues ("numBeginTarotCardPicking", "skipCardSelectFromNumerology" ...);
    // a segue without a screen is not declared.
    using Destinations = std::map<std::string, ui::ViewController::DestinationFactory>;
    static std::shared_ptr<ui::ViewController> instantiateSpreadNumerology(const Destinations& drawingRoad);

  private:
    // On iPad the section's split view, presented over the home page; its Home button takes it away.
    static std::shared_ptr<ui::ViewController> splitHome(const std::shared_ptr<ui::ViewController>& master,
                                                         const std::string& welcomeGuide);
    // A text screen: pushed on iPhone, in the detail pane (with its own bar) on iPad.
    static void addTextSegue(ui::ViewController& screen, const std::string& identifier,
                             std::function<std::shared_ptr<ui::ViewController>()> text);
};
